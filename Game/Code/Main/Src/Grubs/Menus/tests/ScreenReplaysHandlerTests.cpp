// The replays screen on the shipped GUI records and texts (the staged run folder's "FrontEnd.gui"
// and English table) over a replay manager holding recorded segments: browsing the recent
// replays, the kept slots, the road that keeps a recent replay in a slot, and the store written
// when the player leaves.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"

#include "Grubs/Flow/ReplayMan.h"
#include "Grubs/FrontEnd/FeReplayButton.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Menus/ScreenReplaysHandler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace ReplaysScreenTest {

// The text a key shows in the loaded table.
std::string Localised(const char* pszKey)
{
    Gui::Text text;
    text.SetFromId(Gui::Hash::Of(pszKey));
    return text.GetChars();
}

// Recording times a day apart from 2026-01-01 00:00 UTC.
int64_t TimeOf(int32_t nId)
{
    return 1767225600 + static_cast<int64_t>(nId) * 86400;
}

// The local calendar is UTC while it lives.
class UtcScope
{
public:
    UtcScope()
    {
        if (const char* pszZone = std::getenv("TZ")) m_Old = pszZone;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcScope()
    {
        if (m_Old) ::setenv("TZ", m_Old->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> m_Old;
};

class ScreenReplaysTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        zone.emplace();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        // The replay store's drive, on the test's own folder.
        scripts.MountAlso("root");
        replays = new ReplayMan();
        asserts.Clear();
    }

    void TearDown() override
    {
        screen = nullptr;
        FrontEndTest::TearDown();
        replays = nullptr;
        zone.reset();
    }

    // A recorded segment moved under the id, with its time.
    void Record(int32_t nId) const
    {
        replays->GetWorking()->SetTime(TimeOf(nId));
        ASSERT_EQ(replays->MoveSegment(0, static_cast<uint32_t>(nId)), S_OK);
    }

    void Open()
    {
        PushScreens({"BlankScreen"});
        screen = static_cast<ScreenReplaysHandler*>(FeGoToScreen(H("ScreenReplays"), 0.0f, 0));
        ASSERT_NE(screen, nullptr);
        FinishChange();
        Gui::CoreImpl::Pump();
        CallLog().clear();
    }

    Gui::BaseItemImpl* Item(const char* pszPath) const { return screen->GetScreen().FindPath(pszPath).Get(); }
    FeReplayButton* Button(const char* pszName) const
    {
        Gui::BaseItemImpl* pItem = Item(pszName);
        EXPECT_TRUE(pItem && pItem->IsKindOf(FeReplayButton::g_TypeId)) << pszName;
        return static_cast<FeReplayButton*>(pItem);
    }
    bool Shown(const char* pszPath) const { return Item(pszPath)->AreAnyFlags(Gui::kBaseFlag_Shown); }
    bool Selectable(const char* pszPath) const { return Item(pszPath)->AreAnyFlags(Gui::kBaseFlag_Active); }
    std::string Description(const char* pszButton) const
    {
        const std::string path = std::string(pszButton) + ".TextDescriptive";
        return static_cast<Gui::TextItemImpl*>(Item(path.c_str()))->GetText().GetChars();
    }
    std::string Image(const char* pszButton) const
    {
        const std::string path = std::string(pszButton) + ".Image";
        return static_cast<Gui::IconItemImpl*>(Item(path.c_str()))->GetIconName().GetChars();
    }
    // The replay id each kept slot remembers, slot 1 first.
    std::vector<int32_t> SlotIds() const
    {
        std::vector<int32_t> ids;
        for (int k = 1; k <= 5; ++k) ids.push_back(Button(("PermanentFile" + std::to_string(k)).c_str())->GetReplayId());
        return ids;
    }
    std::optional<int64_t> TimeUnder(uint32_t uId) const
    {
        int64_t nTime = 0;
        return replays->GetSegmentTime(uId, nTime) ? std::optional<int64_t>(nTime) : std::nullopt;
    }

    // A press of the screen's item, as the button announces it.
    void Press(const char* pszItem, int32_t nUser = 0)
    {
        Gui::UserEventImpl pressed(kGuiEvent_Activated, Item(pszItem), nUser);
        screen->GetScreen()->HandleEvent(&pressed);
    }
    // A press of one of the open pop-up's items; null sends the event to the pop-up itself.
    void PressPopup(const char* pszItem, int32_t nUser = 0, int32_t nKind = kGuiEvent_Activated)
    {
        const Gui::Ref<Gui::GridItemImpl> popup = screen->GetPopup();
        ASSERT_TRUE(popup);
        Gui::UserEventImpl pressed(nKind, pszItem ? popup.FindPath(pszItem).Get() : popup.Get(), nUser);
        popup->HandleEvent(&pressed);
    }
    std::string PopupText(const char* pszPath) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = screen->GetPopup().FindPath(pszPath);
        if (item && item->IsKindOf(Gui::FlowItemImpl::g_TypeId)) return Gui::Ref<Gui::FlowItemImpl>(item).GetText().GetChars();
        return Gui::Ref<Gui::TextItemImpl>(item).GetText().GetChars();
    }
    int32_t FocusOf(int32_t nUser) const { return screen->GetScreen()->GetUserIndex(nUser); }
    int32_t IndexOf(const char* pszItem) const { return screen->GetScreen()->FindIndexById(H(pszItem)); }
    void GoBack(int32_t nUser = 0)
    {
        Gui::UserEventImpl back(kGuiEvent_BackActivated, screen->GetScreen().Get(), nUser);
        screen->GetScreen()->HandleEvent(&back);
        screen = nullptr;
        FinishChange();
        // The screen's kill, then what its handler queued as it went.
        Gui::CoreImpl::Pump();
        Gui::CoreImpl::Pump();
    }
    // The kept ids of the replay store on disk in ascending order, none when it does not read.
    std::optional<std::vector<uint32_t>> StoredIds() const
    {
        if (XFAILED(replays->LoadReplays())) return std::nullopt;
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < replays->GetKept().GetCount(); ++i) ids.push_back(replays->GetKept().GetAt(i)->GetPermID());
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    std::optional<UtcScope> zone;
    QelPtr<ReplayMan> replays;
    ScreenReplaysHandler* screen = nullptr;
};

