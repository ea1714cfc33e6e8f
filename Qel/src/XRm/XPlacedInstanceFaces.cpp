/*
 * Passes the game's placement, text and sprite calls on to the instance that holds the face; a
 * face has no state beyond its reference to that owner. XRmPlacement holds the steps that the
 * three kinds share, so showing, layering and matrices go one way for all of them. Reference
 * counts and interface queries go to the owner too. The sprite setters write straight into the
 * owner's arrays after an index check and drop a call that is out of range. They leave it to
 * Refresh to mark the set's geometry as changed, so a batch of writes is to be followed by one
 * Refresh.
 */
#include "XRm/XPlacedInstanceFaces.h"

#include "XRm/XCustomInstance.h"
#include "XRm/XSpriteSetInstance.h"
#include "XRm/XTextDescriptor.h"
#include "XRm/XTextInstance.h"

#include "XS/XImage.h"
#include "XS/XPsTexFont.h"
#include "XS/XSpriteSets.h"

#include <cstring>

// ---- Placement -----------------------------------------------------------------------------------

void XRmPlacement::SetActive(XGraphBasedInstance& instance, bool bActive)
{
    // Repeating the same state costs little, as the base SetVisible returns early when the flag
    // already has that value.
    instance.SetVisible(bActive);
}

void XRmPlacement::SetLayer(XGraphBasedInstance& instance, const char* pszLayer)
{
    instance.MoveToLayer(pszLayer);
}

void XRmPlacement::SetMatrix(XGraphBasedInstance& instance, const XMatrix43f& matrix)
{
    instance.SetWorldMatrix(matrix);
}

void XRmPlacement::GetMatrix(XGraphBasedInstance& instance, XMatrix43f& matrix)
{
    instance.GetWorldMatrix(matrix);
}

