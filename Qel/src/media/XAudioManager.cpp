/*
 * Turns the game's calls by name into calls on the event system by index, and keeps what must
 * outlast that system: stored volumes, slot names and lip-sync tables. StartUp makes the system
 * and Shutdown drops it; outside that span calls either do nothing or only record a setting.
 * Update copies the listener into the mixer and then mixes, and voice streams pull their samples
 * through ReadVoiceThunk and ReadVoice. Group slots hold indexes into the current description, and
 * the sound and music objects handed out point into the system, so slots are unloaded and objects
 * detached before either is replaced or freed.
 */
#include "media/XAudioManager.h"

#include "media/MediaClassSetup.h"
#include "media/XAudioEventSystem.h"
#include "media/XListener.h"
#include "media/XMusicInstance.h"
#include "media/XSoundInstance.h"
#include "media/XSoundLibrary.h"

#include "QelScript/QelScript.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/ShutdownGuard.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XCircularBuffer.h"

#include <algorithm>
#include <cmath>
#include <string>

MEDIA_IMPLEMENT_SINGLETON_CLASS(XAudioManager, &CLSID_XAudioManager, &g_XSoundUnit);

namespace {

// Where the description and the sounds are looked for until the game names the folder.
constexpr char kAudioDefaultMediaPath[] = "audio:/PC/";

// The order in which stored volumes reach the mixer; "master" is left to SetCategoryVolume.
constexpr uint32_t kAudioAppliedCategories[] = {
    kAudioCategory_SFX,    kAudioCategory_Frontend,     kAudioCategory_AmbientEffect, kAudioCategory_Music,
    kAudioCategory_Speech, kAudioCategory_SampleSpeech, kAudioCategory_Custom,
};

constexpr float kAudioVolumeStep = 0.01f;

// A new instance of the class by its id, held through its interface; null (reported) when the
// class does not make one.
template <class T, class I>
T* MakeAudioInstance(const GUID& clsid, const GUID& iid, QelPtr<I>& pHeld)
{
    // pHeld owns the new object from the Attach on, so a caller that returns early lets it go
    // without a Release of its own. The returned pointer is only borrowed from pHeld and lasts as
    // long as the object is held.
    I* pMade = nullptr;
    Qelmo::Get()->CreateInstance(clsid, iid, reinterpret_cast<void**>(&pMade));
    pHeld.Attach(pMade);
    T* pInstance = QelDynamicCast<T>(pMade);
    if (!pInstance) QelAssertFailed(__FILE__, __LINE__, "pInst != 0");
    return pInstance;
}

bool AudioSlotNameIs(const XString& text, const char* pszOther)
{
    return QelStrcmp(text.CStr(), pszOther) == 0;
}

}  // namespace

// The volume array has no initialiser in the class, so it is filled here and GetCategoryVolume
// gives 1 even before Initialise.
XAudioManager::XAudioManager()
{
    std::fill(std::begin(m_fCategoryVolumes), std::end(m_fCategoryVolumes), 1.0f);
}

// Shutdown may have run already. A second run finds no voice in use, no slot loaded and no system,
// so it repeats nothing that matters.
XAudioManager::~XAudioManager()
{
    Shutdown();
    m_pListener = nullptr;
}

void XAudioManager::FinalRelease()
{
    QelSingleton<XAudioManager>::Forget(this);
}

// Makes the listener and resets the slots, but not the event system, which waits for StartUp.
// Slots are marked empty without being unloaded, so this must come before any group is loaded.
HRESULT XAudioManager::Initialise()
{
    IXListener* pListener = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XListener, IID_IXListener, reinterpret_cast<void**>(&pListener));
    m_pListener.Attach(pListener);
    for (GroupSlot& slot : m_slots) {
        slot.bLoaded = false;
        slot.nGroup = -1;
    }
    std::fill(std::begin(m_fCategoryVolumes), std::end(m_fCategoryVolumes), 1.0f);
    return S_OK;
}

// Kept here as well as passed on, because it may be set before there is a system; StartUp hands
// the stored value to the one it makes.
void XAudioManager::SetDecodeAtLoad(bool bAlways)
{
    m_bDecodeAtLoad = bAlways;
    if (m_pEventSystem) m_pEventSystem->SetDecodeAtLoad(bAlways);
}

