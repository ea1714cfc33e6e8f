// Unlit skinned meshes: each vertex is moved by up to four bones (blend indices and weights per
// vertex), then placed by the world-view-projection matrix. The bone count is the array's size,
// given when the program is compiled; the library makes a program for each count asked for.
#version 330 compatibility

layout(location = 0) in vec3 INvert_position;
in vec2 INvert_texCoord;
in vec4 INvert_blendIndices;
in vec4 INvert_blendWeights;

uniform mat4x3 skinMatrixs[QEL_ARRAY_SIZE_skinMatrixs];
uniform mat4 ModelViewProj;

out vec2 unlitTexCoord;

void main()
{
    vec4 position = vec4(INvert_position, 1.0);
    vec3 skinned = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        int bone = clamp(int(INvert_blendIndices[i]), 0, QEL_ARRAY_SIZE_skinMatrixs - 1);
        skinned += INvert_blendWeights[i] * (skinMatrixs[bone] * position);
    }
    unlitTexCoord = INvert_texCoord;
    gl_Position = ModelViewProj * vec4(skinned, 1.0);
}
