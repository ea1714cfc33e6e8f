/*
 * Goes from shapes through their shaders to images and rebuilds the mip chain of the images it
 * reaches. The chain builder makes the checks that can refuse an image before it changes anything.
 * It then clones the old pixels, allocates the full chain, copies level 0 back and scales each
 * further level from the one before.
 */
#include "XS/XCalculateMipMapsAction.h"

#include "XS/ImageRescaler.h"
#include "XS/XImage.h"
#include "XS/XShape.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"

#include <algorithm>
#include <bit>
#include <cstring>

XACTION_IMPLEMENT_CLASS(XCalculateMipMapsAction, XAction, &CLSID_XCalculateMipMapsAction);

namespace {

bool IsDxtFormat(uint32_t eFormat)
{
    return eFormat == kImageFormat_DXT1 || eFormat == kImageFormat_DXT3 || eFormat == kImageFormat_DXT5;
}

// Whether the rescaler takes every step of the chain; reports the first step it refuses.
bool CanScaleChain(uint32_t eFormat, uint32_t nWidth, uint32_t nHeight, uint32_t nLevels)
{
    // A dry run of the halving in BuildChain, so that a refusal at a late step is known before the
    // image is touched. For 5 x 3 and 3 levels it tries 5 x 3 to 2 x 1, then 2 x 1 to 1 x 1.
    for (uint32_t j = 1; j < nLevels; ++j) {
        const uint32_t nNextWidth = std::max(1u, nWidth / 2), nNextHeight = std::max(1u, nHeight / 2);
        if (XFAILED(QelCheckScaleImage(eFormat, nWidth, nHeight, nNextWidth, nNextHeight))) return false;
        nWidth = nNextWidth;
        nHeight = nNextHeight;
    }
    return true;
}

}  // namespace

XCalculateMipMapsAction::XCalculateMipMapsAction() : QelGraphFilterActionImpl(c_class) {}

HRESULT XCalculateMipMapsAction::SetForce(bool bForce)
{
    m_bForce = bForce;
    return S_OK;
}

uint32_t XCalculateMipMapsAction::FullChainLevels(uint32_t nWidth, uint32_t nHeight)
{
    // The longer side decides: 256 x 64 gives 9, and 5 x 3 gives 3. Two zero sides give 0.
    return static_cast<uint32_t>(std::bit_width(std::max(nWidth, nHeight)));
}

void XCalculateMipMapsAction::BuildChain(XImage* pImage, bool bForce)
{
    const uint32_t eFormat = pImage->GetFormat();
    if (IsDxtFormat(eFormat)) return;
    const uint32_t nWidth = pImage->GetWidth(), nHeight = pImage->GetHeight();
    if (nWidth == 0 || nHeight == 0) {
        QelAssertFailed(__FILE__, __LINE__, "nWidth != 0 && nHeight != 0 && \"an image of 0 pixels has no mip chain\"");
        return;
    }
    const uint32_t nLevels = FullChainLevels(nWidth, nHeight);
    // Only the number of levels is compared, not their pixels, so outdated lower levels need force
    // to be rebuilt.
    if (!bForce && pImage->GetMipLevels() == nLevels) return;
    if (!CanScaleChain(eFormat, nWidth, nHeight, nLevels) || !pImage->HoldsLevels(1)) return;

    uint32_t nCount = 0;
    const uint32_t nOldStride = pImage->GetStrides(&nCount)[0];
    const uint32_t nOldOffset = pImage->GetOffsets(&nCount)[0];
    // The old pixels stay alive while the chain is laid out beside them; level 0 is copied over
    // row by row, as a loaded image's stored stride or offset may differ from the new layout.
    QelPtr<XContainer> pOld(pImage->Clone());
    uint32_t nOldBytes = 0;
    const uint8_t* pOldLevel0 = static_cast<XImage*>(static_cast<XContainer*>(pOld))->GetData(&nOldBytes) + nOldOffset;

    // The level count goes in before Allocate so that the storage covers the chain. Pointers,
    // strides and offsets are fetched afterwards, as the earlier ones describe the old layout.
    pImage->SetMipLevels(static_cast<uint16_t>(nLevels));
    pImage->Allocate();
    uint8_t* pData = pImage->GetWritableData();
    const uint32_t* pStrides = pImage->GetStrides(&nCount);
    const uint32_t* pOffsets = pImage->GetOffsets(&nCount);
    // Bits are rounded up to whole bytes: 5 pixels of 4 bits are 20 bits, so 3 bytes.
    const uint64_t nRowBytes = (uint64_t{XImage::GetBitsPerPixel(eFormat)} * nWidth + 7) / 8;
    for (uint32_t y = 0; y < nHeight; ++y)
        std::memcpy(pData + uint64_t{y} * pStrides[0], pOldLevel0 + uint64_t{y} * nOldStride, nRowBytes);
    // pOldLevel0 points into the clone and must not be used after this.
    pOld = nullptr;

    pImage->UpdateAlphaClass();
    const uint32_t uClass = pImage->GetAlphaClass();
    uint32_t w = nWidth, h = nHeight;
    for (uint32_t j = 1; j < nLevels; ++j) {
        // The sides halve separately and stop at 1: 8 x 2 goes to 4 x 1, 2 x 1 and 1 x 1.
        const uint32_t nNextWidth = std::max(1u, w / 2), nNextHeight = std::max(1u, h / 2);
        QelScaleImage(eFormat, pData + pOffsets[j - 1], pStrides[j - 1], w, h, pData + pOffsets[j], nNextWidth,
                      nNextHeight, pStrides[j], uClass);
        w = nNextWidth;
        h = nNextHeight;
    }
}

HRESULT XCalculateMipMapsAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    if (XContainer* pShader = static_cast<XShape*>(pContainer)->GetShader()) Dispatch(pAction, pShader);
    return S_OK;
}

HRESULT XCalculateMipMapsAction::ImageMethod(XActionBase* pAction, XContainer* pContainer)
{
    BuildChain(static_cast<XImage*>(pContainer), static_cast<XCalculateMipMapsAction*>(pAction)->m_bForce);
    return S_OK;
}

void RegisterCalculateMipMapsMethods()
{
    // Cores, simple shaders, texture maps and shading-language instances keep their standard
    // walks, through which the images are reached.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XShape, &XCalculateMipMapsAction::ShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XImage, &XCalculateMipMapsAction::ImageMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    static XActionMethodList s_methods(&CLSID_XCalculateMipMapsAction, "XCalculateMipMapsAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
