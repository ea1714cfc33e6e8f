/*
 * Feeds the input devices from SDL along two paths. Key and mouse events arrive through an event
 * watch and are pushed to the base class as they happen, while pads and joysticks are polled when
 * somebody reads them. BeginUpdate comes before the reads of an update: it matches the pad slots
 * to what is attached and then renews running rumbles. Joysticks are opened and closed in
 * EnumerateJoysticks, and the later calls find them by SDL's instance identifier, so an identifier
 * means nothing here until it has been enumerated.
 */
#include "port/input/SdlInputBackend.h"

#include "port/input/ScanCodes.h"
#include "port/sdl/SdlCalls.h"

#include <algorithm>

namespace port::input {
namespace {

// SDL caps a rumble's duration at about 65 s; one still on is asked for again well before.
constexpr uint32_t kRumbleMs = 0xFFFF;
// Less than half of kRumbleMs: a rumble asked for at 1000 ms would end near 66535 ms, and the
// first update from 31000 ms on asks again, which leaves room for late updates.
constexpr uint64_t kRumbleRenewMs = 30000;

// An unknown button gives kMouseButtons, one past the last valid number, which the caller's range
// test drops.
uint32_t MouseButtonOf(uint8_t uSdlButton)
{
    switch (uSdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return kMouseButtons;
    }
}

// Hundredths of a degree clockwise from up.
uint32_t HatAngleOf(uint8_t uHat)
{
    // SDL's hat value is a set of direction bits and the diagonals are two bits together; centred,
    // or a combination that is no direction, ends in the default.
    switch (uHat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return kHatCentred;
    }
}

// Up is positive on the pad, negative in SDL; -(-32768) saturates.
int16_t TurnedRound(int16_t nValue)
{
    return nValue == INT16_MIN ? INT16_MAX : static_cast<int16_t>(-nValue);
}

// Maps 0..32767 onto 0..255: 32767 >> 7 is 255 and 16384 >> 7 is 128. Negative values are raised
// to 0 first, as the cast to a byte would turn them into large pulls.
uint8_t TriggerOf(int16_t nValue)
{
    return static_cast<uint8_t>(std::max<int16_t>(nValue, 0) >> 7);
}

// Asked afresh at each call, because the window side may start or stop video while this backend
// lives on.
bool IsVideoRunning()
{
    return Sdl().SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

SdlInputBackend& SdlInputBackend::Get()
{
    // Kept for the process: SDL's subsystems outlive every device, and no order of static
    // destruction could tell when they may stop.
    static SdlInputBackend* s_pBackend = new SdlInputBackend();
    return *s_pBackend;
}

SdlInputBackend::SdlInputBackend()
{
    // Hints go before the subsystems start, as SDL looks at this one while starting its events.
    // With it SDL leaves the interrupt and terminate signals to the process.
    Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without this SDL holds back controller input while no window of the process has the focus.
    Sdl().SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    m_bStarted = Sdl().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    // The events subsystem comes with the controllers; the watch needs it even when they failed.
    if (m_bStarted || Sdl().SDL_InitSubSystem(SDL_INIT_EVENTS) == 0)
        Sdl().SDL_AddEventWatch(&SdlInputBackend::WatchEvent, this);
}

int SdlInputBackend::WatchEvent(void* pUser, SDL_Event* pEvent)
{
    // SDL hands back the pointer given at registration; the backend is never destroyed, so it
    // stays valid for as long as the watch can run.
    static_cast<SdlInputBackend*>(pUser)->TakeEvent(*pEvent);
    // SDL ignores the result of a watch, so the event still reaches the queue for the window
    // backend.
    return 0;
}

// Turns one SDL event into pushes on the base class. Mouse events that SDL makes up from touches
// are left out, so a finger on a touch screen does not act as the mouse.
void SdlInputBackend::TakeEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.repeat) return;
        // Scan code 0 means the engine has no code for the key, and the event is dropped.
        if (const uint8_t uScanCode = ScanCodeFromSdl(event.key.keysym.scancode))
            PushKey(uScanCode, event.type == SDL_KEYDOWN);
        return;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        PushMouseMotion(0, event.motion.xrel);
        PushMouseMotion(1, event.motion.yrel);
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
        // A flipped wheel reports the opposite sign, so it is negated back: y = -1 flipped becomes
        // 1 notch, pushed as +120.
        const int32_t nNotches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        PushMouseMotion(2, nNotches * kWheelDelta);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID) return;
        if (const uint32_t uButton = MouseButtonOf(event.button.button); uButton < kMouseButtons)
            PushMouseButton(uButton, event.type == SDL_MOUSEBUTTONDOWN);
        return;
    default: return;
    }
}

