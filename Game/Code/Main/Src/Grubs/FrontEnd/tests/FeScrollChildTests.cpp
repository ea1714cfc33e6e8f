// The scroll lists' entries: rescaling a subtree, the events they raise for their list, the tick
// of the selected entry and the speech bank's caption.

#include "Grubs/FrontEnd/tests/FeScrollTestSupport.h"

#include "Grubs/tests/GuiTextTestSupport.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/ResourceGroupMan.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

namespace FeTest {

namespace {

// Checks single list entries outside any list: how a new scale spreads through an entry's subtree,
// which events its parent receives, when the tick shows, and where a speech bank's caption comes
// from. SetUp adds a speech bank record and then starts the front end, after which Make builds an
// entry from a record by name. Tests act on that entry and look up its inner items by path to read
// sizes, positions, flags and text. The call log is shared by the entry and the test's own parent
// handler, so its order shows who was told first.
class FeScrollChildTest : public FeScrollTest
{
protected:
    void SetUp() override
    {
        FeScrollTest::SetUp();
        AddEntryRecord(writer, "Speech", FeScrollSpeechbankItem::g_TypeId);
        Start();
    }

    // The entry is created without a parent. The log is cleared afterwards so that calls made
    // during creation do not show up in what a test compares.
    template <class T = FeScrollChildImpl>
    Gui::Ref<T> Make(const char* pszRecord)
    {
        Gui::Ref<T> entry;
        Gui::BaseItem::Create(nullptr, entry, H(pszRecord));
        CallLog().clear();
        return entry;
    }
    // An empty path stands for the entry itself, so one helper serves the root and its
    // descendants.
    static Gui::BaseItemImpl* At(const Gui::Ref<FeScrollChildImpl>& entry, const char* pszPath)
    {
        return *pszPath ? entry->FindPath(pszPath) : entry.Get();
    }
    static std::array<float, 2> SizeAt(const Gui::Ref<FeScrollChildImpl>& entry, const char* pszPath)
    {
        const Gui::BaseItemImpl* pItem = At(entry, pszPath);
        return {pItem->GetWidth(), pItem->GetHeight()};
    }
};

TEST_F(FeScrollChildTest, ScalingResizesTheSubtreeExceptTheFixedBoxAndTextSizesFollowTheHeight)
{
    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;
    grm->fonts = {"Font"};
    // The fake manager knows the font that the text asks for, which lets the text load. It is
    // revoked at the end of the test so that it does not outlive it.
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, grm);
    struct Case
    {
        float x, y;
        std::vector<std::string> log;
        std::array<float, 2> entry, button, tick, box, label;
        std::array<float, 2> tickAt, textAt, labelAt;
        float fTextSize;
        bool bTextLoaded;
    };
    // Scaling to the current 1 by 1 calls no hook. Halving x takes the entry from 100 to 50 wide,
    // the button from 90 to 45 and the label's x from 20 to 10, and leaves the font at 20. Halving
    // y takes the heights down likewise and the font from 20 to 10. The logged pair is the old
    // scale, which is why it reads 1 and 1 in both.
    const Case cases[] = {
        {1.0f, 1.0f, {}, {100, 50}, {90, 40}, {10, 10}, {30, 30}, {40, 10}, {0, 10}, {20, -10}, {10, 20}, 20.0f, true},
        {0.5f, 1.0f, {"scale 1.000000 1.000000"}, {50, 50}, {45, 40}, {5, 10}, {30, 30}, {20, 10}, {0, 10}, {10, -10}, {5, 20}, 20.0f, true},
        {1.0f, 0.5f, {"scale 1.000000 1.000000"}, {100, 25}, {90, 20}, {10, 5}, {30, 30}, {40, 5}, {0, 5}, {20, -5}, {10, 10}, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " x " << c.y);
        const Gui::Ref<FeScrollChildImpl> entry = Make("Entry");
        entry->SetFlags(Gui::kBaseFlag_Shown, 0);
        // Drawn once at identity before the scale changes, so that the text has been loaded and a
        // later unloaded state can be put down to the scaling.
        entry->Draw(0, Gui::ChildLayout::Identity());
        entry->SetCurrentScale(c.x, c.y);
        EXPECT_EQ(CallLog(), c.log);
        EXPECT_EQ(SizeAt(entry, ""), c.entry);
        EXPECT_EQ(SizeAt(entry, "Button"), c.button);
        EXPECT_EQ(SizeAt(entry, "Button.TickBox"), c.tick);
        EXPECT_EQ(SizeAt(entry, "Button.BoxXBoxA"), c.box);
        // The text item's own box keeps 80 by 20 at every scale; its font size and its position in
        // the button are what follow.
        EXPECT_EQ(SizeAt(entry, "Button.TextDescriptive"), (std::array<float, 2>{80, 20}));
        EXPECT_EQ(SizeAt(entry, "Label"), c.label);
        const auto* pButton = static_cast<Gui::ListItemImpl*>(At(entry, "Button"));
        const auto position = [](const Gui::ListItemImpl* pList, int32_t i) {
            const Gui::Vector2 v = pList->GetChildPosition(i);
            return std::array<float, 2>{v.x, v.y};
        };
        EXPECT_EQ(position(pButton, 0), c.tickAt);
        EXPECT_EQ(position(pButton, 1), c.textAt);
        EXPECT_EQ(position(entry.Get(), 1), c.labelAt);
        const auto* pText = static_cast<Gui::TextItemImpl*>(At(entry, "Button.TextDescriptive"));
        EXPECT_EQ(pText->GetFontSize(), c.fTextSize);
        // A changed height changes the font size, and the text is then no longer loaded. A change
        // of width alone leaves it loaded.
        EXPECT_EQ(pText->IsLoaded(), c.bTextLoaded);
        EXPECT_EQ(entry->GetCurrentScaleX(), c.x);
        EXPECT_EQ(entry->GetCurrentScaleY(), c.y);
    }
    Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, grm);
}

