// Sprites and text: the cell of the atlas, tinted by the quad's colour.
#version 330 compatibility

uniform sampler2D texture0;

in vec2 spriteTexCoord;
in vec4 spriteColour;

void main()
{
    gl_FragColor = texture(texture0, spriteTexCoord) * spriteColour;
}