// A second call while the system exists changes nothing, so the output spec counts only when it is
// set before the first. After Shutdown the call makes a fresh system, with the media path back at
// its default.
HRESULT XAudioManager::StartUp()
{
    if (m_pEventSystem) return S_OK;
    const XString spec = m_outputSpec.IsEmpty() ? XAudioOutput::GetDefaultSpec() : m_outputSpec;
    XString failure;
    std::unique_ptr<XAudioOutput> pOutput = XAudioOutput::Open(spec.CStr(), failure);
    if (!pOutput) {
        QelScript::ReportFailure("XAudioManager::StartUp : *** FAILURE ***\n\t...%s; sound goes to the null "
                                 "output\n",
                                 failure.CStr());
        // Later code dereferences the output without a test, so a failed open must still leave one
        // in place. StartUp therefore returns S_OK even when the chosen output did not open.
        pOutput = XAudioOutput::OpenNull();
    }
    m_pEventSystem = std::make_unique<XAudioEventSystem>(std::move(pOutput));
    m_pEventSystem->SetDecodeAtLoad(m_bDecodeAtLoad);
    m_mediaPath = kAudioDefaultMediaPath;
    m_mediaFolder = MediaFolderOf(kAudioDefaultMediaPath);
    // Volumes set before StartUp were only stored; this is where they can first reach the mixer.
    ApplyCategoryVolumes();
    return S_OK;
}

// The order matters. Closing voices and unloading groups both call the event system, and the
// instances hold pointers to it, so it is freed last.
HRESULT XAudioManager::Shutdown()
{
    for (uint32_t u = 0; u < kVoiceSlots; ++u)
        if (m_voices[u].uFlags & kVoice_InUse) CloseVoiceSlot(u);
    UnloadAllGroups();
    DetachInstances();
    m_pEventSystem.reset();
    return S_OK;
}

// Cuts every live sound and music object off from the event system; the objects stay alive, since
// the game holds them. The next link is read after Detach, so Detach must not destroy the object
// it is called on.
void XAudioManager::DetachInstances()
{
    for (XSoundInstance* pInstance = XSoundInstance::GetOldest(); pInstance; pInstance = pInstance->GetNewer())
        pInstance->Detach();
    for (XMusicInstance* pInstance = XMusicInstance::GetOldest(); pInstance; pInstance = pInstance->GetNewer())
        pInstance->Detach();
}

// Does nothing, yet reports S_OK, when the shutdown guard refuses entry or there is no system. The
// listener is read before the mix so that this step is already heard from its latest position.
HRESULT XAudioManager::Update(uint32_t uStepMs)
{
    const ShutdownGuard::Section section;
    if (!section.IsEntered() || !m_pEventSystem) return S_OK;
    if (m_pListener) {
        XVector3f position{}, forward{}, up{};
        m_pListener->GetPosition(&position);
        m_pListener->GetOrientation(&forward, &up);
        // The mixer uses forward as given, so it is normalised here; up is passed on unchanged.
        m_pEventSystem->SetListener(position, forward.NormalizeSafe(), up);
    }
    m_pEventSystem->Update(uStepMs);
    return S_OK;
}

// Writes only to the listener object. The mixer hears of the change at the next Update.
void XAudioManager::SetListener(const XVector3f& position, const XVector3f& forward, const XVector3f& up)
{
    if (!m_pListener) return;
    m_pListener->SetPosition(position);
    m_pListener->SetOrientation(forward, up);
}

// Needs an event system. Categories the description lacks are skipped, and for that reason this
// runs again after a description is read: a stored volume may only then find its category.
void XAudioManager::ApplyCategoryVolumes()
{
    const XAudioProject& project = m_pEventSystem->GetProject();
    for (uint32_t uCategory : kAudioAppliedCategories)
        if (project.HasCategory(uCategory)) m_pEventSystem->SetCategoryVolume(uCategory, m_fCategoryVolumes[uCategory]);
}

