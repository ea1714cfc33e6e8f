// The pick list: its rows and arrows as entries come and scroll, the looks of headings and
// choices, the report to the observers and the list's end with its pop-up, and the focus of the
// pointer and d-pad variants.

#include "Grubs/FrontEnd/tests/FePickListTestSupport.h"

#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/FrontEnd/FePickList.h"
#include "Grubs/FrontEnd/FePickListDpad.h"
#include "Grubs/FrontEnd/FePickListPointer.h"
#include "Grubs/Users/InputSystem.h"

#include <cmath>

namespace FeTest {
namespace {

constexpr uint32_t kPickUser = 0;

struct PickEntry
{
    enum Kind { kHeading, kItem, kPair } eKind = kItem;
    std::string label;
    int32_t nValue1 = 0;
    int32_t nValue2 = 0;
};

std::vector<PickEntry> Items(int32_t nCount)
{
    std::vector<PickEntry> entries;
    for (int32_t i = 0; i < nCount; ++i) entries.push_back({PickEntry::kItem, "E" + std::to_string(i), 1, i});
    return entries;
}

void LogPick(int32_t nValue1, int32_t nValue2, int32_t nResult, void* pContext)
{
    LogCall("pick " + std::to_string(nValue1) + " " + std::to_string(nValue2) + " " + std::to_string(nResult) + " " +
            std::to_string(reinterpret_cast<uintptr_t>(pContext)));
}

class FePickListTest : public FePopupTest
{
protected:
    void SetUp() override
    {
        FePopupTest::SetUp();
        InputSystem::Initialise();
        for (int32_t i = 0; i < static_cast<int32_t>(kFeChannelCount); ++i)
            InputSystem::RegisterChannel(FeGetNavigationChannelName(static_cast<FeNavigationChannel>(i)));
        FeBindNavigationActions();
        grm->resources["FE_Button_001"] = {};
        grm->resources["FE_Button_004"] = {};
        grm->meshUniforms = {"FE_Button.Normal_highlightNum"};
        AddPickListScreen(writer);
        StartWithDialogs({});
        Gui::TextTableWriter texts;
        texts.Add("Gui.Scheme.CreateScheme", "Create a scheme");
        const std::string table = texts.Write();
        ASSERT_TRUE(Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size()));
        ItemNames()[H("ScreenPickListNew")] = "ScreenPickListNew";
    }
    void TearDown() override
    {
        list = nullptr;
        FePopupTest::TearDown();
        InputSystem::Shutdown();
        FeBindNavigationActions();
    }

    static Gui::Text T(const std::string& text) { return FePopupTest::T(text.c_str()); }

