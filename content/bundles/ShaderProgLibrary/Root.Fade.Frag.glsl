// The screen fade: one colour over the whole screen, its alpha the fade's progress.
#version 330 compatibility

uniform vec4 FadeColour;

void main()
{
    gl_FragColor = FadeColour;
}
