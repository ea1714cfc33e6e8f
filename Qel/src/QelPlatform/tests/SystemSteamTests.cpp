// The Steam target's system part over the local stand-in: requests handed to the target as the
// worker hands them, answers taken from the switch's pipe to the game.

#include "SteamTargetTestSupport.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Targ/Mswin/Steam/SystemSteam.h"

#include "port/steam/DataHome.h"
#include "port/steam/LocalUserStats.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

constexpr const char* kSystemSettings =
    " AchievementsDefs { FirstSortie = ACH_FIRST_SORTIE; TenFoes = ACH_TEN_FOES; }"
    " dialogs { GamerOnlineConnectionLost { TitleIdent = T.Lost; BodyIdent = B.Lost; }"
    " GamerOnlineConnectionLostInGame { TitleIdent = T.Lost; BodyIdent = B.LostInGame; } }";

class SystemSteamTest : public PlatformTest::SteamTargetFixture
{
protected:
    SystemSteamTest() { m_ExtraSettings = kSystemSettings; }

    // A request with the number.
    bool DeliverNumbered(const char* pszKind, uint32_t uGophid, const std::function<void(DataPageImpl&)>& fill = nullptr)
    {
        return Deliver(pszKind, [&](DataPageImpl& page) {
            page.Set("Gophid", uGophid);
            if (fill) fill(page);
        });
    }

    Handle<DataPageImpl> AwardRequest(uint32_t uGophid, std::initializer_list<const char*> names)
    {
        Handle<DataPageImpl> request = m_Dict->CreatePage("PortalAwardAchievements");
        PageVector items;
        for (const char* pszName : names) {
            Handle<DataPageImpl> item = m_Dict->CreatePage("AchievementsDataItem");
            item->Set("AchievementName", XString(pszName));
            items.PushBack(item);
        }
        request->Set("Gophid", uGophid);
        request->Set("GamerCode", PlatformTest::kPlayerId);
        Docket::Write(request, "AchievementsData", items);
        return request;
    }

    static std::vector<std::string> NamesOf(const PageVector& items, const char* pszField)
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < items.GetTailSize(); ++i) names.push_back(Text(items.At(i), pszField));
        return names;
    }

    // The target's pump, as the worker runs it, the times given.
    void PumpTimes(uint32_t uTimes)
    {
        for (uint32_t i = 0; i < uTimes; ++i) m_Target->Pump();
    }

    SystemSteam& System() const { return static_cast<SystemSteam&>(*m_Target->GetSystem()); }

    // The answer's items, after checking that it is the one answer, to that request, a success.
    PageVector TakeListAnswer(uint32_t uGophid)
    {
        const std::vector<Handle<DataPageImpl>> answers = Answers();
        PageVector items;
        EXPECT_EQ(answers.size(), 1u);
        if (answers.size() != 1) return items;
        EXPECT_EQ(answers[0]->GetFormCode(), CodeOf("GopherAnswer"));
        EXPECT_EQ(Field<uint32_t>(answers[0], "Gophid"), uGophid);
        EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Success);
        EXPECT_TRUE(Docket::Read(answers[0], "Answer", items));
        return items;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(SystemSteamTest, ContentPacksAreTheDotlessFoldersSortedAndValidOnlyWithTheirManifest)
{
    Make();
    const std::filesystem::path dlc = std::filesystem::path(m_DataHome.Path()) / "DLC";
    struct Folder
    {
        const char* pszName;
        const char* pszManifest;  // null: none
    };
    const Folder aFolders[] = {
        {"Pack1", "QelContentPack 1\nName = Extra;\n"},
        {"Pack0", "QelContentPack 1"},
        {"PackCrlf", "QelContentPack 1\r\n"},
        {"Pack.2", "QelContentPack 1\n"},
        {"NoManifest", nullptr},
        {"WrongVersion", "QelContentPack 10\n"},
        {"Truncated", "QelContent"},
    };
    for (const Folder& folder : aFolders) {
        std::filesystem::create_directories(dlc / folder.pszName);
        if (folder.pszManifest) WriteFile(dlc / folder.pszName / "PackManifest.txt", folder.pszManifest);
    }
    // A plain file, and a folder whose manifest is itself a folder.
    WriteFile(dlc / "Pack3", "QelContentPack 1\n");
    std::filesystem::create_directories(dlc / "Hollow" / "PackManifest.txt");
    std::filesystem::create_directory_symlink(dlc / "Pack0", dlc / "Linked");
    System().SetContentFolder(dlc.string() + "/");

    const QelAssertCapture capture;
    EXPECT_TRUE(Deliver("ListDLCEnumReq", [](DataPageImpl& page) { page.Set("Gophid", uint32_t{41}); }));
    const PageVector items = TakeListAnswer(41);

    struct Expected
    {
        const char* pszName;
        bool bValid;
    };
    const Expected aExpected[] = {{"Hollow", false},   {"NoManifest", false}, {"Pack0", true},   {"Pack1", true},
                                  {"PackCrlf", true}, {"Truncated", false},  {"WrongVersion", false}};
    ASSERT_EQ(items.GetTailSize(), std::size(aExpected));
    for (uint32_t i = 0; i < items.GetTailSize(); ++i) {
        SCOPED_TRACE(aExpected[i].pszName);
        const std::string path = dlc.string() + "/" + aExpected[i].pszName;
        EXPECT_EQ(items.At(i)->GetFormCode(), CodeOf("ListDLCEnumData"));
        EXPECT_EQ(Text(items.At(i), "Path"), path);
        EXPECT_EQ(Text(items.At(i), "DisplayName"), path);
        EXPECT_EQ(Field<bool>(items.At(i), "Valid"), aExpected[i].bValid);
    }
    // Each folder that is no pack is said once.
    EXPECT_EQ(capture.Count(), 4u);
}

