/*
 * Plays one-shot events, the creatures' spoken lines and the narrator's voice, and lowers the
 * music under the narrator. A one-shot event passes a repeat check and goes to the audio manager
 * at once, while a creature's line waits in a ring from which LogicalUpdate takes one record at a
 * time, with random gaps. PlayNarration starts a volume ramp that LogicalUpdate steps and reverses
 * once the voice has ended. The ring and the repeat and speech times live in m_live, which is
 * saved and restored, so those times are kept even when nothing can sound. Scripts reach PlaySound
 * and PlayNarration through the hooks at the end.
 */
#include "Grubs/Sound/SoundMan.h"

#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/FlowScriptHook.h"
#include "Grubs/Game/GameScriptHooks.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "media/SoundNameHash.h"

#include "QelScript/QelScript.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

GRUBS_IMPLEMENT_TASK_CLASS(SoundMan, BaseManager, XEntityClass, &CLSID_SoundMan);

namespace {

// PlaySound compares whole event names with this list. Init hashes entry i into slot i, so each of
// the two lists needs kRepeats entries.
constexpr const char* kSoundRepeatNamesA[] = {"Fracas/Weapons/Explosion", "Fracas/Weapons/NapalmImpact"};
// Compared with the last part of a spoken line's event name, slash included, so a line is held
// back whichever bank speaks it: "Bank/TouchDWater" is looked up as "/TouchDWater".
constexpr const char* kSoundRepeatNamesB[] = {"/TouchDWater", "/ShallowDrown"};
// A narration line beginning so (any case) is one of the contingency group's.
constexpr const char kSoundContingencyPrefix[] = "contingency";

IXAudioManager* SoundManAudio()
{
    const SoundResourceMan* pResources = SoundResourceMan::GetInstance();
    return pResources ? pResources->GetAudioManager() : nullptr;
}

uint32_t SoundManClock()
{
    const TaskMan* pTaskMan = TaskMan::GetInstance();
    return pTaskMan ? pTaskMan->GetGameClock() : 0;
}

bool IsSoundBankName(const char* pszBank)
{
    return pszBank && *pszBank;
}

// The record's name as far as its first NUL within its bytes.
XString SpeechRecordName(const SoundManSpeechRecord& record)
{
    return XString(record.m_Name, static_cast<uint32_t>(strnlen(record.m_Name, sizeof record.m_Name)));
}

}  // namespace

// The first manager stays the instance. A second one made meanwhile is reported and does not
// replace it, and the destructor clears the pointer only for the manager it points to.
SoundMan::SoundMan()
{
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
    Init();
}

SoundMan::~SoundMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

QelPtr<SoundMan> SoundMan::Create()
{
    return QelPtr<SoundMan>(new SoundMan());
}

// Also fit to run on a manager already in use: it empties the ring, ends the ducking and replaces
// the narrator's sound. The name hashes are part of the live run, so they are filled in before any
// restore can overwrite them.
void SoundMan::Init()
{
    m_pSpeechInstance = nullptr;
    for (uint32_t i = 0; i < SoundManLive::kRepeats; ++i) {
        m_live.m_RepeatHashA[i] = SoundNameHash(kSoundRepeatNamesA[i]);
        m_live.m_RepeatHashB[i] = SoundNameHash(kSoundRepeatNamesB[i]);
    }
    m_live.m_RepeatTimeA.Fill(0);
    m_live.m_RepeatTimeB.Fill(0);
    m_live.m_GrubSpeechTime.Fill(0);
    m_live.m_DuckState = kDuck_Idle;
    m_live.m_NextSpeechTime = 0;
    // Unused bytes of the ring are zero, so that the run hashes alike everywhere.
    std::memset(m_live.m_Queue, 0, sizeof m_live.m_Queue);
    m_live.m_QueueHead = m_live.m_QueueTail = 0;
    m_live.m_CurrentEntry = -1;
    m_DuckDeadline = kNoDeadline;
    m_bNarrating = false;
    // Without an audio manager this is 0. PlayNarration reads the volume again before it ducks, so
    // a value from before the audio came up does no harm.
    m_fSavedMusicVolume = CurrentMusicVolume();
    m_fRampStartVolume = m_fSavedMusicVolume;
    // The sound sits in the task tree, which keeps its own hold on it, so dropping the pointer
    // alone would leave the old entity there.
    if (m_pNarrationSound) m_pNarrationSound->Destroy();
    m_pNarrationSound = BaseSound::Create("");
}

