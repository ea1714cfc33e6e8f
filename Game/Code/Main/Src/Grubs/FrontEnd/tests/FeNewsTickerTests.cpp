#include "Grubs/tests/EquipDataTestSupport.h"
#include "Grubs/tests/GuiTextTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/PlatformRequestDouble.h"

#include "Grubs/FrontEnd/FeNewsTicker.h"
#include "Grubs/FrontEnd/FeRandom.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/QelAssertCapture.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One item scrolls 1 unit a millisecond; ten logical updates slide the tape out; items shown stay
// off the tape for 10 s.
constexpr const char* kSettings = R"(NewsTicker {
    SlideFrames = 10; ShowPosition { x = 0; y = -262; z = 375; } HidePosition { x = 0; y = -330; z = 375; }
    Direction { x = 1; y = 0; z = 0; } MeshScale = 1; Spacing = 100; ScrollSpeed = 1; TextSize = 20;
    RedisplayTime = 10; })";

std::string TextOf(const FeNewsTicker::ActiveItem& Item)
{
    return Item.Text.GetChars();
}

class FeNewsTickerTest : public ::testing::Test
{
protected:
    FeNewsTickerTest()
    {
        QelScript::Datum::AddPoolRef();
        FeSeedRandom(3);
        m_Drive.Write("Scripts/NewsTicker.txt", kSettings);
    }
    ~FeNewsTickerTest() override
    {
        QelScript::ClearFailures();
        QelScript::Datum::ReleasePoolRef();
    }

    // A news answer page of the kind, with its parameters as (token, replacement) pairs.
    QelPlatform::DataPage News(const char* pszKind, const char* pszTextId, uint32_t uPriority, uint32_t uZones,
                               const std::vector<std::pair<const char*, const char*>>& Params = {}) const
    {
        QelPlatform::DataPage Page = m_Requests.Page(pszKind);
        Page.Set("TextHash", Gui::Hash::Of(pszTextId));
        Page.Set("Priority", uPriority);
        Page.Set("Lifetime", uint32_t{10});
        Page.Set("MaxRepeats", uint32_t{3});
        if (Page.IsKind("NewsDataRecv")) Page.Set("ZoneFlags", uZones);
        std::vector<QelPlatform::DataPage> Pairs;
        for (const auto& [pszToken, pszReplacement] : Params) {
            QelPlatform::DataPage Pair = m_Requests.Page("NewsParam");
            Pair.Set("Token", pszToken);
            Pair.Set("Replacement", pszReplacement);
            Pairs.push_back(Pair);
        }
        if (!Pairs.empty()) Page.WriteDocket("Params", Pairs);
        return Page;
    }

    // Logical updates 33 ms apart from the time reached.
    void Run(FeNewsTicker& Ticker, uint32_t uUpdates)
    {
        for (uint32_t i = 0; i < uUpdates; ++i) {
            Ticker.LogicalUpdate(m_uNow);
            m_uNow += FeNewsTicker::kUpdateInterval;
        }
    }

    GrubsTest::ScopedTextTable m_Texts{{{"Gui.RandomNews", "Filler one&Filler two"},
                                        {"Gui.News.Won", "#Crew# won the cup"},
                                        {"Gui.News.Plain", "Dig deeper"}}};
    GrubsTest::ScriptsDriveScope m_Drive;
    GrubsTest::RequestDouble m_Requests;
    QelAssertCapture m_asserts;
    uint32_t m_uNow = 100000;
};

