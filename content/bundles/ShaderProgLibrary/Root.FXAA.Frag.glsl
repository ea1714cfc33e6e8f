// Anti-aliasing of the finished frame: where the brightness of a pixel's neighbours changes
// sharply, the pixel is blended along the edge they form, across at most one pixel. rcpFrame is
// the size of one pixel in texture coordinates; texture0 is the frame.
#version 330 compatibility

uniform sampler2D texture0;
uniform vec2 rcpFrame;

// Below this contrast (of the brightest to the darkest neighbour) a pixel is left as it is.
const float kEdgeThreshold = 0.0625;
const float kMinThreshold = 0.0312;

float Luma(vec3 colour)
{
    return dot(colour, vec3(0.299, 0.587, 0.114));
}

vec3 Frame(vec2 uv)
{
    return texture(texture0, uv).rgb;
}

void main()
{
    vec2 uv = gl_TexCoord[0].xy;
    vec3 centre = Frame(uv);
    float lumaCentre = Luma(centre);
    float lumaNW = Luma(Frame(uv + vec2(-rcpFrame.x, -rcpFrame.y)));
    float lumaNE = Luma(Frame(uv + vec2(rcpFrame.x, -rcpFrame.y)));
    float lumaSW = Luma(Frame(uv + vec2(-rcpFrame.x, rcpFrame.y)));
    float lumaSE = Luma(Frame(uv + vec2(rcpFrame.x, rcpFrame.y)));

    float lumaMin = min(lumaCentre, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaCentre, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));
    if (lumaMax - lumaMin < max(kMinThreshold, lumaMax * kEdgeThreshold)) {
        gl_FragColor = vec4(centre, 1.0);
        return;
    }

    // The edge runs across the direction in which brightness changes most.
    vec2 across = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float reduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(across.x), abs(across.y)) + reduce);
    vec2 step = clamp(across * scale, vec2(-2.0), vec2(2.0)) * rcpFrame;

    vec3 near = 0.5 * (Frame(uv - step * (1.0 / 6.0)) + Frame(uv + step * (1.0 / 6.0)));
    vec3 far = 0.5 * near + 0.25 * (Frame(uv - step * 0.5) + Frame(uv + step * 0.5));
    float lumaFar = Luma(far);
    gl_FragColor = vec4(lumaFar < lumaMin || lumaFar > lumaMax ? near : far, 1.0);
}
