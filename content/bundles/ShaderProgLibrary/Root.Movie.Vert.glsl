// The movie player's quad: its corners placed by the world-view-projection matrix, its texture
// coordinates passed on to the fragment program.
#version 330 compatibility

layout(location = 0) in vec3 INvert_position;
in vec2 INvert_texCoord;

uniform mat4 ModelViewProj;

out vec2 movieTexCoord;

void main()
{
    movieTexCoord = INvert_texCoord;
    gl_Position = ModelViewProj * vec4(INvert_position, 1.0);
}
