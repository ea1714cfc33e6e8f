#pragma once
// The game's front door for sound during play: named events played once at a point (a few loud
// ones dropped when they repeat within 200 ms), the lines creatures speak, queued so that they do
// not talk over each other (a line ending like a recent one of list B is not spoken within 5 s),
// and narration through one sound entity, which lowers the music while it plays (ducking: down
// to 0.3 over 1 s, back over 1 s).
//
// One manager, made by the front end and by the match as a child of the flow. Its timers run on
// game time and its live run (456 bytes: the repeat filters' hashes and times, the creatures'
// speech times, the next speech time, the five-record speech ring, its head, tail and current
// record and the duck state) is saved and restored with the task tree. The gap after a spoken
// line draws the logical random generator whether or not any sound plays, so a run with sound
// and one without stay alike. While the AI simulates shots nothing plays and no repeat time moves.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Game/PropertyArray.h"

#include "app/IXMediaManagers.h"

#include "QelScript/Stack.h"
#include "QelScript/Store.h"
#include "XBase/QelLiveLevel.h"
#include "XBase/XString.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

class BaseSound;

inline constexpr GUID CLSID_SoundMan = QelMakeGuid("{631419A2-1F14-474F-B11F-93909ECBFFD7}");

struct SoundManSpeechRecord
{
    int32_t m_Grub;
    // An event name of at most 63 characters and its NUL; read only up to its first NUL.
    char m_Name[64];
};

struct SoundManLive
{
    static constexpr uint32_t kRepeats = 2;
    static constexpr uint32_t kGrubs = 16;
    static constexpr uint32_t kQueueRecords = 5;

    PropertyArray<uint32_t, kRepeats> m_RepeatHashA;
    PropertyArray<uint32_t, kRepeats> m_RepeatHashB;
    PropertyArray<uint32_t, kRepeats> m_RepeatTimeA;
    PropertyArray<uint32_t, kRepeats> m_RepeatTimeB;
    PropertyArray<uint32_t, kGrubs> m_GrubSpeechTime;
    uint32_t m_NextSpeechTime;
    SoundManSpeechRecord m_Queue[kQueueRecords];
    // Ring positions 0 to 4; head == tail is empty.
    uint32_t m_QueueHead;
    uint32_t m_QueueTail;
    // The record being spoken, -1 for none.
    int32_t m_CurrentEntry;
    int32_t m_DuckState;
};
static_assert(sizeof(SoundManLive) == 456);
static_assert(offsetof(SoundManLive, m_RepeatTimeA) == 16);
static_assert(offsetof(SoundManLive, m_GrubSpeechTime) == 32);
static_assert(offsetof(SoundManLive, m_NextSpeechTime) == 96);
static_assert(offsetof(SoundManLive, m_Queue) == 100);
static_assert(offsetof(SoundManLive, m_QueueHead) == 440);
static_assert(offsetof(SoundManLive, m_DuckState) == 452);

