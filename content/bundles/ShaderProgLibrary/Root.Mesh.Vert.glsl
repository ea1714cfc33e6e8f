// Meshes made from the content's mesh descriptions: positions placed by the world-view-projection
// matrix; the normal (in view space), texture coordinates and vertex colour passed on to
// "Root.Mesh.Frag".
#version 330 compatibility

layout(location = 0) in vec3 INvert_position;
in vec3 INvert_normal;
in vec2 INvert_texCoord;
in vec4 INvert_colour;

uniform mat4 ModelViewProj;

out vec3 meshNormal;
out vec2 meshTexCoord;
out vec4 meshColour;

void main()
{
    meshNormal = gl_NormalMatrix * INvert_normal;
    meshTexCoord = INvert_texCoord;
    meshColour = INvert_colour;
    gl_Position = ModelViewProj * vec4(INvert_position, 1.0);
}
