#pragma once
// The game's owner of the audio set-up: it starts the engine's audio manager with the game's
// options, reads the event description from the "audio" drive, loads and unloads the event groups
// of each phase (front end, match, theme, narration, speech banks), maps the player's volumes onto
// the eight sound categories and plays music on two tracks: track 0 the front end's and the
// match's, track 1 the landscape generator's and the battlegrounds'.
//
// A singleton service made by class name at start-up and run by the engine task manager; every
// other part of the game reaches the audio manager through it. Without an audio manager every
// pass-through does nothing and the getters answer 0 or false. Nothing here is simulation: no
// call changes what a match does.

#include "app/IXMediaManagers.h"
#include "app/Service.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"

#include <cstdint>

inline constexpr GUID CLSID_SoundResourceMan = QelMakeGuid("{BB6FD984-E58D-430A-8106-E100A1B000B7}");

class SoundResourceMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    static constexpr uint32_t kNumMusicTracks = 2;
    // A volume that SetVolumes leaves as it is.
    static constexpr float kVolumeUnchanged = -1.0f;

    // The event description: its drive and file, and the groups loaded by phase.
    static constexpr const char* kProjectDrive = "audio:";
    static constexpr const char* kProjectFile = "Fracas.fev";
    static constexpr const char* kInGameGroups[] = {"Fracas/Weapons", "Fracas/Utilities",   "Fracas/Water",
                                                    "Fracas/HUD",     "Fracas/Contraptions", "Fracas/Narrator/Barrage/InGame"};
    static constexpr const char* kInGameFrontEndGroup = "Fracas/InGameFrontEnd";
    static constexpr const char* kFrontEndGroups[] = {"Fracas/Frontend", "Fracas/Narrator/MenuText",
                                                      "Fracas/Narrator/Barrage/Briefs"};
    static constexpr const char* kContingencyGroup = "Fracas/Narrator/Contingency";
    static constexpr const char* kMusicGroup = "Fracas/Music";
    static constexpr const char* kMusicFrontEnd = "Fracas/Music/Frontend";
    static constexpr const char* kMusicLandscapeGenerator = "Fracas/Music/LandscapeGenerator";
    static constexpr const char* kMusicBattlegrounds = "Fracas/Music/Battlegrounds";
    static constexpr const char* kMusicSuddenDeath = "Fracas/Music/SuddenDeath";
    // The speech bank whose group a bank that no resource group lists falls back to.
    static constexpr const char* kFallbackSpeechBank = "Classic";

    // Runs Initialise; a second manager reports "c_pTheInstance == 0" and leaves the first the
    // instance.
    SoundResourceMan();
    // Stops both tracks.
    ~SoundResourceMan() override;

    static SoundResourceMan* GetInstance() { return c_pTheInstance; }
    // A new manager handed to the engine task manager (when there is one).
    static QelPtr<SoundResourceMan> Create();

    // The music service; always 33.
    uint32_t LogicalUpdate(uint32_t uTime) override;

    // Takes the audio manager from the object manager, gives it the loading screen as its load
    // pump, applies "?AudioAsserts", starts it, zeroes "master" under "?NoSound" and "Music" and
    // "AmbientEffect" under "?NoMusic", and reads the event description.
    void Initialise();
    // Null without one.
    IXAudioManager* GetAudioManager() const { return m_pAudio; }

    // ---- The event description and its groups ---------------------------------------------------
    // The media path is the drive's "/PC/" folder, opened through the engine storage by its drive
    // name (the storage confines it to the drive's folder).
    void LoadEventProject(const char* pszDrive, const char* pszFileName);
    bool IsProjectLoaded(const char* pszProject) const;
    // Loading pumps the loading screen after each group. Priorities are accepted and not used.
    void LoadInGameGroups();
    void UnloadInGameGroups();
    void LoadInGameFrontEndGroup();
    void UnloadInGameFrontEndGroup();
    void LoadFrontEndGroups();
    void UnloadFrontEndGroups();
    void LoadThemeGroups(const char* pszFirst, const char* pszSecond);
    void UnloadThemeGroups(const char* pszFirst, const char* pszSecond);
    // The group and the contingency narration with it.
    void LoadNarrationGroup(const char* pszGroup);
    void UnloadNarrationGroup(const char* pszGroup);
    void LoadGroup(const char* pszGroup, uint32_t uPriority);
    void UnloadGroup(const char* pszGroup);
    bool IsGroupLoaded(const char* pszGroup) const;
    // Whether the audio manager exists and has started (its event system is there).
    bool HasEventSystem() const;
    void SetReverb(const char* pszPreset);
    void PauseCategory(uint32_t uCategory);
    void ResumeCategory(uint32_t uCategory);

    // ---- Speech banks -----------------------------------------------------------------------------
    // "<the bank's group's Speech.SoundGroup>/<bank>"; a bank no speech group lists resolves as
    // "Classic". Empty (reported) when neither is there: the bank then loads and plays nothing.
    XString GetSpeechBankPath(const char* pszBank) const;
    void LoadSpeechBank(const char* pszBank);
    void UnloadSpeechBank(const char* pszBank);
    bool IsSpeechBankLoaded(const char* pszBank) const;

    // ---- Volumes ------------------------------------------------------------------------------------
    // Each 0..1, -1 leaving its categories as they are: music sets "AmbientEffect" and "Music"
    // ("Music" not under "?NoMusic"), effects "SFX", "Custom" and "Frontend", narration "Speech"
    // and "SampleSpeech", master "master". Nothing under "?NoSound".
    void SetVolumes(float fMusic, float fEffects, float fNarration, float fMaster);
    // The audio manager's stored volumes; 0 without one.
    float GetMasterVolume() const;
    float GetSpeechVolume() const;
    float GetSFXVolume() const;
    float GetMusicVolume() const;

    // ---- Music --------------------------------------------------------------------------------------
    // Fades out a playing instance, lets the track go, loads the group and makes the event's
    // instance, which is not started.
    void CreateMusicTrack(uint32_t uTrack, const char* pszGroup, const char* pszEvent);
    // Lets the track's instance go at once (a playing one stops) and unloads its group unless the
    // other track uses it.
    void StopMusicTrack(uint32_t uTrack);
    void StopAllMusic();
    // Track 0's next music: the playing one fades, and the update starts the next once it has
    // stopped.
    void QueueMusic(const char* pszGroup, const char* pszEvent);
    void PlayFrontEndMusic();
    void PlayLandscapeGeneratorMusic();
    void PlayBattlegroundsMusic();
    void PlayTrack(uint32_t uTrack);
    void PauseTrack(uint32_t uTrack);
    void ResumeTrack(uint32_t uTrack);
    // The instance's fade-out, once; the track is then stopping.
    void FadeOutTrack(uint32_t uTrack);
    // The track has no instance or is stopping.
    bool IsTrackStopped(uint32_t uTrack) const;
    bool IsSecondTrackPlaying() const;
    const XString& GetMusicEventName() const { return m_Tracks[0].event; }

    // A track as it stands (tests, the screens that read it).
    struct MusicTrack
    {
        XString group;
        XString event;
        XString pendingGroup;
        XString pendingEvent;
        QelPtr<IXSoundInstance> pInstance;
        bool bStopping = false;
    };
    const MusicTrack& GetTrack(uint32_t uTrack) const { return m_Tracks[uTrack < kNumMusicTracks ? uTrack : 0]; }

private:
    static bool IsValidTrack(uint32_t uTrack);
    static bool ReadOption(const char* pszPath);
    void PlayTrackExclusively(uint32_t uTrack, const char* pszEvent);

    static inline SoundResourceMan* c_pTheInstance = nullptr;

    QelPtr<IXAudioManager> m_pAudio;
    bool m_bStarted = false;
    MusicTrack m_Tracks[kNumMusicTracks];
};
