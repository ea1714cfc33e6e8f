// One relaxation of the fluid's pressure: the mean of the four neighbours less the divergence,
// so that repeated passes settle on a pressure whose push removes the divergence.
#version 330 compatibility

uniform sampler2D pressuremap;
uniform sampler2D divergencemap;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 texel = 1.0 / vec2(textureSize(pressuremap, 0));
    float around = texture(pressuremap, uv + vec2(texel.x, 0.0)).x + texture(pressuremap, uv - vec2(texel.x, 0.0)).x +
                   texture(pressuremap, uv + vec2(0.0, texel.y)).x + texture(pressuremap, uv - vec2(0.0, texel.y)).x;
    gl_FragColor = vec4(0.25 * (around - texture(divergencemap, uv).x), 0.0, 0.0, 1.0);
}
