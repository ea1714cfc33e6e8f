#pragma once
// A sound that lives in the game's task tree as an entity: a game object makes one for each sound
// it owns and keeps, and the sound manager one as the narrator's voice. It holds the sound
// instance of one event, can start after a number of logical updates, may follow a trackable
// entity, keeps two parameter values, and knows from game time whether it still plays: its end
// time is the game time at which its event ends (0xFFFFFFFF: until stopped, for an event of
// endless or unknown length; 0: not playing).
//
// Its live run (100 bytes: the attach handle, the event name, the end time, the two parameters,
// the start countdown, the position and the volume) is saved and restored with snapshots and
// replays; the instance is not: after a restore the instance of a sound that plays until stopped
// starts again and that of a timed one stops, the run staying as it was restored. While the AI simulates shots nothing starts and every play
// operation does nothing. Without the class registered, or without an audio manager, there is no
// instance and nothing sounds; the run is the same either way.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/PropertyArray.h"

#include "app/IXMediaManagers.h"

#include "XBase/QelLiveLevel.h"
#include "XMath/XVector3.h"

#include <cstddef>
#include <cstdint>

class AvatarHandle;

inline constexpr GUID CLSID_BaseSound = QelMakeGuid("{C39F5B8C-C3FA-4C9B-ABD6-E482FE5340F5}");

inline constexpr uint32_t kMaxSoundParameters = 2;

struct BaseSoundLive
{
    TrackableHandle m_AttachTarget;
    // At most 63 characters and a NUL; all zero when empty. Read only up to its first NUL.
    char m_Name[64];
    uint32_t m_EndTime;
    PropertyArray<float, kMaxSoundParameters> m_Parameters;
    // Logical updates left before a delayed start; 0 for none (a negative one counts as 0).
    int32_t m_Countdown;
    XVector3f m_Position;
    float m_Volume;
};
static_assert(sizeof(BaseSoundLive) == 100);
static_assert(offsetof(BaseSoundLive, m_Name) == 4);
static_assert(offsetof(BaseSoundLive, m_EndTime) == 68);
static_assert(offsetof(BaseSoundLive, m_Parameters) == 72);
static_assert(offsetof(BaseSoundLive, m_Countdown) == 80);
static_assert(offsetof(BaseSoundLive, m_Position) == 84);
static_assert(offsetof(BaseSoundLive, m_Volume) == 96);

class BaseSound : public QelLiveLevel<BaseEntity, BaseSoundLive, 100>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    using LiveLevel = QelLiveLevel<BaseEntity, BaseSoundLive, 100>;

    // Ways to stop, each acting only while the instance plays: at once with the instance let go,
    // the event's fade-out with the instance kept, the event's key-off (at once when it has none).
    static constexpr uint32_t kStop_Now = 0;
    static constexpr uint32_t kStop_Fade = 1;
    static constexpr uint32_t kStop_KeyOff = 2;
    static constexpr uint32_t kPlaysUntilStopped = 0xFFFFFFFF;

    BaseSound();
    ~BaseSound() override;

    // A new sound made by class identifier, started, added under the task tree's root and given
    // the event (null or "" for none). Null when the class is not registered.
    static QelPtr<BaseSound> Create(const char* pszSoundId = nullptr);
    static void Create(QelPtr<BaseSound>& out, const char* pszSoundId = nullptr);

    // Clears the name, the end time, the parameters, the countdown and the position.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // A playing sound fades out.
    void OnKill() override;
    // A playing instance pauses and resumes with the entity.
    void Disable() override;
    void Enable() override;
    void OnPostRestore() override;

    // Its own peeks and pokes answer nothing.
    void Peek(uint32_t, PeekPokeData&, uint8_t) override {}
    void Poke(uint32_t, PeekPokeData&, uint8_t) override {}

    // Position (x, y, 0) and countdown: 0 starts now, n on the n-th logical update.
    virtual void StartAt(float fX, float fY, int32_t nCountdown);
    virtual void Start(int32_t nCountdown);
    // The game clock is before the end time.
    virtual bool IsPlaying() const;
    virtual void Stop(uint32_t uMode);
    // The index is 0 or 1; E_FAIL without an instance (the value is kept for the next start).
    virtual HRESULT SetParameter(int32_t nIndex, float fValue);
    // Without an instance the value lands in parameter 0 and the answer is E_FAIL.
    virtual HRESULT SetParameterByName(const char* pszName, float fValue);

    // Stops the sound at once, then takes the id (at most 63 characters; a longer one is refused
    // and the name left empty).
    void SetSoundId(const char* pszSoundId);
    const char* GetSoundId() const { return m_live.m_Name; }
    bool HasCue() const { return m_live.m_Name[0] != '\0'; }
    void SetPosition(const XVector3f& position);
    void SetPosition2D(float fX, float fY) { SetPosition({fX, fY, 0.0f}); }
    const XVector3f& GetPosition() const { return m_live.m_Position; }
    void SetVolume(float fVolume);
    float GetParameter(int32_t nIndex) const;
    float GetParameterByName(const char* pszName) const;
    // The instance's index of the parameter; 0 without an instance.
    int32_t FindParameter(const char* pszName) const;

    // Stores the position and starts now; the sound keeps to positions it is moved to.
    void PlayAt(const XVector3f& position, bool bFollow);
    // Follows the avatar's entity (its "Pos3") and starts now.
    void PlayAtAvatar(const AvatarHandle& avatar);
    // Follows the target (its "Pos3") and starts now. Only the instance moves with the target:
    // the run keeps the target's handle and the origin, so where a drawn frame placed the target
    // never reaches the run.
    void PlayAtTarget(TrackableHandle target);
    // Takes the sound out of the task tree (a playing one fades); the owner drops its reference.
    void Destroy();

    TrackableHandle GetAttachTarget() const { return m_live.m_AttachTarget; }
    void SetAttachTarget(TrackableHandle target) { m_live.m_AttachTarget = target; }
    uint32_t GetEndTime() const { return m_live.m_EndTime; }
    int32_t GetCountdown() const { return m_live.m_Countdown; }
    IXSoundInstance* GetInstance() const { return m_pInstance; }

protected:
    // Makes and plays the instance unless it plays already (nothing while the AI simulates or
    // without a name), and places it.
    void StartNow();
    void FollowTarget();
    // A new instance of the named event in place of the old one; none without an audio manager.
    void MakeInstance();

private:
    QelPtr<IXSoundInstance> m_pInstance;
};
