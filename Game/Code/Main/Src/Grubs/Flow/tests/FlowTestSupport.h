#pragma once
// The match flow tests' fixture: a fresh match specification, a task manager with a root, the
// logical pass's generator, the object manager with the doubles of the users and the platform,
// and a round logic and ender of the tests' own that the object manager makes under the round
// record's identifiers (the real round logic comes later; the match tests keep an ender that
// never decides by itself).

#include "Grubs/tests/GrubsTestSupport.h"
#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/UsersTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"

#include "Grubs/Flow/BaseFlowEnder.h"
#include "Grubs/Flow/BaseFlowLogic.h"
#include "Grubs/Flow/FlowObjects.h"
#include "Grubs/Game/GameState.h"

#include "XBase/QelClassManager.h"
#include "XBase/StreamReader.h"
#include "app/TaskManager.h"

#include <memory>
#include <string>
#include <vector>

namespace FlowTest {

using GrubsTest::BuildConsistentSpec;

// The kind checks of the round pair.
inline constexpr const char* kEnderKind = "m_FlowEnder->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowEnder))";
inline constexpr const char* kLogicKind = "m_FlowLogic->GetClass()->IsKindOf(XRUNTIME_CLASS(BaseFlowLogic))";

// Signals Init the update after Prepare (or, loading, s_uLoadingPasses updates after it) and
// Playing the update after Play; once its ender has a verdict it leaves, then (showing its
// results for s_uResultsPasses updates) dies.
class TestRoundLogic : public BaseFlowLogic
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static inline uint32_t s_uLoadingPasses = 0;

    static inline uint32_t s_uResultsPasses = 0;

    bool IsLoading() const override { return s_uLoadingPasses > 0 && IsSignalled(kSignal_Prepare); }
    bool IsShowingResults() const override { return s_uResultsPasses > 0 && IsSignalled(kSignal_Leave); }

    uint32_t LogicalUpdate(uint32_t) override
    {
        CountSignalUpdate();
        const bool bVerdict = GetEnder() && !GetEnder()->IsSignalled(kSignal_None);
        switch (GetSignal()) {
            case kSignal_Prepare:
                if (GetSignalUpdates() > s_uLoadingPasses) SetSignal(kSignal_Init);
                break;
            case kSignal_Play: SetSignal(kSignal_Playing); break;
            case kSignal_Playing:
                if (bVerdict) SetSignal(kSignal_Leave);
                break;
            case kSignal_Leave:
                if (GetSignalUpdates() >= s_uResultsPasses) SetSignal(kSignal_Dead);
                break;
            default: break;
        }
        return 33;
    }
};

// Never decides by itself. Logs "RoundEnderKilled", with " tallies closed" when the match's
// tallies were already closed then.
class TestRoundEnder : public BaseFlowEnder
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    void OnKill() override;
};

class FlowTest : public GrubsTest::MatchSetupTest
{
protected:
    void SetUp() override
    {
        MatchSpec::Swap(*m_pOutsideSpec);
        GetGameHooks() = GameHooks();
        ResetFlowObjectReports();
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(1234);
        taskMan = new TaskMan();
        root = new TaskObject();
        taskMan->SetRoot(root);
    }

    void TearDown() override
    {
        taskMan->SetLocked(false);
        taskMan->ClearRoot();
        root = nullptr;
        taskMan = nullptr;
        tasks = nullptr;
        for (QelClass* pClass : m_classes) {
            qelmo->UnregisterClass(pClass);
            QelClassManager::UnregisterClass(pClass);
        }
        GetGameHooks() = GameHooks();
        MatchSpec::Swap(*m_pOutsideSpec);
        MatchSetupTest::TearDown();
    }

    // Lets the object manager make the class by its identifier until the test ends.
    void ProvideClass(QelClass* pClass)
    {
        qelmo->RegisterClass(pClass);
        m_classes.push_back(pClass);
    }

    // The conditions reported since the last call.
    std::vector<std::string> TakeConditions()
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        asserts.Clear();
        return conditions;
    }

    // The object's live block as it saves it; the written count must be its size.
    static std::string Block(const TaskObject& object)
    {
        std::string block(object.GetDataSize(), '\0');
        EXPECT_EQ(object.SaveLiveData(reinterpret_cast<uint8_t*>(block.data())), block.size());
        return block;
    }

    static uint32_t Restore(TaskObject& object, const std::string& block)
    {
        return object.RestoreLiveData(reinterpret_cast<const uint8_t*>(block.data()));
    }

    void Run(uint32_t nUpdates)
    {
        for (uint32_t i = 0; i < nUpdates; ++i) taskMan->LogicalUpdate(0);
    }

    QelPtr<TaskManager> tasks;
    QelPtr<TaskMan> taskMan;
    QelPtr<TaskObject> root;

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
    std::vector<QelClass*> m_classes;
};

}  // namespace FlowTest
