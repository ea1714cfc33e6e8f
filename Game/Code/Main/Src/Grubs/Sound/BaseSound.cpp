/*
 * Plays one named sound as an entity of the task tree. The run (name, end time, countdown,
 * position, parameters, volume, target) lives in m_live, and the audio instance is made from it
 * when the sound starts. Whether it is playing is judged by the game clock against the end time,
 * not by asking the instance. Every use of the instance allows for there being none. Starting with
 * a countdown leaves the actual start to LogicalUpdate, which also follows the target and ends
 * sounds whose time is over.
 */
#include "Grubs/Sound/BaseSound.h"

#include "Grubs/Cameras/PeekPoke.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundResourceMan.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(BaseSound, BaseEntity, XEntityClass, &CLSID_BaseSound);

namespace {

// Null when there is no resource manager; MakeInstance then leaves the sound without an instance.
IXAudioManager* SoundAudioManager()
{
    const SoundResourceMan* pResources = SoundResourceMan::GetInstance();
    return pResources ? pResources->GetAudioManager() : nullptr;
}

}  // namespace

// Start does not reset the target or the volume, so these two starting values are set here.
BaseSound::BaseSound()
{
    m_live.m_AttachTarget = g_NullTrackable;
    m_live.m_Volume = 1.0f;
}

BaseSound::~BaseSound() = default;

QelPtr<BaseSound> BaseSound::Create(const char* pszSoundId)
{
    QelPtr<BaseSound> pSound = CreateGameObjectOfKind<BaseSound>(CLSID_BaseSound);
    if (!pSound) return nullptr;
    // Start clears the name, so it has to run before SetSoundId. Without a tree root the sound is
    // not added to the tree and gets no updates from it.
    pSound->Start();
    TaskMan* pTaskMan = TaskMan::GetInstance();
    if (pTaskMan && pTaskMan->GetRoot()) pTaskMan->AddChild(pTaskMan->GetRoot(), pSound);
    pSound->SetSoundId(pszSoundId);
    return pSound;
}

void BaseSound::Create(QelPtr<BaseSound>& out, const char* pszSoundId)
{
    out = Create(pszSoundId);
}

void BaseSound::Start()
{
    std::memset(m_live.m_Name, 0, sizeof m_live.m_Name);
    m_live.m_EndTime = 0;
    m_live.m_Parameters.Fill(0.0f);
    m_live.m_Countdown = 0;
    m_live.m_Position = {0.0f, 0.0f, 0.0f};
}

// 0 starts at once; a positive count is worked off by LogicalUpdate, one per update, so 1 starts
// on the next one.
void BaseSound::StartAt(float fX, float fY, int32_t nCountdown)
{
    m_live.m_Position = {fX, fY, 0.0f};
    m_live.m_Countdown = nCountdown;
    if (nCountdown == 0) StartNow();
}

void BaseSound::Start(int32_t nCountdown)
{
    StartAt(0.0f, 0.0f, nCountdown);
}

void BaseSound::StartNow()
{
    if (IsSimulating() || !HasCue()) return;
    // A sound that is already playing is not restarted, only moved.
    if (!IsPlaying()) {
        MakeInstance();
        if (m_pInstance) {
            m_pInstance->Play();
            const int32_t nLength = m_pInstance->GetLengthMs();
            // A length of 0 or -1 gives no end to compute, so the sound runs until stopped.
            // Otherwise a length of 1200 started at clock 5000 ends at 6200.
            m_live.m_EndTime = nLength == 0 || nLength == -1 ? kPlaysUntilStopped : GameClock() + static_cast<uint32_t>(nLength);
        }
    }
    if (m_pInstance) m_pInstance->SetPosition(m_live.m_Position, true);
}

void BaseSound::MakeInstance()
{
    m_pInstance = nullptr;
    IXAudioManager* pAudio = SoundAudioManager();
    if (!pAudio || !HasCue()) return;
    // The run's name may come from a peer: only up to its first NUL counts.
    const XString name(m_live.m_Name, static_cast<uint32_t>(strnlen(m_live.m_Name, sizeof m_live.m_Name)));
    IXSoundInstance* pInstance = nullptr;
    pAudio->CreateSoundInstance(name.CStr(), &pInstance);
    // Attach takes over the reference that CreateSoundInstance handed out. If the call gave
    // nothing, the member stays null.
    m_pInstance.Attach(pInstance);
}

