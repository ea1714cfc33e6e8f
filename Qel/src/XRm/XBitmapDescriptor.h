#pragma once
// A bitmap resource: a flat picture cut from one texture, possibly a grid of animation frames,
// drawn many times in render layers. The descriptor holds the sprite shader (an XPsTexFont with
// the texture), the image and frame geometry and the drawing flags, and per render layer in which
// its bitmaps are shown one sprite set whose sprites the XBitmapInstance objects occupy.
//
// Per-layer data is made by the first instance in a layer: a group (core: an identity transform,
// which SetLayerMatrix sets) hung under the layer's root, holding a shape that draws a new sprite
// set with the descriptor's shader, and a flag list of the set's used entries. The layer's node is
// hidden while no instance uses it.

#include "XRm/FlagList.h"
#include "XRm/XBaseResourceDescriptor.h"
#include "XRm/XFrameGridFields.h"
#include "XRm/XRmSharedStates.h"

#include "XMath/XMatrix43.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class XGroup;
class XOglTextureMap;
class XPsTexFont;
class XShape;
class XSpriteSet;

inline constexpr GUID CLSID_XBitmapDescriptor = QelMakeGuid("{87CF794F-A2AA-4C44-A9DB-7C9091245CB3}");

class XBitmapDescriptor : public XBaseResourceDescriptor
{
    QEL_DECLARE_CLASS()

public:
    static constexpr uint16_t kFlagDepthWrite = 0x0001;
    static constexpr uint16_t kFlagDepthTest = 0x0002;
    static constexpr uint16_t kFlagAdditive = 0x0010;
    static constexpr uint16_t kFlagGridGiven = 0x0020;
    static constexpr uint16_t kFlagKeepSampling = 0x0040;

    // What the bitmaps of this resource share in one render layer.
    struct LayerData
    {
        QelPtr<XShape> pSpriteShape;
        QelPtr<XGroup> pNode;
        FlagList slots;
    };

    XBitmapDescriptor();

    static uint32_t GetStaticType() { return kRDT_Bitmap; }
    static void RegisterInstancePool();

    HRESULT Write(IXObjectOutputStream* pStream) override;
    HRESULT Read(IXObjectInputStream* pStream) override;
    // Takes the registered descriptor's frames and flags and derives the grid or frame size from
    // this one's image size; a divisor of 0 leaves the derived values 0 and answers E_FAIL.
    HRESULT CopyFrom(IXBaseResourceDescriptor* pSource) override;
    uint32_t GetType() override { return kRDT_Bitmap; }
    const char* GetTypeName() override { return "Bitmap"; }
    // Marks the descriptor loaded and puts the render states of its flags into the shader.
    HRESULT Load() override;
    HRESULT PostLoad() override;
    HRESULT Unload() override;
    HRESULT CreateInstance(QelPtr<IXResourceInstance>& rpInstance, const XString& layers, bool bUserFlag) override;
    HRESULT ReleaseInstance(IXResourceInstance* pInstance) override;
    int32_t FindFirstInstance() override;
    IXResourceInstance* GetNextInstance(int32_t& rnPosition) override;

    // Null when not loaded (without a report) and when the shader has no texture (reported).
    XOglTextureMap* GetTextureMap();
    HRESULT SetDepthWrite(bool bOn);
    HRESULT SetDepthTest(bool bOn);
    HRESULT SetAdditiveBlend(bool bOn);
    // The 4x3 matrix of this bitmap's node in the named layer; E_FAIL for a layer the script
    // does not know or in which the bitmap has no node.
    HRESULT SetLayerMatrix(const XMatrix43f& matrix, const char* pszLayer);
    // The named image of the scene resource cache as the shader's first texture; linear
    // sampling unless the flags keep the texture's own.
    HRESULT SetTexture(const char* pszName);

    // The layer's data, made when missing; null for a negative index or without a shader.
    LayerData* AcquireLayer(int32_t iLayer);
    // The layer's data when it exists.
    LayerData* GetLayer(int32_t iLayer);

    XPsTexFont* GetShader() const { return m_pShader; }
    void SetShader(XPsTexFont* pShader);
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlags(uint16_t uFlags) { m_Flags = uFlags; }
    void SetImageSize(uint16_t uWidth, uint16_t uHeight) { m_ImageWidth = uWidth, m_ImageHeight = uHeight; }
    void SetFrameGrid(uint16_t uAcross, uint16_t uUp, uint16_t uWidth, uint16_t uHeight, uint16_t uFrames);
    uint16_t GetFramesAcross() const { return m_FramesAcross; }
    uint16_t GetFramesUp() const { return m_FramesUp; }
    uint16_t GetFrameWidth() const { return m_FrameWidth; }
    uint16_t GetFrameHeight() const { return m_FrameHeight; }
    uint16_t GetImageWidth() const { return m_ImageWidth; }
    uint16_t GetImageHeight() const { return m_ImageHeight; }
    uint16_t GetNumFrames() const { return m_NumFrames; }

protected:
    ~XBitmapDescriptor() override;

private:
    void ApplyFlagStates();
    HRESULT PutIntoShader(XRmSharedStates::State eState, uint16_t uBit, bool bOn);
    XFrameGridFields Grid() { return {m_Flags, m_FramesAcross, m_FramesUp, m_FrameWidth, m_FrameHeight, m_NumFrames}; }
    void SetLayerHidden(int32_t iLayer, bool bHidden);
    void DropLayers();

    uint16_t m_FramesAcross = 0;
    uint16_t m_FramesUp = 0;
    uint16_t m_FrameWidth = 0;
    uint16_t m_FrameHeight = 0;
    uint16_t m_ImageWidth = 0;
    uint16_t m_ImageHeight = 0;
    uint16_t m_NumFrames = 0;
    uint16_t m_Flags = 0;
    std::vector<LayerData> m_Layers;
    std::vector<int32_t> m_UsedLayers;
    QelPtr<XPsTexFont> m_pShader;

    static XRmSharedStates c_States;
};
