/*
 * Runs the creatures of a match round: creates them from the match specification, steps and poses
 * them each frame, hands the turn from one to another, and makes the passes over all of them for
 * damage, health and class perks. Two tables hold the same creatures: m_Slots keeps the references
 * and splits them into two halves for posing, while m_Grubs holds plain pointers in creature-index
 * order for look-ups. Update steps the creatures on the main thread first, and then the main
 * thread and one worker pose a half each, joined again before Update returns. Damage and healing
 * are gathered as pending amounts on the creatures and take effect in ApplyAllPendingDamage.
 * UpdateTeamTallies carries the resulting health to the team logic and the round statistics.
 */
#include "Grubs/Creatures/GrubMan.h"

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Creatures/GrubTracker.h"
#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/GrubData.h"
#include "Grubs/Payloads/ICratePayload.h"
#include "Grubs/Physics/CrateCollectionBot.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/PhysicsMan.h"
#include "Grubs/Users/LogicalGuiInput.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/World/ActivityMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/World/GrubGroupMan.h"
#include "Grubs/World/SceneryMan.h"

#include "QelScript/Datum.h"
#include "XBase/QelAssert.h"
#include "port/win32/AutoResetEvent.h"

#include <memory>
#include <strings.h>
#include <system_error>
#include <vector>

GRUBS_IMPLEMENT_TASK_CLASS(GrubMan, BaseManager, XEntityClass, &CLSID_GrubMan);

namespace {

// The pose worker's hand-off: main signals waitStart and poses its half, the worker poses its
// half and signals waitDone. Null events: no worker.
struct GrubThreadData
{
    std::unique_ptr<port::AutoResetEvent> waitStart;
    std::unique_ptr<port::AutoResetEvent> waitDone;
};

// Never destroyed: an exit from inside a frame runs the static destructors while the worker still
// waits on waitStart, and destroying a condition variable that has a waiter never returns.
GrubThreadData& g_GrubThreadDataPC = *new GrubThreadData;
// Raised before waitStart is signalled, so a worker woken for the last time sees it and returns
// without posing. Both the constructor and CreatePoseWorker lower it, so that a worker started
// after an earlier stop does not quit at its first wake.
std::atomic<bool> g_PoseWorkerQuit{false};

// The unnamed ban type 6 of a gamer restricts the names shown in a network match to generic ones.
constexpr uint32_t kBanType_RestrictedNames = 6;

// A creature made by its class record, started and added under the parent.
template <class T>
QelPtr<T> CreateChild(TaskObject* pParent)
{
    // Null when the class record yields no object. The child is started before it is added under
    // the parent, and it is returned even when there is no task manager to add it to.
    QelPtr<IXUnknown> pObject = T::c_class.CreateInstance();
    if (!pObject) return nullptr;
    QelPtr<T> pChild = static_cast<T*>(static_cast<IXSerializable*>(pObject.operator->()));
    pChild->Start();
    if (TaskMan* pTasks = TaskMan::GetInstance()) pTasks->AddChild(pParent, pChild);
    return pChild;
}

// Looks the key up with a leading "?" and returns false when the option tree is absent or the read
// fails. Callers must use uOut only after true; the perks treat false as no effect.
bool ReadGameUnsigned(const char* pszKey, uint32_t& uOut)
{
    return GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetUnsigned((XString("?") + pszKey).CStr(), uOut));
}

bool ReadGameFloat(const char* pszKey, float& fOut)
{
    return GameOptions::GetTree() && XSUCCEEDED(GameOptions::GetFloat((XString("?") + pszKey).CStr(), fOut));
}

// Left squared so that range tests need no root; callers square their range instead. An offset of
// (3, 4) gives 25, which against a range of 5 (also 25) counts as outside, because the callers'
// tests take only smaller distances as near.
float DistanceSquared(const XVector2f& a, const XVector2f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// ---- Life ----------------------------------------------------------------------------------------

GrubMan::GrubMan()
{
    // With a count of 0 and a current index of -1 the look-ups find nobody until CreateGrubs and
    // SelectTurnGrub have run.
    m_live.m_NumGrubs = 0;
    m_live.m_CurrentGrub = -1;
    if (GetInstance() != nullptr) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
    } else {
        // Published after the live fields above are set. A second manager only asserts and leaves
        // the first one registered.
        c_pTheInstance.store(this, std::memory_order_release);
    }
    g_PoseWorkerQuit.store(false);
}

GrubMan::~GrubMan()
{
    if (GetInstance() != this) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance != 0");
    } else {
        c_pTheInstance.store(nullptr, std::memory_order_release);
    }
    // The worker must be joined before the slots are cleared, because PoseRow reads them from its
    // thread. A worker that wakes after the instance pointer was cleared finds no manager and
    // poses nothing.
    StopPoseWorker();
    for (auto& row : m_Slots)
        for (QelPtr<Grub>& pSlot : row) pSlot = nullptr;
    m_pDeathPlunger = nullptr;
}

QelPtr<GrubMan> GrubMan::Create()
{
    GrubMan* pMan = new GrubMan();
    pMan->LinkToClassList();
    return pMan;
}

