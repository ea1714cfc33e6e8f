#pragma once
// The smoke post-process and the final image combination. Smoke particles are drawn into the
// canvas "SmokeInput" through the layer "RenderSmokeInput:ForegroundParticles"; the smoke pass
// draws a full-screen quad that adds that input to the previous frame's smoke, pushed along by
// the fluid's velocity buffer, into one of two canvases ("Smoke1", "Smoke2") that swap every
// frame. Blit and blur passes copy the screen ("OSC") into "BlurCol1" and blur it through
// "BlurCol2" into "BlurCol1" and "BlurCol3". The final pass ("Combine", SmokeEffectFinal.cpp)
// draws one world-space quad that combines screen, depth, blurs, smoke, water and the theme's
// wave and reflection maps into the frame: depth of field, saturation, bloom, water tint and the
// front end's transitions.
//
// All of it is custom-draw geometry: the effect instances the resources "SmokeProcessing",
// "Blit" (twice), "Blur" (four times) and "Combine" on their layers, and the geometry creators
// "CreateSmokeGeometry", "CreateBlitGeometry", "CreateBlurGeometry" and
// "CreatePostProcessGeometry" build the shapes under each instance's root node. A resource the
// bundles lack leaves its shape unbuilt; Step and UpdateUniforms skip what is absent (reported
// once), and a game-fed uniform the final program lacks is skipped (reported once).
//
// One instance, held by value in EffectsHelper. Presentation only; main thread only.

#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "app/IXCamera.h"

#include <array>
#include <cstdint>
#include <memory>

class IXResourceInstance;
class XCustomInstance;
class XIndexSet;
class XInteriorNode;
class XPsProg;
class XPsProxyTexture;
class XPsShaderInstance;
class XPsShape;
class XPsTextureReference;
class XPsVertexDataSet;
class XUniformVector4f;

class SmokeEffect
{
public:
    // The blit and blur instances, in the order they are made.
    enum eBlitSlot : uint32_t
    {
        kSlot_BlitBackground,
        kSlot_BlurDownSample,
        kSlot_VerticalBlur,
        kSlot_HorizontalBlur,
        kSlot_VerticalBlur2,
        kSlot_HorizontalBlur2,
        kSlotCount,
    };

    // The uniforms of the final program the game feeds, in the order they are found.
    enum eFinalUniform : uint32_t
    {
        kFinal_RearSatAndCol,
        kFinal_FrontSatAndCol,
        kFinal_FB_FC_RB_RC,
        kFinal_FrontRearDepth,
        kFinal_WaterColA,
        kFinal_WaterColB,
        kFinal_BloomThreshold,
        kFinal_BloomMult,
        kFinal_campos,
        kFinal_waveanim,
        kFinal_screenres,
        kFinal_OnoffNum,
        kFinal_DOFFrontDepth,
        kFinal_Transition,
        kFinal_TransitionColour,
        kFinalUniformCount,
    };
    static const char* const kFinalUniformNames[kFinalUniformCount];

    // The final quad is this many strips of two vertices.
    static constexpr uint32_t kStripCount = 2;

    // The smoke-input areas.
    static constexpr XCameraFrustum kStartProjection{-200.0f, 968.0f, 0.0f, 512.0f, -500.0f, 500.0f, true};
    static constexpr XCameraFrustum kSmallProjection{-100.0f, 484.0f, 0.0f, 256.0f, -500.0f, 500.0f, true};
    static constexpr XCameraFrustum kLargeProjection{-384.0f, 1408.0f, 0.0f, 896.0f, -500.0f, 500.0f, true};

    // The final pass's program library and the program in it.
    static constexpr const char* kPostProcessLibrary = "bundles:/PostProcessShaderLib.qel";
    static constexpr const char* kFinalProgramPath = "Root|SmokeFluid|RenderFinalPass";

    // Becomes the instance (a second reports "c_pTheInstance == 0") and makes its instances.
    SmokeEffect();
    ~SmokeEffect();
    SmokeEffect(const SmokeEffect&) = delete;
    SmokeEffect& operator=(const SmokeEffect&) = delete;

