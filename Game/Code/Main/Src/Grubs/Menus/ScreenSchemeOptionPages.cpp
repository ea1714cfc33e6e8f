// The scheme editor's game options and crate and object options: one page item
// ("ScreenSchemeGameOptions") for both, its rows driven by the editor's list control over the
// buttons "GameOpButton0".."GameOpButton6" (six show at a time; the seventh glides in). Each row
// shows an option's title and current choice from the scheme value tables; a button stepped to
// another choice writes it into the working scheme at once.

#include "Grubs/Menus/ScreenSchemeHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Match/SchemeValueMapping.h"

#include "XBase/QelAssert.h"

#include <cstdio>
#include <iterator>

namespace {

// One row: its title, the table it steps through, and how its value is read and written.
struct OptionRow
{
    // Holds a text key, not the words shown. PageText hashes it each time the title is drawn, so
    // the table itself stores no text.
    const char* pszTitle;
    // A function rather than a reference, so the tables below hold only addresses and a mapping is
    // first asked for when a row is used.
    const ValueMapBase& (*pfnMap)();
    // Gives the index of a choice in the row's table, not the scheme's own value.
    uint32_t (*pfnEntry)(const Scheme&);
    // Takes a choice index and checks neither its range nor whether the scheme may change.
    // WriteOptionEntry does both first, so go through it.
    void (*pfnWrite)(Scheme&, uint32_t);
};

// Index picks both the value table and the type the getter and setter must have, so accessors of
// another type do not compile. Two rows may share one table: rope retreat steps through the
// RetreatTime choices but reads and writes its own scheme value.
template <eSchemeValue Index, SchemeValueType<Index> (Scheme::*Get)() const, void (Scheme::*Set)(SchemeValueType<Index>)>
struct Option
{
    static const ValueMapBase& Map() { return SchemeValueMapping::GetMapping<Index>(); }
    // A value no choice has shows the first choice (the table reports it).
    static uint32_t Entry(const Scheme& scheme) { return SchemeValueMapping::GetMapping<Index>().FindByValue((scheme.*Get)()); }
    static void Write(Scheme& scheme, uint32_t uEntry)
    {
        (scheme.*Set)(SchemeValueMapping::GetMapping<Index>().GetValue(uEntry));
    }
    static constexpr OptionRow Row(const char* pszTitle) { return {pszTitle, &Map, &Entry, &Write}; }
};

// "Creatures may move" is the opposite of the artillery rule.
struct GrubMoveOption
{
    // The table is looked up under GrubMove, while the scheme stores only the artillery flag, so
    // both directions below have to negate.
    static const ValueMapBase& Map() { return SchemeValueMapping::GetMapping<kSchemeValue_GrubMove>(); }
    static uint32_t Entry(const Scheme& scheme)
    {
        // With artillery mode on, this looks up false, the choice for creatures that may not move.
        return SchemeValueMapping::GetMapping<kSchemeValue_GrubMove>().FindByValue(!scheme.GetArtilleryMode());
    }
    static void Write(Scheme& scheme, uint32_t uEntry)
    {
        // The mirror of Entry: a choice whose value is true switches artillery mode off. Dropping
        // the negation on one side only would make the row show the opposite of what was just
        // chosen.
        scheme.SetArtilleryMode(!SchemeValueMapping::GetMapping<kSchemeValue_GrubMove>().GetValue(uEntry));
    }
    static constexpr OptionRow Row(const char* pszTitle) { return {pszTitle, &Map, &Entry, &Write}; }
};

// The position in this array is the row number used everywhere else: the list hands it back in the
// callback and FindRow indexes with it. Reordering entries moves rows on the page, and each title
// travels with its accessors.
const OptionRow kGameRows[] = {
    Option<kSchemeValue_RoundsToWin, &Scheme::GetRoundsToWin, &Scheme::SetRoundsToWin>::Row("Gui.Versus.Wins"),
    Option<kSchemeValue_RoundTime, &Scheme::GetRoundTime, &Scheme::SetRoundTime>::Row("Gui.Versus.RoundTime"),
    Option<kSchemeValue_TurnTime, &Scheme::GetTurnTime, &Scheme::SetTurnTime>::Row("Gui.Versus.TurnTime"),
    Option<kSchemeValue_GrubHealth, &Scheme::GetGrubHealth, &Scheme::SetGrubHealth>::Row("Gui.GameOptions.GrubHealth"),
    Option<kSchemeValue_RetreatTime, &Scheme::GetRetreatTime, &Scheme::SetRetreatTime>::Row("Gui.GameOptions.GrubRetreat"),
    GrubMoveOption::Row("Gui.GameOptions.GrubMove"),
    Option<kSchemeValue_SuddenDeathType, &Scheme::GetSuddenDeathType, &Scheme::SetSuddenDeathType>::Row(
        "Gui.GameOptions.SuddenDeath"),
    Option<kSchemeValue_WaterRiseRate, &Scheme::GetWaterRiseRate, &Scheme::SetWaterRiseRate>::Row(
        "Gui.GameOptions.WaterRiseRate"),
    Option<kSchemeValue_FallDamage, &Scheme::GetFallDamage, &Scheme::SetFallDamage>::Row("Gui.GameOptions.FallDamage"),
    Option<kSchemeValue_RetreatTime, &Scheme::GetRopeRetreatTime, &Scheme::SetRopeRetreatTime>::Row(
        "Gui.GameOptions.RopeRetreat"),
    Option<kSchemeValue_NumRopeSwings, &Scheme::GetNumRopeSwings, &Scheme::SetNumRopeSwings>::Row(
        "Gui.GameOptions.RopeSwings"),
    Option<kSchemeValue_NumTeleportGunSwings, &Scheme::GetNumTeleportGunSwings, &Scheme::SetNumTeleportGunSwings>::Row(
        "Gui.GameOptions.TeleportGunSwings"),
    Option<kSchemeValue_SelectGrub, &Scheme::GetSelectGrub, &Scheme::SetSelectGrub>::Row(
        "Gui.WeaponPanel.GrubSelect.Prompt"),
    Option<kSchemeValue_TeleportIn, &Scheme::GetTeleportIn, &Scheme::SetTeleportIn>::Row("Gui.Versus.Teleport"),
    Option<kSchemeValue_RestrictedGirders, &Scheme::GetRestrictedGirders, &Scheme::SetRestrictedGirders>::Row(
        "Gui.GameOptions.GirderRestrict"),
};
// FindRow checks against the constant and BuildRows loops up to it, so an array shorter than the
// constant would be read past its end. Adding a row means raising the constant too.
static_assert(std::size(kGameRows) == ScreenSchemeHandler::kGameOptionRows);

// Indexed by row number in the same way as kGameRows, with its own count constant that must be
// kept in step.
const OptionRow kObjectRows[] = {
    Option<kSchemeValue_WeaponCrateChance, &Scheme::GetWeaponCrateChance, &Scheme::SetWeaponCrateChance>::Row(
        "Gui.CrateOptions.WeaponDrop"),
    Option<kSchemeValue_UtilityCrateChance, &Scheme::GetUtilityCrateChance, &Scheme::SetUtilityCrateChance>::Row(
        "Gui.CrateOptions.UtilityDrop"),
    Option<kSchemeValue_HealthCrateChance, &Scheme::GetHealthCrateChance, &Scheme::SetHealthCrateChance>::Row(
        "Gui.CrateOptions.HealthDrop"),
    Option<kSchemeValue_HealthInCrate, &Scheme::GetHealthInCrate, &Scheme::SetHealthInCrate>::Row(
        "Gui.CrateOptions.HealthValue"),
    Option<kSchemeValue_CoinChance, &Scheme::GetCoinChance, &Scheme::SetCoinChance>::Row("Gui.CrateOptions.Coins"),
    Option<kSchemeValue_Mines, &Scheme::GetMines, &Scheme::SetMines>::Row("Gui.CrateObjOptions.Mines"),
    Option<kSchemeValue_MineFuse, &Scheme::GetMineFuse, &Scheme::SetMineFuse>::Row("Gui.CrateObjOptions.MineFuse"),
    Option<kSchemeValue_DudMines, &Scheme::GetDudMines, &Scheme::SetDudMines>::Row("Gui.CrateObjOptions.DudMines"),
    Option<kSchemeValue_Barrels, &Scheme::GetBarrels, &Scheme::SetBarrels>::Row("Gui.CrateObjOptions.OilDrums"),
    Option<kSchemeValue_PhysicsObjects, &Scheme::GetPhysicsObjects, &Scheme::SetPhysicsObjects>::Row(
        "Gui.CrateObjOptions.Pobs"),
    Option<kSchemeValue_DynamicWater, &Scheme::GetDynamicWater, &Scheme::SetDynamicWater>::Row(
        "Gui.CrateObjOptions.DynamicWater"),
};
static_assert(std::size(kObjectRows) == ScreenSchemeHandler::kObjectOptionRows);

constexpr const char* kGameHeader = "Gui.GameOptions.Header";
constexpr const char* kObjectHeader = "Gui.CrateObjOptions.Header";
// Used both to hash the ids given to the list and to find the buttons again by path, so the two
// lookups cannot drift apart. The number has no leading zero.
constexpr const char* kButtonFormat = "GameOpButton%d";

// The page's row, or null after a report for a row beyond its table.
const OptionRow* FindRow(int32_t nPage, int32_t nRow)
{
    // Both page types number their rows from 0, so a row means nothing without its page. Row 12
    // exists among the 15 game rows but is reported for the 11 object rows.
    if (nPage == ScreenSchemeHandler::kPage_Game) {
        if (nRow >= 0 && nRow < ScreenSchemeHandler::kGameOptionRows) return &kGameRows[nRow];
        QelAssertFailed(__FILE__, __LINE__, "unhandled game option");
        return nullptr;
    }
    if (nPage == ScreenSchemeHandler::kPage_Object) {
        if (nRow >= 0 && nRow < ScreenSchemeHandler::kObjectOptionRows) return &kObjectRows[nRow];
        QelAssertFailed(__FILE__, __LINE__, "unhandled object option");
        return nullptr;
    }
    // Reached for a page type without option rows, such as kPage_None after the page has gone.
    QelAssertFailed(__FILE__, __LINE__, "Illegal response from FeListControl");
    return nullptr;
}

Gui::Text PageText(const char* pszKey)
{
    Gui::Text text;
    text.SetFromId(Gui::Hash::Of(pszKey));
    return text;
}

}  // namespace

