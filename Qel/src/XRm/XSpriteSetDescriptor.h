#pragma once
// A sprite-set resource: a sheet of frames drawn as many small quads in one draw. The descriptor
// holds a group with the one shape that draws the sprites (its geometry a sprite set, its shader
// an XPsTexFont with the sheet's frame table), the frame grid and the drawing flags; each use is
// an XSpriteSetInstance of the class's pool, which copies shape, geometry and font.

#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XFrameGridFields.h"
#include "XRm/XRmSharedStates.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class XInteriorNode;
class XShape;
class XSpriteSetInstance;

inline constexpr GUID CLSID_XSpriteSetDescriptor = QelMakeGuid("{28257394-F08F-43AA-AB26-D253D6707BCC}");

class XSpriteSetDescriptor : public XBaseResourceDescriptor
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint16_t kFlagDepthWrite = 0x0001;
    static constexpr uint16_t kFlagDepthTest = 0x0002;
    static constexpr uint16_t kFlagAdditive = 0x0010;
    static constexpr uint16_t kFlagRepeat = 0x0080;

    XSpriteSetDescriptor();

    static uint32_t GetStaticType() { return kRDT_SpriteSet; }
    static void RegisterInstancePool();

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;
    // Takes the registered descriptor's frame size, count and flags and applies the flags to the
    // shape found under this one's group; a group without a child answers E_FAIL and leaves the
    // descriptor unloaded.
    HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) override;
    uint32_t GetType() override { return kRDT_SpriteSet; }
    const char* GetTypeName() override { return "SpriteSet"; }
    HRESULT Load() override;
    HRESULT PostLoad() override;
    HRESULT Unload() override;
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override;
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override;
    int32_t FindFirstInstance() override;
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override;

    // Each puts the shared render state into the shape's shader and keeps the flag bit.
    HRESULT SetDepthWrite(bool bOn);
    HRESULT SetDepthTest(bool bOn);
    HRESULT SetAdditiveBlend(bool bOn);
    bool GetDepthWrite() const { return (m_Flags & kFlagDepthWrite) != 0; }
    bool GetDepthTest() const { return (m_Flags & kFlagDepthTest) != 0; }
    bool GetAdditiveBlend() const { return (m_Flags & kFlagAdditive) != 0; }

    XShape* GetShape() const { return m_pShape; }
    XInteriorNode* GetSpriteSetGroup() const { return m_pSpriteSetGroup; }
    void SetGraph(XInteriorNode* pGroup, XShape* pShape);
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(uint16_t uFlags) { m_Flags = uFlags; }
    // Frames across, up, frame width, height and count.
    void SetFrameGrid(uint16_t uAcross, uint16_t uUp, uint16_t uWidth, uint16_t uHeight, uint16_t uFrames);
    uint16_t GetFramesAcross() const { return m_FramesAcross; }
    uint16_t GetFramesUp() const { return m_FramesUp; }
    uint16_t GetFrameWidth() const { return m_FrameWidth; }
    uint16_t GetFrameHeight() const { return m_FrameHeight; }
    uint16_t GetNumFrames() const { return m_NumFrames; }

    static IXUnknown* GetSharedObject(XRmSharedStates::State eState) { return c_States.GetObject(eState); }

protected:
    ~XSpriteSetDescriptor() override;

private:
    HRESULT PutIntoShader(XRmSharedStates::State eState, uint16_t uBit, bool bOn);
    XFrameGridFields Grid() { return {m_Flags, m_FramesAcross, m_FramesUp, m_FrameWidth, m_FrameHeight, m_NumFrames}; }

    uint16_t m_FramesAcross = 0;
    uint16_t m_FramesUp = 0;
    uint16_t m_FrameWidth = 0;
    uint16_t m_FrameHeight = 0;
    uint16_t m_NumFrames = 0;
    QelPtr<XShape> m_pShape;
    QelPtr<XInteriorNode> m_pSpriteSetGroup;
    uint16_t m_Flags = 0;

    static XRmSharedStates c_States;
};
