/*
 * Turns an 8-byte handle into access to one avatar's two records in the PhysicsMan pool, the
 * PhysicsAvatar and its AvatarBody. Nearly every operation first resolves the ident through
 * Avatar() or Body(), which report an unusable handle and answer null, then works on the record or
 * forwards the ident to the manager. The key plays no part in that lookup; it decides ownership
 * and is compared with the slot's key in IsValid. Create fills a fresh slot with defaults,
 * SetDescriptor replaces many of them with a compiled shape's values, and the setters tune single
 * fields. Sensor, masks and responses build on each other, so the sensor has to be set before the
 * masks.
 */
#include "Grubs/Physics/AvatarHandle.h"

#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Gui/StaticToken.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/ILandscape3D.h"
#include "Landscape/SpanArray.h"
#include "XBase/QelAssert.h"

#include <algorithm>

namespace {

// The manager a handle operation works on; its absence is reported.
PhysicsMan* HandlePhysicsMan()
{
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    // Reporting does not replace the null test: callers still receive null here and must handle
    // it.
    QELASSERT(pMan && "no physics manager");
    return pMan;
}

}  // namespace

// Each condition is reported and then tested again, so the lookup is skipped even when execution
// continues after the report. The range test comes before GetAvatar so that an ident from a
// foreign block never reaches the pool. The validation key is not looked at: a copy whose avatar
// was destroyed resolves to whatever the slot holds now.
PhysicsAvatar* AvatarHandle::Avatar() const
{
    QELASSERT(m_uIdent != kPAI_Invalid);
    if (m_uIdent == kPAI_Invalid) return nullptr;
    QELASSERT(m_uIdent < AVATARS_MAX);
    if (m_uIdent >= AVATARS_MAX) return nullptr;
    PhysicsMan* pMan = HandlePhysicsMan();
    return pMan ? pMan->GetAvatar(m_uIdent) : nullptr;
}

// Avatar() does the reporting and proves that the manager exists, which is why GetInstance() is
// used unchecked here and in the other methods once Avatar() or Body() has answered non-null.
AvatarBody* AvatarHandle::Body() const
{
    return Avatar() ? PhysicsMan::GetInstance()->GetBody(m_uIdent) : nullptr;
}

// ---- Life of the avatar ------------------------------------------------------------------------

void AvatarHandle::Create(int32_t eShape, int32_t nEntity)
{
    // The handle must be empty on entry, because the ident is overwritten below without destroying
    // the avatar it named.
    QELASSERT(m_uIdent == kPAI_Invalid);
    PhysicsMan* pMan = HandlePhysicsMan();
    m_uIdent = pMan ? pMan->CreateAvatar(eShape, nEntity) : kPAI_Invalid;
    // Key 0 is stored even when creation failed. That does not make an owner, since IsOwner and
    // IsValid test the ident first.
    m_uValidationKey = 0;
    if (m_uIdent == kPAI_Invalid) return;

    PhysicsAvatar& avatar = *pMan->GetAvatar(m_uIdent);
    AvatarBody& body = *pMan->GetBody(m_uIdent);
    // The current angle is a field of its own; PhysicsAvatar::SetAngle covers the predicted angle
    // and its rotation. Both are written so that they agree from the start.
    avatar.m_fAngle = 0.0f;
    avatar.SetAngle(0.0f);
    avatar.m_fSpin = 0.0f;
    avatar.SetPositionBoth({0.0f, 0.0f});
    // The bounds depend on the position, so they are refreshed after it is set. This class does so
    // here and in SetPosition and nowhere else.
    pMan->RefreshAvatarBounds(m_uIdent);
    avatar.SetVelocity({0.0f, 0.0f});
    avatar.m_fElasticity = 0.0f;
    avatar.m_fFriction = 0.0f;
    // The -1 passed for mass and for inertia makes the new body immovable and non-rotating until
    // SetMass, SetWorkInertia or SetDescriptor supplies other values. The water values and the
    // rest threshold are not set here; they stay as CreateAvatar left them.
    avatar.SetMass(body, -1.0f);
    avatar.SetWorkInertia(body, -1.0f);
    body.m_fDrag = 1.0f;
    avatar.m_fGravityFactor = 1.0f;
    avatar.m_fWindFactor = 0.0f;
}

