// Skinned meshes made from the content's mesh descriptions: each vertex is moved by up to four
// bones (blend indices and weights per vertex). A bone's matrix takes a vertex from the mesh's
// rest pose to the world, so the view matrix and the projection place it. The bone count is the
// array's size, given when the program is compiled. Passes on what "Root.Mesh.Frag" reads.
#version 330 compatibility

layout(location = 0) in vec3 INvert_position;
in vec3 INvert_normal;
in vec2 INvert_texCoord;
in vec4 INvert_colour;
in vec4 INvert_blendIndices;
in vec4 INvert_blendWeights;

uniform mat4x3 skinMatrixs[QEL_ARRAY_SIZE_skinMatrixs];
uniform mat4 ViewMatrix;

out vec3 meshNormal;
out vec2 meshTexCoord;
out vec4 meshColour;

void main()
{
    vec4 position = vec4(INvert_position, 1.0);
    vec4 normal = vec4(INvert_normal, 0.0);
    vec3 world = vec3(0.0);
    vec3 turned = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        int bone = clamp(int(INvert_blendIndices[i] + 0.5), 0, QEL_ARRAY_SIZE_skinMatrixs - 1);
        world += INvert_blendWeights[i] * (skinMatrixs[bone] * position);
        turned += INvert_blendWeights[i] * (skinMatrixs[bone] * normal);
    }
    meshNormal = mat3(ViewMatrix) * turned;
    meshTexCoord = INvert_texCoord;
    meshColour = INvert_colour;
    gl_Position = gl_ProjectionMatrix * (ViewMatrix * vec4(world, 1.0));
}
