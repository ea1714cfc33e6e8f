/*
 * Forwards the game's sound calls to one event instance, after checking that there is one. Attach
 * supplies the manager, system and event together and Detach clears them together, so a set event
 * pointer is what lets the other methods use the system and manager. Play chooses the variation
 * and looks up its lip-sync id before starting the sound. Volume and pitch can be changed for this
 * instance or for the event it came from.
 */
#include "media/XSoundInstance.h"

#include "media/MediaClassSetup.h"
#include "media/XAudioEventSystem.h"
#include "media/XAudioManager.h"
#include "media/XSoundLibrary.h"

#include "XBase/RandomGenerator.h"
#include "XBase/Win32Timer.h"

#include <cmath>

MEDIA_IMPLEMENT_RUNTIME_CLASS(XSoundInstance, &CLSID_XSoundInstance, &g_XSoundUnit);

XSoundInstance::~XSoundInstance()
{
    Detach();
}

// Lets go of any earlier event first, so an instance can be attached again. The lip-sync id
// returns to -1 because it belonged to the old event's last Play.
void XSoundInstance::Attach(XAudioManager* pManager, XAudioEventSystem* pSystem, XAudioEventInstance* pEvent,
                            const char* pszName)
{
    Detach();
    m_pManager = pManager;
    m_pSystem = pSystem;
    m_pEvent = pEvent;
    m_name = pszName ? pszName : "";
    m_nLipSyncId = -1;
}

void XSoundInstance::Detach()
{
    // The release needs both pointers, so it comes before they are cleared. A second Detach finds
    // them null and does nothing, which lets the destructor call it freely.
    if (m_pSystem && m_pEvent) m_pSystem->ReleaseInstance(m_pEvent);
    m_pManager = nullptr;
    m_pSystem = nullptr;
    m_pEvent = nullptr;
}

void XSoundInstance::SetSeedClock(SeedClock pfnClock)
{
    c_pfnSeedClock = pfnClock;
}

// The mask keeps 23 bits of the draw. With a maximum of 3, a draw of 0x800000 gives about 1.5,
// hence variation 1. With a maximum of 0 the value goes from 0 to -0.01 and then to 0.01, which
// still truncates to variation 0.
float XSoundInstance::MultiSelectValue(uint32_t uDraw, float fMaximum)
{
    float fValue = (static_cast<float>(uDraw & 0xFFFFFEu) / 16777215.0f) * fMaximum;
    if (fValue >= fMaximum) fValue = fMaximum - 0.01f;
    if (fValue < 0.0f) fValue = 0.01f;
    return fValue;
}

float XSoundInstance::DrawMultiSelectValue(float fMaximum)
{
    RandomGenerator generator;
    // A new generator is seeded for each draw, so two draws at the same clock reading and maximum
    // give the same value.
    generator.Seed(c_pfnSeedClock ? c_pfnSeedClock() : Win32Timer::GetElapsedMilliseconds());
    return MultiSelectValue(generator.Next(), fMaximum);
}

HRESULT XSoundInstance::Play()
{
    if (!m_pEvent) return E_FAIL;
    const XAudioEventDesc& event = m_pEvent->GetEvent();
    uint32_t uVariation = 0;
    // A negative index means the event has no multi-select parameter; variation 0 then serves for
    // the lip-sync lookup.
    if (event.nMultiSelect >= 0) {
        const float fValue = DrawMultiSelectValue(event.parameters[event.nMultiSelect].fMax);
        uVariation = static_cast<uint32_t>(std::trunc(fValue));
        // The parameter must be set before GetSelectedVariation is read below, so that the sound
        // can follow the value just drawn.
        m_pEvent->SetParameter(event.nMultiSelect, fValue);
    }
    // The lookup's result is not checked: a sound without a lip-sync id still plays.
    m_pManager->GetLipSyncId(this, uVariation, &m_nLipSyncId);
    return m_pSystem->Start(m_pEvent, m_pEvent->GetSelectedVariation()) ? S_OK : E_FAIL;
}

HRESULT XSoundInstance::StopNow()
{
    if (!m_pEvent) return E_FAIL;
    m_pEvent->Stop();
    return S_OK;
}

HRESULT XSoundInstance::Stop()
{
    if (!m_pEvent) return E_FAIL;
    m_pEvent->StopWithFade();
    return S_OK;
}

