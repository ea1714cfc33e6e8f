/*
 * Settles impacts on crates after the fact: RecordContact stores them on the avatar of the current
 * instance, and LogicalUpdate passes each to HandleInteraction. There the sensor response of the
 * second body decides both its own fate and how the crate goes. The two sides are handled
 * independently, the striking body first.
 */
#include "Grubs/Physics/CrateDestructionBot.h"

#include "Grubs/Payloads/CratePayload.h"
#include "Grubs/Physics/InteractionBotSupport.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"

#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(CrateDestructionBot, PhysicalEntity, XEntityClass, &CLSID_CrateDestructionBot);

CrateDestructionBot* CrateDestructionBot::c_pTheInstance = nullptr;

CrateDestructionBot::CrateDestructionBot()
{
    c_pTheInstance = this;
}

CrateDestructionBot::~CrateDestructionBot()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void CrateDestructionBot::Start()
{
    CreateAvatar(kAS_Box);
    AvatarHandle& avatar = GetAvatar();
    avatar.SetSensor(g_uCrateBotSensor);
    Postmaster::SetupAvatarSensors("<CrateDestructionBot>", avatar);
}

uint32_t CrateDestructionBot::LogicalUpdate(uint32_t /*uGameClock*/)
{
    DrainBotInteractions(GetAvatar(), [this](const Interaction& record) { HandleInteraction(record); });
    return 33;
}

void CrateDestructionBot::RecordContact(const Penetration& record)
{
    if (c_pTheInstance) RecordOnBotAvatar(&c_pTheInstance->GetAvatar(), record);
}

void CrateDestructionBot::HandleInteraction(const Interaction& record)
{
    CratePayload* pCrate = BotEntityAs<CratePayload>(record.m_First);
    if (!pCrate) QelAssertFailed(__FILE__, __LINE__, "pCrate!=NULL && \"crate interaction borked\"");
    CrateBotMask eHit = kCrateBot_DestroyOnImpact;
    GetAvatar().GetSensorResponse(record.m_Second.GetIdent(), eHit);

    // This comes before the crate's checks, so a striking payload is spent even against a crate
    // that is already destroyed.
    if (eHit == kCrateBot_DestroyOnImpact) {
        if (BasePayload* pPayload = BotEntityAs<BasePayload>(record.m_Second)) {
            pPayload->Detonate();
            pPayload->End();
        }
    }
    // Several hits can wait in one drain; the state test keeps a destroyed crate from detonating
    // again.
    if (!pCrate || pCrate->GetState() == CratePayload::kState_Destroyed) return;
    if (eHit == kCrateBot_PersistAfterImpactDelayDestroyCrate) {
        pCrate->BeginDestruction();
        return;
    }
    // Every response other than the delayed one ends up here, not just kCrateBot_DestroyOnImpact.
    pCrate->Detonate();
    if (!IsSimulating()) pCrate->End();
}
