/*
 * Stores an image as one byte array holding a chain of levels, with a stride and an offset for
 * each level, and edits its pixels in place. A table gives each format its bits and layout;
 * Allocate uses it to size the arrays from the current format, dimensions and level count. Crop,
 * ApplyColorKey and Resize therefore follow one order: check, keep the old pixels, set the new
 * members, call Allocate, then fill the new level. Level0Rows and HoldsLevels compare the stored
 * arrays with the dimensions before pixels are read. The alpha class found in the pixels is kept
 * in two bits of the flags.
 */
#include "XS/XImage.h"

#include "XS/ImageRescaler.h"
#include "XS/XSClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMFDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XMFImpl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

XCTR_IMPLEMENT_CLASS_EX(XImage, XContainer, &CLSID_XImage, &XImage::Setup, 7, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XImage3D, XImage, &CLSID_XImage3D, &XImage3D::Setup);

namespace {

// Names stand at the position of their format's value, so a new format needs its name at the
// matching place here and its entry in kImageFormatLayouts.
constexpr const char* kImageFormatNames[] = {
    "kImageFormat_R8G8B8",      "kImageFormat_A8R8G8B8",  "kImageFormat_X8R8G8B8",     "kImageFormat_X1R5G5B5",
    "kImageFormat_A1R5G5B5",    "kImageFormat_R5G6B5",    "kImageFormat_A8",           "kImageFormat_P8",
    "kImageFormat_P4",          "kImageFormat_DXT1",      "kImageFormat_DXT3",         "kImageFormat_DXT5",
    "kImageFormat_NgcRGBA8",    "kImageFormat_NgcRGB5A3", "kImageFormat_NgcR5G6B5",    "kImageFormat_NgcIA8",
    "kImageFormat_NgcIA4",      "kImageFormat_NgcI8",     "kImageFormat_NgcI4",        "kImageFormat_NgcCI12A4",
    "kImageFormat_NgcCI8",      "kImageFormat_NgcCI4",    "kImageFormat_NgcCMPR",      "kImageFormat_NgcIndirect",
    "kImageFormat_P2P8",        "kImageFormat_P2P4",      "kImageFormat_Linear",       "kImageFormat_F16RGB",
    "kImageFormat_F16RGBA",     "kImageFormat_F32RGB",    "kImageFormat_F32RGBA",      "kImageFormat_F16RG",
    "kImageFormat_D16",         "kImageFormat_D24",       "kImageFormat_D32",          "kImageFormat_FD32",
    "kImageFormat_D24S8",       "kImageFormat_A8R8G8B8_SCE", "kImageFormat_X8R8G8B8_LE", "kImageFormat_Count",
    nullptr};
// The two extra entries are the name of the count itself and the closing null.
static_assert(std::size(kImageFormatNames) == kImageFormat_Count + 2, "one name per format, the count, the end");
constexpr XFieldTypeParams kImageFormatParams = {"ImageFormat", 0, kImageFormatNames};

constexpr const char* kCompressionOpNames[] = {"kCompressionOpNone", "kCompressionOpUseBest", "kCompressionOpForceDXT1",
                                               "kCompressionOpForceDXT3", "kCompressionOpForceDXT5", nullptr};
constexpr XFieldTypeParams kCompressionOpParams = {"CompressionOp", 0, kCompressionOpNames};

constexpr XFieldTypeParams kImagePaletteParams = {"XPalette", 0, nullptr};

// How a format's levels are laid out.
enum class ImageLayout : uint8_t
{
    kNone,     // no size: not laid out
    kLinear,   // rows of whole bytes, unpadded
    kBlock8,   // 8 bytes per 4 x 4 block, the level as one row
    kBlock16,  // 16 bytes per 4 x 4 block
    kTile4x4,  // width and rows rounded up to 4
    kTile8x4,  // width rounded up to 8, rows to 4
};

// Zero bits go together with kNone, so a bit count of 0 is the test for a format that cannot be
// laid out.
struct ImageFormatLayout
{
    uint8_t uBits;
    ImageLayout eLayout;
};

// Indexed by format value. DXT1 is listed with 4 bits, but its size comes from whole blocks; there
// the bit count serves to mark the format as one that can be laid out.
constexpr ImageFormatLayout kImageFormatLayouts[kImageFormat_Count] = {
    {24, ImageLayout::kLinear},  {32, ImageLayout::kLinear},  {32, ImageLayout::kLinear},  {16, ImageLayout::kLinear},
    {16, ImageLayout::kLinear},  {16, ImageLayout::kLinear},  {8, ImageLayout::kLinear},   {8, ImageLayout::kLinear},
    {4, ImageLayout::kLinear},   {4, ImageLayout::kBlock8},   {8, ImageLayout::kBlock16},  {8, ImageLayout::kBlock16},
    {32, ImageLayout::kTile4x4}, {16, ImageLayout::kTile4x4}, {16, ImageLayout::kTile4x4}, {16, ImageLayout::kTile4x4},
    {8, ImageLayout::kTile8x4},  {8, ImageLayout::kTile8x4},  {0, ImageLayout::kNone},     {16, ImageLayout::kTile4x4},
    {8, ImageLayout::kTile8x4},  {0, ImageLayout::kNone},     {0, ImageLayout::kNone},     {16, ImageLayout::kTile4x4},
    {8, ImageLayout::kLinear},   {4, ImageLayout::kLinear},   {0, ImageLayout::kNone},     {0, ImageLayout::kNone},
    {0, ImageLayout::kNone},     {0, ImageLayout::kNone},     {0, ImageLayout::kNone},     {0, ImageLayout::kNone},
    {0, ImageLayout::kNone},     {24, ImageLayout::kLinear},  {0, ImageLayout::kNone},     {0, ImageLayout::kNone},
    {32, ImageLayout::kLinear},  {0, ImageLayout::kNone},     {0, ImageLayout::kNone},
};

// The counter has 16 bits and wraps: after 65535 comes 0 again, so a serial number is unique only
// among 65536 images in a row.
std::atomic<uint16_t> g_nextImageSerialNumber{0};

// Rounds up by whole multiples: 5 to a multiple of 4 gives (5 + 3) / 4 * 4 = 8, and 8 stays 8.
uint64_t ImageRoundUpTo(uint64_t n, uint64_t nMultiple)
{
    return (n + nMultiple - 1) / nMultiple * nMultiple;
}

// One level's row stride and row count.
void ImageLevelSize(const ImageFormatLayout& layout, uint64_t w, uint64_t h, uint64_t* pnStride, uint64_t* pnRows)
{
    const uint64_t b = layout.uBits;
    switch (layout.eLayout) {
    // Bits are rounded up to whole bytes per row: 5 pixels of 4 bits take (20 + 7) / 8 = 3 bytes.
    case ImageLayout::kLinear:
        *pnStride = (b * w + 7) / 8;
        *pnRows = h;
        break;
    // Part blocks count as whole ones. A 10 x 6 level has 3 x 2 blocks, which is 48 bytes at 8 per
    // block or 96 at 16, given as the stride of a single row.
    case ImageLayout::kBlock8:
    case ImageLayout::kBlock16:
        *pnStride = (layout.eLayout == ImageLayout::kBlock8 ? 8 : 16) * ((w + 3) / 4) * ((h + 3) / 4);
        *pnRows = 1;
        break;
    // At 16 bits with 4 x 4 tiles, a 5 x 6 level is laid out as 8 x 8: a stride of 16 bytes and 8
    // rows.
    case ImageLayout::kTile4x4:
    case ImageLayout::kTile8x4:
        *pnStride = b * ImageRoundUpTo(w, layout.eLayout == ImageLayout::kTile4x4 ? 4 : 8) / 8;
        *pnRows = ImageRoundUpTo(h, 4);
        break;
    case ImageLayout::kNone:
        *pnStride = 0;
        *pnRows = 0;
        break;
    }
}

// The bytes per pixel of the formats Crop copies; 0 for the others.
uint32_t CropPixelBytes(uint32_t eFormat)
{
    switch (eFormat) {
    case kImageFormat_R8G8B8:
        return 3;
    case kImageFormat_A8R8G8B8:
    case kImageFormat_X8R8G8B8:
        return 4;
    case kImageFormat_A8:
    case kImageFormat_P8:
        return 1;
    default:
        return 0;
    }
}

// A key component as a byte: clamped to 0-1 (NaN as 0) and rounded.
uint8_t ColorKeyByte(float f)
{
    // The test is written as a negation because NaN fails every comparison and so ends up here
    // too.
    if (!(f > 0.0f)) return 0;
    if (f >= 1.0f) return 255;
    // Rounds to the nearest byte: 0.5 gives 127.5 and so 128.
    return static_cast<uint8_t>(std::lround(f * 255.0f));
}

// The alpha class of one alpha value, as a bit: 0 opaque, 1 partly transparent, 2 transparent.
uint8_t PaletteAlphaKind(uint8_t uAlpha)
{
    // The kinds are separate bits, so a caller can OR them together and still tell which ones
    // occurred.
    return uAlpha == 255 ? 0 : uAlpha == 0 ? 2 : 1;
}

}  // namespace

