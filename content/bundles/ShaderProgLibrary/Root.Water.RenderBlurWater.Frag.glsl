// One direction of the water's blur: seven taps of "InputTexture" along BlurOffset.xy (a texel
// step of the surface read, spread by the camera's distance), weighted by the binomial kernel of
// order six. BlurOffset.zw is the size of the surface drawn into.
#version 330 compatibility

uniform sampler2D InputTexture;
uniform vec4 BlurOffset;

const float kWeights[4] = float[](20.0 / 64.0, 15.0 / 64.0, 6.0 / 64.0, 1.0 / 64.0);

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = texture(InputTexture, uv) * kWeights[0];
    for (int i = 1; i < 4; ++i) {
        vec2 offset = BlurOffset.xy * (float(i) / 3.0);
        sum += (texture(InputTexture, uv + offset) + texture(InputTexture, uv - offset)) * kWeights[i];
    }
    gl_FragColor = sum;
}