TEST_F(SystemSteamTest, NoContentFolderAnswersAnEmptyListAsASuccess)
{
    Make();
    EXPECT_TRUE(System().GetContentFolder().empty()) << "no root drive in the tests";
    for (const std::string& folder : {std::string(), m_DataHome.Path() + "/Missing/"}) {
        SCOPED_TRACE(folder);
        System().SetContentFolder(folder);
        EXPECT_TRUE(Deliver("ListDLCEnumReq", [](DataPageImpl& page) { page.Set("Gophid", uint32_t{7}); }));
        EXPECT_EQ(TakeListAnswer(7).GetTailSize(), 0u);
    }
}

TEST_F(SystemSteamTest, AnAwardAnswersTenPassesLaterWithWhatSteamTookAndTheAchievementsStick)
{
    Make();
    const QelAssertCapture capture;
    EXPECT_TRUE(m_Target->HandlePage(AwardRequest(5, {"FirstSortie", "Unmapped"})));
    EXPECT_TRUE(m_Target->HandlePage(AwardRequest(6, {"TenFoes"})));
    std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(answers.size(), 1u) << "a second award while one waits is refused at once";
    EXPECT_EQ(Field<uint32_t>(answers[0], "Gophid"), 6u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Failure);

    PumpTimes(SystemSteam::kAwardPasses - 1);
    EXPECT_TRUE(Answers().empty());
    m_Target->Pump();
    answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Gophid"), 5u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Failure) << "a name was not mapped";
    PageVector taken;
    ASSERT_TRUE(Docket::Read(answers[0], "Answer", taken));
    EXPECT_EQ(NamesOf(taken, "AchievementName"), std::vector<std::string>{"FirstSortie"}) << "only what Steam took";
    EXPECT_EQ(capture.Count(), 2u) << "the refused award and the unmapped name";

    // Kept in the persona's stats file, as the next run reads it.
    port::steam::LocalUserStats again(port::steam::StatsFolderOf(m_DataHome.Path(), PlatformTest::kPlayerId));
    EXPECT_EQ(again.GetAchievements(), std::vector<std::string>{"ACH_FIRST_SORTIE"});

    // The pump left the list: a new award is taken, and one wholly taken answers success.
    EXPECT_TRUE(m_Target->HandlePage(AwardRequest(7, {"TenFoes"})));
    PumpTimes(SystemSteam::kAwardPasses);
    answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Success);
    EXPECT_TRUE(m_Backend.GetUserStats().IsAchieved("ACH_TEN_FOES"));

    // A store that fails holds nothing.
    m_Backend.GetUserStats().GetStorage().SetFaultForTests(port::steam::LocalRemoteStorage::Fault::kFailWrite);
    EXPECT_TRUE(m_Target->HandlePage(AwardRequest(8, {"FirstSortie"})));
    PumpTimes(SystemSteam::kAwardPasses);
    answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Field<uint32_t>(answers[0], "Result"), kResult_Failure);
    ASSERT_TRUE(Docket::Read(answers[0], "Answer", taken));
    EXPECT_EQ(taken.GetTailSize(), 0u);
}