// No key is compared, so a copy destroys whatever its slot holds at that moment; check IsValid
// first when the handle is not the owner's. A missing manager is not reported here, and the handle
// is emptied all the same.
void AvatarHandle::Destroy()
{
    QELASSERT(m_uIdent != kPAI_Invalid);
    if (m_uIdent == kPAI_Invalid) return;
    if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->DestroyAvatar(m_uIdent);
    m_uIdent = kPAI_Invalid;
}

void AvatarHandle::Release()
{
    // An empty handle passes through without a report, unlike in Destroy. Release can therefore
    // run in any destructor, and a second call does nothing.
    if (m_uIdent != kPAI_Invalid && m_uValidationKey == 0) {
        if (PhysicsMan* pMan = PhysicsMan::GetInstance()) pMan->DestroyAvatar(m_uIdent);
    }
    m_uIdent = kPAI_Invalid;
}

// The previous ident is overwritten without being released, so an owner must call Release or
// Destroy before it takes a copy.
void AvatarHandle::Copy(const AvatarHandle& source)
{
    m_uIdent = source.m_uIdent;
    // A key other than 0 is taken over unchanged, even if it is out of date. Reading the slot's
    // current key here instead would turn a stale copy into a valid handle on a different avatar.
    if (source.m_uValidationKey != 0) {
        m_uValidationKey = source.m_uValidationKey;
        return;
    }
    // A copy never becomes an owner: without a slot to read, it takes the key of no avatar.
    PhysicsMan* pMan = PhysicsMan::GetInstance();
    // GetKey is asked only for an ident inside the pool. The scheme relies on a slot's key never
    // being 0, because a copy that received 0 would count as an owner.
    const bool bHasSlot = pMan && m_uIdent < AVATARS_MAX;
    m_uValidationKey = bHasSlot ? pMan->GetKey(m_uIdent) : kNoKey;
}

// An owner is valid by its key alone, as the avatar lives until it is destroyed. A copy has to
// match the slot: taken while the slot's key was 7, it fails once destruction has raised that key
// to 8, even if a new avatar sits there. Without a manager a copy is invalid, with no report.
bool AvatarHandle::IsValid() const
{
    if (m_uIdent == kPAI_Invalid || m_uIdent >= AVATARS_MAX) return false;
    if (m_uValidationKey == 0) return true;
    const PhysicsMan* pMan = PhysicsMan::GetInstance();
    return pMan && m_uValidationKey == pMan->GetKey(m_uIdent);
}

// An owner's call is reported but still empties the handle, which leaves the avatar in its slot
// with no owner to destroy it. Calling it on an empty handle is fine.
void AvatarHandle::Invalidate()
{
    if (m_uIdent != kPAI_Invalid) {
        QELASSERT((m_uValidationKey != 0) && "Don't call Invalidate() when you're the owner of an avatar. Call Destroy().");
    }
    m_uIdent = kPAI_Invalid;
}

// Meant for the owner's handle. On a copy it would replace the old key with the slot's current
// one, and a stale copy would become valid for the slot's new avatar.
void AvatarHandle::Disown()
{
    if (Avatar()) m_uValidationKey = PhysicsMan::GetInstance()->GetKey(m_uIdent);
}

BaseEntity* AvatarHandle::GetEntity() const
{
    const AvatarBody* pBody = Body();
    // The body stores an entity index, not a pointer, so the entity is looked up again on each
    // call.
    return pBody ? PhysicsMan::GetInstance()->GetEntity(pBody->m_nEntity) : nullptr;
}

void AvatarHandle::DescribeIntoStory(StoryHelper& context, uint32_t uParty) const
{
    if (Avatar()) PhysicsMan::GetInstance()->DescribeAvatar(m_uIdent, context, uParty);
}

void AvatarHandle::EvaluateStory(uint32_t uBaseId) const
{
    if (Avatar()) PhysicsMan::GetInstance()->QueryEntityStory(uBaseId, m_uIdent);
}

// ---- Shape, place and flags --------------------------------------------------------------------

void AvatarHandle::SetPosition(const XVector2f& vPos)
{
    if (PhysicsAvatar* pAvatar = Avatar()) {
        pAvatar->SetPositionBoth(vPos);
        PhysicsMan::GetInstance()->RefreshAvatarBounds(m_uIdent);
    }
}

void AvatarHandle::SetHalfSize(float fHalfX, float fHalfY)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->SetExtents(fHalfX, fHalfY);
}

