/*
 * Turns a script of Joystick and Event entries into declared joysticks and timed virtual events,
 * then hands both to the virtual input backend. Parse and LoadFromEnvironment obtain a Datum tree
 * and pass it to Read, which sends each entry to ReadJoystick or ReadEvent; the latter picks a
 * reader by device, and that reader checks control and value and appends to m_events. Reading
 * stops at the first fault, which Fail records and Read reports, and a fault leaves both lists
 * empty. ApplyTo works from the lists that a successful Read has filled.
 */
#include "input/InputScript.h"

#include "input/InputControlTable.h"
#include "input/XXInputDevice.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/StandardWrappers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

using port::input::VirtualEvent;
using QelScript::Datum;

namespace {

using Kind = VirtualEvent::Kind;

// The whole text as a decimal integer.
bool ScriptInteger(const Datum* pNode, int64_t* pnValue)
{
    const char* pszText = pNode->GetValue().CStr();
    const char* pszEnd = pszText + std::strlen(pszText);
    const auto result = std::from_chars(pszText, pszEnd, *pnValue);
    // from_chars takes no leading space or plus sign, and stopping before the end fails the test,
    // so " 5", "+5" and "5x" are refused. A number beyond 64 bits sets ec.
    return result.ec == std::errc() && result.ptr == pszEnd && pszText != pszEnd;
}

bool ScriptIntegerIn(const Datum* pNode, int64_t nMin, int64_t nMax, int64_t* pnValue)
{
    return ScriptInteger(pNode, pnValue) && *pnValue >= nMin && *pnValue <= nMax;
}

// The whole text as a finite decimal number.
bool ScriptReal(const Datum* pNode, double* pdValue)
{
    const char* pszText = pNode->GetValue().CStr();
    const char* pszEnd = pszText + std::strlen(pszText);
    const auto result = std::from_chars(pszText, pszEnd, *pdValue);
    // from_chars also reads "inf" and "nan", which the isfinite test turns away.
    return result.ec == std::errc() && result.ptr == pszEnd && pszText != pszEnd && std::isfinite(*pdValue);
}

bool IsNamed(const Datum* pNode, const char* pszName)
{
    return QelStricmp(pNode->GetName().CStr(), pszName) == 0;
}

// A control given by a name of the table (first) or by a number up to uMaxNumber; the table
// entry's code, or the number.
bool ScriptControl(const Datum* pNode, std::span<const QelInput::ControlEntry> controls, uint32_t uMaxNumber,
                   uint32_t* puCode, bool* pbNamed)
{
    // Names are tried before numbers, which matters for the digit keys: Key "1" is the key named
    // 1, code 2, while "10" matches no name and is taken as code 10, the key named 9.
    if (const QelInput::ControlEntry* pEntry = QelInput::FindControlByName(controls, pNode->GetValue().CStr())) {
        *puCode = pEntry->uCode;
        *pbNamed = true;
        return true;
    }
    int64_t nNumber = 0;
    if (!ScriptIntegerIn(pNode, 0, uMaxNumber, &nNumber)) return false;
    *puCode = static_cast<uint32_t>(nNumber);
    *pbNamed = false;
    return true;
}

// A button: a table button's number, or a number up to uMaxNumber.
bool ScriptButton(const Datum* pNode, std::span<const QelInput::ControlEntry> controls, uint32_t uMaxNumber,
                  uint32_t* puButton)
{
    bool bNamed = false;
    uint32_t uCode = 0;
    if (!ScriptControl(pNode, controls, uMaxNumber, &uCode, &bNamed)) return false;
    if (!bNamed) {
        *puButton = uCode;
        return true;
    }
    // An axis name has a code below the base and is no button; "DUPLICATE" lies above the base and
    // needs its own test. "B" gives 0x80000002 - 0x80000000 = 2, and "DpadUp" gives 32, which
    // passes only if uMaxNumber allows it.
    if (uCode < QelInput::kButtonCodeBase || uCode == QelInput::kNoCode) return false;
    *puButton = uCode - QelInput::kButtonCodeBase;
    return *puButton <= uMaxNumber;
}

// An axis: a table axis's number, or a number up to uMaxNumber.
bool ScriptAxis(const Datum* pNode, std::span<const QelInput::ControlEntry> controls, uint32_t uMaxNumber,
                uint32_t* puAxis)
{
    bool bNamed = false;
    return ScriptControl(pNode, controls, uMaxNumber, puAxis, &bNamed) && *puAxis <= uMaxNumber;
}

bool ScriptFlag(const Datum* pNode, int32_t* pnValue)
{
    int64_t nValue = 0;
    if (!ScriptIntegerIn(pNode, 0, 1, &nValue)) return false;
    *pnValue = static_cast<int32_t>(nValue);
    return true;
}

// Pad axes: the thumbs (0, 1, 3, 4 as thumbs 0 to 3) and the triggers (6, 7 as triggers 0, 1).
bool PadAxisTarget(uint32_t uAxis, Kind* peKind, uint32_t* puControl)
{
    static constexpr struct
    {
        uint32_t uAxis;
        Kind eKind;
        uint32_t uControl;
    } kTargets[] = {
        {0, Kind::kPadThumb, 0},   {1, Kind::kPadThumb, 1},   {3, Kind::kPadThumb, 2},
        {4, Kind::kPadThumb, 3},   {6, Kind::kPadTrigger, 0}, {7, Kind::kPadTrigger, 1},
    };
    for (const auto& target : kTargets) {
        if (target.uAxis != uAxis) continue;
        *peKind = target.eKind;
        *puControl = target.uControl;
        return true;
    }
    // Axes 2 and 5, "ZAxis" and "RZAxis" in the table, have no row above, so a pad event on them
    // is refused.
    return false;
}

}  // namespace

