#pragma once
// The black bars that close in from the top and bottom of the screen while an in-game scene locks
// the camera (component kHudComponent_EfmvBars): one mesh, "SubtitleBars", whose clip "down"
// brings the bars in and "up" takes them away. Switched on per frame, the bars play "down"; once
// switched off they play "up" and the mesh is hidden when that clip has run, counted in frames of
// 33 ms. A direct show (argument 0) puts the bars fully in at once; a direct hide takes them away
// at once.

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class HudEfmvBars : public HudBase
{
public:
    static constexpr const char* kMesh = "SubtitleBars";
    static constexpr const char* kPass = "PostProcess:ReplayHUD";
    // Each frame takes this much off the time the "up" clip has left; below the next step the
    // bars are hidden.
    static constexpr int32_t kFrameMs = 33;

    ~HudEfmvBars() override { Shutdown(); }

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void GraphicalUpdate(uint32_t uClock) override;

    bool IsShown() const { return m_bShown; }
    bool IsOnScreen() const { return m_bOnScreen; }
    int32_t GetRemainingMs() const { return m_nRemainingMs; }
    float GetScale() const { return m_fScale; }
    IXMeshInstance* GetBars() const { return m_pBars; }

private:
    void SetBarsVisible(bool bVisible);
    // The clip from its start, weight 1.
    void Play(int32_t nClip);
    // "down" posed at the time, weight 1 (with the bars and the clip).
    void PoseDown(float fTime);

    bool m_bShown = false;
    float m_fScale = 1.0f;
    QelPtr<IXMeshInstance> m_pBars;
    int32_t m_nDownClip = -1;
    int32_t m_nUpClip = -1;
    float m_fUpSeconds = 0.0f;
    bool m_bOnScreen = false;
    int32_t m_nRemainingMs = 0;
};
