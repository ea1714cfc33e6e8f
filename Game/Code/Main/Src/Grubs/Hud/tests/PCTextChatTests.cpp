// The text chat between this machine's player and the other players of a network match, over a
// double of the match that keeps the pages sent and hands the service the pages the test lets the
// other players deliver: the flood guard, the commands, the ignore list, which received lines
// show and how, the speakers, and the service going off with the match.

#include "Grubs/Hud/PCTextChat.h"
#include "Grubs/Hud/tests/ChatMatchDouble.h"

#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Online/INetworkMatch.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/tests/GuiTextTestSupport.h"

#include "QelPlatform/Gamer.h"
#include "QelPlatform/tests/PlatformTestSupport.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kAnn = 41;    // this machine's player, team slot 0
constexpr uint64_t kBob = 42;    // team slot 1
constexpr uint64_t kCleo = 43;   // team slot 1
constexpr uint64_t kDan = 44;    // team slot 0

uint32_t g_uNow = 1000;
uint32_t TestClock()
{
    return g_uNow;
}

// The match as this machine sees it, with the lines the other players deliver.
class ChatMatch : public ChatMatchDouble
{
public:
    ChatMatch() : ChatMatchDouble(PlatformTest::DictOf(PCTextChat::kPageForms))
    {
        players = {{kAnn, "Ann", 0}, {kBob, "Bob", 1}, {kCleo, "Cleo Lee", 1}, {kDan, "Dan", 0}};
    }

    // A line of another player, delivered by that player unless another is named.
    void Deliver(uint64_t uSender, uint32_t uType, const char* pszText, uint64_t uTarget = 0,
                 std::optional<uint64_t> deliverer = std::nullopt)
    {
        QelPlatform::DataPage page(dict->CreatePage(PCTextChat::kPageKind));
        page.Set("RivalSender", uSender);
        page.Set("RivalTarget", uTarget);
        page.Set("ChatType", uType);
        page.Set("ChatTeam", 7u);
        page.Set("ChatSender", "Someone Else");
        page.Set("ChatString", pszText);
        inbox.emplace_back(page, deliverer.value_or(uSender));
    }
};

template <class T>
T Field(const QelPlatform::DataPage& page, const char* pszField)
{
    T value{};
    EXPECT_EQ(page.Get(pszField, value), kResult_Success) << pszField;
    return value;
}

class PCTextChatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousClock = Gui::SetEngineClock(&TestClock);
        g_uNow = 1000;
        InputSystem::Initialise();
        UserMan::Initialise();
        UserMan::SetPrincipal(UserMan::CreateGamerPeep(Sibling(QelPlatform::MakeTestGamer(kAnn, "Ann"), 0)));
        match = new ChatMatch();
        // The object manager holds the only count.
        Qelmo::Get()->RegisterInstance(CLSID_NetworkMatch, match);
        chat = new PCTextChat();
        asserts.Clear();
    }
    void TearDown() override
    {
        chat = nullptr;
        Qelmo::Get()->RemoveInstance(CLSID_NetworkMatch);
        UserMan::Shutdown();
        InputSystem::Shutdown();
        Gui::SetEngineClock(previousClock);
    }

    // A line typed and one step of the service.
    void Type(const char* pszText, uint32_t uType = PCTextChat::kChatGeneral)
    {
        chat->SetPendingLine(uType, 0, pszText);
        chat->Step();
    }
    // The lines shown since the last look, as "name|text".
    std::vector<std::string> TakeLines()
    {
        std::vector<std::string> out;
        for (size_t i = m_uSeen; i < chat->GetLines().size(); ++i)
            out.push_back(std::string(chat->GetLines()[i].name.CStr()) + "|" + chat->GetLines()[i].text.CStr());
        m_uSeen = chat->GetLines().size();
        return out;
    }

    GrubsTest::ScopedTextTable texts{{"Gui.Chat.SpamMessage", "Slow down"},
                                     {"Gui.Chat.Ignore", "is ignored"},
                                     {"Gui.Chat.RemoveIgnore", "is heard again"},
                                     {"Gui.Chat.UnrecognisedPlayer", "Who?"},
                                     {"Gui.Chat.BadChatCommand", "Bad command"},
                                     {"Gui.Chat.Info1", "one"},
                                     {"Gui.Chat.Info2", "two"},
                                     {"Gui.Chat.Info3", "three"},
                                     {"Gui.Chat.Whispers", "whispers"}};
    Gui::EngineClock previousClock = nullptr;
    ChatMatch* match = nullptr;
    QelPtr<PCTextChat> chat;
    QelAssertCapture asserts;

private:
    size_t m_uSeen = 0;
};