TEST_F(FeNewsTickerTest, AnsweredNewsIsResolvedFiledAndCheckedForAgain)
{
    const QelPtr<FeNewsTicker> pTicker = new FeNewsTicker;
    FeNewsTicker& Ticker = *pTicker;
    Ticker.Start();
    EXPECT_EQ(m_Requests.Count("NewsDataCheck"), 1u);
    EXPECT_EQ(Ticker.GetConfig().SlideFrames, 10);
    EXPECT_EQ(Ticker.GetPool().GetRedisplayTime(), 10000u);
    Run(Ticker, 3);
    EXPECT_EQ(m_Requests.Count("NewsDataCheck"), 1u) << "a pending check is not sent again";

    m_Requests.Answer("NewsDataCheck", kResult_Success,
                      {News("NewsDataRecv", "Gui.News.Won", 1000, 4, {{"Crew", "%s%n<b>"}}),
                       News("NewsDataRecv", "Gui.News.Nowhere", 5, 1),           // no such text: dropped
                       News("NewsDataRecv", "Gui.News.Won", 5, 1, {{"", "Moles"}}),  // a pair without a token: dropped
                       News("NewsWithoutZones", "Gui.News.Plain", 7, 0)});
    Run(Ticker, 1);
    EXPECT_EQ(m_Requests.Count("NewsDataCheck"), 2u);
    ASSERT_EQ(Ticker.GetPool().CountValid(), 2u);
    const FeNewsEntry& Won = Ticker.GetPool().Get(0);
    EXPECT_STREQ(Won.Text.GetChars(), "%s%n<b> won the cup");  // replaced as text, never as a format
    EXPECT_EQ(Won.Priority, 1000u);
    EXPECT_EQ(Won.ZoneFlags, 4u);
    EXPECT_EQ(Won.MaxRepeats, 3u);
    EXPECT_EQ(Won.Expires - Won.Created, 10u * 60u * 1000u);  // minutes
    EXPECT_EQ(Ticker.GetPool().Get(1).ZoneFlags, FeNewsPool::kAllZones);  // a page without zones shows everywhere

    // A failed check is checked again too.
    m_Requests.Answer("NewsDataCheck", kResult_Failure);
    Run(Ticker, 1);
    EXPECT_EQ(m_Requests.Count("NewsDataCheck"), 3u);
    EXPECT_TRUE(m_asserts.Entries().empty());
}

TEST_F(FeNewsTickerTest, TheTapeFillsByPriorityAndZoneScrollsAndTakesOffWhatLeft)
{
    const QelPtr<FeNewsTicker> pTicker = new FeNewsTicker;
    FeNewsTicker& Ticker = *pTicker;
    Ticker.Start();
    m_Requests.Answer("NewsDataCheck", kResult_Success,
                      {News("NewsDataRecv", "Gui.News.Won", 1000, 4, {{"Crew", "Moles"}}),
                       News("NewsDataRecv", "Gui.News.Plain", 10, 8)});
    Run(Ticker, 1);
    EXPECT_TRUE(Ticker.GetActiveItems().empty()) << "retracted: nothing goes on the tape";

    Ticker.Show(9);  // zones 0 and 3: the cup (zone 2) never shows
    Run(Ticker, 1);
    ASSERT_EQ(Ticker.GetActiveItems().size(), 1u);
    EXPECT_EQ(TextOf(Ticker.GetActiveItems()[0]), "Dig deeper");
    // It enters at the tape's right half and moves with the same update: 33 ms at 1 unit a ms.
    EXPECT_FLOAT_EQ(Ticker.GetActiveItems()[0].X, FeNewsTicker::kTapeWidth / 2.0f - 33.0f);
    EXPECT_FLOAT_EQ(Ticker.GetActiveItems()[0].Width, FeNewsTicker::kUnmeasuredWidth);  // headless

    // Each item comes Spacing after the last one's right end once that end is on the tape; the
    // first moved 33 units an update; fillers follow when nothing posted is eligible.
    while (Ticker.GetActiveItems().size() < 2) Run(Ticker, 1);
    const auto Items = Ticker.GetActiveItems();
    EXPECT_EQ(TextOf(Items[1]).rfind("Filler", 0), 0u);
    EXPECT_FLOAT_EQ(Items[1].X, Items[0].X + Items[0].Width + 100.0f);

    // The first leaves once its right end is past the tape's left half; the rest move up.
    float fLastX = 0.0f;
    while (TextOf(Ticker.GetActiveItems()[0]) == "Dig deeper") {
        fLastX = Ticker.GetActiveItems()[0].X;
        Run(Ticker, 1);
    }
    EXPECT_GE(fLastX + FeNewsTicker::kUnmeasuredWidth, -FeNewsTicker::kTapeWidth / 2.0f);
    EXPECT_EQ(Ticker.GetPool().Get(1).Locks, 0u);
    EXPECT_EQ(Ticker.GetPool().Get(1).Shown, 1u);
    EXPECT_LE(Ticker.GetActiveItems().size(), FeNewsTicker::kMaxActiveEntries);
    EXPECT_TRUE(m_asserts.Entries().empty());
}

