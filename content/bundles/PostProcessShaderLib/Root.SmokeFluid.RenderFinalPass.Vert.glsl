// The final combination's quad: the world rectangle the smoke covers, placed by the main
// camera's world-view-projection; its texture coordinates find the smoke canvas.
#version 330 compatibility

layout(location = 0) in vec3 INvert_Position;
in vec2 INvert_uvInTexCoord;

uniform mat4 ModelViewProj;

out vec2 smokeTexCoord;

void main()
{
    smokeTexCoord = INvert_uvInTexCoord;
    gl_Position = ModelViewProj * vec4(INvert_Position, 1.0);
}