void AvatarHandle::SetRadius(float fRadius)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->SetRadius(fRadius);
}

void AvatarHandle::SetUpdateFlag()
{
    if (PhysicsAvatar* pAvatar = Avatar()) {
        AvatarBody& body = *Body();
        // The impulse and both interaction heads are dropped along with the switch, so nothing
        // gathered before it acts afterwards. The saved head has to go too, or
        // RestoreInteractionHead would bring the old chain back.
        pAvatar->m_uFlags |= kAF_Update;
        PhysicsAvatar::SetImpulse(body, {0.0f, 0.0f});
        pAvatar->m_nInteractionHead = -1;
        body.m_nSavedInteractionHead = -1;
    }
}

void AvatarHandle::ClearUpdateFlag()
{
    if (PhysicsAvatar* pAvatar = Avatar()) {
        AvatarBody& body = *Body();
        pAvatar->m_uFlags &= ~kAF_Update;
        PhysicsAvatar::SetImpulse(body, {0.0f, 0.0f});
        pAvatar->m_nInteractionHead = -1;
        body.m_nSavedInteractionHead = -1;
    }
}

// Changes the flag without touching the impulse or the interaction chain, unlike SetUpdateFlag and
// ClearUpdateFlag. The whole of uValue is ORed in, so any other bit it carries would be set as
// well; pass 0 or kAF_Update.
void AvatarHandle::SetUpdate(uint32_t uValue)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_uFlags = uValue | (pAvatar->m_uFlags & ~kAF_Update);
}

void AvatarHandle::SetFlags(uint32_t uBits)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_uFlags |= uBits;
}

void AvatarHandle::ClearActive()
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_uFlags &= ~kAF_Active;
}

// One matching bit is enough: with flags 0x2, asking for 0x6 answers true. To require several
// bits, ask for them one at a time.
bool AvatarHandle::HasFlag(uint32_t uBits) const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar && (pAvatar->m_uFlags & uBits) != 0;
}

bool AvatarHandle::IsUpdated() const
{
    return HasFlag(kAF_Update);
}

bool AvatarHandle::HasLinks() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar && pAvatar->HasLinks();
}

// ---- Sensor, masks and responses ---------------------------------------------------------------

void AvatarHandle::SetSensor(uint32_t uSensor)
{
    if (AvatarBody* pBody = Body()) {
        pBody->m_uSensor = uSensor;
        // Mask bits come from the codes of the sensor in force when they were set, so they mean
        // nothing under another sensor. Set the sensor first and call CollideResponse,
        // IntersectResponse and IgnoreResponse afterwards.
        pBody->m_uCollideMask = 0;
        pBody->m_uIntersectMask = 0;
    }
}

void AvatarHandle::SetSensorByName(const char* pszName)
{
    const int32_t nSensor = Postmaster::GetSensorID(pszName);
    QELASSERT(nSensor > 0 && "a sensor name that was never registered");
    // Registered ids start at 1. Leaving before the cast keeps a negative id from becoming a huge
    // unsigned one, and the old sensor, masks and flags stay as they were.
    if (nSensor <= 0) return;
    SetSensor(static_cast<uint32_t>(nSensor));
    SetFlags(kAF_SensorSet);
}

namespace {

// The mask bit of the code the avatar's sensor gives a name.
uint32_t HandleResponseBitOf(uint32_t uSensor, const char* pszName)
{
    const int32_t nToken = StaticToken::Get(pszName);
    // The code is cut to its low five bits because shifting a 32-bit value by 32 or more is
    // undefined. Code 5 gives 0x20, and code 37 gives the same bit, so the codes of one sensor
    // must stay within 0 to 31 to remain distinct.
    return 1u << (static_cast<uint32_t>(Postmaster::GetTokenCode(uSensor, static_cast<uint32_t>(nToken))) & 31u);
}

}  // namespace

// The name is translated with this avatar's own sensor, so the same name can mean a different bit
// on an avatar with another sensor.
void AvatarHandle::CollideResponse(const char* pszName)
{
    if (AvatarBody* pBody = Body()) SetCollideBits(HandleResponseBitOf(pBody->m_uSensor, pszName));
}

void AvatarHandle::IntersectResponse(const char* pszName)
{
    if (AvatarBody* pBody = Body()) SetIntersectBits(HandleResponseBitOf(pBody->m_uSensor, pszName));
}

