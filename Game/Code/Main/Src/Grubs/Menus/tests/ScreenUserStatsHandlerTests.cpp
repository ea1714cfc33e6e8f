// The player statistics screen on the shipped GUI records and texts over a server documents
// double: the three documents fetched in turn, the screen leaving when one does not come, the
// panes' arrows and their scroll, the page change there and back, and the weapon page's details.

#include "Grubs/FrontEnd/tests/FeTestSupport.h"
#include "Grubs/tests/EquipDataTestSupport.h"

#include "Grubs/FrontEnd/FeScreenStackState.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/HudEquipMapping.h"
#include "Grubs/Menus/ScreenUserStatsHandler.h"
#include "Grubs/Online/IServerDocuments.h"

#include "XBase/QelObject.h"
#include "XBase/XMemStorage.h"

#include <map>
#include <string>
#include <vector>

namespace FeTest {
// Named: the unity build joins this file with other screens' tests.
namespace UserStatsScreenTest {

// Answers the documents a test gave it; the others stay under way.
class DocumentsDouble : public QelObject<IServerDocuments, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(DocumentsDouble)
        QEL_INTERFACE_ENTRY(IServerDocuments)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    int32_t Fetch(const QelPlatform::Gamer&, const char* pszName, QelPtr<QelScript::Datum>& Document) override
    {
        if (asked.empty() || asked.back() != pszName) asked.push_back(pszName);
        const auto it = answers.find(pszName);
        if (it == answers.end()) return 0;
        if (it->second.empty()) return IServerDocuments::kFetch_Failed;
        Document = QelScript::Datum::Parse(it->second.c_str(), static_cast<uint32_t>(it->second.size()), pszName);
        return Document ? IServerDocuments::kFetch_Ready : IServerDocuments::kFetch_Failed;
    }
    void Forget(const char* pszName) override { forgotten.push_back(pszName); }

    // The document's text by name; an empty text fails the fetch.
    std::map<std::string, std::string> answers;
    std::vector<std::string> asked;
    std::vector<std::string> forgotten;
};

// Crew-view entries of the general table: with the two weapon summaries they make eleven rows.
constexpr const char* kPlayerStats = R"(Answer
{
    PlayerStats
    {
        Entry { Group = "GamesPlayed"; Subgroup = "CrewMatch"; Stat = "Ranked"; Value = "8"; }
        Entry { Group = "GamesWon"; Subgroup = "CrewMatch"; Stat = "Ranked"; Value = "3"; }
    }
})";
constexpr const char* kLevelStats = "Answer { LevelStats { } }";
constexpr const char* kWeaponStats = R"(Answer
{
    WeaponStats
    {
        Entry { Group = "Bazooka"; Subgroup = "CrewMatch"; Stat = "ShotsFired"; Value = "12"; }
        Entry { Group = "Bazooka"; Subgroup = "CrewMatch"; Stat = "RoundLoser"; Value = "4"; }
    }
})";

class ScreenUserStatsTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartShipped());
        groups = new ResourceGroupMan();
        std::string enabled = GrubsTest::EquipEnabledGroups({"Grenade"});
        const QelPtr<XStaticStream> pStream = XStaticStream::Create(enabled.data(), static_cast<uint32_t>(enabled.size()));
        ASSERT_EQ(groups->LoadScriptLibrary(pStream, "groups"), S_OK);
        documents = new DocumentsDouble();
        Qelmo::Get()->RegisterInstance(CLSID_ServerDocuments, documents);
        for (const char* pszName : {"BlankScreen", ScreenUserStatsHandler::kGeneralScreen, ScreenUserStatsHandler::kWeaponScreen})
            ItemNames()[H(pszName)] = pszName;
        asserts.Clear();
    }
    void TearDown() override
    {
        screen = nullptr;
        FrontEndTest::TearDown();
        Qelmo::Get()->RevokeInstance(CLSID_ServerDocuments, documents);
        documents = nullptr;
        groups = nullptr;
    }

    // The screen over a blank one, in the crew view as the crew screens ask for it.
    void Open()
    {
        PushScreens({"BlankScreen"});
        screen = static_cast<ScreenUserStatsHandler*>(FeGoToScreen(H(ScreenUserStatsHandler::kGeneralScreen), 0.0f, 0));
        ASSERT_NE(screen, nullptr);
        screen->SetStatsView(UserStatRows::kView_Crew);
        FinishChange();
    }
    // GUI pumps: the fetch is asked again and the panes ease at each.
    static void Pump(int32_t nTimes = 1)
    {
        for (int32_t i = 0; i < nTimes; ++i) Gui::CoreImpl::Pump();
    }
    void AnswerAll()
    {
        documents->answers = {{"PlayerStats", kPlayerStats}, {"LevelStats", kLevelStats}, {"WeaponStats", kWeaponStats}};
        Pump(4);
    }

    Gui::GridItemImpl* Root() const { return screen->GetScreen().Get(); }
    Gui::BaseItemImpl* Item(const char* pszPath) const { return Root()->FindPath(pszPath); }
    bool Shown(const char* pszPath) const
    {
        Gui::BaseItemImpl* pItem = Item(pszPath);
        return pItem && pItem->AreAnyFlags(Gui::kBaseFlag_Shown);
    }
    std::string Text(const char* pszPath) const
    {
        return static_cast<Gui::TextItemImpl*>(Item(pszPath))->GetText().GetChars();
    }
    void Press(const char* pszItem)
    {
        Gui::UserEventImpl pressed(kGuiEvent_Activated, Item(pszItem), 0);
        Root()->HandleEvent(&pressed);
    }
    void Focus(Gui::BaseItemImpl* pItem)
    {
        Gui::UserEventImpl focus(Gui::kEvent_FocusGained, pItem, 0);
        Root()->HandleEvent(&focus);
    }
    GadgetButton* ButtonOf(uint32_t uEquip) const
    {
        static const HudEquipMapping s_Places;
        const int32_t nSlot = s_Places.GetEntry(0, static_cast<int32_t>(uEquip)).Slot;
        return static_cast<GadgetButton*>(screen->GetScreen().FindPathF("WeaponButton%02d", nSlot).Get());
    }
    std::vector<std::string> RowTexts(const char* pszFormat) const
    {
        std::vector<std::string> texts;
        for (int32_t n = 0; n < ScreenUserStatsHandler::kRowItems; ++n) {
            const std::string row = std::string(pszFormat) + std::to_string(n);
            texts.push_back(Shown(row.c_str()) ? Text((row + ".TextDescriptive").c_str()) : "-");
        }
        return texts;
    }

    QelPtr<ResourceGroupMan> groups;
    QelPtr<DocumentsDouble> documents;
    ScreenUserStatsHandler* screen = nullptr;
};

// The documents are asked for in turn, each once answered, after the cached ones are dropped; the
// panes fill as they come.
TEST_F(ScreenUserStatsTest, TheThreeDocumentsAreFetchedInTurn)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(documents->forgotten, (std::vector<std::string>{"PlayerStats", "WeaponStats", "LevelStats"}));
    Pump(3);
    EXPECT_EQ(documents->asked, (std::vector<std::string>{"PlayerStats"})) << "asked again while under way";
    EXPECT_EQ(screen->GetRequestStage(), ScreenUserStatsHandler::kStage_PlayerStats);

    AnswerAll();
    EXPECT_EQ(documents->asked, (std::vector<std::string>{"PlayerStats", "LevelStats", "WeaponStats"}));
    EXPECT_EQ(screen->GetRequestStage(), ScreenUserStatsHandler::kStage_WeaponStats);
    EXPECT_EQ(screen->GetRows().GetGeneralRows().size(), 11u);
    EXPECT_EQ(Text("GeneralStats0.TextDescriptive"), Gui::TextLibImpl::Lookup("Gui.Battleground.UserStats.BestWeapon"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"BlankScreen", "ScreenBattlegroundGeneralStats"}));
    EXPECT_TRUE(TakeConditions().empty());
}

