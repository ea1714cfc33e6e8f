#pragma once
// The pixels of one texture: a chain of mip levels in one byte array, every level in the same
// pixel format, with a colour table (XPalette) for the palettised formats.
//
// Layout. Allocate lays the chain out from Format, Width, Height and MipLevels as the caller set
// them: level i starts at Offsets[i] in Data, its rows are Strides[i] bytes apart, and each level
// halves the width and height of the one before (never below 1). Linear formats take
// (bits x width + 7) / 8 bytes per row with rows unpadded, so a 4-bit level of odd width keeps
// its last pixel; the block formats store a level as one "row" of 8 or 16 bytes per 4 x 4 block;
// the tiled formats round the width up to their tile and the rows up to 4. Rows are stored
// bottom row first, as the graphics library expects. In 4-bit formats the left pixel of a byte
// is the low nibble; 16-bit pixels are little-endian words. A format without a size
// (GetBitsPerPixel answers 0) is not laid out: Allocate reports it and changes nothing, so code
// that then writes pixels checks the format first.
//
// Alpha class (bits 1 and 2 of Flags): 0 opaque, 1 blended (some pixel partly transparent),
// 2 cut-out (every pixel opaque or fully transparent, at least one transparent). Flags bits 3
// and 6 are the texture customiser's marks; the other bits are stored only.
//
// Pixel operations (UpdateAlphaClass, Crop, ApplyColorKey) work on level 0 and first check that
// Strides and Data hold it; an image loaded with arrays that do not is reported and left as it
// is. Setters only store: none marks the image changed. A new image is marked changed (its
// pixels are to be uploaded), and code that changes the pixels of an image that has been drawn
// marks it itself.
//
// GetName answers the empty string, as for any container; the image's own name (a loaded image
// gets its file name) is GetImageName.

#include "XS/XPalette.h"
#include "XS/XSClassIds.h"

#include "XCtr/XContainer.h"

#include "XMath/XColor.h"

#include <cstdint>

inline constexpr GUID CLSID_XImage3D = QelMakeGuid("{46C978A7-A263-4D3B-91EC-D2478C46DBDD}");

// Each value is the position of its name, which text archives store.
enum ImageFormat : uint32_t
{
    kImageFormat_R8G8B8,        // bytes R, G, B
    kImageFormat_A8R8G8B8,      // bytes R, G, B, A
    kImageFormat_X8R8G8B8,      // bytes R, G, B, ignored
    kImageFormat_X1R5G5B5,      // bits 0-4 R, 5-9 G, 10-14 B
    kImageFormat_A1R5G5B5,      // bits 0-4 R, 5-9 G, 10-14 B, 15 alpha (1: opaque)
    kImageFormat_R5G6B5,        // bits 0-4 R, 5-10 G, 11-15 B
    kImageFormat_A8,
    kImageFormat_P8,            // palette indices
    kImageFormat_P4,            // two palette indices per byte, the left pixel in the low nibble
    kImageFormat_DXT1,
    kImageFormat_DXT3,
    kImageFormat_DXT5,
    kImageFormat_NgcRGBA8,
    kImageFormat_NgcRGB5A3,
    kImageFormat_NgcR5G6B5,
    kImageFormat_NgcIA8,
    kImageFormat_NgcIA4,
    kImageFormat_NgcI8,
    kImageFormat_NgcI4,
    kImageFormat_NgcCI12A4,
    kImageFormat_NgcCI8,
    kImageFormat_NgcCI4,
    kImageFormat_NgcCMPR,
    kImageFormat_NgcIndirect,
    kImageFormat_P2P8,          // palette indices in a console's arrangement
    kImageFormat_P2P4,
    kImageFormat_Linear,
    kImageFormat_F16RGB,
    kImageFormat_F16RGBA,
    kImageFormat_F32RGB,
    kImageFormat_F32RGBA,
    kImageFormat_F16RG,
    kImageFormat_D16,
    kImageFormat_D24,
    kImageFormat_D32,
    kImageFormat_FD32,
    kImageFormat_D24S8,
    kImageFormat_A8R8G8B8_SCE,
    kImageFormat_X8R8G8B8_LE,
    kImageFormat_Count,
};

