/*
 * Keeps the sounds of loaded groups, the event instances and the music prompts, and mixes whatever
 * plays into the output. A project has to be in place first, then LoadGroup fills the sound lists
 * of the group's events, and only then can instances be created and started. Update drives
 * playback: it mixes in chunks, which moves the instances along, and then deletes one-shots that
 * are over. Prompts and callers hold plain pointers to instances owned here, so the order of
 * release matters.
 */
#include "media/XAudioEventSystem.h"

#include "media/XAudioSound.h"

#include "QelScript/QelScript.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>

namespace {

using AudioLoadClock = std::chrono::steady_clock;

// Part of a millisecond is dropped: 9.9 ms counts as 9.
uint32_t AudioMsSince(AudioLoadClock::time_point start)
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(AudioLoadClock::now() - start).count());
}

// The order of the arguments sets the sign: forward (0,0,-1) and up (0,1,0) give right (1,0,0),
// and swapping them would swap the speakers in InstanceGains.
XVector3f AudioCross(const XVector3f& a, const XVector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float AudioDot(const XVector3f& a, const XVector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

// A null output is replaced by the null one, so the other methods use m_pOutput unchecked. The mix
// buffer is sized once, for the largest chunk Update passes on.
XAudioEventSystem::XAudioEventSystem(std::unique_ptr<XAudioOutput> pOutput)
    : m_pOutput(pOutput ? std::move(pOutput) : XAudioOutput::OpenNull()),
      m_mix(size_t(kMixChunkFrames) * XAudioOutput::kChannels, 0.0f)
{
    std::fill(std::begin(m_fCategoryVolumes), std::end(m_fCategoryVolumes), 1.0f);
}

XAudioEventSystem::~XAudioEventSystem()
{
    ReleaseAll();
}

// Prompts go first because they point at instances. FreeGroupSounds reads the group lists of
// m_project, so this must run while the project that the groups belong to is still in place.
void XAudioEventSystem::ReleaseAll()
{
    m_prompts.clear();
    for (XAudioEventInstance* pInstance : m_instances) delete pInstance;
    m_instances.clear();
    for (uint32_t u = 0; u < m_groups.size(); ++u) FreeGroupSounds(u);
}

void XAudioEventSystem::LoadProject(const char* pszFileName)
{
    XAudioProject project;
    project.Load(pszFileName);
    UseProject(std::move(project));
}

void XAudioEventSystem::UseProject(XAudioProject project)
{
    // Must come before the move: live instances point at event descriptions inside the old
    // project.
    ReleaseAll();
    m_project = std::move(project);
    m_groups.assign(m_project.GetGroups().size(), {});
    m_eventSounds.assign(m_project.GetEvents().size(), {});
    m_ambientReverb = {};
}

// Gives every event of the group its list of sounds, in the order of its variations. A group that
// is already loaded answers S_OK at once, whatever the path.
HRESULT XAudioEventSystem::LoadGroup(uint32_t uGroup, const char* pszMediaPath, LoadPump pfnPump)
{
    if (uGroup >= m_groups.size()) return E_FAIL;
    if (m_groups[uGroup].bLoaded) return S_OK;

    // Nothing a discarding output plays is heard, and most of a group is never played in a
    // headless run: its sounds wait for their first use.
    const bool bDecodeNow = m_bDecodeAtLoad || !m_pOutput->Discards();
    const AudioLoadClock::time_point start = AudioLoadClock::now();
    AudioLoadClock::time_point lastPump = start;
    // A file named by several events of the group is decoded once.
    std::map<std::string, std::shared_ptr<GroupSound>> named;
    const std::string mediaPath = pszMediaPath ? pszMediaPath : "";
    for (uint32_t uEvent : m_project.GetGroups()[uGroup].events) {
        std::vector<std::shared_ptr<GroupSound>>& sounds = m_eventSounds[uEvent];
        sounds.clear();
        for (const XString& name : m_project.GetEvents()[uEvent].sounds) {
            // Pump and timeout are checked only between sounds, so one long decode can overrun
            // both. Time spent in the pump counts towards the timeout.
            if (pfnPump && AudioMsSince(lastPump) >= m_uLoadPumpMs) {
                pfnPump();
                lastPump = AudioLoadClock::now();
            }
            if (AudioMsSince(start) >= m_uLoadTimeoutMs) {
                QelScript::ReportFailure("XAudioEventSystem::LoadGroup : *** FAILURE ***\n\t...the group '%s' took "
                                         "longer than %u ms to load; it is not loaded\n",
                                         m_project.GetGroups()[uGroup].path.CStr(), m_uLoadTimeoutMs);
                // Clears the lists filled so far and takes back their bytes; bLoaded is still
                // false, so a later call starts afresh.
                FreeGroupSounds(uGroup);
                return E_FAIL;
            }
            // A new name inserts a null pointer, and the reference lets the code below fill the
            // map's own entry. Sharing ends with this call: a second group naming the same file
            // gets its own sound, which keeps the byte counts per group apart.
            std::shared_ptr<GroupSound>& pNamed = named[name.CStr()];
            if (!pNamed) {
                pNamed = std::make_shared<GroupSound>();
                pNamed->fileName = mediaPath + name.CStr();
                pNamed->uGroup = uGroup;
                if (bDecodeNow) Decode(*pNamed);
            }
            sounds.push_back(pNamed);
        }
    }
    m_groups[uGroup].bLoaded = true;
    return S_OK;
}

void XAudioEventSystem::Decode(GroupSound& sound)
{
    // Set before the load, so that a file that fails is tried and reported once rather than at
    // each start.
    sound.bDecoded = true;
    XString failure;
    if (XFAILED(XAudioSound::Load(sound.fileName.c_str(), sound.pSound, failure))) {
        QelScript::ReportFailure("XAudioEventSystem::LoadGroup : *** FAILURE ***\n\t...the sound '%s' of the "
                                 "group '%s' plays silence: %s\n",
                                 sound.fileName.c_str(), m_project.GetGroups()[sound.uGroup].path.CStr(), failure.CStr());
        return;
    }
    // Counted for the group as well as in total, so that FreeGroupSounds knows how much to take
    // off again.
    const uint64_t nBytes = sound.pSound->GetBytes();
    m_groups[sound.uGroup].nBytes += nBytes;
    m_nSoundBytes += nBytes;
    m_nPeakSoundBytes = std::max(m_nPeakSoundBytes, m_nSoundBytes);
}

// Decodes on first use if LoadGroup put it off. The event index must be valid, but a variation out
// of range gives null, which plays as silence. The result shares ownership, so a playing instance
// keeps its samples even if the group's list is cleared.
std::shared_ptr<const XAudioSound> XAudioEventSystem::SoundOf(uint32_t uEvent, uint32_t uVariation)
{
    const std::vector<std::shared_ptr<GroupSound>>& sounds = m_eventSounds[uEvent];
    if (uVariation >= sounds.size()) return nullptr;
    GroupSound& sound = *sounds[uVariation];
    if (!sound.bDecoded) Decode(sound);
    return sound.pSound;
}

void XAudioEventSystem::SetLoadTiming(uint32_t uPumpMs, uint32_t uTimeoutMs)
{
    m_uLoadPumpMs = uPumpMs;
    m_uLoadTimeoutMs = uTimeoutMs;
}

// Also serves a group that is half loaded or not loaded at all. With a total of 300 bytes and 120
// in this group, 180 remain; the entry is then reset, so a second call takes nothing more off.
void XAudioEventSystem::FreeGroupSounds(uint32_t uGroup)
{
    for (uint32_t uEvent : m_project.GetGroups()[uGroup].events) m_eventSounds[uEvent].clear();
    m_nSoundBytes -= m_groups[uGroup].nBytes;
    m_groups[uGroup] = {};
}

// Instances are stopped without a fade but not deleted, as callers may still hold them. Start
// refuses them until the group is loaded again.
void XAudioEventSystem::UnloadGroup(uint32_t uGroup)
{
    if (uGroup >= m_groups.size() || !m_groups[uGroup].bLoaded) return;
    for (XAudioEventInstance* pInstance : m_instances)
        if (pInstance->GetEvent().uGroup == uGroup) pInstance->Stop();
    FreeGroupSounds(uGroup);
}

bool XAudioEventSystem::IsGroupLoaded(uint32_t uGroup) const
{
    return uGroup < m_groups.size() && m_groups[uGroup].bLoaded;
}

XAudioEventInstance* XAudioEventSystem::CreateInstance(uint32_t uEvent)
{
    if (uEvent >= m_project.GetEvents().size()) return nullptr;
    const XAudioEventDesc& event = m_project.GetEvents()[uEvent];
    if (!IsGroupLoaded(event.uGroup)) return nullptr;
    // The instance keeps a pointer to the event description, so the project's events must stay
    // where they are while it lives.
    m_instances.push_back(new XAudioEventInstance(event, uEvent));
    return m_instances.back();
}

// Start it before the next Update: an idle one-shot counts as ended there and is deleted, after
// which the caller's pointer is invalid.
XAudioEventInstance* XAudioEventSystem::CreateOneShot(uint32_t uEvent)
{
    XAudioEventInstance* pInstance = CreateInstance(uEvent);
    if (pInstance) pInstance->MarkOneShot();
    return pInstance;
}

void XAudioEventSystem::ReleaseInstance(XAudioEventInstance* pInstance)
{
    // The pointer is only compared until it is found, so null or an unknown instance is ignored.
    const auto it = std::find(m_instances.begin(), m_instances.end(), pInstance);
    if (it == m_instances.end()) return;
    // Without this a prompt would keep a dangling pointer; with null, BeginPrompt makes a new
    // instance.
    for (const std::unique_ptr<XAudioMusicPrompt>& pPrompt : m_prompts)
        if (pPrompt->pInstance == pInstance) pPrompt->pInstance = nullptr;
    m_instances.erase(it);
    delete pInstance;
}

// Checks the group again, since it can have been unloaded after the instance was created. A
// variation without a sound still answers true and plays silence.
bool XAudioEventSystem::Start(XAudioEventInstance* pInstance, uint32_t uVariation)
{
    if (!pInstance || !IsGroupLoaded(pInstance->GetEvent().uGroup)) return false;
    pInstance->Start(uVariation, SoundOf(pInstance->GetEventIndex(), uVariation));
    return true;
}

int32_t XAudioEventSystem::GetLengthMs(const XAudioEventInstance* pInstance)
{
    if (!pInstance) return 0;
    // An idle instance may hold no sound, or that of an earlier start, so the code below measures
    // the one its parameter picks now, decoding it if need be. For example, 96000 frames at 48000
    // Hz and pitch 2 last 1000 ms.
    if (pInstance->IsPlaying() || pInstance->GetEvent().bEndless) return pInstance->GetLengthMs();
    const XAudioSound* pSound = SoundOf(pInstance->GetEventIndex(), pInstance->GetSelectedVariation()).get();
    if (!pSound) return 0;
    return static_cast<int32_t>(
        std::min(double(pSound->GetFrames()) * 1000.0 / pSound->GetSampleRate() / pInstance->GetPitch(), 2147483647.0));
}

void XAudioEventSystem::StopEvent(uint32_t uEvent)
{
    for (XAudioEventInstance* pInstance : m_instances)
        if (pInstance->GetEventIndex() == uEvent) pInstance->StopWithFade();
}

// The description changes too, so instances created later start with this volume. Existing ones
// lose any volume of their own. A NaN is refused first because clamp would let it through.
void XAudioEventSystem::SetEventVolume(uint32_t uEvent, float fVolume)
{
    if (uEvent >= m_project.GetEvents().size() || fVolume != fVolume) return;
    m_project.EditEvent(uEvent).fVolume = std::clamp(fVolume, 0.0f, 1.0f);
    for (XAudioEventInstance* pInstance : m_instances)
        if (pInstance->GetEventIndex() == uEvent) pInstance->SetVolume(fVolume);
}

void XAudioEventSystem::SetEventPitch(uint32_t uEvent, float fPitch)
{
    if (uEvent >= m_project.GetEvents().size() || fPitch != fPitch) return;
    m_project.EditEvent(uEvent).fPitch = std::clamp(fPitch, XAudioProject::kMinPitch, XAudioProject::kMaxPitch);
    for (XAudioEventInstance* pInstance : m_instances)
        if (pInstance->GetEventIndex() == uEvent) pInstance->SetPitch(fPitch);
}

void XAudioEventSystem::SetCategoryVolume(uint32_t uCategory, float fVolume)
{
    if (uCategory < kAudioCategoryCount) m_fCategoryVolumes[uCategory] = std::clamp(fVolume, 0.0f, 1.0f);
}

float XAudioEventSystem::GetCategoryVolume(uint32_t uCategory) const
{
    return uCategory < kAudioCategoryCount ? m_fCategoryVolumes[uCategory] : 0.0f;
}

void XAudioEventSystem::SetCategoryPaused(uint32_t uCategory, bool bPaused)
{
    if (uCategory < kAudioCategoryCount) m_bCategoryPaused[uCategory] = bPaused;
}

bool XAudioEventSystem::IsCategoryPaused(uint32_t uCategory) const
{
    return uCategory < kAudioCategoryCount && m_bCategoryPaused[uCategory];
}

// Compares the event's own category only, so passing the master category leaves the events of the
// others playing.
void XAudioEventSystem::StopCategory(uint32_t uCategory)
{
    for (XAudioEventInstance* pInstance : m_instances)
        if (pInstance->GetEvent().uCategory == uCategory) pInstance->Stop();
}

void XAudioEventSystem::SetListener(const XVector3f& position, const XVector3f& forward, const XVector3f& up)
{
    m_listenerPosition = position;
    m_listenerForward = forward;
    m_listenerUp = up;
}

void XAudioEventSystem::SetAmbientReverb(const XAudioReverbPreset* pPreset)
{
    m_ambientReverb = pPreset ? *pPreset : XAudioReverbPreset();
}

XAudioMusicPrompt* XAudioEventSystem::CreatePrompt(uint32_t uCue)
{
    if (!m_project.FindCue(uCue)) return nullptr;
    // Each prompt is allocated on its own, so the pointer handed out stays valid when the vector
    // grows.
    m_prompts.push_back(std::make_unique<XAudioMusicPrompt>());
    m_prompts.back()->uCue = uCue;
    return m_prompts.back().get();
}

HRESULT XAudioEventSystem::BeginPrompt(XAudioMusicPrompt* pPrompt)
{
    const XAudioMusicCue* pCue = pPrompt ? m_project.FindCue(pPrompt->uCue) : nullptr;
    if (!pCue) return E_FAIL;
    // The instance is made on the first begin and reused later; beginning a prompt that is still
    // playing restarts it from the beginning.
    if (!pPrompt->pInstance) pPrompt->pInstance = CreateInstance(pCue->uEvent);
    if (!pPrompt->pInstance || !Start(pPrompt->pInstance, pPrompt->pInstance->GetSelectedVariation())) return E_FAIL;
    return S_OK;
}

bool XAudioEventSystem::IsPromptActive(const XAudioMusicPrompt* pPrompt) const
{
    // A prompt that is fading out still counts as active.
    return pPrompt && pPrompt->pInstance && pPrompt->pInstance->IsPlaying();
}

void XAudioEventSystem::EndPrompt(XAudioMusicPrompt* pPrompt)
{
    if (pPrompt && pPrompt->pInstance) pPrompt->pInstance->StopWithFade();
}

void XAudioEventSystem::ReleasePrompt(XAudioMusicPrompt* pPrompt)
{
    const auto it = std::find_if(m_prompts.begin(), m_prompts.end(),
                                 [pPrompt](const std::unique_ptr<XAudioMusicPrompt>& p) { return p.get() == pPrompt; });
    if (it == m_prompts.end()) return;
    // ReleaseInstance changes the prompts' pointers but not the vector, so the iterator is still
    // good for the erase.
    if (pPrompt->pInstance) ReleaseInstance(pPrompt->pInstance);
    m_prompts.erase(it);
}

void XAudioEventSystem::ResetMusic()
{
    for (const std::unique_ptr<XAudioMusicPrompt>& pPrompt : m_prompts)
        if (pPrompt->pInstance) pPrompt->pInstance->Stop();
}

// The caller shares the stream, but dropping that pointer does not end it: it is mixed until
// CloseUserStream.
std::shared_ptr<XAudioUserStream> XAudioEventSystem::OpenUserStream(uint32_t uSampleRate, uint32_t uChannels,
                                                                    uint32_t uCapacityFrames, uint32_t uCategory)
{
    m_streams.push_back(std::make_shared<XAudioUserStream>(uSampleRate, uChannels, uCapacityFrames, uCategory));
    return m_streams.back();
}

void XAudioEventSystem::CloseUserStream(const XAudioUserStream* pStream)
{
    std::erase_if(m_streams, [pStream](const std::shared_ptr<XAudioUserStream>& p) { return p.get() == pStream; });
}

// Master is applied once: a category at 0.5 under a master of 0.8 gives 0.4, while master itself
// gives 0.8. An unknown category also gets the master volume.
float XAudioEventSystem::CategoryGain(uint32_t uCategory) const
{
    const float fMaster = m_fCategoryVolumes[kAudioCategory_Master];
    if (uCategory >= kAudioCategoryCount || uCategory == kAudioCategory_Master) return fMaster;
    return m_fCategoryVolumes[uCategory] * fMaster;
}

void XAudioEventSystem::InstanceGains(const XAudioEventInstance& instance, float& fLeft, float& fRight) const
{
    const XAudioEventDesc& event = instance.GetEvent();
    float fGain = instance.GetVolume() * CategoryGain(event.uCategory);
    for (uint32_t u = 0; u < event.parameters.size(); ++u) {
        float fValue = 0.0f;
        if (!event.parameters[u].volume.empty() && instance.GetParameter(static_cast<int32_t>(u), fValue))
            fGain *= event.parameters[u].VolumeAt(fValue);
    }
    fLeft = fRight = fGain;
    if (!event.b3D) return;

    const XVector3f& position = instance.GetPosition();
    XVector3f toSound = {position.x - m_listenerPosition.x, position.y - m_listenerPosition.y,
                         position.z - m_listenerPosition.z};
    const float fDistance = std::sqrt(AudioDot(toSound, toSound));
    // With a minimum of 2 and a maximum of 50, a distance of 1 is held at 2 and gives full gain, 8
    // gives 0.25, and anything past 50 stays at 0.04 rather than fading to silence.
    const float fHeld = std::clamp(fDistance, event.fMinDistance, event.fMaxDistance);
    const float fAttenuation = event.fMinDistance / fHeld;
    fLeft = fRight = fGain * fAttenuation;
    // At the listener's own place there is no direction to pan by, and the division below would be
    // by almost zero.
    if (!(fDistance > 1.0e-4f)) return;

    XVector3f right = AudioCross(m_listenerForward, m_listenerUp);
    const float fRightLength = std::sqrt(AudioDot(right, right));
    // Forward and up that are parallel or zero give no right side, so the sound stays centred.
    if (!(fRightLength > 1.0e-6f)) return;
    // The sine of the angle off the middle plane, whatever the length of the listener's vectors.
    // At 0 both sides keep their gain, at 0.5 the left is halved, at 1 it is silent. The clamp
    // stops rounding from turning a gain negative.
    const float fSide = std::clamp(AudioDot(toSound, right) / (fDistance * fRightLength), -1.0f, 1.0f);
    if (fSide > 0.0f)
        fLeft *= 1.0f - fSide;
    else
        fRight *= 1.0f + fSide;
}

// Needs uFrames within kMixChunkFrames, the size of the buffer. The gains are worked out once per
// chunk for each instance.
void XAudioEventSystem::MixChunk(uint32_t uFrames)
{
    std::fill(m_mix.begin(), m_mix.begin() + size_t(uFrames) * XAudioOutput::kChannels, 0.0f);
    // Headless runs spend most of a match mixing sound nobody hears; the instances still end when
    // they would have.
    const bool bHeard = !m_pOutput->Discards();
    for (XAudioEventInstance* pInstance : m_instances) {
        // Skipping an instance holds its cursor and its fade, so it goes on from the same place
        // when the category resumes.
        if (!pInstance->IsPlaying() || IsCategoryPaused(pInstance->GetEvent().uCategory)) continue;
        if (!bHeard) {
            pInstance->Advance(uFrames);
            continue;
        }
        float fLeft = 0.0f, fRight = 0.0f;
        InstanceGains(*pInstance, fLeft, fRight);
        pInstance->Mix(m_mix.data(), uFrames, fLeft, fRight);
    }
    for (const std::shared_ptr<XAudioUserStream>& pStream : m_streams) {
        if (IsCategoryPaused(pStream->GetCategory())) continue;
        pStream->Mix(m_mix.data(), uFrames, CategoryGain(pStream->GetCategory()));
    }
    // Written even when nothing plays, so the output gets as many frames as time has passed.
    m_pOutput->Write(m_mix.data(), uFrames);
}

void XAudioEventSystem::Update(uint32_t uStepMs)
{
    // Widened before the multiplication so that a very long step cannot overflow. At 48 kHz, 20 ms
    // make 960 frames, and the last chunk takes what is left over.
    uint64_t nFrames = uint64_t(uStepMs) * (XAudioOutput::kSampleRate / 1000);
    while (nFrames) {
        const uint32_t uChunk = static_cast<uint32_t>(std::min<uint64_t>(nFrames, kMixChunkFrames));
        MixChunk(uChunk);
        m_nMixedFrames += uChunk;
        nFrames -= uChunk;
    }
    // Fire-and-forget instances go once they have ended.
    for (size_t n = 0; n < m_instances.size();) {
        // Erasing moves the next instance into place n, so n only advances past one that is kept.
        // BeginPrompt does not mark its instances as one-shots, so they stay after their end and
        // can be begun again.
        XAudioEventInstance* pInstance = m_instances[n];
        if (pInstance->IsOneShot() && !pInstance->IsPlaying()) {
            m_instances.erase(m_instances.begin() + static_cast<std::ptrdiff_t>(n));
            delete pInstance;
        } else {
            ++n;
        }
    }
}
