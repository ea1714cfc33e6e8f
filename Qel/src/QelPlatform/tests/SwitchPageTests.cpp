/*
 * Builds switches from configuration texts and checks the dialog, translation and result pages
 * they make or queue for the game. A test parses its text into a tree, creates a SwitchMsWin over
 * the shared dictionary, and reads the pages' fields back by name. Codes depend on the order of
 * the calls, so the order of the steps inside a test is part of what it checks. Every switch is
 * stopped and its game queue drained before the test ends.
 */
#include "SwitchTestSupport.h"

#include "QelPlatform/Docket.h"
#include "QelPlatform/Targ/Mswin/SwitchMsWin.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace QelPlatform;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

// The switch's pages are made from its configuration; its worker runs without a target and so
// never touches them.
class SwitchPageTest : public ::testing::Test
{
protected:
    // Gives a null handle when the text does not parse, so a test that asserts on the handle ends
    // there and no null tree is dereferenced.
    Handle<SwitchMsWin> SwitchOf(const std::string& config)
    {
        const QelPtr<QelScript::Datum> tree = PlatformTest::TreeOf(config);
        return tree ? SwitchMsWin::Create(*tree, m_Dict) : Handle<SwitchMsWin>();
    }

    // The result of Get is ignored: the Bare dialog, which gives no TitleIdent, is expected to
    // read as empty text.
    static XString TextOf(const Handle<DataPageImpl>& page, const char* pszField)
    {
        XString text;
        page->Get(pszField, text);
        return text;
    }

    // Starts from 0, so a Get that writes nothing cannot be mistaken for a dialog or translation
    // code, which has its top bit set.
    static uint32_t NumberOf(const Handle<DataPageImpl>& page, const char* pszField)
    {
        uint32_t uValue = 0;
        page->Get(pszField, uValue);
        return uValue;
    }

    // Drains after the wait, so pages queued while the worker was still winding down are taken
    // too. A worker that does not stop within WaitUntil's limit fails the test, but the drain
    // still runs.
    static void Stop(const Handle<SwitchMsWin>& sw)
    {
        sw->RequestStop();
        EXPECT_TRUE(PlatformTest::WaitUntil([&] { return sw->HasStopped(); }));
        for (Handle<DataPageImpl> page; sw->TakeForGame(page);) {
        }
    }

    // Declared before m_Dict, hence built first and destroyed last; TreeOf leaves holding the
    // pools to its caller.
    const PlatformTest::DatumPools m_Pools;
    const Handle<DataDictImpl> m_Dict = PlatformTest::SwitchDict();
};