TEST_F(SystemSteamTest, TheNewsQueueKeepsTheNewestSixteenForOneCheck)
{
    Make();
    for (uint32_t i = 1; i <= 17; ++i)
        Deliver(i % 2 ? "NewsDataSend" : "NewsDataRecv", [&](DataPageImpl& page) {
            page.Set("TextHash", i);
            page.Set("Priority", i * 10);
            page.Set("MaxRepeats", uint32_t{3});
        });
    EXPECT_EQ(System().GetNewsCount(), SystemImpl::kNewsCapacity);
    EXPECT_TRUE(Answers().empty()) << "news is only queued";
    DeliverNumbered("NewsDataCheck", 12);
    EXPECT_TRUE(Answers().empty()) << "answered by the pump";
    m_Target->Pump();
    PageVector items = TakeListAnswer(12);
    ASSERT_EQ(items.GetTailSize(), SystemImpl::kNewsCapacity);
    for (uint32_t i = 0; i < items.GetTailSize(); ++i) {
        EXPECT_EQ(items.At(i)->GetFormCode(), CodeOf("NewsDataRecv"));
        EXPECT_EQ(Field<uint32_t>(items.At(i), "TextHash"), i + 2) << "oldest first, the first dropped";
        EXPECT_EQ(Field<uint32_t>(items.At(i), "Priority"), (i + 2) * 10);
        EXPECT_EQ(Field<uint32_t>(items.At(i), "MaxRepeats"), 3u);
    }
    m_Target->Pump();
    EXPECT_TRUE(Answers().empty()) << "one answer a check";

    // A check on an empty queue waits for news; a stop withdraws it.
    DeliverNumbered("NewsDataCheck", 13);
    PumpTimes(3);
    EXPECT_TRUE(Answers().empty());
    Deliver("NewsDataSend", [](DataPageImpl& page) { page.Set("TextHash", uint32_t{99}); });
    m_Target->Pump();
    items = TakeListAnswer(13);
    ASSERT_EQ(items.GetTailSize(), 1u);
    DeliverNumbered("NewsDataCheck", 14);
    EXPECT_TRUE(Deliver("NewsDataCheckStop"));
    Deliver("NewsDataSend");
    PumpTimes(2);
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(System().GetNewsCount(), 1u) << "kept for the next check";
}