// Expects tightly packed 4-byte pixels with alpha in the last byte. Alphas 255, 0, 255 give
// cut-out, and 255, 128 give blended. No pixels at all count as opaque.
AlphaClass ClassifyAlpha32(uint32_t nRows, uint32_t nPixelsPerRow, const uint8_t* pPixels)
{
    bool bAllOpaque = true;
    // Widened before multiplying, since the product of two 32-bit counts can pass 32 bits.
    const uint64_t nPixels = uint64_t{nRows} * nPixelsPerRow;
    for (uint64_t i = 0; i < nPixels; ++i) {
        const uint8_t uAlpha = pPixels[i * 4 + 3];
        if (uAlpha == 255) continue;
        // One partly transparent pixel settles the class, so the rest need not be read.
        if (uAlpha != 0) return kAlphaClassBlended;
        bAllOpaque = false;
    }
    return bAllOpaque ? kAlphaClassOpaque : kAlphaClassCutOut;
}

// Setup refers to these records by position, so a record added or moved here needs the same change
// there. The closing values of MipLevels, Format and Compression equal what the constructor sets.
const XFieldRecord XImage::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XImage, m_Name), 0, XS::kSingle, &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Width", XCTR_FIELD_OFFSET(XImage, m_Width), 1, XS::kSingle, &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("Height", XCTR_FIELD_OFFSET(XImage, m_Height), 2, XS::kSingle, &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("MipLevels", XCTR_FIELD_OFFSET(XImage, m_MipLevels), 3, XS::kSingle, &XBase::Uint16TypeInfo::c_type,
                   nullptr, nullptr, 1),
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XImage, m_Flags), 4, XS::kSingle, &XBase::Uint16TypeInfo::c_type),
    XS::MakeRecord("HintFlagsBitField", XCTR_FIELD_OFFSET(XImage, m_HintFlagsBitField), 5, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type, nullptr, XS::kSchemaFrom7),
    XS::MakeRecord("Strides", XCTR_FIELD_OFFSET(XImage, m_Strides), 6, XS::kArray, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Offsets", XCTR_FIELD_OFFSET(XImage, m_Offsets), 7, XS::kArray, &XBase::Uint32TypeInfo::c_type),
    XS::MakeRecord("Format", XCTR_FIELD_OFFSET(XImage, m_Format), 8, XS::kSingle, &XBase::EnumTypeInfo::c_type,
                   &kImageFormatParams, nullptr, kImageFormat_R8G8B8),
    XS::MakeRecord("Compression", XCTR_FIELD_OFFSET(XImage, m_Compression), 9, XS::kSingle,
                   &XBase::EnumTypeInfo::c_type, &kCompressionOpParams, XS::kSchemaFrom5, kCompressionOpUseBest),
    XS::MakeRecord("Modifiable", XCTR_FIELD_OFFSET(XImage, m_Modifiable), 10, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type, nullptr, XS::kSchemaFrom6),
    XS::MakeRecord("Data", XCTR_FIELD_OFFSET(XImage, m_Data), 11, XS::kArray, &XBase::Uint8TypeInfo::c_type),
    XS::MakeRecord("Palette", XCTR_FIELD_OFFSET(XImage, m_Palette), 12, XS::kSingle, &XCtr::ContainerTypeInfo::c_type,
                   &kImagePaletteParams),
};