// Whichever document does not come, and without the service at all, the screen goes back.
TEST_F(ScreenUserStatsTest, AMissingAnswerGoesBack)
{
    const struct
    {
        const char* pszCase;
        std::map<std::string, std::string> answers;
        bool bService;
    } cases[] = {
        {"player stats fail", {{"PlayerStats", ""}}, true},
        {"level stats fail", {{"PlayerStats", kPlayerStats}, {"LevelStats", ""}}, true},
        {"weapon stats fail", {{"PlayerStats", kPlayerStats}, {"LevelStats", kLevelStats}, {"WeaponStats", ""}}, true},
        {"no service", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        if (!c.bService) Qelmo::Get()->RevokeInstance(CLSID_ServerDocuments, documents);
        documents->answers = c.answers;
        ASSERT_NO_FATAL_FAILURE(Open());
        Pump(4);
        FinishChange();
        EXPECT_EQ(Stack(), (std::vector<std::string>{"BlankScreen"}));
        EXPECT_NEAR(FeGetScreenStackState().fTransitionTime, 300.0f, 1e-3f);
        Pump();
        FeKillScreens(FeGetScreenDepth());
        Pump();
        asserts.Clear();
        if (!c.bService) Qelmo::Get()->RegisterInstance(CLSID_ServerDocuments, documents);
    }
}

// With eleven rows the down arrow shows at offsets 0 to 4 and the up arrow at 1 to 5; the shown
// position eases to each new offset and stops on it; beyond the ends the reject cue plays.
TEST_F(ScreenUserStatsTest, ThePaneArrowsFollowTheOffsetAndTheScrollSettlesOnIt)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AnswerAll();
    Sounds();
    for (int32_t nOffset = 0; nOffset <= 5; ++nOffset) {
        SCOPED_TRACE(nOffset);
        EXPECT_EQ(screen->GetGeneralOffset(), nOffset);
        EXPECT_EQ(Shown("ArrowUpGeneral"), nOffset >= 1);
        EXPECT_EQ(Shown("ArrowDownGeneral"), nOffset <= 4);
        Pump(40);
        EXPECT_EQ(screen->GetGeneralScroll(), static_cast<float>(nOffset)) << "exactly on the row";
        EXPECT_EQ(RowTexts("GeneralStats")[0], screen->GetRows().GetGeneralRows()[static_cast<size_t>(nOffset)].label);
        EXPECT_EQ(RowTexts("GeneralStats")[6], "-") << "the seventh item shows only while moving";
        Press("ArrowDownGeneral");
    }
    EXPECT_EQ(screen->GetGeneralOffset(), 5) << "the last row is on show";
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"Fracas/Frontend/FE_Reject"}));

    // Two presses at once move the target two rows; the pane passes the row between.
    Press("ArrowUpGeneral");
    Press("ArrowUpGeneral");
    Pump();
    EXPECT_GT(screen->GetGeneralScroll(), 3.0f);
    EXPECT_LT(screen->GetGeneralScroll(), 5.0f);
    EXPECT_TRUE(Shown("GeneralStats6")) << "the incoming row while moving";
    Pump(40);
    EXPECT_EQ(screen->GetGeneralScroll(), 3.0f);

    // The game pane holds more rows than six.
    EXPECT_FALSE(Shown("ArrowUpGame"));
    EXPECT_TRUE(Shown("ArrowDownGame"));
    EXPECT_TRUE(Shown("CrewEmblem")) << "the crew view";
}