void GrubMan::Start()
{
    // The order matters. The tracker has to exist before CreateGrubs, which adds each creature to
    // it; the perk needs creatures with a class and a team; and the tallies come after the perk so
    // that the first team health and peak health include its bonus. The worker can start first
    // because it sleeps until a frame signals it.
    CreatePoseWorker();
    GrubData::Load();

    if (m_pTracker) m_pTracker->Reset();
    else m_pTracker = CreateChild<GrubTracker>(this);

    CreateGrubs();
    ApplyRoundStartPerk();
    UpdateTeamTallies();
    CreateDeathPlunger();
}

// ---- The pose worker -------------------------------------------------------------------------------

void GrubMan::CreatePoseWorker()
{
    // Start may run again on the same manager. Assigning a new thread over one that is still
    // joinable would terminate the program, so a running worker is kept.
    if (m_PoseThread.joinable() || GetInstance() != this) return;
    // Both events must exist before the thread starts, since PoseWorker dereferences them on
    // entry.
    g_GrubThreadDataPC.waitStart = std::make_unique<port::AutoResetEvent>();
    g_GrubThreadDataPC.waitDone = std::make_unique<port::AutoResetEvent>();
    g_PoseWorkerQuit.store(false);
    try {
        m_PoseThread = std::thread(&GrubMan::PoseWorker);
    } catch (const std::system_error&) {
        // Without a worker the main thread poses every slot and never waits.
        QelAssertFailed(__FILE__, __LINE__, "m_hPoseThread != 0");
        // Dropping the events restores the "no worker" state; Update tests the thread itself, so
        // it will not touch them.
        g_GrubThreadDataPC.waitStart.reset();
        g_GrubThreadDataPC.waitDone.reset();
    }
}

void GrubMan::StopPoseWorker()
{
    // Flag, signal, join, in this order: a signal ahead of the flag could send the worker into
    // another round of posing and back to sleep, and the join would then never end. The events go
    // only after the join, as the worker holds references to them.
    if (m_PoseThread.joinable()) {
        g_PoseWorkerQuit.store(true);
        g_GrubThreadDataPC.waitStart->Set();
        m_PoseThread.join();
    }
    g_GrubThreadDataPC.waitDone.reset();
    g_GrubThreadDataPC.waitStart.reset();
}

// The worker decides nothing: it steps the mesh animations of slots 8-15 and signals.
void GrubMan::PoseWorker()
{
    if (!GetInstance()) return;
    port::AutoResetEvent& waitStart = *g_GrubThreadDataPC.waitStart;
    port::AutoResetEvent& waitDone = *g_GrubThreadDataPC.waitDone;
    for (;;) {
        waitStart.Wait();
        // Tested right after the wake and before any slot is touched. On this way out waitDone
        // stays unsignalled; StopPoseWorker relies on the join instead.
        if (g_PoseWorkerQuit.load()) return;
        // The manager is looked up anew at each wake. waitDone is signalled even if none is found,
        // or a main thread waiting in Update would hang.
        if (const GrubMan* pMan = GetInstance()) pMan->PoseRow(1);
        waitDone.Set();
    }
}

// Called from both threads, but with different rows, so no creature is stepped by two threads at
// once. Anything StepPose touches beyond its own creature is shared between the threads and must
// allow for that. In simulation mode no pose is stepped.
void GrubMan::PoseRow(uint32_t uRow) const
{
    if (g_SimulationMode) return;
    for (const QelPtr<Grub>& pSlot : m_Slots[uRow])
        if (pSlot) pSlot->StepPose();
}

// Asked by the main thread before it wakes the worker. It stops at the first creature with
// something to step and must agree with PoseRow on simulation mode, where both do nothing.
bool GrubMan::RowHasPoses(uint32_t uRow) const
{
    if (g_SimulationMode) return false;
    for (const QelPtr<Grub>& pSlot : m_Slots[uRow])
        if (pSlot && pSlot->HasPoseToStep()) return true;
    return false;
}

// ---- Set-up --------------------------------------------------------------------------------------

