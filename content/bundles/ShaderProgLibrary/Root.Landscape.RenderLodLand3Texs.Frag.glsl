// The 3-D landscape: where there is land, the theme's soil
// ("MainMap_D", with its relief "MainMap_N") on faces that look at the camera, its top layer
// ("MainMap_Mat") on the slopes that face up, and the indestructible rock ("MainMap_Indestructible_D",
// "MainMap_Indestructible_N") where the normal texture marks it; lit from "LightDir" by the normal
// texture's slopes ("NormalMap": bytes 0 and 1 the slope times 100 plus 128, byte 2 the
// indestructible coverage, byte 3 the carved mark), darker where craters carved it and towards
// the land's edge. Textures repeat every 1 / InfoFragRep.x of the landscape's width.
// Land is where the front surface stands out in front of the back layer (InfoFrag.w): craters
// lower it behind that layer, and the generator's skirt round the land's edge lies behind it, so
// both show what lies behind the land, as the collision spans have no land there.
#version 330 compatibility

uniform sampler2D MainMap_D;
uniform sampler2D MainMap_N;
uniform sampler2D MainMap_Mat;
uniform sampler2D MainMap_Indestructible_D;
uniform sampler2D MainMap_Indestructible_N;
uniform sampler2D NormalMap;
uniform vec4 InfoFrag;      // the landscape's extents x, y, z and the back layer's depth
uniform vec4 InfoFragRep;   // the extents times the textures' repeat
uniform vec4 LightDir;

in vec4 landWorld;

void main()
{
    if (landWorld.z < InfoFrag.w) discard;
    vec4 texel = texture(NormalMap, landWorld.xy / InfoFrag.xy);
    vec2 slope = (texel.xy * 255.0 - 128.0) / 100.0;
    vec3 normal = normalize(vec3(slope, 1.0));
    float carved = clamp(texel.w * 255.0 / 240.0, 0.0, 1.0);
    vec2 tile = landWorld.xy * (InfoFragRep.x / InfoFrag.x);

    // A face's own relief bends its normal a little.
    vec3 detail = texture(MainMap_N, tile).xyz * 2.0 - 1.0;
    vec3 rockDetail = texture(MainMap_Indestructible_N, tile).xyz * 2.0 - 1.0;
    float rock = texel.z;
    normal = normalize(normal + 0.35 * mix(vec3(detail.xy, 0.0), vec3(rockDetail.xy, 0.0), rock));

    vec3 soil = texture(MainMap_D, tile).rgb;
    vec3 top = texture(MainMap_Mat, tile * 1.7).rgb;
    vec3 stone = texture(MainMap_Indestructible_D, tile).rgb;
    float grass = smoothstep(0.35, 0.7, normal.y) * (1.0 - carved);
    vec3 colour = mix(mix(soil, top, grass), stone, rock);
    colour *= mix(1.0, 0.62, carved);

    vec3 light = length(LightDir.xyz) > 0.01 ? normalize(LightDir.xyz) : normalize(vec3(-0.35, 0.7, 0.62));
    if (light.z < 0.2) light = normalize(vec3(light.xy, 0.2));
    float diffuse = max(dot(normal, light), 0.0);
    float rim = smoothstep(InfoFrag.w, InfoFrag.w + 12.0, landWorld.z);
    gl_FragColor = vec4(colour * (0.42 + 0.7 * diffuse) * mix(0.55, 1.0, rim), 1.0);
}
