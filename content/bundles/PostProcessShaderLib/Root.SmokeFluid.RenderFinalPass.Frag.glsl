// The frame's final image: the screen, its two blurs and its depth give the depth of field; the
// depth chooses the front or the rear tint and saturation; bright blur blooms; the water canvas
// is tinted, rippled by the wave map, lit by the reflection map and laid behind whatever stands in
// front of the water's plane; the global lighting is added; the smoke canvas is laid over it; and
// the front end's transition closes in from the edges. The screen is read where the fragment lies
// (screenres is its size in pixels).
#version 330 compatibility

uniform sampler2D Txtr;            // the smoke canvas just written
uniform sampler2D Water;           // the water canvas
uniform sampler2D wavemap;         // the theme's ripples
uniform sampler2D refmap;          // the theme's reflection
uniform sampler2D Screen;
uniform sampler2D ScreenBlur1;     // the narrow blur
uniform sampler2D ScreenBlur2;     // the wide blur
uniform sampler2D ScreenDepth;
uniform sampler2D IlluminationMap; // the global lighting
uniform sampler2D BlurDepth;       // the depth seen through the blur

uniform vec4 RearSatAndCol;        // rear tint (rgb) and saturation
uniform vec4 FrontSatAndCol;       // front tint (rgb) and saturation
uniform vec4 FB_FC_RB_RC;          // front blur, front colour, rear blur, rear colour weights
uniform vec4 FrontRearDepth;       // the front's and the rear's shares of the camera's height
uniform vec4 WaterColA;            // the water's tint
uniform vec4 WaterColB;            // the water's reflection colour
uniform vec4 BloomThreshold;       // threshold t, 1 / (1 - t)
uniform vec4 BloomMult;            // the bloom's strength per channel
uniform vec4 campos;               // the eye (xyz) and the focus scale (w)
uniform vec4 waveanim;             // the two ripple phases (xy) and their scales (zw)
uniform vec4 screenres;            // the screen's size (xy), the focus depth (z), the blur's reach (w)
uniform vec4 OnoffNum;             // x: the depth of field on (1) or off (0)
uniform vec4 DOFFrontDepth;        // x: how much sharper the front stays
uniform vec4 Transition;           // the transition's centre (xy), spread (z) and amount (w)
uniform vec4 TransitionColour;
uniform vec4 LightDir;             // the landscape's light (xyz) and the sharpness (w, 1: no blur)

in vec2 smokeTexCoord;
in vec2 waterPlaneClipZW;          // the clip z and w of the water's plane behind the fragment

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
// Four steps of the 24-bit depth: what lies on the water's plane counts as behind it.
const float kPlaneBias = 4.0 / 16777215.0;

vec3 Saturate(vec3 colour, vec4 tint)
{
    vec3 grey = vec3(dot(colour, kLuma));
    return mix(grey, colour, tint.w) * tint.rgb;
}

void main()
{
    vec2 uv = gl_FragCoord.xy / screenres.xy;

    // Ripples: the wave map, read at two phases, bends where the water and its reflection are read.
    vec2 phase = waveanim.xy * waveanim.zw + campos.xy * 0.0001;
    vec2 ripple = (texture(wavemap, uv * 2.0 + phase.xy).xy + texture(wavemap, uv * 3.0 - phase.yx).xy - 1.0) * 0.01;

    vec3 screen = texture(Screen, uv).rgb;
    vec3 near = texture(ScreenBlur1, uv).rgb;
    vec3 wide = texture(ScreenBlur2, uv).rgb;
    float depth = min(texture(ScreenDepth, uv).r, texture(BlurDepth, uv).r);

    // Depth of field: away from the focus depth the blurs take over, the wide one behind.
    float rear = clamp((depth - screenres.z) * campos.w, 0.0, 1.0);
    float front = clamp((screenres.z - depth) * campos.w / max(DOFFrontDepth.x, 1.0), 0.0, 1.0);
    float blurWeight = clamp((front * FB_FC_RB_RC.x + rear * FB_FC_RB_RC.z) * (1.0 - LightDir.w) * screenres.w, 0.0, 1.0);
    vec3 blurred = mix(near, wide, rear);
    vec3 colour = mix(screen, blurred, blurWeight * OnoffNum.x);

    // Tint and saturation by depth, weighted by the camera's height.
    vec4 tint = mix(mix(vec4(1.0), FrontSatAndCol, front * FrontRearDepth.x), RearSatAndCol, rear * FrontRearDepth.y);
    colour = mix(colour, Saturate(colour, tint), mix(FB_FC_RB_RC.y, FB_FC_RB_RC.w, rear));

    // Bloom from the wide blur's bright parts.
    vec3 bright = max(wide - vec3(BloomThreshold.x), vec3(0.0)) * BloomThreshold.y;
    colour += bright * BloomMult.rgb;

    // Water: tinted, with the reflection map lit by the landscape's light, laid only where the
    // scene lies behind the water's plane: a creature, a payload or the land's front nearer than
    // that keeps its colour, and the water runs behind it. (The scene's depth is read unblurred
    // where the fragment lies, so an outline stays sharp.)
    float planeDepth = 0.5 * waterPlaneClipZW.x / waterPlaneClipZW.y + 0.5;
    float behindPlane = step(planeDepth - kPlaneBias, texture(ScreenDepth, uv).r);
    vec4 water = texture(Water, uv + ripple);
    vec3 reflection = texture(refmap, uv + ripple * 2.0).rgb * WaterColB.rgb * (0.5 + 0.5 * clamp(-LightDir.y, 0.0, 1.0));
    colour = mix(colour, water.rgb * WaterColA.rgb + reflection, clamp(water.a * WaterColA.a, 0.0, 1.0) * behindPlane);

    vec4 light = texture(IlluminationMap, uv);
    colour += light.rgb * light.a;

    vec4 smoke = texture(Txtr, smokeTexCoord);
    colour = mix(colour, smoke.rgb, clamp(smoke.a, 0.0, 1.0));

    float edge = clamp(length(uv - Transition.xy) * Transition.z * Transition.w, 0.0, 1.0);
    colour = mix(colour, TransitionColour.rgb, edge * TransitionColour.a);

    gl_FragColor = vec4(colour, 1.0);
}
