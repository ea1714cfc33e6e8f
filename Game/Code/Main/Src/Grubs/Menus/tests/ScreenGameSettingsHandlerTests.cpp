// The game settings on the shipped GUI record and texts, for a player whose save holds them: the
// buttons open at the saved values, Back with the save machine at rest writes the four settings
// (the panel also into the working team and, in a match, into the panel of the player's team)
// and goes back once the machine is idle; Back while it is busy is swallowed.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/tests/MatchSpecTestSupport.h"
#include "Grubs/tests/SaveTestSupport.h"

#include "Grubs/Flow/BaseRoundStats.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Flow/TeamLogic.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/Match/ButtonValueMapping.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Menus/ScreenGameSettingsHandler.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include <optional>
#include <string>
#include <vector>

namespace FeTest {
namespace GameSettingsScreenTest {

class ScreenGameSettingsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        ButtonValueMapping::Initialise();
        InputSystem::Initialise();
        UserMan::Initialise();
        saves.emplace();
        saves->AddGamer(gamer, {"Owners"});
        peep = UserMan::CreateGamerPeep(Sibling(gamer, 0));
        nGuiUser = UserMan::MapUserToGui(peep);
        UserDataCache::ResetWorkingTeam(peep);
        ItemNames()[H("ScreenGameSettings")] = "ScreenGameSettings";
        asserts.Clear();
    }
    void TearDown() override
    {
        FrontEndTest::TearDown();
        teams = nullptr;
        round = nullptr;
        turn = nullptr;
        MatchSpec::Kill();
        UserDataCache::RemoveAllUsers();
        UserMan::Shutdown();
        saves.reset();
        InputSystem::Shutdown();
        ButtonValueMapping::Shutdown();
    }

    ScreenGameSettingsHandler& Open()
    {
        PushScreens({"BlankScreen"});
        auto* pScreen = static_cast<ScreenGameSettingsHandler*>(FeGoToScreen(H("ScreenGameSettings"), 0.0f, static_cast<uint32_t>(nGuiUser)));
        EXPECT_NE(pScreen, nullptr);
        FinishChange();
        Gui::CoreImpl::Pump();
        return *pScreen;
    }
    static FeMultiStateButton& Option(uint32_t i)
    {
        const std::string name = "GameSettings" + std::to_string(i);
        return *static_cast<FeMultiStateButton*>(FeGetScreenEntry(FeGetScreenDepth()).m_Screen->FindById(H(name.c_str())));
    }
    bool Back() const
    {
        Gui::UserEventImpl event(kGuiEvent_BackActivated, nullptr, nGuiUser);
        return FeGetScreenEntry(FeGetScreenDepth()).m_Screen->HandleEvent(&event);
    }
    Sibling Profile() const { return Sibling(gamer, 0); }
    UserTeamData* WorkingTeam() const { return UserDataCache::FindTeam(UserDataCache::MakePersonToken(peep)); }
    // A round of two teams with its team logic, the player on the second team.
    void StartMatch()
    {
        GrubsTest::BuildConsistentSpec(2, 2, 1);
        MatchSpec::OpenRound();
        MatchSpec::LockRound();
        turn = new BaseTurnStats();
        round = new BaseRoundStats();
        teams = new TeamLogic();
        teams->Start();
        UserMan::SetTeam(peep, 1);
        GameState::Get()->Set(GameState::kGameState_InMatch);
        GameState::Get()->Update();
        asserts.Clear();  // the round's objects stand without a task manager here
    }

    QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(0x6A3E, "Settler");
    std::optional<GrubsTest::TestSaves> saves;
    uint32_t peep = 0;
    int32_t nGuiUser = 0;
    QelPtr<BaseTurnStats> turn;
    QelPtr<BaseRoundStats> round;
    QelPtr<TeamLogic> teams;
};

// The buttons open at the saved values (a missing download switch reads on); Back writes the
// changed ones, the panel into the working team and the team the player plays in the running
// round too, and the screen goes back at the next pump, the save machine being at rest.
TEST_F(ScreenGameSettingsTest, BackWritesTheFourSettingsAndThePanelOfThePlayersTeam)
{
    SaveGameHelper::SetSubtitlesOn(Profile(), false);
    SaveGameHelper::SetEquipPanelType(Profile(), 1);
    SaveGameHelper::SetTutorialBoxesOn(Profile(), false);
    StartMatch();
    const int32_t nOtherPanel = teams->GetEquipPanelType(0);
    const ScreenGameSettingsHandler& screen = Open();
    EXPECT_EQ(Option(0).GetEntry(), 1u) << "subtitles off";
    EXPECT_EQ(Option(1).GetEntry(), 1u) << "the second panel";
    EXPECT_EQ(Option(2).GetEntry(), 0u) << "downloads on";
    EXPECT_EQ(Option(3).GetEntry(), 1u) << "tutorial boxes off";

    Option(0).SetEntry(0);
    Option(1).SetEntry(0);
    Option(2).SetEntry(1);
    EXPECT_TRUE(Back());
    EXPECT_TRUE(screen.IsSaving());
    EXPECT_TRUE(SaveGameHelper::GetSubtitlesOn(Profile()));
    EXPECT_EQ(SaveGameHelper::GetEquipPanelType(Profile()), 0u);
    EXPECT_FALSE(SaveGameHelper::GetSteamDownloadOn(Profile()));
    EXPECT_FALSE(SaveGameHelper::GetTutorialBoxesOn(Profile()));
    ASSERT_NE(WorkingTeam(), nullptr);
    EXPECT_EQ(WorkingTeam()->GetEquipPanelType(), 0u);
    EXPECT_EQ(teams->GetEquipPanelType(1), 0) << "the player's team in the round";
    EXPECT_EQ(teams->GetEquipPanelType(0), nOtherPanel);
    Gui::CoreImpl::Pump();
    FinishChange();
    EXPECT_EQ(Stack().back(), "BlankScreen");
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
}

// A busy save machine swallows Back and writes nothing; once it is at rest the next Back saves.
TEST_F(ScreenGameSettingsTest, ABusySaveMachineSwallowsBack)
{
    QelPtr<SaveGameMan> manager = new SaveGameMan;
    manager->AddGamer(gamer);
    manager->LoadGamer(gamer, false);
    ASSERT_FALSE(manager->IsIdle());
    const ScreenGameSettingsHandler& screen = Open();
    Option(3).SetEntry(1);
    EXPECT_TRUE(Back());
    EXPECT_FALSE(screen.IsSaving());
    EXPECT_TRUE(SaveGameHelper::GetTutorialBoxesOn(Profile())) << "nothing written";
    Gui::CoreImpl::Pump();
    FinishChange();
    EXPECT_EQ(Stack().back(), "ScreenGameSettings");

    for (int32_t i = 0; i < 8 && !manager->IsIdle(); ++i) manager->LogicalUpdate(0);
    ASSERT_TRUE(manager->IsIdle());
    EXPECT_TRUE(Back());
    EXPECT_FALSE(SaveGameHelper::GetTutorialBoxesOn(Profile()));
    EXPECT_TRUE(screen.IsSaving());
    Gui::CoreImpl::Pump();
    FinishChange();
    EXPECT_EQ(Stack().back(), "ScreenGameSettings") << "the screen waits for the save it started";
    for (int32_t i = 0; i < 8 && !manager->IsIdle(); ++i) manager->LogicalUpdate(0);
    Gui::CoreImpl::Pump();
    FinishChange();
    EXPECT_EQ(Stack().back(), "BlankScreen");
}

}  // namespace GameSettingsScreenTest
}  // namespace FeTest
