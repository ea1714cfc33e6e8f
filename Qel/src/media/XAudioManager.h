#pragma once
// The engine's audio manager (IXAudioManager): the one gateway between game code and our event
// system. One instance at a time (a singleton record): the application base makes it by class id,
// calls Initialise and then Update every frame; the game's sound resource manager starts it up,
// loads the description and its groups and sets the volumes.
//
// It keeps 16 group slots, each with a group of the description, its name and its lip-sync table:
// a load takes the highest-numbered free slot; a slot taken for another group starts with an
// empty table, a slot reloaded with its old group keeps its table when the group has no file. The
// category volumes are stored here and handed to the mixer (SFX, Frontend, AmbientEffect, Music,
// Speech, SampleSpeech, Custom in that order at start-up and after a description is read;
// "master" only through SetCategoryVolume).
//
// The output is the one QEL_AUDIO names (XAudioOutput.h), or the one SetOutputSpec named before
// StartUp; one that does not open is reported once and the null output takes its place.
// Everything runs on the main thread; Update may be re-entered from the load pump while a group
// loads.
//
// Voice chat: 8 voice slots, each a remote talker's 16-bit mono samples at its own rate, written
// as they arrive into a ring of 65536 bytes (XCircularBuffer) and pulled by a user stream of the
// mixer (master volume only) through ReadVoice, which pads what the ring lacks with silence. A
// slot is heard unless it is muted or its routing makes it audible to no open voice (a talker
// that routing never named is heard); a slot that is not heard still drains its ring.

#include "app/IXMediaManagers.h"

#include "media/XLipSyncTable.h"

#include "XBase/IXDataBuffer.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/QelSingletonClass.h"
#include "XBase/XString.h"

#include <cstdint>
#include <memory>

class XAudioEventSystem;
class XAudioUserStream;