    static SmokeEffect* GetInstance() { return c_pTheInstance; }

    // ---- Per frame (EffectsHelper).

    // The pending set-up, the two switches of the final program, then (unless paused after the
    // set-up) the canvas swap and the wave phases.
    void Step(bool bPaused);
    // The final program's camera-dependent and tuning values, from the view camera's eye and
    // g_DofTweaks.
    void UpdateUniforms(IXCamera* pView);

    // ---- Set-up.

    // The passes' cameras and canvases again, the new screen size, the blur offsets on the next
    // frame and the smoke-input area applied.
    void OnScreenReset(int32_t nWidth, int32_t nHeight);
    // The small or the large smoke-input area (the large one redraws the landscape).
    void SetSmokeScene(bool bSmall);
    // The smoke-input area's vertical extent shifted down by the offset; only the stored area
    // changes (and the landscape redraws).
    void SetSmokeScroll(float fOffset);
    // The smoke-input area to the input layer's camera and the final texture coordinates.
    void SetForegroundParticles();
    const XCameraFrustum& GetSmokeProjection() const;

    // What the next "Blit" instance copies; its geometry creator reads them.
    void SetBlitFlags(bool bDepth, bool bColour);
    void SetBlitParameters(float x, float y, float z, float w);
    // A "Blit" instance on the layers that copies depth only, with the texel size of the surface
    // (0, 0, 1/w, 1/h; zero while the surface has no size); null without a resource manager.
    QelPtr<IXResourceInstance> MakeDepthBlit(const char* pszLayers, const char* pszSurface);

    // ---- The final combination.

    // The texture pair: "Guiwave" and "GuiRefMap" for the front end, the theme's "wave" and
    // "RefMap" in a match.
    void LoadTextures(bool bGui);
    // The front end's transition values: two strengths, the level (-1 to 1) and the switch.
    void SetTransition(const std::array<float, 4>& values) { m_Transition = values; }
    const std::array<float, 4>& GetTransition() const { return m_Transition; }
    void SetOverrideColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { m_OverrideColour = {r, g, b, a}; }
    // The water colour override: on for the rest of the run once set.
    void SetOverrideFlag() { m_bWaterOverride = 1; }

    // ---- The geometry creators ("CreateSmokeGeometry" ...), each building under the instance's
    // root node (the instance's group when it has none). Without an effect they build nothing.

    static HRESULT OnCreateSmokeGeometry(XCustomInstance* pInstance);
    static HRESULT OnCreateBlurGeometry(XCustomInstance* pInstance);
    static HRESULT OnCreateBlitGeometry(XCustomInstance* pInstance);
    static HRESULT OnCreatePostProcessGeometry(XCustomInstance* pInstance);

    void BuildSmokeGeometry(XInteriorNode* pNode);
    void BuildBlurGeometry(XInteriorNode* pNode);
    void BuildBlitGeometry(XInteriorNode* pNode);
    void BuildFinalPass(XInteriorNode* pNode);

    // ---- What tests and the benchmark look at.

    float GetFocusScale() const { return m_FocusScale; }
    float GetSharpness() const { return m_Sharpness; }
    bool NeedsSetUp() const { return m_bNeedsSetUp != 0; }
    uint32_t GetPingPong() const;
    XPsShaderInstance* GetSmokeShader() const { return m_pSmokeShader; }
    XPsShaderInstance* GetFinalShader() const { return m_pFinalShader; }
    XPsShape* GetFinalShape() const { return m_pFinalShape; }
    XPsVertexDataSet* GetStripTexCoords() const { return m_pStripTexCoords; }
    XPsVertexDataSet* GetFinalPositions() const { return m_pFinalPositions; }
    XIndexSet* GetStripIndices() const { return m_pStripIndices; }
    XUniformVector4f* GetFinalUniform(eFinalUniform eUniform) const { return m_FinalUniforms[eUniform]; }
    XUniformVector4f* GetBlurOffset(eBlitSlot eSlot) const { return m_BlurOffsets[eSlot]; }
    IXResourceInstance* GetBlitInstance(eBlitSlot eSlot) const { return m_pBlitInstances[eSlot]; }
    static void GetWavePhases(float& a, float& b);
    static void SetWavePhases(float a, float b);

private:
    struct SharedStates;

