#pragma once
// Input on SDL2, for a real run.
//
// - SDL's game-controller subsystem is started once and kept for the process, across the engine's
//   device managers. The window backend (port/window) stays the only reader of SDL's queue: key
//   and mouse events are taken on their way in by an event watch (which SDL may call from other
//   threads for other events; those it leaves alone). Key repeats are skipped; SDL's
//   scan codes become DirectInput's (ScanCodes.h); relative motion and the wheel (120 a notch,
//   flipped direction honoured) are mouse axes 0, 1 and 2; left, right, middle, X1 and X2 are
//   mouse buttons 0 to 4. The mouse reports 8 buttons and 3 axes.
// - Keyboard and mouse exist only while SDL's video runs, and read only while a window has the
//   keyboard or the mouse focus.
// - SDL joysticks that are not game controllers are the DirectInput controllers: opened when a
//   device manager enumerates them, in SDL's order, axes over -32768..32767, hats in hundredths
//   of a degree. SDL's game-controller test stands in for the WMI test.
// - Controllers and pads read whether or not a window has the focus, as XInput pads do.
// - Game controllers are the pads: each takes the lowest free slot when it is attached and frees
//   it when it goes. The button word is built from SDL's buttons, thumb Y is SDL's Y turned
//   round (saturated), triggers are SDL's 0..32767 shifted down by 7, and the packet number moves
//   whenever the reading changes.
// - Rumble: pads take (low, high) as they are; controllers take the constant force's magnitude
//   on both motors, scaled to 0..65535. SDL ends a rumble after a duration it caps, so a rumble
//   that is still on is asked for again before that.
// - Without a window pumping SDL's events, each update brings the controllers up to date itself
//   and drops their events from the queue.

#include "port/input/InputBackend.h"

#include <cstdint>

union SDL_Event;
struct _SDL_Joystick;
struct _SDL_GameController;

namespace port::input {

class SdlInputBackend final : public InputBackend
{
public:
    // The process's SDL backend; made, and SDL's game controllers started, on first use.
    static SdlInputBackend& Get();

    // False when SDL's game-controller subsystem could not start: then there are no controllers
    // and no pads.
    bool IsStarted() const { return m_bStarted; }

    const char* GetName() const override { return "sdl"; }
    void BeginUpdate() override;

    std::vector<JoystickInstance> EnumerateJoysticks() override;
    HRESULT GetDeviceStatus(const DeviceInstance& instance) override;
    uint32_t GetPadState(uint32_t uSlot, PadState* pState) override;
    void SetPadVibration(uint32_t uSlot, const PadVibration& vibration) override;
    bool IsCapsLockOn() override;

protected:
    bool HasSystemDevice(DeviceKind eKind) override;
    bool HasFocus(DeviceKind eKind) override;
    uint32_t GetMouseButtonCount() override { return kMouseButtons; }
    bool GetJoystickInfo(uint32_t uId, JoystickInfo* pInfo) override;
    bool ReadJoystick(uint32_t uId, JoystickState* pState) override;
    void SetJoystickForce(uint32_t uId, uint32_t uMagnitude) override;

private:
    struct OpenJoystick
    {
        _SDL_Joystick* pJoystick = nullptr;
        int32_t nId = -1;
        uint16_t uRumble = 0;
        uint64_t uRumbleSince = 0;
    };
    struct PadSlot
    {
        _SDL_GameController* pController = nullptr;
        int32_t nId = -1;
        PadState last;
        PadVibration vibration;
        uint64_t uRumbleSince = 0;
    };

    SdlInputBackend();

    static int WatchEvent(void* pUser, SDL_Event* pEvent);
    void TakeEvent(const SDL_Event& event);
    OpenJoystick* FindJoystick(uint32_t uId);
    // Frees the slots of pads that went and gives new game controllers the lowest free slots.
    void UpdatePadSlots();
    void RenewRumbles();
    static PadState ReadPad(_SDL_GameController* pController);

    bool m_bStarted = false;
    std::vector<OpenJoystick> m_joysticks;
    PadSlot m_pads[kPadSlots];
};

}  // namespace port::input