// The compression the texture compressor is asked for.
enum CompressionOp : uint32_t
{
    kCompressionOpNone,
    kCompressionOpUseBest,
    kCompressionOpForceDXT1,
    kCompressionOpForceDXT3,
    kCompressionOpForceDXT5,
};

enum AlphaClass : uint32_t
{
    kAlphaClassOpaque,
    kAlphaClassBlended,
    kAlphaClassCutOut,
};

// The alpha class of packed 32-bit pixels whose alpha is the fourth byte: nRows rows of
// nPixelsPerRow pixels, each row directly after the one before. Stops reading at the first pixel
// that is neither opaque nor transparent. No pixels: opaque.
AlphaClass ClassifyAlpha32(uint32_t nRows, uint32_t nPixelsPerRow, const uint8_t* pPixels);

class XImage : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XImage(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The bits per pixel Allocate lays the format out with; 0 for a format without a size.
    static uint32_t GetBitsPerPixel(uint32_t eFormat);

    // Lays out the chain (see above) and sizes Data, keeping its bytes up to the new size; arrays
    // that are the image's own and of the right size are reused. E_FAIL, reported, and nothing
    // changed for a format without a size or a chain whose offsets would pass 32 bits.
    HRESULT Allocate();

    // Classifies level 0's pixels and stores the class. A8R8G8B8 by its alphas; A8, DXT3 and
    // DXT5 are blended; palettised images by the alphas of their R8G8B8A8 palette's entries (an
    // index beyond the entries counts as opaque; no palette is reported); everything else opaque.
    void UpdateAlphaClass();
    AlphaClass GetAlphaClass() const { return static_cast<AlphaClass>((m_Flags >> 1) & 3); }
    // Keeps the other bits of Flags.
    void SetAlphaClass(uint32_t uClass);

    // Replaces the image by one level holding a rectangle of level 0: columns uLeft to
    // uLeft + uWidth - 1 and rows uTop - uHeight to uTop - 1, rows counted from the bottom (uTop is
    // the upper edge, exclusive). R8G8B8, A8R8G8B8, X8R8G8B8, A8 and P8 only. A rectangle outside
    // the image (E_INVALIDARG), another format (E_NOTIMPL) or a level 0 that Data does not hold
    // (E_FAIL) is reported and leaves the image as it is.
    HRESULT Crop(uint32_t uLeft, uint32_t uTop, uint32_t uWidth, uint32_t uHeight);

    // Makes the pixels of the key colour (red, green and blue, each clamped to 0-1 and rounded to
    // a byte) transparent black. An R8G8B8 image that has such a pixel becomes A8R8G8B8, the other
    // pixels opaque, alpha class cut-out (S_OK). Formats that have alpha or a palette, and images
    // without the key colour, stay as they are (S_FALSE). One level only. X8R8G8B8 with the colour,
    // X1R5G5B5 and R5G6B5 (E_NOTIMPL), the compressed and console formats, more than one level and
    // a level 0 that Data does not hold (E_FAIL) are reported and change nothing.
    HRESULT ApplyColorKey(const XColor4f& key);

    // Gives the image the new size and one level, its pixels rescaled from level 0 (see
    // XS/ImageRescaler.h; the alpha class is computed first and cut-out alpha stays cut-out). A
    // size or format the rescaler refuses (E_NOTIMPL) and a level 0 that Data does not hold
    // (E_FAIL) are reported and leave the image exactly as it was.
    HRESULT Resize(uint32_t uWidth, uint32_t uHeight);

    // Whether Strides, Offsets and Data hold the first nLevels levels as Allocate lays them out
    // for the image's format and size (each stride covering its row, each level inside Data);
    // reported when they do not. Code that reads or writes levels checks this first.
    bool HoldsLevels(uint32_t nLevels) const;

    const XString& GetImageName() const { return m_Name; }
    void SetImageName(const XString& name) { m_Name = name; }
    uint16_t GetWidth() const { return m_Width; }
    void SetWidth(uint16_t uWidth) { m_Width = uWidth; }
    uint16_t GetHeight() const { return m_Height; }
    void SetHeight(uint16_t uHeight) { m_Height = uHeight; }
    uint16_t GetMipLevels() const { return m_MipLevels; }
    void SetMipLevels(uint16_t uLevels) { m_MipLevels = uLevels; }
    uint16_t GetImageFlags() const { return m_Flags; }
    void SetImageFlags(uint16_t uFlags) { m_Flags = uFlags; }
    uint32_t GetHintFlagsBitField() const { return m_HintFlagsBitField; }
    void SetHintFlagsBitField(uint32_t uHints) { m_HintFlagsBitField = uHints; }
    ImageFormat GetFormat() const { return static_cast<ImageFormat>(m_Format); }
    void SetFormat(ImageFormat eFormat) { m_Format = eFormat; }
    CompressionOp GetCompression() const { return static_cast<CompressionOp>(m_Compression); }
    void SetCompression(CompressionOp eOp) { m_Compression = eOp; }
    bool GetModifiable() const { return m_Modifiable; }
    void SetModifiable(bool bModifiable) { m_Modifiable = bModifiable; }
    XPalette* GetPalette() const { return static_cast<XPalette*>(m_Palette); }
    void SetPalette(XPalette* pPalette);

    // Per level, the bytes of one row and the level's start in Data; their count.
    const uint32_t* GetStrides(uint32_t* pnCount) const;
    const uint32_t* GetOffsets(uint32_t* pnCount) const;
    // Every level's bytes and their count.
    const uint8_t* GetData(uint32_t* pnBytes) const;
    // The same bytes made the image's own, to be written.
    uint8_t* GetWritableData();

    // Taken from a process-wide count of the images made (wrapping after 65535), never stored.
    uint16_t GetSerialNumber() const { return m_uSerialNumber; }

protected:
    ~XImage() override;

    XString m_Name;
    uint16_t m_Width;
    uint16_t m_Height;
    uint16_t m_MipLevels;
    uint16_t m_Flags;
    uint32_t m_HintFlagsBitField;
    QelArray* m_Strides;
    QelArray* m_Offsets;
    uint32_t m_Format;
    uint32_t m_Compression;
    bool m_Modifiable;
    QelArray* m_Data;
    XContainer* m_Palette;

private:
    // Level 0's rows as the pixel operations read them: from the start of Data, *pnStride bytes
    // apart, nRowBytes of each. Null, reported, when Strides has no entry or Data does not hold
    // Height such rows; an image without pixels gives its (possibly empty) Data.
    const uint8_t* Level0Rows(uint64_t nRowBytes, uint32_t* pnStride) const;
    AlphaClass PaletteAlphaClass() const;

    uint16_t m_uSerialNumber;

    static const XFieldRecord c_fields[];
};

// A volume image: Depth slices, each laid out as an image of its own (the renderer uploads it as a
// 3-D texture). Accepted wherever an image is.
class XImage3D : public XImage
{
    XCTR_DECLARE_CLASS()

public:
    explicit XImage3D(XContainerClass& cls = c_class) : XImage(cls), m_Depth(0) {}
    static HRESULT Setup(QelClass* pClass);

    uint16_t GetDepth() const { return m_Depth; }
    void SetDepth(uint16_t uDepth) { m_Depth = uDepth; }

protected:
    ~XImage3D() override = default;

    uint16_t m_Depth;

private:
    static const XFieldRecord c_fields[];
};