TEST_F(FeScrollChildTest, AScaleOfZeroIsReportedAndLeavesTheTreeAsItIs)
{
    const Gui::Ref<FeScrollChildImpl> entry = Make("Entry");
    // One zero axis is enough to be refused. NAN compares unequal to zero, so the condition as
    // worded in the report would let it through; the third pair shows that it is refused as well.
    for (const auto& scale : {std::array<float, 2>{0.0f, 1.0f}, {1.0f, 0.0f}, {NAN, 1.0f}}) {
        entry->SetCurrentScale(scale[0], scale[1]);
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{"m_CurrentScale.m_X!=0 && m_CurrentScale.m_Y!=0 && "
                                                             "\"Never scale to zero, should just be made invisible\""});
    }
    // Called with an old scale of zero, the hook reports and rescales nothing either.
    entry->OnScaleChanged(0.0f, 1.0f);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"OldScale.m_X!=0 && OldScale.m_Y!=0 && "
                                                         "\"Never scale to zero, should just be made invisible\""});
    EXPECT_EQ(SizeAt(entry, ""), (std::array<float, 2>{100, 50}));
    EXPECT_EQ(SizeAt(entry, "Label"), (std::array<float, 2>{40, 10}));
    EXPECT_EQ(entry->GetCurrentScaleX(), 1.0f);
    // The only hook call in the log is the direct one, so the three refused scales never reached
    // it. Sizes and stored scale are still those from the start.
    EXPECT_EQ((Logged("scale")), (std::vector<std::string>{"scale 0.000000 1.000000"}));
}

