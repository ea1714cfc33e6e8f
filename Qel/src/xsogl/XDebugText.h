#pragma once
// The render manager's text overlay: text and placing commands collected in a memory buffer,
// parsed at draw time into the lines of a screen-text node and drawn as the geometry of the shape
// "Debug Text", whose shader is a texture font cut from a font image into 16 x 16-pixel cells.
//
// Buffer format: text bytes, a line ending at a newline or NUL; 0x00 0x40 0x40 followed by x and y
// as little-endian 32-bit floats places the following text at (x, y); 0x00 0x40 0x3A goes back to
// where the free-flowing text would be. A 0x40 followed by any other byte is text. A command cut
// short by the end of the buffer ends the text there.
//
// Owned by the render manager (not counted). Main thread only.

#include "XMath/XColor.h"
#include "XMath/XCoord.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class IXAction;
class XMemoryStream;
class XScreenText;
class XShape;
class XTexFont;
class XImage;

class XDebugText
{
public:
    // The largest text one WriteDebugText call appends; longer results are cut there.
    static constexpr uint32_t kMaxFormattedText = 1024;
    static constexpr uint32_t kCellPixels = 16;

    XDebugText();
    ~XDebugText();
    XDebugText(const XDebugText&) = delete;
    XDebugText& operator=(const XDebugText&) = delete;

    // Makes the shape, its screen text and the font on the image of that name from the scene
    // resource cache. Without the image the shape stays empty and the overlay draws nothing.
    HRESULT BuildDebugText(const char* pszFontImageName);
    // Cuts the font's cells from the image: (W / 16) x (H / 16) cells, row by row from the top.
    static void BuildFontCells(XTexFont* pFont, const XImage* pImage);

    void WriteDebugText(const char* pszFormat, ...);
    void WriteDebugPosition(float x, float y);
    void WriteDebugReturn();
    // Parses the buffer into the screen text, draws the shape with the action and empties both.
    HRESULT DrawDebugText(IXAction* pDrawAction);
    // Parses the buffer into the screen text's lines (the buffer is left as it is).
    void FillScreenText();

    XMemoryStream* GetBuffer() const { return m_pBuffer; }
    XShape* GetShape() const { return m_pShape; }
    XScreenText* GetScreenText() const { return m_pScreenText; }
    XTexFont* GetFont() const { return m_pFont; }
    void SetStartPosition(float x, float y) { m_Start = {x, y}; }
    void SetLineSize(uint16_t uSize) { m_uLineSize = uSize; }

private:
    void Append(const void* pBytes, uint32_t uCount);

    QelPtr<XShape> m_pShape;
    QelPtr<XScreenText> m_pScreenText;
    QelPtr<XTexFont> m_pFont;
    QelPtr<XMemoryStream> m_pBuffer;
    XCoord2f m_Start{0.0f, 0.0f};
    XColor4f m_Colour{1.0f, 0.0f, 0.5f, 0.5f};
    uint16_t m_uLineSize = 12;
    bool m_bBuilt = false;
};