// Lines come 400 ms apart: the sixth still goes out, the seventh is dropped with the spam text,
// and so is every line until more than 20 s have passed since the line that muted; a line after
// that goes out again.
TEST_F(PCTextChatTest, TheSeventhQuickLineIsDroppedUntilTwentySecondsOfSilence)
{
    for (int i = 0; i < 7; ++i) {
        Type(("line " + std::to_string(i)).c_str());
        g_uNow += 400;
    }
    EXPECT_EQ(match->sent.size(), 6u);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"Ann|Slow down"});
    const uint32_t uMutedAt = g_uNow - 400;
    g_uNow = uMutedAt + 20000;
    Type("still muted");
    EXPECT_EQ(match->sent.size(), 6u) << "20 s exactly is not yet more than 20 s";
    g_uNow = uMutedAt + 20001;
    Type("back");
    ASSERT_EQ(match->sent.size(), 7u);
    EXPECT_EQ(Field<XString>(match->sent.back(), "ChatString").Compare("back"), 0);
    EXPECT_EQ(TakeLines(), std::vector<std::string>{"Ann|Slow down"}) << "the refusal of the line still muted";
}

// What each typed line sends (kind, target, team, text) and what it shows here.
TEST_F(PCTextChatTest, TypedLinesSendTheirKindTargetAndTextOrShowTheirAnswer)
{
    const struct
    {
        const char* typed;
        bool sent;
        uint32_t type;
        uint64_t target;
        const char* text;
        std::vector<std::string> shown;
    } cases[] = {
        {"hello all", true, PCTextChat::kChatGeneral, 0, "hello all", {}},
        {"/t  to my team", true, PCTextChat::kChatTeam, 0, "to my team", {}},
        {"/W Cleo Lee  psst", true, PCTextChat::kChatWhisper, kCleo, "psst", {}},
        {"/w Bobby hi", false, 0, 0, "", {"Ann|Who?"}},
        {"/w Bob", false, 0, 0, "", {}},
        {"/?", false, 0, 0, "", {"Ann|one", "Ann|three", "Ann|two"}},
        {"/? more", false, 0, 0, "", {"Ann|Bad command"}},
        {"/q hi", false, 0, 0, "", {"Ann|Bad command"}},
        {"/tt hi", false, 0, 0, "", {"Ann|Bad command"}},
        {"/t", false, 0, 0, "", {"Ann|Bad command"}},
        {"/", false, 0, 0, "", {}},
    };
    for (const auto& c : cases) {
        match->sent.clear();
        g_uNow += 1000;
        Type(c.typed);
        EXPECT_EQ(TakeLines(), c.shown) << c.typed;
        ASSERT_EQ(match->sent.size(), c.sent ? 1u : 0u) << c.typed;
        if (!c.sent) continue;
        const QelPlatform::DataPage& page = match->sent[0];
        EXPECT_EQ(Field<uint64_t>(page, "RivalSender"), kAnn) << c.typed;
        EXPECT_EQ(Field<uint64_t>(page, "RivalTarget"), c.target) << c.typed;
        EXPECT_EQ(Field<uint32_t>(page, "ChatType"), c.type) << c.typed;
        EXPECT_EQ(Field<uint32_t>(page, "ChatTeam"), 0u) << c.typed;
        EXPECT_STREQ(Field<XString>(page, "ChatSender").CStr(), "Ann") << c.typed;
        EXPECT_STREQ(Field<XString>(page, "ChatString").CStr(), c.text) << c.typed;
    }
}

// "/i" with a player's name ignores that player, the same again hears the player again; an
// ignored player's lines do not show.
TEST_F(PCTextChatTest, IgnoringAPlayerTwiceAddsAndRemovesItAndHidesItsLinesMeanwhile)
{
    Type("/i Bob");
    EXPECT_TRUE(chat->IsIgnored(kBob));
    match->Deliver(kBob, PCTextChat::kChatGeneral, "hear me");
    chat->Step();
    g_uNow += 1000;
    Type("/I Bob");
    EXPECT_FALSE(chat->IsIgnored(kBob));
    match->Deliver(kBob, PCTextChat::kChatGeneral, "now?");
    chat->Step();
    EXPECT_EQ(TakeLines(), (std::vector<std::string>{"Ann|Bob is ignored", "Ann|Bob is heard again", "Bob:| now?"}));
    EXPECT_TRUE(match->sent.empty()) << "ignoring sends nothing";
}