void GrubMan::CreateGrubs()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Creatures wait high above the water until they are placed. With the water level at 50 and a
    // half height of 8, the body is parked at y = 1058; without turn statistics the water counts
    // as level 0.
    const float y0 = (pTurn ? pTurn->GetWaterLevel() : 0.0f) + 1000.0f;

    // Generic names: in a network game, when any gamer of the session restricts names.
    bool bRestricted = false;
    if (MatchSpec::GetIsNetworkGame()) {
        if (QelPtr<IGamePlatform> pPlatform = FindGameService<IGamePlatform>(CLSID_GamePlatform, IID_IGamePlatform)) {
            std::vector<QelPlatform::Gamer> gamers;
            pPlatform->CollectSessionGamers(gamers);
            for (const QelPlatform::Gamer& pGamer : gamers) {
                if (pGamer.IsBanned(kBanType_RestrictedNames)) {
                    bRestricted = true;
                    break;
                }
            }
        }
    }

    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // Without a valid round the team count below becomes 0, so no creature is made and the table
    // stays empty.
    const bool bRound = nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds();
    uint32_t n = 0;
    uint32_t uGenericNames = 0;
    uint32_t uHalf = 0;
    uint32_t uColumn = 0;
    const uint32_t uTeams = bRound ? MatchSpec::GetNumTeams() : 0;
    for (uint32_t t = 0; t < uTeams && t < kMaxTeams; ++t) {
        const uint32_t uUnits = MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), t);
        for (uint32_t u = 0; u < uUnits; ++u) {
            // Specifications come from files and peers: the table holds 16.
            if (n >= kMaxGrubsPerRound) {
                QelAssertFailed(__FILE__, __LINE__, "m_NumGrubs < kMaxGrubsPerRound");
                goto done;
            }
            // A creature that cannot be made is skipped without using up an index or a slot, so
            // the indices stay dense and n always equals the number made so far.
            QelPtr<Grub> pGrub = CreateChild<Grub>(this);
            if (!pGrub) continue;
            // The halves are filled alternately to share the posing evenly between the two
            // threads: creature 0 goes to [0][0], 1 to [1][0], 2 to [0][1], 3 to [1][1]. The
            // column moves on only after the second half has received its creature.
            m_Slots[uHalf][uColumn] = pGrub;
            if (uHalf == 1) ++uColumn;
            uHalf ^= 1;

            const XString name = MatchSpec::GetGrubDisplayName(t, u);
            // The first number is the index across the whole match table, the next two are the
            // team and the unit within it. With two teams of four, the second team's first
            // creature is 4, 1, 0.
            pGrub->Setup(static_cast<int32_t>(n), static_cast<int32_t>(t), static_cast<int32_t>(u), name.CStr());

            AvatarHandle& body = pGrub->GetAvatar();
            if (body.IsValid()) {
                const XVector2f vPark = {0.0f, y0 + body.GetHalfSize().y};
                // Both poses and the bounds.
                body.SetPosition(vPark);
                body.SetVelocity({0.0f, 0.0f});
                pGrub->SetFallStartHeight(vPark.y);
            }

            if (bRestricted) {
                // Only teams with an attached gamer lose their names. The number runs on across
                // teams and counts renamed creatures only, so if team 0 has no gamer, the first
                // creature of team 1 becomes "Grub1".
                const QelPlatform::Gamer pGamer = UserMan::FindGamerByInput(t);
                if (pGamer.IsAttached()) {
                    XString generic;
                    generic.Format("Grub%u", ++uGenericNames);
                    pGrub->SetDisplayName(generic.CStr());
                }
            }
            // A plain pointer: the reference that keeps the creature alive is the one in m_Slots,
            // so both tables have to be cleared together, as OnKill does.
            m_Grubs[n] = pGrub;
            if (m_pTracker) m_pTracker->AddGrub(pGrub);
            ++n;
        }
    }
done:
    // Set once, after the loops, and also reached by the jump out of a full table, in which case
    // it is 16. The look-ups go by this count, so they do not see the new creatures before this
    // line.
    m_live.m_NumGrubs = n;
}

void GrubMan::ApplyRoundStartPerk()
{
    XString timing;
    // A missing option is reported and the perk left out; any value other than "start-round",
    // compared without regard to case, also ends here without a bonus.
    if (!GameOptions::GetTree() || XFAILED(GameOptions::GetText("?ClassPerkTurnTiming", timing))) {
        QelAssertFailed(__FILE__, __LINE__,
                        "QelScript::AsText : *** FAILURE ***\n\t...the datum 'ClassPerkTurnTiming' is undefined in "
                        "'GameOptions'\n");
        return;
    }
    if (strcasecmp(timing.CStr(), "start-round") != 0) return;
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return;
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams() && t < kMaxTeams; ++t) {
        // Worked out once per team, before any of its health changes. With two living Scientists
        // and a buff of 5, each unit found in the team gets 10, the Scientists included.
        const uint32_t uBonus = ScientistStartBuff(t);
        if (uBonus == 0) continue;
        const uint32_t uUnits = MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), t);
        for (uint32_t u = 0; u < uUnits; ++u) {
            const int32_t nGrub = pTeams->GetGrubId(static_cast<int32_t>(t), static_cast<int32_t>(u));
            if (Grub* pGrub = nGrub >= 0 ? GetGrubByIndex(static_cast<uint32_t>(nGrub)) : nullptr)
                pGrub->SetHealth(pGrub->GetHealth() + static_cast<int32_t>(uBonus));
        }
    }
}

// The option is read only when the team has a Scientist with health left, and a failed read gives
// 0, which the caller takes as no bonus.
uint32_t GrubMan::ScientistStartBuff(uint32_t uTeam) const
{
    uint32_t uCount = 0;
    for (uint32_t i = 0; i < UsableCount(); ++i) {
        const Grub* pGrub = m_Grubs[i];
        if (pGrub && pGrub->GetTeam() == static_cast<int32_t>(uTeam) && pGrub->GetHealth() != 0 &&
            IsClass(*pGrub, "Scientist"))
            ++uCount;
    }
    uint32_t uHealth = 0;
    if (uCount == 0 || !ReadGameUnsigned("ScienceHealthBuffHealth", uHealth)) return 0;
    return uCount * uHealth;
}

void GrubMan::CreateDeathPlunger()
{
    m_pDeathPlunger = CreateChild<BaseMesh>(this);
    if (m_pDeathPlunger) m_pDeathPlunger->SetResourceName("DeathPlunger");
}

// ---- The frame -----------------------------------------------------------------------------------

