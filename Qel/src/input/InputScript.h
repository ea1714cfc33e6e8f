#pragma once
// Input scripts: timed input for the virtual backend (port/input/VirtualInputBackend.h), so that
// tests and headless matches press keys through the whole road without a window or hardware. A
// script is a configuration tree:
//
//   Script
//   {
//       Joystick { Name = "Wheel"; Buttons = 12; Axes = 4; Hats = 1; Min = -32768; Max = 32767; }
//       Event { At = 0; Device = Pad0; Plugged = 1; }
//       Event { At = 99; Device = Keyboard; Key = Space; Value = 1; }
//       Event { At = 132; Device = Keyboard; Key = Space; Value = 0; }
//       Event { At = 132; Device = Mouse; Move { x = 4; y = -2; } }
//       Event { At = 165; Device = Pad0; Axis = LeftY; Value = 0.5; }
//       Event { At = 165; Device = Joystick0; Hat = 0; Value = 4500; }
//   }
//
// - Joystick entries declare the controllers Joystick0, Joystick1 ... in order, before the events
//   that name them: a name, counts of buttons (up to 32, 32 unless given), axes (up to 8, 8) and
//   hats (up to 4, 1), and one range for every axis (-32768 to 32767 unless given).
// - Event entries come in time order: At (milliseconds on the backend's clock), Device (Keyboard,
//   Mouse, Pad0 to Pad3, Joystick0 ...) and one action:
//     Key      keyboard: a key of the control table ("Space", "a", "Latl") or a scan code, Value 1
//              pressed or 0 released; names come first, so "1" is the key named "1";
//     Button   mouse: "MouseLeft", "MouseRight", "MouseMiddle" or 0 to 7; pad: a pad button of the
//              control table ("A", "Lbutton", "DpadUp") or its number; controller: the same names
//              or 0 to 31; Value 1 or 0;
//     Axis     mouse: "MouseX", "MouseY" (Value in counts) or "MouseWheel" (Value in notches);
//              pad: "LeftX", "LeftY", "RightX", "RightY" (Value -1 to 1, up positive, times 32767
//              toward zero) or "Ltrigger", "Rtrigger" (Value 0 to 1, times 255); controller: "LeftX"
//              ... or 0 to 7, Value -1 to 1 over its range; Raw in place of Value gives raw units;
//     Hat      controller: the hat's number, Value its angle in hundredths of a degree or -1;
//     Move     mouse: { x; y; } in counts;
//     Plugged  pad or controller: 1 or 0;
//     Focus    keyboard or mouse: 1 or 0.
//
// A script with any fault is refused whole, with one report naming the source and the line.

#include "port/input/InputRecords.h"
#include "port/input/VirtualInputBackend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QelScript {
class Datum;
}

class InputScript
{
public:
    static constexpr uint32_t kMaxJoysticks = 16;

    // Reads a script tree; false, holding nothing, after one report.
    bool Read(const QelScript::Datum* pRoot);
    // Reads a script text, as Read (a text that is no tree is reported by the tree reader).
    bool Parse(const char* pText, uint32_t uLength, const char* pszSourceName);

    const std::vector<port::input::JoystickInfo>& GetJoysticks() const { return m_joysticks; }
    const std::vector<port::input::VirtualEvent>& GetEvents() const { return m_events; }

    // Declares the script's controllers after those the backend has, and schedules its events.
    void ApplyTo(port::input::VirtualInputBackend& backend) const;

    // QEL_INPUT_SCRIPT names a script file (a drive path of the default storage): virtual input is
    // switched on and the script applied, once per process. The device manager calls it when it is
    // made.
    static void LoadFromEnvironment();

private:
    struct EventFields;

    bool ReadJoystick(const QelScript::Datum* pEntry);
    bool ReadEvent(const QelScript::Datum* pEntry);
    bool ReadKeyboardEvent(const EventFields& fields, port::input::VirtualEvent event);
    bool ReadMouseEvent(const EventFields& fields, port::input::VirtualEvent event);
    bool ReadPadEvent(const EventFields& fields, port::input::VirtualEvent event);
    bool ReadJoystickEvent(const EventFields& fields, port::input::VirtualEvent event);
    // An action whose own value is 1 or 0 (Plugged, Focus), with no Value or Raw beside it.
    bool PushFlag(const EventFields& fields, port::input::VirtualEvent event, port::input::VirtualEvent::Kind eKind);
    // A key or button pressed (Value 1) or released (Value 0).
    bool PushPress(const EventFields& fields, port::input::VirtualEvent event, port::input::VirtualEvent::Kind eKind);
    // Keeps the first fault's place and reason; answers false.
    bool Fail(const QelScript::Datum* pWhere, const std::string& reason);

    std::vector<port::input::JoystickInfo> m_joysticks;
    std::vector<port::input::VirtualEvent> m_events;
    const QelScript::Datum* m_pFault = nullptr;
    std::string m_fault;
};
