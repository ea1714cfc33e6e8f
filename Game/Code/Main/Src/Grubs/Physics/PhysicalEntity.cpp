/*
 * Keeps an entity's health, pending damage and body in step with the stories that reach it.
 * OnStoryShock only predicts, while OnStory builds a story with this entity as target and hands it
 * to ApplyStory, which fills the accumulators, pushes the avatar and adds health. Story damage
 * waits in the accumulators until ApplyPendingDamage turns it into a SetHealth call. The state
 * worked on is m_live, whose avatar handle leads to the physics manager's data, so code that reads
 * or pushes the body for a story or a Peek tests HasAvatar first.
 */
#include "Grubs/Physics/PhysicalEntity.h"

#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Flow/Property.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XMath/QelMath.h"

#include <algorithm>
#include <cstdint>

GRUBS_IMPLEMENT_TASK_CLASS(PhysicalEntity, BaseEntity, XEntityClass, &CLSID_PhysicalEntity);

namespace {

// A grammar value as a whole amount: truncated towards zero and held to the int range, so that a
// huge value from the data cannot wrap a health or an accumulator.
int32_t PhysicalEntityWholeAmount(float fValue)
{
    // The negated comparison is also true for NaN, which compares false with everything, so NaN is
    // sorted out here before the cast.
    if (!(fValue > -2147483648.0f)) return fValue != fValue ? 0 : INT32_MIN;
    // The literal rounds to 2147483648.0f as a float. The next float below it is 2147483520, so
    // whatever passes this line fits the cast, which would otherwise be undefined.
    if (fValue >= 2147483647.0f) return INT32_MAX;
    return static_cast<int32_t>(fValue);
}

int32_t PhysicalEntityClampToInt(int64_t nValue)
{
    return static_cast<int32_t>(std::clamp<int64_t>(nValue, INT32_MIN, INT32_MAX));
}

int32_t PhysicalEntitySaturatedSum(int32_t a, int32_t b)
{
    // The sum is taken in 64 bits, where two 32-bit values cannot overflow, and clamped
    // afterwards: 2147483000 + 1000 gives 2147483647.
    return PhysicalEntityClampToInt(static_cast<int64_t>(a) + b);
}

bool PhysicalEntityRead(StoryReader& reader, const char* pszName, float& fValue)
{
    return XSUCCEEDED(reader.Query(pszName, fValue));
}

float PhysicalEntitySpeed(const XVector2f& v)
{
    return QelSqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

int32_t PhysicalEntity::ToWholeAmount(float fValue)
{
    return PhysicalEntityWholeAmount(fValue);
}

int32_t PhysicalEntity::AddSaturated(int32_t a, int32_t b)
{
    return PhysicalEntitySaturatedSum(a, b);
}

PhysicalEntity::PhysicalEntity()
{
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) m_nEntityIndex = pMan->RegisterEntity(this);
}

PhysicalEntity::~PhysicalEntity()
{
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) {
        // Only the owner's handle destroys the avatar. This comes before the entry is given up,
        // while the index that the avatar carries still leads to this entity.
        if (m_live.m_Avatar.IsOwner()) pMan->DestroyAvatar(m_live.m_Avatar.GetIdent());
        pMan->UnregisterEntity(m_nEntityIndex, this);
    }
    // Done outside the manager test, so the handle is emptied even when the manager has already
    // gone.
    m_live.m_Avatar = AvatarHandle();
}

void PhysicalEntity::RegisterLiveData()
{
    // The run is registered as an address range, so it covers exactly the bytes of m_live; the
    // label and the entity index lie outside it.
    const uintptr_t uHead = reinterpret_cast<uintptr_t>(&m_live);
    Property::Register(uHead, uHead + sizeof m_live);
}

void PhysicalEntity::CreateAvatar(int32_t eShape)
{
    // The index comes from the constructor's registration; it is what leads from the avatar back
    // to this entity.
    m_live.m_Avatar.Create(eShape, m_nEntityIndex);
}