HRESULT XAudioManager::SetCategoryVolume(uint32_t uCategory, float fVolume)
{
    // A NaN is the one value that differs from itself. It is refused here because clamping would
    // let it through to the mixer.
    if (uCategory >= kAudioCategoryCount || fVolume != fVolume) return E_INVALIDARG;
    const float fClamped = std::clamp(fVolume, 0.0f, 1.0f);
    if (!m_pEventSystem) {
        m_fCategoryVolumes[uCategory] = fClamped;
        return S_OK;
    }
    // Changes of up to 0.01 are dropped and the stored value stays as it was. With 0.50 stored,
    // 0.505 is ignored and 0.52 is taken. The comparison is with the last value accepted, so small
    // steps in one direction add up until one passes.
    if (std::fabs(m_fCategoryVolumes[uCategory] - fClamped) <= kAudioVolumeStep) return S_OK;
    if (m_pEventSystem->GetProject().HasCategory(uCategory)) m_pEventSystem->SetCategoryVolume(uCategory, fClamped);
    m_fCategoryVolumes[uCategory] = fClamped;
    return S_OK;
}

float XAudioManager::GetCategoryVolume(uint32_t uCategory)
{
    return uCategory < kAudioCategoryCount ? m_fCategoryVolumes[uCategory] : 0.0f;
}

// Succeeds without effect before StartUp or for a category the description does not have, as
// pausing and resuming do.
HRESULT XAudioManager::StopCategory(uint32_t uCategory)
{
    if (m_pEventSystem && m_pEventSystem->GetProject().HasCategory(uCategory)) m_pEventSystem->StopCategory(uCategory);
    return S_OK;
}

HRESULT XAudioManager::PauseCategory(uint32_t uCategory)
{
    if (m_pEventSystem && m_pEventSystem->GetProject().HasCategory(uCategory))
        m_pEventSystem->SetCategoryPaused(uCategory, true);
    return S_OK;
}

HRESULT XAudioManager::ResumeCategory(uint32_t uCategory)
{
    if (m_pEventSystem && m_pEventSystem->GetProject().HasCategory(uCategory))
        m_pEventSystem->SetCategoryPaused(uCategory, false);
    return S_OK;
}

// Walks the live sound objects, as PauseAllSounds and ResumeAllSounds do. One-shots from PlayEvent
// have no such object and are not reached; StopCategory and StopEvent act on the event system's
// own instances instead.
HRESULT XAudioManager::StopAllSounds()
{
    for (XSoundInstance* pInstance = XSoundInstance::GetOldest(); pInstance; pInstance = pInstance->GetNewer())
        pInstance->StopNow();
    return S_OK;
}

HRESULT XAudioManager::PauseAllSounds()
{
    for (XSoundInstance* pInstance = XSoundInstance::GetOldest(); pInstance; pInstance = pInstance->GetNewer())
        pInstance->Pause();
    return S_OK;
}

HRESULT XAudioManager::ResumeAllSounds()
{
    for (XSoundInstance* pInstance = XSoundInstance::GetOldest(); pInstance; pInstance = pInstance->GetNewer())
        pInstance->Resume();
    return S_OK;
}

// An index of 0 or more also proves that the event system exists. PlayEvent, StopEvent and
// EventExists rely on this and use the system without testing it again.
int32_t XAudioManager::FindEvent(const char* pszEvent) const
{
    return m_pEventSystem ? m_pEventSystem->GetProject().FindEvent(pszEvent) : -1;
}

// On entry *ppInstance must be null or a reference the caller gives up, because it is released
// before being replaced. An unknown event, or one whose group is not loaded, leaves it null and
// returns E_FAIL. Before StartUp the call returns S_OK and leaves it untouched.
HRESULT XAudioManager::CreateSoundInstance(const char* pszEvent, IXSoundInstance** ppInstance)
{
    if (!m_pEventSystem) return S_OK;
    if (!ppInstance) return E_INVALIDARG;
    QelPtr<IXSoundInstance> pHeld;
    XSoundInstance* pInstance = MakeAudioInstance<XSoundInstance>(CLSID_XSoundInstance, IID_IXSoundInstance, pHeld);
    if (!pInstance) return E_FAIL;
    const int32_t nEvent = FindEvent(pszEvent);
    XAudioEventInstance* pEvent = nEvent < 0 ? nullptr : m_pEventSystem->CreateInstance(static_cast<uint32_t>(nEvent));
    if (*ppInstance) (*ppInstance)->Release();
    *ppInstance = nullptr;
    // The object made above is still owned by pHeld and goes with it on this return.
    if (!pEvent) return E_FAIL;
    pInstance->Attach(this, m_pEventSystem.get(), pEvent, pszEvent);
    *ppInstance = pHeld.Detach();
    return S_OK;
}

