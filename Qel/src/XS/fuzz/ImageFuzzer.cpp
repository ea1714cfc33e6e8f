// Image object files from outside: a binary object archive whose root is an image, as the request
// handler reads one before the renderer uploads it. Whatever the reader accepts goes through the
// pixel operations that run on loaded images (alpha class, crop, colour key, a resize to half
// size, the mip-map action, and the customise action converting formats and applying the
// target-9 conventions), which must never read or write outside the arrays the archive gave,
// whatever Width, Height, Strides, Offsets and the palette say.
// Seeds: written by LLVMFuzzerInitialize (a 32-bit image with transparent pixels, a palettised
// image with its palette, a 24-bit image holding the key colour).

#include "ImageFuzzEngine.h"

#include "XS/XCalculateMipMapsAction.h"
#include "XS/XCustomizeTexturesAction.h"
#include "XS/XImage.h"
#include "XS/XPalette.h"
#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelAssert.h"
#include "XBase/QelEngine.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

template <class T>
QelPtr<T> MakeImageFuzzAction()
{
    IXAction* pAction = nullptr;
    Qelmo::Get()->CreateInstance(*T::c_class.GetGuid(), IID_IXAction, reinterpret_cast<void**>(&pAction));
    QelPtr<T> action(static_cast<T*>(pAction));
    if (pAction) pAction->Release();
    return action;
}

// The customise action as the fuzzer runs it: formats mapped to what the converter writes, the
// target-9 conventions on, sizes kept small so that each input stays quick.
QelPtr<XCustomizeTexturesAction> MakeImageFuzzCustomizer()
{
    QelPtr<XCustomizeTexturesAction> action = MakeImageFuzzAction<XCustomizeTexturesAction>();
    const uint32_t formats[] = {kImageFormat_R8G8B8, kImageFormat_NgcRGBA8, kImageFormat_NgcRGB5A3,
                                kImageFormat_A1R5G5B5, kImageFormat_NgcIndirect, kImageFormat_NgcR5G6B5};
    action->SetSupportedFormats(formats, 6);
    action->SetConvertFormats(true);
    action->SetMaxWidth(256);
    action->SetMaxHeight(256);
    action->SetTarget(9);
    action->SetTarget9Conversion(true);
    return action;
}

template <class T>
QelPtr<T> MakeImageFuzzObject()
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pObject)));
}

std::string ImageArchiveBytes(IXSerializable* pRoot)
{
    QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
    QelPtr<XBinaryObjectOut> pWriter = new XBinaryObjectOut;
    pWriter->SetStream(pStream);
    if (XFAILED(pWriter->WriteObject(pRoot, "root"))) return {};
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

QelPtr<XImage> MakeSeedImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight, uint8_t uFill)
{
    QelPtr<XImage> pImage = MakeImageFuzzObject<XImage>();
    pImage->SetFormat(eFormat);
    pImage->SetWidth(uWidth);
    pImage->SetHeight(uHeight);
    pImage->Allocate();
    uint32_t nBytes = 0;
    pImage->GetData(&nBytes);
    std::memset(pImage->GetWritableData(), uFill, nBytes);
    return pImage;
}

void WriteImageSeeds()
{
    QelPtr<XImage> pAlpha = MakeSeedImage(kImageFormat_A8R8G8B8, 4, 4, 255);
    pAlpha->GetWritableData()[7] = 0;
    QelFuzzWriteSeed("alpha", ImageArchiveBytes(pAlpha));

    QelPtr<XImage> pIndexed = MakeSeedImage(kImageFormat_P8, 8, 2, 3);
    QelPtr<XPalette> pPalette = MakeImageFuzzObject<XPalette>();
    pPalette->SetIndexSize(8);
    std::memset(pPalette->EditData(256 * 4), 255, 256 * 4);
    pIndexed->SetPalette(pPalette);
    QelFuzzWriteSeed("palettised", ImageArchiveBytes(pIndexed));

    QelPtr<XImage> pKeyed = MakeSeedImage(kImageFormat_R8G8B8, 3, 3, 0);
    QelFuzzWriteSeed("keyed", ImageArchiveBytes(pKeyed));
}

}  // namespace

// An archive may name any scene class, so a hostile one can make the reference cycles that outlive
// it by design (see the design notes on graph sets): leaks are no finding for this target.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartImageEngineForFuzzing();
    if (QelFuzzSeedsWanted()) WriteImageSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartImageEngineForFuzzing();
    if (uSize > (1u << 20)) return 0;
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = QelReadObjectFromMemory(pData, static_cast<uint32_t>(uSize), &pRootRaw);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot || !pRoot->GetClass()->IsKindOf(&XImage::c_class)) return 0;
    auto* pImage = static_cast<XImage*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pRoot)));
    pImage->UpdateAlphaClass();
    const uint32_t nWidth = pImage->GetWidth(), nHeight = pImage->GetHeight();
    pImage->Crop(nWidth / 4, nHeight - nHeight / 4, nWidth / 2, nHeight / 2);
    pImage->ApplyColorKey({0.0f, 0.0f, 0.0f, 1.0f});
    pImage->UpdateAlphaClass();
    pImage->Resize(std::max(1u, pImage->GetWidth() / 2u), std::max(1u, pImage->GetHeight() / 2u));
    // Made once and kept for the run (they hold no state from one input to the next).
    static XCalculateMipMapsAction* const s_pMipAction = MakeImageFuzzAction<XCalculateMipMapsAction>().Detach();
    static XCustomizeTexturesAction* const s_pCustomizer = MakeImageFuzzCustomizer().Detach();
    s_pMipAction->Apply(pImage);
    s_pCustomizer->Apply(pImage);
    return 0;
}
