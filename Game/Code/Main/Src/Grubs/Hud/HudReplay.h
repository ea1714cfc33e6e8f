#pragma once
// The replay's help lines (component kHudComponent_Replay): while a replay plays back, three
// lines in the lower left corner say how to skip, how to restart and how to save it. The save
// line goes once the replay is saved (HideSave) and comes back on the next showing. The replay
// pop-up holds the lines hidden while it runs (HudMan::ShowForReplayPopUp, ShowOverlayItems),
// whatever the component's bit says. The button and dot settings are read and kept; no button or
// dot is drawn.

#include "Grubs/Hud/HudBase.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <cstdint>

class HudReplay : public HudBase
{
public:
    static constexpr const char* kPass = "PostProcess:ReplayHUD";
    static constexpr float kLineScale = 15.0f;
    static constexpr float kLineSpacing = 20.0f;
    static constexpr uint32_t kNumLines = 3;
    enum eLine : uint32_t
    {
        kLine_Skip = 0,
        kLine_Restart = 1,
        kLine_Save = 2,
    };
    enum eState : int32_t
    {
        kState_New = 0,
        kState_Hidden = 1,
        kState_Shown = 2,
    };
    // What holds the lines hidden: the pop-up's run and its overlay.
    enum eHold : uint8_t
    {
        kHold_PopUp = 1,
        kHold_Overlay = 2,
    };

    void Initialise() override;
    void Shutdown() override;
    // A showing from another state brings the save line back and lays the lines out again.
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& settings) override;
    void OnRestore() override { LayOut(); }

    void HideSave();
    // Holds the lines hidden (bHold) or lets them show again, for one holder.
    void SetHold(eHold hold, bool bHold);

    int32_t GetState() const { return m_nState; }
    bool IsSaveVisible() const { return m_bSaveVisible; }
    uint8_t GetHolds() const { return m_uHolds; }
    uint32_t GetLayouts() const { return m_uLayouts; }
    IXTextInstance* GetLine(uint32_t uLine) const { return m_apLines[uLine % kNumLines]; }
    // The line's place on the HUD.
    static XVector2f LinePosition(uint32_t uLine);

private:
    void LayOut();
    void ApplyVisibility();

    XVector2f m_LeftButton = {0.0f, 0.0f};
    XVector2f m_RightButton = {0.0f, 0.0f};
    float m_fButtonSize = 0.0f;
    XVector2f m_DotSize = {0.0f, 0.0f};
    float m_fDotGap = 0.0f;
    QelPtr<IXTextInstance> m_apLines[kNumLines];
    int32_t m_nState = kState_New;
    bool m_bSaveVisible = true;
    uint8_t m_uHolds = 0;
    uint32_t m_uLayouts = 0;
};
