// One direction of the screen's blur: nine taps of the source along BlurOffset.xy (one or two of
// its texels), weighted by the binomial kernel of order eight. BlurOffset.zw is the size of the
// surface drawn into.
#version 330 compatibility

uniform sampler2D ColourTexture;
uniform vec4 BlurOffset;

const float kWeights[5] = float[](70.0 / 256.0, 56.0 / 256.0, 28.0 / 256.0, 8.0 / 256.0, 1.0 / 256.0);

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec4 sum = texture(ColourTexture, uv) * kWeights[0];
    for (int i = 1; i < 5; ++i) {
        vec2 step = BlurOffset.xy * float(i);
        sum += (texture(ColourTexture, uv + step) + texture(ColourTexture, uv - step)) * kWeights[i];
    }
    gl_FragColor = sum;
}
