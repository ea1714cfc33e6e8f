#pragma once
// The owner of every payload of a match. When it starts (while the round is set up) it makes a
// fixed pool of payload objects for each payload kind by the kind's class identifier; gadgets,
// scripts, crate drops and detonating payloads then take payloads from the pools and launch them.
// A pool never grows: a payload taken from it stays in it, only its in-play flag and handle change.
//
// Handles: bits 0 to 13 hold kind x 43 + index in the pool, bits 14 and 15 are zero, bits 16 to 31
// count launches. Every allocation and every end of play (outside the AI's simulation) adds
// 0x10000, so a handle kept from an earlier launch no longer finds its payload.
//
// A kind whose class is not in the program is reported once when the pools are filled and its
// pool stays empty: allocating it fails as for a full pool.
//
// Live state: the focused payload's handle (4 bytes), then the task object's flag; 5 bytes. The
// pools are rebuilt by Start, never restored.
//
// While the AI simulates a shot, CreatePayload hands the record to the AI's payload manager
// (AIPayloadMan::CreatePayload), launches nothing here and answers null.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Payloads/BasePayload.h"
#include "Grubs/Payloads/PayloadParams.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector2.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QelScript {
class Stack;
}

struct PayloadManLive
{
    uint32_t m_FocusedHandle;
};

static_assert(sizeof(PayloadManLive) == 4, "the payload manager's run is the focused handle");

class PayloadMan : public QelLiveLevel<BaseManager, PayloadManLive, 4>
{
    using LiveLevel = QelLiveLevel<BaseManager, PayloadManLive, 4>;

    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Entries of a pool are below 43; the handle's index part is kind x 43 + entry.
    static constexpr uint32_t kMaxPoolEntries = 43;
    static constexpr uint32_t kHandleIndexMask = 0x3FFF;
    static constexpr uint32_t kHandleGeneration = 0x10000;
    // Position queries answer at most this many.
    static constexpr uint32_t kMaxPositions = 16;

    // One pool of the start-up list: kind, count and whether a full pool recycles its oldest.
    struct PoolSpec
    {
        kPayload Kind;
        uint8_t Count;
        bool Recycle;
    };
    // The pools in creation order; payloads update in this order, then by pool index.
    static const std::array<PoolSpec, 39> kPools;

    // A second manager reports "c_pTheInstance == 0".
    PayloadMan();
    ~PayloadMan() override;

    static PayloadMan* GetInstance() { return c_pTheInstance; }

    // ---- Task object.

    // Empties and fills every pool in the listed order, loads the standalone payload data and
    // clears the focused handle.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t) override { return 33; }
    // Frees the pool arrays (the payloads go with the task tree) and the standalone payload data.
    void OnKill() override;
    void RegisterLiveData() override;

    // ---- Pools.

    // Makes the pool's payloads by class identifier: kind, handle kind x 43 + i, started, appended
    // to the top of the task tree and disabled.
    void FillPool(kPayload Kind, uint32_t Count, bool bRecycle, const GUID& clsid);
    // The first payload of the pool out of play, else (recycling pools) the one launched first,
    // ended here. E_FAIL for an empty pool and for a full pool that does not recycle.
    HRESULT Allocate(uint32_t Kind, BasePayload*& pPayload);
    // The payload the handle names in its current launch, or null.
    BasePayload* FindPayload(uint32_t uHandle) const;
    bool HasFreePayload(uint32_t Kind) const;
    uint32_t GetPoolSize(uint32_t Kind) const;
    BasePayload* GetPoolEntry(uint32_t Kind, uint32_t uIndex) const;
    bool IsRecycling(uint32_t Kind) const;

    // ---- Launches.

    // The normal creation road of gadgets, chained payloads and the AI's shots: the kind from the
    // record's "Payload" child's "PayloadID", a payload of its pool, launched. Null when nothing
    // was launched (a full pool is silent).
    BasePayload* CreatePayload(const PayloadParams& record);

    // ---- Drops. Each drop is told by a story of its own: the turn's (else the round's) with
    // "Source Script Gadget NullGadget", released when the drop is done. The payload completes the
    // drop's record itself before its launch.

    // Standalone payloads of the kind (kSP_*) dropped from the sky, count times, each at a random
    // free place for a crate's shape. A place that cannot be found skips that drop; a pool that
    // gives no payload is reported and the next drop goes on.
    void DropStandalone(int32_t Standalone, uint32_t uCount);
    // A weapon crate of one item at the point; false (reported) when the pool gives none.
    bool DropCrate(int32_t Contents, float x, float y);
    // A barrel at the point; reported when the pool gives none.
    void DropRandom(const XVector2f& position);
    // A payload of the kind with the item's tuning at the point, as the landscape places it: the
    // options are a magnet's polarity (0 attracts), a sentry gun's team (bits 0-2) and facing
    // (bit 3). An item outside the table is reported and nothing is dropped; a pool that gives
    // none is silent.
    void DropEquipPayload(int32_t EquipID, uint32_t Kind, const XVector2f& position, uint8_t uOptions);
    void DropPlacedPayload(int32_t EquipID, uint32_t Kind, const XVector2f& position, uint8_t uOptions)
    {
        DropEquipPayload(EquipID, Kind, position, uOptions);
    }

