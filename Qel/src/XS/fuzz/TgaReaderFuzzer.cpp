// TGA files from outside, as the request handler reads them: the bytes in a memory stream, read
// by the TGA loader into a new image; whatever it accepts goes through the pixel operations that
// run on loaded images (alpha class, crop, colour key) and a conversion to R8G8B8. Nothing may
// read or write outside the image's arrays, and no header may make the reader allocate more than
// its limits allow. Seeds: written by LLVMFuzzerInitialize (uncompressed and run-length files of
// each image type, with and without the TGA 2.0 footer).

#include "ImageFuzzEngine.h"

#include "XS/ImageFormatConverter.h"
#include "XS/XImage.h"
#include "XS/XSLibrary.h"
#include "XS/XTgaLoader.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A 4 x 3 file of the type and depth: header, a colour map for the indexed types, pixels as
// they stand or in run-length packets (a run, then a raw packet, crossing rows), the footer.
std::string TgaSeed(uint8_t uType, uint8_t uDepth, bool bFooter, uint8_t uDescriptor)
{
    const bool bIndexed = (uType & 7) == 1;
    const bool bRle = uType >= 9;
    const uint32_t nPixelBytes = uDepth / 8u;
    std::string bytes = {0, static_cast<char>(bIndexed ? 1 : 0), static_cast<char>(uType), 0, 0,
                         static_cast<char>(bIndexed ? 4 : 0), 0, static_cast<char>(bIndexed ? 24 : 0), 0, 0, 0, 0,
                         4, 0, 3, 0, static_cast<char>(uDepth), static_cast<char>(uDescriptor)};
    if (bIndexed)
        for (int n = 0; n < 12; ++n) bytes.push_back(static_cast<char>(n * 20));
    std::string pixel;
    for (uint32_t k = 0; k < nPixelBytes; ++k) pixel.push_back(static_cast<char>(k == 3 ? 128 : 3));
    if (bRle) {
        bytes.push_back(static_cast<char>(0x80 | 5));
        bytes += pixel;
        bytes.push_back(5);
        for (int n = 0; n < 6; ++n) bytes += pixel;
    } else {
        for (int n = 0; n < 12; ++n) bytes += pixel;
    }
    if (bFooter) bytes += std::string(8, '\0') + "TRUEVISION-XFILE." + std::string(1, '\0');
    else bytes += std::string(26, '\0');
    return bytes;
}

void WriteTgaSeeds()
{
    const struct
    {
        uint8_t uType, uDepth;
        const char* pszName;
    } kinds[] = {{1, 8, "indexed"}, {2, 24, "rgb"}, {2, 32, "rgba"}, {3, 8, "grey"}};
    for (const auto& kind : kinds) {
        for (const bool bRle : {false, true}) {
            for (const bool bFooter : {false, true}) {
                const std::string name = std::string(kind.pszName) + (bRle ? "-rle" : "-raw") + (bFooter ? "-footer" : "");
                QelFuzzWriteSeed(name.c_str(), TgaSeed(static_cast<uint8_t>(kind.uType + (bRle ? 8 : 0)), kind.uDepth,
                                                       bFooter, bFooter ? 0x20 : 0x10));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartImageEngineForFuzzing();
    if (QelFuzzSeedsWanted()) WriteTgaSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartImageEngineForFuzzing();
    if (uSize > (1u << 20)) return 0;
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    pStream->SetData(pData, static_cast<uint32_t>(uSize));
    QelPtr<IXUnknown> pLoaderObject(Qelmo::Get()->CreateObject(CLSID_XTgaLoader));
    QelPtr<IXUnknown> pImageObject(Qelmo::Get()->CreateObject(CLSID_XImage));
    QelFuzzRequire(pLoaderObject && pImageObject, "the loader and the image class are registered");
    IXImageReader* pLoaderRaw = nullptr;
    pLoaderObject->QueryInterface(IID_IXImageReader, reinterpret_cast<void**>(&pLoaderRaw));
    QelPtr<IXImageReader> pLoader;
    pLoader.Attach(pLoaderRaw);
    QelFuzzRequire(pLoader != nullptr, "the loader reads images");
    auto* pImage = static_cast<XImage*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pImageObject)));
    if (XFAILED(pLoader->Read(pStream, pImage))) return 0;
    pImage->UpdateAlphaClass();
    const uint32_t nWidth = pImage->GetWidth(), nHeight = pImage->GetHeight();
    pImage->Crop(nWidth / 4, nHeight - nHeight / 4, nWidth / 2, nHeight / 2);
    pImage->ApplyColorKey({0.0f, 0.0f, 0.0f, 1.0f});
    ConvertImageFormat(pImage, kImageFormat_R8G8B8);
    return 0;
}