bool PhysicalEntity::HasAvatar() const
{
    return m_live.m_Avatar.IsValid() && PhysicsMan::GetInstance();
}

// ---- Body and state ------------------------------------------------------------------------------

void PhysicalEntity::GetPosition(XVector3f& out) const
{
    const XVector2f vPos = m_live.m_Avatar.GetPosition();
    out = {vPos.x, vPos.y, 0.0f};
}

void PhysicalEntity::SetPosition(float x, float y)
{
    m_live.m_Avatar.SetPosition({x, y});
}

void PhysicalEntity::SetEntityFlag(bool bOn)
{
    if (bOn) {
        m_live.m_uEntityFlags |= 1u;
    } else {
        // Clears bit 0 alone and keeps the other seven flag bits.
        m_live.m_uEntityFlags &= static_cast<uint8_t>(~1u);
    }
}

// ---- Pending damage ------------------------------------------------------------------------------

void PhysicalEntity::SetPendingDamage(int32_t nAmount, bool bShock)
{
    (bShock ? m_live.m_nShockDamage : m_live.m_nPlainDamage) = nAmount;
}

int32_t PhysicalEntity::GetPendingDamage(bool bShock) const
{
    return bShock ? m_live.m_nShockDamage : m_live.m_nPlainDamage;
}

void PhysicalEntity::AddPendingDamage(int32_t nAmount, bool bShock)
{
    int32_t& nAccumulator = bShock ? m_live.m_nShockDamage : m_live.m_nPlainDamage;
    nAccumulator = PhysicalEntitySaturatedSum(nAccumulator, nAmount);
}

void PhysicalEntity::ClearPendingDamage()
{
    m_live.m_nShockDamage = 0;
    m_live.m_nPlainDamage = 0;
}

void PhysicalEntity::ApplyPendingDamage()
{
    // With 20 shock and 15 plain the total is 35: health 30 becomes 0, health 50 becomes 15. A
    // negative total skips the first branch and raises health, which is why the cap is looked at
    // afterwards.
    const int32_t nTotal = PhysicalEntitySaturatedSum(m_live.m_nShockDamage, m_live.m_nPlainDamage);
    if (m_live.m_nHealth < nTotal && nTotal > 0) {
        SetHealth(0);
    } else {
        SetHealth(PhysicalEntityClampToInt(static_cast<int64_t>(m_live.m_nHealth) - nTotal));
        const int32_t nCap = m_live.m_nHealthCap;
        // Tests the stored health rather than the computed one, because SetHealth is virtual and
        // an override may have stored something else.
        if (nCap != -1 && static_cast<uint32_t>(m_live.m_nHealth) > static_cast<uint32_t>(nCap)) SetHealth(nCap);
    }
    ClearPendingDamage();
}

void PhysicalEntity::ApplyBlast(const XVector2f& vImpulse, float fTorque)
{
    if (!HasAvatar()) return;
    m_live.m_Avatar.AddImpulse(vImpulse);
    // The spin grows with the push: impulse (3, 4) has length 5, so a torque of 0.5 adds an
    // angular impulse of 2.5, and a zero impulse adds none.
    m_live.m_Avatar.AddAngularImpulse(PhysicalEntitySpeed(vImpulse) * fTorque);
}

// ---- Stories -------------------------------------------------------------------------------------