    // ---- Control.

    uint32_t GetFocusedHandle() const { return m_live.m_FocusedHandle; }
    // The focused payload's HandleInput; a focused payload out of play afterwards is no longer
    // focused.
    void ForwardControls(PayloadControlRecord& record);

    // ---- Queries.

    // Avatar positions of the kind's payloads in play, in pool order; at most 16 (16 when more).
    uint32_t GetPayloadPositions(uint32_t Kind, XVector2f* pPositions) const;
    // Avatar positions of the crates of a crate kind (health, weapon, utility, coin) in play that
    // the team may take (no team restriction, or the team's own), as GetPayloadPositions; 0 for
    // other kinds and for a team at or above the match's team count.
    uint32_t GetCratePositions(uint32_t Kind, uint32_t uTeam, XVector2f* pPositions) const;
    // Non-owning copies of the bodies of the coin crates in play that the team may see (not
    // restricted to a team, or restricted to this one), appended in pool order up to uRoom;
    // answers how many were appended.
    uint32_t CollectCoinCrates(int32_t nTeam, AvatarHandle* pOut, uint32_t uRoom) const;
    // Every pooled payload, in play or not, kind by kind in creation order.
    void NotifyRoundEventA();
    void NotifyRoundEventB();

    // ---- The AI's shot simulation: each crate (utility, weapon, coin, health pools, in that
    // order) or magnet in play joins the AI's snapshot with its avatar in the physics'
    // simulation (AISimulationManager::AddSimulatedEntity), and its run is registered.
    void RegisterCratesForSimulation();
    void RegisterMagnetsForSimulation();
    // Every payload in play joins the AI's simulation.
    void RegisterInPlayForSimulation();
    // Every powered magnet in play takes an update (at time 0) of its field on the simulated world.
    void UpdateMagnetsForSimulation();

    // A pool's payload for a new launch: the first out of play; when all are in play, the one
    // launched first, ended, if the pool recycles; else (and for an empty pool) null.
    static BasePayload* TakeFromPool(const std::vector<QelPtr<BasePayload>>& payloads, bool bRecycle);

    // Names of the kinds: "kPayload_Bazooka"; "[unknown payload]" without one.
    static const char* PayloadName(uint32_t Kind);
    // Case-insensitive over ids 0 to 42; kPayload_Max when nothing matches.
    static kPayload PayloadIdFromName(const char* pszName);

    // ---- Script hooks.

    HRESULT IsPayloadTypeInRect(QelScript::Stack& stack);
    // A payload of an item ("payload": an equipment name, else a standalone payload name) put in
    // play at ("x", "y") with the frame's settings; "handle" answers it.
    HRESULT Drop(QelScript::Stack& stack);
    // "payload" (a standalone payload name) dropped "number" times, as DropStandalone.
    HRESULT SpawnRandomPayloads(QelScript::Stack& stack);

private:
    struct Pool
    {
        bool m_bRecycle = false;
        std::vector<QelPtr<BasePayload>> m_Payloads;
    };

    static inline PayloadMan* c_pTheInstance = nullptr;

    void ClearPools();
    // The drop road: the kind allocated, its payload completing the record (the crate's own
    // completion when asked) and launched, on a drop story. Null when the pool gives none.
    BasePayload* LaunchDrop(uint32_t Kind, const QelScript::Datum* pTree, PayloadParams& record, bool bCrate);
    // The probe body of a crate's shape DropStandalone places, or an invalid handle (reported
    // once per match) while the shape cannot be loaded.
    bool MakeDropProbe(AvatarHandle& probe);
    void RegisterPoolForSimulation(uint32_t Kind) const;
    // Reports a kind whose class is not in the program, once per fill.
    void ReportMissingClass(uint32_t Kind);

    std::array<Pool, kPayload_Max> m_Pools;
    bool m_bProbeReported = false;
};

// The script hooks of the payload manager. Each thunk names its arguments and calls its hook on
// the running manager; without one it reports its own name and answers E_FAIL.
HRESULT ScriptSpawnPayloadHookThunk(QelScript::Stack& stack);
HRESULT SpawnRandomPayloadsHookThunk(QelScript::Stack& stack);
HRESULT ScriptIsPayloadTypeInRectHookThunk(QelScript::Stack& stack);
HRESULT ScriptIsPayloadInRectHookThunk(QelScript::Stack& stack);
HRESULT ScriptSetPayloadHealthHookThunk(QelScript::Stack& stack);
HRESULT ScriptGetPayloadHealthHookThunk(QelScript::Stack& stack);