uint32_t GrubMan::Update(uint32_t uTime)
{
    // Taken before the creatures are stepped, so this pass counts their health as it stands ahead
    // of this frame's updates.
    UpdateTeamTallies();
    for (const auto& row : m_Slots)
        for (const QelPtr<Grub>& pSlot : row)
            if (pSlot) pSlot->Update(uTime);

    // Waking the worker costs more than posing nothing: a frame without poses in its half keeps
    // it asleep.
    if (m_PoseThread.joinable() && RowHasPoses(1)) {
        // All creature updates are over by now, so the worker reads slots that nobody is changing.
        // The wait after the main thread's own half keeps that true: Update does not return while
        // the worker is still posing.
        g_GrubThreadDataPC.waitStart->Set();
        PoseRow(0);
        g_GrubThreadDataPC.waitDone->Wait();
    } else {
        PoseRow(0);
        PoseRow(1);
    }
    return kStepMs;
}

uint32_t GrubMan::GraphicalUpdate(uint32_t uGraphicalClock)
{
    for (const auto& row : m_Slots)
        for (const QelPtr<Grub>& pSlot : row)
            if (pSlot) pSlot->GraphicalUpdate(uGraphicalClock);
    return 0;
}

void GrubMan::OnKill()
{
    GrubData::Release();
    TaskMan* pTasks = TaskMan::GetInstance();
    for (auto& row : m_Slots) {
        for (QelPtr<Grub>& pSlot : row) {
            if (!pSlot) continue;
            // The creature is detached from the task manager while the slot still holds its
            // reference, and only then released.
            if (pTasks) pTasks->Detach(pSlot);
            pSlot = nullptr;
        }
    }
    // These pointers own nothing and would dangle once the slots are released. m_NumGrubs is left
    // as it was, so an index below it now yields null, and the passes test for that.
    for (Grub*& pGrub : m_Grubs) pGrub = nullptr;
}

uint32_t GrubMan::RestoreLiveData(const uint8_t* pIn)
{
    const uint32_t uRead = LiveLevel::RestoreLiveData(pIn);
    // Only reports the bad count. UsableCount limits it wherever the table is walked, so a
    // restored count of 20 still reads no more than 16 entries.
    if (m_live.m_NumGrubs > kMaxGrubsPerRound) QelAssertFailed(__FILE__, __LINE__, "m_NumGrubs <= kMaxGrubsPerRound");
    return uRead;
}

void GrubMan::OnPostRestore()
{
    // The user mask belongs to the linker and not to the restored live data, so it is derived
    // again from the restored turn. 255 stands for "no local peep": 255 % 32 is bit 31, which does
    // not fit the byte, and the mask becomes 0.
    RouteTurnInput(255);
}

void GrubMan::RouteTurnInput(uint32_t uNoPeepId)
{
    // Goes from the turn's team to its peep and on to that peep's GUI user. GUI user 2 gives the
    // mask 4, so only that user reaches the turn's input group; the fallbacks 31 and 255 both end
    // at mask 0.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const uint32_t uPeep = pTurn ? UserMan::FindPeepByInput(pTurn->GetCurrentTeam()) : kInvalidPeep;
    const int32_t nInput = uPeep != kInvalidPeep ? UserMan::MapUserToGui(uPeep) : -1;
    const uint32_t uInput = nInput >= 0 ? static_cast<uint32_t>(nInput) : uNoPeepId;
    // GUI user masks are a byte: a bit beyond it (no local peep plays the turn) lets nobody in.
    const uint32_t uMask = 1u << (uInput % 32);
    Linker::SetUserMask(kTurnInputGroup, uMask < 256 ? uMask : 0);
}

// ---- Look-ups ------------------------------------------------------------------------------------

uint32_t GrubMan::UsableCount() const
{
    // Every walk over m_Grubs uses this bound and not the raw count, which can come from restored
    // data.
    return m_live.m_NumGrubs < kMaxGrubsPerRound ? m_live.m_NumGrubs : kMaxGrubsPerRound;
}

uint32_t GrubMan::GetNumGrubs() const
{
    return UsableCount();
}

Grub* GrubMan::GetGrubByIndex(uint32_t uGrub) const
{
    // An index out of range asserts here, so callers that merely probe check the range themselves
    // first. The result may still be null for an index in range, after OnKill.
    if (uGrub >= UsableCount()) {
        QelAssertFailed(__FILE__, __LINE__, "GrubIndex < m_Ld.m_NumGrubs");
        return nullptr;
    }
    return m_Grubs[uGrub];
}

Grub* GrubMan::GetCurrentGrub() const
{
    // No assert here: -1 is the normal value before the first turn.
    const int32_t n = m_live.m_CurrentGrub;
    return n >= 0 && static_cast<uint32_t>(n) < UsableCount() ? m_Grubs[n] : nullptr;
}

const GrubClassRecord* GrubMan::GetCurrentGrubStats() const
{
    const GrubStats* pStats = GrubStats::GetInstance();
    // The class record is fetched only after GetCurrentGrub has shown that the index is in range.
    return pStats && GetCurrentGrub() ? &pStats->GetClassRecord(m_live.m_CurrentGrub) : nullptr;
}

void GrubMan::ClearHatedGrub(uint32_t uGrub)
{
    if (Grub* pGrub = GetGrubByIndex(uGrub)) pGrub->ClearHatedGrub();
}

