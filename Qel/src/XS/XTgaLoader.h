#pragma once
// The TGA image reader. ReadTga parses a TGA file (uncompressed or run-length encoded, colour
// mapped, true colour or grey, 8 bits a channel) from a stream into a TgaImage record;
// XTgaLoader, the IXImageReader the scene request handler makes by CLSID_XTgaLoader, turns the
// record into an image's pixels (bottom row first, as the file's orientation bits say) and, for
// colour-mapped files, an R8G8B8A8 palette of 256 entries.
//
// The file comes from outside. Sizes are computed in 64 bits; a width or height above the read's
// maximum (8192 unless the caller says otherwise) and pixel data larger than the stream could
// hold (as it stands, or run-length encoded) are refused before anything is allocated. The
// palette is zeroed before the colour map is copied, so indices past the map are black and
// transparent.
//
// A read's verbosity (0: nothing printed; messages go to stderr), running byte total, error
// text and run-length leftover belong to that read (TgaReadState), so reads may run on several
// threads at once.

#include "XS/IXImageReader.h"
#include "XS/XSClassIds.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class XImage;

// The formats of a record, as the graphics library numbers them.
enum TgaFormat : int
{
    kTgaFormat_ColorIndex = 0x1900,
    kTgaFormat_Rgb = 0x1907,
    kTgaFormat_Luminance = 0x1909,
    kTgaFormat_Bgr = 0x80E0,
    kTgaFormat_Bgra = 0x80E1,
};

// What ReadTga found.
struct TgaImage
{
    int width = 0;
    int height = 0;
    // 1 for indexed and grey images, 3 or 4 for true colour.
    int components = 0;
    int format = 0;
    // First index + length of the colour map; 0 without one.
    int cmapEntries = 0;
    // kTgaFormat_Rgb when a colour map was read, else 0.
    int cmapFormat = 0;
    // cmapEntries entries of cmapEntrySize / 8 bytes, red first; those below the first index 0.
    std::vector<uint8_t> cmap;
    // width x height pixels of depth / 8 bytes, row 0 the bottom row, each row left to right,
    // the bytes as in the file (B, G, R or B, G, R, A for true colour).
    std::vector<uint8_t> pixels;
    int cmapEntrySize = 0;
};

// The state of one read.
struct TgaReadState
{
    // 1 prints the logs and errors, above 1 the byte counts, above 2 every packet.
    int nVerbosity = 0;
    // Widths and heights above this are refused.
    uint32_t nMaxDimension = 8192;
    long nTotalBytes = 0;
    // The last error text.
    char szMessage[256] = {};
    // The bytes of a run-length packet that did not fit the row being read.
    std::vector<uint8_t> leftover;
    size_t nLeftoverLength = 0;
    size_t nLeftoverPosition = 0;
};

// Reads a TGA file from the stream's start; null, with the reason in state.szMessage, for a file
// it does not read ("TGA: ..."). The stream needs Read and Seek only.
std::unique_ptr<TgaImage> ReadTga(IXStream* pStream, TgaReadState& state);

// Read nCount elements of nSize bytes into pDest, as they stand or run-length decoded; answer
// the whole elements read (the run-length reader nCount once it filled the request).
uint32_t TgaReadRaw(TgaReadState& state, uint8_t* pDest, uint32_t nSize, uint32_t nCount, IXStream* pStream);
uint32_t TgaReadRle(TgaReadState& state, uint8_t* pDest, uint32_t nSize, uint32_t nCount, IXStream* pStream);

class XTgaLoader : public QelObject<IXImageReader, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    XTgaLoader() = default;

    QEL_BEGIN_INTERFACE_MAP(XTgaLoader)
        QEL_INTERFACE_ENTRY(IXImageReader)
    QEL_END_INTERFACE_MAP()

    // ReadTga, then ConvertImage. A file ReadTga refuses is reported ("pImg != 0") and answers
    // E_FAIL with the image untouched; a null stream or an image that is no XImage E_INVALIDARG.
    HRESULT Read(IXStream* pStream, XContainer* pImage) override;
    HRESULT ReadAndRelease(IXStream** ppStream, XContainer* pImage) override;

    // Fills the image from the record: A8, P8 (with its palette), R8G8B8 or A8R8G8B8, one level,
    // alpha class 1 (Flags 2). With opaque detection a 32-bit file whose alphas are all 255
    // becomes R8G8B8, and the class is the pixels' own. E_FAIL for a format it does not know.
    HRESULT ConvertImage(const TgaImage& record, XImage* pImage) const;

    // Off after construction; nothing in the engine sets it.
    void SetOpaqueDetection(bool bDetect) { m_bOpaqueDetection = bDetect; }

protected:
    ~XTgaLoader() override = default;

private:
    bool m_bOpaqueDetection = false;
};
