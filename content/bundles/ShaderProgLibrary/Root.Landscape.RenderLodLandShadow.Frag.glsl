// The 3-D landscape into the shadow map: only where there is land (a front depth of more than a
// unit); the depth is all that is written.
#version 330 compatibility

in vec4 landWorld;

void main()
{
    if (landWorld.z < 1.0) discard;
    gl_FragColor = vec4(1.0);
}
