/*
 * Turns raw device events into the messages of InputMessages.h and passes them to the service's
 * listeners. The birth message creates the device manager and registers three static callbacks
 * with the service as their context; a graphical update or Poll then updates the manager. The
 * callbacks cast the context back and hand the event to the converter for that kind of device,
 * which ends in Notify or, for two keyboard shortcuts, in an application message. Mouse events
 * share a cursor position kept in the service, so it has to be brought up to date before a mouse
 * message is built.
 */
#include "app/InputService.h"

#include "app/ApplicationMessages.h"
#include "app/InputMessages.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <cmath>

QEL_IMPLEMENT_TASK_CLASS(InputService, Service, XServiceClass, &CLSID_InputService);

namespace {

// DirectInput scan codes of the keys behind the application shortcuts.
constexpr uint32_t kKeyEscape = 0x01;
constexpr uint32_t kKeyReturn = 0x1C;
constexpr uint32_t kKeyRightAlt = 0xB8;

constexpr uint32_t kMouseAxisX = 0;
constexpr uint32_t kMouseAxisY = 1;

float ClampUnit(float f)
{
    return std::clamp(f, -1.0f, 1.0f);
}

// Meaningful for key and button events only; a value other than 1 counts as released.
bool IsPressed(const QelInputDeviceEvent& event)
{
    return event.value.uPressed == 1;
}

}  // namespace

InputService::InputService()
{
    // The latest service constructed becomes the instance. The destructor clears the pointer only
    // if it still names the dying service, so destroying an older one leaves a newer one in place.
    c_pInstance = this;
}

InputService::~InputService()
{
    ReleaseInputManager();
    // The window callback must never reach a service that is gone.
    if (c_pInstance == this) c_pInstance = nullptr;
}

uint32_t InputService::Update(uint32_t)
{
    if (m_pInputManager) m_pInputManager->Update();
    return kUpdateNextFrame;
}

uint32_t InputService::LogicalUpdate(uint32_t)
{
    // Polls nothing and just gives the interval; the devices are read in the graphical update.
    return kLogicalIntervalMs;
}

uint32_t InputService::GraphicalUpdate(uint32_t)
{
    if (m_pInputManager) m_pInputManager->Update();
    return kUpdateNextFrame;
}

uint32_t InputService::GetUpdateFlags()
{
    return kUpdateFlagLogical | kUpdateFlagGraphical;
}

HRESULT InputService::HandleMessage(Message* pMsg)
{
    // The result is not passed on: if creation fails, the task still handles its birth and lives
    // on without a manager, which is why the other methods test the pointer.
    if (pMsg && pMsg->GetKind() == kMsgTaskBirth) CreateInputManager();
    return BaseTask::HandleMessage(pMsg);
}

void InputService::Poll()
{
    GraphicalUpdate(0);
}

HRESULT InputService::CreateInputManager()
{
    IQelInputDeviceManager* pCreated = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_QelInputDeviceManagerDx, IID_IQelInputDeviceManager,
                                 reinterpret_cast<void**>(&pCreated));
    m_pInputManager.Attach(pCreated);
    if (!m_pInputManager) {
        QelAssertFailed(__FILE__, __LINE__, "m_pInputManager");
        return E_FAIL;
    }
    m_pInputManager->Start(false);
    // The raw service pointer is the context of all three callbacks, so the service has to outlive
    // its use by the manager; the destructor releases the manager first.
    m_pInputManager->SetEventCallback(&OnKeyboardEvent, this, kInputDeviceKeyboard);
    m_pInputManager->SetEventCallback(&OnMouseEvent, this, kInputDeviceMouse);
    m_pInputManager->SetEventCallback(&OnGameControllerEvent, this, kInputDeviceGameController);
    return S_OK;
}

void InputService::ReleaseInputManager()
{
    m_pInputManager = nullptr;
}