float SoundMan::CurrentMusicVolume() const
{
    IXAudioManager* pAudio = SoundManAudio();
    return pAudio ? pAudio->GetCategoryVolume(kAudioCategory_Music) : 0.0f;
}

void SoundMan::ApplyMusicVolume(float fVolume) const
{
    if (SoundResourceMan* pResources = SoundResourceMan::GetInstance())
        pResources->SetVolumes(fVolume, SoundResourceMan::kVolumeUnchanged, SoundResourceMan::kVolumeUnchanged, SoundResourceMan::kVolumeUnchanged);
}

// Clears the speech state between rounds, speaks at most one waiting line, notices the end of a
// narration and then steps the music ramp. The end check comes before StepDucking so that the
// restoring ramp takes its first step in the same update.
uint32_t SoundMan::LogicalUpdate(uint32_t uNow)
{
    if (!GrubTracker::GetInstance()) {
        m_live.m_QueueHead = m_live.m_QueueTail = 0;
        m_live.m_CurrentEntry = -1;
        m_live.m_NextSpeechTime = 0;
        // Every round starts its game clock at 0 again: times of the last round's clock would
        // silence the creatures and the repeat lists of the next one for as long as the last
        // round's end lasted (its results screen waits for the player).
        m_live.m_RepeatTimeA.Fill(0);
        m_live.m_RepeatTimeB.Fill(0);
        m_live.m_GrubSpeechTime.Fill(0);
    }
    // With nothing waiting, the time stays in the past, so a line queued after a pause is spoken
    // on the next update.
    if (uNow >= m_live.m_NextSpeechTime) {
        // The gap is over, so the creature that spoke last may queue a line again.
        m_live.m_CurrentEntry = -1;
        if (m_live.m_QueueHead != m_live.m_QueueTail) {
            const uint32_t uHead = m_live.m_QueueHead;
            // The record is used up and the gap begins even if SpeakRecord refuses the line, for
            // example because the creature is still within its own silence.
            SpeakRecord(m_live.m_Queue[uHead], uNow);
            // The slot keeps its contents after the head moves on, and QueueSpeech reads the
            // speaker from it. It is not overwritten meanwhile, because it lies just before the
            // head and the ring leaves that slot free.
            m_live.m_CurrentEntry = static_cast<int32_t>(uHead);
            TaskManager* pTasks = TaskManager::GetInstance();
            m_live.m_NextSpeechTime = uNow + kSpeechGapMs + (pTasks ? pTasks->LogicalRandomBelow(kSpeechGapRandomMs) : 0);
            m_live.m_QueueHead = (uHead + 1) % SoundManLive::kQueueRecords;
        }
    }
    // Start(0) has already set the voice's end time when PlayNarration sets the flag, so a voice
    // that is not playing here has ended or could not start.
    if (m_bNarrating && (!m_pNarrationSound || !m_pNarrationSound->IsPlaying())) {
        m_bNarrating = false;
        // Music that was already quieter than the duck level was not lowered, and restoring it
        // would first raise it to that level.
        if (m_fSavedMusicVolume >= kDuckLevel) {
            m_live.m_DuckState = kDuck_Restoring;
            m_DuckDeadline = uNow + kDuckRampMs;
        } else {
            m_live.m_DuckState = kDuck_Idle;
            m_DuckDeadline = kNoDeadline;
        }
    }
    StepDucking(uNow);
    return 33;
}

