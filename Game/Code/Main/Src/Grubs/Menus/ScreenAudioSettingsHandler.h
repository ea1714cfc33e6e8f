#pragma once
// The audio settings screen ("ScreenAudioSettings"): the effects, music and speech volumes on
// eleven-step bars ("FXBar", "MusicBar", "SpeechBar", FeAudioButton items) and the voice-chat
// microphone mode ("PushToTalk", an FeMultiStateButton over the microphone value table: entry 0
// hold to talk, mode 3; entry 1 always on, mode 0). Every change applies at once to the sound
// resource manager and plays its preview; the front end's "DiscoGrub" toy dances while music is
// audible and is bored at 0 (moods of the group "Menu"). While the values differ from those on entry
// the screen holds one invite-coda count. Back writes "+SoundVolume", "+MusicVolume",
// "+NarrationVolume" (each level / 10) and "+MicMode" into the gamer's save, hands the mode to
// the voice chat of a local player who takes part, and goes back once the save manager is idle;
// Back without a change writes nothing. Main thread only.

#include "Grubs/FrontEnd/FeBaseScreenHandler.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"

#include "app/IXMediaManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class FeAudioButton;

class ScreenAudioSettingsHandler : public FeBaseScreenHandler
{
public:
    static constexpr uint32_t kMaxLevel = 10;
    static constexpr const char* kToy = "DiscoGrub";
    static constexpr const char* kDancing = "DiscoGrubDancing";
    static constexpr const char* kBored = "DiscoGrubBored";
    static constexpr const char* kMoodGroup = "Menu";
    static constexpr const char* kFxCue = "Fracas/Frontend/FE_Settings_SFX";
    // Speech stepping down or dragged, and stepping up (both events exist in the data).
    static constexpr const char* kSpeechCue = "Fracas/Frontend/FE_Settings_Speech";
    static constexpr const char* kSpeechUpCue = "Fracas/Frontend/FE_SEttings_Speech";
    static constexpr const char* kMusicPreview = "Fracas/Frontend/FE_Settings_Music";

    enum Bar : int32_t
    {
        kBar_None = 0,
        kBar_Fx = 1,
        kBar_Speech = 2,
        kBar_Music = 3,
    };

    ScreenAudioSettingsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);
    ~ScreenAudioSettingsHandler() override;

    static FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const FeScreenArgs&);

    // The saved volumes (clamped to 0 to 1, rounded to the nearest tenth) and microphone mode.
    void Initialise() override;

    // A stored volume as a level: value x 10 + 0.5, truncated, within 0 to 10.
    static uint32_t LevelFromVolume(float fVolume);

    void StepUp(int32_t nBar);
    void StepDown(int32_t nBar);
    // While a bar is held: the level of the bar part under the GUI user's pointer.
    void DragBar(int32_t nUser);
    void RefreshBars();
    void UpdateDirty();
    void UpdateDiscoToy();
    void Leave();

    uint32_t GetLevel(int32_t nBar) const;
    int32_t GetMicMode() const { return m_MicMode; }
    bool IsDirty() const { return m_Dirty; }
    bool IsSaving() const { return m_Saving; }
    int32_t GetMouseDown() const { return m_MouseDown; }

private:
    friend class FeBaseScreenHandler;
    bool OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    FeAudioButton* BarItem(int32_t nBar) const;
    uint32_t* LevelOf(int32_t nBar);
    // kBar_None for another item.
    static int32_t BarOfItem(uint32_t uId);
    bool IsUnchanged() const;
    void ApplyMicModeToVoiceChat() const;

    bool m_Dirty = false;
    bool m_Saving = false;
    uint32_t m_FxLevel = kMaxLevel;
    uint32_t m_MusicLevel = kMaxLevel;
    uint32_t m_SpeechLevel = kMaxLevel;
    uint32_t m_FxEntry = kMaxLevel;
    uint32_t m_MusicEntry = kMaxLevel;
    uint32_t m_SpeechEntry = kMaxLevel;
    int32_t m_MicMode = 0;
    int32_t m_MicModeEntry = 0;
    QelPtr<IXSoundInstance> m_MusicPreview;
    int32_t m_MouseDown = kBar_None;
};