// The fields of one event entry, borrowed from the tree and null where the script left them out.
// The name of pAction tells the kind of action; its value is the control for a Key or Button, but
// the state for Focus and Plugged.
struct InputScript::EventFields
{
    const Datum* pEntry = nullptr;
    const Datum* pAction = nullptr;
    const Datum* pValue = nullptr;
    const Datum* pRaw = nullptr;
};

// The action's own value is the state, as in Plugged 1, so a Value or Raw beside it is refused.
// The event is a copy, and filling it in does not touch the caller's.
bool InputScript::PushFlag(const EventFields& fields, VirtualEvent event, Kind eKind)
{
    if (fields.pValue || fields.pRaw || !ScriptFlag(fields.pAction, &event.nValue))
        return Fail(fields.pAction, std::string(fields.pAction->GetName().CStr()) + " is 1 or 0");
    event.eKind = eKind;
    m_events.push_back(event);
    return true;
}

// The caller has already put the control into the event; the separate Value field holds 1 for
// pressed or 0 for released.
bool InputScript::PushPress(const EventFields& fields, VirtualEvent event, Kind eKind)
{
    if (!fields.pValue || fields.pRaw || !ScriptFlag(fields.pValue, &event.nValue))
        return Fail(fields.pAction, "a press's Value is 1 or 0");
    event.eKind = eKind;
    m_events.push_back(event);
    return true;
}

// Keeps the first fault, so a later one cannot hide it, and returns false so that a reader can
// leave with its result. pWhere is kept as a bare pointer into the tree, so the fault must be
// reported while the tree lives, as Read does.
bool InputScript::Fail(const Datum* pWhere, const std::string& reason)
{
    if (!m_pFault) {
        m_pFault = pWhere;
        m_fault = reason;
    }
    return false;
}

