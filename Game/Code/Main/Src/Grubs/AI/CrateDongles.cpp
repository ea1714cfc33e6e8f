#include "Grubs/AI/CrateDongles.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Flow/BaseTurnEnder.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/FlowSignals.h"
#include "Grubs/Payloads/CratePayload.h"
#include "Grubs/Physics/ContactHandlers.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Physics/CrateDestructionBot.h"
#include "Grubs/Physics/CrateInteractionBot.h"
#include "Grubs/Physics/InteractionBotSupport.h"
#include "Grubs/Physics/Penetration.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/SoundInteractionBot.h"

#include "XBase/QelAssert.h"

namespace {

// Strictly above it an impact is heard.
constexpr float kCrateImpactSound = 0.3f;

void CrateImpactSound(const Penetration& record)
{
    if (record.m_fNormalSpeed > kCrateImpactSound) SoundInteractionBot::RecordImpact(record);
}

bool HasUpdateFlag(const AvatarHandle& avatar)
{
    return avatar.HasFlag(kAF_Update);
}

}  // namespace

bool OnCrateObstacle(Penetration& record)
{
    CrateInteractionBot::RecordContact(record);
    CrateImpactSound(record);
    return false;
}

bool OnCratePayloadObstacle(Penetration& record)
{
    CrateImpactSound(record);
    if (!(HasUpdateFlag(record.m_Subject) && HasUpdateFlag(record.m_Partner))) CrateInteractionBot::RecordContact(record);
    return false;
}

bool OnCrateDestroy(Penetration& record)
{
    CrateDestructionBot::RecordContact(record);
    return false;
}

bool OnCrateGrub(Penetration& record)
{
    CrateInteractionBot::RecordContact(record);
    // A creature's own sensor has no handler for crates, so this one is offered the contact: from
    // the creature's side it is a plain one, which the creature hears of as of any body it touches
    // and the physics resolves. Unheard, a creature blown onto a crate it may not take never
    // landed, and the turn waited for it for ever.
    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan) return false;
    SwapPenetration(*pMan, record);
    const bool bConsumed = ReportAndResolve(record);
    SwapPenetration(*pMan, record);
    return bConsumed;
}

bool OnCrateCollect(Penetration& record)
{
    const CratePayload* pCrate = BotEntityAs<CratePayload>(record.m_Subject);
    if (!pCrate) return false;
    const Grub* pGrub = BotEntityAs<Grub>(record.m_Partner);
    if (CanCollectCrate(pCrate, pGrub)) {
        CrateCollectionBot::RecordContact(record);
        return false;
    }
    if (pGrub) {
        // The creature may not take it: it stands against the crate as against any other.
        record.m_fElasticity[0] = 0.0f;
        record.m_fElasticity[1] = 0.0f;
        return OnCrateGrub(record);
    }
    // A reserved crate against a collecting body that is no creature: the body hears of it. The
    // record goes back to the crate's side for the physics' own response.
    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    if (!pMan) return false;
    SwapPenetration(*pMan, record);
    RecordOnBotAvatar(&record.m_Subject, record);
    SwapPenetration(*pMan, record);
    return false;
}

bool CanCollectCrate(const CratePayload* pCrate, const Grub* pGrub)
{
    if (!pCrate) {
        QelAssertFailed(__FILE__, __LINE__, "pCrate != NULL && \"No crate for collection check\"");
        return false;
    }
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnTeam = pTurn ? static_cast<int32_t>(pTurn->GetCurrentTeam()) : -1;
    if (pCrate->GetCrateLive().m_TeamSpecific != 0 && pCrate->GetCrateLive().m_OwnerTeam != nTurnTeam) return false;
    if (!pGrub) return true;
    if (const BaseTurnEnder* pEnder = BaseTurnEnder::GetInstance()) {
        const int32_t nSignal = pEnder->GetSignal();
        if (nSignal == kSignal_Redo || nSignal == kSignal_Done || nSignal == kSignal_Abort) return false;
    }
    return true;
}
