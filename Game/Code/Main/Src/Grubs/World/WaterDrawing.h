#pragma once
// How the dynamic water is drawn and heard. After every step the droplets become two kinds of
// quads in simulation space: droplet quads (every droplet with a free neighbour cell or a front
// blend below 19), drawn by the multi-shape "WaterDroplets" as 24 rotated batches (two rings of
// twelve wedges), and front quads (front blend 19 or more), drawn by the shape "WaterFront". A
// transform under the water's render node maps simulation space to the world. The pass draws into
// "Water1Col"; a horizontal blur into "Water2Col" and a vertical one into "Water3Col", which the
// frame's final combination reads, soften it. One looping sound, "Fracas/Water/DynamicWater",
// follows the splashing.
//
// Three ring slots of geometry keep the slot being drawn apart from the slot being written:
// BuildGeometry (under the water lock, on the worker after every step or on the main thread while
// the simulation is paused) writes the next slot; HandOverRingSlot (the end of each preparation,
// main thread) hangs the slot the last step finished under the water node.
//
// Without a graphical resource manager (headless) no render object is made: the builds only move
// the ring and the wobble counter. Without the sound event the water is silent. The drawing never
// writes simulation state; its ring index and wobble counter are outside the water's live run.

#include "Grubs/World/Droplet.h"

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"
#include "XMath/XVector2.h"

#include <array>
#include <cstdint>
#include <memory>

class IXResourceInstance;
class IXSoundInstance;
class XAlphaTest;
class XBlendModeGL;
class XCullFace;
class XCustomInstance;
class XDepthTest;
class XGroup;
class XInteriorNode;
class XPsGeoSet;
class XPsMultiShape;
class XPsShaderInstance;
class XPsShape;
class XPsVertexDataSet;
class XTransform;
class XUniformVector4f;
class XZBufferWriteEnable;

class WaterDrawing
{
public:
    static constexpr uint32_t kRingSlots = 3;
    static constexpr uint32_t kMaxQuads = 4000;
    static constexpr uint32_t kVertexFloats = 4;
    static constexpr uint32_t kDropletBatches = 24;
    static constexpr float kFrontBlendThreshold = 19.0f;
    static constexpr const char* kSoundEvent = "Fracas/Water/DynamicWater";

    // How simulation space maps to the world (x_world = scale x_sim - offset), and the style's
    // drawing constants.
    struct Setup
    {
        float fScale = 1.0f;
        float fOffset = 0.0f;
        float fFrontScale = 0.0f;
        float fBlurScaleModifier = 1.0f;
    };

    // The blur passes, vertical then horizontal.
    enum eBlur : uint32_t
    {
        kBlur_Vertical,
        kBlur_Horizontal,
        kBlurCount,
    };

    // Fills the sine tables (once, before any build can read them).
    WaterDrawing();
    ~WaterDrawing();
    WaterDrawing(const WaterDrawing&) = delete;
    WaterDrawing& operator=(const WaterDrawing&) = delete;

    // The manager's start, after its first reset: the render objects, the three render instances
    // and their passes, the blur offsets, the sound.
    void Start(const Setup& setup);

    // Writes the next ring slot from the droplets of a finished step and their neighbour masks
    // (bit set: that neighbour cell holds water; 0xFF enclosed). Under the water lock.
    void BuildGeometry(const Droplet* pDroplets, const uint8_t* pMasks, uint32_t uCount);
    // The slot the last build finished goes under the water node (main thread); of its two
    // shapes only those with quads to draw.
    void HandOverRingSlot();
    // Every geometry set draws nothing, and no shape hangs under the water node.
    void ClearGeometry();
    // The sound's place and its parameters, each clamped to 0 .. 0.99 (main thread).
    void UpdateSound(const XVector2f& position, float fIntensity, float fVolume);

    // Shares the landscape's camera with the water's three layers, then (when "Water2Col" and
    // both blur offsets exist) spreads the blurs by the camera's distance. Answers whether the
    // offsets were written. Also after a display change.
    bool RefreshBlurPasses();
    // 5 for a camera at z translation -250 or nearer, 1 at -700 or farther, linear between.
    float GetBlurZoomFactor() const;
    static float BlurZoomFactor(float fCameraZ);

