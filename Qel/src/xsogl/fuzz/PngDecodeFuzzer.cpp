// PNG bytes from outside (a decoded screenshot exchange): the decoder must refuse what it cannot
// make an image of, leaving the image as it was, and whatever it accepts must encode again.
// Seeds: written by LLVMFuzzerInitialize through the encoder (an opaque and a translucent image).

#include "xsogl/WritePNG.h"

#include "XS/XImage.h"
#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Runs the start-up sequence once per process: the lambda initialises a function-local static, so
// each later call only passes its guard. Both entry points call this, so whichever comes first
// does the work.
void StartEngineForFuzzing()
{
    static const bool s_bStarted = [] {
        QelFuzzSilenceChecks();
        RegisterXBaseUnit();
        XMathUnit();
        RegisterXCtrUnit();
        RegisterXSUnit();
        RegisterXBaseClasses();
        RegisterXCtrClasses();
        RegisterSceneGraphClasses();
        QelEngineStart();
        return true;
    }();
    (void)s_bStarted;
}

// Fills the image with i * 13 cut to eight bits, so neighbouring bytes differ and the run repeats
// only after 256 bytes: byte 19 is 247, byte 20 is 260 - 256 = 4.
QelPtr<XImage> PatternImage(ImageFormat eFormat, uint16_t uWidth, uint16_t uHeight)
{
    QelPtr<XImage> pImage = new XImage;
    pImage->SetFormat(eFormat);
    pImage->SetWidth(uWidth);
    pImage->SetHeight(uHeight);
    // Allocate takes no size, so the format and both sides have to be set before it.
    pImage->Allocate();
    uint32_t nBytes = 0;
    pImage->GetData(&nBytes);
    uint8_t* pData = pImage->GetWritableData();
    for (uint32_t i = 0; i < nBytes; ++i) pData[i] = static_cast<uint8_t>(i * 13);
    return pImage;
}

// An image the encoder refuses gives no seed. On success the caller owns the buffer, which goes
// back through std::free once the string has copied it.
void WriteSeed(const char* pszName, XImage* pImage)
{
    uint8_t* pBuffer = nullptr;
    uint32_t uSize = 0;
    if (XFAILED(EncodePngImage(pImage, &pBuffer, &uSize))) return;
    QelFuzzWriteSeed(pszName, std::string(reinterpret_cast<const char*>(pBuffer), uSize));
    std::free(pBuffer);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartEngineForFuzzing();
    if (!QelFuzzSeedsWanted()) return 0;
    WriteSeed("opaque", PatternImage(kImageFormat_R8G8B8, 5, 3));
    WriteSeed("translucent", PatternImage(kImageFormat_A8R8G8B8, 16, 16));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    StartEngineForFuzzing();
    // Inputs above 1048576 bytes are passed over, which bounds the work of one run and keeps the
    // cast to uint32_t below lossless.
    if (uSize > (1u << 20)) return 0;
    QelPtr<XImage> pImage = new XImage;
    if (XFAILED(DecodePngImage(pImage, pData, static_cast<uint32_t>(uSize)))) {
        // The image was new, so sides still at zero stand for an untouched image.
        QelFuzzRequire(pImage->GetWidth() == 0 && pImage->GetHeight() == 0, "a refused PNG changed the image");
        return 0;
    }
    QelFuzzRequire(pImage->GetFormat() == kImageFormat_A8R8G8B8, "a decoded PNG is A8R8G8B8");
    uint8_t* pBuffer = nullptr;
    uint32_t uEncoded = 0;
    QelFuzzRequire(!XFAILED(EncodePngImage(pImage, &pBuffer, &uEncoded)), "a decoded PNG encodes again");
    std::free(pBuffer);
    return 0;
}