Grub* GrubMan::GetSlot(uint32_t uSlot) const
{
    // Slot numbers are not creature indices, because CreateGrubs alternates between the rows. With
    // eight slots to a row, slot 1 holds creature 2 and slot 8 holds creature 1.
    return uSlot < 2 * kSlotsPerRow ? m_Slots[uSlot / kSlotsPerRow][uSlot % kSlotsPerRow].operator->() : nullptr;
}

bool GrubMan::IsAllianceDamagePending(uint32_t uAlliance) const
{
    const TeamLogic* pTeams = TeamLogic::GetInstance();
    if (uAlliance >= MatchSpec::GetNumAlliances()) {
        QelAssertFailed(__FILE__, __LINE__, "uAllianceIndex < MatchSpec::GetNumAlliances()");
        return false;
    }
    if (!pTeams) return false;
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    if (nRound < 0 || static_cast<uint32_t>(nRound) >= MatchSpec::GetNumRounds()) return false;
    for (uint32_t s = 0; s < MatchSpec::GetNumAllianceTeams(uAlliance); ++s) {
        const uint32_t t = MatchSpec::GetAllianceTeam(uAlliance, s);
        if (t >= kMaxTeams) continue;
        const uint32_t uUnits = MatchSpec::GetNumRoundTeamGrubs(static_cast<uint32_t>(nRound), t);
        for (uint32_t u = 0; u < uUnits; ++u) {
            // The range is checked inline and not through GetGrubByIndex, so a unit without a
            // creature is passed over without an assert.
            const int32_t nGrub = pTeams->GetGrubId(static_cast<int32_t>(t), static_cast<int32_t>(u));
            const Grub* pGrub =
                nGrub >= 0 && static_cast<uint32_t>(nGrub) < UsableCount() ? m_Grubs[nGrub] : nullptr;
            if (pGrub && pGrub->GetTotalPendingDamage() > 0) return true;
        }
    }
    return false;
}

int32_t GrubMan::FindGrubAboutToDie() const
{
    // The lowest index wins, so several creatures at zero health are reported one at a time: once
    // the first is dying, drowning or out of play, the next call finds the following one. -1 means
    // nobody is left.
    for (uint32_t i = 0; i < UsableCount(); ++i) {
        const Grub* pGrub = m_Grubs[i];
        if (pGrub && pGrub->IsInPlay() && pGrub->GetHealth() == 0 &&
            !pGrub->IsInState(kGrubState_Dying | kGrubState_Drowning))
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool GrubMan::FindLeaderPosition(XVector2f& vOut) const
{
    const BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pRound) return false;
    // The leading team as UpdateTeamTallies last recorded it. The first of its living creatures by
    // index supplies the position; vOut is left untouched when the result is false.
    const int32_t nLeader = pRound->GetTeamWord();
    for (uint32_t i = 0; i < UsableCount(); ++i) {
        const Grub* pGrub = m_Grubs[i];
        if (!pGrub || pGrub->GetTeam() != nLeader || !pGrub->IsInPlay() || pGrub->GetHealth() <= 0 ||
            pGrub->IsInState(kGrubState_Drowning))
            continue;
        vOut = pGrub->GetAvatar().GetPosition();
        return true;
    }
    return false;
}

// ---- Turns and play ------------------------------------------------------------------------------

void GrubMan::SelectTurnGrub(bool bTakesTurn)
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // Without turn statistics the index is the largest value, which fails the range test below,
    // and the current creature stays as it was.
    const uint32_t uNew = pTurn ? pTurn->GetCurrentGrub() : ~0u;
    if (uNew >= UsableCount() || !m_Grubs[uNew]) {
        QelAssertFailed(__FILE__, __LINE__, "false && \"Grub Index too high for setting the current grub\"");
        return;
    }
    // The held gadget goes with the turn: a creature chosen after the turn began (the team's own
    // choice, a computer's, a team utility's hand-over) is the one whose update drives it and
    // takes its control record, or the gadget would hold a creature that no longer acts while
    // the acting one ignores it.
    bool bArmed = false;
    if (Grub* pOld = GetCurrentGrub()) {
        // Noted before the old creature is disarmed, since it decides whether the new one is
        // armed. If the same creature is chosen again, it is disarmed and armed once more and ends
        // up still holding its gadget.
        bArmed = pOld->HasFlag(kGF_GadgetArmed);
        pOld->SetActive(false);
        pOld->SetFlag(kGF_CurrentMark, false);
        if (bArmed) pOld->ArmGadget(false, false);
    }
    m_live.m_CurrentGrub = static_cast<int32_t>(uNew);
    m_Grubs[uNew]->SetActive(true, bTakesTurn);
    m_Grubs[uNew]->SetFlag(kGF_CurrentMark, true);
    if (bArmed) m_Grubs[uNew]->ArmGadget(true, false);
}

