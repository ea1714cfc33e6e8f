#pragma once
// Our event system: the description, the decoded sounds of the loaded groups, every event
// instance, the category volumes and pauses, the listener, the ambient reverb, the music cues and
// the user streams, mixed into one output.
//
// Time moves only in Update: each call mixes exactly step x 48 frames, in chunks, instances in the
// order they were made and then the user streams in the order they were opened, into the output.
// Nothing in the mix reads a clock, so the same calls give the same samples in every run.
//
// Gains: an instance's volume x its category's volume x "master" (once), and for a 3-D event the
// distance and the side it lies on as the listener hears it. Distance: full up to the event's
// MinDistance, then MinDistance / distance, held from MaxDistance on. Side: p, the cosine between
// the listener's right (forward x up) and the direction to the sound; the far channel is scaled
// by 1 - |p|, the near one keeps its gain.

#include "media/XAudioEventInstance.h"
#include "media/XAudioOutput.h"
#include "media/XAudioProject.h"
#include "media/XAudioUserStream.h"

#include "app/IXMediaManagers.h"

#include "XBase/QelTypes.h"
#include "XMath/XVector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XAudioSound;

// A prepared music cue: Begin starts an instance of its event, which plays while the cue is active.
struct XAudioMusicPrompt
{
    uint32_t uCue = 0;
    XAudioEventInstance* pInstance = nullptr;
};

class XAudioEventSystem
{
public:
    // Frames mixed at once.
    static constexpr uint32_t kMixChunkFrames = 1024;
    // Wall time between two calls of the load pump, and the longest a group may take to load.
    static constexpr uint32_t kLoadPumpMs = 15;
    static constexpr uint32_t kLoadTimeoutMs = 30000;

    using LoadPump = void (*)();

    explicit XAudioEventSystem(std::unique_ptr<XAudioOutput> pOutput);
    ~XAudioEventSystem();
    XAudioEventSystem(const XAudioEventSystem&) = delete;
    XAudioEventSystem& operator=(const XAudioEventSystem&) = delete;

    XAudioOutput& GetOutput() { return *m_pOutput; }

    // Replaces the description; every instance, prompt and loaded group goes with the old one.
    void LoadProject(const char* pszFileName);
    void UseProject(XAudioProject project);
    const XAudioProject& GetProject() const { return m_project; }

    // Decodes the sounds of the group's events (sound files under the media path), calling the
    // pump every kLoadPumpMs of wall time. A sound file that does not decode is reported once and
    // its variation plays silence. E_FAIL, freeing the group, when the load takes longer than the
    // time-out. With a discarding output (and decoding at load not asked for) the group only
    // takes the files' names: each sound is decoded, and reported if it does not decode, when it
    // is first started or its length is first asked for.
    HRESULT LoadGroup(uint32_t uGroup, const char* pszMediaPath, LoadPump pfnPump);
    // Other pump intervals and time-outs than the above (tests shorten them).
    void SetLoadTiming(uint32_t uPumpMs, uint32_t uTimeoutMs);
    // True decodes every sound of a group when it loads whatever the output: a check that must
    // hear of every file that does not decode.
    void SetDecodeAtLoad(bool bAlways) { m_bDecodeAtLoad = bAlways; }
    // Frees the group's sounds; its instances stop at once.
    void UnloadGroup(uint32_t uGroup);
    bool IsGroupLoaded(uint32_t uGroup) const;

    // Null for an unknown event or one whose group is not loaded. Never reads a file.
    XAudioEventInstance* CreateInstance(uint32_t uEvent);
    // Stops the instance at once and frees it.
    void ReleaseInstance(XAudioEventInstance* pInstance);
    // An instance freed by the system once it has ended.
    XAudioEventInstance* CreateOneShot(uint32_t uEvent);
    // Plays the variation from its start; false when the event's group is not loaded.
    bool Start(XAudioEventInstance* pInstance, uint32_t uVariation);
    // The length of what Start would play now (the variation the instance's multi-select picks),
    // or of what plays.
    int32_t GetLengthMs(const XAudioEventInstance* pInstance);
    // Every playing instance of the event fades out.
    void StopEvent(uint32_t uEvent);
    // The event's own volume or pitch (clamped as the description's are), given to every instance
    // of it.
    void SetEventVolume(uint32_t uEvent, float fVolume);
    void SetEventPitch(uint32_t uEvent, float fPitch);
    const std::vector<XAudioEventInstance*>& GetInstances() const { return m_instances; }

