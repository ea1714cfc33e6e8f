// The fluid's advection: each texel takes the velocity found where the flow carries it from, a
// little of it lost, and adds the velocity the game drew into the push map this frame.
// settings: x the step in texture units per unit of velocity, y the share kept.
#version 330 compatibility

uniform sampler2D fluidmap;
uniform sampler2D pushmap;
uniform vec4 settings;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 velocity = texture(fluidmap, uv).xy;
    vec2 carried = texture(fluidmap, uv - velocity * settings.x).xy;
    gl_FragColor = vec4(carried * settings.y + texture(pushmap, uv).xy, 0.0, 1.0);
}