// ---- Opening ---------------------------------------------------------------------------------------

bool ScreenSchemeHandler::CreatePage(const char* pszName, Gui::ItemHandler pfnHandler)
{
    // One page may be open at a time. The handle is released when the page's final kill event
    // arrives, so opening another before then is refused and the open page stays as it is.
    if (m_SubMenu) {
        QelAssertFailed(__FILE__, __LINE__, "!m_SubMenu.IsValid()");
        return false;
    }
    Gui::Ref<Gui::BaseItemImpl> item;
    // The editor's own address travels as handler data, and the static event functions cast it
    // back. The editor therefore has to outlive the page item.
    FeGetGuiRootGrid().CreateChild(item, Gui::Hash::Of(pszName), pfnHandler, reinterpret_cast<uintptr_t>(this));
    m_SubMenu = Gui::Ref<Gui::GridItemImpl>(item);
    // An item of another kind is reported by the checked handle and goes again.
    if (item && !m_SubMenu) item.Kill();
    if (!m_SubMenu) return false;
    // The mask has one bit per user, so user 3 gives 8. A user number of 8 or more would need a
    // bit beyond the eight allowed; it is reported, and the page still opens, without a mask being
    // set.
    if (m_GuiUser < 8) m_SubMenu.SetUserMask(1u << m_GuiUser);
    else QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
    return true;
}