// Plays an event without giving the caller an object: the system frees the one-shot once it has
// ended. Position and parameters are set before Start, because the variation to play is picked
// from the parameters.
HRESULT XAudioManager::PlayEvent(const char* pszEvent, const XVector3f& position, float, uint32_t uParameterCount,
                                 const char* const* ppszNames, const float* pfValues, int32_t* pnLengthMs)
{
    const int32_t nEvent = FindEvent(pszEvent);
    XAudioEventInstance* pEvent = nEvent < 0 ? nullptr : m_pEventSystem->CreateOneShot(static_cast<uint32_t>(nEvent));
    if (!pEvent) return E_FAIL;
    pEvent->SetPosition(position);
    // A multi-variation event the caller does not choose for plays a random variation.
    const XAudioEventDesc& event = pEvent->GetEvent();
    // The random draw comes before the caller's parameters, so a caller that names the
    // multi-select parameter overrides it.
    if (event.nMultiSelect >= 0)
        pEvent->SetParameter(event.nMultiSelect,
                             XSoundInstance::DrawMultiSelectValue(event.parameters[event.nMultiSelect].fMax));
    for (uint32_t u = 0; ppszNames && pfValues && u < uParameterCount; ++u)
        pEvent->SetParameter(pEvent->FindParameter(ppszNames[u]), pfValues[u]);
    if (!m_pEventSystem->Start(pEvent, pEvent->GetSelectedVariation())) {
        // The caller never sees the one-shot, so one that does not start has to be released here.
        m_pEventSystem->ReleaseInstance(pEvent);
        return E_FAIL;
    }
    if (pnLengthMs) *pnLengthMs = m_pEventSystem->GetLengthMs(pEvent);
    return S_OK;
}

HRESULT XAudioManager::StopEvent(const char* pszEvent)
{
    const int32_t nEvent = FindEvent(pszEvent);
    if (nEvent < 0) return E_FAIL;
    m_pEventSystem->StopEvent(static_cast<uint32_t>(nEvent));
    return S_OK;
}

HRESULT XAudioManager::StopInstance(IXSoundInstance* pInstance)
{
    return pInstance ? pInstance->Stop() : E_FAIL;
}

// Unlike CreateSoundInstance, an unknown cue still hands out an object, attached to a null prompt,
// along with E_FAIL. The caller then holds a reference to release despite the failure.
HRESULT XAudioManager::CreateMusicInstance(uint32_t uCueId, IXMusicInstance** ppInstance)
{
    if (!m_pEventSystem) return S_OK;
    if (!ppInstance) return E_INVALIDARG;
    QelPtr<IXMusicInstance> pHeld;
    XMusicInstance* pInstance = MakeAudioInstance<XMusicInstance>(CLSID_XMusicInstance, IID_IXMusicInstance, pHeld);
    if (!pInstance) return E_FAIL;
    XAudioMusicPrompt* pPrompt = m_pEventSystem->CreatePrompt(uCueId);
    pInstance->Attach(m_pEventSystem.get(), pPrompt);
    if (*ppInstance) (*ppInstance)->Release();
    *ppInstance = pHeld.Detach();
    return pPrompt ? S_OK : E_FAIL;
}

