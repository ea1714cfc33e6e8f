#pragma once
// The card between turns when players share one machine (component kHudComponent_HotSeat): the
// GUI screen "ScreenHotseat" under the GUI root names the team whose turn comes, shows its player
// or the computer, the creature that will move with a face that follows its health, and the
// seconds left before the turn starts, whose digits run down with the clock in the colour of the
// team's alliance while the count-down sound plays. With the sudden-death option the screen
// "ScreenSuddenDeath" is shown over it, carried in by the panel mesh "PanelLocator".
//
// The screens are built on the first frame the component is on while no other in-game screen
// (the in-game menu) holds the GUI, updated on the frames after, and killed on the first frame it
// is off, which also stops the sound. Both screens take no user's input. In an application that
// draws no frames (a headless match) the sudden-death card stays where it was put.

#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Hud/HudBase.h"

#include "app/IXMediaManagers.h"
#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class HudHotSeat : public HudBase
{
public:
    static constexpr const char* kScreen = "ScreenHotseat";
    static constexpr const char* kSuddenDeathScreen = "ScreenSuddenDeath";
    static constexpr const char* kPanel = "PanelLocator";
    static constexpr const char* kPanelPass = "PostProcess:Gui1";
    static constexpr const char* kCountdownSound = "Fracas/Weapons/HotSeatCountdown";
    static constexpr const char* kComputerImage = "FEPlayerSlotCPU";

    ~HudHotSeat() override;

    void Initialise() override;
    void Shutdown() override;
    void Show(int32_t nPerFrame) override;
    void Hide(int32_t nPerFrame) override;
    void LoadSettings(const QelScript::Datum& /*settings*/) override {}
    void GraphicalUpdate(uint32_t uClock) override;
    // The sudden-death card (HudMan::SetHotSeatOption).
    void SetSuddenDeath(bool bSuddenDeath) { m_bSuddenDeath = bSuddenDeath; }

    // The count-down's seconds as the card shows them: whole seconds left, plus one (4.2 s: 5).
    static int32_t CountdownSeconds(int32_t nTurnTimeMs) { return nTurnTimeMs / 1000 + 1; }
    // The creature's face by its health: ill below 31, glum below 50, plain below 70, pleased
    // from there on.
    static int32_t MoodOfHealth(int32_t nHealth);
    // The "BoxNumbers" clip of an alliance (0 red, 1 blue, 2 yellow, 3 green); null for any other.
    static const char* CountdownClipName(int32_t nAlliance);

    bool IsShown() const { return m_bShown; }
    bool IsSuddenDeath() const { return m_bSuddenDeath; }
    const char* GetCountdownClipName() const { return m_pszCountdownClip; }
    const Gui::Ref<Gui::GridItemImpl>& GetScreen() const { return m_Screen; }
    const Gui::Ref<Gui::GridItemImpl>& GetSuddenDeathScreen() const { return m_SuddenDeathScreen; }
    IXSoundInstance* GetCountdownSound() const { return m_pCountdown; }

private:
    // Whether the in-game menu or another in-game screen has the GUI now.
    static bool IsGuiTaken();
    void Build();
    void Update();
    void KillScreens();
    void StartCountdownSound();
    void StopCountdownSound();
    void PlaceSuddenDeathScreen();
    Gui::Ref<Gui::BaseItemImpl> Item(const char* pszPath) const;
    void SetShown(const char* pszPath, bool bShown) const;

    Gui::Ref<Gui::GridItemImpl> m_Screen;
    Gui::Ref<Gui::GridItemImpl> m_SuddenDeathScreen;
    QelPtr<IXMeshInstance> m_pPanel;
    bool m_bShown = false;
    bool m_bSuddenDeath = false;
    // The alliance's clip of "BoxNumbers", and its index once the ring's mesh has it.
    const char* m_pszCountdownClip = nullptr;
    int32_t m_nCountdownClip = -1;
    QelPtr<IXSoundInstance> m_pCountdown;
};
