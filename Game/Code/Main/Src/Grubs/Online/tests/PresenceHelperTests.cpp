// The presence: the mode's text sent for a gamer of the portal, and the named values published with
// it, as the platform's target receives them.

#include "Grubs/Online/PresenceHelper.h"

#include "Grubs/Online/tests/PlatformLayerScope.h"

#include "QelPlatform/Portal.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using PlatformTest::PlatformLayerScope;
using PlatformTest::RecordingTarget;

// Each test starts with the platform layer running and a gamer already in the portal, because
// SetPresence reports a gamer that is not valid and sends nothing for it. What went out is read
// back through Taken, which moves a mark forward for each kind of page, so one look does not
// repeat the pages of the one before.
class PresenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layer.StartRunning();
        // A player signs in on the bridge, then joins the portal.
        QelPlatform::Handle<QelPlatform::DataPageImpl> login = Platform::GetMatron().GetImpl()->CreatePage("BridgeInsertLogin");
        login->Set("LoginCode", uint64_t{5});
        login->Set("LoginName", XString("Nine"));
        // The login goes in ahead of the gamer, whose page below names it by the same code, 5.
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(login);
        QelPlatform::Handle<QelPlatform::DataPageImpl> insert = Platform::GetMatron().GetImpl()->CreatePage("PortalInsertGamer");
        insert->Set("Result", uint32_t{kResult_Running});
        insert->Set("GamerCode", uint64_t{9});
        insert->Set("GamerName", XString("Nine"));
        insert->Set("LoginCode", uint64_t{5});
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(insert);
        // The gamer turns up only after the posted pages have been pumped, so each try pumps and
        // then looks again. A failed ASSERT in SetUp also keeps the test body from running with an
        // empty gamer.
        ASSERT_TRUE(PlatformTest::WaitUntil([&] {
            Platform::Pump();
            gamer = QelPlatform::Portal::GetCurrent().FindGamer(9);
            return gamer.IsValid();
        }));
        // Taking this page here moves the mark past it; otherwise the first look of a test would
        // find "Idle" ahead of its own texts.
        Taken("PortalSetOnlinePresence", "PresenceMode", 1);  // the portal's own "Idle" for a new gamer
    }

    // The texts of the field of each page of the kind the target was handed since the last look,
    // once as many as the test expects have come and the worker has handed on everything else
    // sent (so a page too many shows too).
    std::vector<std::string> Taken(const char* pszKind, const char* pszField, size_t uExpected)
    {
        Platform::Pump();
        // The result is not checked: if too few pages come, the list returned is short and the
        // caller's comparison fails. With 0 expected this passes at once, and the wait for the
        // worker is what lets an unwanted page show.
        PlatformTest::WaitUntil([&] { return DeliveriesSince(pszKind) >= uExpected; });
        PlatformLayerScope::WaitForWorkerCaughtUp();
        std::vector<std::string> out;
        const auto& deliveries = RecordingTarget::Last()->GetDeliveries();
        for (size_t i = 0; i < deliveries.size(); ++i) {
            if (deliveries[i].uKind != QelPlatform::CodeOf(pszKind)) continue;
            // The mark is an index into the one list of deliveries of every kind, not a count of
            // this kind. After a look at 10 deliveries it is 10, whatever their kinds, and the
            // next look starts at index 10. A kind not looked for yet starts at 0, the value map's
            // operator[] creates.
            if (i < m_Seen[pszKind]) continue;
            XString value;
            deliveries[i].page->Get(pszField, value);
            out.emplace_back(value.CStr());
        }
        m_Seen[pszKind] = deliveries.size();
        return out;
    }
    // Counts without moving the mark, so the wait in Taken can ask again and again and still leave
    // the pages to be collected.
    size_t DeliveriesSince(const char* pszKind)
    {
        const auto deliveries = RecordingTarget::Last()->GetDeliveries();
        size_t uCount = 0;
        for (size_t i = m_Seen[pszKind]; i < deliveries.size(); ++i)
            uCount += deliveries[i].uKind == QelPlatform::CodeOf(pszKind) ? 1 : 0;
        return uCount;
    }
    static std::vector<std::string> Conditions(const QelAssertCapture& capture)
    {
        std::vector<std::string> out;
        for (const QelAssertCapture::Entry& entry : capture.Entries()) out.push_back(entry.condition);
        return out;
    }

    PlatformLayerScope layer;
    QelPlatform::Gamer gamer;
    std::map<std::string, size_t> m_Seen;
};

TEST_F(PresenceTest, TheModesTextIsSentForTheGamerAndAModeBeyondTheTableSendsNothing)
{
    // kPresenceModeMax is the first value the condition refuses. The pair of calls then gives one
    // report and no page.
    const struct
    {
        uint32_t uMode;
        std::vector<std::string> sent;
        std::vector<std::string> reports;
    } cases[] = {
        {PresenceHelper::kPresenceModeMax, {}, {"Mode < kPresenceModeMax"}},
        {10, {"PlayableIntro"}, {}},
        {1, {"FrontEnd"}, {}},
        {11, {"DLCMissionPuzzle"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uMode);
        QelAssertCapture capture;
        PresenceHelper::SetPresenceMode(c.uMode);
        PresenceHelper::SetPresence(gamer);
        EXPECT_EQ(Taken("PortalSetOnlinePresence", "PresenceMode", c.sent.size()), c.sent);
        EXPECT_EQ(Conditions(capture), c.reports);
    }
    QelAssertCapture capture;
    // Mode 11 is still set from the last case, so it is the default-made gamer alone that stops
    // the page.
    PresenceHelper::SetPresence(QelPlatform::Gamer());
    EXPECT_EQ(Conditions(capture), std::vector<std::string>{"Gamer.IsValid()"});
    EXPECT_TRUE(Taken("PortalSetOnlinePresence", "PresenceMode", 0).empty());
}

TEST_F(PresenceTest, TheNamedValuesCarryTheirTablesTextsAndAValueBeyondATableIsOnlyReported)
{
    // Of the six calls below four send a page; status 3 and area 9 only leave their reports, in
    // the order of the calls.
    QelAssertCapture capture;
    PresenceHelper::SetFrontEndArea(8);
    PresenceHelper::SetFrontEndArea(0);
    PresenceHelper::SetSinglePlayerCategory("X");
    PresenceHelper::SetMultiplayerStatus(1);
    PresenceHelper::SetMultiplayerStatus(3);
    PresenceHelper::SetFrontEndArea(9);
    EXPECT_EQ(Taken("TargetSetNamedValue", "Name", 4),
              (std::vector<std::string>{"FrontEndArea", "FrontEndArea", "SinglePlayerCategory", "MultiplayerStatus"}));
    // The second look needs the same four pages for another field. Without the clearing the marks
    // would stand past them and the list would come back empty.
    m_Seen.clear();
    EXPECT_EQ(Taken("TargetSetNamedValue", "Value", 4),
              (std::vector<std::string>{"FrontEndCredits", "FrontEndGeneral", "CategoryX", "StatusDrawing"}));
    EXPECT_EQ(Conditions(capture), (std::vector<std::string>{"Status < kMultiplayerStatusMax", "Area < kFrontEndAreaMax"}));
}

}  // namespace
