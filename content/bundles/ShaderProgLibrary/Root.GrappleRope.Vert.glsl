// Ropes and physics links: textured ribbons whose vertices come in world space.
#version 330 compatibility

layout(location = 0) in vec4 INvert_Position;
in vec2 INvert_TexCoord1;

uniform mat4 xWorldView;
uniform mat4 xWorldViewProjection;

out vec2 ropeTexCoord;

void main()
{
    ropeTexCoord = INvert_TexCoord1;
    // User clip planes are given in eye space.
    gl_ClipVertex = xWorldView * INvert_Position;
    gl_Position = xWorldViewProjection * INvert_Position;
}