// The three arrays start from the array manager's initial value and not from null, because the
// destructor and the accessors go through them without a test. The serial number needs only an
// atomic step, not ordering with other memory, hence the relaxed increment.
XImage::XImage(XContainerClass& cls)
    : XContainer(cls),
      m_Width(0),
      m_Height(0),
      m_MipLevels(1),
      m_Flags(0),
      m_HintFlagsBitField(0),
      m_Strides(QelArrayManager::c_manager.GetInitialValue()),
      m_Offsets(QelArrayManager::c_manager.GetInitialValue()),
      m_Format(kImageFormat_R8G8B8),
      m_Compression(kCompressionOpUseBest),
      m_Modifiable(false),
      m_Data(QelArrayManager::c_manager.GetInitialValue()),
      m_Palette(nullptr),
      m_uSerialNumber(g_nextImageSerialNumber.fetch_add(1, std::memory_order_relaxed))
{
    // A new image's pixels are yet to be uploaded.
    SetChanged();
}

XImage::~XImage()
{
    // The palette and the arrays are held through raw pointers, so each reference is released by
    // hand.
    XS::ReleaseReference(m_Palette);
    m_Data->Release();
    m_Offsets->Release();
    m_Strides->Release();
}

HRESULT XImage::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFUint16Descriptor::Create(c_fields[1], &c_class);
    XSFUint16Descriptor::Create(c_fields[2], &c_class);
    XSFUint16Descriptor::Create(c_fields[3], &c_class);
    XSFUint16Descriptor::Create(c_fields[4], &c_class);
    XSFUint32Descriptor::Create(c_fields[5], &c_class);
    // Array fields take the multi-value descriptors, whose arguments come in the opposite order
    // from the single-value ones.
    XMFUint32Descriptor::Create(&c_class, c_fields[6]);
    XMFUint32Descriptor::Create(&c_class, c_fields[7]);
    XSFEnumDescriptor::Create(c_fields[8], &c_class);
    XSFEnumDescriptor::Create(c_fields[9], &c_class);
    XSFBoolDescriptor::Create(c_fields[10], &c_class);
    XMFUint8Descriptor::Create(&c_class, c_fields[11]);
    XSFCtrDescriptor::Create(c_fields[12], &c_class);
    // Comes last, once the descriptors of the class's own fields exist.
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

