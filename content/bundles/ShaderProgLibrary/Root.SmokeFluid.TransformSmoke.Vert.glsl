// Full-screen passes (fade, smoke, blur, blit, water blur, fluid): the quad comes in clip space
// under identity matrices, so its position, texture coordinate 0 and colour pass through as they
// are. It reads no uniform, so any pass's fragment program can run over it.
#version 330 compatibility

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_FrontColor = gl_Color;
    gl_Position = gl_Vertex;
}
