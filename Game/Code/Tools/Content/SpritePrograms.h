#pragma once
// The programs that sprites, bitmaps and the glyphs of texts draw with: the library's
// "Root.Sprite.Vert" and "Root.Sprite.Frag", with the world-view-projection matrix they read.
// A text instance may swap them for others by name (SetProgramNames renames these references).

class XPsShaderInstance;

void SetSpritePrograms(XPsShaderInstance* pShader);
