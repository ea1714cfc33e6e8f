// Particles: the particle's image, fading out as it ages.
#version 330 compatibility

uniform sampler2D texture0;

in vec2 particleTexCoord;
in float particleFade;

void main()
{
    vec4 colour = texture(texture0, particleTexCoord);
    gl_FragColor = vec4(colour.rgb, colour.a * particleFade);
}