void AvatarHandle::IgnoreResponse(const char* pszName)
{
    if (AvatarBody* pBody = Body()) ClearMaskBits(HandleResponseBitOf(pBody->m_uSensor, pszName));
}

// The token is translated by the codes of uSensor, the sensor being responded to, not by this
// avatar's own. The stored value therefore means something to the avatar that carries uSensor,
// which reads it through ResponseOf.
void AvatarHandle::SetResponse(uint32_t uSensor, uint32_t uToken)
{
    AvatarBody* pBody = Body();
    if (!pBody) return;
    QELASSERT(uSensor < AvatarBody::kResponseCount);
    if (uSensor < AvatarBody::kResponseCount) pBody->m_Responses[uSensor] = Postmaster::GetTokenCode(uSensor, uToken);
}

void AvatarHandle::ResetResponses()
{
    AvatarBody* pBody = Body();
    if (!pBody) return;
    const int32_t* pDefaults = Postmaster::GetDefaultResponses();
    // The defaults must hold at least kResponseCount entries, one for each sensor index.
    for (uint32_t s = 0; s < AvatarBody::kResponseCount; ++s) pBody->m_Responses[s] = pDefaults[s];
}

uint32_t AvatarHandle::GetSensor() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_uSensor : 0;
}

// Setting a bit in one mask removes it from the other, so the masks never share a bit through
// these methods. With collide 0b0011 and intersect 0b0100, SetIntersectBits(0b0001) leaves collide
// 0b0010 and intersect 0b0101.
void AvatarHandle::SetCollideBits(uint32_t uBits)
{
    if (AvatarBody* pBody = Body()) {
        pBody->m_uCollideMask |= uBits;
        pBody->m_uIntersectMask &= ~uBits;
    }
}

void AvatarHandle::SetIntersectBits(uint32_t uBits)
{
    if (AvatarBody* pBody = Body()) {
        pBody->m_uIntersectMask |= uBits;
        pBody->m_uCollideMask &= ~uBits;
    }
}

void AvatarHandle::ClearMaskBits(uint32_t uBits)
{
    if (AvatarBody* pBody = Body()) {
        pBody->m_uCollideMask &= ~uBits;
        pBody->m_uIntersectMask &= ~uBits;
    }
}

uint32_t AvatarHandle::GetCollideMask() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_uCollideMask : 0;
}

uint32_t AvatarHandle::GetIntersectMask() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_uIntersectMask : 0;
}

int32_t AvatarHandle::GetResponse(uint32_t uSensor) const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->GetResponse(uSensor) : 0;
}

// Reads the other avatar's table at the index of this avatar's sensor, so the direction matters:
// swapping the two avatars asks a different question. kPAI_Invalid is answered first and without a
// report, which lets callers pass an interaction that has no other avatar.
int32_t AvatarHandle::ResponseOf(uint16_t uOther) const
{
    if (uOther == kPAI_Invalid) return 0;
    const AvatarBody* pBody = Body();
    if (!pBody) return 0;
    const AvatarBody* pOther = PhysicsMan::GetInstance()->GetBody(uOther);
    return pOther ? pOther->GetResponse(pBody->m_uSensor) : 0;
}

// A mismatch is reported, but the response is still looked up and GetSensorResponse still casts it
// to the requested type.
int32_t AvatarHandle::SensorResponseOf(uint32_t uMaskId, uint16_t uOther) const
{
    if (!(uMaskId == Postmaster_GetSensorMaskId(GetSensor())))
        QelAssertFailed(__FILE__, __LINE__,
                        "\"Mismatch between Sensor and Expected Return Type\" && GetSensorMaskId<type>() == "
                        "Postmaster_GetSensorMaskId( GetSensor() )");
    return ResponseOf(uOther);
}

uint32_t AvatarHandle::MaskedResponse(uint16_t uOther) const
{
    const AvatarBody* pBody = Body();
    return pBody ? static_cast<uint32_t>(ResponseOf(uOther)) & pBody->m_uCollideMask : 0;
}

// ---- Mass properties and geometry --------------------------------------------------------------

void AvatarHandle::ComputeWorkInertia()
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->ComputeWorkInertia(*Body(), GetDescriptor());
}

