// The name filter: a check in flight at a time, refused names replaced by slot, one entry per
// owner, names cleared again, and teams found in the online cache each time (never held).

#include "Grubs/tests/MatchSetupDoubles.h"
#include "Grubs/tests/PlatformRequestDouble.h"

#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Match/FeBowdleriser.h"
#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Match/UserTeamData.h"

#include <string>
#include <vector>

namespace {

using namespace GrubsTest;

class FeBowdleriserTest : public MatchSetupTest
{
protected:
    FeBowdleriserTest()
    {
        // The filter's state outlives a single test, so it is cleared both here and in the
        // destructor.
        FeBowdleriser::Reset();
        platform = Provide(CLSID_GamePlatform, new FakeGamePlatform());
        platform->hasSession = true;
        // Codes run from 1 but the vector from 0: gamers[1] has code 2, and its creatures are
        // called Name2.0 to Name2.3.
        for (uint64_t uCode = 1; uCode <= 3; ++uCode) gamers.push_back(QelPlatform::MakeTestGamer(uCode));
        platform->rivals = gamers;
        // Must follow the setting of rivals, as the loop below uses the teams this call makes
        // without a null check.
        FeOnlineCache::SyncTeams();
        for (const QelPlatform::Gamer& gamer : gamers) {
            UserTeamData* pTeam = FeOnlineCache::FindTeam(gamer);
            for (uint32_t i = 0; i < 4; ++i) {
                UserGrubEntry grub;
                grub.Name = ("Name" + std::to_string(gamer.GetGamerCode()) + "." + std::to_string(i)).c_str();
                pTeam->AddGrub(grub);
            }
        }
        Gui::TextLibImpl::Init();
        Gui::TextTableWriter texts;
        // Slots 0 to 2 get no text on purpose, so that a refused name there shows its key.
        texts.Add("Gui.Common.NaughtyGrubName3", "Grub Four");
        const std::string table = texts.Write();
        Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size());
        // Drops whatever the setup reported, so that Conditions() gives only what the test itself
        // caused.
        asserts.Clear();
    }
    ~FeBowdleriserTest() override
    {
        FeBowdleriser::Reset();
        FeOnlineCache::Reset();
    }

    // Hands back the conditions reported since the last call and clears them, so each check in a
    // test sees only its own step.
    std::vector<std::string> Conditions()
    {
        std::vector<std::string> conditions;
        for (const QelAssertCapture::Entry& entry : asserts.Entries()) conditions.push_back(entry.condition);
        asserts.Clear();
        return conditions;
    }

    // Searches the cache on every call, because a sync may move the teams and a kept reference
    // could go stale. The index is the place in gamers, not in the cache, and the player must
    // still have a team.
    UserTeamData& Team(size_t uGamer) { return *FeOnlineCache::FindTeam(gamers[uGamer]); }

    // The display names of a player's team.
    std::vector<std::string> Names(size_t uGamer)
    {
        std::vector<std::string> names;
        for (uint8_t i = 0; i < Team(uGamer).GetNumGrubs(); ++i) names.push_back(Team(uGamer).GetGrub(i).GetDisplayName().CStr());
        return names;
    }

    // The check's answer: one "TextVerify" page per flag.
    std::vector<QelPlatform::DataPage> Verdicts(const std::vector<bool>& passes)
    {
        std::vector<QelPlatform::DataPage> pages;
        // A false flag refuses the name in that slot. The number of pages follows the list, so a
        // test can answer with too many or too few.
        for (const bool bPass : passes) {
            QelPlatform::DataPage page = requests.Page("TextVerify");
            page.Set("Pass", bPass);
            pages.push_back(page);
        }
        return pages;
    }

    FakeGamePlatform* platform = nullptr;
    std::vector<QelPlatform::Gamer> gamers;
    RequestDouble requests;
};

TEST_F(FeBowdleriserTest, RefusedNamesGetTheirSlotsStandInAndForgetClearsThem)
{
    // Polling with no check started gives a failure, not a pending result.
    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Failure) << "no check";
    FeBowdleriser::Request(gamers[1], Team(1));
    EXPECT_TRUE(FeBowdleriser::IsBusy());
    ASSERT_EQ(requests.Count("PortalTextVerify"), 1u);
    std::vector<QelPlatform::DataPage> texts;
    ASSERT_TRUE(requests.Last("PortalTextVerify")->page.ReadDocket("TextList", texts));
    // One text for each creature, in slot order: entry 2 is the name of slot 2. The verdicts are
    // matched to the slots by the same order.
    ASSERT_EQ(texts.size(), 4u);
    XString text;
    texts[2].Get("Text", text);
    EXPECT_STREQ(text.CStr(), "Name2.2");

    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Pending);
    requests.Answer("PortalTextVerify", kResult_Success, Verdicts({true, false, true, false}));
    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Success);
    EXPECT_FALSE(FeBowdleriser::IsBusy());
    EXPECT_TRUE(FeBowdleriser::HasEntries());
    EXPECT_EQ(Names(1), (std::vector<std::string>{"Name2.0", "Gui.Common.NaughtyGrubName1", "Name2.2", "Grub Four"}))
        << "a key without text stands as it is";
    EXPECT_STREQ(Team(1).GetGrub(3).Name.CStr(), "Name2.3") << "only the display name changes";

    FeBowdleriser::Forget(gamers[0]);
    EXPECT_TRUE(FeBowdleriser::HasEntries()) << "an owner without an entry changes nothing";
    FeBowdleriser::Forget(gamers[1]);
    EXPECT_FALSE(FeBowdleriser::HasEntries());
    // Forgetting the owner brings the real names back on display, which works because Name itself
    // was never overwritten.
    EXPECT_EQ(Names(1), (std::vector<std::string>{"Name2.0", "Name2.1", "Name2.2", "Name2.3"}));
    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Failure);
    EXPECT_TRUE(Conditions().empty());
}

