/*
 * Drives the global team slot table of a match through its public calls and checks what it then
 * holds. The tests fill slots with persons, computer teams and guests, then read back names,
 * colours and owners in slot order. A refused call shows in two ways: the table or the result
 * stays at a known value, and the failed condition turns up in Reports(). The slots live in the
 * namespace and not in the fixture, so they are reset on both sides of a test.
 */
#include "Grubs/tests/MatchSetupDoubles.h"

#include "Grubs/Match/TeamColours.h"
#include "Grubs/Match/UserMatchParameters.h"

#include <string>
#include <vector>

namespace {

using namespace GrubsTest;
namespace Ump = UserMatchParameters;

// A report is a pair: the text of the condition that failed and the name it was raised under.
// Rewording the condition in the code under test breaks the comparison.
const std::pair<std::string, std::string> c_FullSlotsReport{"g_MatchTeamData.NumTeams < kMaxTeamsPerRound",
                                                             "UserMatchParameters"};

class UserMatchParametersTest : public MatchSetupTest
{
protected:
    UserMatchParametersTest() { Ump::Reset(); }
    ~UserMatchParametersTest() override { Ump::Reset(); }

    // Colour 255 stands for "none yet", which lets AddTeam pick one. Any other value asks for that
    // colour.
    static UserTeamData SlotTeam(const char* pszName, uint8_t uColour = 255)
    {
        UserTeamData team;
        team.SetName(pszName);
        team.SetColourIndex(uColour);
        return team;
    }

    // Walks exactly GetNumTeams() slots, so comparing the result checks the count and the order as
    // well as the names.
    static std::vector<std::string> SlotNames()
    {
        std::vector<std::string> names;
        for (uint8_t i = 0; i < Ump::GetNumTeams(); ++i) names.push_back(Ump::GetSlotTeamName(i).CStr());
        return names;
    }

