#pragma once
// The payload manager's world: the payload tests' world with a task tree, the payload classes of
// the program known to the object manager, a scripts drive holding the standalone payload files,
// and a started manager, with snapshots of the world a restore puts back. A test may add
// PoolProbePayload, a small payload class of its own that fills the poison pool (32 entries, not
// recycling) and keeps the last drop record it completed.

#include "Grubs/Payloads/tests/PayloadTestSupport.h"

#include "Grubs/Game/TaskMan.h"
#include "Grubs/Payloads/BazookaPayload.h"
#include "Grubs/Payloads/ClusterBombPayload.h"
#include "Grubs/Payloads/DynamitePayload.h"
#include "Grubs/Payloads/ExplosionPayload.h"
#include "Grubs/Payloads/GrenadePayload.h"
#include "Grubs/Payloads/NapalmStrikePayload.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadData.h"
#include "Grubs/Payloads/PayloadMan.h"
#include "Grubs/Payloads/StrikePayloads.h"
#include "Grubs/Payloads/TimeBombPayload.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "XBase/QelmoImpl.h"
#include "app/TaskManager.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace PayloadTest {

// Withdraws the jump permission from its holder while focused and leaves play when asked to.
class PoolProbePayload : public BasePayload
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void HandleInput(PayloadControlRecord& record) override
    {
        record.m_Permissions[1] = 0;
        if (bEndOnInput) End();
    }

    // A drop's record as the manager hands it over.
    HRESULT CompleteDropParams(PayloadParams& record) override
    {
        s_LastDrop = record;
        return S_OK;
    }

    bool bEndOnInput = false;
    static inline PayloadParams s_LastDrop;
};

class PayloadManTest : public PayloadTestBase
{
protected:
    void SetUp() override
    {
        PayloadTestBase::SetUp();
        QelScript::ClearFailures();
        TimeBombPayload::ForgetInputChannels();
        taskMan = new TaskMan();
        root = new TaskObject();
        taskMan->SetRoot(root);
        for (QelClass* pClass : kBuilt) Qelmo::Get()->RegisterClass(pClass);
        storage->files["scripts:/scripts/equip/defaults.txt"] = "Defaults { Payload { } }";
        for (int32_t id = 0; id < kSP_Max; ++id) {
            const std::string name = EquipTable::GetStandalonePayloadName(static_cast<uint32_t>(id));
            storage->files["scripts:/scripts/equip/" + name + ".txt"] =
                name + " { Payload { PayloadID = \"kPayload_" + (id == kSP_ExplosionTool ? "Explosion" : name) + "\"; " +
                kDefaultTuning + " } }";
        }
    }

    void TearDown() override
    {
        if (manager) {
            manager->OnKill();
            manager = nullptr;
        }
        taskMan->SetLocked(false);
        taskMan->ClearRoot();
        root = nullptr;
        taskMan = nullptr;
        for (QelClass* pClass : kBuilt) Qelmo::Get()->UnregisterClass(pClass);
        if (m_bProbes) Qelmo::Get()->UnregisterClass(&PoolProbePayload::c_class);
        if (m_pKind) Qelmo::Get()->UnregisterClass(m_pKind);
        QelScript::ClearFailures();
        PayloadTestBase::TearDown();
    }

    void UseProbePool()
    {
        Qelmo::Get()->RegisterClass(&PoolProbePayload::c_class);
        m_bProbes = true;
    }

    // A kind's class in the program for the test, before the manager fills its pools.
    void UseKind(QelClass& kind)
    {
        Qelmo::Get()->RegisterClass(&kind);
        m_pKind = &kind;
    }

    // A started manager; the reports of the kinds not in the program are taken.
    PayloadMan& StartManager()
    {
        manager = new PayloadMan();
        manager->Start();
        TakeChecks();
        return *manager;
    }

