// The final combination's quad: the world rectangle the smoke covers, placed by the main
// camera's world-view-projection; its texture coordinates find the smoke canvas. It also hands on
// where each of its points lies in the clip space once moved back to the plane behind which the
// water is laid (the fragment program divides).
#version 330 compatibility

layout(location = 0) in vec3 INvert_Position;
in vec2 INvert_uvInTexCoord;

uniform mat4 ModelViewProj;

out vec2 smokeTexCoord;
out vec2 waterPlaneClipZW;

// How far behind the landscape's plane (z = 0, where the water flows) the water is laid: a unit
// behind the plane the creatures stand on (3 units behind it), so that a creature shows whole over
// the water, and no farther, so that the land's top behind the water still shows it.
const float kWaterPlaneDepth = 4.0;

void main()
{
    smokeTexCoord = INvert_uvInTexCoord;
    gl_Position = ModelViewProj * vec4(INvert_Position, 1.0);
    vec4 behind = ModelViewProj * vec4(INvert_Position.xy, INvert_Position.z - kWaterPlaneDepth, 1.0);
    waterPlaneClipZW = behind.zw;
}