uint32_t XImage::GetBitsPerPixel(uint32_t eFormat)
{
    // The format may hold any number, so the range test must come before the table is indexed; an
    // unknown format answers 0, like one without a layout.
    return eFormat < kImageFormat_Count ? kImageFormatLayouts[eFormat].uBits : 0;
}

void XImage::SetPalette(XPalette* pPalette)
{
    // Goes through the helper so that the counted reference the destructor releases stays
    // balanced.
    XS::AssignReference(m_Palette, pPalette);
}

const uint32_t* XImage::GetStrides(uint32_t* pnCount) const
{
    return static_cast<const uint32_t*>(XMFImpl::GetData(this, XCTR_FIELD_OFFSET(XImage, m_Strides), pnCount));
}

const uint32_t* XImage::GetOffsets(uint32_t* pnCount) const
{
    return static_cast<const uint32_t*>(XMFImpl::GetData(this, XCTR_FIELD_OFFSET(XImage, m_Offsets), pnCount));
}

const uint8_t* XImage::GetData(uint32_t* pnBytes) const
{
    return static_cast<const uint8_t*>(XMFImpl::GetData(this, XCTR_FIELD_OFFSET(XImage, m_Data), pnBytes));
}

uint8_t* XImage::GetWritableData()
{
    // Asks for the array at its present count, so the size stays as it is. Callers that change the
    // layout must call Allocate first and fetch this pointer afterwards.
    return static_cast<uint8_t*>(
        XMFImpl::GetWritableData(this, XCTR_FIELD_OFFSET(XImage, m_Data), nullptr, m_Data->GetCount(), 0, 1));
}

// ---- Layout --------------------------------------------------------------------------------------

HRESULT XImage::Allocate()
{
    // Rejects unknown formats as well as those without a layout, so the table lookup below stays
    // in range. The format, dimensions and level count must be set before the call.
    if (GetBitsPerPixel(m_Format) == 0) {
        QelAssertFailed(__FILE__, __LINE__, "false");
        return E_FAIL;
    }
    const ImageFormatLayout& layout = kImageFormatLayouts[m_Format];

    // The whole chain is measured before anything changes: offsets are 32-bit.
    uint64_t nTotal = 0;
    uint64_t w = m_Width, h = m_Height;
    for (uint32_t i = 0; i < m_MipLevels; ++i) {
        uint64_t nStride = 0, nRows = 0;
        ImageLevelSize(layout, w, h, &nStride, &nRows);
        nTotal += nStride * nRows;
        // Dimensions halve, rounding down, and stop at 1: a width of 5 runs 5, 2, 1, 1.
        w = std::max<uint64_t>(1, w / 2);
        h = std::max<uint64_t>(1, h / 2);
    }
    // For example, 40000 x 40000 pixels of 32 bits need 6400000000 bytes, more than the 4294967295
    // an offset can reach. The sums are 64-bit so that they do not wrap before this test.
    if (nTotal > UINT32_MAX) {
        QelAssertFailed(__FILE__, __LINE__, "nTotal <= 0xFFFFFFFF && \"the image's levels do not fit 32-bit offsets\"");
        return E_FAIL;
    }

    // The old strides are discarded here, so a caller that still has to read the old pixels must
    // copy their stride first.
    auto* pStrides = static_cast<uint32_t*>(QelArray::Resize(&m_Strides, m_MipLevels, 4, QelArray::kDiscardValues));
    auto* pOffsets = static_cast<uint32_t*>(QelArray::Resize(&m_Offsets, m_MipLevels, 4, QelArray::kDiscardValues));
    // Levels follow one another without gaps. An 8 x 2 image of 32 bits with 4 levels gets strides
    // 32, 16, 8, 4 and offsets 0, 64, 80, 88, 92 bytes in all.
    uint64_t nOffset = 0;
    w = m_Width;
    h = m_Height;
    for (uint32_t i = 0; i < m_MipLevels; ++i) {
        uint64_t nStride = 0, nRows = 0;
        ImageLevelSize(layout, w, h, &nStride, &nRows);
        pStrides[i] = static_cast<uint32_t>(nStride);
        pOffsets[i] = static_cast<uint32_t>(nOffset);
        nOffset += nStride * nRows;
        w = std::max<uint64_t>(1, w / 2);
        h = std::max<uint64_t>(1, h / 2);
    }
    // Sizes the data but writes no pixels; filling them is left to the caller.
    XMFImpl::GetWritableData(this, XCTR_FIELD_OFFSET(XImage, m_Data), nullptr, static_cast<uint32_t>(nTotal), 0, 1);
    return S_OK;
}

