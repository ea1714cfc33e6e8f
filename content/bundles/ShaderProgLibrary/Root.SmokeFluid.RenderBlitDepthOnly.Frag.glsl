// A copy of the screen's depth alone (the water's depth pass); the colour written is cleared.
// BlurOffset.xy moves the copy.
#version 330 compatibility

uniform sampler2D DepthTexture;
uniform vec4 BlurOffset;

void main()
{
    gl_FragColor = vec4(0.0);
    gl_FragDepth = texture(DepthTexture, gl_TexCoord[0].xy + BlurOffset.xy).r;
}
