/*
 * Passes play, stop and state queries for one prompt on to the audio event system, from Attach
 * until Detach gives the prompt back; without a prompt, playing and stopping fail.
 */
#include "media/XMusicInstance.h"

#include "media/MediaClassSetup.h"
#include "media/XAudioEventSystem.h"
#include "media/XSoundLibrary.h"

MEDIA_IMPLEMENT_RUNTIME_CLASS(XMusicInstance, &CLSID_XMusicInstance, &g_XSoundUnit);

XMusicInstance::~XMusicInstance()
{
    Detach();
}

void XMusicInstance::Attach(XAudioEventSystem* pSystem, XAudioMusicPrompt* pPrompt)
{
    Detach();
    m_pSystem = pPrompt ? pSystem : nullptr;
    m_pPrompt = pPrompt;
}

void XMusicInstance::Detach()
{
    if (m_pSystem && m_pPrompt) m_pSystem->ReleasePrompt(m_pPrompt);
    m_pSystem = nullptr;
    m_pPrompt = nullptr;
}

HRESULT XMusicInstance::Play()
{
    if (!m_pPrompt) return E_FAIL;
    return m_pSystem->BeginPrompt(m_pPrompt);
}

HRESULT XMusicInstance::Stop()
{
    if (!m_pPrompt) return E_FAIL;
    if (!m_pSystem->IsPromptActive(m_pPrompt)) return S_OK;
    // Detach clears m_pSystem, so the pointer is kept here for the reset that follows; the prompt
    // is ended before it is released.
    XAudioEventSystem* pSystem = m_pSystem;
    pSystem->EndPrompt(m_pPrompt);
    Detach();
    pSystem->ResetMusic();
    return S_OK;
}

bool XMusicInstance::IsPlaying()
{
    return m_pPrompt && m_pSystem->IsPromptActive(m_pPrompt);
}
