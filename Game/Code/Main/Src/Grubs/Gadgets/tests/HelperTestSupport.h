#pragma once
// The aiming helpers' tests: the gadget tests' world (a 16 x 8 unit landscape, the HUD and sound
// doubles) with a two-team match of three creatures each, the turn statistics of team 0's turn,
// the round's UI settings, the helpers' input channels and an empty linker. Helpers are made
// as the manager makes them (started) and kept to the end of the test.

#include "GadgetTestSupport.h"

#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/Users/tests/InputTestSupport.h"

#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/UISettings.h"
#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include <memory>
#include <string>
#include <vector>

namespace GadgetTest {

class HelperTestBase : public GadgetTestBase
{
protected:
    void SetUp() override
    {
        GadgetTestBase::SetUp();
        MatchSpec::Swap(*m_pOutsideSpec);
        GrubsTest::BuildConsistentSpec(2, 3, 1);
        MatchSpec::OpenRound();
        InputSystem::Initialise();
        InputTest::RegisterChannels({"AimUpDown", "FuseNext", "FusePrev", "FuseTime1", "FuseTime2", "FuseTime3", "FuseTime4",
                                     "FuseTime5", "TargetSelect", "TargetDirection", "TargetCancel", "TargetLeftRight",
                                     "TargetUpDown", "TargetDeltaX", "TargetDeltaY", "AltFire", "Fire", "WalkLeftRight", "EquipPanel",
                                     "NavigateUp", "NavigateDown", "NavigateLeft", "NavigateRight"});
        HelperChannels::ForgetAll();
        ResetHelperLinkerUsers();
        turn = new BaseTurnStats();
        turn->SetCurrentTeam(0);
        turn->SetCurrentUnit(0);
        turn->SetCurrentGrub(0);
        settings = new UISettings();
    }

    void TearDown() override
    {
        helpers.clear();
        settings = nullptr;
        turn = nullptr;
        HelperChannels::ForgetAll();
        Linker::Clear();
        InputSystem::Shutdown();
        MatchSpec::Swap(*m_pOutsideSpec);
        GadgetTestBase::TearDown();
    }

    template <class T>
    T& MakeHelper()
    {
        T* pHelper = new T();
        helpers.push_back(pHelper);
        pHelper->Start();
        return *pHelper;
    }

    static int32_t Channel(const char* pszName) { return static_cast<int32_t>(InputSystem::FindChannel(pszName)); }

    // An input message of the named channel, as the linker hands it to the helper.
    template <class T>
    static void Send(T& helper, const char* pszChannel, int32_t nKind, float fValue = 0.0f)
    {
        helper.HandleInput(nKind, Channel(pszChannel), fValue);
    }
    // A press (kind 13) and its release (kind 14, then 16).
    template <class T>
    static void Release(T& helper, const char* pszChannel)
    {
        Send(helper, pszChannel, 13, 1.0f);
        Send(helper, pszChannel, 14);
        Send(helper, pszChannel, 16);
    }

    // The helper's block, as a snapshot holds it.
    static std::vector<uint8_t> Block(const TaskObject& helper)
    {
        return SavedBlock(helper);
    }

    QelPtr<BaseTurnStats> turn;
    QelPtr<UISettings> settings;
    std::vector<QelPtr<TaskObject>> helpers;

private:
    std::unique_ptr<MatchSpecImage> m_pOutsideSpec = std::make_unique<MatchSpecImage>();
};

}  // namespace GadgetTest
