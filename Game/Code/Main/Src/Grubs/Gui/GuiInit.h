#pragma once
// The GUI library's start and end. Init builds the three roots ("GuiRoot", with "GuiMain", under
// which everything the game shows lives, and the test menu "GuiTest" beside it), starts the users
// (each disabled and locked once), empties the libraries and registers the item classes; Done
// undoes it so that no item, list entry or table is left and a new Init starts afresh. Between
// them the game calls Gui::CoreImpl::Pump once per logical frame.

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiObjectImpl.h"

namespace Gui {

// The flags of the library's grid roots, and of the test menu's bar (set, cleared).
inline constexpr uint32_t kRootFlags = 0xCB;
inline constexpr uint32_t kTestRootFlagsSet = 0x60E;
inline constexpr uint32_t kTestRootFlagsClear = 0x41;

void Init(const CoreSettings& Settings);
void Done();

}  // namespace Gui

// "GuiMain", the grid the screens, the HUD, the match flow and the users' displays add their
// items under; empty before Gui::Init and after Gui::Done.
Gui::Ref<Gui::GridItemImpl> FeGetGuiRootGrid();