class SoundMan : public QelLiveLevel<BaseManager, SoundManLive, 456>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    using LiveLevel = QelLiveLevel<BaseManager, SoundManLive, 456>;

    enum eDuckState : int32_t
    {
        kDuck_Idle = 0,
        kDuck_Lowering = 1,
        kDuck_Lowered = 2,
        kDuck_Restoring = 3,
    };

    static constexpr float kDuckLevel = 0.3f;
    static constexpr uint32_t kDuckRampMs = 1000;
    static constexpr uint32_t kRepeatIntervalA = 200;
    static constexpr uint32_t kRepeatIntervalB = 5000;
    static constexpr uint32_t kSpeechGapMs = 1500;
    static constexpr uint32_t kSpeechGapRandomMs = 2500;
    static constexpr uint32_t kNoDeadline = 0xFFFFFFFF;
    static constexpr const char* kContingencyFormat = "Fracas/Narrator/Contingency/%s";
    static constexpr const char* kSplashEvent = "Fracas/Water/Splash";

    // Runs Init; a second manager reports "c_pTheInstance == 0" and leaves the first the instance.
    SoundMan();
    ~SoundMan() override;

    static SoundMan* GetInstance() { return c_pTheInstance; }
    // A new manager (not in any tree).
    static QelPtr<SoundMan> Create();

    // The repeat lists with their times at 0, every creature free to speak, the queue empty, no
    // ducking, the saved music volume read, and a new narration sound.
    void Init();
    void Start() override { Init(); }
    // The speech queue and the ducking; always 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // Lets the line go and, while ducked, gives the music its saved volume back at once.
    void OnKill() override;
    // A run whose ring positions, current record or duck state no manager makes is refused with a
    // report, keeping the state as it was.
    uint32_t RestoreLiveData(const uint8_t* pIn) override;
    static bool IsUsableRun(const SoundManLive& run);

    // ---- Playing ----------------------------------------------------------------------------------
    // The repeat filter, then the event once at the point with its named parameters.
    void PlaySound(const char* pszEvent, const XVector3f& position, uint32_t uParameters = 0,
                   const char* const* ppszNames = nullptr, const float* pfValues = nullptr);
    void PlaySoundAt2D(const char* pszEvent, float fX, float fY, uint32_t uParameters = 0,
                       const char* const* ppszNames = nullptr, const float* pfValues = nullptr);
    // Through the manager when there is one, else straight through the audio manager.
    static void PlaySoundAtOrDirect(const char* pszEvent, float fX, float fY, uint32_t uParameters = 0,
                                    const char* const* ppszNames = nullptr, const float* pfValues = nullptr);
    // At the current creature's position held by the turn statistics ((0, 0, 0) without them).
    static void PlayAtTurnPosition(const char* pszEvent);
    // "Fracas/Water/Splash" with "Size" 0.99 and "Velocity" min(speed / 10, 1).
    void PlayImpactSound(const XVector3f& position, float fSpeed);
    // Queues the line "<bank path>/<line>" for creature 0 to 15; a creature speaking or waiting,
    // a full ring and a name beyond 63 characters drop it (the last reported).
    void QueueSpeech(int32_t nGrub, const char* pszBank, const char* pszLine);
    // The bank's line at once, past the queue and the filters.
    void PlaySpeechAt(const char* pszBank, const char* pszLine, const XVector3f& position);
    void PlayClassicSpeechAt(const char* pszLine, float fX, float fY);
    // "<group>/<line>", or "Fracas/Narrator/Contingency/<line>" for a line that begins
    // "contingency" (any case), through the narration sound; ducks the music above 0.3.
    void PlayNarration(const char* pszGroup, const char* pszLine);
    void StopNarration();
    // A new instance of the event, or null.
    QelPtr<IXSoundInstance> FindEvent(const char* pszEvent) const;
    void StopSoundEvent(const char* pszEvent) const;
    bool SoundEventExists(const char* pszEvent) const;

    // ---- State, for the tests and the tools --------------------------------------------------------
    const SoundManLive& GetLive() const { return m_live; }
    BaseSound* GetNarrationSound() const { return m_pNarrationSound; }
    IXSoundInstance* GetSpeechInstance() const { return m_pSpeechInstance; }
    bool IsNarrating() const { return m_bNarrating; }
    float GetSavedMusicVolume() const { return m_fSavedMusicVolume; }
    uint32_t GetDuckDeadline() const { return m_DuckDeadline; }

    // ---- Script natives ------------------------------------------------------------------------------
    // "PlaySound" (sound_id, x, y) and "PlayNarration" (NarrationSoundID, with the match's first
    // speech bank as the group); each answers the first argument it cannot read.
    HRESULT ScriptPlaySoundHook(QelScript::Stack& stack);
    HRESULT ScriptPlayNarrationHook(QelScript::Stack& stack);
    static HRESULT ScriptPlaySoundHookThunk(QelScript::Stack& stack);
    static HRESULT ScriptPlayNarrationHookThunk(QelScript::Stack& stack);
    static HRESULT RegisterScriptHooks(QelScript::Store& store);
    static void UnregisterScriptHooks(QelScript::Store& store);

private:
    // Whether a list-A event repeats too soon; when not, its time becomes now.
    bool IsRepeatTooSoon(uint32_t uHash, uint32_t uNow);
    void SpeakRecord(const SoundManSpeechRecord& record, uint32_t uNow);
    void StepDucking(uint32_t uNow);
    void ApplyMusicVolume(float fVolume) const;
    float CurrentMusicVolume() const;
    // "%s/%s" into a record's name; false (reported) when it does not fit.
    static bool FormatEventName(char (&aName)[64], const char* pszFirst, const char* pszSecond);

    static inline SoundMan* c_pTheInstance = nullptr;

    QelPtr<IXSoundInstance> m_pSpeechInstance;
    // Outside the run: not saved.
    float m_fSavedMusicVolume = 0.0f;
    float m_fRampStartVolume = 0.0f;
    uint32_t m_DuckDeadline = kNoDeadline;
    bool m_bNarrating = false;
    QelPtr<BaseSound> m_pNarrationSound;
};