// Returns S_OK for a group already loaded, 1 for a name the description does not have, and E_FAIL
// when there is no system, no free slot or the load fails. The loop looks at all slots before
// taking one, since the group may sit in a slot beyond a free one.
HRESULT XAudioManager::LoadGroup(const char* pszGroup, uint32_t)
{
    if (!m_pEventSystem || !pszGroup) return E_FAIL;
    GroupSlot* pFree = nullptr;
    for (GroupSlot& slot : m_slots) {
        if (slot.bLoaded && AudioSlotNameIs(slot.name, pszGroup)) return S_OK;
        if (!slot.bLoaded) pFree = &slot;
    }
    if (!pFree) return E_FAIL;
    const int32_t nGroup = m_pEventSystem->GetProject().FindGroup(pszGroup);
    if (nGroup < 0) return 1;

    // Another group's table must not answer for this one.
    if (!AudioSlotNameIs(pFree->name, pszGroup)) pFree->lipSync.Clear();
    if (XFAILED(m_pEventSystem->LoadGroup(static_cast<uint32_t>(nGroup), m_mediaPath.CStr(), m_pfnLoadPump)))
        return E_FAIL;
    // The slot is marked only after the load has succeeded, so a failed load leaves it free for
    // the next call.
    pFree->bLoaded = true;
    pFree->nGroup = nGroup;
    pFree->name = pszGroup;
    if (m_pEventSystem->GetProject().GetGroups()[nGroup].bLipSync) {
        // The table lies beside the sound folder, not in it: with the media path "audio:/PC/", a
        // group named Town reads "audio:/Town.lsd".
        const XString fileName = m_mediaFolder + pszGroup + ".lsd";
        pFree->lipSync.Load(fileName.CStr());
    }
    return S_OK;
}

// Name and lip-sync table stay behind on purpose. LoadGroup compares the old name to decide
// whether the table may be kept.
void XAudioManager::UnloadSlot(GroupSlot& slot)
{
    if (slot.nGroup < 0) QelAssertFailed(__FILE__, __LINE__, "m_aAudioGroups[i].m_pGroup != 0");
    if (m_pEventSystem && slot.nGroup >= 0) m_pEventSystem->UnloadGroup(static_cast<uint32_t>(slot.nGroup));
    slot.bLoaded = false;
    slot.nGroup = -1;
}

HRESULT XAudioManager::UnloadGroup(const char* pszGroup)
{
    for (GroupSlot& slot : m_slots)
        if (slot.bLoaded && AudioSlotNameIs(slot.name, pszGroup ? pszGroup : "")) UnloadSlot(slot);
    return S_OK;
}

HRESULT XAudioManager::UnloadAllGroups()
{
    for (GroupSlot& slot : m_slots)
        if (slot.bLoaded) UnloadSlot(slot);
    return S_OK;
}

bool XAudioManager::IsGroupLoaded(const char* pszGroup)
{
    if (!m_pEventSystem) return false;
    for (const GroupSlot& slot : m_slots)
        if (slot.bLoaded && AudioSlotNameIs(slot.name, pszGroup ? pszGroup : "")) return true;
    return false;
}

// True only when the event is in the description and its group is loaded, which is when an
// instance of it can be made.
bool XAudioManager::EventExists(const char* pszEvent)
{
    const int32_t nEvent = FindEvent(pszEvent);
    return nEvent >= 0 && m_pEventSystem->IsGroupLoaded(m_pEventSystem->GetProject().GetEvents()[nEvent].uGroup);
}

HRESULT XAudioManager::LoadProject(const char* pszFileName)
{
    if (!m_pEventSystem) {
        QelAssertFailed(__FILE__, __LINE__, "m_pEventSystem != 0");
        return E_FAIL;
    }
    // The instances and groups of a description that is replaced go with it.
    UnloadAllGroups();
    // The system frees its event instances when the description changes, so the game's objects
    // must drop their pointers first. The groups go before that because the slots hold group
    // indexes of the old description.
    DetachInstances();
    // Path and name are joined as they are, so the media path must end in a separator.
    const XString fileName = m_mediaPath + (pszFileName ? pszFileName : "");
    m_pEventSystem->LoadProject(fileName.CStr());
    ApplyCategoryVolumes();
    return S_OK;
}

bool XAudioManager::IsProjectLoaded(const char* pszProject)
{
    return m_pEventSystem && !m_pEventSystem->GetProject().IsEmpty() &&
           AudioSlotNameIs(m_pEventSystem->GetProject().GetName(), pszProject ? pszProject : "");
}

