#pragma once
// The frame's anti-aliasing: with mode 1 the "PostProcess" pass draws into the canvas "AACanvas"
// and the pass "AAPass" filters that canvas onto the screen through one full-screen quad with
// "Root.FXAA.Frag"; with mode 0 "PostProcess" draws to the screen and "AAPass" stays off. The game
// application owns the one instance; the game flow applies the start-up mode, the display-change
// handler calls Update after every rebuild of the passes.
//
// Mode 1 is offered only once the render context has prepared the filter program, which happens
// the first time the resource "AntiAlias" is made (its geometry creator). Modes other than 0 and
// 1 are refused. Main thread only.

#include "XBase/QelPtr.h"

#include <cstdint>

class IXResourceInstance;
class XCustomInstance;
class XPsProxyTexture;
class XPsShape;
class XUniformVector2f;

class AntiAliasing
{
public:
    static constexpr int32_t kMode_Off = 0;
    static constexpr int32_t kMode_Fxaa = 1;
    static constexpr const char* kFilterProgram = "Root.FXAA.Frag";

    AntiAliasing();
    ~AntiAliasing();
    AntiAliasing(const AntiAliasing&) = delete;
    AntiAliasing& operator=(const AntiAliasing&) = delete;

    static AntiAliasing* GetInstance() { return c_pTheInstance; }

    // Sets the layer up when it has not been, then switches the passes: 0 after switching, 1 for
    // a mode that is not offered (nothing changes then).
    int32_t SetMode(int32_t nMode);
    int32_t GetMode() const { return m_nMode; }
    bool IsModeSupported(int32_t nMode) const;
    // The filter's pixel size from the screen, the layer's camera, and the passes for the mode
    // again (a rebuilt script gets the same set-up).
    void Update();

    // The geometry creator "CreateAntiAliasGeometry": the quad is built once and hung under each
    // instance's node.
    static int32_t CreateGeometry(XCustomInstance* pInstance);

    XPsShape* GetShape() const { return m_pShape; }
    XUniformVector2f* GetFrameSize() const { return m_pFrameSize; }

private:
    void SetUpLayer();
    void BuildShape();
    static void GiveLayerTheGuiCamera();

    static inline AntiAliasing* c_pTheInstance = nullptr;

    QelPtr<IXResourceInstance> m_pLayer;
    QelPtr<XPsShape> m_pShape;
    QelPtr<XUniformVector2f> m_pFrameSize;
    QelPtr<XPsProxyTexture> m_pSourceTexture;
    int32_t m_nMode = kMode_Off;
    uint8_t m_uSupportedModes = 1u << kMode_Off;
};