// Answers the start of level 0 and its stored stride once the rows are known to lie within the
// data. nRowBytes is what the caller will read from each row, and a null answer tells it to stop.
const uint8_t* XImage::Level0Rows(uint64_t nRowBytes, uint32_t* pnStride) const
{
    uint32_t nStrides = 0, nBytes = 0;
    const uint32_t* pStrides = GetStrides(&nStrides);
    const uint8_t* pData = GetData(&nBytes);
    *pnStride = nStrides != 0 ? pStrides[0] : 0;
    // With nothing to read there is nothing to check, so an empty image passes whatever its arrays
    // hold.
    if (nRowBytes == 0 || m_Height == 0) return pData;
    // The stored stride may exceed the row but not fall short of it. Rows of 30 bytes with a
    // stride of 32 and a height of 4 need 128 bytes of data, the padding of the last row included.
    const bool bFits = nStrides != 0 && *pnStride >= nRowBytes && uint64_t{m_Height} * *pnStride <= nBytes;
    if (bFits) return pData;
    QelAssertFailed(__FILE__, __LINE__, "bFits && \"level 0 does not fit the image's Strides and Data\"");
    return nullptr;
}

// Checks the first nLevels levels against the layout the format calls for, where Level0Rows knows
// only a row size. This also covers block and tile formats, whose row count differs from the
// height.
bool XImage::HoldsLevels(uint32_t nLevels) const
{
    bool bHolds = GetBitsPerPixel(m_Format) != 0;
    uint32_t nStrides = 0, nOffsets = 0, nBytes = 0;
    const uint32_t* pStrides = GetStrides(&nStrides);
    const uint32_t* pOffsets = GetOffsets(&nOffsets);
    GetData(&nBytes);
    // Once false, bHolds keeps the loop from running, so neither the format table nor the two
    // arrays are indexed out of range.
    bHolds = bHolds && nLevels <= nStrides && nLevels <= nOffsets;
    uint64_t w = m_Width, h = m_Height;
    for (uint32_t i = 0; bHolds && i < nLevels; ++i) {
        uint64_t nStride = 0, nRows = 0;
        ImageLevelSize(kImageFormatLayouts[m_Format], w, h, &nStride, &nRows);
        // Measures with the stored stride, which may be padded, and from the stored offset. The
        // sum is 64-bit, so large stored values cannot wrap and appear to fit.
        bHolds = pStrides[i] >= nStride && uint64_t{pOffsets[i]} + uint64_t{pStrides[i]} * nRows <= nBytes;
        w = std::max<uint64_t>(1, w / 2);
        h = std::max<uint64_t>(1, h / 2);
    }
    if (!bHolds) QelAssertFailed(__FILE__, __LINE__, "bHolds && \"the image's levels do not fit its Strides and Data\"");
    return bHolds;
}

// ---- Alpha classes -------------------------------------------------------------------------------

void XImage::SetAlphaClass(uint32_t uClass)
{
    // The class takes bits 1 and 2, and the other flags are kept: flags 0x9 with class 2 become
    // 0x9 | 0x4 = 0xD.
    m_Flags = static_cast<uint16_t>((m_Flags & ~0x6u) | ((uClass & 3u) << 1));
}