HRESULT XSoundInstance::Pause()
{
    if (!m_pEvent) return E_FAIL;
    m_pEvent->SetPaused(true);
    return S_OK;
}

HRESULT XSoundInstance::Resume()
{
    if (!m_pEvent) return E_FAIL;
    m_pEvent->SetPaused(false);
    return S_OK;
}

bool XSoundInstance::IsPlaying()
{
    return m_pEvent && m_pEvent->IsPlaying();
}

bool XSoundInstance::IsPaused()
{
    return !m_pEvent || m_pEvent->IsPaused();
}

bool XSoundInstance::IsLooping()
{
    return m_pEvent && m_pEvent->GetEvent().bLoop;
}

HRESULT XSoundInstance::GetLipSyncId(int32_t* pnId)
{
    // The id is written even when the answer is E_FAIL, so the caller then receives -1.
    if (pnId) *pnId = m_nLipSyncId;
    return m_nLipSyncId == -1 ? E_FAIL : S_OK;
}

HRESULT XSoundInstance::SetVolume(float fVolume, bool bThisInstance)
{
    if (!m_pEvent) return E_FAIL;
    // The event-wide branch goes by event index through the system, and GetVolume reads the
    // event's own volume when its flag is false. Pitch follows the same split.
    if (bThisInstance)
        m_pEvent->SetVolume(fVolume);
    else
        m_pSystem->SetEventVolume(m_pEvent->GetEventIndex(), fVolume);
    return S_OK;
}

float XSoundInstance::GetVolume(bool bThisInstance)
{
    if (!m_pEvent) return 0.0f;
    return bThisInstance ? m_pEvent->GetVolume() : m_pEvent->GetEvent().fVolume;
}

// The second argument is ignored: a position applies to this instance alone.
HRESULT XSoundInstance::SetPosition(const XVector3f& position, bool)
{
    if (!m_pEvent) return E_FAIL;
    m_pEvent->SetPosition(position);
    return S_OK;
}

XVector3f XSoundInstance::GetPosition()
{
    return m_pEvent ? m_pEvent->GetPosition() : XVector3f{0.0f, 0.0f, 0.0f};
}

HRESULT XSoundInstance::SetPitch(float fPitch, bool bThisInstance)
{
    if (!m_pEvent) return E_FAIL;
    if (bThisInstance)
        m_pEvent->SetPitch(fPitch);
    else
        m_pSystem->SetEventPitch(m_pEvent->GetEventIndex(), fPitch);
    return S_OK;
}

float XSoundInstance::GetPitch(bool bThisInstance)
{
    if (!m_pEvent) return 0.0f;
    return bThisInstance ? m_pEvent->GetPitch() : m_pEvent->GetEvent().fPitch;
}

int32_t XSoundInstance::GetLengthMs()
{
    return m_pEvent ? m_pSystem->GetLengthMs(m_pEvent) : 0;
}

int32_t XSoundInstance::FindParameter(const char* pszName)
{
    return m_pEvent ? m_pEvent->FindParameter(pszName) : -1;
}

HRESULT XSoundInstance::SetParameterByIndex(int32_t nIndex, float fValue)
{
    return m_pEvent && m_pEvent->SetParameter(nIndex, fValue) ? S_OK : E_FAIL;
}

HRESULT XSoundInstance::SetParameter(const char* pszName, float fValue)
{
    return m_pEvent && m_pEvent->SetParameter(m_pEvent->FindParameter(pszName), fValue) ? S_OK : E_FAIL;
}

float XSoundInstance::GetParameterByIndex(int32_t nIndex)
{
    // The result of the lookup is dropped, so this 0 is the answer when GetParameter leaves the
    // value untouched.
    float fValue = 0.0f;
    if (m_pEvent) m_pEvent->GetParameter(nIndex, fValue);
    return fValue;
}

float XSoundInstance::GetParameter(const char* pszName)
{
    return m_pEvent ? GetParameterByIndex(m_pEvent->FindParameter(pszName)) : 0.0f;
}

bool XSoundInstance::Is3D()
{
    return m_pEvent && m_pEvent->GetEvent().b3D;
}

HRESULT XSoundInstance::KeyOff()
{
    return m_pEvent && m_pEvent->KeyOff() ? S_OK : E_FAIL;
}
