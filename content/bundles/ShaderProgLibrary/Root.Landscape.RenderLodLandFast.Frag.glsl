// The 3-D landscape for the fast shader: where there is land, the theme's soil and its top layer
// on slopes that face up, the rock where the normal texture marks it, lit from the upper left by
// the normal texture's slopes alone. Land is where the front surface stands out in front of the
// back layer (InfoTransform.w, from the vertex program), as in "Root.Landscape.RenderLodLand3Texs.Frag".
#version 330 compatibility

uniform sampler2D MainMap_D;
uniform sampler2D MainMap_Mat;
uniform sampler2D MainMap_Indestructible_D;
uniform sampler2D NormalMap;

in vec4 landWorld;
in vec2 landMap;
in float landBack;

void main()
{
    if (landWorld.z < landBack) discard;
    vec4 texel = texture(NormalMap, landMap);
    vec3 normal = normalize(vec3((texel.xy * 255.0 - 128.0) / 100.0, 1.0));
    vec2 tile = landWorld.xy * 0.0052083335;
    vec3 colour = mix(texture(MainMap_D, tile).rgb, texture(MainMap_Mat, tile * 1.7).rgb, smoothstep(0.35, 0.7, normal.y));
    colour = mix(colour, texture(MainMap_Indestructible_D, tile).rgb, texel.z);
    float diffuse = max(dot(normal, normalize(vec3(-0.35, 0.7, 0.62))), 0.0);
    gl_FragColor = vec4(colour * (0.42 + 0.7 * diffuse), 1.0);
}