// Recomputes the class from the format and, where that does not decide it, from level 0 alone. If
// the rows of an A8R8G8B8 image do not fit its data, the class is set to opaque.
void XImage::UpdateAlphaClass()
{
    AlphaClass eClass = kAlphaClassOpaque;
    switch (m_Format) {
    case kImageFormat_A8R8G8B8: {
        uint32_t nStride = 0;
        const uint8_t* pRows = Level0Rows(uint64_t{m_Width} * 4, &nStride);
        // Rows are classified one by one: a stored stride may pad them.
        for (uint32_t y = 0; pRows && y < m_Height && eClass != kAlphaClassBlended; ++y) {
            const AlphaClass eRow = ClassifyAlpha32(1, m_Width, pRows + uint64_t{y} * nStride);
            // An opaque row must not undo an earlier cut-out one, so only other classes are taken
            // over. A blended row ends the loop and cannot be replaced.
            if (eRow != kAlphaClassOpaque) eClass = eRow;
        }
        break;
    }
    case kImageFormat_A8:
    case kImageFormat_DXT3:
    case kImageFormat_DXT5:
        // These formats count as blended without a look at their pixels.
        eClass = kAlphaClassBlended;
        break;
    case kImageFormat_P8:
    case kImageFormat_P4:
    case kImageFormat_P2P8:
    case kImageFormat_P2P4:
        eClass = PaletteAlphaClass();
        break;
    default:
        // Every other format is opaque, A1R5G5B5 included.
        break;
    }
    SetAlphaClass(eClass);
}

// Classifies by the palette entries the pixels really use, so a transparent entry that no pixel
// refers to has no effect. A missing palette, one without alpha or rows that do not fit answer
// opaque.
AlphaClass XImage::PaletteAlphaClass() const
{
    const XPalette* pPalette = GetPalette();
    if (!pPalette) {
        QelAssertFailed(__FILE__, __LINE__, "pPalette != 0");
        return kAlphaClassOpaque;
    }
    if (pPalette->GetFormat() != kPaletteFormat_R8G8B8A8) return kAlphaClassOpaque;

    uint32_t nCount = 0;
    const uint8_t* pEntries = pPalette->GetData(&nCount);
    // An index size of 8 means 256 entries, or 1024 bytes. A mismatch is reported, but the scan
    // goes on with the entries that are there.
    const uint64_t uPaletteEntryCount = pPalette->GetIndexSize() < 32 ? uint64_t{1} << pPalette->GetIndexSize() : 0;
    if (!(nCount == uPaletteEntryCount * 4)) QelAssertFailed(__FILE__, __LINE__, "uCount == uPaletteEntryCount * 4");

    // Each index's kind, from the entries the palette holds; an index beyond them is opaque.
    uint8_t kinds[256] = {};
    // Bounded both by the table and by the whole entries the palette holds.
    for (uint32_t n = 0; n < 256 && n < nCount / 4; ++n) kinds[n] = PaletteAlphaKind(pEntries[n * 4 + 3]);

    const bool b4Bit = m_Format == kImageFormat_P4 || m_Format == kImageFormat_P2P4;
    uint32_t nStride = 0;
    // Two 4-bit pixels share a byte and an odd width rounds up, so 5 pixels need 3 bytes.
    const uint8_t* pRows = Level0Rows(b4Bit ? (uint64_t{m_Width} + 1) / 2 : m_Width, &nStride);
    if (!pRows) return kAlphaClassOpaque;
    uint8_t uSeen = 0;
    for (uint32_t y = 0; y < m_Height; ++y) {
        const uint8_t* pRow = pRows + uint64_t{y} * nStride;
        for (uint32_t x = 0; x < m_Width; ++x) {
            // The even pixel is in the low half of the byte: 0xA3 holds index 3 and then index 10.
            const uint8_t uIndex = b4Bit ? (pRow[x / 2] >> ((x & 1) * 4)) & 0xF : pRow[x];
            uSeen |= kinds[uIndex];
            // Bit 0 marks a partly transparent entry, which decides the result at once. If the
            // scan ends without it, anything left in uSeen can only be full transparency.
            if (uSeen & 1) return kAlphaClassBlended;
        }
    }
    return uSeen ? kAlphaClassCutOut : kAlphaClassOpaque;
}

// ---- Pixel operations ----------------------------------------------------------------------------