TEST_F(FeNewsTickerTest, HidingSlidesTheTapeOutAndStopsTheItemsOnceItIsIn)
{
    const QelPtr<FeNewsTicker> pTicker = new FeNewsTicker;
    FeNewsTicker& Ticker = *pTicker;
    Ticker.Start();
    EXPECT_EQ(Ticker.GetSlideTarget(), 0);
    const XVector3f Hidden = Ticker.GetTapePosition();
    EXPECT_FLOAT_EQ(Hidden.y, -330.0f);

    Ticker.Show(1);
    Run(Ticker, 5);
    // Half way, eased by (1 - t)^2: a quarter of the way from the show position.
    EXPECT_FLOAT_EQ(Ticker.GetTapePosition().y, -330.0f * 0.25f + -262.0f * 0.75f);
    Run(Ticker, 10);
    EXPECT_EQ(Ticker.GetSlidePosition(), 10);
    EXPECT_FLOAT_EQ(Ticker.GetTapePosition().y, -262.0f);

    Ticker.Hide();
    ASSERT_FALSE(Ticker.GetActiveItems().empty());
    const float fBefore = Ticker.GetActiveItems()[0].X;
    Run(Ticker, 9);
    EXPECT_LT(Ticker.GetActiveItems()[0].X, fBefore) << "items keep moving while the tape slides in";
    Run(Ticker, 1);
    EXPECT_EQ(Ticker.GetSlidePosition(), 0);
    const float fStopped = Ticker.GetActiveItems()[0].X;
    Run(Ticker, 20);
    EXPECT_FLOAT_EQ(Ticker.GetActiveItems()[0].X, fStopped);
    Ticker.GraphicalUpdate(0);
    EXPECT_EQ(Ticker.GetTape(), nullptr);
    EXPECT_TRUE(m_asserts.Entries().empty());
}

TEST_F(FeNewsTickerTest, TheTapeAndItsTextsAreMadeInTheGuiLayerMeasuredAndLetGoOnceTheTapeIsIn)
{
    const QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    grm->resources[FeNewsTicker::kTapeMesh] = {};
    grm->fonts.insert(FeNewsTicker::kFont);
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    {
        const QelPtr<FeNewsTicker> pTicker = new FeNewsTicker;
        FeNewsTicker& Ticker = *pTicker;
        Ticker.Start();
        Ticker.GraphicalUpdate(0);
        EXPECT_EQ(Ticker.GetTape(), nullptr) << "nothing is made while the tape is in";

        Ticker.Show(1);
        Run(Ticker, 10);
        Ticker.GraphicalUpdate(0);
        ASSERT_EQ(grm->made.size(), 1u);
        EXPECT_EQ(Ticker.GetTape(), grm->made[0].operator->());
        EXPECT_STREQ(grm->made[0]->placement.layer, Gui::ScreenImpl::kBaseLayerName);
        // At the show position on the screens' plane: GUI units scaled as the GUI's mode scales, 375
        // in front of the GUI cameras (at the origin here), as a screen's fragment stands. Through
        // the mode's own transform it lay at the cameras, where nothing is seen.
        const XVector3f Scale = Gui::ScreenImpl::GetMode().Transform.RowLengths();
        EXPECT_FLOAT_EQ(grm->made[0]->placement.matrix.m[3][0], 0.0f);
        EXPECT_FLOAT_EQ(grm->made[0]->placement.matrix.m[3][1], -262.0f * Scale.y);
        EXPECT_FLOAT_EQ(grm->made[0]->placement.matrix.m[3][2], 375.0f * Scale.z);
        ASSERT_EQ(grm->texts.size(), 1u);
        const GrubsTest::FakeTextInstance& Text = *grm->texts[0];
        const FeNewsTicker::ActiveItem& Item = Ticker.GetActiveItems()[0];
        EXPECT_EQ(Text.text, TextOf(Item));
        EXPECT_EQ(Text.alignment, IXTextInstance::kAlign_Left);
        EXPECT_FLOAT_EQ(Item.Width, GrubsTest::FakeFontWidth(Text.text.data(), Text.text.data() + Text.text.size()) * 20.0f);
        // Both placed last in the layer at every update, the text after the tape: over the screens
        // and over the tape. An order past the layer's count was refused with a report each frame.
        EXPECT_EQ(grm->made[0]->placement.order, -1);
        EXPECT_EQ(Text.placement.order, -1);
        EXPECT_GT(Text.placement.stamp, grm->made[0]->placement.stamp) << "over the tape";
        // A measured item makes room sooner: the next follows Spacing after its right end.
        while (Ticker.GetActiveItems().size() < 2) {
            Run(Ticker, 1);
            Ticker.GraphicalUpdate(0);
        }
        EXPECT_FLOAT_EQ(Ticker.GetActiveItems()[1].X, Ticker.GetActiveItems()[0].X + Ticker.GetActiveItems()[0].Width + 100.0f);

        Ticker.Hide();
        Run(Ticker, 10);
        Ticker.GraphicalUpdate(0);
        EXPECT_EQ(Ticker.GetTape(), nullptr);
        for (const FeNewsTicker::ActiveItem& Left : Ticker.GetActiveItems()) EXPECT_EQ(Left.pInstance, nullptr);
    }
    Gui::ScreenImpl::FreeHitRegions();
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
    EXPECT_TRUE(m_asserts.Entries().empty());
}

