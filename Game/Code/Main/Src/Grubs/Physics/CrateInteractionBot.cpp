/*
 * Decides from the speed at the point of contact whether a crate raises dust or has come to rest.
 * RecordContact stores contacts on the avatar of the current instance, and LogicalUpdate drains
 * them into HandleInteraction, which switches on the other body's sensor response. LandOnce keeps
 * the landing to a single time through the payload's own landed mark, so repeated resting contacts
 * do nothing more.
 */
#include "Grubs/Physics/CrateInteractionBot.h"

#include "Grubs/Payloads/CratePayload.h"
#include "Grubs/Physics/InteractionBotSupport.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(CrateInteractionBot, PhysicalEntity, XEntityClass, &CLSID_CrateInteractionBot);

CrateInteractionBot* CrateInteractionBot::c_pTheInstance = nullptr;

namespace {

constexpr const char* kCrateDustEffect = "DustySmallFX";

float SpeedSqAt(const AvatarHandle& avatar, const XVector2f& vPoint)
{
    XVector2f v = {0.0f, 0.0f};
    avatar.VelocityAt(vPoint, &v);
    // Left squared to save the root; the limits are squared as well. A velocity of (0.6, 0.9)
    // gives 0.36 + 0.81 = 1.17, above kDustSpeedSq.
    return v.x * v.x + v.y * v.y;
}

// Dust is only seen: the AI's simulation raises none.
void PlayCrateDust(const XVector2f& vAt)
{
    if (IsSimulating()) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect(kCrateDustEffect, {vAt.x, vAt.y, 0.0f});
}

// The payload comes to rest here once: answers whether it did now.
bool LandOnce(BasePayload* pPayload, float fSpeedSq)
{
    // Null answers false, which lets HandleInteraction go on after reporting a body that is no
    // crate. The negated comparison also turns away a speed that is not a number.
    if (!pPayload || !(fSpeedSq < CrateInteractionBot::kRestSpeedSq) || pPayload->HasLanded()) return false;
    pPayload->MarkLanded();
    return true;
}

}  // namespace

CrateInteractionBot::CrateInteractionBot()
{
    c_pTheInstance = this;
}

CrateInteractionBot::~CrateInteractionBot()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void CrateInteractionBot::Start()
{
    CreateAvatar(kAS_Box);
    AvatarHandle& avatar = GetAvatar();
    avatar.SetSensor(g_uCrateSensor);
    Postmaster::SetupAvatarSensors("<CrateInteractionBot>", avatar);
}

uint32_t CrateInteractionBot::LogicalUpdate(uint32_t /*uGameClock*/)
{
    DrainBotInteractions(GetAvatar(), [this](const Interaction& record) { HandleInteraction(record); });
    return 33;
}

void CrateInteractionBot::RecordContact(const Penetration& record)
{
    if (c_pTheInstance) RecordOnBotAvatar(&c_pTheInstance->GetAvatar(), record);
}

void CrateInteractionBot::HandleInteraction(const Interaction& record)
{
    CratePayload* pCrate = BotEntityAs<CratePayload>(record.m_First);
    if (!pCrate) QelAssertFailed(__FILE__, __LINE__, "pCrate!=NULL && \"Crate interaction borked\"");
    CrateSensorMask eWith = kCrate_Landscape;
    GetAvatar().GetSensorResponse(record.m_Second.GetIdent(), eWith);
    const float fCrateSpeedSq = SpeedSqAt(record.m_First, record.m_vPoint);

    switch (eWith) {
    case kCrate_Landscape:
        if (fCrateSpeedSq > kDustSpeedSq) PlayCrateDust(record.m_vPoint);
        // The two limits lie far apart (above 1, below 0.00001), so one contact raises dust at
        // most once.
        if (LandOnce(pCrate, fCrateSpeedSq)) PlayCrateDust(record.m_vPoint);
        break;
    case kCrate_PayloadObstacle: {
        BasePayload* pPayload = BotEntityAs<BasePayload>(record.m_Second);
        if (!pPayload) QelAssertFailed(__FILE__, __LINE__, "pPayload != NULL && \"Crate interaction borked\"");
        // The answer is ignored on purpose of the rule that only the crate's landing raises dust;
        // the payload is just marked.
        LandOnce(pPayload, SpeedSqAt(record.m_Second, record.m_vPoint));
        if (LandOnce(pCrate, fCrateSpeedSq)) PlayCrateDust(record.m_vPoint);
        break;
    }
    case kCrate_Obstacle:
        if (LandOnce(pCrate, fCrateSpeedSq)) PlayCrateDust(record.m_vPoint);
        break;
    // Landing on a grub marks the crate without dust, and uses up its one landing.
    case kCrate_Grub: LandOnce(pCrate, fCrateSpeedSq); break;
    default: break;
    }
}
