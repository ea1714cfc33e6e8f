#include "Grubs/Payloads/ProjectilePayload.h"

#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Sound/IGameSound.h"
#include "Grubs/World/GrubGroupMan.h"

GRUBS_IMPLEMENT_TASK_CLASS(ProjectilePayload, BasePayload, XEntityClass, &CLSID_ProjectilePayload);

uint32_t ProjectilePayload::Update(uint32_t uGameClock)
{
    BasePayload::Update(uGameClock);
    return 33;
}

bool ProjectilePayload::Launch(const PayloadParams& record)
{
    if (!BasePayload::Launch(record)) return false;
    float fSpin = 0.0f;
    ReadTuning("Spin", fSpin);
    if (record.m_Facing == 1) GetAvatar().SetSpin(-fSpin);
    return true;
}

// ---- Call-outs ------------------------------------------------------------------------------------

bool ProjectilePayload::IsLastOfStrike() const
{
    PayloadWatcher* pWatcher = GetWatcher();
    return pWatcher && pWatcher->GetExpectedCount() == pWatcher->GetLaunchedCount();
}

void ProjectilePayload::PlayAtTurnPosition(const char* pszEvent)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || g_SimulationMode != 0) return;
    if (const QelPtr<IGameSoundMan> pSound = FindGameSoundMan())
        pSound->PlaySound(pszEvent, pTurn->GetTurnPosition(), 0, nullptr, nullptr);
}

void ProjectilePayload::PlayAtPoint(const char* pszEvent, const XVector2f& vPoint)
{
    if (g_SimulationMode != 0) return;
    if (const QelPtr<IGameSoundMan> pSound = FindGameSoundMan()) pSound->PlaySound(pszEvent, {vPoint.x, vPoint.y, 0.0f}, 0, nullptr, nullptr);
}

void ProjectilePayload::SayAirstrike(int32_t nGrub)
{
    GrubGroupMan* pGroups = GrubGroupMan::GetInstance();
    if (nGrub < 0 || !pGroups || g_SimulationMode != 0) return;
    pGroups->PlaySpeech(nGrub, "Airstrike");
}

void ProjectilePayload::NearestSaysAirstrike(const XVector2f& vPoint)
{
    if (const GrubTracker* pTracker = GrubTracker::GetInstance()) SayAirstrike(pTracker->FindNearestGrubTo(vPoint));
}
