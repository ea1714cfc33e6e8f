// The droplets' colour: light where a droplet sits at the surface, darker deep in the water; the
// highlight ring a little lighter still. Alpha is the water's cover, which the final combination
// tints with the theme's water colour.
#version 330 compatibility

in float waterDepth;
in float waterRing;

void main()
{
    float shade = mix(1.2, 0.85, clamp(waterDepth / 10.0, 0.0, 1.0));
    shade *= 1.0 + 0.15 * waterRing;
    gl_FragColor = vec4(vec3(shade), 1.0);
}
