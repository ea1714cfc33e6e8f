// The body of dense water: an even colour under the droplets' lighter surface, fully covered.
#version 330 compatibility

void main()
{
    gl_FragColor = vec4(vec3(0.85), 1.0);
}
