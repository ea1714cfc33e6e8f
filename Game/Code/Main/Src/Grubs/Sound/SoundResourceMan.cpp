/*
 * Brings up the engine's audio manager and puts nearly every call behind a null check on it, so
 * the game also runs without audio. Initialise goes first: it fetches the manager, starts it,
 * applies the options and reads the event project that later group loads and music events draw on.
 * Music is a small state machine over two MusicTrack records: a fade marks a track as stopping,
 * LogicalUpdate releases it once it is silent, and any queued names then become its next instance.
 * Speech calls turn a bank name into a group path before they reach the shared group functions.
 */
#include "Grubs/Sound/SoundResourceMan.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Game/ResourceGroupMan.h"

#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StandardWrappers.h"
#include "app/TaskManager.h"

QEL_IMPLEMENT_TASK_CLASS(SoundResourceMan, Service, XServiceClass, &CLSID_SoundResourceMan);

namespace {

constexpr uint32_t kMusicPriority = 2;
constexpr uint32_t kFrontEndPriority = 6;
constexpr uint32_t kNarrationPriority = 3;
constexpr uint32_t kSpeechPriority = 3;

// Keeps the loading screen moving while a group loads.
void PumpLoadingScreen()
{
    // The audio manager also calls this as its load pump, and groups may load while no loading
    // screen is up, hence the test.
    if (LoadingScreen* pScreen = LoadingScreen::GetInstance()) pScreen->Update();
}

bool IsEmptyText(const char* pszText)
{
    return !pszText || !*pszText;
}

}  // namespace

SoundResourceMan::SoundResourceMan()
{
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
    Initialise();
}

