#pragma once
// The engine's input service: owns the input device manager, polls it every frame and turns its
// device events into input messages (InputMessages.h), which it passes along its listener list
// (BaseTask::NotifyListeners) without deciding what they mean. It keeps a normalised mouse cursor
// in [-1, 1] and turns right Alt + Escape and right Alt + Return into the application messages
// kMsgAppQuit and kMsgAppToggleFullScreen.
//
// The manager is made when the service receives its birth message, and made again by the
// application around window activation and graphics-device loss.

#include "app/IQelInputDeviceManager.h"
#include "app/Service.h"

#include "XBase/QelPtr.h"

inline constexpr GUID CLSID_InputService = QelMakeGuid("{6D248ABC-FBF8-409E-93C9-A40B15E64470}");

class InputService : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // Axis values nearer 0 than this read as 0; the rest of the range is stretched to [0, 1].
    static constexpr float kAxisDeadZone = 0.25f;
    static constexpr uint32_t kLogicalIntervalMs = 10;

    InputService();
    ~InputService() override;

    // The service made last, while it lives; the window-message callback reaches it here.
    static InputService* GetInstance() { return c_pInstance; }

    // Poll the device manager (Update every frame; GraphicalUpdate in split mode).
    uint32_t Update(uint32_t uTime) override;
    uint32_t LogicalUpdate(uint32_t uTime) override;
    uint32_t GraphicalUpdate(uint32_t uTime) override;
    uint32_t GetUpdateFlags() override;
    // Makes the device manager on the birth message. Messages sent to the service itself (window
    // mouse messages among them) go no further than the base handler.
    HRESULT HandleMessage(Message* pMsg) override;

    virtual void Poll();
    // Sends a status message for every device of the manager's list.
    virtual void BroadcastDeviceStatus();

    // Makes a new manager by class identifier (in place of the one held), starts it and registers
    // the three converters; E_FAIL, reported as "m_pInputManager", when none can be made.
    HRESULT CreateInputManager();
    void ReleaseInputManager();
    IQelInputDeviceManager* GetInputManager() const { return m_pInputManager; }

    float GetCursorX() const { return m_fCursorX; }
    float GetCursorY() const { return m_fCursorY; }

    // Dead zone and scaling of an absolute axis value.
    static float ScaleAxis(float fValue);
    // The service's button number of the manager's mouse button (the second and third swap).
    static uint32_t MapMouseButton(uint32_t uButton);

private:
    static HRESULT OnKeyboardEvent(void* pContext, const QelInputDeviceEvent& event);
    static HRESULT OnMouseEvent(void* pContext, const QelInputDeviceEvent& event);
    static HRESULT OnGameControllerEvent(void* pContext, const QelInputDeviceEvent& event);

    void ConvertKeyboardEvent(const QelInputDeviceEvent& event);
    void ConvertMouseEvent(const QelInputDeviceEvent& event);
    void ConvertGameControllerEvent(const QelInputDeviceEvent& event);
    void ConvertRelativeMotion(const QelInputDeviceEvent& event);
    // True when the press was right Alt + Escape or Return, now handed to the application.
    bool SendApplicationShortcut(const QelInputDeviceEvent& event);
    bool IsKeyHeld(uint32_t uDevice, uint32_t uKey);
    // Passes a message from the pool along the listeners; nothing when the pool had no room.
    void Notify(Message* pMsg);
    void NotifyStatus(uint16_t uKind, uint32_t uDevice, uint32_t uState, uint32_t uExtra);
    void NotifyMouse(uint32_t uEvent, uint32_t uButton, uint16_t uX, uint16_t uY, float fWheel);

    static inline InputService* c_pInstance = nullptr;

    QelPtr<IQelInputDeviceManager> m_pInputManager;
    float m_fCursorX = 0.0f;
    float m_fCursorY = 0.0f;
    float m_fWheelScale = 0.01f;
    float m_fXScale = 0.003125f;      // 1/320
    float m_fYScale = 0.0041666668f;  // 1/240
};