    static std::vector<int> SlotColours()
    {
        std::vector<int> colours;
        // GetTeam gives null for a slot that isn't in use, so the index has to stay below
        // GetNumTeams().
        for (uint8_t i = 0; i < Ump::GetNumTeams(); ++i) colours.push_back(Ump::GetTeam(i)->GetColourIndex());
        return colours;
    }
};

TEST_F(UserMatchParametersTest, AFifthTeamIsRefusedAndTheSlotsStay)
{
    for (const char* pszName : {"A", "B", "C", "D"}) EXPECT_TRUE(Ump::AddTeam(SlotTeam(pszName)));
    EXPECT_TRUE(Reports().empty());

    EXPECT_FALSE(Ump::AddTeam(SlotTeam("E")));
    // This call's result isn't checked, so its refusal shows only in the second report and in the
    // unchanged slots below. Both ways of adding fail on the same condition.
    Ump::AddAITeam(SlotTeam("F"), "AI.Hard", UserDataCache::MakeAIToken(0));

    EXPECT_EQ(Reports(), (std::vector{c_FullSlotsReport, c_FullSlotsReport}));
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(SlotColours(), (std::vector{0, 1, 2, 3}));
}

TEST_F(UserMatchParametersTest, ColoursOfAddedTeams)
{
    struct Case
    {
        const char* what;
        uint32_t gameType;
        std::vector<std::pair<bool, uint8_t>> adds;  // (computer team, colour the record carries)
        std::vector<int> colours;
    };
    // Third row: colour 2 is kept twice, then the team with 255 gets 0, the lowest one free. Last
    // row: the person holds 0, the computer team that asks for 0 gets 1, and the one that asks for
    // 3 gets 2. Colour 3 was free, so a computer team's wish plays no part.
    const Case cases[] = {
        {"fort game offers two colours, then the slot index wraps", 1, {{false, 255}, {false, 255}, {false, 255}}, {0, 1, 0}},
        {"four colours otherwise", 0, {{false, 255}, {false, 255}, {false, 255}, {false, 255}}, {0, 1, 2, 3}},
        {"a person's team keeps its colour, even a taken one", 0, {{false, 2}, {false, 2}, {false, 255}}, {2, 2, 0}},
        {"a computer team always gets a free one", 0, {{false, 0}, {true, 0}, {true, 3}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // Taken colours decide the next pick, so slots left from the case before would shift the
        // results. The game type has to be set before the adds because it limits the colours on
        // offer.
        Ump::ClearSlots();
        Ump::SetGameType(c.gameType);
        for (const auto& [bAI, uColour] : c.adds) {
            if (bAI) Ump::AddAITeam(SlotTeam("AI", uColour), "AI.Easy", UserDataCache::MakeAIToken(1));
            else Ump::AddTeam(SlotTeam("P", uColour));
        }
        EXPECT_EQ(SlotColours(), c.colours) << c.what;
    }
    EXPECT_TRUE(Reports().empty());
}

// Fills slot 0 with a person, slot 1 with a computer team and slot 2 with a guest, then checks
// that each kind answers only to its own questions.
TEST_F(UserMatchParametersTest, KindsOfSlots)
{
    QelPlatform::Gamer pGamer = QelPlatform::MakeTestGamer(7);
    UserTeamData person = SlotTeam("Person");
    Ump::AddPersonTeam(Sibling(pGamer, 1), person);
    UserTeamData computer = SlotTeam("Computer");
    // A computer team's gamer comes from the owner in its record. GetSlotGamer(1) reads it back
    // below.
    computer.SetOwner(pGamer);
    Ump::AddAITeam(computer, "AI.Hard", UserDataCache::MakeAIToken(3));
    Ump::AddGuestTeam(SlotTeam("Guest"), 4, Sibling(pGamer, 1));

    EXPECT_FALSE(Ump::IsSlotAI(0));
    EXPECT_FALSE(Ump::IsSlotGuest(0));
    EXPECT_EQ(Ump::GetSlotOwnerData(0), Sibling(pGamer, 1));
    EXPECT_TRUE(Ump::IsSlotAI(1));
    EXPECT_FALSE(Ump::IsSlotGuest(1));
    EXPECT_STREQ(Ump::GetTeam(1)->GetAIName(), "AI.Hard");
    EXPECT_EQ(Ump::GetTeam(1)->GetToken(), UserDataCache::MakeAIToken(3));
    EXPECT_TRUE(IsSameGamer(Ump::GetSlotGamer(1), pGamer));
    EXPECT_TRUE(Ump::IsSlotGuest(2));
    EXPECT_EQ(Ump::GetSlotGuestPeep(2), 4u);
    EXPECT_EQ(Ump::GetSlotGuestOwner(2), Sibling(pGamer, 1));
    // Has to stand before the next check, which raises a report on purpose.
    EXPECT_TRUE(Reports().empty());

    // A person's slot has no guest data.
    EXPECT_EQ(Ump::GetSlotGuestPeep(0), kInvalidPeep);
    EXPECT_TRUE(asserts.Saw("IsSlotGuest(Slot)"));
}

TEST_F(UserMatchParametersTest, APersonLeavingTakesTheGuestsHeBrought)
{
    QelPlatform::Gamer pHost = QelPlatform::MakeTestGamer(1);
    QelPlatform::Gamer pOther = QelPlatform::MakeTestGamer(2);
    // Order after each fill: Host, HostGuest1, Other, HostGuest2. Other sits between the two
    // guests, so a removal has to find guests by their owner and not by their position.
    const auto fill = [&] {
        Ump::ClearSlots();
        Ump::AddPersonTeam(Sibling(pHost, 0), SlotTeam("Host"));
        Ump::AddGuestTeam(SlotTeam("HostGuest1"), 3, Sibling(pHost, 0));
        Ump::AddPersonTeam(Sibling(pOther, 0), SlotTeam("Other"));
        Ump::AddGuestTeam(SlotTeam("HostGuest2"), 4, Sibling(pHost, 0));
    };

    fill();
    // Slots 1 and 3 go along with slot 0, and Other moves up from slot 2 to slot 0.
    Ump::RemoveSlot(0);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Other"}));

    fill();
    // Removing a guest takes that slot alone. The host and the host's second guest stay.
    Ump::RemoveSlot(1);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Host", "Other", "HostGuest2"}));

    fill();
    Ump::RemoveSlot(2);
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"Host", "HostGuest1", "HostGuest2"}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(UserMatchParametersTest, SlotsNotInUseAreReportedAndChangeNothing)
{
    Ump::AddTeam(SlotTeam("A", 0));
    Ump::AddTeam(SlotTeam("B", 1));

    // With two teams the slots in use are 0 and 1, so 2 is the first index refused.
    Ump::RemoveSlotAt(2);
    EXPECT_EQ(Reports(), (std::vector<std::pair<std::string, std::string>>{
                             {"Slot < g_MatchTeamData.NumTeams", "UserMatchParameters"}}));
    EXPECT_EQ(SlotNames(), (std::vector<std::string>{"A", "B"}));

    // On an empty table even slot 0 is out of use. The readers then give fixed fallbacks: a set
    // colour word, null or zero.
    Ump::ClearSlots();
    Ump::RemoveSlotAt(0);
    EXPECT_EQ(Ump::GetNumTeams(), 0);
    EXPECT_EQ(Ump::GetSlotColour(0), 0xFF000000u);
    EXPECT_EQ(Ump::GetTeam(0), nullptr);
    EXPECT_EQ(Ump::GetSlotGrub(0, 0), nullptr);
    EXPECT_EQ(Ump::GetSlotNumGrubs(3), 0);
    EXPECT_TRUE(asserts.Saw("IsSlotInUse(Slot)"));
}

TEST_F(UserMatchParametersTest, CreaturesAlliancesAndColourWords)
{
    // Teams that share a colour form one alliance. Colours 0, 2, 0, 3 make three, and the first of
    // them has two teams.
    for (uint8_t uColour : {0, 2, 0, 3}) Ump::AddTeam(SlotTeam("T", uColour));
    Ump::RecountAlliances();
    EXPECT_EQ(Ump::g_MatchTeamData.NumAlliances, 3);
    EXPECT_EQ(Ump::CountAlliances(), 3);
    EXPECT_EQ(Ump::GetAllianceSize(0), 2u);
    // The argument is not a colour index: no team here has colour 1, yet the size is 1.
    EXPECT_EQ(Ump::GetAllianceSize(1), 1u);
    EXPECT_EQ(Ump::GetSlotColour(1), TeamColours::GetColour(2));
    EXPECT_EQ(Ump::GetSlotDarkColour(3), TeamColours::GetDarkColour(3));
    EXPECT_EQ(Ump::GetAllianceLightColour(2), TeamColours::GetLightColour(2));

    // A count above the limit is cut down to it here, whereas UserTeamData::SetNumGrubs refuses
    // such a count and keeps the old one.
    Ump::SetSlotNumGrubs(1, 12);
    EXPECT_EQ(Ump::GetSlotNumGrubs(1), kMaxVersusGameGrubs);
    Ump::SetSlotNumGrubs(2, 2);
    ASSERT_NE(Ump::GetSlotGrub(2, 1), nullptr);
    // With two creatures the valid indices are 0 and 1. Index 2 gives null and a report.
    EXPECT_EQ(Ump::GetSlotGrub(2, 2), nullptr);
    EXPECT_TRUE(asserts.Saw("ActiveGrub < pTeam->GetNumGrubs()"));

    // A slot still without a colour is an alliance of its own.
    Ump::GetTeam(3)->SetColourIndex(255);
    Ump::RecountAlliances();
    EXPECT_EQ(Ump::g_MatchTeamData.NumAlliances, 3);
    // CountAlliances leaves the colourless slot out and finds only colours 0 and 2, while the
    // stored NumAlliances counts that slot and stays at 3.
    EXPECT_EQ(Ump::CountAlliances(), 2);
}

TEST_F(UserMatchParametersTest, ValuesStartAtTheirResetValues)
{
    // Nothing is set before these reads, so they see what the fixture's Reset left behind.
    EXPECT_EQ(Ump::GetMaxWins(), -1);
    EXPECT_EQ(Ump::GetMinSlots(), 2);
    EXPECT_EQ(Ump::GetMaxCrews(), 2);
    EXPECT_FALSE(Ump::GetScheme().IsValid());
    for (int32_t nType : {0, 1, 2, 3, 4}) {
        Ump::SetOnlineMatchType(nType);
        // Types 3 and 4 are crew matches, 0 to 2 are not.
        EXPECT_EQ(Ump::IsCrewMatch(), nType >= 3) << nType;
    }
}

}  // namespace