// The order matters: the page must exist before the list is attached to it, the buttons are named
// before rows are added, and the page type is set before BuildRows chooses its table by it.
void ScreenSchemeHandler::OpenOptionsPage(ePageType ePage)
{
    if (!CreatePage(kOptionsPage, &OptionsPageEventFunction)) return;
    // Every opening makes a new page item: the list is bound to it, with the same buttons.
    if (IsInitialised()) Detach();
    Attach(Gui::Ref<Gui::ListItemImpl>(m_SubMenu));
    // One element more than the visible rows, for the button that glides in; the loop's inclusive
    // bound fills it as well.
    uint32_t aButtons[kOptionsVisible + 1] = {};
    for (int32_t i = 0; i <= kOptionsVisible; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof szName, kButtonFormat, i);
        aButtons[i] = Gui::Hash::Of(szName);
        // A missing button is only reported. Its id stays in the array, so the remaining buttons
        // keep their positions.
        if (!m_SubMenu->FindById(aButtons[i])) QelAssertFailed(__FILE__, __LINE__, "Button.IsValid()");
    }
    BuildButtons(aButtons);
    // From here on, refreshes and row callbacks use this type to choose between the two tables.
    m_PageType = ePage;
    FeGoToScreenItem(m_SubMenu, nullptr, kChangeSeconds, m_GuiUser);
    // The count has to belong to the same page as m_PageType, because BuildRows takes the table
    // from one and the length from the other.
    BuildRows(ePage == kPage_Game ? kGameOptionRows : kObjectOptionRows);
}

