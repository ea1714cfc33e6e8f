#pragma once
// The core's module state, shared by its two source files (GuiCoreImpl.cpp: users, input and
// saved state; GuiCoreFocus.cpp: focus, pointer and cursors). Nothing else includes it.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiScreenMode.h"
#include "Grubs/Gui/GuiTextItemImpl.h"

#include <cstdint>

namespace Gui {

// One GUI user, with its start values.
struct CoreUser
{
    int32_t m_Disable = 1;      // enabled while 0 or less
    int32_t m_InputLocks = 1;   // input delivered while 0 or less
    int32_t m_PointerHides = 0; // pointer hits and draws while 0 or less
    bool m_bCursorVisible = true;
    // Two frames of every channel, toggled each frame: the current one receives this frame's
    // values and states, the other holds last frame's.
    uint8_t m_AnalogToggle = 0;
    float m_Analog[2][kCoreInput_Limit] = {};
    uint8_t m_DigitalToggle = 0;
    int32_t m_Digital[2][kCoreInput_Limit] = {};
    // The channel must come back near 0 before it may trigger again.
    bool m_Held[kCoreInput_Limit] = {};
    int32_t m_RepeatChannel = -1;
    uint32_t m_RepeatTime = 0;
    Ref<BaseItemImpl> m_Hover;
    Ref<BaseItemImpl> m_Focus;
    // The text item that shows the focus item's prompt; found again after each focus change.
    Ref<TextItemImpl> m_Prompt;
    Vector2 m_CursorPosition;
    Ref<BaseItemImpl> m_CursorItem;
    Vector2 m_CursorHotspot;
    int32_t m_CursorKind = -1;

    float* Analog() { return m_Analog[m_AnalogToggle]; }
    float* LastAnalog() { return m_Analog[m_AnalogToggle ^ 1]; }
    int32_t* Digital() { return m_Digital[m_DigitalToggle]; }
    int32_t* LastDigital() { return m_Digital[m_DigitalToggle ^ 1]; }
    bool IsEnabled() const { return m_Disable <= 0; }
    bool IsLocked() const { return m_InputLocks > 0; }
};

struct CoreState
{
    CoreSettings Settings;
    bool bInitialised = false;
    // True while a pump runs: a pump started from a handler inside it does nothing.
    bool bPump = false;
    Ref<BaseItemImpl> Root;
    // The library's two roots below the root ("GuiMain", "GuiTest"); none when a test starts the
    // core on a root of its own.
    Ref<BaseItemImpl> Main;
    Ref<BaseItemImpl> Test;
    // Pointer mode (the pointer moved last) or navigation by buttons: the GUI's and each user's.
    bool bPointerMode = false;
    bool UserPointerMode[kMaxUsers] = {};
    CoreUser Users[kMaxUsers];
    // Shared by all users.
    bool Analog[kCoreInput_Limit] = {};
    uint32_t InputTime = 0;
    // The mode the cursors draw in while pushed: the current mode on the cursor layer.
    ScreenMode CursorMode;
};

CoreState& GetCoreState();

}  // namespace Gui