TEST_F(FeNewsTickerTest, PostedNewsCarriesItsFieldsAndTheEndWithdrawsTheCheck)
{
    const FeNewsParam Params[] = {{"Crew", "Moles"}, {"Half", nullptr}, {"Two", "2"}, {"Three", "3"}};
    FeNewsTicker::PostNews("Gui.Emblem.NoSaveWarning", 1000, 4, 1440, 14400, Params);
    ASSERT_EQ(m_Requests.Count("NewsDataSend"), 1u);
    const QelPlatform::DataPage& Sent = m_Requests.Last("NewsDataSend")->page;
    const auto Number = [&Sent](const char* pszField) {
        uint32_t uValue = 0;
        EXPECT_EQ(Sent.Get(pszField, uValue), kResult_Success) << pszField;
        return uValue;
    };
    EXPECT_EQ(Number("Priority"), 1000u);
    EXPECT_EQ(Number("ZoneFlags"), 4u);
    EXPECT_EQ(Number("Lifetime"), 1440u);
    EXPECT_EQ(Number("MaxRepeats"), 14400u);
    EXPECT_EQ(Number("TextHash"), Gui::Hash::Of("Gui.Emblem.NoSaveWarning"));
    // Of the first two pairs, only the whole one.
    std::vector<QelPlatform::DataPage> Pairs;
    ASSERT_TRUE(Sent.ReadDocket("Params", Pairs));
    ASSERT_EQ(Pairs.size(), 1u);
    XString Token, Replacement;
    Pairs[0].Get("Token", Token);
    Pairs[0].Get("Replacement", Replacement);
    EXPECT_STREQ(Token.CStr(), "Crew");
    EXPECT_STREQ(Replacement.CStr(), "Moles");

    {
        const QelPtr<FeNewsTicker> pTicker = new FeNewsTicker;
        pTicker->Start();
        EXPECT_EQ(FeNewsTicker::GetInstance(), pTicker.operator->());
        {
            const QelPtr<FeNewsTicker> pSecond = new FeNewsTicker;  // reported; the first stays the one that checks
            EXPECT_EQ(FeNewsTicker::GetInstance(), pTicker.operator->());
        }
        EXPECT_EQ(m_Requests.Count("NewsDataCheckStop"), 0u);
    }
    EXPECT_EQ(FeNewsTicker::GetInstance(), nullptr);
    EXPECT_EQ(m_Requests.Count("NewsDataCheckStop"), 1u);
    ASSERT_EQ(m_asserts.Entries().size(), 1u);
    EXPECT_EQ(m_asserts.Entries()[0].condition, "c_pTheInstance == 0");
}

}  // namespace
