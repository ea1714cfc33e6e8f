// Ropes and physics links: v counts along the ribbon, so the texture repeats along it whatever
// the texture's own wrapping; the gradients of the unwrapped coordinates keep the seams sharp.
#version 330 compatibility

uniform sampler2D Texture0;

in vec2 ropeTexCoord;

void main()
{
    vec2 wrapped = vec2(ropeTexCoord.x, fract(ropeTexCoord.y));
    gl_FragColor = textureGrad(Texture0, wrapped, dFdx(ropeTexCoord), dFdy(ropeTexCoord));
}