TEST_F(SwitchPageTest, DialogPagesAreMadeFromTheirDescriptionAndNumberedWithTheTopBit)
{
    // Two "dialogs" sections with another section between them: dialogs must be found in both, and
    // Hidden in neither.
    const Handle<SwitchMsWin> sw = SwitchOf(R"(Config {
        auto_bridge = false;
        dialogs { Plain { TitleIdent = "T.Plain"; BodyIdent = "B.Plain"; Button1Ident = "Ok"; } }
        other { Hidden { TitleIdent = "T.Hidden"; } }
        dialogs {
            Urgent { TitleIdent = "T.Urgent"; Pri = "3"; Highlight = "ButtonB";
                     Replacements { Name = "Bob"; Team = "Red"; } }
            Bare { Replacements { } }
        }
    })");
    ASSERT_TRUE(sw);
    // One row for each CreateDialogPage call, in call order, because a page that is made takes the
    // next code. A null pszKind means that no page is expected.
    struct Case
    {
        const char* pszDialog;
        uint32_t uCode;
        const char* pszKind;
        uint32_t uPri;
        const char* pszHighlight;
        const char* pszTitle;
        std::vector<std::pair<std::string, std::string>> replacements;
        bool bHasReplacements;
    };
    // Codes count from 1 under bit 31, so the first is 0x80000000 + 1. Hidden spends none, which
    // is why the second Plain gets 0x80000004 and not 5. A dialog without Pri expects priority 1
    // and DialogReq; Urgent, with Pri 3, expects PriDialogReq.
    const Case aCases[] = {
        {"Plain", 0x80000001, "DialogReq", 1, "Default", "T.Plain", {}, false},
        {"Urgent", 0x80000002, "PriDialogReq", 3, "ButtonB", "T.Urgent", {{"Name", "Bob"}, {"Team", "Red"}}, true},
        {"Bare", 0x80000003, "DialogReq", 1, "Default", "", {}, false},
        {"Hidden", 0, nullptr, 0, nullptr, nullptr, {}, false},
        {"Plain", 0x80000004, "DialogReq", 1, "Default", "T.Plain", {}, false},
    };
    // Starts after the switch is made, so the zero count at the end covers the making of pages and
    // not the set-up. It also shows that asking for Hidden raises no report.
    const QelAssertCapture capture;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszDialog);
        const Handle<DataPageImpl> page = sw->CreateDialogPage(c.pszDialog);
        if (!c.pszKind) {
            EXPECT_FALSE(page) << "only \"dialogs\" sections hold dialogs; no code is spent";
            continue;
        }
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetFormCode(), CodeOf(c.pszKind));
        EXPECT_EQ(NumberOf(page, "DialogCode"), c.uCode);
        EXPECT_EQ(NumberOf(page, "Pri"), c.uPri);
        EXPECT_STREQ(TextOf(page, "Highlight").CStr(), c.pszHighlight);
        EXPECT_STREQ(TextOf(page, "TitleIdent").CStr(), c.pszTitle);
        // A missing list and an empty one count alike here, as for Bare, whose Replacements
        // section has no entries.
        HandleVector list;
        EXPECT_EQ(page->Get("Replacements", list) == kResult_Success && list.GetTailSize() != 0,
                  c.bHasReplacements);
        PageVector pairs;
        Docket::Read(page, "Replacements", pairs);
        // Must be fatal: the loop below indexes the expected pairs by the page's own count.
        ASSERT_EQ(pairs.GetTailSize(), c.replacements.size());
        for (uint32_t i = 0; i < pairs.GetTailSize(); ++i) {
            EXPECT_EQ(TextOf(pairs.At(i), "Search").CStr(), c.replacements[i].first);
            EXPECT_EQ(TextOf(pairs.At(i), "Replace").CStr(), c.replacements[i].second);
        }
    }
    EXPECT_EQ(NumberOf(sw->CreateTranslationPage(), "TranslationCode"), 0x80000001u) << "a count of its own";
    EXPECT_EQ(NumberOf(sw->CreateTranslationPage(), "TranslationCode"), 0x80000002u);
    EXPECT_EQ(capture.Count(), 0u);
    Stop(sw);
}

TEST_F(SwitchPageTest, ResultsAndTheReadFailedDialogGoToTheGame)
{
    const Handle<SwitchMsWin> sw =
        SwitchOf(R"(Config { auto_bridge = true; dialogs { LeaderboardReadFailed { TitleIdent = "T"; } } })");
    ASSERT_TRUE(sw);
    EXPECT_TRUE(sw->IsAutoBridge());
    EXPECT_EQ(sw->PostLeaderboardReadFailedDialog(), 0x80000001u);
    sw->PostResultToGame("Answer", kResult_Expired);
    {
        // A scope of its own, so the list compared holds just the report of the unknown kind.
        const QelAssertCapture capture;
        sw->PostResultToGame("NoSuchKind", kResult_Failure);
        EXPECT_EQ(ReportsOf(capture), (Reports{{"DataForm != 0", "SwitchImpl"}}));
    }

    Handle<DataPageImpl> page;
    // Pages come out in the order they were posted, the dialog before the answer, and the dialog
    // carries the code its post returned.
    ASSERT_TRUE(sw->TakeForGame(page));
    EXPECT_EQ(page->GetFormCode(), CodeOf("DialogReq"));
    EXPECT_EQ(NumberOf(page, "DialogCode"), 0x80000001u);
    ASSERT_TRUE(sw->TakeForGame(page));
    EXPECT_EQ(page->GetFormCode(), CodeOf("Answer"));
    EXPECT_EQ(NumberOf(page, "Result"), kResult_Expired);
    EXPECT_FALSE(sw->TakeForGame(page)) << "the unknown kind posted nothing";
    Stop(sw);

    // With no such dialog described the post returns 0, which no made dialog's code equals.
    const Handle<SwitchMsWin> none = SwitchOf("Config { auto_bridge = false; dialogs { } }");
    EXPECT_EQ(none->PostLeaderboardReadFailedDialog(), 0u);
    Stop(none);
}

TEST_F(SwitchPageTest, AMissingAutoBridgeIsReportedAndLeavesTheOptionOff)
{
    // Opened before the switch is made, since the report comes while the configuration is read.
    // Saw looks for this one report and leaves room for others.
    const QelAssertCapture capture;
    const Handle<SwitchMsWin> sw = SwitchOf("Config { dialogs { } }");
    ASSERT_TRUE(sw);
    EXPECT_FALSE(sw->IsAutoBridge());
    EXPECT_TRUE(capture.Saw("XSUCCEEDED(Qelres)"));
    Stop(sw);
}

}  // namespace
