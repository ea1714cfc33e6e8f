// The 3-D landscape's sections for the fast shader: placed as "Root.Landscape.TransformLodLand.Vert"
// places them; InfoTransform's x and y are one over the landscape's extents, which give the
// normal texture's coordinates here, and its w the back layer's depth, handed on to the fragments.
#version 330 compatibility

layout(location = 0) in vec4 INvert_Position;

uniform vec4 ShortScaler;
uniform vec4 InfoTransform;
uniform mat4 ModelViewProj;

out vec4 landWorld;
out vec2 landMap;
out float landBack;

void main()
{
    vec4 world = INvert_Position * ShortScaler;
    landWorld = world;
    landMap = world.xy * InfoTransform.xy;
    landBack = InfoTransform.w;
    gl_Position = ModelViewProj * vec4(world.x, world.y, world.z + InfoTransform.z, 1.0);
}