void PhysicalEntity::OnStoryShock(StoryHelper& context, StoryPrediction& record)
{
    // Reset before the first exit, so a caller without a reader gets a default record and not the
    // values of an earlier prediction.
    record = StoryPrediction();
    StoryReader* pReader = context.GetReader();
    QELASSERT(pReader);
    if (!pReader) return;

    if (PhysicalEntityRead(*pReader, "Shock-Damage", record.m_fShockDamage) && record.m_fShockDamage != 0.0f) {
        float fLimit = 0.0f;
        if (PhysicalEntityRead(*pReader, "Shock-Limit", fLimit) && fLimit != 0.0f) {
            const float fHeld = static_cast<float>(m_live.m_nShockDamage);
            // Only the room left under the limit is reported: limit 50 with 30 held cuts a shock
            // of 40 to 20, and with 60 held to 0. A limit of 0 counts as no limit. ApplyStory
            // repeats this sum, so change both together.
            if (fLimit < fHeld + record.m_fShockDamage) record.m_fShockDamage = std::max(fLimit - fHeld, 0.0f);
        }
    }
    // These are the story's raw deltas: neither AdjustStoryPush nor kPushImpulseScale is applied
    // to the prediction.
    if (PhysicalEntityRead(*pReader, "Push-Delta-x", record.m_fPushX) &&
        PhysicalEntityRead(*pReader, "Push-Delta-y", record.m_fPushY)) {
        float fLimit = 0.0f;
        const float fSpeed = HasAvatar() ? PhysicalEntitySpeed(m_live.m_Avatar.GetVelocity()) : 0.0f;
        // The push is dropped whole, not shortened: at limit 3 a body moving at 5 gets nothing,
        // one moving at exactly 3 gets the full push.
        if (PhysicalEntityRead(*pReader, "Push-Limit", fLimit) && fLimit < fSpeed) {
            record.m_fPushX = 0.0f;
            record.m_fPushY = 0.0f;
        }
    }
}

void PhysicalEntity::OnStory(uint32_t uStoryId)
{
    if (uStoryId == StoryArchive::kNone) {
        QelAssertFailed(__FILE__, __LINE__, "StoryId != ~0u");
        return;
    }
    StoryHelper& context = StoryHelper::GetInstance();
    StoryArchive* pArchive = context.GetArchive();
    QELASSERT(pArchive);
    if (!pArchive) return;
    // The incoming story is the base while the target is described. ApplyStory then makes the new
    // story the base and clears it when finished.
    context.SetBaseId(static_cast<int32_t>(uStoryId));
    const bool bEntered = pArchive->Enter(uStoryId) != StoryArchive::kNone;
    if (bEntered) DescribeAsTarget(context);
    // Leave is called only after a successful Enter, and gives the id of the story just described.
    // Either step failing ends in the same kNone exit, which clears the base id.
    const uint32_t uOwnStory = bEntered ? pArchive->Leave() : StoryArchive::kNone;
    if (uOwnStory == StoryArchive::kNone) {
        context.ClearBaseId();
        return;
    }
    ApplyStory(uOwnStory);
    // Released only after ApplyStory, whose reader takes its values from this story.
    pArchive->Release(uOwnStory);
}