// Both ramps run on the milliseconds left until the deadline. The deadline is tested first because
// the times are unsigned and the subtraction would wrap once it has passed.
void SoundMan::StepDucking(uint32_t uNow)
{
    switch (m_live.m_DuckState) {
        case kDuck_Lowering:
            if (uNow >= m_DuckDeadline) {
                m_fRampStartVolume = kDuckLevel;
                m_live.m_DuckState = kDuck_Lowered;
                m_DuckDeadline = kNoDeadline;
                return;
            }
            // The part of the music above the duck level shrinks with the time left: with 250 ms
            // to go, a quarter of it remains.
            ApplyMusicVolume(kDuckLevel + (m_fRampStartVolume - kDuckLevel) * static_cast<float>(m_DuckDeadline - uNow) * 0.001f);
            return;
        case kDuck_Restoring:
            if (uNow >= m_DuckDeadline) {
                m_live.m_DuckState = kDuck_Idle;
                m_DuckDeadline = kNoDeadline;
                m_fRampStartVolume = m_fSavedMusicVolume;
                return;
            }
            // The same ramp upwards: with 250 ms to go, three quarters of the way back to the
            // saved volume is done.
            ApplyMusicVolume(kDuckLevel + (m_fSavedMusicVolume - kDuckLevel) *
                                              (1.0f - static_cast<float>(m_DuckDeadline - uNow) * 0.001f));
            return;
        default:
            // Idle, and lowered: the music rests where the lowering ramp left it.
            return;
    }
}

// No update will finish a ramp after this, so a ducked volume goes back in one step. When idle the
// volume is left alone, since the saved value may be older than the current setting.
void SoundMan::OnKill()
{
    m_pSpeechInstance = nullptr;
    if (m_live.m_DuckState != kDuck_Idle) ApplyMusicVolume(m_fSavedMusicVolume);
}

// Checks the fields that index the ring and the ducking state. The records themselves are not
// looked at here: SpeakRecord checks the creature and limits the length of the name when a line's
// turn comes.
bool SoundMan::IsUsableRun(const SoundManLive& run)
{
    return run.m_QueueHead < SoundManLive::kQueueRecords && run.m_QueueTail < SoundManLive::kQueueRecords &&
           run.m_CurrentEntry >= -1 && run.m_CurrentEntry < int32_t(SoundManLive::kQueueRecords) &&
           run.m_DuckState >= kDuck_Idle && run.m_DuckState <= kDuck_Restoring;
}

// Tests a copy before anything is taken over, so a refused block leaves the present run as it is.
// The answer is the number of bytes used, the base level's included.
uint32_t SoundMan::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        SoundManLive run;
        // Copied out because the block may lie at any address in the stream, not one aligned for
        // the struct.
        std::memcpy(&run, pIn, sizeof run);
        if (!IsUsableRun(run)) {
            // The block still has its length: the objects after this one read theirs in place.
            QelAssertFailed(__FILE__, __LINE__, "IsUsableRun(run) && \"SoundMan: refused a restored speech queue\"");
            return sizeof run + BaseManager::RestoreLiveData(pIn + sizeof run);
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}

// ---- Playing ---------------------------------------------------------------------------------------

bool SoundMan::IsRepeatTooSoon(uint32_t uHash, uint32_t uNow)
{
    for (uint32_t i = 0; i < SoundManLive::kRepeats; ++i) {
        if (m_live.m_RepeatHashA[i] != uHash) continue;
        if (uNow < m_live.m_RepeatTimeA[i] + kRepeatIntervalA) return true;
        m_live.m_RepeatTimeA[i] = uNow;
        return false;
    }
    return false;
}

void SoundMan::PlaySound(const char* pszEvent, const XVector3f& position, uint32_t uParameters,
                         const char* const* ppszNames, const float* pfValues)
{
    if (IsSimulating() || !pszEvent) return;
    // Checked before the audio manager is looked up, so the repeat times in the live run move the
    // same way on a machine without audio.
    if (IsRepeatTooSoon(SoundNameHash(pszEvent), SoundManClock())) return;
    if (IXAudioManager* pAudio = SoundManAudio())
        pAudio->PlayEvent(pszEvent, position, 1.0f, uParameters, ppszNames, pfValues, nullptr);
}

