#pragma once
// The CPU side of the smoke's fluid, which is solved on the graphics card: each fluid layer of
// the render-pass script draws one full-screen quad whose fragment program reads the fluid's
// colour targets and writes the next (advection, two softenings of the velocity, the pressure's
// divergence, two softenings of the pressure, the pressure push). The game builds those quads
// through its geometry creators ("CreateAdvectGeometry" ...), binds the layers to one camera,
// runs the one-time clear, and keeps the texture "ObstructionMap" of the landscape up to date so
// that smoke flows around land.
//
// The obstruction map is 256 x 128 texels of 4 bytes over the smoke's world window (from the
// smoke effect): byte 0 the smoothed count of solid texels around it, byte 1 zero, byte 2 0x00 on
// land and 0xFF in the open, byte 3 0xFF less the 3-D landscape's height there. Outside the
// landscape a texel holds 0xFFFF0000. A rebuild starts when g_bLandscapeChanged is set (it is
// cleared then, so a change during a rebuild makes the next one) and spreads over five calls:
// four of 64 columns, then the smoothing and the upload.
//
// One instance, made and owned by EffectsHelper; presentation only, main thread only. It never
// touches the simulation.

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

class IXResourceInstance;
class XAlphaTest;
class XBlendModeGL;
class XCamera;
class XCullFace;
class XCustomInstance;
class XDepthTest;
class XZBufferWriteEnable;

class Fluid
{
public:
    static constexpr uint32_t kMapWidth = 256;
    static constexpr uint32_t kMapHeight = 128;
    static constexpr uint32_t kMapPitch = kMapWidth * 4;
    static constexpr uint32_t kMapBytes = kMapPitch * kMapHeight;
    // Columns rebuilt per call; the smoothing and upload take one more call.
    static constexpr uint32_t kColumnsPerStep = 64;
    // The texel outside the landscape: bytes 0x00, 0x00, 0xFF, 0xFF in memory order.
    static constexpr uint32_t kOutsideTexel = 0xFFFF0000u;
    static constexpr const char* kMapName = "ObstructionMap";

    // The fluid layers, in the order their instances are made.
    enum eLayer : uint32_t
    {
        kLayer_Advect,
        kLayer_SoftenVelocity1,
        kLayer_SoftenVelocity2,
        kLayer_CalculatePressure,
        kLayer_SoftenPressure1,
        kLayer_SoftenPressure2,
        kLayer_VelocityPush,
        kLayerCount,
    };

    using RampEntry = std::pair<uint8_t, uint8_t>;

    // Becomes the instance (a second while one lives reports "c_pTheInstance == 0" and does not
    // take the instance over), makes the layers' instances (each runs its geometry creator), then
    // the passes (InitialisePasses). The first update rebuilds the map.
    Fluid();
    // Clears the instance only when it is this one.
    ~Fluid();
    Fluid(const Fluid&) = delete;
    Fluid& operator=(const Fluid&) = delete;

    static Fluid* GetInstance() { return c_pTheInstance; }

    // One step of the obstruction map's rebuild (see above); nothing without a change pending or
    // a rebuild running, or without a landscape.
    void UpdateObstructionMap();
    // One camera on every fluid layer of the current render-pass script, the initial clear
    // enabled and the map uploaded: after construction and after the script is made again.
    void InitialisePasses();

    // The geometry creators: the layer's full-screen shape under the instance's node.
    static HRESULT CreateAdvectGeometry(XCustomInstance* pInstance);
    static HRESULT CreateSoftenVelocityGeometry(XCustomInstance* pInstance);
    static HRESULT CreateRenderPressureGeometry(XCustomInstance* pInstance);
    static HRESULT CreateSoftenPressureGeometry(XCustomInstance* pInstance);
    static HRESULT CreateRenderVelocityGeometry(XCustomInstance* pInstance);

    // The seven weights of the smoothing, from (200, 0) to (0, 255).
    static std::array<RampEntry, 7> ObstructionRamp();

    // ---- What tests and the benchmark look at.

    const uint8_t* GetObstructionMap() const { return m_pMap->data(); }
    uint32_t GetTexel(uint32_t column, uint32_t row) const;
    int32_t GetObstructionProgress() const { return m_nProgress; }
    IXResourceInstance* GetLayerInstance(eLayer eIndex) const { return m_pLayers[eIndex]; }
    XCamera* GetCamera() const { return m_pCamera; }

private:
    struct PassStates
    {
        QelPtr<XCullFace> pCullFace;
        QelPtr<XDepthTest> pDepthTest;
        QelPtr<XZBufferWriteEnable> pDepthWrite;
        QelPtr<XAlphaTest> pAlphaTest;
        QelPtr<XBlendModeGL> pBlend;
    };

public:
    // A layer's pass as its geometry creator builds it (Fluid.cpp).
    struct PassRow;

private:
    HRESULT BuildPass(const PassRow& row, XCustomInstance* pInstance);
    void EnsurePassStates();
    void CreateLayers();
    void RebuildColumn(uint32_t column);
    void SmoothMap();
    void UploadMap();
    void SetTexel(uint32_t column, uint32_t row, uint32_t value);
    void FillOutside(uint32_t column, uint32_t fromRow);

    static inline Fluid* c_pTheInstance = nullptr;

    PassStates m_States;
    // The colour target the next softening pass made reads.
    XString m_InputColumn;
    std::array<QelPtr<IXResourceInstance>, kLayerCount> m_pLayers;
    QelPtr<XCamera> m_pCamera;
    int32_t m_nProgress = 0;
    std::unique_ptr<std::array<uint8_t, kMapBytes>> m_pMap;
    // Solid texels in columns x .. x + 6 of each row, column after column.
    std::unique_ptr<std::array<uint8_t, 250 * kMapHeight>> m_pNeighbours;
};