void InputService::BroadcastDeviceStatus()
{
    if (!m_pInputManager) return;
    uint32_t uCount = 0;
    QelInputDevice* const* apDevices = m_pInputManager->GetDeviceList(&uCount);
    if (!apDevices) return;
    for (uint32_t i = 0; i < uCount; ++i) {
        const QelInputDevice* pDevice = apDevices[i];
        if (!pDevice) continue;
        const uint32_t uState = pDevice->bConnected ? kInputDeviceConnected : kInputDeviceNotConnected;
        switch (pDevice->uType) {
        // The keyboard is reported as device 0 wherever it stands in the list, as
        // ConvertKeyboardEvent does; mice and controllers keep their list index.
        case kInputDeviceKeyboard: NotifyStatus(kMsgKeyboardStatus, 0, uState, kInputStatusNoExtra); break;
        case kInputDeviceMouse: NotifyStatus(kMsgMouseStatus, i, uState, kInputStatusNoExtra); break;
        case kInputDeviceGameController: NotifyStatus(kMsgJoystickStatus, i, uState, kInputStatusNoExtra); break;
        default: break;
        }
    }
}

// Rescales what lies beyond the dead zone so that the output starts at 0 at its edge instead of
// jumping, and still reaches 1 at full deflection. With a dead zone of 0.2, for example, 0.6 gives
// (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives -0.5.
float InputService::ScaleAxis(float fValue)
{
    const float fMagnitude = std::fabs(fValue);
    if (fMagnitude < kAxisDeadZone) return 0.0f;
    const float fScaled = (fMagnitude - kAxisDeadZone) / (1.0f - kAxisDeadZone);
    return fValue < 0.0f ? -fScaled : fScaled;
}

// Swaps 1 and 2, because the messages number the middle button 1 and the right button 2; left (0)
// and the extra buttons from 3 up pass unchanged.
uint32_t InputService::MapMouseButton(uint32_t uButton)
{
    if (uButton == 1) return 2;
    if (uButton == 2) return 1;
    return uButton;
}

HRESULT InputService::OnKeyboardEvent(void* pContext, const QelInputDeviceEvent& event)
{
    static_cast<InputService*>(pContext)->ConvertKeyboardEvent(event);
    return S_OK;
}

HRESULT InputService::OnMouseEvent(void* pContext, const QelInputDeviceEvent& event)
{
    static_cast<InputService*>(pContext)->ConvertMouseEvent(event);
    return S_OK;
}

HRESULT InputService::OnGameControllerEvent(void* pContext, const QelInputDeviceEvent& event)
{
    static_cast<InputService*>(pContext)->ConvertGameControllerEvent(event);
    return S_OK;
}

void InputService::ConvertKeyboardEvent(const QelInputDeviceEvent& event)
{
    if (event.uType == kInputEventStatus) {
        // In a status event uControl holds the device state, not a key code, so this case must be
        // dealt with before the shortcut test.
        NotifyStatus(kMsgKeyboardStatus, 0, event.uControl, kInputStatusNoExtra);
        return;
    }
    if (SendApplicationShortcut(event)) return;
    Notify(new KeyboardMessage(event.uControl, IsPressed(event)));
}

// True means the press was consumed and listeners get no KeyboardMessage for it. Only presses are
// taken: releasing Escape or Return still goes out as an ordinary key message.
bool InputService::SendApplicationShortcut(const QelInputDeviceEvent& event)
{
    if (!IsPressed(event) || (event.uControl != kKeyEscape && event.uControl != kKeyReturn)) return false;
    if (!IsKeyHeld(event.uDevice, kKeyRightAlt)) return false;
    SendApplicationMessage(new Message(event.uControl == kKeyEscape ? kMsgAppQuit : kMsgAppToggleFullScreen));
    return true;
}

// Reads the current key state from the device list, not from past events. No manager or an unknown
// device counts as not held; uKey is not checked, so it must be a valid index into auKeyState.
bool InputService::IsKeyHeld(uint32_t uDevice, uint32_t uKey)
{
    uint32_t uCount = 0;
    QelInputDevice* const* apDevices = m_pInputManager ? m_pInputManager->GetDeviceList(&uCount) : nullptr;
    if (!apDevices || uDevice >= uCount || !apDevices[uDevice]) return false;
    return (apDevices[uDevice]->auKeyState[uKey] & QelInputDevice::kKeyDown) != 0;
}

