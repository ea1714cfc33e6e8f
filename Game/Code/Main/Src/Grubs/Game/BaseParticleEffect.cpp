/*
 * Plays one particle effect as a game entity, either of a current kind or of a legacy kind,
 * through the node holder m_Nodes. Init finds the resource and makes the instance, Play restarts
 * the particles and stamps start and end times, and LogicalUpdate follows the game clock until the
 * effect has run out. Flags, times, placement and resource text live in m_live, so OnPostRestore
 * can rebuild or restart the nodes from a restored run. Init must come before Activate, which
 * reports an effect that is not initialised. Many calls that change the nodes return at once while
 * IsSimulating() holds.
 */
#include "Grubs/Game/BaseParticleEffect.h"

#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/LiveText.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsDefs.h"

#include "media/XPfxEffect.h"
#include "media/XPfxParticleEffect.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"

#include <cmath>

GRUBS_IMPLEMENT_TASK_CLASS(BaseParticleEffect, BaseEntity, XEntityClass, &CLSID_BaseParticleEffect);

namespace {

constexpr uint32_t kEffectLogicalResult = 33;
constexpr const char* kEffectTextCondition = "QelStrlen( pszName ) < sizeof( m_Name )";
// The longest play in milliseconds: one below the largest time, which itself is no end (-1).
constexpr float kMaxEffectDurationMs = 2147483646.0f;

// "MaxDuration" seconds as whole milliseconds. A duration from a bundle may be anything: not
// finite counts as 0, and the result stays below the largest time, so that it neither overflows
// nor lands on "none".
uint32_t EffectDurationMs(float fSeconds)
{
    // For example, 1.5 seconds gives 1500, while a NaN, an infinity or a negative duration gives
    // 0, which makes the end time equal to the start time.
    const float fMs = fSeconds * 1000.0f;
    if (!std::isfinite(fMs) || fMs <= 0.0f) return 0;
    // As a float the limit rounds to 2147483648, and the next float below that is 2147483520, so
    // each value that gets past this test fits the cast.
    if (fMs >= kMaxEffectDurationMs) return 2147483646u;
    return static_cast<uint32_t>(fMs);
}

XCoord3f EffectCoord(const float (&position)[3])
{
    return {position[0], position[1], position[2]};
}

}  // namespace

BaseParticleEffect::BaseParticleEffect() = default;

BaseParticleEffect::~BaseParticleEffect() = default;

// ---- Task object ----------------------------------------------------------------------------