void SoundMan::PlaySoundAt2D(const char* pszEvent, float fX, float fY, uint32_t uParameters,
                             const char* const* ppszNames, const float* pfValues)
{
    PlaySound(pszEvent, {fX, fY, 0.0f}, uParameters, ppszNames, pfValues);
}

// Also works with no sound manager running: the event then goes to the audio manager directly,
// without the repeat check.
void SoundMan::PlaySoundAtOrDirect(const char* pszEvent, float fX, float fY, uint32_t uParameters,
                                   const char* const* ppszNames, const float* pfValues)
{
    if (IsSimulating()) return;
    if (SoundMan* pSounds = GetInstance()) {
        pSounds->PlaySound(pszEvent, {fX, fY, 0.0f}, uParameters, ppszNames, pfValues);
    } else if (IXAudioManager* pAudio = SoundManAudio()) {
        pAudio->PlayEvent(pszEvent, {fX, fY, 0.0f}, 1.0f, uParameters, ppszNames, pfValues, nullptr);
    }
}

void SoundMan::PlayAtTurnPosition(const char* pszEvent)
{
    if (IsSimulating()) return;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const XVector3f position = pTurn ? pTurn->GetTurnPosition() : XVector3f{0.0f, 0.0f, 0.0f};
    if (SoundMan* pSounds = GetInstance()) {
        pSounds->PlaySound(pszEvent, position);
    } else if (IXAudioManager* pAudio = SoundManAudio()) {
        pAudio->PlayEvent(pszEvent, position, 1.0f, 0, nullptr, nullptr, nullptr);
    }
}

void SoundMan::PlayImpactSound(const XVector3f& position, float fSpeed)
{
    static const char* const c_names[] = {"Size", "Velocity"};
    // Speed is scaled to at most 1: a speed of 4 gives 0.4, and 10 or more gives 1.
    const float afValues[] = {0.99f, std::min(fSpeed / 10.0f, 1.0f)};
    PlaySound(kSplashEvent, position, 2, c_names, afValues);
}

// Joins the two parts with a slash, up to 63 characters. On failure the caller's array is
// untouched. On success all 64 bytes are written, zeros after the text, so no leftovers of an
// earlier name stay in the ring.
bool SoundMan::FormatEventName(char (&aName)[64], const char* pszFirst, const char* pszSecond)
{
    char szName[sizeof aName] = {};
    const int nLength = std::snprintf(szName, sizeof szName, "%s/%s", pszFirst, pszSecond);
    if (nLength < 0 || static_cast<size_t>(nLength) >= sizeof szName) {
        // A cut name would be another event's.
        QelAssertFailed(__FILE__, __LINE__, "nLength < sizeof(m_Name) && \"SoundMan: an event name is too long\"");
        return false;
    }
    std::memcpy(aName, szName, sizeof aName);
    return true;
}

// Adds a line for a creature that is neither speaking nor already waiting, so each creature holds
// one place at most. Nothing sounds here; LogicalUpdate speaks the line when its turn comes.
void SoundMan::QueueSpeech(int32_t nGrub, const char* pszBank, const char* pszLine)
{
    if (!IsSoundBankName(pszBank)) {
        QelAssertFailed(__FILE__, __LINE__, "SpeechBankID!=0 && QelStrlen(SpeechBankID)>0 && \"Invalid speech bank\"");
        return;
    }
    if (IsSimulating() || nGrub < 0 || nGrub >= int32_t(SoundManLive::kGrubs)) return;
    // The -1 test has to come first, as it is no index into the ring.
    if (m_live.m_CurrentEntry != -1 && m_live.m_Queue[m_live.m_CurrentEntry].m_Grub == nGrub) return;
    for (uint32_t u = m_live.m_QueueHead; u != m_live.m_QueueTail; u = (u + 1) % SoundManLive::kQueueRecords)
        if (m_live.m_Queue[u].m_Grub == nGrub) return;
    // One slot always stays free to tell full from empty. With five slots, head 2 and lines in 2,
    // 3, 4 and 0, the tail is 1 and the next tail would be 2, the head, so the line is dropped.
    const uint32_t uNextTail = (m_live.m_QueueTail + 1) % SoundManLive::kQueueRecords;
    // A fifth waiting line would make the ring read as empty and lose the four. A full ring is an
    // ordinary moment of a match of many creatures (a line plays every 1.5 to 4 s while each idle
    // creature may ask for one), so the new line is dropped without a report.
    if (uNextTail == m_live.m_QueueHead) return;
    // Without a speech group for the bank there is no event to name.
    const SoundResourceMan* pResources = SoundResourceMan::GetInstance();
    const XString path = pResources ? pResources->GetSpeechBankPath(pszBank) : XString();
    if (path.IsEmpty()) return;
    SoundManSpeechRecord& record = m_live.m_Queue[m_live.m_QueueTail];
    if (!FormatEventName(record.m_Name, path.CStr(), pszLine ? pszLine : "")) return;
    record.m_Grub = nGrub;
    // Moved last, so a name that could not be formed leaves its slot outside the ring.
    m_live.m_QueueTail = uNextTail;
}