bool PhysicalEntity::ApplyStory(uint32_t uStoryId)
{
    StoryHelper& context = StoryHelper::GetInstance();
    StoryReader* pReader = context.GetReader();
    QELASSERT(pReader);
    if (!pReader) return false;
    StoryReader& reader = *pReader;
    context.SetBaseId(static_cast<int32_t>(uStoryId));
    reader.Setup(uStoryId);

    float fShock = 0.0f;
    // The limit decides the accumulator: limited shock goes to the shock one, which later limits
    // are measured against, and unlimited shock goes to the plain one. Amounts lose their
    // fraction, so 12.9 adds 12.
    if (PhysicalEntityRead(reader, "Shock-Damage", fShock) && fShock != 0.0f) {
        float fLimit = 0.0f;
        if (PhysicalEntityRead(reader, "Shock-Limit", fLimit) && fLimit != 0.0f) {
            const float fHeld = static_cast<float>(m_live.m_nShockDamage);
            if (fLimit < fHeld + fShock) fShock = std::max(fLimit - fHeld, 0.0f);
            AddPendingDamage(PhysicalEntityWholeAmount(fShock), true);
        } else {
            AddPendingDamage(PhysicalEntityWholeAmount(fShock), false);
        }
    }
    // These kinds add up in the plain accumulator, each truncated on its own: 1.6 and 1.6 add 2,
    // not 3.
    for (const char* pszName : {"Damage-Fire", "Damage-Fall", "Damage-Health"}) {
        float fDamage = 0.0f;
        if (PhysicalEntityRead(reader, pszName, fDamage) && fDamage != 0.0f)
            AddPendingDamage(PhysicalEntityWholeAmount(fDamage), false);
    }

    XVector2f vPush = {0.0f, 0.0f};
    if (PhysicalEntityRead(reader, "Push-Delta-x", vPush.x) && PhysicalEntityRead(reader, "Push-Delta-y", vPush.y)) {
        float fTorque = 0.0f;
        PhysicalEntityRead(reader, "Torque", fTorque);
        // A derived class changes the push here, before the limit test, so "Push-Limit" can still
        // cancel the changed push.
        AdjustStoryPush(reader, vPush);
        float fLimit = 0.0f;
        const float fSpeed = HasAvatar() ? PhysicalEntitySpeed(m_live.m_Avatar.GetVelocity()) : 0.0f;
        if (PhysicalEntityRead(reader, "Push-Limit", fLimit) && fLimit < fSpeed) vPush = {0.0f, 0.0f};
        // Applied even when zero: a blast with no push still counts as one.
        ApplyBlast({vPush.x * kPushImpulseScale, vPush.y * kPushImpulseScale}, fTorque);
    }

    float fBuff = 0.0f;
    if (PhysicalEntityRead(reader, "Health-Buff", fBuff)) {
        // The buff acts on health at once, past the accumulators. It is capped before the single
        // SetHealth call, so an override does not see a value over the cap: 90 plus 25 with a cap
        // of 100 passes 100.
        int32_t nHealth = PhysicalEntitySaturatedSum(PhysicalEntityWholeAmount(fBuff), m_live.m_nHealth);
        const int32_t nCap = m_live.m_nHealthCap;
        if (nCap != -1 && static_cast<uint32_t>(nHealth) > static_cast<uint32_t>(nCap)) nHealth = nCap;
        SetHealth(nHealth);
    }

    context.ClearBaseId();
    reader.Reset();
    return true;
}

// ---- Trackable -----------------------------------------------------------------------------------

void PhysicalEntity::Peek(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    // Data that already has a type holds an answer and is left as it is. Poke tests the opposite,
    // since it needs a value to read.
    if (data.m_eType != PeekPokeData::kt_Unset) return;
    const bool bPos3 = uFourCC == MakeFourCC("Pos3") || uFourCC == MakeFourCC("GrP3");
    if (!bPos3 && uFourCC != MakeFourCC("Pos2")) return;
    if (!HasAvatar()) {
        Trackable::AnswerNoComment(data);
        return;
    }
    if (bPos3) {
        XVector3f vPos;
        // Goes through the virtual GetPosition, so an override changes the three-vector answer;
        // "Pos2" reads the avatar directly.
        GetPosition(vPos);
        Trackable::WriteVector3(data, vPos);
    } else {
        Trackable::WriteVector2(data, m_live.m_Avatar.GetPosition());
    }
    Trackable::MarkComplete(data);
}

void PhysicalEntity::Poke(uint32_t uFourCC, PeekPokeData& data, uint8_t /*uSubId*/)
{
    if (data.m_eType == PeekPokeData::kt_Unset) return;
    const bool bPos3 = uFourCC == MakeFourCC("Pos3");
    if (!bPos3 && uFourCC != MakeFourCC("Pos2")) return;
    if (!HasAvatar()) {
        Trackable::AnswerNoComment(data);
        return;
    }
    if (bPos3) {
        Trackable::MarkComplete(data);
        // The z component is dropped, as the body lives in a plane. This uses the virtual
        // SetPosition, while "Pos2" writes straight to the avatar.
        SetPosition(data.m_Vector3.x, data.m_Vector3.y);
    } else {
        m_live.m_Avatar.SetPosition(Trackable::ReadVector2(data));
    }
}
