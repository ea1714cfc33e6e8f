/*
 * Moves a button's rig through its phases by polling: RefreshState asks IsAnimDone and trades one
 * phase flag for the next, while PlayAnim keeps the one running handle in m_AnimId. A handle of -1
 * counts as finished, so a missing animation holds up no phase.
 */
#include "Grubs/FrontEnd/FeRigButtonImpl.h"

#include "app/IXResourceManagers.h"

// Out of line: the rig's class is complete here.
FeRigButtonImpl::~FeRigButtonImpl() = default;

void FeRigButtonImpl::RefreshState()
{
    if (AreAnyFlags(kButtonFlag_StartPhase) && !AreAnyFlags(kButtonFlag_Idle) && IsAnimDone()) {
        PlayAnim("Idle", true);
        // The flags change even when PlayAnim started nothing, so the step is not repeated.
        SetFlags(kButtonFlag_Idle, kButtonFlag_StartPhase);
    }
    if (AreAnyFlags(kButtonFlag_EndPending) && IsAnimDone()) SetFlags(0, kButtonFlag_EndPending | kButtonFlag_Idle);
    if (AreAnyFlags(kButtonFlag_Activating) && IsAnimDone()) {
        m_AnimId = -1;
        SetFlags(0, kButtonFlag_Activating);
        m_PressedMask = 0;
        ShowReleased();
    }
    FeBaseButtonImpl::RefreshState();
}

void FeRigButtonImpl::PlayAnim(const char* pszName, bool bLoop)
{
    if (m_bClosed || !m_pRig) return;
    if (m_AnimId != -1) m_pRig->StopAnim(m_AnimId);
    m_AnimId = -1;
    m_AnimName.Release();
    const int32_t nHandle = m_pRig->PlayAnim(pszName, 1.0f, 0.0f, 0.0f, bLoop);
    if (nHandle == -1) return;
    m_AnimId = nHandle;
    m_AnimName.FromString(pszName);
}

bool FeRigButtonImpl::IsAnimDone() const
{
    return !m_pRig || m_AnimId == -1 || m_pRig->IsAnimDone(m_AnimId);
}