void AvatarHandle::DistanceTo(const XVector2f& vPoint, XVector2f* pResult) const
{
    // When the handle reaches no avatar, pResult is not written, so the caller should give it a
    // value beforehand. The same holds for VelocityAt.
    if (const PhysicsAvatar* pAvatar = Avatar()) pAvatar->DistanceTo(vPoint, pResult, GetDescriptor());
}

// ---- Compiled shape ----------------------------------------------------------------------------

void AvatarHandle::SetDescriptor(const char* pszName)
{
    PhysicsAvatar* pAvatar = Avatar();
    if (!pAvatar) return;
    PhysicsMan& man = *PhysicsMan::GetInstance();
    // The index is stored before the lookup is tested, so an unknown name also detaches the
    // previous shape while the mass, size and factors taken from it stay.
    pAvatar->m_nDescriptor = man.FindDescriptor(pszName);
    const AvatarDescriptor* pDescriptor = man.GetDescriptor(pAvatar->m_nDescriptor);
    if (!pDescriptor) return;

    AvatarBody& body = *Body();
    // Everything from here on overwrites earlier settings. Own values for mass, friction, drag or
    // the factors have to be set after SetDescriptor.
    pAvatar->SetMass(body, pDescriptor->GetMass());
    pAvatar->SetWorkInertia(body, pDescriptor->GetMomentOfInertia());
    const AvatarTemplate& shape = pDescriptor->GetTemplate();
    pAvatar->m_fFriction = shape.m_fFriction;
    pAvatar->m_fElasticity = shape.m_fElasticity;
    body.m_fDrag = shape.m_fDrag;
    // A single bounding radius serves for both sizes: radius 12 gives half size (12, 12), a square
    // around the circle, whatever the outline of the shape.
    const float fRadius = pDescriptor->GetBoundingRadius();
    SetHalfSize(fRadius, fRadius);
    pAvatar->SetRadius(fRadius);
    pAvatar->m_fGravityFactor = shape.m_fGravityMultiplier;
    pAvatar->m_fWindFactor = shape.m_fWindFactor;
}

AvatarDescriptor* AvatarHandle::GetDescriptor() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? PhysicsMan::GetInstance()->GetDescriptor(pAvatar->m_nDescriptor) : nullptr;
}

// ---- Links -------------------------------------------------------------------------------------

PhysicsLink* AvatarHandle::AddLink(const AvatarHandle& second, float fLength, float fMaxLength, float fCompressStiffness,
                                   float fStretchStiffness, bool bRigid, uint32_t eMaterial, const XVector2f& vFirstAnchor,
                                   const XVector2f& vSecondAnchor)
{
    // Only this handle is checked; the second one's ident is handed to the manager as it stands.
    // RemoveLinkTo and SetLinkAnchor do the same. This avatar goes in as the first end, so
    // vFirstAnchor belongs to it.
    if (!Avatar()) return nullptr;
    return PhysicsMan::GetInstance()->AddLink(m_uIdent, second.m_uIdent, fLength, fMaxLength, fCompressStiffness,
                                              fStretchStiffness, bRigid, eMaterial, vFirstAnchor, vSecondAnchor);
}

void AvatarHandle::RemoveLinkTo(const AvatarHandle& other)
{
    if (Avatar()) PhysicsMan::GetInstance()->RemoveLink(m_uIdent, other.m_uIdent);
}

void AvatarHandle::SetLinkAnchor(const AvatarHandle& other, const XVector2f* pPoint)
{
    if (Avatar()) PhysicsMan::GetInstance()->SetLinkAnchor(pPoint, m_uIdent, other.m_uIdent);
}

void AvatarHandle::VelocityAt(const XVector2f& vPoint, XVector2f* pResult) const
{
    if (const PhysicsAvatar* pAvatar = Avatar()) pAvatar->VelocityAt(vPoint, pResult);
}

// ---- Queries -----------------------------------------------------------------------------------

bool AvatarHandle::IsInsideLandscape()
{
    return Avatar() && PhysicsMan::GetInstance()->IsAvatarInsideLandscape(m_uIdent);
}

bool AvatarHandle::QueryExplorer(uint32_t uSensor, uint32_t uMask)
{
    return Avatar() && PhysicsMan::GetInstance()->QueryExplorer(m_uIdent, uSensor, uMask);
}

bool AvatarHandle::TouchesLandscape()
{
    if (!Avatar()) return false;
    // The query needs somewhere to put its records, but only their count matters here.
    const LandscapeSpanRecord* pRecords = nullptr;
    return PhysicsMan::GetInstance()->QueryLandscape(m_uIdent, pRecords) > 0;
}