bool BaseSound::IsPlaying() const
{
    // The clock is unsigned, so an end time of 0 is never ahead of it and means not playing.
    return GameClock() < m_live.m_EndTime;
}

// An immediate stop drops the instance, while a fade keeps it so that it can die away. A key-off
// that fails becomes an immediate stop. The end time is cleared in all cases, even without an
// instance.
void BaseSound::Stop(uint32_t uMode)
{
    if (m_pInstance && m_pInstance->IsPlaying()) {
        if (uMode == kStop_Now) {
            m_pInstance->StopNow();
            m_pInstance = nullptr;
        } else if (uMode == kStop_Fade) {
            m_pInstance->Stop();
        } else if (uMode == kStop_KeyOff && XFAILED(m_pInstance->KeyOff())) {
            m_pInstance->StopNow();
        }
    }
    m_live.m_EndTime = 0;
}

uint32_t BaseSound::LogicalUpdate(uint32_t uGameClock)
{
    if (m_live.m_Countdown > 0) {
        if (m_live.m_Countdown == 1) {
            // StartNow leaves a playing sound as it is, so the old one must be stopped first to be
            // heard afresh.
            if (IsPlaying()) Stop(kStop_Now);
            StartNow();
            // Values set during the countdown were only stored, and the instance has just been
            // made, so they are sent to it now.
            for (int32_t i = 0; i < int32_t(kMaxSoundParameters); ++i) SetParameter(i, m_live.m_Parameters[i]);
        }
        --m_live.m_Countdown;
    }
    FollowTarget();
    if (m_live.m_EndTime != 0 && m_live.m_EndTime < uGameClock) Stop(kStop_Fade);
    return 33;
}

// Moves only the instance. The position in m_live stays as it was set.
void BaseSound::FollowTarget()
{
    if (m_live.m_AttachTarget == g_NullTrackable || !m_pInstance || !IsPlaying()) return;
    // A target that has gone is no longer followed; asking it would be reported every pass.
    if (!Trackable::Find(m_live.m_AttachTarget)) return;
    PeekPokeData data;
    if (Trackable::Peek(m_live.m_AttachTarget, kFourCC_Pos3, data))
        m_pInstance->SetPosition(Trackable::ReadVector3(data), true);
}

void BaseSound::OnKill()
{
    if (IsPlaying()) Stop(kStop_Fade);
}

void BaseSound::Disable()
{
    if (m_pInstance && IsPlaying()) m_pInstance->Pause();
    LiveLevel::Disable();
}

void BaseSound::Enable()
{
    // Resumes only what is paused, so a sound that was stopped meanwhile does not start again.
    if (m_pInstance && m_pInstance->IsPaused()) m_pInstance->Resume();
    LiveLevel::Enable();
}

// The restored run decides and only the instance follows it: the run stays exactly as restored,
// whether or not there is sound, so a playback and its recording, and peers with and without
// sound, keep the same bytes.
void BaseSound::OnPostRestore()
{
    LiveLevel::OnPostRestore();
    if (IsSimulating()) return;
    // The old instance belongs to the run before the restore, so it is cut off whatever the new
    // state says.
    if (m_pInstance) m_pInstance->StopNow();
    m_pInstance = nullptr;
    // Only sounds without an end are taken up again; one with a set length stays silent after a
    // restore.
    if (m_live.m_EndTime != kPlaysUntilStopped) return;
    MakeInstance();
    if (!m_pInstance) return;
    m_pInstance->Play();
    m_pInstance->SetPosition(m_live.m_Position, true);
    FollowTarget();
    // Goes to the instance directly, because SetParameter would also write to m_live.
    for (uint32_t u = 0; u < kMaxSoundParameters; ++u) m_pInstance->SetParameterByIndex(int32_t(u), m_live.m_Parameters[u]);
    m_pInstance->SetVolume(m_live.m_Volume, true);
}

