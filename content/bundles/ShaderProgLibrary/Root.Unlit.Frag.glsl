// Unlit meshes: the texture tinted by colour0.
#version 330 compatibility

uniform sampler2D texture0;
uniform vec4 colour0;

in vec2 unlitTexCoord;

void main()
{
    gl_FragColor = texture(texture0, unlitTexCoord) * colour0;
}