class XAudioManager : public QelObject<IXAudioManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    static constexpr uint32_t kGroupSlots = 16;
    static constexpr uint32_t kVoiceSlots = 8;
    static constexpr uint32_t kVoiceBufferBytes = 65536;
    // Bits of a voice slot's flags: in use, muted, named as a source by SetVoiceRouting.
    static constexpr uint32_t kVoice_InUse = 1;
    static constexpr uint32_t kVoice_Muted = 2;
    static constexpr uint32_t kVoice_Routed = 4;

    // What a voice slot holds, for inspection.
    struct VoiceInfo
    {
        uint32_t uFlags = 0;
        int32_t nTalker = 0;
        int32_t nHead = 0;
        // Bit i: the talker of slot i is audible to this slot's talker.
        uint32_t uAudible = 0;
        const XAudioUserStream* pStream = nullptr;
    };

    XAudioManager();

    QEL_BEGIN_INTERFACE_MAP(XAudioManager)
        QEL_INTERFACE_ENTRY(IXAudioManager)
        QEL_INTERFACE_ENTRY(IXTypedObject)
    QEL_END_INTERFACE_MAP()

    HRESULT Initialise() override;
    HRESULT Shutdown() override;
    HRESULT Update(uint32_t uStepMs) override;
    HRESULT StopCategory(uint32_t uCategory) override;
    HRESULT StopAllSounds() override;
    HRESULT PauseCategory(uint32_t uCategory) override;
    HRESULT PauseAllSounds() override;
    HRESULT ResumeCategory(uint32_t uCategory) override;
    HRESULT ResumeAllSounds() override;
    HRESULT CreateSoundInstance(const char* pszEvent, IXSoundInstance** ppInstance) override;
    HRESULT PlayEvent(const char* pszEvent, const XVector3f& position, float fVolume, uint32_t uParameterCount,
                      const char* const* ppszNames, const float* pfValues, int32_t* pnLengthMs) override;
    HRESULT StopEvent(const char* pszEvent) override;
    HRESULT StopInstance(IXSoundInstance* pInstance) override;
    HRESULT CreateMusicInstance(uint32_t uCueId, IXMusicInstance** ppInstance) override;
    IXListener* GetListener() override { return m_pListener; }
    HRESULT SetCategoryVolume(uint32_t uCategory, float fVolume) override;
    float GetCategoryVolume(uint32_t uCategory) override;
    HRESULT LoadGroup(const char* pszGroup, uint32_t uPriority) override;
    HRESULT UnloadGroup(const char* pszGroup) override;
    bool IsGroupLoaded(const char* pszGroup) override;
    HRESULT UnloadAllGroups() override;
    bool EventExists(const char* pszEvent) override;
    HRESULT StartUp() override;
    HRESULT LoadProject(const char* pszFileName) override;
    bool IsProjectLoaded(const char* pszProject) override;
    HRESULT SetMediaPath(const char* pszPath) override;
    HRESULT GetMemoryStats(uint64_t* pnCurrent, uint64_t* pnMaximum, bool bBlocking) override;
    HRESULT GetLipSyncId(IXSoundInstance* pInstance, uint32_t uVariation, int32_t* pnId) override;
    // The lowest free slot, or the talker's own slot again (its ring emptied). E_FAIL before
    // StartUp and when all 8 slots are taken.
    HRESULT OpenVoice(int32_t nTalker, int32_t nHead, uint32_t uSampleRate) override;
    void SetVoiceMuted(int32_t nTalker, bool bMuted) override;
    void SetVoiceRouting(int32_t nSourceTalker, int32_t nTargetTalker, bool bAudible) override;
    // Keeps whole samples: a trailing odd byte is dropped. E_OUTOFMEMORY when not all fitted.
    HRESULT WriteVoice(int32_t nTalker, const void* pData, uint32_t uBytes) override;
    // Voice volumes have no effect.
    void SetVoiceVolume(int32_t, float) override {}
    void SetVoiceMasterVolume(float) override {}
    // Stops the talker's stream being mixed before its ring goes; nothing for an unknown talker.
    void CloseVoice(int32_t nTalker) override;
    void SetAudioAsserts(bool) override {}
    bool GetAudioAsserts() override { return false; }
    HRESULT SetReverb(const char* pszPreset) override;
    void SetLoadPump(AudioLoadPump pfnPump) override { m_pfnLoadPump = pfnPump; }
    void SetListener(const XVector3f& position, const XVector3f& forward, const XVector3f& up) override;

    // The output StartUp opens ("sdl", "null", "wav:<file>"); empty for QEL_AUDIO or its default.
    void SetOutputSpec(const char* pszSpec) { m_outputSpec = pszSpec ? pszSpec : ""; }
    // XAudioEventSystem::SetDecodeAtLoad for the system StartUp makes (and the one it holds).
    void SetDecodeAtLoad(bool bAlways);
    // Null before StartUp and after Shutdown.
    XAudioEventSystem* GetEventSystem() const { return m_pEventSystem.get(); }
    const XString& GetMediaPath() const { return m_mediaPath; }
    // Where lip-sync tables lie: the media path cut just after its last '\' or '/' before its final
    // character ("audio:/PC/" gives "audio:/").
    const XString& GetMediaFolder() const { return m_mediaFolder; }
    // A group slot's name (kept after an unload), whether it is loaded, and its lip-sync table.
    const XString& GetSlotName(uint32_t uSlot) const { return m_slots[uSlot].name; }
    bool IsSlotLoaded(uint32_t uSlot) const { return m_slots[uSlot].bLoaded; }
    const XLipSyncTable& GetSlotLipSync(uint32_t uSlot) const { return m_slots[uSlot].lipSync; }

    // A stream fed by its producer and mixed with every update (movie sound, voices); null before
    // StartUp. The category is an AudioCategory, or kAudioCategoryCount for "master" alone.
    std::shared_ptr<XAudioUserStream> OpenUserStream(uint32_t uSampleRate, uint32_t uChannels,
                                                     uint32_t uCapacityFrames, uint32_t uCategory);
    void CloseUserStream(const XAudioUserStream* pStream);

    // The voice streams' reader: fills uBytes at pDest from the ring of the voice whose stream
    // it is (zeros after what is waiting, zeros throughout for a voice that is not heard or a
    // stream of no voice).
    void ReadVoice(const XAudioUserStream& stream, void* pDest, uint32_t uBytes);
    VoiceInfo GetVoice(uint32_t uSlot) const;
    // The slot of the talker's voice, -1 for none.
    int32_t FindVoice(int32_t nTalker) const;

    static XString MediaFolderOf(const char* pszPath);

protected:
    ~XAudioManager() override;
    void FinalRelease() override;

private:
    struct GroupSlot
    {
        bool bLoaded = false;
        // The description's group, -1 when the slot holds none.
        int32_t nGroup = -1;
        XString name;
        XLipSyncTable lipSync;
    };

    struct VoiceSlot
    {
        uint32_t uFlags = 0;
        int32_t nTalker = 0;
        int32_t nHead = 0;
        uint32_t uAudible = 0;
        QelPtr<IXDataBuffer> pBuffer;
        std::shared_ptr<XAudioUserStream> pStream;
    };

    void ApplyCategoryVolumes();
    void CloseVoiceSlot(uint32_t uSlot);
    bool IsVoiceHeard(uint32_t uSlot) const;
    static void ReadVoiceThunk(void* pContext, const XAudioUserStream& stream, void* pDest, uint32_t uBytes);
    void DetachInstances();
    void UnloadSlot(GroupSlot& slot);
    // The description's event of that name, -1 before StartUp or for none.
    int32_t FindEvent(const char* pszEvent) const;

    std::unique_ptr<XAudioEventSystem> m_pEventSystem;
    XString m_outputSpec;
    bool m_bDecodeAtLoad = false;
    XString m_mediaPath;
    XString m_mediaFolder;
    GroupSlot m_slots[kGroupSlots];
    VoiceSlot m_voices[kVoiceSlots];
    QelPtr<IXListener> m_pListener;
    float m_fCategoryVolumes[kAudioCategoryCount];
    AudioLoadPump m_pfnLoadPump = nullptr;
};