    // The list filled, observed (context 7) and shown, its fly-in over.
    void Open(const std::vector<PickEntry>& entries, bool bShow = true)
    {
        if (list && list->GetImpl()) {
            BackOut();
            SettleList();
        }
        list = new FePickList(H("ScreenPickListNew"), 4, kPickUser);
        for (const PickEntry& entry : entries) {
            if (entry.eKind == PickEntry::kHeading) list->AddHeading(T(entry.label));
            else list->AddItem(T(entry.label), T(entry.eKind == PickEntry::kPair ? entry.label + "R" : ""), entry.nValue1, entry.nValue2);
        }
        list->AddObserver(&LogPick, reinterpret_cast<void*>(7));
        if (!bShow) return;
        list->Show();
        SettleList();
        CallLog().clear();
    }
    void BackOut() const
    {
        Gui::UserEventImpl back(kGuiEvent_BackActivated, Popup().Get(), kPickUser);
        Popup()->HandleEvent(&back);
    }
    FePickListImpl& Impl() const { return *list->GetImpl(); }
    const Gui::Ref<Gui::GridItemImpl>& Popup() const { return Impl().GetPopup(); }
    // Clips end and the GUI pumps until nothing moves.
    void SettleList()
    {
        for (int i = 0; i < 60; ++i) {
            EndClips();
            Gui::CoreImpl::Pump();
        }
    }
    std::string Shown(const char* pszName) const
    {
        const Gui::Ref<Gui::BaseItemImpl> item = Popup().GetChildById(H(pszName));
        if (!item || !item.IsShown()) return "-";
        const Gui::Ref<Gui::TextItemImpl> text(Popup().FindPath((std::string(pszName) + ".TextDescriptive").c_str()));
        return text ? text->GetText().GetChars() : "?";
    }
    // What the rows show: the main buttons' labels, "-" for hidden.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r <= 4; ++r) rows.push_back(Shown(("Button" + std::to_string(r)).c_str()));
        return rows;
    }
    std::string Arrows() const
    {
        return std::string(Popup().GetChildById(H("ArrowUp")).IsShown() ? "up" : "-") + "/" +
               (Popup().GetChildById(H("ArrowDown")).IsShown() ? "down" : "-");
    }
    std::string Focus() const
    {
        const int32_t nIndex = Popup()->GetUserIndex(kPickUser);
        if (nIndex < 0) return "none";
        const auto it = m_Names.find(Popup()->GetChild(nIndex)->GetId());
        return it == m_Names.end() ? "?" : it->second;
    }
    // A channel pressed on the focused item, as the GUI hands it on.
    void Press(FeNavigationChannel eChannel)
    {
        const int32_t nIndex = Popup()->GetUserIndex(kPickUser);
        Gui::BaseItemImpl* pItem = nIndex >= 0 ? Popup()->GetChild(nIndex) : Popup().Get();
        Gui::InputEventImpl event(Gui::kEvent_InputPressed, pItem, kPickUser, FeGetNavigationChannel(eChannel), 1, 1.0f);
        pItem->HandleEvent(&event);
    }
    FeButtonItemImpl* Button(const char* pszName) const
    {
        return static_cast<FeButtonItemImpl*>(Popup().GetChildById(H(pszName)).Get());
    }

    QelPtr<FePickList> list;

private:
    std::map<uint32_t, std::string> m_Names = [] {
        std::map<uint32_t, std::string> names;
        for (int r = 0; r <= 4; ++r)
            for (const char* pszKind : {"Button", "ButtonLeft", "ButtonRight"}) {
                const std::string name = pszKind + std::to_string(r);
                names[Gui::Hash::Of(name.c_str())] = name;
            }
        names[Gui::Hash::Of("ArrowUp")] = "ArrowUp";
        names[Gui::Hash::Of("ArrowDown")] = "ArrowDown";
        return names;
    }();
};

// Few entries are centred; more than the rows scroll, the arrows saying which way.
TEST_F(FePickListTest, RowsShowTheEntriesCentredAndScrolledWithTheArrows)
{
    const struct
    {
        int32_t nEntries;
        std::vector<std::string> rows;
        std::string arrows;
    } cases[] = {
        {1, {"-", "E0", "-", "-", "-"}, "-/-"},
        {3, {"E0", "E1", "E2", "-", "-"}, "-/-"},
        {6, {"E0", "E1", "E2", "E3", "-"}, "-/down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nEntries);
        Open(Items(c.nEntries));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(Arrows(), c.arrows);
        EXPECT_EQ(Stack().back(), "ScreenPickListNew");
        list->SetSelection(-5, -5);
        EXPECT_EQ(Impl().GetTargetHead(), 0) << "no such choice: nothing changes";
    }

    // Scrolled by two with the focus on "ArrowDown": that arrow goes, the focus with it.
    ASSERT_TRUE(Impl().FocusRow(kPickUser, 4));
    list->SetSelection(1, 5);
    EXPECT_EQ(Impl().GetTargetHead(), 2);
    Impl().FocusRow(kPickUser, 4);
    SettleList();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"E2", "E3", "E4", "E5", "-"}));
    EXPECT_EQ(Arrows(), "up/-");
    EXPECT_EQ(Focus(), "ArrowUp");
}

