/*
 * Owns a fixed pool of flames and turns the burning ones into fires that can be heard. SpawnFlames
 * takes flames from AllocateFlame and lights them; from then on the manager only reads their
 * state. Each LogicalUpdate throws away the last grouping, rebuilds it from the landed flames and
 * then lets the fire sounds follow. Just the sound-playing mark of a fire slot outlives the
 * rebuild, and through it a loop carries on instead of starting again. Start has to run first,
 * since it fills the pool and makes the loops.
 */
#include "Grubs/World/FlameMan.h"

#include "Grubs/Game/GameServices.h"

#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Sound/SoundMan.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XMath/QelMath.h"
#include "app/TaskManager.h"

GRUBS_IMPLEMENT_TASK_CLASS(FlameMan, BaseManager, XEntityClass, &CLSID_FlameMan);

namespace {

constexpr float kDegreesToRadians = 3.14159265358979f / 180.0f;
// The spawn speed option is per second; the flame's velocity is per logical step.
constexpr float kSpawnStep = 0.033f;

// A flame of the pool's class, or null without the class.
QelPtr<Flame> CreateFlame()
{
    return CreateGameObjectOfKind<Flame>(CLSID_Flame);
}

void ReportMissingFlameClass()
{
    // One report for the whole program run; otherwise Start would report once for each of the 64
    // empty slots.
    static bool s_bReported = false;
    if (s_bReported) return;
    s_bReported = true;
    QelAssertFailed(__FILE__, __LINE__, "FlameMan : the class Flame is not in the program; nothing burns");
}

float SpawnRandomFloat()
{
    TaskManager* pTasks = TaskManager::GetInstance();
    QELASSERT(pTasks != 0);
    return pTasks ? pTasks->LogicalRandomFloat() : 0.0f;
}

}  // namespace

FlameMan::FlameMan()
{
    if (c_pTheInstance != nullptr) QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    c_pTheInstance = this;
}