// Speaks one record unless its creature is still silent or the line was heard too recently. The
// times are kept with or without audio; only the middle part, which makes and plays the instance,
// depends on it.
void SoundMan::SpeakRecord(const SoundManSpeechRecord& record, uint32_t uNow)
{
    if (IsSimulating()) return;
    // A record restored from a peer may name any creature.
    if (record.m_Grub < 0 || record.m_Grub >= int32_t(SoundManLive::kGrubs)) return;
    if (uNow < m_live.m_GrubSpeechTime[record.m_Grub]) return;
    const XString name = SpeechRecordName(record);
    // The pointer stays on the slash because the listed names begin with one. A name without a
    // slash is hashed whole.
    const char* pszLine = std::strrchr(name.CStr(), '/');
    const uint32_t uLineHash = SoundNameHash(pszLine ? pszLine : name.CStr());
    for (uint32_t j = 0; j < SoundManLive::kRepeats; ++j) {
        if (m_live.m_RepeatHashB[j] != uLineHash) continue;
        if (uNow < m_live.m_RepeatTimeB[j] + kRepeatIntervalB) return;
        m_live.m_RepeatTimeB[j] = uNow;
        break;
    }
    if (SoundManAudio()) {
        // Kept in a member so that the instance outlives this call; the next spoken line takes its
        // place.
        m_pSpeechInstance = FindEvent(name.CStr());
        if (m_pSpeechInstance) {
            // Stays at the origin when there is no tracker to ask.
            XVector2f position = {0.0f, 0.0f};
            if (const GrubTracker* pTracker = GrubTracker::GetInstance()) pTracker->GetGrubPosition(record.m_Grub, position);
            m_pSpeechInstance->SetPosition({position.x, position.y, 0.0f}, true);
            if (const GrubStats* pStats = GrubStats::GetInstance()) {
                const float fVoice = pStats->GetClassValue(record.m_Grub);
                // Only a positive class value changes the pitch; otherwise the event keeps its
                // own.
                if (fVoice > 0.0f) m_pSpeechInstance->SetPitch(fVoice, true);
            }
            m_pSpeechInstance->Play();
        }
    }
    // Drawn whether or not anything sounds, so that every peer draws alike.
    TaskManager* pTasks = TaskManager::GetInstance();
    const uint32_t uDelay = kSpeechGapMs + (pTasks ? pTasks->LogicalRandomBelow(kSpeechGapRandomMs) : 0);
    // Holds the time from which this creature may speak again, unlike the repeat lists, which hold
    // the time of the last play. Its delay is drawn apart from the gap that LogicalUpdate draws
    // for all creatures.
    m_live.m_GrubSpeechTime[record.m_Grub] = uNow + uDelay;
}