// The first choice below the first page scrolls into view with the focus on it; a list of headings
// only stops at its last full page.
TEST_F(FePickListTest, TheFirstChoiceScrollsIntoView)
{
    std::vector<PickEntry> headings;
    for (int32_t i = 0; i < 5; ++i) headings.push_back({PickEntry::kHeading, "H" + std::to_string(i)});
    std::vector<PickEntry> withChoice = headings;
    withChoice.push_back({PickEntry::kItem, "C", 1, 0});
    const struct
    {
        const char* pszName;
        std::vector<PickEntry> entries;
        int32_t nHead;
        std::vector<std::string> rows;
        const char* pszFocus;
    } cases[] = {
        {"a choice after five headings", withChoice, 2, {"H2", "H3", "H4", "C", "-"}, "Button3"},
        {"headings only", headings, 1, {"H1", "H2", "H3", "H4", "-"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Open(c.entries);
        EXPECT_EQ(Impl().GetTargetHead(), c.nHead);
        EXPECT_EQ(Rows(), c.rows);
        if (c.pszFocus) {
            EXPECT_EQ(Focus(), c.pszFocus);
        }
        EXPECT_TRUE(TakeConditions().empty());
    }
}

// A scroll one entry away: the speed follows 0.3 of the distance, changes by at most 0.2 a step,
// and the position snaps once within 0.01; the incoming row shows only past a fraction of 0.01,
// and the pump item is queued only while the list moves.
TEST_F(FePickListTest, AScrollEasesTowardsItsTargetAndSnaps)
{
    Open(Items(6));
    const Gui::Ref<Gui::BaseItemImpl>& pump = Impl().GetPumpItem();
    EXPECT_FALSE(pump->AreAnyFlags(Gui::kBaseFlag_PumpPending)) << "at rest";
    list->SetSelection(1, 1);
    ASSERT_EQ(Impl().GetTargetHead(), 1);
    // The first steps by hand: the speed 0.3 of the distance, rising by at most 0.2 a step.
    const float positions[] = {0.2f, 0.44f, 0.608f, 0.7256f};
    for (size_t i = 0; i < std::size(positions); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(Impl().GetScrollPosition(), positions[i], 1e-5f);
        EXPECT_TRUE(pump->AreAnyFlags(Gui::kBaseFlag_PumpPending)) << "moving";
        const float fFraction = positions[i];
        EXPECT_NEAR(Button("Button0")->GetContentScale().y, 1.0f - fFraction, 1e-5f) << "row 0 shrinks";
        EXPECT_NEAR(Button("Button4")->GetContentScale().y, fFraction, 1e-5f) << "the incoming row grows";
        Gui::CoreImpl::Pump();
    }
    int32_t nSteps = static_cast<int32_t>(std::size(positions));
    while (Impl().GetScrollSpeed() != 0.0f && nSteps < 100) {
        const float fFraction = Impl().GetScrollPosition() - std::floor(Impl().GetScrollPosition());
        EXPECT_EQ(Shown("Button4") != "-", fFraction >= 0.01f) << "step " << nSteps;
        EXPECT_LE(Impl().GetScrollPosition(), 1.0f) << "never past the target, step " << nSteps;
        Gui::CoreImpl::Pump();
        ++nSteps;
    }
    EXPECT_GT(nSteps, 3) << "eased, not jumped";
    EXPECT_EQ(Impl().GetScrollPosition(), 1.0f);
    EXPECT_FALSE(pump->AreAnyFlags(Gui::kBaseFlag_PumpPending));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"E1", "E2", "E3", "E4", "-"}));
}