void ScreenSchemeHandler::BuildRows(int32_t nRows)
{
    // Rows of an earlier opening are dropped and the list goes back to its top before the new ones
    // are added.
    Clear();
    JumpTo(0);
    const OptionRow* pRows = m_PageType == kPage_Game ? kGameRows : kObjectRows;
    // Each item carries the editor and its row number as callback data, which is how
    // OptionRowCallback knows what was changed.
    for (int32_t nRow = 0; nRow < nRows; ++nRow)
        AddItem(PageText(pRows[nRow].pszTitle), &OptionRowCallback, reinterpret_cast<uintptr_t>(this),
                static_cast<uintptr_t>(nRow));
    Lock();
}

// ---- Showing ----------------------------------------------------------------------------------------

void ScreenSchemeHandler::Update()
{
    // The list moves first, so the refresh below pairs buttons with rows using the head position
    // after this update.
    FeListControl::Update();
    if (m_PageType == kPage_Game || m_PageType == kPage_Object) RefreshOptionsPage();
    else QelAssertFailed(__FILE__, __LINE__, "shouldn't have a list control to update in this state");
}

void ScreenSchemeHandler::RefreshOptionsPage()
{
    // A page without this text item just goes without a header; the option rows are still
    // refreshed.
    if (const Gui::Ref<Gui::TextItemImpl> header(m_SubMenu.FindPath("TextHeader")); header) {
        if (header->GetFontSize() != kHeaderTextSize) header->SetFontSize(kHeaderTextSize);
        header->SetText(PageText(m_PageType == kPage_Game ? kGameHeader : kObjectHeader));
    }
    // Button i shows row head + i: with the head at 3, button 2 shows row 5.
    const auto nFirst = static_cast<int32_t>(GetHead());
    for (int32_t i = 0; i <= kOptionsVisible; ++i) {
        const Gui::Ref<FeMultiStateButton> button(m_SubMenu.FindPathF(kButtonFormat, i));
        // Hidden buttons are skipped because they may stand for no row. With 15 game rows and the
        // head at 9, button 6 would mean row 15, one past the last, and FindRow would report it.
        if (button && button->AreAnyFlags(Gui::kBaseFlag_Shown)) ShowOption(m_PageType, nFirst + i, *button.Get());
    }
}

// On false, uEntry and pMap are left untouched, so callers must test the result before using them.
bool ScreenSchemeHandler::FindOptionEntry(int32_t nPage, int32_t nRow, const Scheme& scheme, uint32_t& uEntry,
                                          const ValueMapBase*& pMap)
{
    const OptionRow* pRow = FindRow(nPage, nRow);
    if (!pRow) return false;
    pMap = &pRow->pfnMap();
    uEntry = pRow->pfnEntry(scheme);
    return true;
}

bool ScreenSchemeHandler::ShowOption(int32_t nPage, int32_t nRow, FeMultiStateButton& Button)
{
    uint32_t uEntry = 0;
    const ValueMapBase* pMap = nullptr;
    if (!FindOptionEntry(nPage, nRow, WorkingScheme(), uEntry, pMap)) return false;
    // A missing title is reported, but the choice is still shown. The second FindRow cannot return
    // null here, since FindOptionEntry has just succeeded with the same page and row.
    if (const Gui::Ref<Gui::TextItemImpl> title(Button.FindById(Gui::Hash::Of("TextDescriptive"))); title)
        title->SetText(PageText(FindRow(nPage, nRow)->pszTitle));
    else QelAssertFailed(__FILE__, __LINE__, "Title.IsValid()");
    // The entry comes from the working scheme on each refresh, so a step that the scheme refused
    // is replaced by the stored choice again.
    Button.SetMap(pMap, uEntry);
    return true;
}

