/*
 * Simulates the input hardware in memory. Feeding calls change the stored state or push records to
 * the base class, and the overrides at the end answer reads from that state. Timed events take the
 * same route: Schedule sorts them into m_pending, BeginUpdate reads the clock and hands those that
 * are due to Apply, and Apply calls the feeding functions. m_uNextEvent divides the events already
 * applied from those waiting, and code that touches m_pending must respect it.
 */
#include "port/input/VirtualInputBackend.h"

#include <algorithm>

namespace port::input {
namespace {

constexpr uint8_t kCapsLockScanCode = 58;

uint8_t ButtonByte(bool bDown)
{
    return bDown ? kKeyDown : 0;
}

}  // namespace

VirtualInputBackend& VirtualInputBackend::Get()
{
    static VirtualInputBackend s_backend;
    return s_backend;
}

VirtualInputBackend::VirtualInputBackend() = default;

void VirtualInputBackend::Reset()
{
    ReleaseKeysAndButtons();
    m_abFocus[0] = m_abFocus[1] = true;
    m_bCapsLock = false;
    m_uMouseButtons = kMouseButtons;
    // Identifiers are indices into this vector, so the next controller declared after a reset is
    // number 0 again.
    m_joysticks.clear();
    for (Pad& pad : m_pads) pad = Pad();
    m_failures.clear();
    m_pending.clear();
    m_uNextEvent = 0;
    m_clock = nullptr;
    m_uUpdates = 0;
    m_uLastTime = 0;
}

void VirtualInputBackend::BeginUpdate()
{
    // The built-in clock gives 0, 33, 66 and so on. Events at 0, 33 and 40 therefore take effect
    // at the first, second and third update.
    m_uLastTime = m_clock ? m_clock() : m_uUpdates * kDefaultStepMs;
    // Counted with an installed clock as well, so going back to the built-in one continues from
    // the number of updates since the reset.
    ++m_uUpdates;
    while (m_uNextEvent < m_pending.size() && m_pending[m_uNextEvent].uAt <= m_uLastTime) {
        // Applying may not schedule, but the copy keeps the event safe if it ever does.
        const VirtualEvent event = m_pending[m_uNextEvent++];
        Apply(event);
    }
    // Applied events stay in the vector until the last one is done; emptying it then avoids
    // erasing from the front at each update.
    if (m_uNextEvent == m_pending.size()) {
        m_pending.clear();
        m_uNextEvent = 0;
    }
}

void VirtualInputBackend::PressKey(uint8_t uScanCode, bool bDown)
{
    // The toggle happens on the change from up to down, so a second press without a release does
    // nothing to it. The test must come before PushKey, while the key state is still the old one.
    if (uScanCode == kCapsLockScanCode && bDown && !(GetKeyStates()[uScanCode] & kKeyDown)) m_bCapsLock = !m_bCapsLock;
    PushKey(uScanCode, bDown);
}

void VirtualInputBackend::MoveMouse(int32_t nDx, int32_t nDy)
{
    PushMouseMotion(0, nDx);
    PushMouseMotion(1, nDy);
}

void VirtualInputBackend::TurnWheel(int32_t nAmount)
{
    PushMouseMotion(2, nAmount);
}

void VirtualInputBackend::PressMouseButton(uint32_t uButton, bool bDown)
{
    PushMouseButton(uButton, bDown);
}

void VirtualInputBackend::SetFocus(DeviceKind eKind, bool bFocus)
{
    // The array has entries for keyboard and mouse alone, so a joystick must not index it.
    if (eKind != DeviceKind::kJoystick) m_abFocus[static_cast<int>(eKind)] = bFocus;
}

bool VirtualInputBackend::HasFocus(DeviceKind eKind)
{
    return eKind != DeviceKind::kJoystick && m_abFocus[static_cast<int>(eKind)];
}

// Cuts the counts to what the state can hold; the setters then check against these counts, not
// against the array sizes. The returned index stays valid until Reset, as unplugging removes
// nothing.
uint32_t VirtualInputBackend::DeclareJoystick(const JoystickInfo& info)
{
    Joystick joystick;
    joystick.info = info;
    joystick.info.uButtons = std::min(info.uButtons, kJoystickButtons);
    joystick.info.uAxes = std::min(info.uAxes, kJoystickAxes);
    joystick.info.uHats = std::min(info.uHats, kJoystickHats);
    m_joysticks.push_back(joystick);
    return static_cast<uint32_t>(m_joysticks.size() - 1);
}

// Null for an undeclared number, which the feeding functions quietly ignore. DeclareJoystick may
// move the vector's contents, so the pointer must not be kept across it.
VirtualInputBackend::Joystick* VirtualInputBackend::FindJoystick(uint32_t uId)
{
    return uId < m_joysticks.size() ? &m_joysticks[uId] : nullptr;
}

const VirtualInputBackend::Joystick* VirtualInputBackend::FindJoystick(uint32_t uId) const
{
    return uId < m_joysticks.size() ? &m_joysticks[uId] : nullptr;
}

// The state is kept while unplugged, so a controller plugged back in shows the values it was last
// given.
void VirtualInputBackend::PlugJoystick(uint32_t uJoystick, bool bPlugged)
{
    if (Joystick* pJoystick = FindJoystick(uJoystick)) pJoystick->bPlugged = bPlugged;
}

void VirtualInputBackend::SetJoystickAxis(uint32_t uJoystick, uint32_t uAxis, int32_t nRaw)
{
    Joystick* pJoystick = FindJoystick(uJoystick);
    if (!pJoystick || uAxis >= pJoystick->info.uAxes) return;
    // A controller reports an axis within the range it gives for it.
    const AxisRange& range = pJoystick->info.aRanges[uAxis];
    // With a range of 0 to 1000, a value of 1500 is stored as 1000. An unreadable range leaves the
    // value as given, and so does an inverted one, for which std::clamp has no defined result.
    if (range.bReadable && range.nMin <= range.nMax) nRaw = std::clamp(nRaw, range.nMin, range.nMax);
    pJoystick->state.anAxes[uAxis] = nRaw;
}

void VirtualInputBackend::SetJoystickHat(uint32_t uJoystick, uint32_t uHat, uint32_t uValue)
{
    Joystick* pJoystick = FindJoystick(uJoystick);
    if (pJoystick && uHat < pJoystick->info.uHats) pJoystick->state.auHats[uHat] = uValue;
}

void VirtualInputBackend::PressJoystickButton(uint32_t uJoystick, uint32_t uButton, bool bDown)
{
    Joystick* pJoystick = FindJoystick(uJoystick);
    if (pJoystick && uButton < pJoystick->info.uButtons) pJoystick->state.auButtons[uButton] = ButtonByte(bDown);
}

// 0 stands both for no force and for an undeclared controller.
uint32_t VirtualInputBackend::GetJoystickForce(uint32_t uJoystick) const
{
    const Joystick* pJoystick = FindJoystick(uJoystick);
    return pJoystick ? pJoystick->uForce : 0;
}

VirtualInputBackend::Pad* VirtualInputBackend::FindPad(uint32_t uSlot)
{
    return uSlot < kPadSlots ? &m_pads[uSlot] : nullptr;
}

// Runs the change on a copy and compares, so setting a control to the value it already has leaves
// the packet number alone. Pressing and then releasing a button adds 2 to the number and ends with
// the same controls. An unplugged pad takes changes too.
void VirtualInputBackend::ChangePad(uint32_t uSlot, const std::function<void(PadState&)>& change)
{
    Pad* pPad = FindPad(uSlot);
    if (!pPad) return;
    PadState changed = pPad->state;
    change(changed);
    if (changed.SameControls(pPad->state)) return;
    ++changed.uPacketNumber;
    pPad->state = changed;
}

void VirtualInputBackend::PlugPad(uint32_t uSlot, bool bPlugged)
{
    if (Pad* pPad = FindPad(uSlot)) pPad->bPlugged = bPlugged;
}

void VirtualInputBackend::PressPadButtons(uint32_t uSlot, uint16_t uButtons, bool bDown)
{
    // Several buttons may go in one call and count as one change. With 0x0003 held, releasing
    // 0x0001 leaves 0x0002.
    ChangePad(uSlot, [&](PadState& state) {
        state.uButtons = bDown ? static_cast<uint16_t>(state.uButtons | uButtons)
                               : static_cast<uint16_t>(state.uButtons & ~uButtons);
    });
}

void VirtualInputBackend::SetPadThumb(uint32_t uSlot, uint32_t uThumb, int16_t nValue)
{
    ChangePad(uSlot, [&](PadState& state) {
        // The order of this array is the numbering of uThumb. A number past its end changes
        // nothing, so ChangePad leaves the packet number as it is.
        int16_t* apThumbs[] = {&state.nThumbLX, &state.nThumbLY, &state.nThumbRX, &state.nThumbRY};
        if (uThumb < std::size(apThumbs)) *apThumbs[uThumb] = nValue;
    });
}

void VirtualInputBackend::SetPadTrigger(uint32_t uSlot, uint32_t uTrigger, uint8_t uValue)
{
    ChangePad(uSlot, [&](PadState& state) {
        if (uTrigger == 0) state.uLeftTrigger = uValue;
        if (uTrigger == 1) state.uRightTrigger = uValue;
    });
}

PadVibration VirtualInputBackend::GetPadVibration(uint32_t uSlot) const
{
    return uSlot < kPadSlots ? m_pads[uSlot].vibration : PadVibration();
}

// The kind fills the upper 32 bits and the identifier the lower, so devices of different kinds
// with the same identifier get different keys.
uint64_t VirtualInputBackend::FailureKey(const DeviceInstance& instance)
{
    return (static_cast<uint64_t>(instance.eKind) << 32) | instance.uId;
}

void VirtualInputBackend::FailReads(const DeviceInstance& instance, HRESULT hr, uint32_t uCount)
{
    // Replaces a failure still waiting for the same device; counts do not add up.
    m_failures[FailureKey(instance)] = {hr, uCount};
}

// Uses up one failure per call: after FailReads with a count of 2, two calls return its result and
// the third returns S_OK. The result is copied out first because the entry may be erased.
HRESULT VirtualInputBackend::TakeReadFailure(const DeviceInstance& instance)
{
    const auto it = m_failures.find(FailureKey(instance));
    if (it == m_failures.end()) return S_OK;
    const HRESULT hr = it->second.hr;
    if (--it->second.uCount == 0) m_failures.erase(it);
    return hr;
}

void VirtualInputBackend::Schedule(const std::vector<VirtualEvent>& events)
{
    m_pending.insert(m_pending.end(), events.begin(), events.end());
    // Sorts the waiting part alone; moving events across m_uNextEvent would repeat some and lose
    // others. The stable sort puts a new event at 100 after one already waiting at 100. An event
    // whose time has passed runs at the next update.
    std::stable_sort(m_pending.begin() + static_cast<std::ptrdiff_t>(m_uNextEvent), m_pending.end(),
                     [](const VirtualEvent& a, const VirtualEvent& b) { return a.uAt < b.uAt; });
}

bool VirtualInputBackend::GetNextEventTime(uint32_t* puAt) const
{
    if (m_uNextEvent >= m_pending.size()) return false;
    *puAt = m_pending[m_uNextEvent].uAt;
    return true;
}

void VirtualInputBackend::SetClock(std::function<uint32_t()> clock)
{
    // Read from the next BeginUpdate on; the last time stays as it was until then.
    m_clock = std::move(clock);
}

// Ignores the event's time, so a direct call takes effect at once. For the on and off kinds any
// nonzero value means on.
void VirtualInputBackend::Apply(const VirtualEvent& event)
{
    const bool bOn = event.nValue != 0;
    switch (event.eKind) {
    // The low 8 bits of uControl are the scan code.
    case VirtualEvent::Kind::kKey: PressKey(static_cast<uint8_t>(event.uControl), bOn); break;
    case VirtualEvent::Kind::kMouseButton: PressMouseButton(event.uControl, bOn); break;
    case VirtualEvent::Kind::kMouseAxis: PushMouseMotion(event.uControl, event.nValue); break;
    case VirtualEvent::Kind::kFocus:
        // Any device number other than 0 means the mouse.
        SetFocus(event.uDevice == 0 ? DeviceKind::kKeyboard : DeviceKind::kMouse, bOn);
        break;
    case VirtualEvent::Kind::kJoystickButton: PressJoystickButton(event.uDevice, event.uControl, bOn); break;
    case VirtualEvent::Kind::kJoystickAxis: SetJoystickAxis(event.uDevice, event.uControl, event.nValue); break;
    case VirtualEvent::Kind::kJoystickHat:
        // The cast turns -1 into 0xFFFFFFFF, the form in which the hat's centred value is stored.
        SetJoystickHat(event.uDevice, event.uControl, static_cast<uint32_t>(event.nValue));
        break;
    case VirtualEvent::Kind::kJoystickPlugged: PlugJoystick(event.uDevice, bOn); break;
    case VirtualEvent::Kind::kPadButtons:
        PressPadButtons(event.uDevice, static_cast<uint16_t>(event.uControl), bOn);
        break;
    case VirtualEvent::Kind::kPadThumb:
        SetPadThumb(event.uDevice, event.uControl, static_cast<int16_t>(event.nValue));
        break;
    case VirtualEvent::Kind::kPadTrigger:
        SetPadTrigger(event.uDevice, event.uControl, static_cast<uint8_t>(event.nValue));
        break;
    case VirtualEvent::Kind::kPadPlugged: PlugPad(event.uDevice, bOn); break;
    }
}

// Unplugged controllers are skipped but numbers do not close up: of 0, 1 and 2 with 1 unplugged,
// the list holds 0 and 2.
std::vector<JoystickInstance> VirtualInputBackend::EnumerateJoysticks()
{
    std::vector<JoystickInstance> instances;
    for (uint32_t i = 0; i < m_joysticks.size(); ++i)
        if (m_joysticks[i].bPlugged) instances.push_back({i, false});
    return instances;
}

HRESULT VirtualInputBackend::GetDeviceStatus(const DeviceInstance& instance)
{
    // There is one keyboard and one mouse, both with identifier 0.
    if (instance.eKind != DeviceKind::kJoystick) return instance.uId == 0 ? S_OK : kNotAttached;
    const Joystick* pJoystick = FindJoystick(instance.uId);
    return pJoystick && pJoystick->bPlugged ? S_OK : kNotAttached;
}

// Reading changes nothing here, as ChangePad has already moved the packet number when the pad was
// fed.
uint32_t VirtualInputBackend::GetPadState(uint32_t uSlot, PadState* pState)
{
    const Pad* pPad = FindPad(uSlot);
    if (!pPad || !pPad->bPlugged) return kPadNotConnected;
    *pState = pPad->state;
    return 0;
}

void VirtualInputBackend::SetPadVibration(uint32_t uSlot, const PadVibration& vibration)
{
    // Recorded for an unplugged pad as well.
    if (Pad* pPad = FindPad(uSlot)) pPad->vibration = vibration;
}

// Still answers for an unplugged controller, whereas ReadJoystick refuses it.
bool VirtualInputBackend::GetJoystickInfo(uint32_t uId, JoystickInfo* pInfo)
{
    const Joystick* pJoystick = FindJoystick(uId);
    if (!pJoystick) return false;
    *pInfo = pJoystick->info;
    return true;
}

bool VirtualInputBackend::ReadJoystick(uint32_t uId, JoystickState* pState)
{
    const Joystick* pJoystick = FindJoystick(uId);
    if (!pJoystick || !pJoystick->bPlugged) return false;
    *pState = pJoystick->state;
    return true;
}

void VirtualInputBackend::SetJoystickForce(uint32_t uId, uint32_t uMagnitude)
{
    // Stored exactly as asked, without scaling or limit, so GetJoystickForce returns the caller's
    // own number.
    if (Joystick* pJoystick = FindJoystick(uId)) pJoystick->uForce = uMagnitude;
}

}  // namespace port::input
