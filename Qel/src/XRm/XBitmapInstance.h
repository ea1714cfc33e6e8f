#pragma once
// One placed copy of a bitmap resource: one entry of the sprite set that the descriptor keeps for
// the instance's render layer (XBitmapDescriptor). The instance owns no graph: its transform,
// colour, frame and visibility are written straight into its entry, so that all bitmaps of one
// resource in one layer draw as one batch. Its scale's x and y are the sprite's half extents.
//
// An instance whose layer is unknown has no entry (index kNoEntry, layer -1): it writes nothing
// and gives nothing back when recycled. A write whose array does not reach the entry is
// reported and skipped.

#include "XRm/XResourceInstance.h"

#include "XMath/XColor.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class XImage;
class XOglTextureMap;
class XShape;
class XSpriteSet;
class XBitmapDescriptor;

class XBitmapInstance : public XResourceInstance
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint16_t kNoEntry = 0xFFFF;

    XBitmapInstance();
    ~XBitmapInstance() override;

    static uint32_t GetStaticResourceType() { return kRDT_Bitmap; }
    uint32_t GetResourceType() override { return kRDT_Bitmap; }
    const char* GetTypeName() override { return "XBitmapInstance"; }
    // The layers text is one layer name.
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    HRESULT Update(float) override { return S_OK; }
    uint8_t GetSectionId() override;
    void Recycle() override;

    HRESULT SetColour(const XColor4ub& colour);
    const XColor4ub& GetColour() const { return m_Colour; }
    HRESULT SetFrame(const uint8_t& uFrame);
    uint8_t GetFrame() const { return m_uFrame; }
    XOglTextureMap* GetTextureMap() const;
    XImage* GetTexture() const;

    uint16_t GetSpriteIndex() const { return m_uSpriteIndex; }
    int32_t GetLayerIndex() const { return m_iLayerIndex; }
    XSpriteSet* GetSpriteSet() const;

    static uint32_t GetObjectCount() { return c_uObjectCount; }

    // A world matrix as the entry's 2-D values: the angle of the first basis row, the translation
    // and the lengths of both rows (the second negative for a mirrored matrix). Zero rows only
    // collapse the sprite.
    HRESULT ApplyMatrix(const XMatrix43f& matrix) override;

protected:
    HRESULT ApplyPosition(const XVector3f& position) override;
    HRESULT ApplyRotation(const XVector3f& rotation) override;
    HRESULT ApplyScale(const XVector3f& scale) override;
    HRESULT ApplyVisible(bool bVisible) override;

private:
    XBitmapDescriptor* GetBitmapDescriptor() const;
    // The sprite set when the entry lies below uCount of its arrays; reported otherwise.
    XSpriteSet* EntrySet(uint32_t uCount) const;
    bool HasEntry() const { return m_uSpriteIndex != kNoEntry && m_pSpriteShape; }

    XColor4ub m_Colour{255, 255, 255, 255};
    uint16_t m_uSpriteIndex = kNoEntry;
    QelPtr<XShape> m_pSpriteShape;
    uint8_t m_uFrame = 0;
    int32_t m_iLayerIndex = -1;

    static inline uint32_t c_uObjectCount = 0;
};
