// The 3-D landscape's sections into the shadow map: placed as "Root.Landscape.TransformLodLand.Vert"
// places them.
#version 330 compatibility

layout(location = 0) in vec4 INvert_Position;

uniform vec4 ShortScaler;
uniform vec4 InfoTransform;
uniform mat4 ModelViewProj;

out vec4 landWorld;

void main()
{
    vec4 world = INvert_Position * ShortScaler;
    landWorld = world;
    gl_Position = ModelViewProj * vec4(world.x, world.y, world.z + InfoTransform.z, 1.0);
}