SoundResourceMan::~SoundResourceMan()
{
    QELASSERT(c_pTheInstance != 0);
    // Has to run while m_pAudio is still held, because letting a track go may unload its group
    // through it.
    StopAllMusic();
    // The comparison keeps the end of a second manager from clearing the first one's pointer.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

QelPtr<SoundResourceMan> SoundResourceMan::Create()
{
    QelPtr<SoundResourceMan> pManager = new SoundResourceMan();
    if (TaskManager* pTasks = TaskManager::GetInstance()) pTasks->CreateTask(pManager);
    return pManager;
}

bool SoundResourceMan::ReadOption(const char* pszPath)
{
    bool bValue = false;
    // A missing option reads as false, so callers need no separate case for it.
    return XSUCCEEDED(GameOptions::GetBool(pszPath, bValue)) && bValue;
}

void SoundResourceMan::Initialise()
{
    m_pAudio = nullptr;
    m_bStarted = false;
    if (Qelmo::Exists()) {
        IXUnknown* pObject = Qelmo::Get()->GetInstance(CLSID_XAudioManager);
        IXAudioManager* pAudio = nullptr;
        if (pObject) pObject->QueryInterface(IID_IXAudioManager, reinterpret_cast<void**>(&pAudio));
        // QueryInterface has already counted a reference for the caller, so Attach takes that one
        // over. On failure pAudio is still null and the manager stays silent.
        m_pAudio.Attach(pAudio);
    }
    if (!m_pAudio) return;
    // Set before StartUp and the project load so that the pump is in place for every load that
    // follows.
    m_pAudio->SetLoadPump(&PumpLoadingScreen);
    bool bAsserts = false;
    // Passed on only when the option can be read; otherwise the audio manager keeps its own
    // setting.
    if (XSUCCEEDED(GameOptions::GetBool("?AudioAsserts", bAsserts))) m_pAudio->SetAudioAsserts(bAsserts);
    // A failed start keeps m_pAudio, so pass-through calls still reach it; HasEventSystem is what
    // tells the two cases apart.
    m_bStarted = XSUCCEEDED(m_pAudio->StartUp());
    // This zero lasts because SetVolumes returns early under the same option.
    if (ReadOption("?NoSound")) m_pAudio->SetCategoryVolume(kAudioCategory_Master, 0.0f);
    if (ReadOption("?NoMusic")) {
        m_pAudio->SetCategoryVolume(kAudioCategory_Music, 0.0f);
        m_pAudio->SetCategoryVolume(kAudioCategory_AmbientEffect, 0.0f);
    }
    LoadEventProject(kProjectDrive, kProjectFile);
}

uint32_t SoundResourceMan::LogicalUpdate(uint32_t)
{
    for (uint32_t uTrack = 0; uTrack < kNumMusicTracks; ++uTrack) {
        MusicTrack& track = m_Tracks[uTrack];
        // Release comes before the pending check, so a track that has just fallen silent starts
        // its queued music in the same update. While the fade is still audible, IsPlaying holds
        // both steps back.
        if (track.bStopping && track.pInstance && !track.pInstance->IsPlaying()) StopMusicTrack(uTrack);
        if (!track.pInstance && !track.pendingGroup.IsEmpty()) {
            // Copies: CreateMusicTrack writes the track's own names.
            const XString group = track.pendingGroup;
            const XString event = track.pendingEvent;
            CreateMusicTrack(uTrack, group.CStr(), event.CStr());
            PlayTrack(uTrack);
            // Cleared even when no instance could be made, so a bad event name is tried once and
            // not on every update.
            track.pendingGroup = XString();
            track.pendingEvent = XString();
        }
    }
    return 33;
}

// ---- The event description and its groups -----------------------------------------------------

void SoundResourceMan::LoadEventProject(const char* pszDrive, const char* pszFileName)
{
    if (!m_pAudio) return;
    const XString path = XString(pszDrive ? pszDrive : "") + "/PC/";
    // LoadProject gets a bare file name, so the media path has to be set first. For the game's own
    // project it is "audio:/PC/".
    m_pAudio->SetMediaPath(path.CStr());
    m_pAudio->LoadProject(pszFileName);
}

bool SoundResourceMan::IsProjectLoaded(const char* pszProject) const
{
    return m_pAudio && m_pAudio->IsProjectLoaded(pszProject);
}

void SoundResourceMan::LoadInGameGroups()
{
    for (const char* pszGroup : kInGameGroups) {
        LoadGroup(pszGroup, 0);
        PumpLoadingScreen();
    }
}

void SoundResourceMan::UnloadInGameGroups()
{
    for (const char* pszGroup : kInGameGroups) UnloadGroup(pszGroup);
}

void SoundResourceMan::LoadInGameFrontEndGroup()
{
    LoadGroup(kInGameFrontEndGroup, kFrontEndPriority);
}

void SoundResourceMan::UnloadInGameFrontEndGroup()
{
    UnloadGroup(kInGameFrontEndGroup);
}

void SoundResourceMan::LoadFrontEndGroups()
{
    for (const char* pszGroup : kFrontEndGroups) LoadGroup(pszGroup, kFrontEndPriority);
}

void SoundResourceMan::UnloadFrontEndGroups()
{
    for (const char* pszGroup : kFrontEndGroups) UnloadGroup(pszGroup);
}

void SoundResourceMan::LoadThemeGroups(const char* pszFirst, const char* pszSecond)
{
    LoadGroup(pszFirst, 1);
    LoadGroup(pszSecond, 0);
}

void SoundResourceMan::UnloadThemeGroups(const char* pszFirst, const char* pszSecond)
{
    UnloadGroup(pszFirst);
    UnloadGroup(pszSecond);
}

void SoundResourceMan::LoadNarrationGroup(const char* pszGroup)
{
    LoadGroup(pszGroup, kNarrationPriority);
    LoadGroup(kContingencyGroup, kNarrationPriority);
}

void SoundResourceMan::UnloadNarrationGroup(const char* pszGroup)
{
    UnloadGroup(pszGroup);
    UnloadGroup(kContingencyGroup);
}

void SoundResourceMan::LoadGroup(const char* pszGroup, uint32_t uPriority)
{
    if (m_pAudio) m_pAudio->LoadGroup(pszGroup, uPriority);
}

void SoundResourceMan::UnloadGroup(const char* pszGroup)
{
    if (m_pAudio) m_pAudio->UnloadGroup(pszGroup);
}

bool SoundResourceMan::IsGroupLoaded(const char* pszGroup) const
{
    return m_pAudio && m_pAudio->IsGroupLoaded(pszGroup);
}

bool SoundResourceMan::HasEventSystem() const
{
    return m_pAudio && m_bStarted;
}

void SoundResourceMan::SetReverb(const char* pszPreset)
{
    if (m_pAudio) m_pAudio->SetReverb(pszPreset);
}

void SoundResourceMan::PauseCategory(uint32_t uCategory)
{
    if (m_pAudio) m_pAudio->PauseCategory(uCategory);
}

void SoundResourceMan::ResumeCategory(uint32_t uCategory)
{
    if (m_pAudio) m_pAudio->ResumeCategory(uCategory);
}

// ---- Speech banks ------------------------------------------------------------------------------

XString SoundResourceMan::GetSpeechBankPath(const char* pszBank) const
{
    // The bank name is looked up by hash, and a null name is treated as empty text. When the
    // fallback is taken pszName changes too, so the path ends in the fallback's name: an unlisted
    // "Foo" gives "<sound group>/Classic", not "<sound group>/Foo".
    const char* pszName = pszBank ? pszBank : "";
    uint32_t uIndex = 0;
    if (XFAILED(ResourceGroupMan::FindEntry(kResourceType_Speech, QelScript::HashName(pszName), &uIndex))) {
        pszName = kFallbackSpeechBank;
        if (XFAILED(ResourceGroupMan::FindEntry(kResourceType_Speech, QelScript::HashName(pszName), &uIndex))) {
            // Without even the fallback there is no group to name: nothing loads or plays.
            QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(hRes)");
            return XString();
        }
    }
    const QelScript::Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_Speech, uIndex);
    if (!pGroup) return XString();
    const char* pszSoundGroup = QelScript::AsText("?Speech.SoundGroup", pGroup);
    return XString(pszSoundGroup ? pszSoundGroup : "") + "/" + pszName;
}