void GrubMan::BeginTurn(bool bTeamChooses)
{
    // A creature picked here provisionally, while the team may still choose, is activated without
    // taking the turn.
    SelectTurnGrub(!bTeamChooses);
    // Only the turn's creature holds an armed gadget, which its update drives each frame.
    for (uint32_t i = 0; i < UsableCount(); ++i) {
        if (!m_Grubs[i]) continue;
        // This also undoes the mark and arming SelectTurnGrub has just given the turn's creature;
        // both are set again below, the arming only after its equipment has been decided.
        m_Grubs[i]->SetFlag(kGF_CurrentMark, false);
        m_Grubs[i]->ArmGadget(false, false);
    }

    if (Grub* pGrub = GetCurrentGrub()) {
        if (pGrub->GetHealth() < 10)
            if (GrubGroupMan* pGroup = GrubGroupMan::GetInstance()) pGroup->OnLowHealth();
        pGrub->SetFlag(kGF_CurrentMark, true);
        // The creature keeps its equipment while its team may still use it and a payload of it
        // can still be launched.
        const TeamLogic* pTeams = TeamLogic::GetInstance();
        const int32_t nTeam = pGrub->GetTeam();
        const int32_t nEquip = pGrub->GetEquip();
        // The range tests come first because team and equipment index the ammunition and delay
        // look-ups. Any non-zero ammunition counts, so a negative amount does too. Three shots
        // left but a delay of 2 still means the creature starts with equipment 0.
        const bool bKeep = pTeams && nTeam >= 0 && nTeam < static_cast<int32_t>(kMaxTeams) && nEquip >= 0 &&
                           nEquip < Grub::kEquip_Max && pTeams->GetAmmo(nTeam, static_cast<uint32_t>(nEquip)) != 0 &&
                           pTeams->GetDelay(nTeam, static_cast<uint32_t>(nEquip)) == 0 && !IsEquipExhausted(nEquip);
        pGrub->SetEquip(bKeep ? nEquip : 0);
        pGrub->ArmGadget(true, false);
    }
    RouteTurnInput(31);
}

void GrubMan::HideGrub(uint32_t uGrub)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return;
    Grub* pGrub = uGrub < UsableCount() ? m_Grubs[uGrub] : nullptr;
    if (pGrub && pGrub == GetCurrentGrub()) {
        QelAssertFailed(__FILE__, __LINE__, "pGrub != GetCurrentGrub() && \"you just tried to hide the current grub!\"");
        return;
    }
    // The turn is taken away through the team logic even if the table holds no such creature, and
    // before the creature leaves play.
    const int32_t nTeam = pTeams->FindGrubTeam(static_cast<int32_t>(uGrub));
    const int32_t nUnit = pTeams->FindGrubIndex(static_cast<int32_t>(uGrub));
    if (nTeam >= 0 && nUnit >= 0) pTeams->SetGrubHasTurn(nTeam, nUnit, false);
    if (pGrub && pGrub->IsInPlay()) pGrub->TakeOutOfPlay();
}

void GrubMan::ShowGrub(uint32_t uGrub, int32_t nFacing, float x, float y, bool bParticles)
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    if (!pTeams) return;
    const int32_t nTeam = pTeams->FindGrubTeam(static_cast<int32_t>(uGrub));
    const int32_t nUnit = pTeams->FindGrubIndex(static_cast<int32_t>(uGrub));
    const int32_t nRound = MatchSpec::GetCurrentRoundIndex();
    // The reverse of HideGrub, except that the flag comes from the match specification: a creature
    // that was given no turn there does not gain one by being shown.
    if (nTeam >= 0 && nUnit >= 0 && nRound >= 0 && static_cast<uint32_t>(nRound) < MatchSpec::GetNumRounds())
        pTeams->SetGrubHasTurn(nTeam, nUnit,
                               MatchSpec::GetGrubHasTurn(static_cast<uint32_t>(nRound), static_cast<uint32_t>(nTeam),
                                                         static_cast<uint32_t>(nUnit)));
    Grub* pGrub = uGrub < UsableCount() ? m_Grubs[uGrub] : nullptr;
    if (!pGrub) return;
    // The given y is where the creature stands, while its position is the body's centre. For y =
    // 100 and a half height of 8 it is placed at 108, and the effect and sound play at 100.
    const float fHalf = pGrub->GetAvatar().IsValid() ? pGrub->GetAvatar().GetHalfSize().y : 0.0f;
    pGrub->SetPosition(false, x, y + fHalf);
    pGrub->SetFacing(nFacing);
    if (!pGrub->IsInPlay()) pGrub->SetInPlay(true, true);
    if (!bParticles) return;
    if (EffectsMan* pEffects = EffectsMan::GetInstance()) pEffects->PlayEffect("TeleSwapperFireFX", {x, y, 0.0f});
    if (SoundMan* pSounds = SoundMan::GetInstance())
        pSounds->PlaySound("Fracas/Utilities/TeleportIn", {x, y, 0.0f}, 0, nullptr, nullptr);
}

void GrubMan::ReleaseCurrentInterest()
{
    Grub* pGrub = GetCurrentGrub();
    if (!pGrub) return;
    pGrub->SetFlag(kGF_InterestSuppressed, false);
    if (ActivityMan* pActivities = ActivityMan::GetInstance()) pActivities->SetActivityType(pGrub->GetActivityId(), 1);
}

// ---- Whole-table passes --------------------------------------------------------------------------

