#pragma once
// The game service that turns the engine's input messages into source values: one "Keyboard"
// source, one "Mouse" source, eight pad sources "GamePad0" ... "GamePad7" and eight pointer
// sources "Pointer0" ... "Pointer7". It also defines the keyboard, mouse and pad device
// templates that InputSystem::Initialise registers, and its own "Pointer" device, kept out of the
// registry, whose sources carry the cursor in HUD, GUI and world terms and its movement.
//
// The mouse moves pointer 0's position (all eight pointer sources show it): x grows with the
// mouse's x and y falls as the mouse's y grows, both scaled from screen pixels to HUD units and
// clamped to the HUD. Movement and wheel gather between logical updates: each logical update
// hands the gathered movement to the pointers' "DeltaX" and "DeltaY" and starts again; the wheel
// shows in "MouseWheel" at the graphical updates in between. While the screen or the HUD has no
// size the pointer stays where it is.
//
// A singleton: a second translator is reported ("c_pTheInstance == 0") and does not take the
// instance over. Made through its class record after InputSystem::Initialise (a device not
// registered then gets no source); on its birth message it listens to the input service.

#include "Grubs/Users/InputDevice.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/TapLatch.h"

#include "app/BaseTask.h"
#include "app/Service.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class JoystickPovMessage;
class KeyboardMessage;
class MouseEventMessage;
class StatusMessage;

inline constexpr GUID CLSID_RawInputTranslator = QelMakeGuid("{A3CCFE02-85B1-421F-A607-41435248BC63}");

class RawInputTranslator : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // A source the translator writes; nothing beyond a source.
    class LocalSource : public InputSource
    {
    public:
        using InputSource::InputSource;
    };

    static constexpr uint32_t kPadCount = 8;
    static constexpr uint32_t kPointerCount = 8;
    static constexpr uint32_t kLogicalStepMs = 33;

    // The pointer actions, in the "Pointer" device's order (their codes are these numbers).
    enum PointerAction : uint32_t
    {
        kPointer_HudPosX,
        kPointer_HudPosY,
        kPointer_GuiPosX,
        kPointer_GuiPosY,
        kPointer_WorldPosX,
        kPointer_WorldPosY,
        kPointer_DeltaX,
        kPointer_DeltaY,
        kPointer_Count
    };

    RawInputTranslator();
    ~RawInputTranslator() override;

    static RawInputTranslator* GetInstance() { return c_pTheInstance; }

    // New devices built from the engine's control table; null only when a tree cannot be made.
    static QelPtr<InputDevice> KeyboardTemplate();
    static QelPtr<InputDevice> MouseTemplate();
    static QelPtr<InputDevice> GamePadTemplate();

    // Both passes.
    uint32_t GetUpdateFlags() override { return kUpdateFlagLogical | kUpdateFlagGraphical; }
    // Hands the gathered movement to the pointers and starts gathering again; answers 33.
    uint32_t LogicalUpdate(uint32_t uTime) override;
    // Shows the gathered wheel movement; answers kUpdateNextFrame.
    uint32_t GraphicalUpdate(uint32_t uTime) override;
    // Input messages become source values; the birth message (after the base handling)
    // subscribes to the input service, when there is one.
    HRESULT HandleMessage(Message* pMsg) override;

    // The user manager has read the sources for its pass: keys and mouse buttons released since
    // their press was last read go up now (see TapLatch).
    void SourcesRead();

    // Saved with a gamer's options; 1.0 at construction.
    float GetMouseSensitivity() const { return m_MouseSensitivity; }
    void SetMouseSensitivity(float fSensitivity) { m_MouseSensitivity = fSensitivity; }
    // Pointer 0's position in HUD units (the others are stored but never moved).
    float GetPointerX(uint32_t uPointer) const { return uPointer < kPointerCount ? m_aPointerPos[uPointer].x : 0.0f; }
    float GetPointerY(uint32_t uPointer) const { return uPointer < kPointerCount ? m_aPointerPos[uPointer].y : 0.0f; }
    bool IsSubscribed() const { return m_Listener.IsConnected(); }

private:
    struct PointerPos
    {
        float x;
        float y;
    };

    enum MouseAction : uint32_t
    {
        kMouse_X,
        kMouse_Y,
        kMouse_Left,
        kMouse_Middle,
        kMouse_Right,
        kMouse_Wheel,
        kMouse_Count
    };

    enum DpadAction : uint32_t
    {
        kDpad_Left,
        kDpad_Right,
        kDpad_Up,
        kDpad_Down,
        kDpad_Count
    };

    void CreateKeyboardSource();
    void CreateMouseSource();
    void CreatePadSources();
    void CreatePointerSources();
    InputSource* AddLocalSource(const char* pszName, InputDevice* pDevice);
    void Subscribe();

    void OnKey(const KeyboardMessage& msg);
    void OnStatus(InputSource* pSource, const StatusMessage& msg, int32_t nArgument);
    void OnPadControl(uint32_t uPad, uint32_t uCode, float fValue);
    void OnPov(const JoystickPovMessage& msg);
    void OnMouse(const MouseEventMessage& msg);
    void OnMouseMove(int16_t nDeltaX, int16_t nDeltaY);
    void SetMouseValue(MouseAction eAction, float fValue);
    void SetPointerValue(PointerAction eAction, float fValue);
    InputSource* GetPad(uint32_t uPad) const { return uPad < kPadCount ? m_apPads[uPad] : nullptr; }

    static inline RawInputTranslator* c_pTheInstance = nullptr;

    QelPtr<InputDevice> m_pPointerDevice;
    QelPtr<InputSource> m_pKeyboard;
    TapLatch m_KeyTaps;
    TapLatch m_MouseTaps;
    int32_t m_aMouseAction[kMouse_Count];
    QelPtr<InputSource> m_pMouse;
    QelPtr<InputSource> m_apPads[kPadCount];
    int32_t m_aDpadAction[kDpad_Count];
    uint32_t m_aPointerAction[kPointer_Count];
    QelPtr<InputSource> m_apPointers[kPointerCount];
    PointerPos m_aPointerPos[kPointerCount];
    PointerPos m_Movement = {0.0f, 0.0f};
    float m_MouseSensitivity = 1.0f;
    float m_Wheel = 0.0f;
    TaskListener m_Listener;
};
