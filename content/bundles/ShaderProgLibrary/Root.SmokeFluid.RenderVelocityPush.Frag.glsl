// The pressure's push on the fluid's velocity, and the land: the pressure's gradient comes off
// the velocity, the velocity stops where the obstruction map is land (its blue byte 0) and is
// pushed away from crowded land (its red byte, the smoothed count of land around). settings: x
// the push away from land, y the pressure's weight.
#version 330 compatibility

uniform sampler2D pressuremap;
uniform sampler2D fluidmap;
uniform sampler2D obstaclemap;
uniform vec4 settings;

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec2 texel = 1.0 / vec2(textureSize(pressuremap, 0));
    vec2 gradient = vec2(texture(pressuremap, uv + vec2(texel.x, 0.0)).x - texture(pressuremap, uv - vec2(texel.x, 0.0)).x,
                         texture(pressuremap, uv + vec2(0.0, texel.y)).x - texture(pressuremap, uv - vec2(0.0, texel.y)).x);
    vec2 velocity = texture(fluidmap, uv).xy - settings.y * 0.5 * gradient;
    vec2 step = 1.0 / vec2(textureSize(obstaclemap, 0));
    vec2 crowd = vec2(texture(obstaclemap, uv + vec2(step.x, 0.0)).r - texture(obstaclemap, uv - vec2(step.x, 0.0)).r,
                      texture(obstaclemap, uv + vec2(0.0, step.y)).r - texture(obstaclemap, uv - vec2(0.0, step.y)).r);
    float open = texture(obstaclemap, uv).b;
    gl_FragColor = vec4((velocity - settings.x * crowd) * open, 0.0, 1.0);
}
