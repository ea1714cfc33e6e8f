/*
 * Builds the mute list's links between rows and selects a row for all users. Both find a row by
 * the hash of its name through RowId, so the table and the selection cannot disagree about which
 * item is meant.
 */
#include "Grubs/Menus/MuteListNavigation.h"

#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"

#include <cstdio>

namespace MuteListNavigation {

namespace {

uint32_t RowId(int32_t nRow)
{
    char szName[16];
    std::snprintf(szName, sizeof(szName), "Button%d", nRow);
    return Gui::Hash::Of(szName);
}

}  // namespace

void BuildNavTable(FeNavigationTable& table)
{
    const uint32_t uBack = Gui::Hash::Of("Back");
    table.Clear();
    for (int32_t r = 0; r < kRows; ++r) {
        const uint32_t uRow = RowId(r);
        // The order of adding is the order of preference: from row 1, down tries "Button2" first
        // and "Back" after it. The last row has only "Back" below it.
        if (r > 0) table.AddUp(uRow, RowId(r - 1));
        if (r + 1 < kRows) table.AddDown(uRow, RowId(r + 1));
        table.AddDown(uRow, uBack);
    }
    // Up from "Back" to the last row shown.
    for (int32_t r = kRows - 1; r >= 0; --r) table.AddUp(uBack, RowId(r));
    table.FindOrAdd(uBack);
}

void SelectButton(const Gui::Ref<Gui::GridItemImpl>& Screen, int32_t nRow)
{
    const Gui::Ref<Gui::BaseItemImpl> button = Screen ? Gui::Ref<Gui::BaseItemImpl>(Screen->FindById(RowId(nRow))) : Gui::Ref<Gui::BaseItemImpl>();
    // Covers both a null screen and a row it lacks.
    if (!button) return;
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Screen.SelectChild(u, button);
}

}  // namespace MuteListNavigation
