#pragma once
// The faces through which the game places text, sprite-set and custom instances
// (app/IXResourceManagers.h: IXTextInstance, IXSpriteSetInstance, IXPlacedInstance). Each face lives inside its instance and counts through it,
// so a face handed to the game keeps the pooled instance alive; the instance answers the face's
// interface from QueryInterface, and the face answers the instance's.
//
// Placement: SetActive shows or hides the instance; SetLayer moves it into the named layer (out
// of the others) and in front of what that layer drew so far, so that layers filled in order of
// increasing order draw in that order; SetMatrix is the instance's world matrix.

#include "app/IXResourceManagers.h"

class XCustomInstance;
class XGraphBasedInstance;
class XSpriteSetInstance;
class XTextInstance;

namespace XRmPlacement {

void SetActive(XGraphBasedInstance& instance, bool bActive);
void SetLayer(XGraphBasedInstance& instance, const char* pszLayer);
void SetMatrix(XGraphBasedInstance& instance, const XMatrix43f& matrix);
void GetMatrix(XGraphBasedInstance& instance, XMatrix43f& matrix);
HRESULT QueryFace(XGraphBasedInstance& instance, IXUnknown* pFace, const GUID& faceId, const GUID& iid, void** ppv);

}  // namespace XRmPlacement

class XTextInstanceFace : public IXTextInstance
{
public:
    explicit XTextInstanceFace(XTextInstance& owner) : m_owner(owner) {}
    XTextInstanceFace(const XTextInstanceFace&) = delete;
    XTextInstanceFace& operator=(const XTextInstanceFace&) = delete;
    virtual ~XTextInstanceFace() = default;

    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    void SetActive(bool bActive) override;
    void SetLayer(const char* pszLayer, int32_t nOrder) override;
    void SetMatrix(const XMatrix43f& matrix) override;
    void GetMatrix(XMatrix43f& matrix) override;

    HRESULT SetText(const char* pszText) override;
    float GetTextWidth() override;
    float MeasureText(const char* pszText) override;
    uint32_t GetAlignment() override;
    void SetAlignment(uint32_t uAlignment) override;
    HRESULT LayoutGlyphs() override;
    bool HasShadow() override;
    void SetShadow(bool bShadow) override;
    HRESULT SetColour(const XColor4ub& colour) override;
    // The two colours as the gradient's top and bottom.
    HRESULT SetColours(const XColor4ub& colour, const XColor4ub& second) override;
    HRESULT SetShadowColour(const XColor4ub& colour) override;
    bool HasTwoColourUniforms() override;
    void SetUniformColours(const XColor4ub& colour, const XColor4ub& second) override;
    float Scroll(float fOffset, float fWidth) override;
    HRESULT GetGlyphRect(uint32_t uIndex, float* pCentre, float* pSize) override;
    void AppendText(const char* pBegin, const char* pEnd, float x, float y, float fScale, const XColor4ub& colour) override;
    float GetScaleX() override;
    // The child must be a resource instance; it follows the text as an attached child.
    HRESULT AddChild(IXPlacedInstance* pChild) override;

private:
    XTextInstance& m_owner;
};

class XSpriteSetInstanceFace : public IXSpriteSetInstance
{
public:
    explicit XSpriteSetInstanceFace(XSpriteSetInstance& owner) : m_owner(owner) {}
    XSpriteSetInstanceFace(const XSpriteSetInstanceFace&) = delete;
    XSpriteSetInstanceFace& operator=(const XSpriteSetInstanceFace&) = delete;
    virtual ~XSpriteSetInstanceFace() = default;

    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    void SetActive(bool bActive) override;
    void SetLayer(const char* pszLayer, int32_t nOrder) override;
    void SetMatrix(const XMatrix43f& matrix) override;
    void GetMatrix(XMatrix43f& matrix) override;

    HRESULT SetSpriteCount(uint32_t uCount) override;
    uint32_t GetSpriteCount() override;
    HRESULT SetFrameCount(uint32_t uCount) override;
    uint32_t GetFrameCount() override;
    // A colour array made here starts opaque white for every sprite.
    void SetSpriteColour(uint32_t uSprite, const XColor4ub& colour) override;
    void SetSpriteFrame(uint32_t uSprite, uint32_t uFrame) override;
    void SetSpriteEnable(uint32_t uSprite, bool bEnable) override;
    void SetFrameOffset(uint32_t uFrame, float x, float y) override;
    void SetFrameSize(uint32_t uFrame, float fWidth, float fHeight) override;
    void SetSpritePlacement(uint32_t uSprite, const XVector3f& position, float fRotation, float fWidth,
                            float fHeight) override;
    // Sprites always take their frames from the frame numbers here: the set is marked changed.
    void MarkFrameUse() override;
    void Refresh() override;
    // Only pixels of the texture image's own size and format are taken (E_FAIL otherwise).
    HRESULT SetImage(const uint8_t* pBytes, uint32_t nBytes, uint16_t uWidth, uint16_t uHeight, uint32_t uFormat) override;

private:
    XSpriteSetInstance& m_owner;
};

// A custom instance placed by the game (the movie's quad in a GUI item): placement only.
class XCustomInstanceFace : public IXPlacedInstance
{
public:
    explicit XCustomInstanceFace(XCustomInstance& owner) : m_owner(owner) {}
    XCustomInstanceFace(const XCustomInstanceFace&) = delete;
    XCustomInstanceFace& operator=(const XCustomInstanceFace&) = delete;
    virtual ~XCustomInstanceFace() = default;

    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    void SetActive(bool bActive) override;
    void SetLayer(const char* pszLayer, int32_t nOrder) override;
    void SetMatrix(const XMatrix43f& matrix) override;
    void GetMatrix(XMatrix43f& matrix) override;

private:
    XCustomInstance& m_owner;
};