    // The world a restore puts back: the land, the physics, the logical generator and the
    // payload's block.
    struct Snapshot
    {
        std::vector<uint8_t> land;
        std::vector<uint8_t> physics;
        // The logical generator, when there is a task manager.
        RandomGenerator random;
        std::vector<uint8_t> payload;
    };
    Snapshot Save(const BasePayload& payload)
    {
        TaskManager* pTasks = TaskManager::GetInstance();
        const SpanArray& spans = landscape().GetSpanArray();
        Snapshot snapshot{std::vector<uint8_t>(spans.GetPackedSize()), PhysicsTest::SaveBlock(*man),
                          pTasks ? pTasks->GetLogicalRandomState() : RandomGenerator(),
                          std::vector<uint8_t>(payload.GetDataSize())};
        spans.Pack(snapshot.land.data(), static_cast<uint32_t>(snapshot.land.size()));
        EXPECT_EQ(payload.SaveLiveData(snapshot.payload.data()), payload.GetDataSize());
        return snapshot;
    }
    void Restore(BasePayload& payload, const Snapshot& snapshot)
    {
        ASSERT_TRUE(landscape().GetSpanArray().Unpack(snapshot.land.data(), static_cast<uint32_t>(snapshot.land.size())));
        ASSERT_EQ(man->RestoreLiveData(snapshot.physics.data()), snapshot.physics.size());
        man->OnPostRestore();
        if (TaskManager* pTasks = TaskManager::GetInstance()) pTasks->SetLogicalRandomState(snapshot.random);
        ASSERT_EQ(payload.RestoreLiveData(snapshot.payload.data()), snapshot.payload.size());
        payload.OnPostRestore();
    }
    static std::vector<uint8_t> Block(const BasePayload& payload)
    {
        std::vector<uint8_t> block(payload.GetDataSize());
        payload.SaveLiveData(block.data());
        return block;
    }

    // The keys the kinds of the projectile family read.
    static constexpr const char* kKindTuning =
        "DisplayTimeBombCountdown = false; SoldierManualDetonate = false; PreEmptSpeech = \"\"; "
        "FuseDelayOverride = 3000; SkydiveTime = 1; SkydiveAnim = Open; SkydiveGravity = 0.25; SkydiveWind = 2;";

    // "Item { Payload { PayloadID = <kind>; <tuning> } Payload { <second> } }".
    QelPtr<Datum> KindTree(const char* pszKind, const std::string& tuning = "", const std::string& second = "")
    {
        return Tree(std::string("PayloadID = \"") + pszKind + "\"; " + tuning + " " + kKindTuning,
                    std::string("PayloadID = \"") + pszKind + "\"; " + second + " " + kKindTuning);
    }

    // Calls a thunk with the arguments and as many result slots.
    HRESULT Call(QelScript::NativeThunk pfnThunk, std::initializer_list<QelScript::Value> arguments, uint32_t nResults = 1)
    {
        stack = std::make_unique<QelScript::Stack>();
        for (const QelScript::Value& value : arguments) stack->Push(value);
        for (uint32_t i = 0; i < nResults; ++i) stack->Push(QelScript::Value());
        stack->BeginCall(static_cast<uint32_t>(arguments.size()) + nResults);
        const HRESULT hr = pfnThunk(*stack);
        stack->EndCall();
        return hr;
    }
    const QelScript::Value& Slot(uint32_t uIndex) const { return stack->GetSlots()[uIndex]; }

    static std::vector<std::string> ScriptFailures()
    {
        std::vector<std::string> texts;
        for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) texts.push_back(QelScript::GetFailure(i).CStr());
        QelScript::ClearFailures();
        return texts;
    }

    static inline QelClass* const kBuilt[] = {
        &BazookaPayload::c_class,     &GrenadePayload::c_class,    &AirStrikePayload::c_class,
        &ArmageddonPayload::c_class,  &PodBombPayload::c_class,    &ClusterBombPayload::c_class,
        &DynamitePayload::c_class,    &NapalmStrikePayload::c_class, &ExplosionPayload::c_class,
        &MegaMortarPayload::c_class,  &SkydiverStrikePayload::c_class, &EmpPayload::c_class,
    };

    QelPtr<TaskMan> taskMan;
    QelPtr<TaskObject> root;
    QelPtr<PayloadMan> manager;
    std::unique_ptr<QelScript::Stack> stack;

private:
    bool m_bProbes = false;
    QelClass* m_pKind = nullptr;
};

}  // namespace PayloadTest