    void CreateInstances();
    // Each blit's and blur's "BlurOffset" from the surfaces' sizes; false at the first surface
    // that is missing or has no size.
    bool UpdateBlurOffsets();
    bool BlurOffsetValue(eBlitSlot eSlot, std::array<float, 4>& value) const;
    void ResetPasses();
    void BuildSmokeStrips();
    void AdvanceWaveAnimation();
    void SetFinalUniform(eFinalUniform eUniform, float x, float y, float z, float w);
    void SetFinalUniform(eFinalUniform eUniform, const float* pValues);
    // Only the first value; the others stay as the program has them.
    void SetFinalUniformX(eFinalUniform eUniform, float x);
    SharedStates& States();
    // A full-screen pass's shader: the two programs and the shared render states.
    QelPtr<XPsShaderInstance> MakePassShader(XPsProg* pVertex, XPsProg* pFragment, bool bDepthWrite);
    void BuildFinalShape();
    void ReportOnce(uint32_t uBit, const char* pszText);

    static constexpr uint32_t kReported_NoSmoke = 1;
    static constexpr uint32_t kReported_NoFinal = 2;

    static inline SmokeEffect* c_pTheInstance = nullptr;

    float m_FocusScale = 15.0f;
    float m_Sharpness = 0.8f;
    QelPtr<IXResourceInstance> m_pSmokeInstance;
    std::array<QelPtr<IXResourceInstance>, kSlotCount> m_pBlitInstances;
    QelPtr<IXResourceInstance> m_pCombineInstance;
    std::unique_ptr<SharedStates> m_pStates;
    QelPtr<XPsShaderInstance> m_pSmokeShader;
    QelPtr<XPsShape> m_pSmokeShape;
    QelPtr<XPsVertexDataSet> m_pStripTexCoords;
    QelPtr<XIndexSet> m_pStripIndices;
    // "Smoke2Col" then "Smoke1Col", the smoke pass's previous frame by the ping-pong index.
    std::array<QelPtr<XPsProxyTexture>, 2> m_pPreviousSmoke;
    QelPtr<XUniformVector4f> m_pCanvasSize;
    std::array<QelPtr<XUniformVector4f>, kSlotCount> m_BlurOffsets;

    // The final combination.
    QelPtr<XPsShape> m_pFinalShape;
    QelPtr<XPsShaderInstance> m_pFinalShader;
    QelPtr<XPsVertexDataSet> m_pFinalPositions;
    // "Smoke1Col" then "Smoke2Col", the final pass's smoke by the ping-pong index.
    std::array<QelPtr<XPsProxyTexture>, 2> m_pFinalSmoke;
    QelPtr<XPsTextureReference> m_pWaveMap;
    QelPtr<XPsTextureReference> m_pRefMap;
    QelPtr<XUniformVector4f> m_pLightDir;
    std::array<QelPtr<XUniformVector4f>, kFinalUniformCount> m_FinalUniforms;
    std::array<float, 4> m_Transition{};
    std::array<float, 4> m_TransitionColour{};
    std::array<uint8_t, 4> m_OverrideColour{};
    uint8_t m_bWaterOverride = 0;

    XString m_BlitSource;
    uint8_t m_BlitDepth = 0;
    uint8_t m_BlitColour = 0;
    std::array<float, 4> m_BlitParameters{};
    XString m_BlurSource;
    // The slot whose instance is being made; its creator keeps its "BlurOffset" there.
    int32_t m_nBuildingSlot = -1;
    int32_t m_nScreenWidth = 0;
    int32_t m_nScreenHeight = 0;
    uint8_t m_bNeedsSetUp = 1;
    uint32_t m_uReported = 0;
};
