// A copy of the screen's colour into a surface of its own size or smaller. BlurOffset.xy moves
// the copy (0 for the game's blits).
#version 330 compatibility

uniform sampler2D ColourTexture;
uniform vec4 BlurOffset;

void main()
{
    gl_FragColor = texture(ColourTexture, gl_TexCoord[0].xy + BlurOffset.xy);
}