// The page change replaces the root and the top stack entry; twice over the general page comes
// back with its offsets and rows, and the handler lives on (the old roots' kills reach nothing).
TEST_F(ScreenUserStatsTest, TogglingThePageTwiceComesBackToTheGeneralPageAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AnswerAll();
    Press("ArrowDownGeneral");
    Press("ArrowDownGame");
    Pump(40);
    const std::vector<std::string> general = RowTexts("GeneralStats");
    const std::vector<std::string> game = RowTexts("GameStats");

    Press("ArrowRight");
    Pump(2);
    EXPECT_EQ(screen->GetPage(), ScreenUserStatsHandler::kPage_Weapons);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"BlankScreen", "ScreenBattlegroundWeaponStats"}));
    Press("ArrowLeft");
    Pump(2);
    EXPECT_EQ(screen->GetPage(), ScreenUserStatsHandler::kPage_General);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"BlankScreen", "ScreenBattlegroundGeneralStats"}));
    EXPECT_EQ(screen->GetGeneralOffset(), 1);
    EXPECT_EQ(screen->GetGameOffset(), 1);
    EXPECT_EQ(RowTexts("GeneralStats"), general);
    EXPECT_EQ(RowTexts("GameStats"), game);
    EXPECT_FALSE(Shown("ArrowUpGeneral.TextDescriptive"));

    // The new page scrolls on its own pump item, and Back leaves from it.
    Press("ArrowUpGeneral");
    Pump(40);
    EXPECT_EQ(screen->GetGeneralScroll(), 0.0f);
    EXPECT_TRUE(TakeConditions().empty());
    FeGoBack(0.0f, 0);
    FinishChange();
    Pump();
    EXPECT_EQ(Stack(), (std::vector<std::string>{"BlankScreen"}));
    screen = nullptr;
}

// On the weapon page an enabled item shows its nine counters; the others, a disabled one among
// them, hide the name and all eighteen row items.
TEST_F(ScreenUserStatsTest, TheWeaponPageShowsTheFocusedItemsCounters)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    AnswerAll();
    Press("ArrowRight");
    Pump();
    GadgetButton* pBazooka = ButtonOf(kEquip_Bazooka);
    GadgetButton* pGrenade = ButtonOf(kEquip_Grenade);
    ASSERT_NE(pBazooka, nullptr);
    ASSERT_NE(pGrenade, nullptr);
    EXPECT_EQ(pBazooka->GetViewMode(), GadgetButton::kView_Usable);
    EXPECT_EQ(pBazooka->GetAmmo(), GadgetButton::kUnlimitedAmmo);
    EXPECT_EQ(pGrenade->GetViewMode(), GadgetButton::kView_Empty);

    const auto shownRows = [&] {
        int32_t nShown = 0;
        for (int32_t i = 0; i < ScreenUserStatsHandler::kDetailRows; ++i)
            nShown += Shown(("StatName" + std::to_string(i)).c_str()) + Shown(("StatValue" + std::to_string(i)).c_str());
        return nShown;
    };
    Focus(pBazooka);
    EXPECT_TRUE(Shown("TextWeaponName"));
    EXPECT_EQ(Text("TextWeaponName"), Gui::TextLibImpl::Lookup("Gui.WeaponPanel.Bazooka.Prompt"));
    EXPECT_EQ(shownRows(), 18);
    EXPECT_EQ(Text("StatName0"), Gui::TextLibImpl::Lookup("Gui.Battleground.WeaponStats.TimesUsed"));
    EXPECT_EQ(Text("StatValue0"), "12");
    EXPECT_EQ(Text("StatValue8"), "4") << "round loser";
    EXPECT_EQ(Text("StatValue1"), "0");

    for (Gui::BaseItemImpl* pOther : {static_cast<Gui::BaseItemImpl*>(pGrenade), Item("ArrowLeft")}) {
        Focus(pBazooka);
        Focus(pOther);
        EXPECT_FALSE(Shown("TextWeaponName"));
        EXPECT_EQ(shownRows(), 0);
    }
}

}  // namespace UserStatsScreenTest
}  // namespace FeTest