void InputService::ConvertMouseEvent(const QelInputDeviceEvent& event)
{
    switch (event.uType) {
    case kInputEventButton:
        NotifyMouse(IsPressed(event) ? MouseEventMessage::kButtonDown : MouseEventMessage::kButtonUp,
                    MapMouseButton(event.uControl), 0, 0, 0.0f);
        break;
    case kInputEventRelativeAxis: ConvertRelativeMotion(event); break;
    case kInputEventAbsolutePosition:
        // Replaces the cursor outright, without the clamping that relative motion gets; later
        // relative motion continues from here.
        m_fCursorX = event.value.fValue;
        m_fCursorY = event.fSecondValue;
        NotifyMouse(MouseEventMessage::kAbsolutePosition, MouseEventMessage::kNoButton, 0, 0, 0.0f);
        break;
    case kInputEventStatus: NotifyStatus(kMsgMouseStatus, event.uDevice, event.uControl, kInputStatusNoExtra); break;
    default: break;
    }
}

void InputService::ConvertRelativeMotion(const QelInputDeviceEvent& event)
{
    const int32_t nDelta = event.value.nDelta;
    // The message carries the motion in 16 bits, as the window's messages do.
    const uint16_t uMotion = static_cast<uint16_t>(nDelta);
    const float fDelta = static_cast<float>(nDelta);
    if (event.uControl == kMouseAxisX) {
        // Movement past the edge is lost, not stored: from 0.95 a step of 0.1 stops at 1, and a
        // step back of 0.1 then gives 0.9.
        m_fCursorX = ClampUnit(m_fCursorX + m_fXScale * fDelta);
        NotifyMouse(MouseEventMessage::kMove, MouseEventMessage::kNoButton, uMotion, 0, 0.0f);
    } else if (event.uControl == kMouseAxisY) {
        // Subtracted, so a positive device delta lowers the cursor's Y, while the message carries
        // the delta with its sign unchanged.
        m_fCursorY = ClampUnit(m_fCursorY - m_fYScale * fDelta);
        NotifyMouse(MouseEventMessage::kMove, MouseEventMessage::kNoButton, 0, uMotion, 0.0f);
    } else {
        NotifyMouse(MouseEventMessage::kWheel, MouseEventMessage::kNoButton, 0, 0, m_fWheelScale * fDelta);
    }
}

void InputService::ConvertGameControllerEvent(const QelInputDeviceEvent& event)
{
    // Narrowed for button, axis and hat numbers; the status case below uses the full
    // event.uControl, which is the state there.
    const uint8_t uControl = static_cast<uint8_t>(event.uControl);
    switch (event.uType) {
    case kInputEventButton: Notify(new JoystickButtonMessage(event.uDevice, uControl, IsPressed(event))); break;
    case kInputEventAxis:
        Notify(new JoystickAxisMessage(event.uDevice, uControl, ScaleAxis(event.value.fValue)));
        break;
    // The angle goes through unscaled, since ScaleAxis would distort it and a negative value means
    // a centred hat.
    case kInputEventHat: Notify(new JoystickPovMessage(event.uDevice, uControl, event.value.fValue)); break;
    case kInputEventStatus:
        // Controller status events alone fill the extra value; the same message from
        // BroadcastDeviceStatus carries kInputStatusNoExtra.
        NotifyStatus(kMsgJoystickStatus, event.uDevice, event.uControl, static_cast<uint32_t>(event.value.nDelta));
        break;
    default: break;
    }
}

void InputService::Notify(Message* pMsg)
{
    if (pMsg) NotifyListeners(pMsg);
}

void InputService::NotifyStatus(uint16_t uKind, uint32_t uDevice, uint32_t uState, uint32_t uExtra)
{
    Notify(new StatusMessage(uKind, uDevice, uState, uExtra));
}

void InputService::NotifyMouse(uint32_t uEvent, uint32_t uButton, uint16_t uX, uint16_t uY, float fWheel)
{
    MouseEventMessage* pMsg = new MouseEventMessage();
    // Takes the cursor as it stands now, so button and wheel messages also carry the last known
    // position.
    if (pMsg) pMsg->Set(uEvent, uButton, uX, uY, 0, m_fCursorX, m_fCursorY, fWheel);
    Notify(pMsg);
}