TEST_F(SystemSteamTest, FriendsControllersAndOverlayPagesAreAnsweredAtOnce)
{
    Make();
    DeliverNumbered("FriendListReq", 3, [](DataPageImpl& page) { page.Set("GamerCode", PlatformTest::kPlayerId); });
    PageVector lists = TakeListAnswer(3);
    ASSERT_EQ(lists.GetTailSize(), 1u);
    EXPECT_EQ(Field<uint64_t>(lists.At(0), "GamerCode"), PlatformTest::kPlayerId);
    PageVector friends;
    ASSERT_TRUE(Docket::Read(lists.At(0), "FriendData", friends));
    EXPECT_EQ(friends.GetTailSize(), 0u) << "no friends locally";

    m_Backend.AddFriend({0x0110000100000077ull, "Pal"});
    m_Backend.AddFriend({0x0110000100000078ull, "Chum"});
    DeliverNumbered("FriendListReq", 4);
    lists = TakeListAnswer(4);
    ASSERT_EQ(lists.GetTailSize(), 1u);
    ASSERT_TRUE(Docket::Read(lists.At(0), "FriendData", friends));
    EXPECT_EQ(NamesOf(friends, "Name"), (std::vector<std::string>{"Pal", "Chum"}));
    EXPECT_EQ(Field<uint64_t>(friends.At(1), "ServerCode"), 0x0110000100000078ull);

    Deliver("ControllerConnection", [](DataPageImpl& page) {
        page.Set("GamerCode", PlatformTest::kPlayerId);
        page.Set("Arg", int32_t{1});
        page.Set("ArgUint", uint32_t{7});
    });
    std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(KindsOf(answers), std::vector<uint32_t>{CodeOf("PadBinding")});
    EXPECT_EQ(Text(answers[0], "Operation"), "Update");
    EXPECT_EQ(Field<int32_t>(answers[0], "PadIndex"), 1);
    EXPECT_EQ(Field<uint32_t>(answers[0], "ArgUint"), 7u);
    EXPECT_EQ(Field<uint64_t>(answers[0], "GamerCode"), PlatformTest::kPlayerId);

    DeliverNumbered("AchievementsReq", 8);
    EXPECT_EQ(TakeListAnswer(8).GetTailSize(), 0u);
    DeliverNumbered("GamerDetailsReq", 9, [](DataPageImpl& page) { page.Set("TargetGamerCode", uint64_t{0x77}); });
    EXPECT_EQ(TakeListAnswer(9).GetTailSize(), 0u);
    EXPECT_EQ(m_Backend.GetOverlayActivations(),
              (std::vector<std::pair<std::string, uint64_t>>{{"Achievements", 0}, {"steamid", 0x77}}));
}

TEST_F(SystemSteamTest, TheKeyboardIsRelayedBothWaysWithItsMask)
{
    Make();
    struct Case
    {
        const char* pszRequest;
        const char* pszRelayed;
    };
    const Case aCases[] = {{"OskOpenReq", "VkInputOpenReq"},   {"OskDataDen", "VkInputDataDen"},
                           {"OskKillReq", "VkInputKillReq"},   {"VkInputOpenAck", "OskOpenAck"},
                           {"VkInputDataSyn", "OskDataSyn"},   {"VkInputKillAck", "OskKillAck"}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszRequest);
        EXPECT_TRUE(Deliver(c.pszRequest, [](DataPageImpl& page) {
            page.Set("Input", XString("typed"));
            page.Set("Result", uint32_t{kResult_Running});
            page.Set("GamerUsed", true);
            page.Set("GamerCode", PlatformTest::kPlayerId);
            page.Set("MaxLen", uint32_t{15});
            page.Set("Title", XString("Name"));
            page.Set("Default", XString("Sandy"));
            page.Set("Obfuscate", true);
        }));
        const std::vector<Handle<DataPageImpl>> answers = Answers();
        ASSERT_EQ(KindsOf(answers), std::vector<uint32_t>{CodeOf(c.pszRelayed)});
        const Handle<DataPageImpl>& page = answers[0];
        XString input;
        if (page->Get("Input", input) == kResult_Success) {
            EXPECT_EQ(std::string(input.CStr()), "typed");
        }
        uint32_t uResult = 0;
        if (page->Get("Result", uResult) == kResult_Success) {
            EXPECT_EQ(uResult, kResult_Running);
        }
    }
    Deliver("OskOpenReq", [](DataPageImpl& page) {
        page.Set("GamerUsed", true);
        page.Set("GamerCode", PlatformTest::kPlayerId);
        page.Set("MaxLen", uint32_t{15});
        page.Set("Title", XString("Password"));
        page.Set("Instructions", XString("Type it"));
        page.Set("Description", XString("Secret"));
        page.Set("Default", XString("abc"));
        page.Set("ForceFocus", true);
        page.Set("Obfuscate", true);
    });
    const std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(Field<bool>(answers[0], "Obfuscate")) << "a secret stays masked";
    EXPECT_TRUE(Field<bool>(answers[0], "GamerUsed"));
    EXPECT_TRUE(Field<bool>(answers[0], "ForceFocus"));
    EXPECT_EQ(Field<uint64_t>(answers[0], "GamerCode"), PlatformTest::kPlayerId);
    EXPECT_EQ(Field<uint32_t>(answers[0], "MaxLen"), 15u);
    for (const char* pszField : {"Title", "Instructions", "Description", "Default"}) EXPECT_FALSE(Text(answers[0], pszField).empty());
}