// Headings are grey, large and out of the focus; choices carry their colours; the scheme-making
// choice stands out.
TEST_F(FePickListTest, HeadingsAndChoicesTakeTheirLooks)
{
    Open({{PickEntry::kHeading, "Head"}, {PickEntry::kItem, "Plain", 1, 1}, {PickEntry::kItem, "Gui.Scheme.CreateScheme", 1, 2}});
    const struct
    {
        const char* pszButton;
        const char* pszMesh;
        float fSize;
        uint32_t uText0, uShadow0, uText2;
        bool bFocusable;
    } cases[] = {
        {"Button0", "FE_Button_004", 35.0f, 0x808080FF, 0, 0xFFFFFFFF, false},
        {"Button1", "FE_Button_001", 15.0f, 0xFFFFFFFF, 0x909199FF, 0xFFFFFFFF, true},
        {"Button2", "FE_Button_001", 15.0f, 0xBE00D9FF, 0x060606FF, 0xBE00D9FF, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszButton);
        FeButtonItemImpl* pButton = Button(c.pszButton);
        ASSERT_NE(pButton, nullptr);
        const Gui::Ref<Gui::MeshItemImpl> box(Gui::Ref<FeButtonItemImpl>(pButton).GetChildById(H("BoxButton")));
        EXPECT_STREQ(box->GetMeshName().GetChars(), c.pszMesh);
        const Gui::Ref<Gui::TextItemImpl> text(Gui::Ref<FeButtonItemImpl>(pButton).GetChildById(H("TextDescriptive")));
        EXPECT_EQ(text->GetFontSize(), c.fSize);
        EXPECT_EQ(pButton->GetStateLook(0).Text.GetValue(), c.uText0);
        EXPECT_EQ(pButton->GetStateLook(1).Text.GetValue(), c.uText0);
        if (c.uShadow0) {
            EXPECT_EQ(pButton->GetStateLook(0).Shadow.GetValue(), c.uShadow0);
        }
        EXPECT_EQ(pButton->GetStateLook(2).Text.GetValue(), c.uText2);
        EXPECT_EQ(pButton->AreAllFlags(0x7), c.bFocusable);
    }
    const Gui::Ref<Gui::TextItemImpl> create(Popup().FindPath("Button2.TextDescriptive"));
    EXPECT_EQ(create->GetColour().GetValue(), 0xBE00D9FFu);
    EXPECT_EQ(create->GetShadowColour().GetValue(), 0x060606FFu);
    EXPECT_TRUE(create->AreAnyFlags(0x40));
    EXPECT_FALSE(Gui::Ref<Gui::TextItemImpl>(Popup().FindPath("Button1.TextDescriptive"))->AreAnyFlags(0x40));
    EXPECT_EQ(Focus(), "Button1") << "the heading is passed over";
}