bool InputScript::Parse(const char* pText, uint32_t uLength, const char* pszSourceName)
{
    Datum::AddPoolRef();
    bool bRead = false;
    {
        // The inner block releases the tree before ReleasePoolRef gives up the pool reference
        // taken above; the result is kept outside to outlive it.
        const QelPtr<Datum> pTree = Datum::Parse(pText, uLength, pszSourceName);
        bRead = pTree && Read(pTree);
    }
    Datum::ReleasePoolRef();
    return bRead;
}

bool InputScript::Read(const Datum* pRoot)
{
    m_joysticks.clear();
    m_events.clear();
    m_pFault = nullptr;
    m_fault.clear();
    bool bRead = pRoot != nullptr;
    for (uint32_t i = 0; bRead && i < pRoot->GetCount(); ++i) {
        const Datum* pEntry = pRoot->GetAt(i);
        if (IsNamed(pEntry, "Joystick"))
            bRead = ReadJoystick(pEntry);
        else if (IsNamed(pEntry, "Event"))
            bRead = ReadEvent(pEntry);
        else
            bRead = Fail(pEntry, "unknown entry '" + std::string(pEntry->GetName().CStr()) + "'");
    }
    if (bRead) return true;
    const Datum* pWhere = m_pFault ? m_pFault : pRoot;
    QelScript::ReportFailure("InputScript::Read : *** FAILURE ***\n\t...%s(%u): %s\n",
                             pWhere ? pWhere->GetSource().CStr() : "", pWhere ? pWhere->GetLine() : 0,
                             m_pFault ? m_fault.c_str() : "no script");
    // Entries before the fault have already been stored; clearing them keeps a half-read script
    // from being applied.
    m_joysticks.clear();
    m_events.clear();
    return false;
}

bool InputScript::ReadJoystick(const Datum* pEntry)
{
    if (m_joysticks.size() == kMaxJoysticks) return Fail(pEntry, "too many joysticks");
    port::input::JoystickInfo info;
    int64_t nMin = -32768;
    int64_t nMax = 32767;
    for (uint32_t i = 0; i < pEntry->GetCount(); ++i) {
        const Datum* pField = pEntry->GetAt(i);
        int64_t nValue = 0;
        if (IsNamed(pField, "Name")) {
            info.name = pField->GetValue().CStr();
        } else if (IsNamed(pField, "Buttons") && ScriptIntegerIn(pField, 0, port::input::kJoystickButtons, &nValue)) {
            info.uButtons = static_cast<uint32_t>(nValue);
        } else if (IsNamed(pField, "Axes") && ScriptIntegerIn(pField, 0, port::input::kJoystickAxes, &nValue)) {
            info.uAxes = static_cast<uint32_t>(nValue);
        } else if (IsNamed(pField, "Hats") && ScriptIntegerIn(pField, 0, port::input::kJoystickHats, &nValue)) {
            info.uHats = static_cast<uint32_t>(nValue);
        } else if (IsNamed(pField, "Min") && ScriptIntegerIn(pField, INT32_MIN, INT32_MAX, &nValue)) {
            nMin = nValue;
        } else if (IsNamed(pField, "Max") && ScriptIntegerIn(pField, INT32_MIN, INT32_MAX, &nValue)) {
            nMax = nValue;
        } else {
            // A known field with a bad number fails its own condition and falls through to here,
            // so it is reported just like an unknown name.
            return Fail(pField, "bad joystick field '" + std::string(pField->GetName().CStr()) + "'");
        }
    }
    // Checked after the loop because Min and Max may come in either order, and one may be missing:
    // Min 0 alone gives 0 to 32767.
    if (nMin > nMax) return Fail(pEntry, "joystick range with Min above Max");
    for (port::input::AxisRange& range : info.aRanges)
        range = {static_cast<int32_t>(nMin), static_cast<int32_t>(nMax), true};
    m_joysticks.push_back(info);
    return true;
}