void GrubMan::UpdateTeamTallies()
{
    TeamLogic* pTeams = TeamLogic::GetInstance();
    BaseRoundStats* pRound = BaseRoundStats::GetInstance();
    if (!pTeams || !pRound) return;
    const uint32_t uTeams = std::min<uint32_t>(MatchSpec::GetNumTeams(), kMaxTeams);
    uint32_t auHealth[kMaxTeams] = {};
    for (uint32_t i = 0; i < UsableCount(); ++i) {
        const Grub* pGrub = m_Grubs[i];
        if (!pGrub) continue;
        const int32_t nTeam = pGrub->GetTeam();
        const int32_t nUnit = pGrub->GetIndexInTeam();
        if (nTeam < 0 || nTeam >= static_cast<int32_t>(uTeams) || nUnit < 0 || nUnit >= 16) continue;
        // A surrendered team counts as dead here: its creatures add nothing to the team health and
        // get the value 0, although their own health is not changed.
        const bool bAlive = !pTeams->HasTeamSurrendered(nTeam) && pGrub->GetHealth() > 0;
        pTeams->SetGrubAlive(nTeam, nUnit, bAlive);
        int32_t nValue = 0;
        if (bAlive) {
            auHealth[nTeam] += static_cast<uint32_t>(pGrub->GetHealth());
            nValue = pGrub->GetHealth();
        }
        pRound->SetGrubValue(static_cast<uint32_t>(nTeam), static_cast<uint32_t>(nUnit), nValue);
        pRound->SetGrubFlag(static_cast<uint32_t>(nTeam), static_cast<uint32_t>(nUnit), pGrub->IsPoisoned() ? 1 : 0);
    }
    // The team word is the leading team; the reserved words keep each team's peak health. The
    // round statistics record a team's knock-out turn themselves, once.
    pRound->SetTeamWord(0);
    // The leader starts as team 0 and is replaced only by a strictly larger health, so ties go to
    // the lower team: 80, 120, 120 makes team 1 the leader. The reserved word only ever rises,
    // which keeps the peak after the team has lost health.
    for (uint32_t t = 0; t < uTeams; ++t) {
        pRound->SetTeamHealth(t, auHealth[t]);
        if (auHealth[t] > pRound->GetReserved(t)) pRound->SetReserved(t, auHealth[t]);
        const int32_t nLeader = pRound->GetTeamWord();
        if (auHealth[t] > auHealth[nLeader]) pRound->SetTeamWord(static_cast<int32_t>(t));
    }
}

void GrubMan::SuddenDeathHealth()
{
    for (uint32_t i = 0; i < UsableCount(); ++i)
        if (m_Grubs[i]) m_Grubs[i]->SetHealthToOne();
}

void GrubMan::ApplyAllPendingDamage()
{
    for (uint32_t i = 0; i < UsableCount(); ++i) {
        Grub* pGrub = m_Grubs[i];
        if (!pGrub) continue;
        // The main cause is computed first because the display reads it. The display has to come
        // before the damage is applied and the totals cleared, or the amount it shows would be
        // gone. Clearing last keeps this damage out of the next pass.
        pGrub->ComputeMainDamageCause();
        // The number over the creature: the damage about to be taken, by its main cause.
        if (HudMan* pHud = IsSimulating() ? nullptr : HudMan::GetInstance(); pHud && pGrub->IsInPlay())
            pHud->ShowGrubHealthChange(static_cast<int32_t>(i), pGrub->GetTotalPendingDamage(), pGrub->GetMainDamageCause());
        pGrub->ApplyPendingDamage();
        pGrub->ClearDamageTotals();
    }
}

void GrubMan::ApplyAllCharm()
{
    for (uint32_t i = 0; i < UsableCount(); ++i)
        if (m_Grubs[i]) m_Grubs[i]->TakeCharmDamage();
}

void GrubMan::ApplyAllPoison()
{
    for (uint32_t i = 0; i < UsableCount(); ++i)
        if (m_Grubs[i]) m_Grubs[i]->TakePoisonDamage();
}

void GrubMan::ApplyAllDrowning()
{
    for (uint32_t i = 0; i < UsableCount(); ++i)
        if (m_Grubs[i]) m_Grubs[i]->TakeDrowningDamage();
}

// ---- Class perks ---------------------------------------------------------------------------------

bool GrubMan::IsClass(const Grub& grub, const char* pszClass)
{
    const GrubStats* pStats = GrubStats::GetInstance();
    const int32_t n = grub.GetGrubIndex();
    if (!pStats || n < 0 || n >= static_cast<int32_t>(kMaxGrubsPerRound)) return false;
    const GrubClassRecord& record = pStats->GetClassRecord(n);
    // The record's text fills a fixed array that need not end in a zero. The buffer is one longer
    // and zeroed, so the comparison stops even when every character is used.
    char szName[sizeof record.m_Text + 1] = {};
    for (size_t c = 0; c < sizeof record.m_Text; ++c) szName[c] = record.m_Text[c];
    return strcasecmp(szName, pszClass) == 0;
}

bool GrubMan::IsSameSide(int32_t nTeamA, int32_t nTeamB)
{
    return nTeamA == nTeamB || TeamLogic::AreTeamsOfOneCrew(nTeamA, nTeamB);
}