// Speaks at once at a point, for no particular creature, so the ring, the creatures' silences and
// the repeat list play no part.
void SoundMan::PlaySpeechAt(const char* pszBank, const char* pszLine, const XVector3f& position)
{
    if (IsSimulating()) return;
    if (!IsSoundBankName(pszBank)) {
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Invalid speech bank\"");
        return;
    }
    const SoundResourceMan* pResources = SoundResourceMan::GetInstance();
    IXAudioManager* pAudio = SoundManAudio();
    if (!pAudio) return;
    // The resource manager needs no test here: the audio manager comes from it, so a non-null one
    // means both exist.
    const XString path = pResources->GetSpeechBankPath(pszBank);
    char aName[64];
    if (path.IsEmpty() || !FormatEventName(aName, path.CStr(), pszLine ? pszLine : "")) return;
    pAudio->PlayEvent(aName, position, 1.0f, 0, nullptr, nullptr, nullptr);
}

void SoundMan::PlayClassicSpeechAt(const char* pszLine, float fX, float fY)
{
    PlaySpeechAt(SoundResourceMan::kFallbackSpeechBank, pszLine, {fX, fY, 0.0f});
}

// Gives the narrator's one sound a new line, cutting off the one before, and starts lowering the
// music if it is louder than the duck level. A line of the contingency group gets its name from
// its own format, and pszGroup is then ignored.
void SoundMan::PlayNarration(const char* pszGroup, const char* pszLine)
{
    // Narration is silent while the AI simulates, as every other sound is.
    if (IsSimulating()) return;
    if (!m_pNarrationSound) {
        QelAssertFailed(__FILE__, __LINE__, "GetInstance()->m_pNarrationSound != NULL");
        return;
    }
    const char* pszText = pszLine ? pszLine : "";
    char aName[64] = {};
    // The array's size counts the NUL, hence the minus 1; with it, only the exact word would match
    // and not a longer line beginning with it.
    const bool bContingency = QelStrnicmp(pszText, kSoundContingencyPrefix, sizeof kSoundContingencyPrefix - 1) == 0;
    if (bContingency) {
        const int nLength = std::snprintf(aName, sizeof aName, kContingencyFormat, pszText);
        if (nLength < 0 || static_cast<size_t>(nLength) >= sizeof aName) {
            QelAssertFailed(__FILE__, __LINE__, "nLength < sizeof(m_Name) && \"SoundMan: an event name is too long\"");
            return;
        }
    } else if (!FormatEventName(aName, pszGroup ? pszGroup : "", pszText)) {
        return;
    }
    m_pNarrationSound->SetSoundId(aName);
    m_pNarrationSound->Start(0);
    const float fMusic = CurrentMusicVolume();
    // Saved only while no ducking is under way. A second narration during a ramp would otherwise
    // save the lowered volume, and the music would never get back to its full level.
    if (!m_bNarrating && m_live.m_DuckState == kDuck_Idle) m_fSavedMusicVolume = m_fRampStartVolume = fMusic;
    if (fMusic > kDuckLevel) {
        m_bNarrating = true;
        m_live.m_DuckState = kDuck_Lowering;
        m_DuckDeadline = GameClock() + kDuckRampMs;
        // The ramp starts from the volume heard now, so a narration that interrupts a restoring
        // ramp does not make the music jump.
        m_fRampStartVolume = fMusic;
    }
}

// Fades the voice and begins the restoring ramp itself. With m_bNarrating cleared, LogicalUpdate
// does not start that ramp again when it finds the voice silent.
void SoundMan::StopNarration()
{
    if (m_pNarrationSound) m_pNarrationSound->Stop(BaseSound::kStop_Fade);
    m_bNarrating = false;
    if (m_fSavedMusicVolume < kDuckLevel) {
        m_live.m_DuckState = kDuck_Idle;
        m_DuckDeadline = kNoDeadline;
    } else {
        m_live.m_DuckState = kDuck_Restoring;
        m_DuckDeadline = GameClock() + kDuckRampMs;
    }
}

// Makes a new instance that the caller owns and has to play. Null without an audio manager or when
// no instance was made.
QelPtr<IXSoundInstance> SoundMan::FindEvent(const char* pszEvent) const
{
    IXAudioManager* pAudio = SoundManAudio();
    if (!pAudio) return nullptr;
    IXSoundInstance* pInstance = nullptr;
    pAudio->CreateSoundInstance(pszEvent, &pInstance);
    QelPtr<IXSoundInstance> pHeld;
    // Attach takes over the reference that came with the new instance instead of adding another,
    // which would keep it from ever being freed.
    pHeld.Attach(pInstance);
    return pHeld;
}

