#pragma once
// The mute list screen's navigation and row selection, for the screen that shows up to four player
// rows "Button0" to "Button3" above "Back": the table links each row to its neighbours and to
// "Back" (the first visible, enabled and selectable candidate wins when FeSetupNavigation applies
// it, so hidden rows are skipped both ways), and SelectButton puts every GUI user on one row.
// Main thread only.

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include <cstdint>

namespace MuteListNavigation {

inline constexpr int32_t kRows = 4;

// Empties the table and fills it with the rows' and "Back"'s candidates.
void BuildNavTable(FeNavigationTable& table);
// "Button<row>" under the screen becomes the selected item of each of the five GUI users; a row
// the screen does not have changes nobody's selection.
void SelectButton(const Gui::Ref<Gui::GridItemImpl>& Screen, int32_t nRow);

}  // namespace MuteListNavigation