    void SetCategoryVolume(uint32_t uCategory, float fVolume);
    float GetCategoryVolume(uint32_t uCategory) const;
    void SetCategoryPaused(uint32_t uCategory, bool bPaused);
    bool IsCategoryPaused(uint32_t uCategory) const;
    // Every instance of the category stops at once.
    void StopCategory(uint32_t uCategory);

    // forward is taken as given (normalised by the caller).
    void SetListener(const XVector3f& position, const XVector3f& forward, const XVector3f& up);
    const XVector3f& GetListenerPosition() const { return m_listenerPosition; }
    const XVector3f& GetListenerForward() const { return m_listenerForward; }
    const XVector3f& GetListenerUp() const { return m_listenerUp; }

    // Null switches reverb off (environment -1). The values are kept for a mixer with reverb.
    void SetAmbientReverb(const XAudioReverbPreset* pPreset);
    const XAudioReverbPreset& GetAmbientReverb() const { return m_ambientReverb; }

    // Null for an unknown cue.
    XAudioMusicPrompt* CreatePrompt(uint32_t uCue);
    HRESULT BeginPrompt(XAudioMusicPrompt* pPrompt);
    bool IsPromptActive(const XAudioMusicPrompt* pPrompt) const;
    // Fades the cue's music out.
    void EndPrompt(XAudioMusicPrompt* pPrompt);
    void ReleasePrompt(XAudioMusicPrompt* pPrompt);
    // Every cue's music stops at once.
    void ResetMusic();

    // Streams are played while the system holds them; the producer may keep its reference longer.
    std::shared_ptr<XAudioUserStream> OpenUserStream(uint32_t uSampleRate, uint32_t uChannels, uint32_t uCapacityFrames,
                                                     uint32_t uCategory);
    void CloseUserStream(const XAudioUserStream* pStream);
    size_t GetUserStreamCount() const { return m_streams.size(); }

    // Mixes uStepMs x 48 frames into the output and advances every instance by them.
    void Update(uint32_t uStepMs);
    // The frames mixed since the system was made: where in the output the next update begins.
    uint64_t GetMixedFrames() const { return m_nMixedFrames; }

    // Bytes of decoded sound the loaded groups hold, and the most they have held.
    uint64_t GetSoundBytes() const { return m_nSoundBytes; }
    uint64_t GetPeakSoundBytes() const { return m_nPeakSoundBytes; }

private:
    struct LoadedGroup
    {
        bool bLoaded = false;
        uint64_t nBytes = 0;
    };
    // One sound file of a loaded group, shared by every variation of the group that names it;
    // decoded once (null when it did not decode).
    struct GroupSound
    {
        std::string fileName;
        uint32_t uGroup = 0;
        bool bDecoded = false;
        std::shared_ptr<const XAudioSound> pSound;
    };

    void MixChunk(uint32_t uFrames);
    void InstanceGains(const XAudioEventInstance& instance, float& fLeft, float& fRight) const;
    float CategoryGain(uint32_t uCategory) const;
    // The variation's sound, decoded now if it was not yet; null when there is none.
    std::shared_ptr<const XAudioSound> SoundOf(uint32_t uEvent, uint32_t uVariation);
    void Decode(GroupSound& sound);
    void FreeGroupSounds(uint32_t uGroup);
    void ReleaseAll();

    std::unique_ptr<XAudioOutput> m_pOutput;
    XAudioProject m_project;
    std::vector<LoadedGroup> m_groups;
    // Per event, the sound of each variation.
    std::vector<std::vector<std::shared_ptr<GroupSound>>> m_eventSounds;
    std::vector<XAudioEventInstance*> m_instances;
    std::vector<std::unique_ptr<XAudioMusicPrompt>> m_prompts;
    std::vector<std::shared_ptr<XAudioUserStream>> m_streams;
    float m_fCategoryVolumes[kAudioCategoryCount] = {};
    bool m_bCategoryPaused[kAudioCategoryCount] = {};
    XVector3f m_listenerPosition = {0.0f, 0.0f, 0.0f};
    XVector3f m_listenerForward = {0.0f, 0.0f, 1.0f};
    XVector3f m_listenerUp = {0.0f, 1.0f, 0.0f};
    XAudioReverbPreset m_ambientReverb;
    std::vector<float> m_mix;
    uint64_t m_nMixedFrames = 0;
    uint32_t m_uLoadPumpMs = kLoadPumpMs;
    uint32_t m_uLoadTimeoutMs = kLoadTimeoutMs;
    uint64_t m_nSoundBytes = 0;
    uint64_t m_nPeakSoundBytes = 0;
    bool m_bDecodeAtLoad = false;
};
