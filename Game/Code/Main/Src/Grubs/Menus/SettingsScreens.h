#pragma once
// What the mouse and audio settings screens share: which level a bar part stands for, the event's
// item and channel, and the gamer-list save they wait for before going back. Main thread only.

#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include <cstdint>

namespace SettingsScreens {

inline constexpr int32_t kNoLevel = -1;

// The level of a bar part (FeAudioButton's parts: 2 the mute part, 3 + i segment i): part - 2
// within 0 to 10. The minus and plus parts (0 and 1) and no part give kNoLevel, so dragging past
// the bar's ends onto them never sets the lowest level.
int32_t LevelOfPart(int32_t nPart);

// The id of the item an item event names; 0 for another event or none.
uint32_t ItemIdOf(const Gui::BaseEventImpl* pEvent);
// The channel of an input event; -1 for another event.
int32_t ChannelOf(const Gui::BaseEventImpl* pEvent);
// Whether the input event's channel is the front end's channel of that name.
bool IsChannel(const Gui::BaseEventImpl* pEvent, const char* pszChannel);

// No save manager, or one at rest.
bool IsSaveIdle();
// One pump of a screen that goes back once its save is written: while the save manager is busy
// the screen is pumped again; then the flag is cleared and the screen goes back (0.3 s).
void PumpUntilSaved(bool& bLeaving, const Gui::Ref<Gui::GridItemImpl>& Screen, uint32_t uGuiUser);
// The save manager writes the gamer list; nothing without one.
void SaveGamerList();

}  // namespace SettingsScreens