bool InputScript::ReadEvent(const Datum* pEntry)
{
    static const char* const kActions[] = {"Key", "Button", "Axis", "Hat", "Move", "Plugged", "Focus"};
    EventFields fields;
    fields.pEntry = pEntry;
    const Datum* pAt = nullptr;
    const Datum* pDevice = nullptr;
    for (uint32_t i = 0; i < pEntry->GetCount(); ++i) {
        const Datum* pField = pEntry->GetAt(i);
        const Datum** ppSlot = nullptr;
        if (IsNamed(pField, "At")) ppSlot = &pAt;
        if (IsNamed(pField, "Device")) ppSlot = &pDevice;
        if (IsNamed(pField, "Value")) ppSlot = &fields.pValue;
        if (IsNamed(pField, "Raw")) ppSlot = &fields.pRaw;
        // The action names share one slot, so an event with both Key and Button is refused below
        // as having a second action.
        for (const char* pszAction : kActions)
            if (IsNamed(pField, pszAction)) ppSlot = &fields.pAction;
        if (!ppSlot) return Fail(pField, "unknown event field '" + std::string(pField->GetName().CStr()) + "'");
        if (*ppSlot) return Fail(pField, "a second '" + std::string(pField->GetName().CStr()) + "' in one event");
        *ppSlot = pField;
    }
    int64_t nAt = 0;
    if (!pAt || !ScriptIntegerIn(pAt, 0, UINT32_MAX, &nAt)) return Fail(pAt ? pAt : pEntry, "an event needs a time");
    // Equal times pass, so several changes can share a moment; a time before the last stored
    // event's is refused, which keeps m_events sorted by uAt.
    if (!m_events.empty() && nAt < m_events.back().uAt) return Fail(pAt, "events out of time order");
    if (!pDevice) return Fail(pEntry, "an event needs a device");
    if (!fields.pAction) return Fail(pEntry, "an event needs an action");
    if (fields.pValue && fields.pRaw) return Fail(fields.pRaw, "both Value and Raw");

    VirtualEvent event;
    event.uAt = static_cast<uint32_t>(nAt);
    const char* pszDevice = pDevice->GetValue().CStr();
    if (QelStricmp(pszDevice, "Keyboard") == 0) return ReadKeyboardEvent(fields, event);
    if (QelStricmp(pszDevice, "Mouse") == 0) return ReadMouseEvent(fields, event);
    int64_t nNumber = 0;
    // Accepts the prefix in either case, followed by nothing but a number from 0 to nCount - 1,
    // which it leaves in nNumber. "Pad0" gives 0; "Pad" and "Pad0x" fail, and "Pad-1" parses but
    // is stopped by the sign test.
    const auto numbered = [&](const char* pszPrefix, int64_t nCount) {
        const size_t uPrefix = std::strlen(pszPrefix);
        if (std::strlen(pszDevice) < uPrefix || QelStricmp(std::string(pszDevice, uPrefix).c_str(), pszPrefix) != 0)
            return false;
        const char* pszDigits = pszDevice + uPrefix;
        const char* pszEnd = pszDigits + std::strlen(pszDigits);
        const auto result = std::from_chars(pszDigits, pszEnd, nNumber);
        return result.ec == std::errc() && result.ptr == pszEnd && pszDigits != pszEnd && nNumber >= 0 &&
               nNumber < nCount;
    };
    if (numbered("Pad", port::input::kPadSlots)) {
        event.uDevice = static_cast<uint32_t>(nNumber);
        return ReadPadEvent(fields, event);
    }
    // The count is of joysticks read so far, so a Joystick entry must stand before the events that
    // use it. The number counts within the script; ApplyTo turns it into the backend's.
    if (numbered("Joystick", static_cast<int64_t>(m_joysticks.size()))) {
        event.uDevice = static_cast<uint32_t>(nNumber);
        return ReadJoystickEvent(fields, event);
    }
    return Fail(pDevice, "no device '" + std::string(pszDevice) + "'");
}