// Gives the parent folder, whether or not the path ends in a separator. The search starts at the
// last but one character to step over a closing one: in "audio:/PC/" (10 characters) it starts at
// index 8 and finds the '/' at 6, so 7 characters are kept. "sounds/PC" gives "sounds/" in the
// same way. Without an earlier separator the result is empty.
XString XAudioManager::MediaFolderOf(const char* pszPath)
{
    const std::string path = pszPath ? pszPath : "";
    // Below two characters size() - 2 would wrap round to a huge position.
    if (path.size() < 2) return XString();
    const size_t nCut = path.find_last_of("\\/", path.size() - 2);
    return nCut == std::string::npos ? XString() : XString(path.substr(0, nCut + 1).c_str());
}

// Ignored before StartUp, which sets the default path anyway. It must be called after StartUp and
// before LoadProject and LoadGroup, which read the path when they run.
HRESULT XAudioManager::SetMediaPath(const char* pszPath)
{
    if (!m_pEventSystem) return S_OK;
    m_mediaPath = pszPath ? pszPath : "";
    m_mediaFolder = MediaFolderOf(pszPath);
    return S_OK;
}

HRESULT XAudioManager::GetMemoryStats(uint64_t* pnCurrent, uint64_t* pnMaximum, bool)
{
    if (pnCurrent) *pnCurrent = m_pEventSystem ? m_pEventSystem->GetSoundBytes() : 0;
    if (pnMaximum) *pnMaximum = m_pEventSystem ? m_pEventSystem->GetPeakSoundBytes() : 0;
    return S_OK;
}

// Finds the sound's group among the loaded slots and asks that slot's table. The id is -1 from the
// start, so a caller that ignores the result does not read a stale one. Returns 1 when the sound
// has no event instance to take a group from.
HRESULT XAudioManager::GetLipSyncId(IXSoundInstance* pSound, uint32_t uVariation, int32_t* pnId)
{
    int32_t nIgnored = -1;
    // Lets the rest write through nId even when the caller passes no pointer.
    int32_t& nId = pnId ? *pnId : nIgnored;
    nId = -1;
    XSoundInstance* pInstance = QelDynamicCast<XSoundInstance>(pSound);
    const XAudioEventInstance* pEvent = pInstance ? pInstance->GetEventInstance() : nullptr;
    if (!pEvent) {
        QelAssertFailed(__FILE__, __LINE__, "pSound->m_pEvent != 0");
        return 1;
    }
    const int32_t nGroup = static_cast<int32_t>(pEvent->GetEvent().uGroup);
    for (int32_t nSlot = kGroupSlots - 1; nSlot >= 0; --nSlot) {
        const GroupSlot& slot = m_slots[nSlot];
        if (!slot.bLoaded || slot.nGroup != nGroup) continue;
        const HRESULT hr = slot.lipSync.FindId(pInstance->GetName().CStr(), uVariation, nId);
        // Only a result of 1 lets the search go on to another slot; any other, success or failure,
        // is the answer.
        if (hr != 1) return hr;
    }
    return E_FAIL;
}

// Reopening a talker starts its slot afresh: the flags are overwritten, so muting and routing set
// earlier are gone and must be set again.
HRESULT XAudioManager::OpenVoice(int32_t nTalker, int32_t nHead, uint32_t uSampleRate)
{
    if (!m_pEventSystem) return E_FAIL;
    // A talker opened again keeps its slot: a second slot would play silence for ever.
    int32_t nSlot = FindVoice(nTalker);
    for (uint32_t u = 0; nSlot < 0 && u < kVoiceSlots; ++u)
        if (!(m_voices[u].uFlags & kVoice_InUse)) nSlot = static_cast<int32_t>(u);
    if (nSlot < 0) {
        QelAssertFailed(__FILE__, __LINE__, "pVoiceInfo != 0");
        return E_FAIL;
    }
    VoiceSlot& voice = m_voices[nSlot];
    // The old stream may outlive the slot's reference if someone else holds it. It is taken out of
    // the mix and loses its reader, so it can no longer call back into this manager.
    if (voice.pStream) {
        CloseUserStream(voice.pStream.get());
        voice.pStream->SetReader(nullptr, nullptr);
    }
    voice.uFlags = kVoice_InUse;
    voice.nTalker = nTalker;
    voice.nHead = nHead;
    voice.uAudible = 0;
    if (!voice.pBuffer) voice.pBuffer = new XCircularBuffer;
    voice.pBuffer->SetCapacity(kVoiceBufferBytes, nullptr);
    // A quarter second of the talker's rate is what each pull may hold, as a decoder's buffer.
    voice.pStream = OpenUserStream(uSampleRate, 1, uSampleRate / 4, kAudioCategoryCount);
    // The stream keeps a bare pointer to this manager, so the reader must be cleared before the
    // manager goes; CloseVoiceSlot does that, and Shutdown calls it for each open voice.
    voice.pStream->SetReader(&ReadVoiceThunk, this);
    return S_OK;
}

