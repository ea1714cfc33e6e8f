// Explosions and the stories of bodies: the physics writes what happened to a body as words and
// numbers into a story, and the body's entity reads its values back from the rule grammar.

#include "Grubs/Physics/PhysicsMan.h"

#include "Grubs/AI/AIShotMan.h"
#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Gui/StaticToken.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryReader.h"
#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XMath/QelMath.h"

#include <cinttypes>

uint32_t PhysicsMan::c_uExplosionSensor = 0;

namespace {

// A distance below which a push has no direction of its own.
constexpr float kPushDirectionEpsilon = 0.00001f;

// The round's story objects; their absence is reported.
bool PhysicsStoriesReady(const StoryHelper& context)
{
    const bool bReady = context.GetArchive() && context.GetReader();
    QELASSERT(bReady && "no story archive and reader");
    return bReady;
}

// A prepared story id as the word that names it.
void PhysicsAddStoryIdWord(StoryArchive& archive, int32_t nStoryId)
{
    char szWord[16];
    QelSnprintf(szWord, sizeof szWord, "%u", static_cast<uint32_t>(nStoryId));
    archive.AddWords(szWord);
}

}  // namespace

void PhysicsMan::RegisterExplosionSensor(uint32_t uSensorID)
{
    if (uSensorID >= kPMSensorsMax) {
        QelAssertFailed(__FILE__, __LINE__, "uSensorID < kPMSensorsMax");
        return;
    }
    Postmaster::SetSensorMaskId(uSensorID, GetSensorMaskId<ExplosionSensorMask>());
    c_uExplosionSensor = uSensorID;
    Postmaster::AddToken(uSensorID, static_cast<uint32_t>(StaticToken::Get("NotBlastable")), kExplosion_NotBlastable);
}

void PhysicsMan::ExplosionPush(uint32_t uBaseId, const XVector2f& vPoint)
{
    PushBodiesInReach(uBaseId, vPoint, nullptr);
}

void PhysicsMan::DirectionalPush(uint32_t uBaseId, const XVector2f& vPoint, const XVector2f& vPush)
{
    PushBodiesInReach(uBaseId, vPoint, &vPush);
}

void PhysicsMan::PushBodiesInReach(uint32_t uBaseId, const XVector2f& vPoint, const XVector2f* pPush)
{
    StoryHelper& context = StoryHelper::GetInstance();
    if (!PhysicsStoriesReady(context)) return;

    // A failed query leaves the reach at 0: only bodies covering the point are pushed.
    float fRange = 0.0f;
    StoryReader& reader = *context.GetReader();
    reader.Setup(uBaseId);
    const HRESULT Result = reader.Query("Exp-Range", fRange);
    reader.Reset();
    QELASSERT(XSUCCEEDED(Result));

    // The candidates stay held while the bodies respond: a response may set off another push.
    const uint32_t* pCandidates = nullptr;
    const XVector2f vMin = {vPoint.x - fRange, vPoint.y - fRange};
    const XVector2f vMax = {vPoint.x + fRange, vPoint.y + fRange};
    const uint32_t uCount = BeginNestedQuery(vMin, vMax, pCandidates);
    for (uint32_t i = 0; i < uCount; ++i) {
        const uint32_t uSlot = pCandidates[i];
        if (uSlot >= AVATARS_MAX) continue;
        const PhysicsAvatar& avatar = m_Pd.m_pAvatarArray[uSlot];
        // A response earlier in the loop may have destroyed the body.
        if (!avatar.IsInUse()) continue;
        if (m_Pd.m_pBodyArray[uSlot].GetResponse(c_uExplosionSensor) == kExplosion_NotBlastable) continue;

        XVector2f d = {avatar.m_vPos.x - vPoint.x, avatar.m_vPos.y - vPoint.y};
        XVector2f vReach = {1.0f, 0.0f};  // (distance, lever) of a body right at the point
        if (d.x != 0.0f || d.y != 0.0f) {
            const bool bCompiled = avatar.GetShapeKind() == kAS_Compiled;
            avatar.DistanceTo(vPoint, &vReach, bCompiled ? &GetShapeDescriptor(avatar.m_nDescriptor) : nullptr);
            // A distance too small to square has no direction: it pushes like the point itself.
            const float fLengthSquared = d.x * d.x + d.y * d.y;
            const float fScale = fLengthSquared != 0.0f ? 1.0f / QelSqrt(fLengthSquared) : 0.0f;
            d = {d.x * fScale * vReach.x, d.y * fScale * vReach.x};
        }
        if (!(vReach.x < avatar.m_fRadius + fRange)) continue;
        if (pPush) {
            Push(uBaseId, uSlot, 0.0f, *pPush);
        } else {
            Push(uBaseId, uSlot, vReach.y, d);
        }
    }
    EndNestedQuery(uCount);
}