void BaseParticleEffect::Start()
{
    // Start sets DoubleInit itself further down, so the flag being set already means that Start
    // has run before on this run.
    if (IsFlagSet(kFlag_DoubleInit)) QelAssertFailed(__FILE__, __LINE__, "!m_Ld.m_Flags.IsSet(kFlag_DoubleInit)");
    m_live.m_Flags.ClearAll();
    for (uint32_t uFlag : {kFlag_KillOnFinish, kFlag_FinishAtEndTime, kFlag_Recreate, kFlag_DoubleInit})
        SetFlag(uFlag, true);
    ClearTimes();
    for (float& f : m_live.m_Position) f = 0.0f;
    // Indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix, so this writes the identity.
    for (uint32_t i = 0; i < 9; ++i) m_live.m_Orientation[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

uint32_t BaseParticleEffect::LogicalUpdate(uint32_t uGameClock)
{
    if (!IsFlagSet(kFlag_Active)) return kEffectLogicalResult;
    SyncPosition();
    // Judged before this update ends the times, so the effect plays out the update that passes
    // its end time and switches off in the next.
    const bool bRunning = IsFlagSet(kFlag_Running) || m_live.m_StartTime != kNoTime;
    // The end time is stored signed but compared unsigned, so a clock beyond 2147483647 still
    // compares in order. With an end time of 2500, an update at 2510 clears the times here, and
    // the update after it takes the branch below.
    if (m_live.m_EndTime != kNoTime && uGameClock >= static_cast<uint32_t>(m_live.m_EndTime) &&
        IsFlagSet(kFlag_FinishAtEndTime))
        ClearTimes();
    if (!bRunning) {
        // With Active cleared, later updates return at the top, so the finish is handled once for
        // each play.
        SetFlag(kFlag_Active, false);
        if (IsFlagSet(kFlag_KillOnFinish)) Kill(true);
    }
    return kEffectLogicalResult;
}

void BaseParticleEffect::OnKill()
{
    // The nodes are reset while the instance is still held; releasing comes last.
    m_Nodes.ResetNodes();
    m_Nodes.ReleaseInstance();
}

uint32_t BaseParticleEffect::RestoreLiveData(const uint8_t* pIn)
{
    const uint32_t uRead = QelLiveLevel::RestoreLiveData(pIn);
    // Both texts are later passed on as C strings by Reinstance, so they need an end even when the
    // restored bytes fill the whole field.
    m_live.m_Name[sizeof m_live.m_Name - 1] = '\0';
    m_live.m_Layers[sizeof m_live.m_Layers - 1] = '\0';
    return uRead;
}

void BaseParticleEffect::OnPostRestore()
{
    // Three cases follow. An initialised effect with Recreate is made again if it has no nodes,
    // then attached and reset; one that is not initialised is emptied and hidden, unless
    // simulating; any other just has its position passed on.
    if (IsFlagSet(kFlag_Initialised) && IsFlagSet(kFlag_Recreate)) {
        if (!m_Nodes.GetInstance() && !m_Nodes.GetParticle()) Reinstance();
        // Read after Reinstance, since that may just have filled the nodes. A legacy effect gets
        // its emitters placed without going through Play, so its restored times stay untouched.
        if (XPfxEffect* pLegacy = m_Nodes.GetLegacy()) {
            ParticleEffectNodes::Attach(pLegacy);
            ParticleEffectNodes::Reset(pLegacy);
            if (IsFlagSet(kFlag_Active)) ParticleEffectNodes::PlaceEmitters(pLegacy);
        }
        if (XPfxParticleEffect* pParticle = m_Nodes.GetParticle()) {
            ParticleEffectNodes::Attach(pParticle);
            ParticleEffectNodes::Reset(pParticle);
            if (IsFlagSet(kFlag_Active))
                RestartRestored();
            else
                m_Nodes.SetVisible(false);
        }
    } else if (!IsFlagSet(kFlag_Initialised) && !IsSimulating()) {
        m_Nodes.ClearParticles();
        m_Nodes.ResetNodes();
        SetFlag(kFlag_Enabled, false);
        m_Nodes.SetVisible(false);
    }
    SyncPosition();
}

// ---- Resource -------------------------------------------------------------------------------

void BaseParticleEffect::Init(const char* pszName)
{
    // A second Init does nothing until ReleaseEffect has cleared the flag.
    if (IsFlagSet(kFlag_Initialised)) return;
    const ParticleEffectNodes::Resource resource = ParticleEffectNodes::FindResource(pszName);
    if (resource.pParticleRoot)
        InitCurrent(pszName, *resource.pParticleRoot);
    else if (resource.bFound)
        InitLegacy(pszName);
    // These are set whatever came of the search and the instance, so Initialised says that Init
    // has run, not that there are nodes. Other methods test the node pointers for themselves.
    for (uint32_t uFlag : {kFlag_Initialised, kFlag_Enabled, kFlag_KillOnFinish, kFlag_Recreate}) SetFlag(uFlag, true);
}

void BaseParticleEffect::InitCurrent(const char* pszName, XPfxParticleEffect& root)
{
    // The root goes with its descriptor when the instance is made; keep the text.
    const XString layers = root.GetLayerNames();
    if (!m_Nodes.CreateInstance(pszName, layers.CStr())) {
        QelAssertFailed(__FILE__, __LINE__, "Failed to instance effect !");
        return;
    }
    // The name and layers are stored after the effect is adopted, so a failed attempt leaves the
    // run's text as it was.
    if (!m_Nodes.AdoptParticleEffect()) return;
    // A restore makes the effect again from these; legacy effects are not made again.
    StoreLiveText(m_live.m_Name, pszName, sizeof m_live.m_Name - 1, kEffectTextCondition);
    StoreLiveText(m_live.m_Layers, layers.CStr(), sizeof m_live.m_Layers - 1, kEffectTextCondition);
}

void BaseParticleEffect::InitLegacy(const char* pszName)
{
    if (!m_Nodes.CreateInstance(pszName, ParticleEffectNodes::kLegacyLayers)) {
        QelAssertFailed(__FILE__, __LINE__, "Couldn't initialise particle effect!");
        return;
    }
    if (XPfxEffect* pLegacy = m_Nodes.AdoptLegacyEffect())
        ParticleEffectNodes::TranslateLegacyEmitters(*pLegacy, ParticleEffectNodes::LegacyWalk::kEntity);
}

void BaseParticleEffect::Reinstance()
{
    // Without the resource the nodes and flags stay as the restore left them.
    if (!ParticleEffectNodes::FindResource(m_live.m_Name).bFound) return;
    if (!m_Nodes.CreateInstance(m_live.m_Name, m_live.m_Layers)) {
        QelAssertFailed(__FILE__, __LINE__, "Failed to instance effect !");
        return;
    }
    m_Nodes.AdoptParticleEffect();
    SetFlag(kFlag_Initialised, true);
    SetFlag(kFlag_Enabled, true);
}

void BaseParticleEffect::ReleaseEffect()
{
    if (!IsFlagSet(kFlag_Initialised)) return;
    // Simulation skips the clearing and hiding, but the flags and the references below are dropped
    // in either case. The stored name and layers remain.
    if (!IsSimulating()) {
        m_Nodes.ClearParticles();
        m_Nodes.ResetNodes();
        SetFlag(kFlag_Enabled, false);
        m_Nodes.SetVisible(false);
    }
    SetFlag(kFlag_Initialised, false);
    SetFlag(kFlag_Enabled, false);
    m_Nodes.ReleaseParticle();
    m_Nodes.ReleaseInstance();
}

// ---- Playing --------------------------------------------------------------------------------

void BaseParticleEffect::Activate(bool bStart)
{
    if (IsSimulating()) return;
    if (!IsFlagSet(kFlag_Initialised)) QelAssertFailed(__FILE__, __LINE__, "m_Ld.m_Flags.IsSet(kFlag_Initialised)");
    SetFlag(kFlag_Enabled, true);
    // Without bStart the effect is just enabled; Active and the times change when Play stamps
    // them.
    if (bStart) Play();
}

void BaseParticleEffect::Play()
{
    m_Nodes.SetVisible(true);
    if (XPfxEffect* pLegacy = m_Nodes.GetLegacy()) {
        ParticleEffectNodes::Reset(pLegacy);
        ParticleEffectNodes::PlaceEmitters(pLegacy);
        // A legacy effect gets an end time from its duration, whereas a current one that loops or
        // has an endless emitter gets none and so does not time out in LogicalUpdate.
        StampTimes(pLegacy->GetMaxDuration(), false);
    }
    if (XPfxParticleEffect* pParticle = m_Nodes.GetParticle()) {
        ParticleEffectNodes::Reset(pParticle);
        ParticleEffectNodes::Start(pParticle);
        StampTimes(pParticle->GetMaxDuration(), pParticle->IsLooping() || pParticle->HasEndlessEmitter());
    }
}

// The particles start again, but the run keeps the times it was saved with: a replay restored at
// a turn's start must hold the same run as the match it replays, whose effect started earlier.
void BaseParticleEffect::RestartRestored()
{
    // Play stamps the present clock over both times. For a run saved with 1000 and 2500 and
    // restored at 2000, it would write 2000 and 3500, so the saved pair is put back afterwards.
    const int32_t nStart = m_live.m_StartTime;
    const int32_t nEnd = m_live.m_EndTime;
    Play();
    m_live.m_StartTime = nStart;
    m_live.m_EndTime = nEnd;
}

void BaseParticleEffect::StampTimes(float fMaxDurationSeconds, bool bEndless)
{
    SetFlag(kFlag_Active, true);
    SetFlag(kFlag_Running, true);
    const uint32_t uNow = GameClock();
    m_live.m_StartTime = static_cast<int32_t>(uNow);
    // At clock 10000 a duration of 1.5 seconds ends at 11500.
    m_live.m_EndTime = bEndless ? kNoTime : static_cast<int32_t>(uNow + EffectDurationMs(fMaxDurationSeconds));
}

void BaseParticleEffect::StopEmitters()
{
    if (IsSimulating()) return;
    // Neither hides the nodes nor touches the times. With Active cleared, LogicalUpdate no longer
    // acts on the effect, so its finish does not lead to Kill.
    m_Nodes.ClearParticles();
    SetFlag(kFlag_FollowInstance, false);
    SetFlag(kFlag_Active, false);
}

void BaseParticleEffect::Stop()
{
    if (IsSimulating()) return;
    // Stop forgets the times but leaves Enabled as it is; Suspend does the reverse, keeping the
    // times and clearing Enabled.
    ClearTimes();
    StopNodes();
}

void BaseParticleEffect::Suspend()
{
    if (IsSimulating()) return;
    StopNodes();
    SetFlag(kFlag_Enabled, false);
}

void BaseParticleEffect::StopNodes()
{
    // Stop and Suspend share this and have already made the IsSimulating() test, which is not
    // repeated here.
    m_Nodes.ClearParticles();
    ParticleEffectNodes::ResetAndSilence(m_Nodes.GetParticle());
    m_Nodes.SetVisible(false);
    SetFlag(kFlag_FollowInstance, false);
    SetFlag(kFlag_Active, false);
}

void BaseParticleEffect::Kill(bool bHide)
{
    if (IsSimulating()) return;
    ParticleEffectNodes::ClearParticles(m_Nodes.GetLegacy());
    ParticleEffectNodes::ResetAndSilence(m_Nodes.GetLegacy());
    ParticleEffectNodes::ClearParticles(m_Nodes.GetParticle());
    // A legacy effect is silenced either way. For a current one, bHide false just clears the
    // particles and leaves it visible. The instance stays held until OnKill or ReleaseEffect.
    if (bHide) {
        ParticleEffectNodes::ResetAndSilence(m_Nodes.GetParticle());
        m_Nodes.SetVisible(false);
    }
    SetFlag(kFlag_Enabled, false);
}

void BaseParticleEffect::SetEndless()
{
    m_live.m_StartTime = kNoTime;
    // With no start time, Running alone makes LogicalUpdate count the effect as still playing.
    SetFlag(kFlag_Running, true);
}

void BaseParticleEffect::ClearTimes()
{
    // LogicalUpdate takes either a start time or Running as a sign of play, so both must go for
    // the effect to finish.
    m_live.m_StartTime = kNoTime;
    m_live.m_EndTime = kNoTime;
    SetFlag(kFlag_Running, false);
}

// ---- Placement ------------------------------------------------------------------------------

void BaseParticleEffect::SetPosition(const XVector3f& position)
{
    if (IsSimulating()) return;
    m_live.m_Position[0] = position.x;
    m_live.m_Position[1] = position.y;
    m_live.m_Position[2] = position.z;
    // While the effect follows its instance, the next SyncPosition replaces this in the nodes with
    // the instance's world position; the stored position is kept.
    m_Nodes.SetPosition(EffectCoord(m_live.m_Position));
}

void BaseParticleEffect::SetWind(const XVector3f& wind)
{
    m_Nodes.SetWind({wind.x, wind.y, wind.z});
}

void BaseParticleEffect::SetRotation(const XVector3f& angles)
{
    // The first three of the nine values hold angles here and the other six keep their old
    // contents, so the OrientationMatrix flag must be read before the array.
    m_live.m_Orientation[0] = angles.x;
    m_live.m_Orientation[1] = angles.y;
    m_live.m_Orientation[2] = angles.z;
    SetFlag(kFlag_OrientationMatrix, false);
    // The instance's rotation is what its root transform shows: written there, a later placement
    // of the instance would rebuild the transform without it.
    if (m_Nodes.GetParticle() && m_Nodes.GetInstance()) m_Nodes.GetInstance()->SetRotation(angles.x, angles.y, angles.z);
}

void BaseParticleEffect::SetOrientation(const XMatrix3f& orientation)
{
    // Stored row by row: index 5, for instance, takes row 1, column 2.
    for (uint32_t i = 0; i < 9; ++i) m_live.m_Orientation[i] = orientation.m[i / 3][i % 3];
    SetFlag(kFlag_OrientationMatrix, true);
}

void BaseParticleEffect::AttachToInstance(IXMeshInstance* pParent, const char* pszAttachPoint, float fHeight)
{
    if (IXMeshInstance* pInstance = m_Nodes.GetInstance()) {
        // The height is an offset from the attach point, as the instance becomes a child of the
        // parent there.
        pInstance->SetPosition(0.0f, fHeight, 0.0f);
        if (pParent) pParent->AttachChild(pInstance, pszAttachPoint);
    }
    SetFlag(kFlag_FollowInstance, true);
    // The origin stands until SyncPosition next reads the instance's world position.
    m_Nodes.SetPosition({0.0f, 0.0f, 0.0f});
}

void BaseParticleEffect::AttachToMesh(BaseMesh* pMesh, const char* pszAttachPoint, bool bShareLightScope, float fHeight)
{
    QELASSERT(pMesh != 0);
    if (IXMeshInstance* pInstance = m_Nodes.GetInstance()) {
        pInstance->SetPosition(0.0f, fHeight, 0.0f);
        if (pMesh) pMesh->AttachMeshInstance(pInstance, pszAttachPoint, bShareLightScope);
    }
    SetFlag(kFlag_FollowInstance, true);
    m_Nodes.SetPosition({0.0f, 0.0f, 0.0f});
}

void BaseParticleEffect::Detach()
{
    // FollowInstance stays set, so the position is still taken from the instance after it leaves
    // its parent.
    if (IXMeshInstance* pInstance = m_Nodes.GetInstance()) pInstance->DetachFromParent();
}

void BaseParticleEffect::SetInstanceVisible(bool bVisible)
{
    m_Nodes.SetVisible(bVisible);
}

void BaseParticleEffect::SyncPosition()
{
    XCoord3f position = EffectCoord(m_live.m_Position);
    IXMeshInstance* pInstance = m_Nodes.GetInstance();
    // Following needs an instance; without one the stored position is used. The world position
    // goes to the nodes and is not written back to m_live.
    if (IsFlagSet(kFlag_FollowInstance) && pInstance) {
        float world[3] = {};
        pInstance->GetWorldPosition(world);
        position = EffectCoord(world);
    }
    m_Nodes.SetPosition(position);
}
