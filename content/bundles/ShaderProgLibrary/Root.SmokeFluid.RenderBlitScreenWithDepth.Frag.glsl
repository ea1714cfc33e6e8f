// A copy of the screen's colour and depth. BlurOffset.xy moves the copy (0 for the game's blits).
#version 330 compatibility

uniform sampler2D ColourTexture;
uniform sampler2D DepthTexture;
uniform vec4 BlurOffset;

void main()
{
    vec2 uv = gl_TexCoord[0].xy + BlurOffset.xy;
    gl_FragColor = texture(ColourTexture, uv);
    gl_FragDepth = texture(DepthTexture, uv).r;
}
