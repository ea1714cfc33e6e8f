// The movie player's quad: the current movie frame, as it is.
#version 330 compatibility

uniform sampler2D VideoTexture0;

in vec2 movieTexCoord;

void main()
{
    gl_FragColor = vec4(texture(VideoTexture0, movieTexCoord).rgb, 1.0);
}