bool InputScript::ReadKeyboardEvent(const EventFields& fields, VirtualEvent event)
{
    const Datum* pAction = fields.pAction;
    if (IsNamed(pAction, "Focus")) {
        // For a focus event uDevice tells whose focus changes: 0 here for the keyboard, 1 in
        // ReadMouseEvent.
        event.uDevice = 0;
        return PushFlag(fields, event, Kind::kFocus);
    }
    if (!IsNamed(pAction, "Key")) return Fail(pAction, "the keyboard has keys and the focus");
    bool bNamed = false;
    if (!ScriptControl(pAction, QelInput::GetKeyboardControls(), 255, &event.uControl, &bNamed))
        return Fail(pAction, "no key '" + std::string(pAction->GetValue().CStr()) + "'");
    return PushPress(fields, event, Kind::kKey);
}

bool InputScript::ReadMouseEvent(const EventFields& fields, VirtualEvent event)
{
    const Datum* pAction = fields.pAction;
    const auto controls = QelInput::GetMouseControls();
    if (IsNamed(pAction, "Focus")) {
        event.uDevice = 1;
        return PushFlag(fields, event, Kind::kFocus);
    }
    if (IsNamed(pAction, "Button")) {
        if (!ScriptButton(pAction, controls, port::input::kMouseButtons - 1, &event.uControl))
            return Fail(pAction, "no mouse button '" + std::string(pAction->GetValue().CStr()) + "'");
        return PushPress(fields, event, Kind::kMouseButton);
    }
    if (IsNamed(pAction, "Axis")) {
        if (!ScriptAxis(pAction, controls, port::input::kMouseAxes - 1, &event.uControl))
            return Fail(pAction, "no mouse axis '" + std::string(pAction->GetValue().CStr()) + "'");
        const Datum* pAmount = fields.pValue ? fields.pValue : fields.pRaw;
        int64_t nAmount = 0;
        // The limits are divided by kWheelDelta so that the multiplication below stays within 32
        // bits; amounts that are not multiplied get the same limits.
        if (!pAmount || !ScriptIntegerIn(pAmount, INT32_MIN / port::input::kWheelDelta,
                                         INT32_MAX / port::input::kWheelDelta, &nAmount))
            return Fail(pAction, "a mouse axis moves by a whole Value or Raw");
        // Value on axis 2, the wheel, counts notches: Value 2 becomes 2 * kWheelDelta, while Raw 2
        // stays 2. For X and Y the two fields mean the same.
        const bool bNotches = fields.pValue && event.uControl == 2;
        event.nValue = static_cast<int32_t>(bNotches ? nAmount * port::input::kWheelDelta : nAmount);
        event.eKind = Kind::kMouseAxis;
        m_events.push_back(event);
        return true;
    }
    if (IsNamed(pAction, "Move")) {
        if (fields.pValue || fields.pRaw || pAction->GetCount() == 0) return Fail(pAction, "Move has x and y");
        // Each part becomes an axis event of its own with the same time, in the order written, and
        // one part alone is enough. If a later part is bad, the earlier ones are already stored
        // and Read clears them.
        for (uint32_t i = 0; i < pAction->GetCount(); ++i) {
            const Datum* pPart = pAction->GetAt(i);
            int64_t nAmount = 0;
            const bool bX = IsNamed(pPart, "x");
            if ((!bX && !IsNamed(pPart, "y")) || !ScriptIntegerIn(pPart, INT32_MIN, INT32_MAX, &nAmount))
                return Fail(pPart, "Move has whole x and y");
            VirtualEvent move = event;
            move.eKind = Kind::kMouseAxis;
            move.uControl = bX ? 0 : 1;
            move.nValue = static_cast<int32_t>(nAmount);
            m_events.push_back(move);
        }
        return true;
    }
    return Fail(pAction, "the mouse has buttons, axes, moves and the focus");
}