void PhysicsMan::Push(uint32_t uBaseId, uint32_t uSlot, float fLever, XVector2f vDelta)
{
    StoryHelper& context = StoryHelper::GetInstance();
    if (!PhysicsStoriesReady(context)) return;
    StoryArchive& archive = *context.GetArchive();

    context.SetBaseId(static_cast<int32_t>(uBaseId));
    if (archive.Enter(uBaseId) == StoryArchive::kNone) {
        context.ClearBaseId();
        return;
    }
    const float fLength = QelSqrt(vDelta.x * vDelta.x + vDelta.y * vDelta.y);
    archive.AddPair("Shock-Range", fLength, "Push-Range", fLength);
    if (fLength > kPushDirectionEpsilon) vDelta = {vDelta.x / fLength, vDelta.y / fLength};
    archive.AddPair("Push-Delta-x", vDelta.x, "Push-Delta-y", vDelta.y);
    archive.AddWords("Torque");
    archive.AddNumber(fLever);
    const uint32_t uStory = archive.Leave();
    context.ClearBaseId();
    if (uStory == StoryArchive::kNone) return;
    QueryEntityStory(uStory, uSlot);
    archive.Release(uStory);
}

void PhysicsMan::QueryEntityStory(uint32_t uBaseId, uint32_t uSlot)
{
    if (uBaseId == StoryArchive::kNone) {
        QelAssertFailed(__FILE__, __LINE__, "BaseId != ~0u");
        return;
    }
    if (!GetAvatar(uSlot)) return;
    StoryHelper& context = StoryHelper::GetInstance();
    if (!PhysicsStoriesReady(context)) return;
    StoryArchive& archive = *context.GetArchive();
    StoryReader& reader = *context.GetReader();
    const AvatarBody& body = m_Pd.m_pBodyArray[uSlot];
    BaseEntity* pEntity = GetEntity(body.m_nEntity);

    context.SetBaseId(static_cast<int32_t>(uBaseId));
    if (archive.Enter(uBaseId) == StoryArchive::kNone) {
        context.ClearBaseId();
        return;
    }
    if (body.m_StoryIds[1] != -1) {
        PhysicsAddStoryIdWord(archive, body.m_StoryIds[1]);
    } else if (pEntity) {
        pEntity->DescribeAsTarget(context);
    }
    context.ClearBaseId();
    const uint32_t uStory = archive.Leave();
    if (uStory == StoryArchive::kNone) return;

    if (IsSimulationRunning()) {
        // The entity reads the evaluation held here; it neither builds nor ends stories.
        context.SetBaseId(static_cast<int32_t>(uStory));
        reader.Setup(uStory);
        if (pEntity) {
            StoryPrediction record;
            pEntity->OnStoryShock(context, record);
            if (AIShotMan* pShots = AIShotMan::GetInstance()) pShots->OnPrediction(pEntity->GetHandle(), record);
        }
        context.ClearBaseId();
        reader.Reset();
    } else if (pEntity) {
        pEntity->ApplyStory(uStory);
    }
    archive.Release(uStory);
}

void PhysicsMan::DescribeAvatar(uint32_t uSlot, StoryHelper& context, uint32_t uParty)
{
    QELASSERT(uParty < 2);
    if (uParty >= 2 || !GetAvatar(uSlot)) return;
    const AvatarBody& body = m_Pd.m_pBodyArray[uSlot];
    if (body.m_StoryIds[uParty] != -1) {
        if (StoryArchive* pArchive = context.GetArchive()) PhysicsAddStoryIdWord(*pArchive, body.m_StoryIds[uParty]);
        return;
    }
    BaseEntity* pEntity = GetEntity(body.m_nEntity);
    if (!pEntity) return;
    if (uParty == 0) {
        pEntity->DescribeAsSource(context);
    } else {
        pEntity->DescribeAsTarget(context);
    }
}

void PhysicsMan::ReplacePreparedStory(int32_t& nStoryId, uint32_t uBaseId)
{
    StoryHelper& context = StoryHelper::GetInstance();
    if (!PhysicsStoriesReady(context)) return;
    StoryArchive& archive = *context.GetArchive();
    // An overwritten story would hold its entry of the archive for the rest of the round.
    if (nStoryId != -1) archive.Release(static_cast<uint32_t>(nStoryId));
    nStoryId = -1;
    if (archive.Enter(uBaseId) == StoryArchive::kNone) return;
    nStoryId = static_cast<int32_t>(archive.Leave());
}

void PhysicsMan::PrepareStory(uint32_t uSlot, uint32_t uParty, uint32_t uBaseId)
{
    QELASSERT(uParty < 2);
    if (uParty < 2 && GetAvatar(uSlot)) ReplacePreparedStory(m_Pd.m_pBodyArray[uSlot].m_StoryIds[uParty], uBaseId);
}

void PhysicsMan::StoreStory(uint32_t uBaseId, uint32_t uSlot, uint32_t uParty)
{
    QELASSERT(uParty < 2);
    if (uParty < 2 && GetAvatar(uSlot)) ReplacePreparedStory(m_PreparedStories[uSlot][uParty], uBaseId);
}

int32_t PhysicsMan::GetStoredStory(uint32_t uSlot, uint32_t uParty) const
{
    return (uSlot < AVATARS_MAX && uParty < 2) ? m_PreparedStories[uSlot][uParty] : -1;
}