HRESULT XImage::Crop(uint32_t uLeft, uint32_t uTop, uint32_t uWidth, uint32_t uHeight)
{
    // Rows are counted so that uTop is the row just past the region and uHeight reaches back from
    // it, which is why uTop must be at least uHeight. The result keeps a single level.
    const uint32_t nCurWidth = m_Width, nCurHeight = m_Height;
    const struct
    {
        bool bHolds;
        const char* pszText;
    } checks[] = {
        {uWidth <= nCurWidth, "uWidth <= nCurWidth"},
        {uHeight <= nCurHeight, "uHeight <= nCurHeight"},
        {uint64_t{uLeft} + uWidth <= nCurWidth, "uLeft+uWidth <= nCurWidth"},
        {uTop >= uHeight, "uTop >= uHeight"},
        {uTop <= nCurHeight, "uTop <= nCurHeight"},
    };
    bool bInside = true;
    // The loop does not stop at the first failed check, so each broken condition is reported. The
    // sum of left and width is taken in 64 bits, as a huge uLeft could otherwise wrap round to a
    // small number.
    for (const auto& check : checks) {
        if (check.bHolds) continue;
        QelAssertFailed(__FILE__, __LINE__, check.pszText);
        bInside = false;
    }
    if (!bInside) return E_INVALIDARG;

    // The format is tested before anything changes: a format that is not copied keeps its image.
    const uint32_t nPixelBytes = CropPixelBytes(m_Format);
    if (nPixelBytes == 0) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Crop copies R8G8B8, A8R8G8B8, X8R8G8B8, A8 and P8 only\"");
        return E_NOTIMPL;
    }
    uint32_t nOldStride = 0;
    // Also fetches the old stride, which Allocate is about to overwrite.
    if (!Level0Rows(uint64_t{nCurWidth} * nPixelBytes, &nOldStride)) return E_FAIL;

    // The old pixels stay alive while the new level is made beside them.
    QelArray* pOld = m_Data;
    pOld->AddRef();
    m_Width = static_cast<uint16_t>(uWidth);
    m_Height = static_cast<uint16_t>(uHeight);
    m_MipLevels = 1;
    Allocate();
    uint8_t* pDest = GetWritableData();
    const uint32_t nNewStride = static_cast<const uint32_t*>(m_Strides->GetElements())[0];
    const uint8_t* pSource = static_cast<const uint8_t*>(pOld->GetElements());
    for (uint32_t y = 0; y < uHeight; ++y) {
        // With uTop = 10 and uHeight = 4, the rows copied are 6 to 9. Both images are stepped by
        // their own stride, since the old rows may be padded.
        const uint64_t nSourceRow = uint64_t{uTop} - uHeight + y;
        QelMemcpy(pDest + uint64_t{y} * nNewStride, pSource + nSourceRow * nOldStride + uint64_t{uLeft} * nPixelBytes,
                  size_t{uWidth} * nPixelBytes);
    }
    pOld->Release();
    return S_OK;
}

