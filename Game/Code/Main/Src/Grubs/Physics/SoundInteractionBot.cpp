/*
 * Turns recorded impacts between bodies into sounds. RecordImpact stores a penetration on the
 * avatar of the single bot, LogicalUpdate drains the stored records, and HandleInteraction looks
 * up both bodies' sound kinds and has PlayImpact called once for each body. Start must have
 * created the avatar and given it the sensor before the kinds can be read.
 */
#include "Grubs/Physics/SoundInteractionBot.h"

#include "Grubs/Physics/CollisionResponseTables.h"
#include "Grubs/Physics/InteractionBotSupport.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/Sound/SoundMan.h"

#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(SoundInteractionBot, PhysicalEntity, XEntityClass, &CLSID_SoundInteractionBot);

SoundInteractionBot* SoundInteractionBot::c_pTheInstance = nullptr;

namespace {

// The sound kinds the bot masks out of its own tests.
constexpr uint32_t kSoundBotKindBits = 0x7F;

}  // namespace

SoundInteractionBot::SoundInteractionBot()
{
    QELASSERT(c_pTheInstance == 0);
    c_pTheInstance = this;
}

SoundInteractionBot::~SoundInteractionBot()
{
    // A later instance may have taken over the pointer, so only its current holder clears it.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void SoundInteractionBot::Start()
{
    CreateAvatar(kAS_Box);
    AvatarHandle& avatar = GetAvatar();
    avatar.SetPosition({0.0f, 0.0f});
    avatar.SetNewPosition({0.0f, 0.0f});
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->RefreshAvatarBounds(avatar.GetIdent());
    avatar.SetHalfSize(1.0f, 1.0f);
    avatar.SetSensor(g_uSoundInteractionSensor);
    Postmaster::SetupAvatarSensors("<Bot>", avatar);
    avatar.ClearMaskBits(kSoundBotKindBits);
    avatar.SetFlags(kAF_Update | kAF_Active);
}

uint32_t SoundInteractionBot::LogicalUpdate(uint32_t /*uGameClock*/)
{
    DrainBotInteractions(GetAvatar(), [this](const Interaction& record) { HandleInteraction(record); });
    return 33;
}

void SoundInteractionBot::RecordImpact(const Penetration& record)
{
    // An impact reported while no bot exists is dropped.
    if (c_pTheInstance) RecordOnBotAvatar(&c_pTheInstance->GetAvatar(), record);
}

void SoundInteractionBot::HandleInteraction(const Interaction& record)
{
    if (IsSimulating()) return;
    SoundInteractionMask eKindA{}, eKindB{};
    const AvatarHandle& avatar = GetAvatar();
    avatar.GetSensorResponse(record.m_First.GetIdent(), eKindA);
    avatar.GetSensorResponse(record.m_Second.GetIdent(), eKindB);
    const XString soundA = CollisionResponseTables::ImpactSound(record.m_First.GetIdent());
    const XString soundB = CollisionResponseTables::ImpactSound(record.m_Second.GetIdent());
    // Each body plays its own sound with the partner's kind as nOther. When a payload hits the
    // landscape, this gives one sound with Type 2, as the landscape's own call returns silently.
    PlayImpact(record, eKindB, soundA.CStr(), eKindA);
    PlayImpact(record, eKindA, soundB.CStr(), eKindB);
}

void SoundInteractionBot::PlayImpact(const Interaction& record, int32_t nOther, const char* pszSound, int32_t nOwn) const
{
    SoundMan* pSounds = SoundMan::GetInstance();
    if (!pSounds) return;
    const char* const apszNames[] = {"Velocity", "Type"};
    // Type is sent only where uParameters becomes 2; grubs, grenades and mines pass the speed
    // alone.
    float afValues[] = {std::fabs(record.m_fSpeed), nOther == kSoundInteraction_Landscape ? 1.0f : 0.0f};
    uint32_t uParameters = 1;
    const char* pszEvent = pszSound;
    switch (nOwn) {
    case kSoundInteraction_PhysicsObject:
        uParameters = 2;
        break;
    case kSoundInteraction_Grub:
        // Replaces the sound from the table, so a grub is heard even if its table entry is empty.
        pszEvent = "Fracas/Weapons/GrubImpact";
        break;
    case kSoundInteraction_Landscape:
        return;
    case kSoundInteraction_Payload:
    case kSoundInteraction_Melee:
        uParameters = 2;
        // Type is numbered differently here: landscape is 2, while for a physics object's own
        // sound it is 1.
        afValues[1] = nOther == kSoundInteraction_PhysicsObject ? 1.0f : nOther == kSoundInteraction_Landscape ? 2.0f : 0.0f;
        break;
    default:
        // A body with no sound kind makes no sound; grenades, mines and later kinds give the speed.
        if (nOwn < 0) return;
        break;
    }
    if (!pszEvent || !*pszEvent) return;
    pSounds->PlaySound(pszEvent, XVector3f{record.m_vPoint.x, record.m_vPoint.y, 0.0f}, uParameters, apszNames, afValues);
}