// Touches the muted bit alone, so routing survives muting and unmuting. A talker without an open
// voice is ignored.
void XAudioManager::SetVoiceMuted(int32_t nTalker, bool bMuted)
{
    for (VoiceSlot& voice : m_voices) {
        if (!(voice.uFlags & kVoice_InUse) || voice.nTalker != nTalker) continue;
        voice.uFlags = bMuted ? voice.uFlags | kVoice_Muted : voice.uFlags & ~kVoice_Muted;
    }
}

// Naming a source marks it as routed even when bAudible is false or the target has no slot; from
// then on it is heard only through a bit in some open slot. With the source in slot 2 and the
// target in slot 5, true sets bit 2 (value 4) in slot 5's mask and false clears it.
void XAudioManager::SetVoiceRouting(int32_t nSourceTalker, int32_t nTargetTalker, bool bAudible)
{
    for (uint32_t i = 0; i < kVoiceSlots; ++i) {
        VoiceSlot& source = m_voices[i];
        if (!(source.uFlags & kVoice_InUse) || source.nTalker != nSourceTalker) continue;
        source.uFlags |= kVoice_Routed;
        for (VoiceSlot& target : m_voices) {
            if (!(target.uFlags & kVoice_InUse) || target.nTalker != nTargetTalker) continue;
            target.uAudible = bAudible ? target.uAudible | (1u << i) : target.uAudible & ~(1u << i);
        }
    }
}

// Returns 1 for a talker with no open voice, so samples that arrive before OpenVoice or after
// CloseVoice are dropped. Null data is accepted only with a length of 0.
HRESULT XAudioManager::WriteVoice(int32_t nTalker, const void* pData, uint32_t uBytes)
{
    const int32_t nSlot = FindVoice(nTalker);
    if (nSlot < 0) return 1;
    if (!pData && uBytes) return E_INVALIDARG;
    // Clearing the lowest bit rounds down to whole 16-bit samples: 641 bytes become 640.
    return m_voices[nSlot].pBuffer->Write(pData, uBytes & ~1u, nullptr);
}

void XAudioManager::CloseVoice(int32_t nTalker)
{
    const int32_t nSlot = FindVoice(nTalker);
    if (nSlot >= 0) CloseVoiceSlot(static_cast<uint32_t>(nSlot));
}

// Also frees the slot for the next talker. The stream must leave the mix and lose its reader
// before the ring is let go, as ReadVoice uses the ring of any slot in use without a test.
void XAudioManager::CloseVoiceSlot(uint32_t uSlot)
{
    VoiceSlot& voice = m_voices[uSlot];
    // The mixer lets the stream go before its ring does.
    if (voice.pStream) {
        CloseUserStream(voice.pStream.get());
        voice.pStream->SetReader(nullptr, nullptr);
        voice.pStream.reset();
    }
    voice.pBuffer = nullptr;
    // Slot numbers are used again, so a bit left in another slot's mask would make the next talker
    // here audible through the old one's routing.
    for (VoiceSlot& other : m_voices) other.uAudible &= ~(1u << uSlot);
    voice.uFlags = 0;
    voice.uAudible = 0;
}