// The answer tells whether land was found, not whether it was erased: with land under the shape
// and a landscape that refuses changes, nothing is cut and the result is still true.
bool AvatarHandle::CutFromLandscape()
{
    if (!Avatar()) return false;
    const LandscapeSpanRecord* pRecords = nullptr;
    const uint32_t uCount = PhysicsMan::GetInstance()->QueryLandscape(m_uIdent, pRecords);
    BaseLandscape* pLandscape = BaseLandscape::GetInstance();
    // The height test also protects the clamp below, since std::clamp needs a lower limit no
    // greater than the upper one, and nMaxRow would be -1 for a height of 0.
    if (uCount == 0 || !pLandscape || pLandscape->GetHeight() <= 0 || pLandscape->RefusesChange()) return uCount > 0;

    SpanArray& spans = pLandscape->GetSpanArray();
    const int32_t nMaxRow = pLandscape->GetHeight() - 1;
    for (uint32_t i = 0; i < uCount; ++i) {
        const LandscapeSpanRecord& record = pRecords[i];
        // The last row is held inside the landscape, and the first row is then kept from passing
        // it. With height 100, a record of rows 90 to 105 becomes 90 to 99.
        const int32_t nLast = std::clamp(record.nLastRow, 0, nMaxRow);
        const int32_t nFirst = std::min(record.nFirstRow, nLast);
        spans.EraseSpan(record.nColumn, nFirst, nLast, true);
        spans.CommitUpdateLines();
        // g_pLodLand may be null, in which case the spans alone change. When present it receives
        // the same column and rows as EraseSpan, so both forms of the land lose the same piece.
        if (g_pLodLand) g_pLodLand->PunchColumn(record.nColumn, nFirst, nLast);
    }
    return true;
}

// ---- Interactions and snapshots ----------------------------------------------------------------

bool AvatarHandle::NextInteraction(Interaction& out)
{
    // Reading consumes the chain by moving the head. With head 4 whose m_nNext is 9, the call
    // copies entry 4 and leaves head 9; a negative head is the end. To walk the chain twice, call
    // SaveInteractionHead before the first pass and RestoreInteractionHead after it.
    PhysicsAvatar* pAvatar = Avatar();
    if (!pAvatar || pAvatar->m_nInteractionHead < 0) return false;
    const Interaction* pEntry = PhysicsMan::GetInstance()->GetInteraction(pAvatar->m_nInteractionHead);
    if (!pEntry) {
        // Ending the chain here lets a loop over NextInteraction finish instead of meeting the
        // same bad index on every call.
        pAvatar->m_nInteractionHead = -1;
        return false;
    }
    out = *pEntry;
    pAvatar->m_nInteractionHead = pEntry->m_nNext;
    return true;
}

// There is room for one saved head per avatar, so a nested save replaces the outer one.
void AvatarHandle::SaveInteractionHead()
{
    if (PhysicsAvatar* pAvatar = Avatar()) Body()->m_nSavedInteractionHead = pAvatar->m_nInteractionHead;
}

void AvatarHandle::RestoreInteractionHead()
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_nInteractionHead = Body()->m_nSavedInteractionHead;
}

// The record holds the PhysicsAvatar but not the AvatarBody, so sensor, masks, responses, drag and
// impulse are not part of a snapshot. If no avatar can be reached, m_Avatar keeps its previous
// contents.
uint32_t AvatarHandle::SaveState(AvatarSnapshot& record) const
{
    record.m_Handle.m_uIdent = m_uIdent;
    record.m_Handle.m_uIdentHigh = 0;
    record.m_Handle.m_uValidationKey = m_uValidationKey;
    if (const PhysicsAvatar* pAvatar = Avatar()) {
        // The owner's 0 is replaced by the slot's key, so a handle restored from the record is a
        // copy and not a second owner.
        if (m_uValidationKey == 0) record.m_Handle.m_uValidationKey = PhysicsMan::GetInstance()->GetKey(m_uIdent);
        record.m_Avatar = *pAvatar;
    }
    return sizeof(AvatarSnapshot);
}