bool InputScript::ReadPadEvent(const EventFields& fields, VirtualEvent event)
{
    const Datum* pAction = fields.pAction;
    const auto controls = QelInput::GetGamePadControls();
    if (IsNamed(pAction, "Plugged")) return PushFlag(fields, event, Kind::kPadPlugged);
    if (IsNamed(pAction, "Button")) {
        uint32_t uButton = 0;
        if (!ScriptButton(pAction, controls, XXInputDevice::kButtonCount - 1, &uButton) ||
            XXInputDevice::ButtonBit(uButton) == 0)
            return Fail(pAction, "no pad button '" + std::string(pAction->GetValue().CStr()) + "'");
        event.uControl = XXInputDevice::ButtonBit(uButton);
        return PushPress(fields, event, Kind::kPadButtons);
    }
    if (!IsNamed(pAction, "Axis")) return Fail(pAction, "a pad has buttons, axes and its plug");
    uint32_t uAxis = 0;
    // PadAxisTarget sets the kind, which the range checks below depend on, and a control number
    // that can differ from the axis: "RightX" is axis 3 but thumb 2.
    if (!ScriptAxis(pAction, controls, XXInputDevice::kAxisCount - 1, &uAxis) ||
        !PadAxisTarget(uAxis, &event.eKind, &event.uControl))
        return Fail(pAction, "no pad axis '" + std::string(pAction->GetValue().CStr()) + "'");
    const bool bThumb = event.eKind == Kind::kPadThumb;
    if (fields.pRaw) {
        int64_t nRaw = 0;
        if (!ScriptIntegerIn(fields.pRaw, bThumb ? INT16_MIN : 0, bThumb ? INT16_MAX : UINT8_MAX, &nRaw))
            return Fail(fields.pRaw, "Raw out of the axis's range");
        event.nValue = static_cast<int32_t>(nRaw);
    } else {
        double dValue = 0.0;
        if (!fields.pValue || !ScriptReal(fields.pValue, &dValue) || dValue < (bThumb ? -1.0 : 0.0) || dValue > 1.0)
            return Fail(pAction, bThumb ? "a thumb's Value is -1 to 1" : "a trigger's Value is 0 to 1");
        // The cast drops the fraction: 0.5 gives 16383 on a thumb and 127 on a trigger. A thumb's
        // -1 gives -32767, so -32768 can be reached only through Raw.
        event.nValue = static_cast<int32_t>(dValue * (bThumb ? 32767.0 : 255.0));
    }
    m_events.push_back(event);
    return true;
}