// Without video, SDL_GameControllerUpdate does what event pumping would do. The flush comes after
// it because the update itself queues events, and its range covers the joystick and controller
// types, leaving other events queued.
void SdlInputBackend::BeginUpdate()
{
    if (!m_bStarted) return;
    if (!IsVideoRunning()) {
        Sdl().SDL_GameControllerUpdate();
        Sdl().SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
    }
    // Slots go first: a pad that went is closed and its slot emptied before RenewRumbles looks at
    // the controller pointers.
    UpdatePadSlots();
    RenewRumbles();
}

// Departed pads are removed before new ones are placed, so a slot freed here can be filled in the
// same call. The remaining pads never move: with pads in slots 0 and 1, losing the first leaves
// the second in slot 1, and the next pad takes slot 0.
void SdlInputBackend::UpdatePadSlots()
{
    for (PadSlot& slot : m_pads) {
        if (slot.pController && !Sdl().SDL_GameControllerGetAttached(slot.pController)) {
            Sdl().SDL_GameControllerClose(slot.pController);
            // Clears the last reading and the vibration too, so the next pad in this slot inherits
            // neither.
            slot = PadSlot();
        }
    }
    const int nCount = Sdl().SDL_NumJoysticks();
    for (int i = 0; i < nCount; ++i) {
        if (!Sdl().SDL_IsGameController(i)) continue;
        // The index i shifts when devices come and go; the instance identifier stays with a device
        // while it is attached, so the slots are matched by that.
        const int32_t nId = Sdl().SDL_JoystickGetDeviceInstanceID(i);
        const auto taken = [nId](const PadSlot& slot) { return slot.pController && slot.nId == nId; };
        if (std::any_of(std::begin(m_pads), std::end(m_pads), taken)) continue;
        const auto free = [](const PadSlot& slot) { return !slot.pController; };
        PadSlot* pSlot = std::find_if(std::begin(m_pads), std::end(m_pads), free);
        // No slot is free, so further controllers wait until a later call finds one.
        if (pSlot == std::end(m_pads)) return;
        // When opening fails the slot stays free and the device is tried again at the next call.
        if (SDL_GameController* pController = Sdl().SDL_GameControllerOpen(i)) {
            pSlot->pController = pController;
            pSlot->nId = nId;
        }
    }
}

// Repeats rumbles that are still wanted. A pad whose vibration equals a default PadVibration, or a
// joystick with strength 0, counts as off and is left alone.
void SdlInputBackend::RenewRumbles()
{
    const uint64_t uNow = Sdl().SDL_GetTicks64();
    for (PadSlot& slot : m_pads) {
        const bool bOn = slot.pController && !(slot.vibration == PadVibration());
        if (!bOn || uNow - slot.uRumbleSince < kRumbleRenewMs) continue;
        Sdl().SDL_GameControllerRumble(slot.pController, slot.vibration.uLow, slot.vibration.uHigh, kRumbleMs);
        slot.uRumbleSince = uNow;
    }
    for (OpenJoystick& joystick : m_joysticks) {
        if (joystick.uRumble == 0 || uNow - joystick.uRumbleSince < kRumbleRenewMs) continue;
        Sdl().SDL_JoystickRumble(joystick.pJoystick, joystick.uRumble, joystick.uRumble, kRumbleMs);
        joystick.uRumbleSince = uNow;
    }
}

// Lists what is attached in SDL's order. Game controllers are listed with the flag set but not
// opened here, since UpdatePadSlots handles them; other joysticks are opened on first sight and
// must open to be listed.
std::vector<JoystickInstance> SdlInputBackend::EnumerateJoysticks()
{
    std::vector<JoystickInstance> instances;
    if (!m_bStarted) return instances;
    // A new manager reads the pads at once: the slots must hold what is attached now.
    UpdatePadSlots();
    // Controllers that went are closed; the others stay open under their identifiers.
    std::erase_if(m_joysticks, [](const OpenJoystick& joystick) {
        if (Sdl().SDL_JoystickGetAttached(joystick.pJoystick)) return false;
        Sdl().SDL_JoystickClose(joystick.pJoystick);
        return true;
    });
    const int nCount = Sdl().SDL_NumJoysticks();
    for (int i = 0; i < nCount; ++i) {
        const int32_t nId = Sdl().SDL_JoystickGetDeviceInstanceID(i);
        // SDL gives -1 for an index it cannot identify, which would turn into a huge identifier
        // when cast.
        if (nId < 0) continue;
        if (Sdl().SDL_IsGameController(i)) {
            instances.push_back({static_cast<uint32_t>(nId), true});
            continue;
        }
        // One already open keeps its entry, and with it its handle and its rumble.
        if (!FindJoystick(static_cast<uint32_t>(nId))) {
            SDL_Joystick* pJoystick = Sdl().SDL_JoystickOpen(i);
            if (!pJoystick) continue;
            m_joysticks.push_back({pJoystick, nId, 0, 0});
        }
        instances.push_back({static_cast<uint32_t>(nId), false});
    }
    return instances;
}