// IXUnknown is answered with the instance and not with pFace, so a caller comparing identities
// gets one pointer for both. An id that is neither the face's nor one of the instance's two leaves
// *ppv null and takes no reference.
HRESULT XRmPlacement::QueryFace(XGraphBasedInstance& instance, IXUnknown* pFace, const GUID& faceId, const GUID& iid,
                                void** ppv)
{
    if (!ppv) return E_POINTER;
    if (QelIsEqualGUID(iid, faceId)) {
        *ppv = pFace;
    } else if (QelIsEqualGUID(iid, IID_IXResourceInstance) || QelIsEqualGUID(iid, IID_IXUnknown)) {
        *ppv = static_cast<IXResourceInstance*>(&instance);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The reference is counted on the instance whichever pointer went out, since the face has no
    // count of its own.
    instance.AddRef();
    return S_OK;
}

// ---- Text ----------------------------------------------------------------------------------------

HRESULT XTextInstanceFace::QueryInterface(const GUID& iid, void** ppv)
{
    return m_owner.QueryInterface(iid, ppv);
}

uint32_t XTextInstanceFace::AddRef()
{
    return m_owner.AddRef();
}

uint32_t XTextInstanceFace::Release()
{
    return m_owner.Release();
}

void XTextInstanceFace::SetActive(bool bActive)
{
    XRmPlacement::SetActive(m_owner, bActive);
}

// A negative nOrder asks for no special place: the text is moved on each call and SetDrawOrder is
// skipped. With nOrder 3, a text already standing at 3 in that layer returns at once, and another
// one is moved first and then ordered within the layer it has just entered.
void XTextInstanceFace::SetLayer(const char* pszLayer, int32_t nOrder)
{
    // Set again at each layout of the GUI: a text standing there already is left alone (the
    // move to the front and back again changed nothing).
    if (nOrder >= 0 && m_owner.StandsAt(pszLayer, static_cast<uint32_t>(nOrder))) return;
    XRmPlacement::SetLayer(m_owner, pszLayer);
    // Drawn where the caller's order puts it among the layer's meshes and texts, as a mesh is: a
    // text left where it first came would be drawn over a dialog shown after it.
    if (nOrder >= 0) m_owner.SetDrawOrder(pszLayer, static_cast<uint32_t>(nOrder));
}

void XTextInstanceFace::SetMatrix(const XMatrix43f& matrix)
{
    XRmPlacement::SetMatrix(m_owner, matrix);
}

void XTextInstanceFace::GetMatrix(XMatrix43f& matrix)
{
    XRmPlacement::GetMatrix(m_owner, matrix);
}

HRESULT XTextInstanceFace::SetText(const char* pszText)
{
    // A null text is passed on as an empty string, so the owner gets no null pointer from here.
    return m_owner.SetText(pszText ? pszText : "");
}

float XTextInstanceFace::GetTextWidth()
{
    return m_owner.GetScaledTextWidth();
}

// Measures a string without setting it as the instance's text. The descriptor's width is
// multiplied by the owner's x scale, so a width of 40 at scale 1.5 gives 60. A null string or a
// missing descriptor gives 0.
float XTextInstanceFace::MeasureText(const char* pszText)
{
    XTextDescriptor* pText = m_owner.GetTextDescriptor();
    return pText && pszText ? pText->GetTextWidthUtf8(pszText, nullptr) * m_owner.GetScale()->x : 0.0f;
}

uint32_t XTextInstanceFace::GetAlignment()
{
    return m_owner.GetAlignment();
}

void XTextInstanceFace::SetAlignment(uint32_t uAlignment)
{
    // Only the value is stored; laying the glyphs out again is a separate call to LayoutGlyphs.
    m_owner.m_uAlignment = uAlignment;
}

HRESULT XTextInstanceFace::LayoutGlyphs()
{
    return m_owner.LayoutGlyphs();
}

bool XTextInstanceFace::HasShadow()
{
    return m_owner.HasShadow();
}

void XTextInstanceFace::SetShadow(bool bShadow)
{
    // Changes the shadow bit alone and keeps the other text flags.
    m_owner.m_uTextFlags = bShadow ? (m_owner.m_uTextFlags | XTextInstance::kTextFlagShadow)
                                   : (m_owner.m_uTextFlags & ~XTextInstance::kTextFlagShadow);
}

HRESULT XTextInstanceFace::SetColour(const XColor4ub& colour)
{
    return m_owner.SetColour(colour);
}

HRESULT XTextInstanceFace::SetColours(const XColor4ub& colour, const XColor4ub& second)
{
    m_owner.SetGradient(&colour, &second);
    return S_OK;
}

HRESULT XTextInstanceFace::SetShadowColour(const XColor4ub& colour)
{
    return m_owner.SetShadowColour(colour);
}

bool XTextInstanceFace::HasTwoColourUniforms()
{
    return m_owner.HasTwoColourUniforms();
}

void XTextInstanceFace::SetUniformColours(const XColor4ub& colour, const XColor4ub& second)
{
    m_owner.SetUniformColours(colour, second);
}

float XTextInstanceFace::Scroll(float fOffset, float fWidth)
{
    return m_owner.Scroll(fOffset, fWidth);
}

// Both pointers must have room for two floats, x then y. They are written only on success, so
// after E_FAIL the caller's values stand.
HRESULT XTextInstanceFace::GetGlyphRect(uint32_t uIndex, float* pCentre, float* pSize)
{
    XVector2f centre{};
    XVector2f size{};
    if (!pCentre || !pSize || XFAILED(m_owner.GetGlyphRect(uIndex, centre, size))) return E_FAIL;
    pCentre[0] = centre.x;
    pCentre[1] = centre.y;
    pSize[0] = size.x;
    pSize[1] = size.y;
    return S_OK;
}

void XTextInstanceFace::AppendText(const char* pBegin, const char* pEnd, float x, float y, float fScale,
                                   const XColor4ub& colour)
{
    // The pen is a local copy, so a position advanced by the owner does not reach the caller. The
    // one fScale serves both axes.
    XVector3f pen{x, y, 0.0f};
    uint32_t uColour = 0;
    // Copies the colour's bytes in memory order, without reading the structure through a pointer
    // of another type.
    std::memcpy(&uColour, &colour, sizeof uColour);
    m_owner.AppendText(pBegin, pEnd, pen, {fScale, fScale}, uColour);
}

float XTextInstanceFace::GetScaleX()
{
    return m_owner.GetScale()->x;
}

HRESULT XTextInstanceFace::AddChild(IXPlacedInstance* pChild)
{
    IXResourceInstance* pInstance = nullptr;
    if (!pChild || XFAILED(pChild->QueryInterface(IID_IXResourceInstance, reinterpret_cast<void**>(&pInstance))) ||
        !pInstance)
        return E_FAIL;
    const HRESULT hr = m_owner.AttachChild(pInstance, nullptr);
    // Gives back the reference that the query took, and only after the attach has finished with
    // the pointer. The base AttachChild stores children uncounted, so being attached does not by
    // itself keep a child alive.
    pInstance->Release();
    return hr;
}

// ---- Sprite sets ---------------------------------------------------------------------------------

HRESULT XSpriteSetInstanceFace::QueryInterface(const GUID& iid, void** ppv)
{
    return m_owner.QueryInterface(iid, ppv);
}

uint32_t XSpriteSetInstanceFace::AddRef()
{
    return m_owner.AddRef();
}

uint32_t XSpriteSetInstanceFace::Release()
{
    return m_owner.Release();
}

void XSpriteSetInstanceFace::SetActive(bool bActive)
{
    XRmPlacement::SetActive(m_owner, bActive);
}

// The order is ignored for sprite sets: each call is a plain move into the layer.
void XSpriteSetInstanceFace::SetLayer(const char* pszLayer, int32_t)
{
    XRmPlacement::SetLayer(m_owner, pszLayer);
}

void XSpriteSetInstanceFace::SetMatrix(const XMatrix43f& matrix)
{
    XRmPlacement::SetMatrix(m_owner, matrix);
}

void XSpriteSetInstanceFace::GetMatrix(XMatrix43f& matrix)
{
    XRmPlacement::GetMatrix(m_owner, matrix);
}

HRESULT XSpriteSetInstanceFace::SetSpriteCount(uint32_t uCount)
{
    return m_owner.SetSpriteCount(uCount);
}

uint32_t XSpriteSetInstanceFace::GetSpriteCount()
{
    return m_owner.GetSpriteCount();
}

HRESULT XSpriteSetInstanceFace::SetFrameCount(uint32_t uCount)
{
    return m_owner.SetFrameCount(uCount);
}

uint32_t XSpriteSetInstanceFace::GetFrameCount()
{
    return m_owner.GetFrameCount();
}

void XSpriteSetInstanceFace::SetSpriteColour(uint32_t uSprite, const XColor4ub& colour)
{
    XSpriteSet* pSet = m_owner.GetSpriteSet();
    if (!pSet || uSprite >= pSet->GetSpriteCount()) return;
    // Must be read before GetColours, which may create the array: afterwards the count would no
    // longer tell a new array from an old one.
    const bool bNew = pSet->GetColorCount() == 0;
    XColor4ub* pColours = m_owner.GetColours();
    if (!pColours) return;
    // For a set of four sprites without colours, a first call for sprite 2 paints 0 to 3 white and
    // then gives 2 its colour.
    if (bNew)
        for (uint32_t i = 0; i < pSet->GetColorCount(); ++i) pColours[i] = {255, 255, 255, 255};
    if (uSprite < pSet->GetColorCount()) pColours[uSprite] = colour;
}

void XSpriteSetInstanceFace::SetSpriteFrame(uint32_t uSprite, uint32_t uFrame)
{
    if (uSprite >= m_owner.GetSpriteCount() || uFrame >= m_owner.GetFrameCount()) return;
    m_owner.GetFrameNumbers()[uSprite] = static_cast<uint8_t>(uFrame);
}

void XSpriteSetInstanceFace::SetSpriteEnable(uint32_t uSprite, bool bEnable)
{
    XSpriteSet* pSet = m_owner.GetSpriteSet();
    // The limit is the enable array's own count, so a set holding no enables ignores the call.
    if (!pSet || uSprite >= pSet->GetEnableCount()) return;
    m_owner.GetEnables()[uSprite] = bEnable ? 1 : 0;
}

void XSpriteSetInstanceFace::SetFrameOffset(uint32_t uFrame, float x, float y)
{
    if (uFrame < m_owner.GetFrameCount()) m_owner.GetFrameOffsets()[uFrame] = {x, y};
}

void XSpriteSetInstanceFace::SetFrameSize(uint32_t uFrame, float fWidth, float fHeight)
{
    const XPsTexFont* pFont = m_owner.GetFont();
    // Sizes are bounded by the font's size count, while offsets are bounded by the frame count;
    // without a font nothing is written.
    if (pFont && uFrame < pFont->GetCharSizeCount()) m_owner.GetFrameSizes()[uFrame] = {fWidth, fHeight};
}

void XSpriteSetInstanceFace::SetSpritePlacement(uint32_t uSprite, const XVector3f& position, float fRotation,
                                                float fWidth, float fHeight)
{
    // One check covers the three writes below, which rely on positions, rotations and sizes each
    // having an entry for every sprite.
    if (uSprite >= m_owner.GetSpriteCount()) return;
    m_owner.GetPositions()[uSprite] = {position.x, position.y, position.z};
    m_owner.GetRotations()[uSprite] = fRotation;
    m_owner.GetSizes()[uSprite] = {fWidth, fHeight};
}

void XSpriteSetInstanceFace::MarkFrameUse()
{
    Refresh();
}

void XSpriteSetInstanceFace::Refresh()
{
    if (XSpriteSet* pSet = m_owner.GetSpriteSet()) pSet->SetGeometryChanged(true);
}

HRESULT XSpriteSetInstanceFace::SetImage(const uint8_t* pBytes, uint32_t nBytes, uint16_t uWidth, uint16_t uHeight,
                                         uint32_t uFormat)
{
    XImage* pImage = m_owner.GetTexture();
    if (!pImage || !pBytes || pImage->GetWidth() != uWidth || pImage->GetHeight() != uHeight ||
        static_cast<uint32_t>(pImage->GetFormat()) != uFormat)
        return E_FAIL;
    uint32_t nHeld = 0;
    pImage->GetData(&nHeld);
    // The copy below has no other bound, so the byte counts must be equal: an image holding 16384
    // bytes refuses 16380 as well as 16388.
    if (nHeld != nBytes) return E_FAIL;
    std::memcpy(pImage->GetWritableData(), pBytes, nBytes);
    // Marked once the new pixels are in place; the failing paths above leave the image neither
    // written nor marked.
    pImage->SetChanged();
    return S_OK;
}

// ---- Custom instances ----------------------------------------------------------------------------

HRESULT XCustomInstanceFace::QueryInterface(const GUID& iid, void** ppv)
{
    return m_owner.QueryInterface(iid, ppv);
}

uint32_t XCustomInstanceFace::AddRef()
{
    return m_owner.AddRef();
}

uint32_t XCustomInstanceFace::Release()
{
    // The last release reaches the instance, whose base class recycles it at zero. The face is
    // part of that instance, so the caller must use neither afterwards.
    return m_owner.Release();
}

void XCustomInstanceFace::SetActive(bool bActive)
{
    XRmPlacement::SetActive(m_owner, bActive);
}

void XCustomInstanceFace::SetLayer(const char* pszLayer, int32_t)
{
    XRmPlacement::SetLayer(m_owner, pszLayer);
}

void XCustomInstanceFace::SetMatrix(const XMatrix43f& matrix)
{
    XRmPlacement::SetMatrix(m_owner, matrix);
}

void XCustomInstanceFace::GetMatrix(XMatrix43f& matrix)
{
    XRmPlacement::GetMatrix(m_owner, matrix);
}
