// The dense water's fronts: each quad a square round its droplet, the corner offsets
// (INvert.ldat.xy, -0.5 .. 0.5) scaled by "params".x (its side) times "params".y (the style's front
// scale) and half again, so that neighbouring fronts overlap into one body. INvert.Position.z (0
// or -10) lays the top edge a little deeper in the pass's depth.
#version 330 compatibility

layout(location = 0) in vec4 INvert_Position;
in vec4 INvert_ldat;

uniform mat4 ModelViewProj;
uniform vec4 params;

void main()
{
    vec2 position = INvert_Position.xy + INvert_ldat.xy * params.x * max(params.y, 0.1) * 0.6;
    gl_Position = ModelViewProj * vec4(position, INvert_Position.z * 0.01, 1.0);
}
