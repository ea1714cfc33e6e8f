#pragma once
// The computer players' own payload pools. A simulated shot must not fly a payload of the game's
// pools, whose objects belong to the real match: while the world simulates, every payload the
// game launches (PayloadMan::CreatePayload, a payload's chained children) comes from these pools
// instead. The shot search advances them a step at a time (UpdateSimPayloads), which also watches
// for the first contact and the end of the flight and keeps the candidate's record.
//
// The manager is a child of the AI service in the task tree, and its pool payloads are its
// children, so their runs are in every snapshot, replay and per-turn hash. They stay disabled:
// the task manager never updates them, only UpdateSimPayloads does, and the world simulation
// ends every one still in play before it leaves simulation mode (EndPayloadsInPlay), so no
// simulated payload flies on in the real match.
//
// Its own run is the task object's one byte. Pools are made once, at start, by the classes the
// game's payload manager uses for their kinds (kind x 43 + index as the handle); a kind whose
// class is not in the program is reported once and its pool stays empty.

#include "Grubs/Game/BaseManager.h"
#include "Grubs/Match/EquipTable.h"

#include "XBase/QelPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class BasePayload;
struct AISimData;
struct PayloadParams;

inline constexpr GUID CLSID_AIPayloadMan = QelMakeGuid("{CCE38A02-57C9-40C3-BE0E-1591E12DE27E}");

class AIPayloadMan : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    struct PoolSpec
    {
        kPayload Kind;
        uint32_t Count;
        bool Recycle;
    };
    static const std::array<PoolSpec, 24> kPools;

    // Squared speeds below this end a resting magnet or charm; simulated times that end them.
    static constexpr float kStoppedSpeedSq = 1e-10f;
    static constexpr uint32_t kSettleTime = 100;
    static constexpr uint32_t kFlightCeiling = 10000;
    static constexpr uint32_t kStep = 33;
    // The pool payloads' input node ids follow this one. The match's pools count theirs from 1
    // when they fill, after or before these, and never come near it (a pool per kind, each
    // within the manager's pool limit), so no key of a real payload is taken by a simulated one,
    // and each match gives the same ids.
    static constexpr int32_t kNodeIdsAfter = 0x10000;

    // A second manager reports "c_pTheInstance == 0".
    AIPayloadMan();
    ~AIPayloadMan() override;

    static AIPayloadMan* GetInstance() { return c_pTheInstance; }

    // Every pool emptied, then the pools made in the table's order (their node ids from
    // kNodeIdsAfter + 1); the standalone payload data loaded; no current kind.
    void Start() override;
    // The pools go (their payloads disabled first); the standalone payload data released. A
    // second kill changes nothing.
    void OnKill() override;

    // One pool: count payloads of the class, each given its kind and handle, started and put
    // under this manager, disabled. A kind out of range, a count of 256 or more, or a pool made
    // already is reported and refused; a class not in the program is reported and the pool stays
    // empty.
    void CreatePool(kPayload Kind, uint32_t Count, bool bRecycle, const GUID& clsid);
    // The first payload of the pool out of play; when all fly, the one launched first ends and is
    // taken when the pool recycles, else E_FAIL. An empty pool fails. The kind becomes current.
    HRESULT Allocate(uint32_t Kind, BasePayload*& pPayload);
    // Launches the payload the record's "Payload" child names, into the running simulation. A
    // missing child ("Child != 0"), a missing "PayloadID", an unknown kind name ("Enum !=
    // kPayload_Max") or no physics are reported and fail; so does a full pool that does not
    // recycle and a launch the payload refuses.
    HRESULT CreatePayload(const PayloadParams& record);
    // One simulated step of the current kind's payloads at the record's time: the first payload
    // watched and recorded, the others stepped (bomblets ended at once). True once none of them
    // was stepped: the flight is over and the first payload forgotten.
    bool UpdateSimPayloads(AISimData& record);
    // Whether the payload is one of the current kind's pool; false while no kind is current.
    bool OwnsPayload(const BasePayload* pPayload) const;
    // Ends every payload still in play (a candidate cut short): none may outlive the simulation.
    void EndPayloadsInPlay();

    uint32_t GetCurrentKind() const { return m_CurrentKind; }
    BasePayload* GetFirstPayload() const { return m_pFirstPayload; }
    uint32_t GetPoolSize(uint32_t Kind) const;
    BasePayload* GetPoolEntry(uint32_t Kind, uint32_t uIndex) const;
    bool IsRecycling(uint32_t Kind) const { return Kind < kPayload_Max && m_Pools[Kind].m_bRecycle; }

private:
    struct Pool
    {
        bool m_bRecycle = false;
        std::vector<QelPtr<BasePayload>> m_Payloads;
    };

    void ClearPools();
    // The first payload's step: its first contact, its kind's rule, the record's end position and
    // flight length, then its update. True when it was updated.
    bool UpdatePrimary(BasePayload& payload, AISimData& record);
    static void RecordFirstContact(BasePayload& payload, AISimData& record);
    static void DetonateAndEnd(BasePayload& payload);

    uint32_t m_CurrentKind = kPayload_Max;
    std::array<Pool, kPayload_Max> m_Pools;
    BasePayload* m_pFirstPayload = nullptr;
    bool m_bDataLoaded = false;

    static inline AIPayloadMan* c_pTheInstance = nullptr;
};
