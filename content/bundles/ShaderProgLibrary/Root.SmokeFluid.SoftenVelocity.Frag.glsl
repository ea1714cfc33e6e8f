// One softening of the fluid's velocity: each texel moves towards the mean of its four
// neighbours. settings.x is the neighbours' weight against the texel's own.
#version 330 compatibility

uniform sampler2D velocitymap;
uniform vec4 settings;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 texel = 1.0 / vec2(textureSize(velocitymap, 0));
    vec2 centre = texture(velocitymap, uv).xy;
    vec2 around = texture(velocitymap, uv + vec2(texel.x, 0.0)).xy + texture(velocitymap, uv - vec2(texel.x, 0.0)).xy +
                  texture(velocitymap, uv + vec2(0.0, texel.y)).xy + texture(velocitymap, uv - vec2(0.0, texel.y)).xy;
    gl_FragColor = vec4((centre + settings.x * 0.25 * around) / (1.0 + settings.x), 0.0, 1.0);
}