FlameMan::~FlameMan()
{
    ReleaseSounds();
    // Cleared only by the registered manager, so an older one that goes later does not unregister
    // its successor.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

void FlameMan::ReleaseSounds()
{
    for (QelPtr<BaseSound>& pSound : m_apFireSounds) {
        if (pSound) pSound->Destroy();
        pSound = nullptr;
    }
}

void FlameMan::Start()
{
    TaskMan* pTasks = TaskMan::GetInstance();
    for (QelPtr<Flame>& pFlame : m_apFlames) {
        pFlame = CreateFlame();
        if (!pFlame) {
            ReportMissingFlameClass();
            continue;
        }
        pFlame->Start();
        if (pTasks) pTasks->AddChild(this, pFlame);
        // Waits disabled until AllocateFlame enables it.
        pFlame->Disable();
    }
    ReleaseSounds();
    for (QelPtr<BaseSound>& pSound : m_apFireSounds) pSound = BaseSound::Create("Fracas/Weapons/FireLoop");
    m_uFireCount = 0;
    // Also clears the sound-playing marks, which must match the loops just created, none of which
    // has been started.
    m_Fires = {};
}

// ---- Spawning -----------------------------------------------------------------------------------

Flame* FlameMan::AllocateFlame()
{
    Flame* pOldest = nullptr;
    for (const QelPtr<Flame>& pFlame : m_apFlames) {
        if (!pFlame) continue;
        // Nothing here reserves the flame handed out, so SpawnFlames lights it before asking for
        // the next.
        if (!pFlame->IsBurning()) {
            pFlame->Enable();
            return pFlame;
        }
        // The strict comparison keeps the lower index when two start times are equal.
        if (!pOldest || pFlame->GetStartTime() < pOldest->GetStartTime()) pOldest = pFlame;
    }
    if (pOldest) pOldest->Extinguish(1);
    return pOldest;
}

void FlameMan::SpawnFlames(const XVector2f& velocity, uint32_t uCount, const XVector2f& position,
                           uint32_t uLifetimeMs, float fSpreadDegrees, int32_t nEnergy, bool bBig)
{
    if (uCount == 0) return;
    // Dividing by count + 1 keeps flames off both edges of the fan. Three flames over 90 degrees
    // get a step of 22.5 and stand at -22.5, 0 and 22.5; a single flame goes straight along the
    // middle.
    const float fStep = fSpreadDegrees / static_cast<float>(uCount + 1);
    const float s = GameOptions::GetFlameInitialSpeed() * kSpawnStep;
    for (uint32_t i = 1; i <= uCount; ++i) {
        Flame* pFlame = AllocateFlame();
        if (!pFlame) return;
        const float fAngle = (static_cast<float>(i) * fStep - fSpreadDegrees * 0.5f) * kDegreesToRadians;
        const float r = SpawnRandomFloat();
        // Varies the speed around s: a draw of 0 gives 1.1 s, 0.5 gives s and 1 gives 0.9 s.
        const float fSpeed = s + (0.1f * s - 0.2f * s * r);
        float fSine = 0.0f;
        float fCosine = 0.0f;
        QelSinCos(fAngle, fSine, fCosine);
        pFlame->Ignite(position, {velocity.x - fSpeed * fSine, velocity.y + fSpeed * fCosine}, uLifetimeMs, nEnergy,
                       bBig);
    }
}

// ---- Ground burns -------------------------------------------------------------------------------

void FlameMan::StartGroundBurns()
{
    for (const QelPtr<Flame>& pFlame : m_apFlames) {
        if (!pFlame) continue;
        // Stays set while StartGroundBurn runs and is cleared before the loop moves to the next
        // flame.
        pFlame->SetFlags(Flame::kFlag_Examined);
        // The started mark blocks a second burn even after the first has ended, until
        // ClearGroundBurnMarks lifts it.
        if (pFlame->IsBurning() && pFlame->IsLanded() && pFlame->GetLandBurnEnd() == 0 &&
            (pFlame->GetFlags() & Flame::kFlag_GroundBurnStarted) == 0)
            pFlame->StartGroundBurn();
        pFlame->ClearFlags(Flame::kFlag_Examined);
    }
}

void FlameMan::ClearGroundBurnMarks()
{
    for (const QelPtr<Flame>& pFlame : m_apFlames) {
        if (pFlame) pFlame->ClearFlags(Flame::kFlag_GroundBurnStarted);
    }
}

// ---- Fires --------------------------------------------------------------------------------------

uint32_t FlameMan::LogicalUpdate(uint32_t /*uGameClock*/)
{
    // All indices go back to -1 before any grouping, because CanJoinFire refuses a flame that
    // still carries one.
    for (const QelPtr<Flame>& pFlame : m_apFlames) {
        if (pFlame) pFlame->SetFireIndex(-1);
    }
    m_uFireCount = 0;
    for (uint32_t i = 0; i < kMaxFlames; ++i) {
        if (CanJoinFire(m_apFlames[i])) JoinFire(i);
    }
    UpdateFireSounds();
    return 33;
}

bool FlameMan::CanJoinFire(const Flame* pFlame) const
{
    return pFlame && pFlame->GetFireIndex() == -1 && pFlame->IsBurning() && pFlame->IsLanded();
}

void FlameMan::AddToFire(FireGroup& fire, const XVector2f& at) const
{
    // The else-if pairs rely on JoinFire having seeded the box with left below right and bottom
    // below top, so one point cannot pass both sides.
    ++fire.m_NumFlames;
    if (at.x < fire.m_Left) {
        fire.m_Left = at.x;
    } else if (at.x > fire.m_Right) {
        fire.m_Right = at.x;
    }
    if (at.y < fire.m_Bottom) {
        fire.m_Bottom = at.y;
    } else if (at.y > fire.m_Top) {
        fire.m_Top = at.y;
    }
}

void FlameMan::JoinFire(uint32_t uIndex)
{
    const XVector2f first = m_apFlames[uIndex]->GetFlyingPosition();
    int32_t nFire = static_cast<int32_t>(kMaxFires - 1);
    // With eight fires taken this block is skipped and nFire stays 7, so that fire's box and count
    // are kept, not started over.
    if (m_uFireCount < kMaxFires) {
        nFire = static_cast<int32_t>(m_uFireCount++);
        FireGroup& fire = m_Fires[static_cast<uint32_t>(nFire)];
        // The sound-playing mark is deliberately not reset with the box; it tells UpdateFireSounds
        // that this slot's loop already runs.
        fire.m_Left = first.x - 1.0f;
        fire.m_Right = first.x + 1.0f;
        fire.m_Bottom = first.y;
        fire.m_Top = first.y + 4.0f;
        fire.m_NumFlames = 1;
    }
    m_apFlames[uIndex]->SetFireIndex(nFire);
    FireGroup& fire = m_Fires[static_cast<uint32_t>(nFire)];

    // Depth first, as a recursion over each flame's neighbours in index order would go.
    struct Frame
    {
        uint32_t uFlame;
        // Where the scan goes on once the neighbour's own branch is finished.
        uint32_t uNext;
    };
    // Large enough without a check: a flame gets its fire index before it is pushed, so it is
    // pushed once at most.
    std::array<Frame, kMaxFlames> stack;
    uint32_t uDepth = 0;
    stack[uDepth++] = {uIndex, 0};
    while (uDepth > 0) {
        Frame& top = stack[uDepth - 1];
        const XVector2f centre = m_apFlames[top.uFlame]->GetFlyingPosition();
        uint32_t j = top.uNext;
        for (; j < kMaxFlames; ++j) {
            if (j == top.uFlame || !CanJoinFire(m_apFlames[j])) continue;
            const XVector2f at = m_apFlames[j]->GetFlyingPosition();
            const float dx = at.x - centre.x;
            const float dy = at.y - centre.y;
            // The reach is 20 units, edge included: offsets 12 and 16 give 144 + 256 = 400 and
            // join. Reach is measured from flame to flame, so flames at x 0, 20 and 40 make one
            // fire.
            if (dx * dx + dy * dy <= kFireReachSquared) break;
        }
        if (j == kMaxFlames) {
            --uDepth;
            continue;
        }
        top.uNext = j + 1;
        m_apFlames[j]->SetFireIndex(nFire);
        AddToFire(fire, m_apFlames[j]->GetFlyingPosition());
        stack[uDepth++] = {j, 0};
    }
}

// During a simulation the marks and loops stay as they are, and the next audible update catches up
// with the fires of that moment.
void FlameMan::UpdateFireSounds()
{
    // While the computer player simulates a shot nothing is heard.
    if (IsSimulating()) return;
    SoundMan* pSounds = SoundMan::GetInstance();
    for (uint32_t i = 0; i < kMaxFires; ++i) {
        FireGroup& fire = m_Fires[i];
        // Loops belong to slots, not to clusters. If the first of three fires goes out, the other
        // two become 0 and 1, their loops move there and loop 2 stops.
        BaseSound* pSound = m_apFireSounds[i];
        if (i < m_uFireCount) {
            const XVector3f centre = {(fire.m_Left + fire.m_Right) * 0.5f, (fire.m_Bottom + fire.m_Top) * 0.5f, 0.0f};
            if (!fire.m_SoundPlaying) {
                if (pSound) pSound->PlayAt(centre, false);
                // Marked even without a loop, so that the ignite sound plays once per fire and not
                // on each update.
                fire.m_SoundPlaying = 1;
                if (pSounds) pSounds->PlaySound("Fracas/Weapons/FireIgnite", centre, 0, nullptr, nullptr);
            }
            if (!pSound) continue;
            pSound->SetPosition(centre);
            pSound->SetParameterByName("Intensity", static_cast<float>(fire.m_NumFlames));
        } else if (fire.m_SoundPlaying) {
            if (pSound) pSound->Stop(BaseSound::kStop_Now);
            fire.m_SoundPlaying = 0;
        }
    }
}
