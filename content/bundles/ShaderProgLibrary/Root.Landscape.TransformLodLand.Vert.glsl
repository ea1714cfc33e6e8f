// The 3-D landscape's sections: each vertex's four fixed-point components (x, y, front depth,
// back depth) back in world units by "ShortScaler", the front depth put on the depth axis from the
// landscape's depth origin (InfoTransform's z), and the world values passed on.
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
