#pragma once
// The structural look of the screen on top, as a walk meets it: every shown item of the screen
// lies inside the screen's window, the player's focused button shows the focused look, and no
// text shows the flow's "!" that stands for a text too large for its item. Read from the GUI's
// items (no frame is drawn), so a headless walk checks what a player would see.

#include <string>

namespace Gui {
class BaseItemImpl;
}

namespace MatchLayoutCheck {

// The first fault of the top's layout ("" when it has none): the item's id and what is wrong.
// pFocus is the player's focus item (null without one).
std::string Check(const Gui::BaseItemImpl* pTop, const Gui::BaseItemImpl* pFocus);

}  // namespace MatchLayoutCheck