TEST_F(FeScrollChildTest, EntriesTellTheirParentOfFocusAndNavigationAsThemselves)
{
    const Gui::Ref<Gui::GridItemImpl> parent(new Gui::GridItemImpl);
    parent->SetHandler([](Gui::BaseItemImpl*, Gui::BaseEventImpl* pEvent) {
        std::string entry = "parent " + std::to_string(pEvent->GetKind());
        if (pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId)) {
            const auto* pUser = static_cast<Gui::UserEventImpl*>(pEvent);
            entry += " user " + std::to_string(pUser->GetUser());
            entry += pUser->GetItem() && pUser->GetItem()->GetId() == H("Entry") ? " entry" : " other";
        }
        LogCall(entry);
        // The parent handles one kind only, so the cases below can tell whether its answer is
        // passed back to whoever raised the event.
        return pEvent->GetKind() == Gui::kEvent_NavigateLeft;
    });
    const Gui::Ref<FeScrollChildImpl> entry = Make("Entry");
    parent.AddChild(entry);
    // The events are raised on the button inside the entry. That makes the item in the log tell
    // the entry's own event from the button's event passed on.
    Gui::BaseItemImpl* pButton = At(entry, "Button");

    struct Case
    {
        int32_t nKind;
        bool bHandled;
        std::vector<std::string> log;
    };
    // Gaining focus reaches the parent twice, first as kind 54 from the entry and then as the
    // button's own event. Navigation reaches it once, with the entry in the button's place, and
    // the button's version does not follow even when the parent declines, as with down. Losing
    // focus is just passed on.
    const Case cases[] = {
        {Gui::kEvent_FocusGained, false, {"parent 54 user 2 entry", "parent 7 user 2 other"}},
        {Gui::kEvent_NavigateLeft, true, {"parent 21 user 2 entry"}},
        {Gui::kEvent_NavigateDown, false, {"parent 20 user 2 entry"}},
        {Gui::kEvent_FocusLost, false, {"parent 8 user 2 other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nKind);
        CallLog().clear();
        Gui::UserEventImpl event(c.nKind, pButton, 2);
        EXPECT_EQ(entry->HandleEvent(&event), c.bHandled);
        EXPECT_EQ(CallLog(), c.log);
    }
    // The pump is the entry's own.
    CallLog().clear();
    Gui::BaseEventImpl pump(Gui::kEvent_Pump);
    // The entry handles the pump itself, and the parent's handler logs nothing.
    EXPECT_TRUE(entry->HandleEvent(&pump));
    EXPECT_EQ(CallLog(), std::vector<std::string>{"pump"});
    parent.RemoveAll();
}

TEST_F(FeScrollChildTest, TheTickFollowsTheSelectionOnlyWhenItChanges)
{
    const Gui::Ref<FeScrollSpeechbankItem> entry = Make<FeScrollSpeechbankItem>("Speech");
    Gui::BaseItemImpl* pTick = entry->FindPath("Button.TickBox");
    entry->SetSelected(true);
    EXPECT_TRUE(pTick->AreAnyFlags(Gui::kBaseFlag_Shown));
    // Selecting the selected entry again leaves the tick to whoever hid it.
    pTick->SetFlags(0, Gui::kBaseFlag_Shown);
    // The flag is already set, so this call must not touch the tick. If it did, a tick hidden by
    // other code would come back with every repeated selection.
    entry->SetSelected(true);
    EXPECT_FALSE(pTick->AreAnyFlags(Gui::kBaseFlag_Shown));
    pTick->SetFlags(Gui::kBaseFlag_Shown, 0);
    entry->SetSelected(false);
    EXPECT_FALSE(pTick->AreAnyFlags(Gui::kBaseFlag_Shown));
    EXPECT_FALSE(entry->IsSelected());

    // The base kind stores the flag and shows no tick.
    const Gui::Ref<FeScrollChildImpl> plain = Make("Entry");
    plain->SetSelected(true);
    EXPECT_TRUE(plain->IsSelected());
    EXPECT_FALSE(plain->FindPath("Button.TickBox")->AreAnyFlags(Gui::kBaseFlag_Shown));
}

TEST_F(FeScrollChildTest, ASpeechBankEntryShowsItsBanksNameOnceABankIsSet)
{
    const GrubsTest::ScopedTextTable texts({{"Speech.Posh.Name", "Posh"}, {"Speech.Gruff.Name", "Gruff"}});
    const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    // A caption is found in steps: the bank's code gives a name, the name a group, the group's
    // SpeechBankName a text key, and the key the shown text. Posh ends as the text of
    // Speech.Posh.Name.
    std::string file = "File { Posh { Type = Speech; Speech { SpeechBankName = \"Speech.Posh.Name\"; } } "
                       "Gruff { Type = Speech; Speech { SpeechBankName = \"Speech.Gruff.Name\"; } } }";
    const QelPtr<XStaticStream> pStream = XStaticStream::Create(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_TRUE(XSUCCEEDED(groups->LoadScriptLibrary(pStream, "scripts:/Scripts/Speech.txt")));
    // The names are interned in logical mode, and the mode is set back before the entry is made.
    Property::SetMode(Property::kMode_Logical);
    const int32_t nPosh = Dictionary::Intern("Posh");
    const int32_t nGruff = Dictionary::Intern("Gruff");
    const int32_t nUnknown = Dictionary::Intern("Nobody");
    Property::SetMode(Property::kMode_Outside);

    const Gui::Ref<FeScrollSpeechbankItem> entry = Make<FeScrollSpeechbankItem>("Speech");
    const Gui::Ref<Gui::TextItemImpl> caption(entry->FindPath("Button.TextDescriptive"));
    entry->SetViewDistance(0);
    // Without a bank the requested distance of 0 is not taken and the entry counts as far away.
    // Once a bank is set, the same call gives 0.
    EXPECT_EQ(entry->GetViewDistance(), FeScrollChildImpl::kFarAway);

    entry->SetSpeechBank(nPosh);
    EXPECT_EQ(std::string(caption->GetText().GetChars()), "Posh");
    entry->SetViewDistance(0);
    EXPECT_EQ(entry->GetViewDistance(), 0u);

    // The same code refreshes nothing; a bank no group names keeps the caption.
    entry->SetText("Mine");
    // The caption was changed by hand just before, so a refresh here would show by bringing Posh
    // back.
    entry->SetSpeechBank(nPosh);
    EXPECT_EQ(std::string(caption->GetText().GetChars()), "Mine");
    // No group has this name, so there is no text to show and the old caption stays instead of
    // going blank.
    entry->SetSpeechBank(nUnknown);
    EXPECT_EQ(std::string(caption->GetText().GetChars()), "Mine");

    // The owner's own caption stays through every refresh and text.
    entry->SetCustomText(true);
    // The new bank is remembered although the caption is held. That is how the refresh after the
    // hold ends can show Gruff without the bank being set again.
    entry->SetSpeechBank(nGruff);
    entry->SetText("Other");
    EXPECT_EQ(std::string(caption->GetText().GetChars()), "Mine");
    entry->SetCustomText(false);
    entry->Refresh();
    EXPECT_EQ(std::string(caption->GetText().GetChars()), "Gruff");

    // A null text is reported and then ignored, so the caption is not cleared.
    entry->SetText(nullptr);
    EXPECT_EQ(TakeConditions(), std::vector<std::string>{"pszText!=0 && \"No Text supplied\""});
    EXPECT_EQ(std::string(caption->GetText().GetChars()), "Gruff");
}

}  // namespace

}  // namespace FeTest