TEST(ScreenReplaysDateTest, TheDateIsTheFixedFormatOfTheLocalTime)
{
    const UtcScope zone;
    const struct
    {
        int64_t nTime;
        const char* pszDate;
    } cases[] = {
        {0, "1970-01-01 00:00"},
        {1767225600 + 13 * 3600 + 7 * 60 + 59, "2026-01-01 13:07"},
        // Beyond the calendar's range: no text rather than a wrong one.
        {INT64_MAX, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenReplaysHandler::FormatReplayDate(c.nTime), c.pszDate) << c.nTime;
}

TEST_F(ScreenReplaysTest, TheRecentReplaysStepByTheArrowsAndTheKeptSlotsShowTheirOwnIds)
{
    Record(2);
    Record(4);
    Record(7);
    Record(9);
    Open();
    EXPECT_FALSE(Shown("SavePrompt"));
    EXPECT_FALSE(Shown("ArrowLeft.TextDescriptive"));
    EXPECT_FALSE(Shown("ArrowRight.TextDescriptive"));

    EXPECT_EQ(SlotIds(), (std::vector<int32_t>{-1, 7, -1, 9, -1}));
    EXPECT_EQ(Description("PermanentFile2"), "2026-01-08 00:00");
    EXPECT_EQ(Image("PermanentFile2"), "ReplayPlaceholder7");
    EXPECT_TRUE(Selectable("PermanentFile2"));
    EXPECT_FALSE(Selectable("PermanentFile1"));
    EXPECT_EQ(Image("PermanentFile1"), "ReplayEmpty");

    const struct
    {
        const char* pszArrow;
        int32_t nShown;
    } steps[] = {{nullptr, 2}, {"ArrowRight", 4}, {"ArrowRight", 4}, {"ArrowLeft", 2}, {"ArrowLeft", 2}};
    for (const auto& step : steps) {
        if (step.pszArrow) Press(step.pszArrow);
        const char* pszStep = step.pszArrow ? step.pszArrow : "opened";
        EXPECT_EQ(screen->GetTemporaryShown(), step.nShown) << pszStep;
        EXPECT_EQ(Button("TemporaryFile")->GetReplayId(), step.nShown) << pszStep;
        EXPECT_EQ(Image("TemporaryFile"), "ReplayPlaceholder" + std::to_string(step.nShown)) << pszStep;
    }
    // A kept replay's pop-up offers view and upload, and either only closes it.
    Press("PermanentFile4");
    ASSERT_TRUE(screen->GetPopup());
    EXPECT_EQ(screen->GetPopup().GetId(), H("ReplayPopup1"));
    EXPECT_EQ(PopupText("ButtonA.TextDescriptive"), Localised("Gui.Replay.View"));
    EXPECT_EQ(PopupText("ButtonB.TextDescriptive"), Localised("Gui.Replay.Upload"));
    EXPECT_FALSE(Localised("Gui.Replay.Upload").empty());
    PressPopup("ButtonB");
    EXPECT_FALSE(screen->GetPopup());
    EXPECT_EQ(screen->GetMode(), ScreenReplaysHandler::kMode_Browse);
    EXPECT_EQ(screen->GetSlotChosen(), 4);
    // An empty slot opens nothing in browse mode.
    Press("PermanentFile1");
    EXPECT_FALSE(screen->GetPopup());
    EXPECT_TRUE(asserts.Entries().empty());
}

TEST_F(ScreenReplaysTest, KeepingARecentReplayMovesItIntoThePressedSlotAndLeavingWritesTheStore)
{
    Record(2);
    Record(4);
    Record(7);
    Open();
    // The recent replay's pop-up; its keep entry puts the acting user into save mode.
    Press("TemporaryFile", 1);
    ASSERT_TRUE(screen->GetPopup());
    EXPECT_EQ(PopupText("ButtonB.TextDescriptive"), Localised("Gui.Replay.Save"));
    PressPopup("ButtonB", 1);
    EXPECT_FALSE(screen->GetPopup());
    EXPECT_EQ(screen->GetMode(), ScreenReplaysHandler::kMode_Save);
    EXPECT_TRUE(Shown("SavePrompt"));
    EXPECT_EQ(FocusOf(1), IndexOf("PermanentFile1"));
    for (const char* pszItem : {"TemporaryFile", "ArrowLeft", "ArrowRight"}) EXPECT_FALSE(Selectable(pszItem)) << pszItem;
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(Selectable(("PermanentFile" + std::to_string(k)).c_str())) << k;

    // An occupied slot asks before replacing; the dialog's cancel keeps everything.
    Press("PermanentFile2", 1);
    ASSERT_TRUE(screen->GetPopup());
    EXPECT_EQ(screen->GetPopup().GetId(), H("StandardDialog2"));
    EXPECT_EQ(PopupText("Title"), Localised("Gui.Common.Save"));
    EXPECT_EQ(PopupText("Body"), Localised("Gui.Replay.ConfirmOverwrite"));
    EXPECT_EQ(PopupText("ButtonA.TextDescriptive"), Localised("Gui.Common.Yes"));
    PressPopup(nullptr, 1, kGuiEvent_BackActivated);
    EXPECT_FALSE(screen->GetPopup());
    EXPECT_EQ(screen->GetMode(), ScreenReplaysHandler::kMode_Browse);
    EXPECT_EQ(TimeUnder(2), TimeOf(2));
    EXPECT_FALSE(screen->IsSaved());
    EXPECT_FALSE(Selectable("PermanentFile1")) << "an empty slot closes again in browse mode";

    // Again, into the empty slot 3, confirmed: the replay goes under that slot's own id.
    Press("TemporaryFile", 1);
    PressPopup("ButtonB", 1);
    Press("PermanentFile3", 1);
    EXPECT_EQ(PopupText("Body"), Localised("Gui.Replay.Confirm"));
    EXPECT_NE(Localised("Gui.Replay.Confirm"), Localised("Gui.Replay.ConfirmOverwrite"));
    PressPopup("ButtonA", 1);
    EXPECT_FALSE(screen->GetPopup());
    EXPECT_EQ(TimeUnder(2), std::nullopt);
    EXPECT_EQ(TimeUnder(8), TimeOf(2));
    EXPECT_EQ(SlotIds(), (std::vector<int32_t>{-1, 7, 8, -1, -1}));
    EXPECT_EQ(Description("PermanentFile3"), ScreenReplaysHandler::FormatReplayDate(TimeOf(2)));
    EXPECT_TRUE(screen->IsSaved());
    // The moved replay no longer shows as recent: the next one does, and the acting user's
    // selection is back on it.
    EXPECT_EQ(screen->GetTemporaryShown(), 4);
    EXPECT_EQ(Button("TemporaryFile")->GetReplayId(), 4);
    EXPECT_EQ(screen->GetMode(), ScreenReplaysHandler::kMode_Browse);
    EXPECT_EQ(FocusOf(1), IndexOf("TemporaryFile"));
    EXPECT_TRUE(Selectable("TemporaryFile"));

    // Replacing the kept 7 with the last recent replay leaves nothing recent to keep.
    Press("TemporaryFile");
    PressPopup("ButtonB");
    Press("PermanentFile2");
    PressPopup("ButtonA");
    EXPECT_EQ(TimeUnder(7), TimeOf(4));
    EXPECT_EQ(screen->GetTemporaryShown(), ScreenReplaysHandler::kNone);
    EXPECT_FALSE(Selectable("TemporaryFile"));
    Press("TemporaryFile");
    EXPECT_FALSE(screen->GetPopup()) << "an empty temporary slot has nothing to keep";

    EXPECT_FALSE(StoredIds()) << "nothing is written before the player leaves";
    GoBack();
    EXPECT_EQ(StoredIds(), (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{});
}

TEST_F(ScreenReplaysTest, AnEmptyLastSlotTakesItsOwnIdWhenTheOtherKeptIdsAreUsed)
{
    Record(3);
    for (int32_t nId = 6; nId <= 9; ++nId) Record(nId);
    Open();
    Press("TemporaryFile");
    PressPopup("ButtonB");
    Press("PermanentFile5");
    EXPECT_EQ(PopupText("Body"), Localised("Gui.Replay.Confirm"));
    PressPopup("ButtonA");
    EXPECT_EQ(SlotIds(), (std::vector<int32_t>{6, 7, 8, 9, 10}));
    EXPECT_EQ(TimeUnder(10), TimeOf(3));
    for (uint32_t uId = 6; uId <= 9; ++uId) EXPECT_EQ(TimeUnder(uId), TimeOf(static_cast<int32_t>(uId))) << uId;
    EXPECT_EQ(TimeUnder(0), 0) << "the recording in progress was not replaced";
}

TEST_F(ScreenReplaysTest, LeavingWithoutKeepingWritesNothingAndTheOpenPopUpGoesWithTheScreen)
{
    Record(1);
    Open();
    Press("TemporaryFile");
    const Gui::Ref<Gui::GridItemImpl> first = screen->GetPopup();
    ASSERT_TRUE(first);
    // A second pop-up replaces the first.
    Press("TemporaryFile");
    ASSERT_TRUE(screen->GetPopup());
    EXPECT_NE(screen->GetPopup().Get(), first.Get());
    EXPECT_TRUE(first->AreAnyFlags(Gui::kBaseFlag_KillPending));
    GoBack();
    EXPECT_FALSE(StoredIds());
    EXPECT_EQ(TimeUnder(1), TimeOf(1));
    EXPECT_EQ(FeGetGuiRootGrid()->FindIndexById(H("ReplayPopup1")), -1) << "the pop-up was killed with the screen";
}

TEST_F(ScreenReplaysTest, WithoutAReplayManagerEverySlotIsEmpty)
{
    replays = nullptr;
    Open();
    EXPECT_EQ(SlotIds(), (std::vector<int32_t>(5, -1)));
    EXPECT_EQ(screen->GetTemporaryShown(), ScreenReplaysHandler::kNone);
    EXPECT_FALSE(Selectable("TemporaryFile"));
    Press("TemporaryFile");
    Press("ArrowRight");
    EXPECT_FALSE(screen->GetPopup());
    GoBack();
    EXPECT_TRUE(asserts.Entries().empty());
}

}  // namespace ReplaysScreenTest
}  // namespace FeTest