// The in-use bit has to be tested as well as the number, because a closed slot keeps its old
// nTalker.
int32_t XAudioManager::FindVoice(int32_t nTalker) const
{
    for (uint32_t u = 0; u < kVoiceSlots; ++u)
        if ((m_voices[u].uFlags & kVoice_InUse) && m_voices[u].nTalker == nTalker) return static_cast<int32_t>(u);
    return -1;
}

// A slot number out of range gives an empty record. The stream pointer is borrowed and holds only
// until the voice is closed or opened again.
XAudioManager::VoiceInfo XAudioManager::GetVoice(uint32_t uSlot) const
{
    if (uSlot >= kVoiceSlots) return {};
    const VoiceSlot& voice = m_voices[uSlot];
    return {voice.uFlags, voice.nTalker, voice.nHead, voice.uAudible, voice.pStream.get()};
}

// Muting wins over routing, and a voice that was never routed is heard by default. A routed voice
// in slot 2 needs bit 2 set in the mask of at least one slot in use. The slot number is not
// checked.
bool XAudioManager::IsVoiceHeard(uint32_t uSlot) const
{
    const VoiceSlot& voice = m_voices[uSlot];
    if (voice.uFlags & kVoice_Muted) return false;
    if (!(voice.uFlags & kVoice_Routed)) return true;
    for (const VoiceSlot& other : m_voices)
        if ((other.uFlags & kVoice_InUse) && (other.uAudible & (1u << uSlot))) return true;
    return false;
}

void XAudioManager::ReadVoiceThunk(void* pContext, const XAudioUserStream& stream, void* pDest, uint32_t uBytes)
{
    if (pContext)
        static_cast<XAudioManager*>(pContext)->ReadVoice(stream, pDest, uBytes);
    else
        QelMemset(pDest, 0, uBytes);
}

// Finds the voice by the address of its stream and must fill all of pDest in each case, because
// the mixer plays what it finds there.
void XAudioManager::ReadVoice(const XAudioUserStream& stream, void* pDest, uint32_t uBytes)
{
    uint32_t uRead = 0;
    for (uint32_t u = 0; u < kVoiceSlots; ++u) {
        VoiceSlot& voice = m_voices[u];
        if (!(voice.uFlags & kVoice_InUse) || voice.pStream.get() != &stream) continue;
        // A voice that is not heard still gives up as many bytes as were asked for; otherwise old
        // speech would pile up and play late once it is heard again. uRead stays 0 in that case.
        if (IsVoiceHeard(u))
            voice.pBuffer->Read(pDest, uBytes, &uRead, true);
        else
            voice.pBuffer->Skip(uBytes, nullptr);
        break;
    }
    // Pads from where the ring ran out. If 960 bytes are asked for and 600 were waiting, the last
    // 360 become zero; with uRead at 0, for an unheard voice or an unknown stream, the whole
    // buffer does.
    QelMemset(static_cast<uint8_t*>(pDest) + uRead, 0, uBytes - uRead);
}

// No name switches reverb off and succeeds. An unknown name switches it off too, but returns
// E_FAIL, so the previous preset does not linger in either case.
HRESULT XAudioManager::SetReverb(const char* pszPreset)
{
    if (!m_pEventSystem) return E_FAIL;
    const bool bNamed = pszPreset && *pszPreset;
    const XAudioReverbPreset* pPreset = bNamed ? m_pEventSystem->GetProject().FindReverb(pszPreset) : nullptr;
    m_pEventSystem->SetAmbientReverb(pPreset);
    return bNamed && !pPreset ? E_FAIL : S_OK;
}

std::shared_ptr<XAudioUserStream> XAudioManager::OpenUserStream(uint32_t uSampleRate, uint32_t uChannels,
                                                                uint32_t uCapacityFrames, uint32_t uCategory)
{
    return m_pEventSystem ? m_pEventSystem->OpenUserStream(uSampleRate, uChannels, uCapacityFrames, uCategory) : nullptr;
}

// Does nothing once the system is gone, so a producer may still close its stream after Shutdown.
void XAudioManager::CloseUserStream(const XAudioUserStream* pStream)
{
    if (m_pEventSystem) m_pEventSystem->CloseUserStream(pStream);
}