    // The geometry creators of the water's three custom resources: each keeps the instance's
    // node; the blur ones build their quad under it.
    void TakeWaterNode(XCustomInstance* pInstance);
    void TakeBlurNode(eBlur eIndex, XCustomInstance* pInstance);

    // ---- What tests look at.

    uint32_t GetRingIndex() const { return m_uRing; }
    int32_t GetWobbleCounter() const { return m_nWobble; }
    XPsGeoSet* GetDropletGeometry(uint32_t uSlot) const;
    XPsGeoSet* GetFrontGeometry(uint32_t uSlot) const;
    XPsVertexDataSet* GetDropletPositions(uint32_t uSlot) const;
    XPsVertexDataSet* GetDropletData(uint32_t uSlot) const;
    XPsVertexDataSet* GetFrontPositions(uint32_t uSlot) const;
    XPsVertexDataSet* GetFrontCorners(uint32_t uSlot) const;
    XPsMultiShape* GetDropletShape(uint32_t uSlot) const;
    XPsShape* GetFrontShape(uint32_t uSlot) const;
    XUniformVector4f* GetBlurOffset(eBlur eIndex) const { return m_pBlurOffsets[eIndex]; }
    XInteriorNode* GetWaterNode() const { return m_pWaterNode; }
    XGroup* GetWaterGroup() const { return m_pWaterGroup; }
    IXSoundInstance* GetSound() const { return m_pSound; }

    // A blur pass as its geometry is built (WaterDrawing.cpp).
    struct BlurRow;

private:
    struct Slot;

    void CreateStates();
    void CreateGeometry();
    QelPtr<XPsShaderInstance> MakeShader(const char* pszVertex, const char* pszFragment);
    void CreateSlot(Slot& slot);
    void CreateDropletBatches(Slot& slot);
    void CreateInstances();
    void CreateBlurGeometry(const BlurRow& row, XInteriorNode* pNode);
    void TakeDownShapes();
    bool SurfaceSize(const char* pszName, float& w, float& h) const;
    // Writes one droplet's quads; false for a kind whose room is full.
    void WriteDroplet(const Droplet& droplet, uint8_t uMask, Slot& slot, uint32_t& uDroplets, uint32_t& uFronts);

    std::array<float, 16> m_Small{};
    std::array<float, 256> m_Wobble{};

    Setup m_Setup;
    QelPtr<XCullFace> m_pCullFace;
    QelPtr<XDepthTest> m_pDepthTest;
    QelPtr<XZBufferWriteEnable> m_pDepthWrite;
    QelPtr<XAlphaTest> m_pAlphaTest;
    QelPtr<XBlendModeGL> m_pBlend;
    // Null until the render objects are made.
    std::unique_ptr<std::array<Slot, kRingSlots>> m_pSlots;
    QelPtr<XPsShaderInstance> m_pDropletShader;
    QelPtr<XPsShaderInstance> m_pFrontShader;
    std::array<QelPtr<XPsShaderInstance>, kBlurCount> m_pBlurShaders;
    std::array<QelPtr<XUniformVector4f>, kBlurCount> m_pBlurOffsets;
    QelPtr<XInteriorNode> m_pWaterNode;
    std::array<QelPtr<XInteriorNode>, kBlurCount> m_pBlurNodes;
    // The pass's translation and scale: simulation space to the world.
    QelPtr<XGroup> m_pWaterGroup;
    QelPtr<XTransform> m_pTransform;
    QelPtr<IXResourceInstance> m_pRenderInstance;
    std::array<QelPtr<IXResourceInstance>, kBlurCount> m_pBlurInstances;
    QelPtr<IXSoundInstance> m_pSound;

    uint32_t m_uRing = 0;
    // The slot hanging under the water node; kRingSlots for none.
    uint32_t m_uShownSlot = kRingSlots;
    int32_t m_nWobble = 0;
    bool m_bTrimReported = false;
};
