// The dynamic water's droplets, one wedge of each droplet's disc per batch: a quad's first two
// vertices (INvert.Position.z 0) sit on the droplet's centre, the other two on its rim at the
// batch's two angles ("cossin": cos and sin of the wedge's start and end, chosen by
// INvert.DropDat.w). The rim is the droplet's axis (INvert.DropDat.xy, along the surface for a
// droplet pushed at a free edge) turned by the angle; "parms2".y mirrors the turn. "parms".x picks
// the ring: 0 the body (its radius "parms".y, a pushed droplet stretched along its axis by
// "parms".z times DropDat.z), 1 the highlight (half the body, lifted towards the top).
// INvert.Position.w is the droplet's depth in the water (negative when mirrored).
#version 330 compatibility

layout(location = 0) in vec4 INvert_Position;
in vec4 INvert_DropDat;

uniform mat4 ModelViewProj;
uniform vec4 parms;
uniform vec4 parms2;
uniform vec4 cossin;

out float waterDepth;
out float waterRing;

void main()
{
    vec2 axis = INvert_DropDat.xy;
    vec2 across = vec2(-axis.y, axis.x) * parms2.y;
    vec2 turn = INvert_DropDat.w < 0.5 ? cossin.xy : cossin.zw;
    float stretch = 1.0 + 0.1 * parms.z * INvert_DropDat.z * step(0.0, turn.x);
    vec2 rim = (turn.x * stretch * axis + turn.y * across) * parms.y;
    vec2 centre = INvert_Position.xy;
    if (parms.x > 0.5) {
        rim *= 0.45;
        centre += vec2(0.0, 0.35 * length(axis));
    }
    vec2 position = centre + INvert_Position.z * rim;
    waterDepth = abs(INvert_Position.w);
    waterRing = parms.x;
    gl_Position = ModelViewProj * vec4(position, 0.0, 1.0);
}