void SoundResourceMan::LoadSpeechBank(const char* pszBank)
{
    if (IsEmptyText(pszBank)) {
        QelAssertFailed(__FILE__, __LINE__, "strSpeechBank!=NULL && QelStrlen(strSpeechBank)>0 && \"Invalid Speech Bank\"");
        return;
    }
    const XString path = GetSpeechBankPath(pszBank);
    if (!path.IsEmpty()) LoadGroup(path.CStr(), kSpeechPriority);
}

void SoundResourceMan::UnloadSpeechBank(const char* pszBank)
{
    if (IsEmptyText(pszBank)) {
        QelAssertFailed(__FILE__, __LINE__, "strSpeechBank!=NULL && QelStrlen(strSpeechBank)>0 && \"Invalid Speech Bank\"");
        return;
    }
    // Resolved the same way as on loading, so an unlisted bank leads to the fallback's group both
    // times.
    const XString path = GetSpeechBankPath(pszBank);
    if (!path.IsEmpty()) UnloadGroup(path.CStr());
}

bool SoundResourceMan::IsSpeechBankLoaded(const char* pszBank) const
{
    // Tested before the name, so without audio an empty bank name is not reported.
    if (!m_pAudio) return false;
    if (IsEmptyText(pszBank)) {
        QelAssertFailed(__FILE__, __LINE__,
                        "pszSpeechBankName!=NULL && QelStrlen(pszSpeechBankName)>0 && \"Invalid Speech Bank\"");
        return false;
    }
    const XString path = GetSpeechBankPath(pszBank);
    return !path.IsEmpty() && IsGroupLoaded(path.CStr());
}

