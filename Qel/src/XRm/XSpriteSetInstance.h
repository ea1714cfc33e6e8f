#pragma once
// One placed use of a sprite-set resource: a copy of the descriptor's shape with a sprite set and
// a frame table (an XPsTexFont) of its own, under a group whose core is the transform. Game code
// sizes the sprites and fills the per-sprite arrays (frame, position, rotation, size, colour,
// enable) and the per-frame table (offset, size) directly; the writing accessors mark the set
// changed so that the renderer takes the arrays up again.
//
// Rotation, Size and Colour may be empty while the others are not (SetSpriteCount empties them):
// the Get accessors size an empty one to the sprite count without filling it, the Read
// accessors fill it with the defaults (rotation 0, size (1, 1), colour bytes 1, 1, 1, 1).

#include "XRm/XPlacedInstanceFaces.h"
#include "XRm/XResourceInstance.h"

#include "XMath/XColor.h"
#include "XMath/XCoord.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class XImage;
class XOglTextureMap;
class XPsTexFont;
class XShape;
class XSpriteSet;

class XSpriteSetInstance : public XGraphBasedInstance
{
    QEL_DECLARE_CLASS()

public:
    XSpriteSetInstance();
    ~XSpriteSetInstance() override;

    static uint32_t GetStaticResourceType() { return kRDT_SpriteSet; }
    // IXSpriteSetInstance answers the game's face, IXResourceInstance the instance.
    HRESULT QueryInterface(const GUID& iid, void** ppv) override;
    uint32_t GetResourceType() override { return kRDT_SpriteSet; }
    const char* GetTypeName() override { return "XSpriteSetInstance"; }
    HRESULT Initialise(IXBaseResourceDescriptor* pDescriptor, const XString& layers, bool bUserFlag) override;
    HRESULT Update(float) override { return S_OK; }
    uint8_t GetSectionId() override;
    void Recycle() override;

    // Every sprite at the origin, frame 0, enabled; Rotation, Size and Colour emptied. The same
    // count again changes nothing. With no sprites the set is skipped when drawing.
    HRESULT SetSpriteCount(uint32_t uCount);
    // The frame table's new length; the entries kept keep their values.
    HRESULT SetFrameCount(uint32_t uCount);
    uint32_t GetSpriteCount() const;
    uint32_t GetFrameCount() const;

    XCoord3f* GetPositions();
    uint8_t* GetEnables();
    uint8_t* GetFrameNumbers();
    float* GetRotations();
    XVector2f* GetSizes();
    XColor4ub* GetColours();
    XCoord2f* GetFrameOffsets();
    XVector2f* GetFrameSizes();

    const XCoord3f* ReadPositions() const;
    const uint8_t* ReadEnables() const;
    const uint8_t* ReadFrameNumbers() const;
    const XCoord2f* ReadFrameOffsets() const;
    const XVector2f* ReadFrameSizes() const;
    const float* ReadRotations();
    const XVector2f* ReadSizes();
    const XColor4ub* ReadColours();

    // Only a plane-aligned set has axes: otherwise reported, E_FAIL.
    HRESULT SetPlaneAxes(const XVector3f& xAxis, const XVector3f& yAxis);
    HRESULT SetPlaneXAxis(const XVector3f& xAxis);
    HRESULT SetPlaneYAxis(const XVector3f& yAxis);

    // The shader's first texture's map; null (reported) when the shader has none.
    XOglTextureMap* GetTextureMap() const;
    XImage* GetTexture() const;

    XShape* GetSpriteShape() const { return m_pSpriteShape; }
    XSpriteSet* GetSpriteSet() const;
    XPsTexFont* GetFont() const;

private:
    // The sprite set's flag with which traversals skip it.
    static constexpr uint8_t kSkipFlag = 4;

    QelPtr<XShape> m_pSpriteShape;
    XSpriteSetInstanceFace m_Face{*this};
};
