/*
 * Turns recorded barrel contacts into explosions in two stages. RecordDestroy only stores a
 * contact on the avatar of the instance that the constructor published; LogicalUpdate later drains
 * those records through HandleInteraction, which ends payloads and barrels. Start creates the
 * avatar that both stages share.
 */
#include "Grubs/Physics/BarrelDestructionBot.h"

#include "Grubs/Physics/InteractionBotSupport.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/Barrel.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(BarrelDestructionBot, PhysicalEntity, XEntityClass, &CLSID_BarrelDestructionBot);

BarrelDestructionBot* BarrelDestructionBot::c_pTheInstance = nullptr;

BarrelDestructionBot::BarrelDestructionBot()
{
    c_pTheInstance = this;
}

BarrelDestructionBot::~BarrelDestructionBot()
{
    // A handler running after the match must not reach a freed bot.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void BarrelDestructionBot::Start()
{
    CreateAvatar(kAS_Box);
    AvatarHandle& avatar = GetAvatar();
    avatar.SetSensor(g_uBarrelBotSensor);
    Postmaster::SetupAvatarSensors("<BarrelDestructionBot>", avatar);
}

uint32_t BarrelDestructionBot::LogicalUpdate(uint32_t /*uGameClock*/)
{
    DrainBotInteractions(GetAvatar(), [this](const Interaction& record) { HandleInteraction(record); });
    return 33;
}

void BarrelDestructionBot::RecordDestroy(const Penetration& record)
{
    if (c_pTheInstance) RecordOnBotAvatar(&c_pTheInstance->GetAvatar(), record);
}

void BarrelDestructionBot::HandleInteraction(const Interaction& record)
{
    Barrel* pBarrel = BotEntityAs<Barrel>(record.m_First);
    if (!pBarrel) QelAssertFailed(__FILE__, __LINE__, "pBarrel!=NULL && \"Barrel interaction borked\"");
    // Destroy-on-impact is the starting value, so it decides the case if the lookup leaves eHit
    // untouched.
    BarrelBotMask eHit = kBarrelBot_DestroyOnImpact;
    GetAvatar().GetSensorResponse(record.m_Second.GetIdent(), eHit);

    if (eHit == kBarrelBot_DestroyOnImpact) {
        if (BasePayload* pPayload = BotEntityAs<BasePayload>(record.m_Second)) {
            pPayload->Detonate();
            pPayload->End();
        }
    }
    // The payload has been dealt with by now, so a simulation run still ends it but leaves the
    // barrel alone. The null test is needed because the failed cast above only reports and carries
    // on.
    if (!pBarrel || IsSimulating()) return;
    if (eHit == kBarrelBot_PersistAfterImpactDelayDestroyBarrel) {
        pBarrel->Arm();
        return;
    }
    pBarrel->Detonate();
    pBarrel->End();
}
