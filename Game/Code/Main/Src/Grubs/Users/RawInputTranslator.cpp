/*
 * Input messages come in through HandleMessage and leave as values on input sources that the
 * constructor has made and registered. Action names are looked up once, at construction, and later
 * writes to mouse, D-pad and pointer go through the stored indices. Keys and mouse buttons pass
 * through tap latches that SourcesRead lets go, pad controls are written directly, and movement
 * and wheel gather in m_Movement and m_Wheel. GraphicalUpdate shows the wheel total, while
 * LogicalUpdate hands on the movement and clears both.
 */
#include "Grubs/Users/RawInputTranslator.h"

#include "Grubs/Hud/HudMetrics.h"
#include "Grubs/Users/InputSystem.h"

#include "input/InputControlTable.h"

#include "QelScript/Datum.h"

#include "app/InputMessages.h"
#include "app/InputService.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>
#include <span>

QEL_IMPLEMENT_TASK_CLASS(RawInputTranslator, Service, XServiceClass, &CLSID_RawInputTranslator);

namespace {

using QelScript::Datum;

// Indexed by PointerAction: MakePointerDevice uses the position as the action's code, so a new
// name must take the same place here as in the enum.
constexpr const char* kPointerActionNames[] = {"HudPosX",   "HudPosY",   "GuiPosX", "GuiPosY",
                                               "WorldPosX", "WorldPosY", "DeltaX",  "DeltaY"};
// The order follows MouseAction, and the D-pad names below follow DpadAction; a swap would send
// values to the wrong action without a report, as both names would still be found.
constexpr const char* kMouseActionNames[] = {"MouseX", "MouseY", "MouseLeft", "MouseMiddle", "MouseRight", "MouseWheel"};
constexpr const char* kDpadActionNames[] = {"DpadLeft", "DpadRight", "DpadUp", "DpadDown"};

// A device built from a tree of its actions, as device trees are read everywhere.
QelPtr<InputDevice> MakeTemplateDevice(const char* pszName, std::span<const QelInput::ControlEntry> controls)
{
    Datum::AddPoolRef();
    QelPtr<InputDevice> pDevice;
    {
        // The tree lives in this inner block so that its reference is gone before the pool
        // reference taken above is given back.
        const QelPtr<Datum> pTree = Datum::AllocNode();
        pTree->SetName(pszName);
        for (const QelInput::ControlEntry& control : controls) pTree->InsertNumber(control.pszName, control.uCode);
        pDevice = new InputDevice(pTree);
    }
    Datum::ReleasePoolRef();
    return pDevice;
}

QelPtr<InputDevice> MakePointerDevice()
{
    QelInput::ControlEntry controls[RawInputTranslator::kPointer_Count];
    for (uint32_t i = 0; i < RawInputTranslator::kPointer_Count; ++i) controls[i] = {kPointerActionNames[i], i};
    return MakeTemplateDevice("Pointer", controls);
}

// The action's index on the device, or -1 after the report.
int32_t LookUpAction(const InputDevice* pDevice, const char* pszName)
{
    uint32_t uIndex = 0;
    const HRESULT Result = pDevice->FindAction(pszName, uIndex);
    QELASSERT(XSUCCEEDED(Result));
    return XSUCCEEDED(Result) ? static_cast<int32_t>(uIndex) : -1;
}

// Hat directions 1 (up) to 8 (up-left), clockwise; 0 is centred.
bool IsDpadPressed(uint32_t uDirection, uint32_t uDpad)
{
    // Diagonals press two buttons: direction 2 satisfies both the right range 2 to 4 and the up
    // case. Up is listed value by value because its three directions wrap round from 8 to 1.
    // Direction 0 matches no case, so a centred hat releases all four.
    switch (uDpad) {
    case 0: return uDirection >= 6 && uDirection <= 8;                       // left
    case 1: return uDirection >= 2 && uDirection <= 4;                       // right
    case 2: return uDirection == 1 || uDirection == 2 || uDirection == 8;  // up
    default: return uDirection >= 4 && uDirection <= 6;                      // down
    }
}

}  // namespace

QelPtr<InputDevice> RawInputTranslator::KeyboardTemplate()
{
    return MakeTemplateDevice("Keyboard", QelInput::GetKeyboardControls());
}

QelPtr<InputDevice> RawInputTranslator::MouseTemplate()
{
    return MakeTemplateDevice("Mouse", QelInput::GetMouseControls());
}

