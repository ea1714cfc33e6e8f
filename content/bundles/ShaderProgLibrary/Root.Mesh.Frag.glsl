// Meshes made from the content's mesh descriptions: the material's texture and colour times the
// vertex colour, tinted by the team colour where the material asks for it, darkened by damage,
// greened by poison, lit by a key light from the upper left and a soft rim where the material
// is lit, filled to a strength where the material is a gauge, one cell of its texture where it is
// an icon sheet (browned and dimmed as the equipment buttons ask, greyed, and with a second cell
// as a badge in its lower right quarter as the HUD's gadget icon asks), brightened where it is
// highlighted, faded by the mesh's opacity, and paled and see-through where it is a ghost (the
// copy of an object a player is placing or carrying).
#version 330 compatibility

uniform sampler2D texture0;
uniform vec4 colour0;        // the material's colour
uniform vec4 MeshLook;       // x: lit, y: tinted by the team colour (1: by its index, 2: by its number),
                             // z: 1 a gauge (StrengthNum, SelfharmNum), 2 an icon sheet (IconnumberNum,
                             // BrownNum, AvailableNum), w: highlighted (Normal_highlightNum)
uniform float AlphaNum;      // the opacity of everything the material draws
uniform float TeamcolourNum; // the team colour's index, 0 to 3, or its number, 1 to 4
uniform float DamageNum;     // 0 (unhurt) to 10
uniform float PoisonNum;     // 1 while poisoned
uniform float StrengthNum;   // a gauge's fill, 0 to 1 along its texture's u
uniform float SelfharmNum;   // 1 while the gauge warns
uniform float Normal_highlightNum; // 0 (plain) to 1 (highlighted); 2 unusable (disabled)
uniform float IconnumberNum; // an icon sheet's cell, from the top left row by row; below 0 none
uniform float BrownNum;      // 1: the icon browned (not usable now)
uniform float AvailableNum;  // 1: the icon dimmed (an empty slot)
uniform float SecondaryiconnumberNum; // a second cell shown as a badge over the icon; 0 none
uniform float GreyscaleNum;  // 1: the icon in greys
uniform float Icon_numberNum; // the value-icon sheet's cell (z = 3), row by row from the top left; below 0 none
uniform float GhostNum;      // 1: a ghost, pale and see-through
uniform float FadeNum;       // a cover's opacity (z = 4: a dimmed screen's cover)

// The icon sheets' grid.
const vec2 kIconCells = vec2(8.0, 9.0);
// The value-icon sheet's grid (the multi-state buttons' "FE_LobbyIcons1").
const vec2 kValueIconCells = vec2(8.0, 20.0);

// Where a cell's corner lies in the sheet: its top row is at the texture's top, v = 1.
vec2 IconCorner(float cell)
{
    return vec2(mod(cell, kIconCells.x), kIconCells.y - 1.0 - floor(cell / kIconCells.x));
}

in vec3 meshNormal;
in vec2 meshTexCoord;
in vec4 meshColour;

// The main entries of the game's team colour table (red, blue, yellow, green), then white for an
// index out of range.
const vec3 kTeamColours[5] = vec3[5](vec3(1.0, 0.353, 0.353), vec3(0.251, 0.392, 1.0), vec3(1.0, 0.882, 0.0),
                                     vec3(0.341, 0.753, 0.055), vec3(1.0));

