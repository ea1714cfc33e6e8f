/*
 * Holds the keyboard and mouse state that all devices share, passes each change on to the devices
 * of that kind, and picks the backend that serves the process. The push methods update the held
 * state before broadcasting, so that state stays current even while no device is acquired. Devices
 * enter and leave m_devices through their own constructor and destructor.
 */
#include "port/input/InputBackend.h"

#include "port/input/BufferedDevice.h"
#include "port/input/SdlInputBackend.h"
#include "port/input/VirtualInputBackend.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace port::input {
namespace {

// An empty optional means that code has made no choice yet, which is different from a choice of
// false.
std::optional<bool>& VirtualInputChoice()
{
    static std::optional<bool> s_choice;
    return s_choice;
}

bool IsEnvironmentSet(const char* pszName)
{
    const char* pszValue = std::getenv(pszName);
    return pszValue && *pszValue;
}

}  // namespace

InputBackend::~InputBackend() = default;

std::unique_ptr<BufferedDevice> InputBackend::CreateDevice(const DeviceInstance& instance)
{
    if (instance.eKind != DeviceKind::kJoystick) {
        if (!HasSystemDevice(instance.eKind) || instance.uId != 0) return nullptr;
    } else {
        JoystickInfo info;
        if (!GetJoystickInfo(instance.uId, &info)) return nullptr;
    }
    return std::make_unique<BufferedDevice>(*this, instance);
}

HRESULT InputBackend::TakeReadFailure(const DeviceInstance&)
{
    return S_OK;
}

void InputBackend::PushKey(uint8_t uScanCode, bool bDown)
{
    const uint8_t uState = bDown ? kKeyDown : 0;
    // A repeated press, such as keyboard auto-repeat, stops here, so holding a key makes one
    // record.
    if (m_auKeys[uScanCode] == uState) return;
    m_auKeys[uScanCode] = uState;
    Broadcast(DeviceKind::kKeyboard, {uScanCode, uState});
}

void InputBackend::PushMouseButton(uint32_t uButton, bool bDown)
{
    const uint8_t uState = bDown ? kKeyDown : 0;
    // Only the first eight buttons have a held state. A higher one is passed on without the
    // duplicate check: button 9 goes out at offset 21.
    if (uButton < kMouseButtons) {
        if (m_auMouseButtons[uButton] == uState) return;
        m_auMouseButtons[uButton] = uState;
    }
    Broadcast(DeviceKind::kMouse, {kMouseButtonOffset + uButton, uState});
}

void InputBackend::PushMouseMotion(uint32_t uAxis, int32_t nDelta)
{
    if (nDelta == 0 || uAxis >= kMouseAxes) return;
    // A wheel step of -120 on axis 2 goes out at offset 8 as 0xFFFFFF88; readers cast it back to
    // signed.
    Broadcast(DeviceKind::kMouse, {kMouseAxisOffset + 4 * uAxis, static_cast<uint32_t>(nDelta)});
}

// No release records are queued, so a device that follows records alone does not learn of this.
void InputBackend::ReleaseKeysAndButtons()
{
    std::memset(m_auKeys, 0, sizeof m_auKeys);
    std::memset(m_auMouseButtons, 0, sizeof m_auMouseButtons);
}

void InputBackend::Attach(BufferedDevice* pDevice)
{
    m_devices.push_back(pDevice);
}

void InputBackend::Detach(BufferedDevice* pDevice)
{
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), pDevice), m_devices.end());
}

void InputBackend::Broadcast(DeviceKind eKind, const DeviceRecord& record)
{
    for (BufferedDevice* pDevice : m_devices)
        if (pDevice->GetInstance().eKind == eKind) pDevice->Queue(record);
}

InputBackend& GetInputBackend()
{
    if (IsVirtualInputOn()) return VirtualInputBackend::Get();
    return SdlInputBackend::Get();
}

void UseVirtualInput(bool bOn)
{
    VirtualInputChoice() = bOn;
}

bool IsVirtualInputOn()
{
    // A choice made in code wins either way: false keeps virtual input off even when a script is
    // set.
    if (VirtualInputChoice()) return *VirtualInputChoice();
    const char* pszInput = std::getenv("QEL_INPUT");
    return (pszInput && std::strcmp(pszInput, "virtual") == 0) || IsEnvironmentSet("QEL_INPUT_SCRIPT");
}

}  // namespace port::input