HRESULT BaseSound::SetParameter(int32_t nIndex, float fValue)
{
    if (nIndex >= int32_t(kMaxSoundParameters)) {
        QelAssertFailed(__FILE__, __LINE__,
                        "nIdx < kMaxSoundParameters && \"Too many sound parameter values. Increase kMaxSoundParameters\"");
        return E_INVALIDARG;
    }
    if (nIndex < 0) {
        QelAssertFailed(__FILE__, __LINE__, "nIdx >= 0");
        return E_INVALIDARG;
    }
    // Stored before the instance is looked at, so the value is kept for a later start even when
    // the call returns E_FAIL.
    m_live.m_Parameters[nIndex] = fValue;
    return m_pInstance ? m_pInstance->SetParameterByIndex(nIndex, fValue) : E_FAIL;
}

HRESULT BaseSound::SetParameterByName(const char* pszName, float fValue)
{
    const int32_t nIndex = FindParameter(pszName);
    if (nIndex == -1) return E_FAIL;
    return SetParameter(nIndex, fValue);
}

float BaseSound::GetParameter(int32_t nIndex) const
{
    if (nIndex < 0 || nIndex >= int32_t(kMaxSoundParameters)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= nIndex) && (nIndex < size)");
        return 0.0f;
    }
    return m_live.m_Parameters[nIndex];
}

float BaseSound::GetParameterByName(const char* pszName) const
{
    const int32_t nIndex = FindParameter(pszName);
    return nIndex >= 0 && nIndex < int32_t(kMaxSoundParameters) ? m_live.m_Parameters[nIndex] : 0.0f;
}

int32_t BaseSound::FindParameter(const char* pszName) const
{
    return m_pInstance ? m_pInstance->FindParameter(pszName) : 0;
}

void BaseSound::SetSoundId(const char* pszSoundId)
{
    // The current instance was made from the old name, so it goes before the name changes.
    Stop(kStop_Now);
    // Clears the whole buffer, so no bytes of a longer old name remain and the new one is
    // terminated. A null or overlong id leaves it empty.
    std::memset(m_live.m_Name, 0, sizeof m_live.m_Name);
    if (!pszSoundId) return;
    const size_t nLength = std::strlen(pszSoundId);
    if (nLength + 1 > sizeof m_live.m_Name) {
        // Cut, the name would be another event's; refused, the sound stays without one.
        QelAssertFailed(__FILE__, __LINE__, "QelStrlen(SoundID) + 1 <= sizeof(Sn.m_Name)");
        return;
    }
    std::memcpy(m_live.m_Name, pszSoundId, nLength);
}

void BaseSound::SetPosition(const XVector3f& position)
{
    m_live.m_Position = position;
    if (m_pInstance) m_pInstance->SetPosition(position, true);
}

void BaseSound::SetVolume(float fVolume)
{
    m_live.m_Volume = fVolume;
    if (m_pInstance) m_pInstance->SetVolume(fVolume, true);
}

void BaseSound::PlayAt(const XVector3f& position, bool)
{
    // Start puts the position back to the origin, so the real one has to be set after it.
    Start(0);
    SetPosition(position);
}

void BaseSound::PlayAtAvatar(const AvatarHandle& avatar)
{
    // A holder without a body (or a body gone) gives nothing to follow.
    const BaseEntity* pEntity = avatar.IsValid() ? avatar.GetEntity() : nullptr;
    // With the null handle the sound still starts, but stays at the origin.
    PlayAtTarget(pEntity ? pEntity->GetHandle() : g_NullTrackable);
}

void BaseSound::PlayAtTarget(TrackableHandle target)
{
    m_live.m_AttachTarget = target;
    Start(0);
    // Needs the instance that Start has just made, and puts the sound at its target without
    // waiting for an update.
    FollowTarget();
}

void BaseSound::Destroy()
{
    // Kills only what is in the tree; for a sound that was never added this does nothing.
    if (TaskMan* pTaskMan = TaskMan::GetInstance(); pTaskMan && pTaskMan->FindParent(this)) pTaskMan->Kill(this);
}