void GrubMan::ApplyScoutPerk()
{
    const Grub* pGrub = GetCurrentGrub();
    if (!pGrub || !IsClass(*pGrub, "Scout")) return;
    float fDistance = 0.0f;
    if (!ReadGameFloat("ScoutCrateSpyDistance", fDistance)) return;
    // Played before the viewer is checked, so the effect appears for both sides while the crate
    // contents below stay with the scout's.
    if (GrubPoser* pPoser = pGrub->GetPoser()) pPoser->PlayClassPerkEffect(pGrub->GetAvatar());
    // Only the viewer's side sees what the crates hold; with no local peep there is no viewer.
    const uint32_t uViewer = UserMan::GetPrincipal();
    if (uViewer == kInvalidPeep || !IsSameSide(pGrub->GetTeam(), UserMan::MapUserToTeam(uViewer))) return;
    const XVector2f vAt = pGrub->GetAvatar().GetPosition();
    for (const AvatarHandle& crate : FindCratesNear(pGrub->GetTeam(), vAt, fDistance))
        CrateCollectionBot::ShowCrateContents(crate);
    // The scenery takes the squared distance, unlike FindCratesNear above, which squares it
    // itself.
    if (const SceneryMan* pScenery = SceneryMan::GetInstance()) pScenery->ShowHealthLabels(fDistance * fDistance, vAt.x, vAt.y);
}

std::vector<AvatarHandle> GrubMan::CollectScoutCrates(int32_t nTeam)
{
    std::vector<AvatarHandle> crates;
    const PayloadMan* pPayloads = PayloadMan::GetInstance();
    if (!pPayloads) return crates;
    // Restricted crates count for the turn's team.
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const int32_t nTurnTeam = pTurn ? static_cast<int32_t>(pTurn->GetCurrentTeam()) : -1;
    for (const uint32_t uKind : {kPayload_WeaponCrate, kPayload_UtilityCrate, kPayload_HealthCrate}) {
        // Two bounds apply: the entries looked at per pool, and the length of the list over all
        // three pools.
        const uint32_t uEntries = std::min(pPayloads->GetPoolSize(uKind), kScoutCratesPerPool);
        for (uint32_t i = 0; i < uEntries && crates.size() < kMaxScoutCrates; ++i) {
            BasePayload* pPayload = pPayloads->GetPoolEntry(uKind, i);
            if (!pPayload || !pPayload->IsInPlay()) continue;
            const QelPtr<ICratePayload> pCrate =
                QueryGameObject<ICratePayload>(static_cast<IXSerializable*>(pPayload), IID_ICratePayload);
            // A restricted crate is kept only if its owner is the team whose turn it is, not
            // nTeam, which serves the coin crates alone.
            if (!pCrate || (pCrate->GetTeamRestriction() != 0 && pCrate->GetOwningTeam() != nTurnTeam)) continue;
            crates.emplace_back().Copy(pPayload->GetAvatar());
        }
    }
    // The coin crates the payload manager reports never push the list past its bound.
    const size_t uHave = crates.size();
    // CollectCoinCrates writes into raw storage, so the list is first stretched to its full bound
    // to give it real elements, then cut to what was filled. If the bound were 20 with 6 crates
    // found, it would be offered 14 places, and 3 coin crates would leave 9.
    crates.resize(kMaxScoutCrates);
    crates.resize(uHave + pPayloads->CollectCoinCrates(nTeam, crates.data() + uHave,
                                                       static_cast<uint32_t>(kMaxScoutCrates - uHave)));
    return crates;
}

std::vector<AvatarHandle> GrubMan::FindCratesNear(int32_t nTeam, const XVector2f& vAt, float fDistance)
{
    std::vector<AvatarHandle> near;
    const float fDistanceSq = fDistance * fDistance;
    for (const AvatarHandle& crate : CollectScoutCrates(nTeam))
        if (crate.IsValid() && DistanceSquared(crate.GetPosition(), vAt) < fDistanceSq) near.push_back(crate);
    return near;
}

void GrubMan::ApplyScientistPerk()
{
    const Grub* pScientist = GetCurrentGrub();
    if (!pScientist || !IsClass(*pScientist, "Scientist")) return;
    uint32_t uHealth = 0;
    float fRange = 0.0f;
    // Both options are needed, and they are read before the effect plays, so a missing one leaves
    // no visible trace of the perk.
    if (!ReadGameUnsigned("ScienceHealthBuffHealth", uHealth) || !ReadGameFloat("ScienceHealthDistance", fRange)) return;
    if (GrubPoser* pPoser = pScientist->GetPoser()) pPoser->PlayClassPerkEffect(pScientist->GetAvatar());
    const XVector2f vAt = pScientist->GetAvatar().GetPosition();
    const float fRangeSq = fRange * fRange;
    for (uint32_t j = 0; j < UsableCount(); ++j) {
        Grub* pGrub = m_Grubs[j];
        // The scientist is not left out: at distance 0 it heals itself along with its side.
        // Creatures at zero health are not brought back.
        if (!pGrub || !IsSameSide(pGrub->GetTeam(), pScientist->GetTeam()) || pGrub->GetHealth() <= 0) continue;
        if (DistanceSquared(pGrub->GetAvatar().GetPosition(), vAt) >= fRangeSq) continue;
        // Healing is entered as negative damage: 12 pending with a buff of 20 becomes -8, while 30
        // pending becomes 10 and still hurts. The sum is done in 64 bits because mixing the signed
        // amount with the unsigned buff in 32 bits would wrap to a huge positive number.
        const int64_t nHealed = static_cast<int64_t>(pGrub->GetPendingDamage(false)) - uHealth;
        pGrub->SetPendingDamage(static_cast<int32_t>(std::max<int64_t>(nHealed, INT32_MIN)), false);
    }
    // Settles the pending damage of the whole table, including creatures out of range and on the
    // other side.
    ApplyAllPendingDamage();
}