TEST_F(SystemSteamTest, ALostConnectionInTheOnlineMenusShowsOneDialogPerArming)
{
    Make();
    constexpr uint32_t kOnlineMenus = 2, kSinglePlayerMatch = 8;
    const auto SetInvolved = [&](uint64_t uGamer, uint32_t uInvolved) {
        EXPECT_TRUE(Deliver("TargetUpdateInvolved", [&](DataPageImpl& page) {
            page.Set("GamerCode", uGamer);
            page.Set("Involved", uInvolved);
        }));
    };
    const auto Acknowledge = [&](uint32_t uCode) {
        return Deliver("DialogAck", [&](DataPageImpl& page) { page.Set("DialogCode", uCode); });
    };
    SetInvolved(0x999, kOnlineMenus);
    EXPECT_EQ(System().GetInvolved(), 0u) << "another gamer's";
    SetInvolved(PlatformTest::kPlayerId, kOnlineMenus);
    m_Target->Pump();
    EXPECT_TRUE(Answers().empty()) << "connected";

    m_Backend.SetServersConnected(false);
    PumpTimes(3);
    std::vector<Handle<DataPageImpl>> answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Text(answers[0], "BodyIdent"), "B.Lost");
    const uint32_t uCode = Field<uint32_t>(answers[0], "DialogCode");
    EXPECT_EQ(System().GetInvolved(), 0u) << "the menus' bit is cleared as it fires";
    EXPECT_FALSE(Acknowledge(uCode + 1)) << "not this part's dialog";
    EXPECT_TRUE(Acknowledge(uCode));
    EXPECT_EQ(KindsOf(Answers()), std::vector<uint32_t>{CodeOf("MainMenuReq")});
    EXPECT_FALSE(Acknowledge(uCode)) << "answered once";

    // Not armed again: a second drop shows nothing.
    m_Backend.SetServersConnected(true);
    m_Backend.SetServersConnected(false);
    PumpTimes(2);
    EXPECT_TRUE(Answers().empty());

    // Armed during a single-player match: the in-game dialog, and the match's menu.
    SetInvolved(PlatformTest::kPlayerId, kOnlineMenus | kSinglePlayerMatch);
    PumpTimes(2);
    answers = Answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(Text(answers[0], "BodyIdent"), "B.LostInGame");
    EXPECT_TRUE(Acknowledge(Field<uint32_t>(answers[0], "DialogCode")));
    EXPECT_EQ(KindsOf(Answers()), std::vector<uint32_t>{CodeOf("InGameMenuReq")});
}

TEST_F(SystemSteamTest, APumpIsListedOnce)
{
    Make();
    const QelAssertCapture capture;
    EXPECT_TRUE(System().AddPump(&SystemSteam::PumpNews));
    EXPECT_FALSE(System().AddPump(&SystemSteam::PumpNews));
    EXPECT_EQ(System().RemovePump(&SystemSteam::PumpNews), 0u);
    EXPECT_EQ(System().RemovePump(&SystemSteam::PumpNews), SystemSteam::kPumpCount);
    EXPECT_EQ(capture.Count(), 2u);
}

}  // namespace