TEST_F(FeBowdleriserTest, ASecondRequestIsRefusedWhileTheFirstGoesOn)
{
    FeBowdleriser::Request(gamers[0], Team(0));
    FeBowdleriser::Request(gamers[1], Team(1));
    EXPECT_EQ(requests.Count("PortalTextVerify"), 1u);
    // The second request is reported and sends nothing; it is not queued, so the caller has to ask
    // again later.
    EXPECT_EQ(Conditions(), std::vector<std::string>{"FeBowdleriser is busy. Come back later"});
    requests.Answer("PortalTextVerify", kResult_Success, Verdicts({false, true, true, true}));
    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Success);
    EXPECT_EQ(Names(0)[0], "Gui.Common.NaughtyGrubName0");
    // The answer goes to the owner of the first request, and the refused second team keeps its
    // names.
    EXPECT_EQ(Names(1)[0], "Name2.0");
}

TEST_F(FeBowdleriserTest, TheSameOwnerTwiceKeepsOneEntryAndAFailedCheckChangesNothing)
{
    for (int i = 0; i < 2; ++i) {
        FeBowdleriser::Request(gamers[2], Team(2));
        requests.Answer("PortalTextVerify", kResult_Success, Verdicts({true, true, true, true}));
        EXPECT_EQ(FeBowdleriser::Poll(), kResult_Success);
    }
    // Two successful checks were made for this owner, yet one call must clear everything. A second
    // entry left behind would keep HasEntries true.
    FeBowdleriser::Forget(gamers[2]);
    EXPECT_FALSE(FeBowdleriser::HasEntries()) << "one entry for the owner";

    FeBowdleriser::Request(gamers[0], Team(0));
    // A failed answer ends the check and frees the filter for the next request, but stores no
    // entry and renames nobody.
    requests.Answer("PortalTextVerify", kResult_Failure);
    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Failure);
    EXPECT_FALSE(FeBowdleriser::IsBusy());
    EXPECT_FALSE(FeBowdleriser::HasEntries());
    EXPECT_EQ(Names(0)[0], "Name1.0");
}

// The answer is applied within both counts, to the team the cache holds then; a team that left
// meanwhile keeps no entry.
TEST_F(FeBowdleriserTest, AnswersOfTheWrongLengthAndTeamsThatMovedOrLeft)
{
    FeBowdleriser::Request(gamers[0], Team(0));
    // Another player leaves: the cache's records move under the check.
    platform->rivals = {gamers[1], gamers[0]};
    FeOnlineCache::SyncTeams();
    // Six verdicts for four names: the mismatch is reported, the first four are still applied and
    // the other two are ignored.
    requests.Answer("PortalTextVerify", kResult_Success, Verdicts({false, false, false, false, false, false}));
    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Success);
    EXPECT_EQ(Conditions(), std::vector<std::string>{"g_Gopher.GetLength() == g_NewEntry.m_VerifyStringsNum"});
    EXPECT_EQ(Names(0)[3], "Grub Four");
    EXPECT_EQ(Names(1)[0], "Name2.0") << "another player's team is never renamed";

    FeBowdleriser::Request(gamers[1], Team(1));
    // The owner of the running check leaves before the answer, which is also too short this time,
    // with one verdict for four names.
    platform->rivals = {gamers[0]};
    FeOnlineCache::SyncTeams();
    requests.Answer("PortalTextVerify", kResult_Success, Verdicts({false}));
    // The poll still succeeds, as the check itself went through, although there is no team left to
    // apply it to.
    EXPECT_EQ(FeBowdleriser::Poll(), kResult_Success);
    // The entry from the first half belongs to gamers[0]. With it gone, an entry kept for the
    // departed player would show in the next line.
    FeBowdleriser::Forget(gamers[0]);
    EXPECT_FALSE(FeBowdleriser::HasEntries()) << "the team that left kept no entry";
    EXPECT_EQ(Names(0)[3], "Name1.3");
}

}  // namespace