// Which delivered lines show, and how: general lines always, team lines of this player's team
// (the sender's own slot, whatever the page claims), whispers to or from this player; never a
// page whose sender is not the player who delivered it, nor one from outside the match.
TEST_F(PCTextChatTest, OnlyTheLinesThisPlayerMaySeeShowUnderTheSendersOwnName)
{
    const struct
    {
        const char* what;
        uint64_t sender;
        uint32_t type;
        uint64_t target;
        std::optional<uint64_t> deliverer;
        std::vector<std::string> shown;
    } cases[] = {
        {"a general line", kBob, PCTextChat::kChatGeneral, 0, {}, {"Bob:| hi"}},
        {"a team line of the other team", kBob, PCTextChat::kChatTeam, 0, {}, {}},
        {"a team line of this team", kDan, PCTextChat::kChatTeam, 0, {}, {"Dan:| hi"}},
        {"a whisper to this player", kBob, PCTextChat::kChatWhisper, kAnn, {}, {"Bob| whispers hi"}},
        {"a whisper between two others", kBob, PCTextChat::kChatWhisper, kCleo, {}, {}},
        {"a line another player delivered", kBob, PCTextChat::kChatGeneral, 0, kCleo, {}},
        {"a line from outside the match", 99, PCTextChat::kChatGeneral, 0, {}, {}},
        {"a local kind", kBob, PCTextChat::kChatInfo, 0, {}, {}},
    };
    for (const auto& c : cases) {
        match->Deliver(c.sender, c.type, "hi", c.target, c.deliverer);
        chat->Step();
        EXPECT_EQ(TakeLines(), c.shown) << c.what;
    }
    EXPECT_TRUE(asserts.Saw("0 && \"unrecognised text chat type \""));
}

// Outside text is cut to 150 characters of valid UTF-8 and loses its markup before it is kept;
// a shown line of another player leaves two unread marks.
TEST_F(PCTextChatTest, AReceivedTextIsCutCleanedAndMarkedUnread)
{
    std::string text = "{item Secret}";
    for (int i = 0; i < 200; ++i) text += "\xC3\xA9";  // e acute, two bytes
    text.insert(20, "\xFF\x80");
    match->Deliver(kBob, PCTextChat::kChatGeneral, text.c_str());
    chat->Step();
    ASSERT_EQ(chat->GetLines().size(), 1u);
    const std::string shown = chat->GetLines()[0].text.CStr();
    EXPECT_EQ(shown.find("{item"), std::string::npos);
    EXPECT_EQ(shown.find('\xFF'), std::string::npos);
    EXPECT_LE(shown.size(), 1 + 2 * PCTextChat::kMaxText);
    EXPECT_EQ(chat->GetUnread(), PCTextChat::kUnreadMarks);
    chat->ConsumeUnread();
    chat->ConsumeUnread();
    chat->ConsumeUnread();
    EXPECT_EQ(chat->GetUnread(), 0u);

    const struct
    {
        const char* in;
        uint32_t max;
        const char* out;
    } cuts[] = {
        {"abc", 2, "ab"},
        {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
        {"a\x80" "b", 5, "ab"},
        {"\xC0\xAF" "x", 5, "x"},          // overlong
        {"\xED\xA0\x80" "x", 5, "x"},      // a surrogate
        {"\xF4\x90\x80\x80" "x", 5, "x"},  // above U+10FFFF
        {"\xE2\x82", 5, ""},               // cut short
    };
    for (const auto& c : cuts) EXPECT_STREQ(CutChatText(c.in, c.max).CStr(), c.out) << c.in;
}

// A sender speaks for 1500 ms after its line; the four places go first to free ones, then to a
// gamer that left the match, and a fifth speaker with no such place is not marked.
TEST_F(PCTextChatTest, SpeakersAreMarkedFor1500MsInFourPlaces)
{
    match->players.push_back({45, "Eve", 2});
    match->players.push_back({46, "Fay", 3});
    for (uint64_t uSender : {kBob, kCleo, kDan, uint64_t{45}}) match->Deliver(uSender, PCTextChat::kChatGeneral, "hi");
    chat->Step();
    EXPECT_TRUE(chat->IsSpeaking(kBob));
    match->Deliver(46, PCTextChat::kChatGeneral, "me too");
    chat->Step();
    EXPECT_FALSE(chat->IsSpeaking(46)) << "no place free";
    match->players.erase(match->players.begin() + 2);  // Cleo leaves
    match->Deliver(46, PCTextChat::kChatGeneral, "me too");
    chat->Step();
    EXPECT_TRUE(chat->IsSpeaking(46)) << "Cleo's place";
    g_uNow += PCTextChat::kSpeakingMs - 1;
    EXPECT_TRUE(chat->IsSpeaking(kBob));
    g_uNow += 1;
    EXPECT_FALSE(chat->IsSpeaking(kBob));
}

// The service runs only while the match is open; when it closes the ignore list and the flood
// guard are cleared and nothing is sent.
TEST_F(PCTextChatTest, AClosedMatchStopsTheServiceAndClearsItsTables)
{
    Type("/i Bob");
    for (int i = 0; i < 7; ++i) Type("quick");
    ASSERT_EQ(match->sent.size(), 5u) << "the ignore counts as a quick line";
    match->open = false;
    Type("offline");
    EXPECT_FALSE(chat->IsActive());
    EXPECT_FALSE(chat->IsIgnored(kBob));
    match->open = true;
    Type("again");
    EXPECT_EQ(match->sent.size(), 6u) << "the guard starts again";
}

}  // namespace