bool InputScript::ReadJoystickEvent(const EventFields& fields, VirtualEvent event)
{
    const Datum* pAction = fields.pAction;
    const port::input::JoystickInfo& info = m_joysticks[event.uDevice];
    const auto controls = QelInput::GetGamePadControls();
    if (IsNamed(pAction, "Plugged")) return PushFlag(fields, event, Kind::kJoystickPlugged);
    if (IsNamed(pAction, "Button")) {
        // Zero buttons is tested first because uButtons - 1 is unsigned and would wrap to the
        // largest number, letting every button through.
        if (info.uButtons == 0 || !ScriptButton(pAction, controls, info.uButtons - 1, &event.uControl))
            return Fail(pAction, "no joystick button '" + std::string(pAction->GetValue().CStr()) + "'");
        return PushPress(fields, event, Kind::kJoystickButton);
    }
    if (IsNamed(pAction, "Hat")) {
        int64_t nHat = 0;
        int64_t nAngle = 0;
        // The count is widened to a signed type before 1 is taken off, so a joystick without hats
        // gives the range 0 to -1, which no number meets.
        if (!ScriptIntegerIn(pAction, 0, static_cast<int64_t>(info.uHats) - 1, &nHat))
            return Fail(pAction, "no joystick hat '" + std::string(pAction->GetValue().CStr()) + "'");
        const Datum* pAngle = fields.pValue ? fields.pValue : fields.pRaw;
        if (!pAngle || !ScriptIntegerIn(pAngle, -1, 35999, &nAngle))
            return Fail(pAction, "a hat's Value is hundredths of a degree, or -1");
        event.eKind = Kind::kJoystickHat;
        event.uControl = static_cast<uint32_t>(nHat);
        // In the script -1 stands for centred and becomes kHatCentred; other angles pass
        // unchanged, 9000 being 90 degrees.
        event.nValue = static_cast<int32_t>(nAngle < 0 ? port::input::kHatCentred : static_cast<uint32_t>(nAngle));
        m_events.push_back(event);
        return true;
    }
    if (!IsNamed(pAction, "Axis")) return Fail(pAction, "a joystick has buttons, axes, hats and its plug");
    if (info.uAxes == 0 || !ScriptAxis(pAction, controls, info.uAxes - 1, &event.uControl))
        return Fail(pAction, "no joystick axis '" + std::string(pAction->GetValue().CStr()) + "'");
    const port::input::AxisRange& range = info.aRanges[event.uControl];
    if (fields.pRaw) {
        int64_t nRaw = 0;
        // Raw is not held to the axis's Min and Max, so a script can send a reading outside them.
        if (!ScriptIntegerIn(fields.pRaw, INT32_MIN, INT32_MAX, &nRaw))
            return Fail(fields.pRaw, "Raw is a 32-bit number");
        event.nValue = static_cast<int32_t>(nRaw);
    } else {
        double dValue = 0.0;
        if (!fields.pValue || !ScriptReal(fields.pValue, &dValue) || dValue < -1.0 || dValue > 1.0)
            return Fail(pAction, "a joystick axis's Value is -1 to 1");
        const double dMin = range.nMin;
        // Maps -1 to nMin and 1 to nMax in a straight line. With -32768 to 32767, a Value of 0.5
        // gives -32768 + 1.5 * 65535 / 2 = 16383.25, cut to 16383. The sum is done in double
        // because the span between two 32-bit limits does not fit in 32 bits.
        event.nValue = static_cast<int32_t>(dMin + (dValue + 1.0) * (range.nMax - dMin) / 2.0);
    }
    event.eKind = Kind::kJoystickAxis;
    m_events.push_back(event);
    return true;
}

void InputScript::ApplyTo(port::input::VirtualInputBackend& backend) const
{
    // Taken before this script's joysticks are declared, so it is the number its first one gets:
    // with two there already, the script's Joystick0 becomes 2. Pad, keyboard and mouse events
    // keep their numbers.
    const uint32_t uFirst = backend.GetJoystickCount();
    for (const port::input::JoystickInfo& info : m_joysticks) backend.DeclareJoystick(info);
    std::vector<VirtualEvent> events = m_events;
    for (VirtualEvent& event : events) {
        const bool bJoystick = event.eKind == Kind::kJoystickButton || event.eKind == Kind::kJoystickAxis ||
                               event.eKind == Kind::kJoystickHat || event.eKind == Kind::kJoystickPlugged;
        if (bJoystick) event.uDevice += uFirst;
    }
    backend.Schedule(events);
}

void InputScript::LoadFromEnvironment()
{
    static bool s_bLoaded = false;
    if (s_bLoaded) return;
    // Set before the variable is looked at, so the first call decides for the whole process, even
    // when it finds no script.
    s_bLoaded = true;
    const char* pszFile = std::getenv("QEL_INPUT_SCRIPT");
    if (!pszFile || !*pszFile) return;
    // Switched on before the file is read, so virtual input stays on even when the script cannot
    // be loaded or has a fault; nothing is then scheduled from it.
    port::input::UseVirtualInput(true);
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pTree = Datum::Load(pszFile);
        InputScript script;
        if (pTree && script.Read(pTree)) script.ApplyTo(port::input::VirtualInputBackend::Get());
    }
    Datum::ReleasePoolRef();
}