QelPtr<InputDevice> RawInputTranslator::GamePadTemplate()
{
    return MakeTemplateDevice("GamePad", QelInput::GetGamePadControls());
}

// ---- Life cycle ------------------------------------------------------------------------------

RawInputTranslator::RawInputTranslator()
{
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
    m_pPointerDevice = MakePointerDevice();
    CreateKeyboardSource();
    CreateMouseSource();
    CreatePadSources();
    CreatePointerSources();
}

RawInputTranslator::~RawInputTranslator()
{
    InputSystem::RemoveSource(m_pKeyboard);
    InputSystem::RemoveSource(m_pMouse);
    for (const QelPtr<InputSource>& pPad : m_apPads) InputSystem::RemoveSource(pPad);
    for (const QelPtr<InputSource>& pPointer : m_apPointers) InputSystem::RemoveSource(pPointer);
    // A second translator, reported at construction, must not clear the first one's registration
    // when it goes.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
    m_Listener.Disconnect();
}

InputSource* RawInputTranslator::AddLocalSource(const char* pszName, InputDevice* pDevice)
{
    InputSource* pSource = new LocalSource(pszName, pDevice);
    InputSystem::AddSource(pSource);
    return pSource;
}

void RawInputTranslator::CreateKeyboardSource()
{
    if (InputDevice* pDevice = InputSystem::FindDevice("Keyboard")) m_pKeyboard = AddLocalSource("Keyboard", pDevice);
}

void RawInputTranslator::CreateMouseSource()
{
    // The array has no initialiser, so it is filled before the early return; without a mouse
    // device the entries then read as missing instead of as random indices.
    std::fill(std::begin(m_aMouseAction), std::end(m_aMouseAction), -1);
    InputDevice* pDevice = InputSystem::FindDevice("Mouse");
    if (!pDevice) return;
    m_pMouse = AddLocalSource("Mouse", pDevice);
    for (uint32_t i = 0; i < kMouse_Count; ++i) m_aMouseAction[i] = LookUpAction(pDevice, kMouseActionNames[i]);
}

void RawInputTranslator::CreatePadSources()
{
    std::fill(std::begin(m_aDpadAction), std::end(m_aDpadAction), -1);
    InputDevice* pDevice = InputSystem::FindDevice("GamePad");
    if (!pDevice) return;
    // The pads share one device, so a single set of D-pad indices, looked up after the loop,
    // serves all eight.
    for (uint32_t i = 0; i < kPadCount; ++i) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "GamePad%u", i);
        m_apPads[i] = AddLocalSource(szName, pDevice);
    }
    for (uint32_t i = 0; i < kDpad_Count; ++i) m_aDpadAction[i] = LookUpAction(pDevice, kDpadActionNames[i]);
}

void RawInputTranslator::CreatePointerSources()
{
    for (uint32_t i = 0; i < kPointer_Count; ++i) {
        const int32_t nIndex = LookUpAction(m_pPointerDevice, kPointerActionNames[i]);
        // The fallback is the enum position, because the device was built in that order. It keeps
        // this array free of a negative marker, so SetPointerValue can use the entries untested.
        m_aPointerAction[i] = nIndex < 0 ? i : static_cast<uint32_t>(nIndex);
    }
    const HudMetrics hud = GetAppHudMetrics();
    const PointerPos centre = {hud.fWidth / 2, hud.fHeight / 2};
    for (uint32_t i = 0; i < kPointerCount; ++i) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "Pointer%u", i);
        InputSource* pPointer = AddLocalSource(szName, m_pPointerDevice);
        m_apPointers[i] = pPointer;
        pPointer->SetValue(m_aPointerAction[kPointer_HudPosX], centre.x);
        pPointer->SetValue(m_aPointerAction[kPointer_HudPosY], centre.y);
        pPointer->SetValue(m_aPointerAction[kPointer_DeltaX], 0.0f);
        pPointer->SetValue(m_aPointerAction[kPointer_DeltaY], 0.0f);
        m_aPointerPos[i] = centre;
    }
}

// The listener is given the address of the BaseTask part as an integer. The static_cast must come
// first: a base may lie at another address than the whole object, and an integer carries no type
// by which to correct that later.
void RawInputTranslator::Subscribe()
{
    if (InputService* pService = InputService::GetInstance())
        pService->AddListener(&m_Listener, reinterpret_cast<uintptr_t>(static_cast<BaseTask*>(this)), nullptr, 0);
}

