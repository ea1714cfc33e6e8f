#pragma once
// The loading screen: a full-screen GUI screen shown while bundles and landscapes load, so that
// the window keeps drawing and sound keeps running while the main loop is blocked. The game flow
// owns the one instance; the flow and the round logic darken the screen (FadeOut), show or hide
// the loading screen, and brighten it again (FadeIn).
//
// Showing is counted, so nested loading steps each show and hide it. The first show of a
// sequence builds the screen "LoadingScreen" from the GUI file once (kept until the loading
// screen goes), picks one of five creatures by the millisecond clock, may give "CavernBacking"
// the model "Loading<theme>" and mutes the sound effects; the last hide hides the screen and
// gives the effects their volume back. A hide beyond the shows is reported and the count stays
// 0, so the next show shows the screen again.
//
// The graphical resource manager calls OnLoadCallback while it loads, and the flow between
// loading steps: at most one frame every interval ("/LoadingScreenUpdateTime", 50 ms by
// default, measured from the end of the last frame), each with an animation step of at most
// 20 ms, and the audio updated by 20 ms. It is presentation only: nothing here touches the
// match's state.

#include "Grubs/Gui/GuiListItemImpl.h"

#include "XBase/XString.h"

#include <cstdint>

class LoadingScreen
{
public:
    static constexpr const char* kScreenName = "LoadingScreen";
    static constexpr const char* kBackgroundItem = "CavernBacking";
    static constexpr const char* kFadeLayer = "PostProcess:Fade";
    // The text keys of the tips, and of the tips of this platform only.
    static constexpr const char* kTipsKey = "Gui.RandomTips";
    static constexpr const char* kPcTipsKey = "Gui.RandomTipspc";
    static constexpr uint32_t kFadeMs = 500;
    static constexpr uint32_t kMaxFrameStepMs = 20;
    static constexpr uint32_t kAudioStepMs = 20;
    static constexpr uint32_t kCreatureCount = 5;
    static constexpr float kNoVolumeSaved = -1.0f;

    // The real-time clock in milliseconds; GetElapsedMilliseconds unless a test sets its own
    // (null restores it).
    using Clock = uint32_t (*)();
    static void SetClock(Clock pfnNow);
    static uint32_t Now();

    // The creatures of the screen by their item names, each with the clip it plays.
    struct Creature
    {
        const char* pszItem;
        const char* pszClip;
    };
    static const Creature kCreatures[kCreatureCount];

    // The second instance is reported ("c_pTheInstance == 0") and does not take the slot.
    LoadingScreen();
    // Destroying it while shown is reported ("m_RefCount == 0").
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    static LoadingScreen* GetInstance() { return c_pTheInstance; }

    // bWithBackground gives the background model; bFromMatchSpec takes its theme from the match
    // specification's current round, else from the land data in use.
    void Show(bool bWithBackground, bool bFromMatchSpec);
    void Hide();
    // Every show still counted ends at once, as the last hide ends them: for the way out, where a
    // match killed while its round held the screen up (between the fades of a step) never hides.
    void HideAll();
    bool IsShown() const { return m_RefCount > 0; }
    int16_t GetRefCount() const { return m_RefCount; }
    // The creature the last first show chose (an index of kCreatures).
    uint32_t GetCreature() const { return m_uCreature; }
    const Gui::Ref<Gui::ListItemImpl>& GetScreen() const { return m_Screen; }

    // Reads "Gui.RandomTips" and "Gui.RandomTipspc" once, after the text tables are loaded; a
    // key the tables lack counts as no text.
    void InitTips();
    uint32_t GetTipCount() const { return m_uTipCount; }
    // One tip drawn with the graphical generator; empty before InitTips.
    XString PickTip() const;

    // 500 ms fades of "PostProcess:Fade" to opaque black and back to clear, through the fade
    // manager (nothing without one).
    static void FadeOut();
    static void FadeIn();

    // The load callback: a frame and an audio step when the interval has passed.
    static void OnLoadCallback(uint32_t uDone, uint32_t uTotal);
    void Update();

private:
    void ShowCreatures();
    void ShowBackground(bool bFromMatchSpec);
    void MuteEffects();

    static inline LoadingScreen* c_pTheInstance = nullptr;
    static inline Clock c_pfnClock = nullptr;

    Gui::Ref<Gui::ListItemImpl> m_Screen;
    int16_t m_RefCount = 0;
    uint32_t m_uLastFrameTime = 0;
    uint32_t m_uNextFrameTime = 0;
    XString m_AllTips;
    uint32_t m_uTipCount = 0;
    bool m_bTipsInitialised = false;
    float m_fSavedEffectsVolume = kNoVolumeSaved;
    uint32_t m_uCreature = 0;
};
