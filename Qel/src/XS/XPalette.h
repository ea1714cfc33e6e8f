#pragma once
// The colour table of the palettised image formats: 1 << IndexSize entries in Data, entry 0
// first, each laid out by Format. The two 32-bit formats hold four bytes per entry, R, G, B, then
// alpha (R8G8B8A8) or an ignored byte (R8G8B8X8). ApiHandle is the renderer's handle of its copy
// of the table (0: none yet), a 32-bit id it hands out, never archived.
//
// Setters only store: none marks the palette changed. Copies of a palette share its Data until
// one of them writes (copy on write).

#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XPalette = QelMakeGuid("{EBFCFD09-03F8-4C35-BB90-C3F84946A947}");

// Each value is the position of its name, which text archives store.
enum PaletteFormat : uint32_t
{
    kPaletteFormat_R8G8B8X8,
    kPaletteFormat_R8G8B8A8,
    kPaletteFormat_R5G5B5,
    kPaletteFormat_R5G6B5,
    kPaletteFormat_NgcRGB5A3,
    kPaletteFormat_Count,
};

class XPalette : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XPalette(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetApiHandle() const { return m_ApiHandle; }
    void SetApiHandle(uint32_t uHandle) { m_ApiHandle = uHandle; }
    // Bits per index of the images that use the palette: 8 or 4.
    uint8_t GetIndexSize() const { return m_IndexSize; }
    void SetIndexSize(uint8_t uBits) { m_IndexSize = uBits; }
    uint8_t GetPaletteFlags() const { return m_Flags; }
    void SetPaletteFlags(uint8_t uFlags) { m_Flags = uFlags; }
    PaletteFormat GetFormat() const { return static_cast<PaletteFormat>(m_Format); }
    void SetFormat(PaletteFormat eFormat) { m_Format = eFormat; }

    // The entries' bytes and their count.
    const uint8_t* GetData(uint32_t* pnBytes) const;
    // nBytes writable bytes of the palette's own array; the bytes kept keep their values.
    uint8_t* EditData(uint32_t nBytes);

protected:
    ~XPalette() override;

    uint32_t m_ApiHandle;
    uint8_t m_IndexSize;
    uint8_t m_Flags;
    uint32_t m_Format;
    QelArray* m_Data;

private:
    static const XFieldRecord c_fields[];
};