HRESULT XImage::ApplyColorKey(const XColor4f& key)
{
    // The conversion rewrites level 0 alone, so further levels would be left in the old format.
    if (m_MipLevels != 1) {
        QelAssertFailed(__FILE__, __LINE__, "m_MipLevels == 1");
        return E_FAIL;
    }
    const uint8_t uKey[3] = {ColorKeyByte(key.r), ColorKeyByte(key.g), ColorKeyByte(key.b)};

    uint32_t nPixelBytes = 0;
    switch (m_Format) {
    case kImageFormat_R8G8B8:
        nPixelBytes = 3;
        break;
    case kImageFormat_X8R8G8B8:
        nPixelBytes = 4;
        break;
    case kImageFormat_X1R5G5B5:
    case kImageFormat_R5G6B5:
        QelAssertFailed(__FILE__, __LINE__, "Not currently supported");
        return E_NOTIMPL;
    case kImageFormat_A8R8G8B8:
    case kImageFormat_A1R5G5B5:
    case kImageFormat_A8:
    case kImageFormat_P8:
    case kImageFormat_P4:
        // Alpha or a palette already says what is transparent.
        return S_FALSE;
    default:
        QelAssertFailed(__FILE__, __LINE__, "Unknown image format");
        return E_FAIL;
    }

    uint32_t nOldStride = 0;
    const uint8_t* pRows = Level0Rows(uint64_t{m_Width} * nPixelBytes, &nOldStride);
    if (!pRows) return E_FAIL;
    // Compares stored bytes exactly, without tolerance, so the rounding in ColorKeyByte decides
    // which pixels match.
    const auto isKey = [&uKey](const uint8_t* p) { return p[0] == uKey[0] && p[1] == uKey[1] && p[2] == uKey[2]; };
    bool bFound = false;
    // Looks for a match before converting, so an image without the key colour keeps its smaller
    // format.
    for (uint32_t y = 0; y < m_Height && !bFound; ++y) {
        const uint8_t* pRow = pRows + uint64_t{y} * nOldStride;
        for (uint32_t x = 0; x < m_Width && !bFound; ++x) bFound = isKey(pRow + x * nPixelBytes);
    }
    if (!bFound) return S_FALSE;
    // Comes after the search: an X8R8G8B8 image without a keyed pixel has already answered
    // S_FALSE, and a match answers E_NOTIMPL with the image unchanged.
    if (m_Format == kImageFormat_X8R8G8B8) {
        QelAssertFailed(__FILE__, __LINE__, "Not currently supported");
        return E_NOTIMPL;
    }

    // The copy shares the old pixels and keeps them alive while the image gets its new ones.
    QelPtr<XContainer> pCopy(Clone());
    uint32_t nSourceBytes = 0;
    const uint8_t* pSource = static_cast<XImage*>(static_cast<XContainer*>(pCopy))->GetData(&nSourceBytes);
    // Must come before Allocate, which measures by m_Format: a row of 10 pixels grows from 30 to
    // 40 bytes.
    m_Format = kImageFormat_A8R8G8B8;
    Allocate();
    uint8_t* pDest = GetWritableData();
    const uint32_t nNewStride = static_cast<const uint32_t*>(m_Strides->GetElements())[0];
    for (uint32_t y = 0; y < m_Height; ++y) {
        const uint8_t* pFrom = pSource + uint64_t{y} * nOldStride;
        uint8_t* pTo = pDest + uint64_t{y} * nNewStride;
        for (uint32_t x = 0; x < m_Width; ++x, pFrom += 3, pTo += 4) {
            // A keyed pixel loses its colour as well as its alpha and becomes four zero bytes; the
            // others keep their colour and get alpha 255.
            const bool bKeyed = isKey(pFrom);
            pTo[0] = bKeyed ? 0 : pFrom[0];
            pTo[1] = bKeyed ? 0 : pFrom[1];
            pTo[2] = bKeyed ? 0 : pFrom[2];
            pTo[3] = bKeyed ? 0 : 255;
        }
    }
    // No rescan is needed: the search found at least one keyed pixel, and the loop writes no alpha
    // other than 0 and 255.
    SetAlphaClass(kAlphaClassCutOut);
    return S_OK;
}

HRESULT XImage::Resize(uint32_t uWidth, uint32_t uHeight)
{
    // Everything is checked before anything changes: a refused resize keeps the image whole.
    if (uWidth > 0xFFFF || uHeight > 0xFFFF) {
        // The dimensions are stored in 16 bits, so a larger value would be cut off by the casts
        // below.
        QelAssertFailed(__FILE__, __LINE__, "uWidth <= 0xFFFF && uHeight <= 0xFFFF");
        return E_INVALIDARG;
    }
    const HRESULT hr = QelCheckScaleImage(m_Format, m_Width, m_Height, uWidth, uHeight);
    if (XFAILED(hr)) return hr;
    // Must pass before m_Strides is read below, as it proves that there is a first stride and that
    // level 0 lies within the data.
    if (!HoldsLevels(1)) return E_FAIL;

    // Runs while the old pixels and dimensions are still in place; the scaler is given the class
    // found here.
    UpdateAlphaClass();
    const uint32_t uClass = GetAlphaClass();
    // The old dimensions and stride are copied out because the members and arrays are overwritten
    // before the scaler reads the old pixels.
    const uint32_t nOldWidth = m_Width, nOldHeight = m_Height;
    const uint32_t nOldStride = static_cast<const uint32_t*>(m_Strides->GetElements())[0];
    // The old pixels stay alive while the new level is made beside them.
    QelArray* pOld = m_Data;
    pOld->AddRef();
    m_Width = static_cast<uint16_t>(uWidth);
    m_Height = static_cast<uint16_t>(uHeight);
    m_MipLevels = 1;
    Allocate();
    uint8_t* pDest = GetWritableData();
    const uint32_t nNewStride = static_cast<const uint32_t*>(m_Strides->GetElements())[0];
    QelScaleImage(m_Format, static_cast<const uint8_t*>(pOld->GetElements()), nOldStride, nOldWidth, nOldHeight, pDest,
                  uWidth, uHeight, nNewStride, uClass);
    pOld->Release();
    return S_OK;
}

// ---- XImage3D ------------------------------------------------------------------------------------

const XFieldRecord XImage3D::c_fields[] = {
    XS::MakeRecord("Depth", XCTR_FIELD_OFFSET(XImage3D, m_Depth), 13, XS::kSingle, &XBase::Uint16TypeInfo::c_type),
};

// Registers the one field this class adds; its number, 13, follows on from the 0 to 12 of the
// XImage records.
HRESULT XImage3D::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint16Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}