uint32_t AvatarHandle::RestoreState(const AvatarSnapshot& record, bool& bValid)
{
    // A valid owner keeps its own ident, since taking the record's would lose its avatar. Any
    // other handle is replaced even if the record's handle turns out to be invalid, and bValid
    // tells the caller so.
    if (!IsValid() || m_uValidationKey != 0) Copy(record.m_Handle);
    bValid = record.m_Handle.IsValid();
    if (bValid) {
        if (PhysicsAvatar* pAvatar = Avatar()) {
            // The assignment below overwrites the whole record, including its slot index. An owner
            // may write into a slot other than the one the snapshot came from, so the index is
            // kept aside and put back.
            const uint16_t uIndex = pAvatar->m_uIndex;
            *pAvatar = record.m_Avatar;
            pAvatar->m_uIndex = uIndex;
            // The copied head points into the interactions of the time of saving, which need not
            // exist any more; both heads are cleared so that the chain cannot be resumed.
            pAvatar->m_nInteractionHead = -1;
            Body()->m_nSavedInteractionHead = -1;
        }
    }
    // The size is the same whether or not anything was restored, so a caller stepping through a
    // buffer stays aligned with what SaveState answered.
    return sizeof(AvatarSnapshot);
}

// ---- Accessors --------------------------------------------------------------------------------

XVector2f AvatarHandle::GetPosition() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_vPos : XVector2f{0.0f, 0.0f};
}

XVector2f AvatarHandle::GetNewPosition() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_vNewPos : XVector2f{0.0f, 0.0f};
}

// Does not refresh the bounds itself, in contrast to SetPosition.
void AvatarHandle::SetNewPosition(const XVector2f& vPos)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->SetNewPosition(vPos);
}

XVector2f AvatarHandle::GetVelocity() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_vVel : XVector2f{0.0f, 0.0f};
}

void AvatarHandle::SetVelocity(const XVector2f& vVel)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->SetVelocity(vVel);
}

float AvatarHandle::GetAngle() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fAngle : 0.0f;
}

void AvatarHandle::SetAngle(float fAngle)
{
    if (PhysicsAvatar* pAvatar = Avatar()) {
        pAvatar->m_fAngle = fAngle;
        pAvatar->SetAngle(fAngle);
    }
}

float AvatarHandle::GetNewAngle() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fNewAngle : 0.0f;
}

// Calls the same PhysicsAvatar::SetAngle as AvatarHandle::SetAngle but leaves m_fAngle alone, so
// the current and the predicted angle can differ afterwards.
void AvatarHandle::SetNewAngle(float fAngle)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->SetAngle(fAngle);
}

float AvatarHandle::GetSpin() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fSpin : 0.0f;
}

void AvatarHandle::SetSpin(float fSpin)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_fSpin = fSpin;
}

// Without an avatar this answers the rotation of angle 0 rather than a zero vector, so callers
// still get a direction of unit length. GetUp does likewise with (0, 1).
XVector2f AvatarHandle::GetRotation() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_vRot : XVector2f{1.0f, 0.0f};
}

// The rotation turned by a quarter: at 90 degrees m_vRot is (0, 1) and the result is (-1, 0).
XVector2f AvatarHandle::GetUp() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? XVector2f{-pAvatar->m_vRot.y, pAvatar->m_vRot.x} : XVector2f{0.0f, 1.0f};
}

// The inverse of GetUp: (-1, 0) gives back the rotation (0, 1). The vector is not normalised, so
// pass one of unit length. A later SetAngle or SetNewAngle replaces this rotation.
void AvatarHandle::SetUp(const XVector2f& vUp)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_vRot = {vUp.y, -vUp.x};
}

float AvatarHandle::GetRadius() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fRadius : 0.0f;
}

XVector2f AvatarHandle::GetHalfSize() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_vHalfSize : XVector2f{0.0f, 0.0f};
}

float AvatarHandle::GetElasticity() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fElasticity : 0.0f;
}

void AvatarHandle::SetElasticity(float fElasticity)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_fElasticity = fElasticity;
}

float AvatarHandle::GetFriction() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fFriction : 0.0f;
}

void AvatarHandle::SetFriction(float fFriction)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_fFriction = fFriction;
}

float AvatarHandle::GetGravityFactor() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fGravityFactor : 0.0f;
}

void AvatarHandle::SetGravityFactor(float fFactor)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_fGravityFactor = fFactor;
}

float AvatarHandle::GetWindFactor() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_fWindFactor : 0.0f;
}

void AvatarHandle::SetWindFactor(float fFactor)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->m_fWindFactor = fFactor;
}

