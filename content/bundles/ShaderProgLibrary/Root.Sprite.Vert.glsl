// Sprites and text: quads whose corners come in screen or world space with their texture
// coordinates and colour.
#version 330 compatibility

layout(location = 0) in vec4 INvert_position;

uniform mat4 ModelViewProj;

out vec2 spriteTexCoord;
out vec4 spriteColour;

void main()
{
    spriteTexCoord = gl_MultiTexCoord0.xy;
    spriteColour = gl_Color;
    gl_Position = ModelViewProj * INvert_position;
}
