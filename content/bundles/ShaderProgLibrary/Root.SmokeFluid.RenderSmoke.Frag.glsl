// The smoke pass: last frame's smoke carried along by the fluid's velocity field and thinned a
// little, with the smoke particles drawn this frame added. Coordinates are the smoke canvas's;
// CanvasSize is the size in pixels that the velocities are measured in.
#version 330 compatibility

uniform sampler2D PrevTxtr;
uniform sampler2D ParticleTxtr;
uniform sampler2D FluidTxtr;
uniform vec4 CanvasSize;

// The share of the smoke that is left after one frame.
const float kKeep = 0.985;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 velocity = texture(FluidTxtr, uv).xy;
    vec4 previous = texture(PrevTxtr, uv - velocity / CanvasSize.xy);
    vec4 added = texture(ParticleTxtr, uv);
    gl_FragColor = clamp(previous * kKeep + added, 0.0, 1.0);
}
