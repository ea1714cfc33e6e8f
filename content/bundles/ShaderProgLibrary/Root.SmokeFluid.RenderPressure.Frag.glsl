// The divergence of the fluid's velocity, less the pressure the game drew into the pressure
// input this frame (explosions push outwards). settings: x the divergence's scale, y the
// input's.
#version 330 compatibility

uniform sampler2D fluidmap;
uniform sampler2D pressureinput;
uniform vec4 settings;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 texel = 1.0 / vec2(textureSize(fluidmap, 0));
    float dx = texture(fluidmap, uv + vec2(texel.x, 0.0)).x - texture(fluidmap, uv - vec2(texel.x, 0.0)).x;
    float dy = texture(fluidmap, uv + vec2(0.0, texel.y)).y - texture(fluidmap, uv - vec2(0.0, texel.y)).y;
    float divergence = settings.x * (dx + dy) - settings.y * texture(pressureinput, uv).x;
    gl_FragColor = vec4(divergence, 0.0, 0.0, 1.0);
}