// ---- Changing -----------------------------------------------------------------------------------------

void ScreenSchemeHandler::OptionRowCallback(uintptr_t pHandler, uintptr_t uRow)
{
    // The two values are those given to AddItem in BuildRows: the editor and the row number.
    if (auto* pEditor = reinterpret_cast<ScreenSchemeHandler*>(pHandler))
        pEditor->OnOptionRowChanged(static_cast<int32_t>(uRow));
}

void ScreenSchemeHandler::OnOptionRowChanged(int32_t nRow)
{
    if (m_PageType != kPage_Game && m_PageType != kPage_Object) {
        QelAssertFailed(__FILE__, __LINE__, "Illegal response from FeListControl");
        return;
    }
    // Counts from the target head, where the list is going, rather than the current head used for
    // drawing. With a target of 4, row 7 is button 3.
    const int32_t nButton = nRow - GetTargetHead();
    // Stricter than the drawing loop: the extra gliding button is shown but may not change a
    // value, so with six visible rows index 6 is refused.
    if (nButton < 0 || nButton >= kOptionsVisible) {
        QelAssertFailed(__FILE__, __LINE__, "(ButtonIndex >= 0) && (ButtonIndex < kOptionsVisible)");
        return;
    }
    const Gui::Ref<FeMultiStateButton> button(m_SubMenu.FindPathF(kButtonFormat, nButton));
    // The editor is marked as changed only if the value was really written; a refused write leaves
    // the mark alone.
    if (button && ApplyOption(m_PageType, nRow, *button.Get())) MarkChanged();
}

// Returns true only after writing. The row is checked first because its table supplies the limit
// for the entry.
bool ScreenSchemeHandler::WriteOptionEntry(int32_t nPage, int32_t nRow, Scheme& scheme, uint32_t uEntry)
{
    const OptionRow* pRow = FindRow(nPage, nRow);
    if (!pRow) return false;
    // Entries count from 0, so a table of 4 choices accepts 0 to 3.
    if (uEntry >= pRow->pfnMap().GetNumEntries()) {
        QelAssertFailed(__FILE__, __LINE__, "Entry < m_Entries");
        return false;
    }
    // A scheme that is not editable (a shared list scheme) shows its values and keeps them.
    if (!scheme.IsEditable()) return false;
    pRow->pfnWrite(scheme, uEntry);
    return true;
}

bool ScreenSchemeHandler::ApplyOption(int32_t nPage, int32_t nRow, const FeMultiStateButton& Button)
{
    // The button has already stepped to its new choice by now, so its entry is the value to store.
    return WriteOptionEntry(nPage, nRow, WorkingScheme(), Button.GetEntry());
}

// ---- Events ----------------------------------------------------------------------------------------------

bool ScreenSchemeHandler::OptionsPageEventFunction(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // Recovers the editor from the handler data set in CreatePage; without it the event gets the
    // base behaviour.
    auto* pEditor = pItem ? reinterpret_cast<ScreenSchemeHandler*>(pItem->GetHandlerData()) : nullptr;
    if (!pEditor) return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    return pEditor->OnOptionsPageEvent(pItem, pEvent);
}

bool ScreenSchemeHandler::OnOptionsPageEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // The list control sees the page's events first, but only while it is attached, and an event
    // it handles goes no further.
    if (pItem == m_SubMenu.Get() && IsInitialised() && HandleEvent(pEvent)) return true;
    // The page is going for good: clearing the type makes later row callbacks stop at their first
    // check, and releasing the handle lets CreatePage open a page again.
    if (pEvent->GetKind() == Gui::kEvent_KillFinal && pItem == m_SubMenu.Get()) {
        m_PageType = kPage_None;
        m_SubMenu.Release();
        Clear();
        if (IsInitialised()) Detach();
        return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
    }
    // The page is no screen of its own: the base behaviour without a handler (Back goes back).
    return FeBaseScreenHandler::OnGuiEvent(nullptr, pItem, pEvent);
}