void main()
{
    bool valueSheet = MeshLook.z > 2.5 && MeshLook.z < 3.5;
    bool iconSheet = MeshLook.z > 1.5 && MeshLook.z < 2.5;
    float valueCell = floor(Icon_numberNum + 0.5);
    vec2 uv = meshTexCoord;
    if (valueSheet) {
        vec2 corner = vec2(mod(valueCell, kValueIconCells.x), kValueIconCells.y - 1.0 - floor(valueCell / kValueIconCells.x));
        uv = (corner + clamp(meshTexCoord, 0.0, 1.0)) / kValueIconCells;
    }
    if (iconSheet) {
        uv = (IconCorner(floor(IconnumberNum + 0.5)) + clamp(meshTexCoord, 0.0, 1.0)) / kIconCells;
    }
    vec4 colour = texture(texture0, uv) * colour0 * meshColour;
    // A cell the value sheet does not have shows nothing.
    if (valueSheet && (valueCell < 0.0 || valueCell >= kValueIconCells.x * kValueIconCells.y)) colour.a = 0.0;
    if (iconSheet) {
        if (IconnumberNum < -0.5) colour.a = 0.0;
        float grey = dot(colour.rgb, vec3(0.3, 0.5, 0.2));
        colour.rgb = mix(colour.rgb, vec3(0.55, 0.38, 0.22) * (0.4 + grey), clamp(BrownNum, 0.0, 1.0) * 0.8);
        colour.a *= 1.0 - 0.65 * clamp(AvailableNum, 0.0, 1.0);
        float badge = floor(SecondaryiconnumberNum + 0.5);
        vec2 local = clamp(meshTexCoord, 0.0, 1.0);
        if (badge > 0.5 && local.x > 0.5 && local.y < 0.5) {
            vec4 mark = texture(texture0, (IconCorner(badge) + (local - vec2(0.5, 0.0)) * 2.0) / kIconCells);
            colour = vec4(mix(colour.rgb, mark.rgb, mark.a), max(colour.a, mark.a));
        }
        colour.rgb = mix(colour.rgb, vec3(dot(colour.rgb, vec3(0.3, 0.59, 0.11))), clamp(GreyscaleNum, 0.0, 1.0));
    }
    if (MeshLook.y > 0.5) {
        int team = int(TeamcolourNum + 0.5) - (MeshLook.y > 1.5 ? 1 : 0);
        colour.rgb *= kTeamColours[(team >= 0 && team < 4) ? team : 4];
    }
    colour.rgb = mix(colour.rgb, colour.rgb * vec3(0.4, 0.33, 0.3), clamp(DamageNum / 10.0, 0.0, 1.0) * 0.6);
    colour.rgb = mix(colour.rgb, vec3(0.5, 0.9, 0.3) * dot(colour.rgb, vec3(0.4, 0.4, 0.2)), clamp(PoisonNum, 0.0, 1.0) * 0.6);
    if (MeshLook.z > 0.5 && MeshLook.z < 1.5) {
        // Past the fill the gauge is a faint outline; a warning turns it red.
        if (meshTexCoord.x > clamp(StrengthNum, 0.0, 1.0)) colour.a *= 0.25;
        colour.rgb = mix(colour.rgb, vec3(1.0, 0.12, 0.08), clamp(SelfharmNum, 0.0, 1.0));
    }
    // A cover fades in and out with its fade, whatever its colour's own opacity.
    if (MeshLook.z > 3.5) colour.a = clamp(FadeNum, 0.0, 1.0);
    if (MeshLook.w > 0.5) {
        // Past 1 the look turns from highlighted to unusable (2, a disabled button): greyed and
        // darkened, so that a button that cannot be chosen never looks like the focused one.
        float unusable = clamp(Normal_highlightNum - 1.0, 0.0, 1.0);
        float lit = clamp(Normal_highlightNum, 0.0, 1.0) - unusable;
        colour.rgb = mix(colour.rgb, min(colour.rgb * 1.6 + vec3(0.18), vec3(1.0)), lit);
        colour.rgb = mix(colour.rgb, vec3(dot(colour.rgb, vec3(0.3, 0.59, 0.11))) * 0.6, unusable * 0.85);
    }
    if (MeshLook.x > 0.5) {
        vec3 n = normalize(meshNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 light = normalize(vec3(-0.45, 0.65, 0.6));
        float diffuse = max(dot(n, light), 0.0);
        float specular = pow(max(dot(n, normalize(light + vec3(0.0, 0.0, 1.0))), 0.0), 24.0) * 0.22;
        float rim = pow(1.0 - clamp(n.z, 0.0, 1.0), 3.0) * 0.18;
        colour.rgb = colour.rgb * (0.5 + 0.62 * diffuse) + vec3(specular + rim);
    }
    if (GhostNum > 0.5) {
        // Most materials draw opaque, without blending: every other pixel of a checkerboard is
        // left out, so the land and creatures behind show through, and the rest is paled.
        if (mod(floor(gl_FragCoord.x) + floor(gl_FragCoord.y), 2.0) > 0.5) discard;
        colour.rgb = mix(colour.rgb, vec3(0.86, 0.94, 1.0), 0.3);
    }
    gl_FragColor = vec4(colour.rgb, colour.a * AlphaNum);
}
