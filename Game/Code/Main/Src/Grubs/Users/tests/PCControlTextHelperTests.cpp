/*
 * Checks how tags such as %Ctrl_Fire% in a text turn into the names of the keys bound at that
 * moment. A tag is looked up in the helper script, which lists input channels; the channels are
 * looked up in the principal user's binder, and the actions found there are shown in angle
 * brackets. The fixture supplies the parts: a local user with imported bindings, a scripts drive
 * holding the helper file, and a text table with one entry.
 */
#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/GuiTextTestSupport.h"
#include "Grubs/tests/UsersTestSupport.h"

#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/PCControlTextHelper.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const char* kHelper = "scripts/PCControlTextHelper.txt";
// kBinder has no binding for Cancel or Nowhere, which gives a tag that finds no key. Ctrl_Aim
// lists Toggle before Fire, so its result shows that keys follow the order of the channels.
constexpr const char* kHelperText =
    "PCControlTextHelper { Ctrl_Fire { Fire; } Ctrl_Jump { Jump; } Ctrl_Toggle { Toggle; } Ctrl_Accept { Select; }"
    " Ctrl_Cancel { Cancel; Nowhere; } Ctrl_Aim { Toggle; Fire; } }";
// The principal user's bindings of the channels the texts name.
constexpr const char* kBinder =
    "Binder { Fire = Get { Source = Keyboard; Action = Space; }"
    " Jump = Xor { MapperA = Get { Source = Keyboard; Action = Return; } MapperB = Get { Source = GamePad0; Action = A; } }"
    " Toggle = Xor { MapperA = Get { Source = Keyboard; Action = Tab; }"
    "                MapperB = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = Keyboard; Action = q; } } }"
    " Select = Get { Source = GamePad0; Action = A; } }";

class PCControlTextHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const uint32_t uPeep = GrubsTest::LocalUsers::MakePeep(0, QelPlatform::Gamer());
        ASSERT_LT(uPeep, kMaxPeeps);
        UserMan::SetPrincipal(uPeep);
        const std::string binder = kBinder;
        const QelPtr<QelScript::Datum> pBinder =
            QelScript::Datum::Parse(binder.data(), static_cast<uint32_t>(binder.size()), "binder");
        ASSERT_EQ(InputSystem::ImportBinders(UserMan::GetBinder(uPeep), pBinder), S_OK);
        scripts.Write(kHelper, kHelperText);
    }

    static std::string Replaced(const char* pszText, bool bHighlight = false)
    {
        // ReplaceControlTags edits the string in place, so it works on a copy.
        XString text(pszText);
        PCControlTextHelper::ReplaceControlTags(text, bHighlight);
        return text.CStr();
    }

    GrubsTest::LocalUsers users;
    GrubsTest::ScriptsDriveScope scripts;
    // Only Space has an entry: it shows as "Space bar", while Return, Tab and q show their plain
    // action names.
    GrubsTest::ScopedTextTable texts{{{"Gui.Keyboard.Space", "Space bar"}}};
};

TEST_F(PCControlTextHelperTest, TagsBecomeTheKeysBoundNow)
{
    // Jump is bound to a key and a pad button and shows only Return; Select has nothing but the
    // pad, so its A is shown. Toggle gives both of its keys, the q being found inside a Map.
    // Ctrl_Cancel finds no binding and keeps its tag, which raises no assertion.
    const struct
    {
        const char* pszText;
        bool bHighlight;
        const char* pszExpected;
    } cases[] = {
        {"Press %Ctrl_Fire% twice: %Ctrl_Fire%", false, "Press <Space bar> twice: <Space bar>"},
        {"%Ctrl_Jump%", false, "<Return>"},
        {"%Ctrl_Toggle%", false, "<Tab>, <q>"},
        {"%Ctrl_Accept%", false, "<A>"},
        {"%Ctrl_Cancel%", false, "%Ctrl_Cancel%"},
        {"%Ctrl_Aim%", false, "<Tab>, <q>, <Space bar>"},
        {"Fire with %Ctrl_Fire%.", true, "Fire with {font Font21Orange}<Space bar>{font Font21White}."},
        {"%Ctrl_Jump% then %Ctrl_Fire%", false, "<Return> then <Space bar>"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszText);
        QelAssertCapture capture;
        EXPECT_EQ(Replaced(each.pszText, each.bHighlight), each.pszExpected);
        EXPECT_EQ(capture.Count(), 0u);
    }
}

// The helper file is read again for each tag: a change shows at once, a missing entry or file
// leaves the tag (reported), and a text without tags never reads it.
TEST_F(PCControlTextHelperTest, TheHelperFileIsReadForEveryTag)
{
    QelAssertCapture capture;
    EXPECT_EQ(Replaced("%Ctrl_Buy%"), "%Ctrl_Buy%");
    EXPECT_TRUE(capture.Saw("pControlHelper != 0"));

    scripts.Write(kHelper, "PCControlTextHelper { Ctrl_Fire { Jump; } }");
    EXPECT_EQ(Replaced("%Ctrl_Fire%"), "<Return>");

    scripts.Remove(kHelper);
    // Drops the report about Ctrl_Buy, so the count below covers just the text without tags.
    capture.Clear();
    EXPECT_EQ(Replaced("Nothing to replace"), "Nothing to replace");
    EXPECT_EQ(capture.Count(), 0u) << "not read";
    EXPECT_EQ(Replaced("%Ctrl_Fire%"), "%Ctrl_Fire%");
    EXPECT_TRUE(capture.Saw("pHelperDatum != 0"));
}

TEST_F(PCControlTextHelperTest, AChannelsKeyIsItsFirstKeyboardAction)
{
    EXPECT_EQ(std::string(PCControlTextHelper::KeyTextForChannel("Toggle").CStr()),
              PCControlTextHelper::KeyTextForAction("Tab").CStr());
    EXPECT_EQ(std::string(PCControlTextHelper::KeyTextForChannel("Fire").CStr()),
              PCControlTextHelper::KeyTextForAction("Space").CStr());
    // The pad's A does not count here, although ReplaceControlTags shows it for the same channel.
    EXPECT_TRUE(PCControlTextHelper::KeyTextForChannel("Select").IsEmpty()) << "no keyboard key";
    EXPECT_TRUE(PCControlTextHelper::KeyTextForAction("NoSuchKey").IsEmpty());
    QelAssertCapture capture;
    // An empty name also gives an empty text, but it is reported as a caller's mistake.
    EXPECT_TRUE(PCControlTextHelper::KeyTextForAction("").IsEmpty());
    EXPECT_TRUE(PCControlTextHelper::KeyTextForChannel("").IsEmpty());
    EXPECT_TRUE(capture.Saw("!sAction.IsEmpty()"));
    EXPECT_TRUE(capture.Saw("!sInputChannel.IsEmpty()"));
}

}  // namespace