// ---- Updates ---------------------------------------------------------------------------------

uint32_t RawInputTranslator::LogicalUpdate(uint32_t)
{
    // Moves of (3, -1) and (2, 4) at sensitivity 1 arrive here as 5 and 3. The values are written
    // even when nothing moved, which brings the deltas back to 0.
    SetPointerValue(kPointer_DeltaX, m_Movement.x);
    SetPointerValue(kPointer_DeltaY, m_Movement.y);
    m_Movement = {0.0f, 0.0f};
    m_Wheel = 0.0f;
    return kLogicalStepMs;
}

void RawInputTranslator::SourcesRead()
{
    if (m_pKeyboard) m_KeyTaps.Read(*m_pKeyboard);
    if (m_pMouse) m_MouseTaps.Read(*m_pMouse);
}

uint32_t RawInputTranslator::GraphicalUpdate(uint32_t)
{
    // The total is not cleared here, so several graphical updates between two logical ones show
    // the same wheel movement; the first one after a logical update shows 0 unless the wheel has
    // turned again.
    SetMouseValue(kMouse_Wheel, m_Wheel);
    return kUpdateNextFrame;
}

// ---- Messages --------------------------------------------------------------------------------

HRESULT RawInputTranslator::HandleMessage(Message* pMsg)
{
    switch (pMsg->GetKind()) {
    case kMsgTaskBirth: {
        const HRESULT hr = Service::HandleMessage(pMsg);
        Subscribe();
        return hr;
    }
    case kMsgKeyboard: OnKey(*static_cast<KeyboardMessage*>(pMsg)); return S_OK;
    case kMsgKeyboardStatus:
        OnStatus(m_pKeyboard, *static_cast<StatusMessage*>(pMsg), InputSource::kNoArgument);
        return S_OK;
    case kMsgMouseStatus: OnStatus(m_pMouse, *static_cast<StatusMessage*>(pMsg), InputSource::kNoArgument); return S_OK;
    case kMsgJoystickStatus: {
        const auto& msg = *static_cast<StatusMessage*>(pMsg);
        OnStatus(GetPad(msg.GetDevice()), msg, static_cast<int32_t>(msg.GetExtra()));
        return S_OK;
    }
    case kMsgJoystickButton: {
        const auto& msg = *static_cast<JoystickButtonMessage*>(pMsg);
        // Buttons are offset by a base code so that they and the axes, whose numbers are passed on
        // as they are, can go through one code lookup.
        OnPadControl(msg.GetDevice(), QelInput::kButtonCodeBase + msg.GetButton(), msg.IsPressed() ? 1.0f : 0.0f);
        return S_OK;
    }
    case kMsgJoystickAxis: {
        const auto& msg = *static_cast<JoystickAxisMessage*>(pMsg);
        OnPadControl(msg.GetDevice(), msg.GetAxis(), msg.GetValue());
        return S_OK;
    }
    case kMsgJoystickPov: OnPov(*static_cast<JoystickPovMessage*>(pMsg)); return S_OK;
    case kMsgMouseEvent: OnMouse(*static_cast<MouseEventMessage*>(pMsg)); return S_OK;
    default: return Service::HandleMessage(pMsg);
    }
}

void RawInputTranslator::OnKey(const KeyboardMessage& msg)
{
    uint32_t uIndex = 0;
    // A key without an action on the device is ignored. The latch gets the change instead of
    // SetValue, so that a press and release between two reads is not lost.
    if (m_pKeyboard && XSUCCEEDED(m_pKeyboard->FindActionByCode(msg.GetKeyCode(), uIndex)))
        m_KeyTaps.Set(*m_pKeyboard, uIndex, msg.IsPressed());
}

void RawInputTranslator::OnStatus(InputSource* pSource, const StatusMessage& msg, int32_t nArgument)
{
    const auto nStatus = static_cast<int32_t>(msg.GetState());
    // A repeat of the current status is dropped together with its argument, even if that argument
    // differs.
    if (pSource && nStatus != pSource->GetStatus()) pSource->SetStatus(nStatus, nArgument);
}

