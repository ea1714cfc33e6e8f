#pragma once
// The title screen: the 3-D title scene with a pulsing invitation to press start, the wait for the
// platform layer, the local user who claims the game by pressing start, that user's gamer signed
// in through the portal and the save asked for, the machine's description reported once per
// sign-in, then a camera fly-out with a fade to black and the main menu (or the playable intro).
//
// Two chains of steps run on the screen item's pump events: the sign-in (the logic step) and the
// camera (the graphical step: the camera and pulse step until the fly-out, then the fly-out). Every
// platform object that stops running sends the sign-in back to its first step. The pulse, the logo
// and the fly-out count pumps, not milliseconds; only the fade is timed.
//
// One instance at a time (c_pTheInstance, cleared in the destructor): the front end's camera toy
// writes the shake through it. Main thread only; nothing here touches the match's random streams.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include "QelPlatform/Gamer.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <array>
#include <cstdint>

class ScreenTitleHandler : public FeBaseScreenHandler
{
public:
    // The local time of day, for the play-time report: hour 0 to 23 and minute 0 to 59.
    struct LocalTime
    {
        int32_t nHour = 0;
        int32_t nMinute = 0;
    };
    using LocalClock = LocalTime (*)();
    // Builds the playable intro match for the peep (the intro's own module fills it); false when
    // the build has none.
    using IntroBuilder = bool (*)(uint32_t uPeep);

    // The sign-in steps, in their order; kIdle when none runs.
    enum class SignInStep
    {
        kIdle,
        kWaitPlatform,
        kWaitStart,
        kWaitPortal,
        kFinishSignIn,
        kSettle,
        kWatchPortal,
    };

    static constexpr const char* kBackgroundName = "FE_MuseumExteriorBackground";
    static constexpr int32_t kPulseFrames = 38;
    static constexpr float kFlyOutFrames = 45.0f;
    static constexpr uint32_t kFadeMilliseconds = 750;
    static constexpr int32_t kSettlePasses = 2;
    // The creatures "GrubMesh1" to "GrubMesh4" stand on the panel's locators.
    static constexpr uint32_t kCreatureCount = 4;

    ScreenTitleHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenTitleHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // Back to the first sign-in step with fresh users and the camera at its rest; also after the
    // playable intro when the portal was lost meanwhile.
    void Reset();

    // A new reference to the background scene (null when there is none).
    QelPtr<IXMeshInstance> GetBackground() const { return m_pBackground; }
    void SetShake(const XVector3f& Shake) { m_Shake = Shake; }

    // What tests and the toys read.
    uint32_t GetPeep() const { return m_Peep; }
    const XVector3f& GetOffset() const { return m_Offset; }
    int32_t GetPulseCounter() const { return m_PulseCounter; }
    int32_t GetLogoState() const { return m_LogoState; }
    float GetFlyOutFrames() const { return m_FlyOutFrames; }
    Gui::Colour GetTitleColour() const { return m_TitleColour; }
    SignInStep GetSignInStep() const;
    bool IsFlyingOut() const { return m_pfnGraphicalStep == &ScreenTitleHandler::StepFlyOut; }
    const QelPlatform::Gamer& GetGamer() const { return m_Gamer; }
    const Gui::Ref<FeGrubItemImpl>& GetCreature(uint32_t uIndex) const { return m_Creatures[uIndex]; }

    // Null restores the system's local time.
    static void SetLocalClock(LocalClock pfnClock);
    static void SetIntroBuilder(IntroBuilder pfnBuilder);

    static inline ScreenTitleHandler* c_pTheInstance = nullptr;

private:
    using Step = void (ScreenTitleHandler::*)();

    static bool OnEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    void Pump();

    // ---- Sign-in (the logic step).
    void StepWaitPlatform();
    void StepWaitStart();
    void StepWaitPortal();
    void StepFinishSignIn();
    void StepSettle();
    void StepWatchPortal();
    void ResetUsers();
    void TakeDefaultPeep();
    void StartSignIn();
    void ReportSystem();

    // ---- The camera (the graphical step) and the logo.
    void StepCameraAndPulse();
    void StepFlyOut();
    void StartFlyOut();
    void EndFlyOut();
    void PlaceBackground();
    void PlaceLightBox();
    void Pulse();
    void UpdateLogo();
    void SetUpScene();
    void FindCreatures();
    void PlayCreatures(const char* pszAnim, bool bLoops);
    void PlaceCreatures();

    void ShowTitle(bool bShow);
    void GoToMainMenu();
    void StartPlayableIntro();
    static void OnIntroStateChanged(void* pContext);
    void IntroEnded();

    QelPlatform::Gamer m_Gamer;
    uint32_t m_Peep = 100;
    Step m_pfnLogicStep = nullptr;
    Step m_pfnGraphicalStep = nullptr;
    QelPtr<IXMeshInstance> m_pBackground;
    XVector3f m_ViewPosition{0.0f, 0.0f, 0.0f};
    XVector3f m_BasePosition{0.0f, 0.0f, 0.0f};
    XVector3f m_Offset{0.0f, 0.0f, 0.0f};
    XVector3f m_FlyOutStart{0.0f, 0.0f, 0.0f};
    XVector3f m_FlyOutEnd{0.0f, 0.0f, 0.0f};
    XVector3f m_Target{0.0f, 0.0f, 0.0f};
    float m_FlyOutFrames = 0.0f;
    int32_t m_PulseCounter = 0;
    Gui::Colour m_TitleColour;
    int32_t m_SettleCountdown = 0;
    XVector3f m_Shake{0.0f, 0.0f, 0.0f};
    Gui::Ref<Gui::MeshItemImpl> m_LogoPanel;
    std::array<Gui::Ref<FeGrubItemImpl>, kCreatureCount> m_Creatures;
    int32_t m_LogoState = 0;
    Gui::Ref<Gui::TextItemImpl> m_Title;
    bool m_bUiLocked = false;
    bool m_bFadeStarted = false;
    bool m_bIntroObserved = false;
};