void SoundMan::StopSoundEvent(const char* pszEvent) const
{
    if (IXAudioManager* pAudio = SoundManAudio()) pAudio->StopEvent(pszEvent);
}

bool SoundMan::SoundEventExists(const char* pszEvent) const
{
    IXAudioManager* pAudio = SoundManAudio();
    return pAudio && pAudio->EventExists(pszEvent);
}

// ---- Script natives ----------------------------------------------------------------------------------

namespace {

const uint32_t kSoundIdName = QelScript::HashName("sound_id");
const uint32_t kSoundXName = QelScript::HashName("x");
const uint32_t kSoundYName = QelScript::HashName("y");
const uint32_t kNarrationIdName = QelScript::HashName("NarrationSoundID");

}  // namespace

// Reads its arguments by hashed name. The first one that cannot be read ends the call with its
// error, and nothing plays.
HRESULT SoundMan::ScriptPlaySoundHook(QelScript::Stack& stack)
{
    QelScript::Text soundId;
    float fX = 0.0f, fY = 0.0f;
    HRESULT hr = stack[kSoundIdName].GetText(soundId);
    if (XSUCCEEDED(hr)) hr = stack[kSoundXName].GetFloat(fX);
    if (XSUCCEEDED(hr)) hr = stack[kSoundYName].GetFloat(fY);
    if (XFAILED(hr)) return hr;
    PlaySound(soundId.CStr(), {fX, fY, 0.0f});
    return S_OK;
}

// The line is spoken from the first team's speech bank. With no teams the bank is empty, and a
// line outside the contingency group is then named "/" and its text.
HRESULT SoundMan::ScriptPlayNarrationHook(QelScript::Stack& stack)
{
    QelScript::Text line;
    const HRESULT hr = stack[kNarrationIdName].GetText(line);
    if (XFAILED(hr)) return hr;
    const XString bank = MatchSpec::GetNumTeams() > 0 ? MatchSpec::GetSpeechBank(0) : XString();
    PlayNarration(bank.CStr(), line.CStr());
    return S_OK;
}

// The entry point the script calls: it hands the argument names and the member function to
// CallFlowScriptHook. The names must be the ones that the member function reads from the stack.
HRESULT SoundMan::ScriptPlaySoundHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {kSoundIdName, kSoundXName, kSoundYName};
    return CallFlowScriptHook(stack, "ScriptPlaySoundHookThunk", "SoundMan", c_names, std::size(c_names),
                              &SoundMan::ScriptPlaySoundHook);
}

HRESULT SoundMan::ScriptPlayNarrationHookThunk(QelScript::Stack& stack)
{
    static const uint32_t c_names[] = {kNarrationIdName};
    return CallFlowScriptHook(stack, "ScriptPlayNarrationHookThunk", "SoundMan", c_names, std::size(c_names),
                              &SoundMan::ScriptPlayNarrationHook);
}

namespace {

// Pairs the names that scripts call with their thunks. The table below is built from this array,
// so a new native needs just one more row here.
const GameScriptHook kSoundScriptHooks[] = {
    GAME_SCRIPT_HOOK("PlayNarration", SoundMan::ScriptPlayNarrationHookThunk),
    GAME_SCRIPT_HOOK("PlaySound", SoundMan::ScriptPlaySoundHookThunk),
};

GameScriptHookTable g_SoundScriptHooks(kSoundScriptHooks, static_cast<uint32_t>(std::size(kSoundScriptHooks)));

}  // namespace

HRESULT SoundMan::RegisterScriptHooks(QelScript::Store& store)
{
    return g_SoundScriptHooks.Register(store);
}

void SoundMan::UnregisterScriptHooks(QelScript::Store& store)
{
    g_SoundScriptHooks.Unregister(store);
}