// ---- Volumes -------------------------------------------------------------------------------------

void SoundResourceMan::SetVolumes(float fMusicVolume, float fSFXVolume, float fNarrationVolume, float fMaster)
{
    // Only the upper bound is checked, since -1 is a legal value here.
    QELASSERT(fMusicVolume <= 1.0f);
    QELASSERT(fSFXVolume <= 1.0f);
    QELASSERT(fNarrationVolume <= 1.0f);
    if (!m_pAudio || ReadOption("?NoSound")) return;
    const bool bNoMusic = ReadOption("?NoMusic");
    // The position in this array is the category number handed to SetCategoryVolume, so the order
    // must follow the category constants. With music 0.5, effects -1, narration 0.8 and master 1,
    // the loop sets five categories and skips SFX, Custom and Frontend.
    const float afSources[kAudioCategoryCount] = {
        fSFXVolume,                                       // SFX
        fMusicVolume,                                     // AmbientEffect
        bNoMusic ? kVolumeUnchanged : fMusicVolume,  // Music
        fNarrationVolume,                                 // Speech
        fSFXVolume,                                       // Custom
        fMaster,                                          // master
        fSFXVolume,                                       // Frontend
        fNarrationVolume,                                 // SampleSpeech
    };
    for (uint32_t uCategory = 0; uCategory < kAudioCategoryCount; ++uCategory)
        if (afSources[uCategory] != kVolumeUnchanged) m_pAudio->SetCategoryVolume(uCategory, afSources[uCategory]);
}

float SoundResourceMan::GetMasterVolume() const
{
    return m_pAudio ? m_pAudio->GetCategoryVolume(kAudioCategory_Master) : 0.0f;
}

float SoundResourceMan::GetSpeechVolume() const
{
    return m_pAudio ? m_pAudio->GetCategoryVolume(kAudioCategory_Speech) : 0.0f;
}

float SoundResourceMan::GetSFXVolume() const
{
    return m_pAudio ? m_pAudio->GetCategoryVolume(kAudioCategory_SFX) : 0.0f;
}

float SoundResourceMan::GetMusicVolume() const
{
    return m_pAudio ? m_pAudio->GetCategoryVolume(kAudioCategory_Music) : 0.0f;
}

// ---- Music -----------------------------------------------------------------------------------------

bool SoundResourceMan::IsValidTrack(uint32_t uTrack)
{
    if (uTrack < kNumMusicTracks) return true;
    QelAssertFailed(__FILE__, __LINE__, "uTrack < kNumMusicTracks");
    return false;
}

void SoundResourceMan::CreateMusicTrack(uint32_t uTrack, const char* pszGroup, const char* pszEvent)
{
    if (!IsValidTrack(uTrack)) return;
    FadeOutTrack(uTrack);
    // Empties the track's names before the arguments are copied below, so pszGroup and pszEvent
    // must not point into this track's own group and event. It also leaves bStopping false for the
    // new instance.
    StopMusicTrack(uTrack);
    MusicTrack& track = m_Tracks[uTrack];
    track.group = pszGroup ? pszGroup : "";
    track.event = pszEvent ? pszEvent : "";
    LoadGroup(track.group.CStr(), kMusicPriority);
    // Without an audio manager the track keeps its names but has no instance, and the play, pause
    // and resume calls then do nothing.
    if (!m_pAudio) return;
    IXSoundInstance* pInstance = nullptr;
    m_pAudio->CreateSoundInstance(track.event.CStr(), &pInstance);
    track.pInstance.Attach(pInstance);
    if (!track.pInstance && ReadOption("AudioAsserts"))
        QelAssertFailed(__FILE__, __LINE__, "false && \"Failed to create music track\"");
}

