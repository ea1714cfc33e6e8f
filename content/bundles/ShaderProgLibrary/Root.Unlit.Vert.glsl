// Unlit meshes: positions placed by the world-view-projection matrix, texture coordinates passed
// on.
#version 330 compatibility

layout(location = 0) in vec3 INvert_position;
in vec2 INvert_texCoord;

uniform mat4 ModelViewProj;

out vec2 unlitTexCoord;

void main()
{
    unlitTexCoord = INvert_texCoord;
    gl_Position = ModelViewProj * vec4(INvert_position, 1.0);
}