// No avatar answers -1, the same as an avatar without a descriptor, because 0 could be taken for
// an index.
int32_t AvatarHandle::GetDescriptorIndex() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_nDescriptor : -1;
}

uint32_t AvatarHandle::GetFlags() const
{
    const PhysicsAvatar* pAvatar = Avatar();
    return pAvatar ? pAvatar->m_uFlags : 0u;
}

float AvatarHandle::GetMass() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fMass : 0.0f;
}

// Goes through PhysicsAvatar::SetMass so that the body's value and the avatar's copy change
// together; writing m_fMass directly would leave them apart. SetWorkInertia follows the same rule.
void AvatarHandle::SetMass(float fMass)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->SetMass(*Body(), fMass);
}

float AvatarHandle::GetWorkInertia() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fWorkI : 0.0f;
}

void AvatarHandle::SetWorkInertia(float fWorkI)
{
    if (PhysicsAvatar* pAvatar = Avatar()) pAvatar->SetWorkInertia(*Body(), fWorkI);
}

float AvatarHandle::GetDrag() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fDrag : 0.0f;
}

void AvatarHandle::SetDrag(float fDrag)
{
    if (AvatarBody* pBody = Body()) pBody->m_fDrag = fDrag;
}

float AvatarHandle::GetWaterSpeed() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fWaterSpeed : 0.0f;
}

void AvatarHandle::SetWaterSpeed(float fSpeed)
{
    if (AvatarBody* pBody = Body()) pBody->m_fWaterSpeed = fSpeed;
}

float AvatarHandle::GetWaterDrag() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fWaterDrag : 0.0f;
}

void AvatarHandle::SetWaterDrag(float fDrag)
{
    if (AvatarBody* pBody = Body()) pBody->m_fWaterDrag = fDrag;
}

float AvatarHandle::GetDisplacement() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fDisplacement : 0.0f;
}

void AvatarHandle::SetDisplacement(float fDisplacement)
{
    if (AvatarBody* pBody = Body()) pBody->m_fDisplacement = fDisplacement;
}

float AvatarHandle::GetWaterFriction() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fWaterFriction : 0.0f;
}

void AvatarHandle::SetWaterFriction(float fFriction)
{
    if (AvatarBody* pBody = Body()) pBody->m_fWaterFriction = fFriction;
}

float AvatarHandle::GetMaxDrag() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fMaxDrag : 0.0f;
}

void AvatarHandle::SetMaxDrag(float fMaxDrag)
{
    if (AvatarBody* pBody = Body()) pBody->m_fMaxDrag = fMaxDrag;
}

// Read-only at this level: the handle offers no setter for this value, unlike the other water
// fields.
float AvatarHandle::GetWaterResult() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fWaterResult : 0.0f;
}

XVector2f AvatarHandle::GetImpulse() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_vImpulse : XVector2f{0.0f, 0.0f};
}

// Replaces what has been gathered so far, while AddImpulse adds to it. SetUpdateFlag and
// ClearUpdateFlag also reset it to zero.
void AvatarHandle::SetImpulse(const XVector2f& vImpulse)
{
    if (AvatarBody* pBody = Body()) PhysicsAvatar::SetImpulse(*pBody, vImpulse);
}

void AvatarHandle::AddImpulse(const XVector2f& vImpulse)
{
    if (AvatarBody* pBody = Body()) PhysicsAvatar::AddImpulse(*pBody, vImpulse);
}

float AvatarHandle::GetAngularImpulse() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fAngularImpulse : 0.0f;
}

void AvatarHandle::AddAngularImpulse(float fImpulse)
{
    // Contributions sum up, so adding 3 and then -1 raises the total by 2. The handle has no
    // setter that replaces the angular sum directly.
    if (AvatarBody* pBody = Body()) pBody->m_fAngularImpulse += fImpulse;
}

float AvatarHandle::GetRestThreshold() const
{
    const AvatarBody* pBody = Body();
    return pBody ? pBody->m_fRestThreshold : 0.0f;
}

void AvatarHandle::SetRestThreshold(float fThreshold)
{
    if (AvatarBody* pBody = Body()) {
        pBody->m_fRestThreshold = fThreshold;
        // Quiet steps counted against the old threshold say nothing about the new one, so the
        // count starts again.
        pBody->m_nRestCount = 0;
    }
}
