/*
 * Runs a melee swing whose blow knocks creatures out instead of pushing them. UpdateSwing waits
 * for the timer, then Strike builds the blow's story and push and passes them to ProcessHits,
 * which reads the sensor body's contacts one by one and sends creatures to KnockOut. The fire
 * effects started on the way are kept in a counted handle array, which ReleaseEffects empties at
 * the start, finish, reset, kill and destruction.
 */
#include "Grubs/Gadgets/KnockoutGadget.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Physics/Interaction.h"
#include "Grubs/Physics/SensorCatalogue.h"
#include "Grubs/World/EffectsMan.h"

#include "QelScript/StoryArchive.h"
#include "XBase/QelAssert.h"

GRUBS_IMPLEMENT_TASK_CLASS(KnockoutGadget, MeleeGadget, XEntityClass, &CLSID_KnockoutGadget);

KnockoutGadget::~KnockoutGadget()
{
    ReleaseEffects();
}

void KnockoutGadget::Start()
{
    MeleeGadget::Start();
    ReleaseEffects();
}

void KnockoutGadget::OnKill()
{
    ReleaseEffects();
    MeleeGadget::OnKill();
}

void KnockoutGadget::Reset()
{
    MeleeGadget::Reset();
    ReleaseEffects();
}

// The permissions are cleared on every swing update, also on the one that ends the swing. Advance
// follows Strike, so the blow falls once per swing.
void KnockoutGadget::UpdateSwing(GadgetUpdateRecord& record)
{
    ClearPermissions(record);
    record.m_ActivityMode = 1;
    if (IsTurnEndedByHurt()) {
        Advance(record);
        return;
    }
    if (!IsTimerDone()) return;
    Strike(record);
    Advance(record);
}

void KnockoutGadget::UpdateFinish(GadgetUpdateRecord& record)
{
    MeleeGadget::UpdateFinish(record);
    // The base finish may move the state on, so the state is read after it; until Done the fires
    // keep burning.
    if (GetState() == kMelee_Done) ReleaseEffects();
}

void KnockoutGadget::Strike(GadgetUpdateRecord& record)
{
    if (!IsTimerDone()) return;
    PlayOneShot(kSwingSound, GetHolderPosition());
    uint32_t uStory = StoryArchive::kNone;
    MakeHitStory(uStory);
    XVector2f push = {0.0f, 0.0f};
    GetPushDelta(record, push);
    ProcessHits(record, uStory, push.x, push.y);
    ReleaseStory(uStory);
}

// NextContact takes a contact off the list, so the creatures met before the first object are dealt
// with here and are not seen again by the melee processing.
void KnockoutGadget::ProcessHits(GadgetUpdateRecord& record, uint32_t uStory, float fPushX, float fPushY)
{
    Interaction contact;
    while (NextContact(SensorBody(), contact)) {
        const int32_t nResponse = ResponseOf(contact.m_Second);
        if (nResponse == kMelee_Object) {
            // The object itself has left the list; the melee processing takes what follows it.
            MeleeGadget::ProcessHits(record, uStory, fPushX, fPushY);
            return;
        }
        if (nResponse == kMelee_Grub) KnockOut(contact.m_Second);
    }
}

void KnockoutGadget::KnockOut(const AvatarHandle& body)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    BaseEntity* pEntity = body.GetEntity();
    if (!pTeams || !pEntity) return;
    const XVector2f at = body.GetPosition();
    // The fire starts before the class and immunity checks, so an immune creature still gets the
    // flames but neither the mark nor the impact sound.
    OnGrubHit(at.x, at.y, body);
    if (!pEntity->GetClass()->IsKindOf(&Grub::c_class)) return;
    Grub& grub = *static_cast<Grub*>(pEntity);
    if (grub.IsDamageImmune()) return;
    // The creature keeps its own mark and state; the team's record is the team logic's.
    pTeams->SetGrubKnockedOut(grub.GetTeam(), grub.GetIndexInTeam(), true);
    grub.SetKnockedOut(true);
    PlayOneShot(kImpactSound, at);
}

void KnockoutGadget::OnGrubHit(float x, float y, AvatarHandle /*grub*/)
{
    EffectsMan* pEffects = EffectsMan::GetInstance();
    if (IsSimulating() || !pEffects) return;
    // A full array is refused before an effect is created, so no handle is made that
    // ReleaseEffects could not find again.
    if (m_uEffects == kMaxEffects) {
        QelAssertFailed(__FILE__, __LINE__, "m_uEffects < kMaxEffects");
        return;
    }
    const int32_t nHandle = pEffects->CreateParticleEffect(kFireEffect);
    if (nHandle < 0 || nHandle >= static_cast<int32_t>(EffectsMan::kMaxParticleEffects)) return;
    m_anEffects[m_uEffects++] = nHandle;
    pEffects->StartEffectAt(nHandle, x, y);
}

// Setting the count to zero makes a second call do nothing; the old numbers left in the array are
// out of GetEffect's reach.
void KnockoutGadget::ReleaseEffects()
{
    for (uint32_t u = 0; u < m_uEffects; ++u) ReleaseEffect(m_anEffects[u]);
    m_uEffects = 0;
}