// The observers hear the choice once, in their order; the list then goes with its pop-up, and
// the handle that outlives it does nothing.
TEST_F(FePickListTest, TheChoiceIsReportedAndTheListGoesWithItsPopup)
{
    const struct
    {
        const char* pszName;
        bool bBack;
        std::vector<std::string> heard;
    } cases[] = {
        {"backing out", true, {"pick -1 -1 0 7", "pick -1 -1 0 8"}},
        {"the right button", false, {"pick 1 1 2 7", "pick 1 1 2 8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Open({{PickEntry::kPair, "A", 1, 0}, {PickEntry::kPair, "B", 1, 1}}, false);
        list->AddObserver(&LogPick, reinterpret_cast<void*>(8));
        list->AddObserver(&LogPick, reinterpret_cast<void*>(7));
        EXPECT_EQ(TakeConditions().size(), 1u) << "the same observer twice is refused";
        list->Show();
        list->AddItem(T("Late"), T(""), 9, 9);
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{"!m_Lock"});
        EXPECT_EQ(Impl().GetEntryCount(), 2u);
        SettleList();
        CallLog().clear();
        if (c.bBack) {
            BackOut();
        } else {
            Button("ButtonRight2")->Activate(kPickUser);
        }
        EXPECT_EQ(Logged("pick"), c.heard);
        FePickListImpl* pImpl = list->GetImpl();
        ASSERT_NE(pImpl, nullptr);
        EXPECT_TRUE(pImpl->IsClosing());
        SettleList();
        EXPECT_EQ(list->GetImpl(), nullptr) << "the list went with its pop-up";
        EXPECT_TRUE(Stack().empty());
        list->SetSelection(1, 1);
        EXPECT_EQ(TakeConditions(), std::vector<std::string>{"m_Impl"});
        EXPECT_EQ(Logged("pick"), c.heard) << "heard once";
    }

    // Headless the pop-up goes at once.
    grm->resources.erase("PopupLocator");
    Open(Items(2));
    BackOut();
    EXPECT_TRUE(Popup()->AreAnyFlags(Gui::kBaseFlag_KillPending));
    Gui::CoreImpl::Pump();
    EXPECT_EQ(list->GetImpl(), nullptr);
}

// Selecting: the headings above the choice come to the top, never past the end.
TEST_F(FePickListTest, ASelectionScrollsItsHeadingsToTheTop)
{
    Open(Items(8));
    list->SetSelection(1, 7);
    EXPECT_EQ(Impl().GetTargetHead(), 4);
    Open({{PickEntry::kItem, "A", 1, 0}, {PickEntry::kItem, "B", 1, 1}, {PickEntry::kHeading, "H"}, {PickEntry::kItem, "C", 1, 2},
          {PickEntry::kItem, "D", 1, 3}, {PickEntry::kItem, "E", 1, 4}, {PickEntry::kItem, "F", 1, 5}});
    list->SetSelection(1, 2);
    EXPECT_EQ(Impl().GetTargetHead(), 2) << "the heading above C is the top";
    SettleList();
    EXPECT_EQ(Focus(), "Button1");
}

// Pointer: the focus walks the rows to the arrow below, a click there scrolls one entry, and
// at the bottom the focus goes to the arrow above; the scroll channel scrolls too.
TEST_F(FePickListTest, ThePointerListScrollsOnlyByItsArrows)
{
    Open(Items(6));
    for (int i = 0; i < 3; ++i) Press(kFeChannel_NavigateDown);
    EXPECT_EQ(Focus(), "Button3");
    Press(kFeChannel_NavigateDown);
    EXPECT_EQ(Focus(), "ArrowDown");
    EXPECT_EQ(Impl().GetTargetHead(), 0) << "moving never scrolls";
    Button("ArrowDown")->Activate(kPickUser);
    EXPECT_EQ(Impl().GetTargetHead(), 1);
    SettleList();
    Button("ArrowDown")->Activate(kPickUser);
    SettleList();
    EXPECT_EQ(Impl().GetTargetHead(), 2);
    EXPECT_EQ(Focus(), "ArrowUp") << "the bottom: the arrow below went";
    Press(kFeChannel_NavigateScrollUp);
    EXPECT_EQ(Impl().GetTargetHead(), 1);
    EXPECT_TRUE(TakeConditions().empty());
}

// D-pad: moving past the last visible row scrolls one entry; the arrows show but never take the
// focus.
TEST_F(FePickListTest, TheDpadListScrollsWithItsFocus)
{
    auto* pList = new FePickListDpad(H("ScreenPickListNew"), 4, kPickUser);
    for (int32_t i = 0; i < 6; ++i) pList->AddEntry(T("E" + std::to_string(i)), T(""), 1, i, true, true, nullptr);
    pList->Show();
    SettleList();
    const Gui::Ref<Gui::GridItemImpl> popup = pList->GetPopup();
    EXPECT_FALSE(popup.GetChildById(H("ArrowDown"))->AreAllFlags(0x7));
    for (int i = 0; i < 4; ++i) pList->NavigateDown(kPickUser);
    EXPECT_EQ(pList->GetFocus(), 4u);
    EXPECT_EQ(pList->GetTargetHead(), 1);
    for (int i = 0; i < 4; ++i) pList->NavigateUp(kPickUser);
    EXPECT_EQ(pList->GetFocus(), 0u);
    EXPECT_EQ(pList->GetTargetHead(), 0);
    EXPECT_TRUE(TakeConditions().empty());
    Gui::UserEventImpl back(kGuiEvent_BackActivated, popup.Get(), kPickUser);
    popup->HandleEvent(&back);
    SettleList();
}

}  // namespace
}  // namespace FeTest