void RawInputTranslator::OnPadControl(uint32_t uPad, uint32_t uCode, float fValue)
{
    InputSource* pPad = GetPad(uPad);
    uint32_t uIndex = 0;
    if (pPad && XSUCCEEDED(pPad->FindActionByCode(uCode, uIndex))) pPad->SetValue(uIndex, fValue);
}

void RawInputTranslator::OnPov(const JoystickPovMessage& msg)
{
    InputSource* pPad = GetPad(msg.GetDevice());
    if (!pPad) return;
    const uint32_t uDirection = msg.GetDirection();
    // All four directions are written on each message, so leaving one releases it: going from 2 to
    // 3 sets up back to 0 and keeps right at 1.
    for (uint32_t i = 0; i < kDpad_Count; ++i)
        if (m_aDpadAction[i] >= 0)
            pPad->SetValue(static_cast<uint32_t>(m_aDpadAction[i]), IsDpadPressed(uDirection, i) ? 1.0f : 0.0f);
}

void RawInputTranslator::OnMouse(const MouseEventMessage& msg)
{
    switch (msg.GetEvent()) {
    case MouseEventMessage::kMove:
        // The service stores a signed delta in the message's 16-bit fields.
        OnMouseMove(static_cast<int16_t>(msg.GetX()), static_cast<int16_t>(msg.GetY()));
        break;
    case MouseEventMessage::kButtonDown:
    case MouseEventMessage::kButtonUp: {
        static constexpr MouseAction kButtons[] = {kMouse_Left, kMouse_Middle, kMouse_Right};
        // Message buttons 0, 1 and 2 are left, middle and right. The bound is tested before the
        // table is read, and a button from 3 up becomes -1 and is ignored.
        const int32_t nAction = msg.GetButton() < std::size(kButtons) ? m_aMouseAction[kButtons[msg.GetButton()]] : -1;
        if (m_pMouse && nAction >= 0)
            m_MouseTaps.Set(*m_pMouse, static_cast<uint32_t>(nAction), msg.GetEvent() == MouseEventMessage::kButtonDown);
        break;
    }
    case MouseEventMessage::kWheel: m_Wheel += msg.GetWheel(); break;
    default: break;
    }
}

// A minimised window or a render manager not made yet has no screen size: scaling by it would
// leave the pointer at infinity or NaN for good, so the pointer waits for a size.
void RawInputTranslator::OnMouseMove(int16_t nDeltaX, int16_t nDeltaY)
{
    const float mx = static_cast<float>(nDeltaX) * m_MouseSensitivity;
    const float my = static_cast<float>(nDeltaY) * m_MouseSensitivity;
    // Gathered before the size test below, so DeltaX and DeltaY still report movement while the
    // HUD position stands still.
    m_Movement.x += mx;
    m_Movement.y += my;
    SetMouseValue(kMouse_X, mx);
    SetMouseValue(kMouse_Y, my);

    const HudMetrics hud = GetAppHudMetrics();
    if (!hud.HasSize()) return;
    PointerPos& pos = m_aPointerPos[0];
    // With a HUD 640 wide on a screen 1280 wide, a movement of 10 adds 5 units. The clamped value
    // is what stays stored, so pushing on past an edge builds up no excess and the way back shows
    // at once.
    pos.x += mx * hud.fWidth / hud.fScreenWidth;
    pos.y -= my * hud.fHeight / hud.fScreenHeight;
    pos.x = std::clamp(pos.x, 0.0f, hud.fWidth);
    pos.y = std::clamp(pos.y, 0.0f, hud.fHeight);
    SetPointerValue(kPointer_HudPosX, pos.x);
    SetPointerValue(kPointer_HudPosY, pos.y);
    SetPointerValue(kPointer_GuiPosX, pos.x / hud.fWidth);
    SetPointerValue(kPointer_GuiPosY, pos.y / hud.fHeight);
}

void RawInputTranslator::SetMouseValue(MouseAction eAction, float fValue)
{
    // Both tests are needed: the source is null without a mouse device, and an index of -1 would
    // turn into a huge unsigned one in the cast.
    if (m_pMouse && m_aMouseAction[eAction] >= 0) m_pMouse->SetValue(static_cast<uint32_t>(m_aMouseAction[eAction]), fValue);
}

void RawInputTranslator::SetPointerValue(PointerAction eAction, float fValue)
{
    for (const QelPtr<InputSource>& pPointer : m_apPointers)
        if (pPointer) pPointer->SetValue(m_aPointerAction[eAction], fValue);
}