// The pointer leads into m_joysticks, so it holds only until the next EnumerateJoysticks, which
// may erase or add entries.
SdlInputBackend::OpenJoystick* SdlInputBackend::FindJoystick(uint32_t uId)
{
    for (OpenJoystick& joystick : m_joysticks)
        if (static_cast<uint32_t>(joystick.nId) == uId) return &joystick;
    return nullptr;
}

// Keyboard and mouse count as attached while video runs. A joystick must have been opened by an
// enumeration and still be plugged in.
HRESULT SdlInputBackend::GetDeviceStatus(const DeviceInstance& instance)
{
    if (instance.eKind != DeviceKind::kJoystick) return HasSystemDevice(instance.eKind) ? S_OK : kNotAttached;
    const OpenJoystick* pJoystick = FindJoystick(instance.uId);
    return pJoystick && Sdl().SDL_JoystickGetAttached(pJoystick->pJoystick) ? S_OK : kNotAttached;
}

PadState SdlInputBackend::ReadPad(SDL_GameController* pController)
{
    static constexpr struct
    {
        SDL_GameControllerButton eButton;
        uint16_t uBit;
    } kButtons[] = {
        {SDL_CONTROLLER_BUTTON_A, PadButton::kA},
        {SDL_CONTROLLER_BUTTON_B, PadButton::kB},
        {SDL_CONTROLLER_BUTTON_X, PadButton::kX},
        {SDL_CONTROLLER_BUTTON_Y, PadButton::kY},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::kLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::kRightShoulder},
        {SDL_CONTROLLER_BUTTON_BACK, PadButton::kBack},
        {SDL_CONTROLLER_BUTTON_START, PadButton::kStart},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::kLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::kRightThumb},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::kDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::kDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::kDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::kDpadRight},
    };
    // The packet number is not set here; GetPadState works it out by comparing with the previous
    // reading.
    PadState state;
    for (const auto& button : kButtons)
        if (Sdl().SDL_GameControllerGetButton(pController, button.eButton)) state.uButtons |= button.uBit;
    state.nThumbLX = Sdl().SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_LEFTX);
    state.nThumbLY = TurnedRound(Sdl().SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_LEFTY));
    state.nThumbRX = Sdl().SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_RIGHTX);
    state.nThumbRY = TurnedRound(Sdl().SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_RIGHTY));
    state.uLeftTrigger = TriggerOf(Sdl().SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.uRightTrigger = TriggerOf(Sdl().SDL_GameControllerGetAxis(pController, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    return state;
}

// Leaves pState untouched unless it returns 0. The attachment is checked again here because a pad
// may go after the slots were last updated.
uint32_t SdlInputBackend::GetPadState(uint32_t uSlot, PadState* pState)
{
    if (uSlot >= kPadSlots) return kPadNotConnected;
    PadSlot& slot = m_pads[uSlot];
    if (!slot.pController || !Sdl().SDL_GameControllerGetAttached(slot.pController)) return kPadNotConnected;
    PadState fresh = ReadPad(slot.pController);
    // Changes are counted between reads: after packet 7, a read with a new button down gives 8,
    // and reading again with nothing moved gives 8 again. A press and release between two reads
    // goes unnoticed.
    fresh.uPacketNumber = slot.last.uPacketNumber + (fresh.SameControls(slot.last) ? 0 : 1);
    slot.last = fresh;
    *pState = fresh;
    return 0;
}

void SdlInputBackend::SetPadVibration(uint32_t uSlot, const PadVibration& vibration)
{
    if (uSlot >= kPadSlots) return;
    PadSlot& slot = m_pads[uSlot];
    // Kept so that RenewRumbles can repeat it; a vibration of zero is passed on below and stops
    // the motors.
    slot.vibration = vibration;
    if (!slot.pController) return;
    Sdl().SDL_GameControllerRumble(slot.pController, vibration.uLow, vibration.uHigh, kRumbleMs);
    slot.uRumbleSince = Sdl().SDL_GetTicks64();
}

// Reports off without video, when SDL has no keyboard state to ask for.
bool SdlInputBackend::IsCapsLockOn()
{
    return IsVideoRunning() && (Sdl().SDL_GetModState() & KMOD_CAPS) != 0;
}

bool SdlInputBackend::HasSystemDevice(DeviceKind eKind)
{
    return eKind != DeviceKind::kJoystick && IsVideoRunning();
}

// Answers for keyboard and mouse, which have separate focus in SDL. A joystick gets false, but
// ReadJoystick does not ask about focus.
bool SdlInputBackend::HasFocus(DeviceKind eKind)
{
    if (!IsVideoRunning()) return false;
    if (eKind == DeviceKind::kKeyboard) return Sdl().SDL_GetKeyboardFocus() != nullptr;
    if (eKind == DeviceKind::kMouse) return Sdl().SDL_GetMouseFocus() != nullptr;
    return false;
}

bool SdlInputBackend::GetJoystickInfo(uint32_t uId, JoystickInfo* pInfo)
{
    const OpenJoystick* pOpen = FindJoystick(uId);
    if (!pOpen) return false;
    SDL_Joystick* pJoystick = pOpen->pJoystick;
    const char* pszName = Sdl().SDL_JoystickName(pJoystick);
    pInfo->name = pszName ? pszName : "";
    // SDL's count functions return a negative number on failure, which the clamp turns into 0. The
    // upper bounds also limit the loops in ReadJoystick.
    pInfo->uButtons =
        static_cast<uint32_t>(std::clamp(Sdl().SDL_JoystickNumButtons(pJoystick), 0, int{kJoystickButtons}));
    pInfo->uAxes = static_cast<uint32_t>(std::clamp(Sdl().SDL_JoystickNumAxes(pJoystick), 0, int{kJoystickAxes}));
    pInfo->uHats = static_cast<uint32_t>(std::clamp(Sdl().SDL_JoystickNumHats(pJoystick), 0, int{kJoystickHats}));
    for (AxisRange& range : pInfo->aRanges) range = AxisRange();
    return true;
}

// Builds the reading in a local and copies it at the end, so false leaves pState as it was.
// Controls beyond the device's counts keep their default values.
bool SdlInputBackend::ReadJoystick(uint32_t uId, JoystickState* pState)
{
    const OpenJoystick* pOpen = FindJoystick(uId);
    if (!pOpen || !Sdl().SDL_JoystickGetAttached(pOpen->pJoystick)) return false;
    SDL_Joystick* pJoystick = pOpen->pJoystick;
    JoystickInfo info;
    GetJoystickInfo(uId, &info);
    JoystickState state;
    for (uint32_t a = 0; a < info.uAxes; ++a)
        state.anAxes[a] = Sdl().SDL_JoystickGetAxis(pJoystick, static_cast<int>(a));
    for (uint32_t h = 0; h < info.uHats; ++h)
        state.auHats[h] = HatAngleOf(Sdl().SDL_JoystickGetHat(pJoystick, static_cast<int>(h)));
    for (uint32_t b = 0; b < info.uButtons; ++b)
        state.auButtons[b] = Sdl().SDL_JoystickGetButton(pJoystick, static_cast<int>(b)) ? kKeyDown : 0;
    *pState = state;
    return true;
}

void SdlInputBackend::SetJoystickForce(uint32_t uId, uint32_t uMagnitude)
{
    OpenJoystick* pOpen = FindJoystick(uId);
    if (!pOpen) return;
    // Magnitudes above 10000 count as 10000, so the product is at most 655350000 and fits in 32
    // bits. For example 5000 gives 327675000 / 10000 = 32767, about half strength.
    pOpen->uRumble = static_cast<uint16_t>(std::min<uint32_t>(uMagnitude, 10000) * 65535u / 10000u);
    Sdl().SDL_JoystickRumble(pOpen->pJoystick, pOpen->uRumble, pOpen->uRumble, kRumbleMs);
    pOpen->uRumbleSince = Sdl().SDL_GetTicks64();
}

}  // namespace port::input