// Leaves the pending names alone, because LogicalUpdate calls this just before it starts them.
void SoundResourceMan::StopMusicTrack(uint32_t uTrack)
{
    if (!IsValidTrack(uTrack)) return;
    MusicTrack& track = m_Tracks[uTrack];
    if (track.pInstance) {
        track.pInstance = nullptr;
        track.bStopping = false;
        // 1 - uTrack gives the other track only while there are exactly two.
        const MusicTrack& other = m_Tracks[1 - uTrack];
        // Groups are shared by name. With "Fracas/Music" on both tracks, stopping track 0 keeps
        // the group loaded; track 0's name is then empty, so stopping track 1 unloads it. The
        // names must therefore be cleared after this comparison.
        if (QelStrcmp(other.group.CStr(), track.group.CStr()) != 0) UnloadGroup(track.group.CStr());
    }
    track.group = XString();
    track.event = XString();
}

void SoundResourceMan::StopAllMusic()
{
    for (uint32_t uTrack = 0; uTrack < kNumMusicTracks; ++uTrack) StopMusicTrack(uTrack);
}

void SoundResourceMan::QueueMusic(const char* pszGroup, const char* pszEvent)
{
    // A second call before the switch replaces the first request. An empty group means nothing is
    // queued, so passing one just fades the track out.
    m_Tracks[0].pendingGroup = pszGroup ? pszGroup : "";
    m_Tracks[0].pendingEvent = pszEvent ? pszEvent : "";
    FadeOutTrack(0);
}

void SoundResourceMan::PlayTrackExclusively(uint32_t uTrack, const char* pszEvent)
{
    CreateMusicTrack(uTrack, kMusicGroup, pszEvent);
    // The new track starts before the other begins to fade, so the two overlap. LogicalUpdate lets
    // the faded one go later.
    PlayTrack(uTrack);
    FadeOutTrack(1 - uTrack);
}

void SoundResourceMan::PlayFrontEndMusic()
{
    PlayTrackExclusively(0, kMusicFrontEnd);
}

void SoundResourceMan::PlayLandscapeGeneratorMusic()
{
    PlayTrackExclusively(1, kMusicLandscapeGenerator);
}

void SoundResourceMan::PlayBattlegroundsMusic()
{
    PlayTrackExclusively(1, kMusicBattlegrounds);
}

void SoundResourceMan::PlayTrack(uint32_t uTrack)
{
    if (IsValidTrack(uTrack) && m_Tracks[uTrack].pInstance) m_Tracks[uTrack].pInstance->Play();
}

void SoundResourceMan::PauseTrack(uint32_t uTrack)
{
    if (IsValidTrack(uTrack) && m_Tracks[uTrack].pInstance) m_Tracks[uTrack].pInstance->Pause();
}

void SoundResourceMan::ResumeTrack(uint32_t uTrack)
{
    if (IsValidTrack(uTrack) && m_Tracks[uTrack].pInstance) m_Tracks[uTrack].pInstance->Resume();
}

void SoundResourceMan::FadeOutTrack(uint32_t uTrack)
{
    if (!IsValidTrack(uTrack)) return;
    MusicTrack& track = m_Tracks[uTrack];
    // The flag keeps Stop from being sent twice for one fade. The instance is kept so that the
    // fade can be heard, and bStopping is only ever true while there is an instance.
    if (!track.pInstance || track.bStopping) return;
    track.pInstance->Stop();
    track.bStopping = true;
}

bool SoundResourceMan::IsTrackStopped(uint32_t uTrack) const
{
    // A track number out of range is reported and counts as stopped.
    if (!IsValidTrack(uTrack)) return true;
    return !m_Tracks[uTrack].pInstance || m_Tracks[uTrack].bStopping;
}

bool SoundResourceMan::IsSecondTrackPlaying() const
{
    const MusicTrack& track = m_Tracks[1];
    // Stricter than the opposite of IsTrackStopped: an instance that was created but not yet
    // played is neither stopped nor playing.
    return track.pInstance && track.pInstance->IsPlaying() && !track.bStopping;
}
