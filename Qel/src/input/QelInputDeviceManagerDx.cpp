/*
 * Builds the fixed list of input devices once, in the constructor, and serves later calls from it.
 * Two lists of equal length run side by side: one owns the devices by number, the other holds the
 * same pointer or null, depending on the last connection check. Update and the list queries
 * advance that check and work on the connected list, while listeners, bindings and state or name
 * queries go to the owning list, connected or not. Class and controller pairs are turned into list
 * positions by ResolveDevice, so the order of construction is what gives a device number its
 * meaning.
 */
#include "input/QelInputDeviceManagerDx.h"

#include "input/IXDeviceState.h"
#include "input/InputScript.h"
#include "input/XJoystickDeviceDx.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"

#include "port/input/InputBackend.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <bit>
#include <set>
#include <string>

QEL_IMPLEMENT_CLASS(QelInputDeviceManagerDx, QelInputDeviceManagerDx, &CLSID_QelInputDeviceManagerDx);

QelInputDeviceManagerDx::QelInputDeviceManagerDx()
{
    // Must come before the backend is fetched: the script can switch virtual input on, and the
    // devices made below keep the pointer they are given.
    InputScript::LoadFromEnvironment();
    m_pBackend = &port::input::GetInputBackend();

    // GetDeviceCount is read before Append, so the number handed to a device equals the index it
    // is about to take: 0 for the keyboard, then 1 for the mouse.
    QelPtr<IQelInputDevice> pKeyboard = MakeDevice(CLSID_XKeyboardDeviceDx, "XKeyboardDeviceDx");
    if (auto* p = QelDynamicCast<XKeyboardDeviceDx>(static_cast<IQelInputDevice*>(pKeyboard)))
        Append(pKeyboard, p->Initialise(m_pBackend, GetDeviceCount()) >= 0);
    QelPtr<IQelInputDevice> pMouse = MakeDevice(CLSID_XMouseDeviceDx, "XMouseDeviceDx");
    if (auto* p = QelDynamicCast<XMouseDeviceDx>(static_cast<IQelInputDevice*>(pMouse)))
        Append(pMouse, p->Initialise(m_pBackend, GetDeviceCount()) >= 0);

    // Instances marked as XInput are left out because the four pad slots further down serve them;
    // taken here too, one pad would show up as two devices.
    for (const port::input::JoystickInstance& instance : m_pBackend->EnumerateJoysticks())
        if (!instance.bXInput) m_controllerInstances.push_back(instance);
    for (const port::input::JoystickInstance& instance : m_controllerInstances) {
        QelPtr<IQelInputDevice> pDevice = MakeDevice(CLSID_XJoystickDeviceDx, "XJoystickDeviceDx");
        auto* p = QelDynamicCast<XJoystickDeviceDx>(static_cast<IQelInputDevice*>(pDevice));
        if (p) Append(pDevice, p->Initialise(m_pBackend, GetDeviceCount(), instance.uId) >= 0);
    }

    // Read once before the loop, since the count grows with each pad appended. With one game
    // controller the base is 3, and slots 0 to 3 become devices 3 to 6.
    const uint32_t uBase = GetDeviceCount();
    for (uint32_t uSlot = 0; uSlot < port::input::kPadSlots; ++uSlot) {
        QelPtr<IQelInputDevice> pDevice = MakeDevice(CLSID_XXInputDevice, "XXInputDevice");
        auto* p = QelDynamicCast<XXInputDevice>(static_cast<IQelInputDevice*>(pDevice));
        if (!p) continue;
        p->Initialise(m_pBackend, uSlot, uBase);
        // A pad slot is appended even when empty, so that its number stays fixed and a later
        // connection check can fill its entry.
        Append(pDevice, p->IsConnected());
    }
}

QelInputDeviceManagerDx::~QelInputDeviceManagerDx() = default;

QelPtr<IQelInputDevice> QelInputDeviceManagerDx::MakeDevice(const GUID& clsid, const char* pszClass)
{
    IQelInputDevice* pMade = nullptr;
    Qelmo::Get()->CreateInstance(clsid, IID_IQelInputDevice, reinterpret_cast<void**>(&pMade));
    QelPtr<IQelInputDevice> pDevice;
    // Attach takes over the reference CreateInstance returned without adding another. The result
    // code is not looked at; a pointer still null is the sign of failure.
    pDevice.Attach(pMade);
    if (!pDevice) {
        static std::set<std::string> s_reported;
        const std::string report = std::string(pszClass) + " is not registered";
        if (s_reported.insert(pszClass).second) QelAssertFailed(__FILE__, __LINE__, report.c_str());
    }
    return pDevice;
}

// The sole place where the two lists grow, one entry each, which keeps an index valid in both. The
// connected list holds plain pointers, kept alive by the references in m_deviceList.
void QelInputDeviceManagerDx::Append(const QelPtr<IQelInputDevice>& pDevice, bool bConnected)
{
    m_deviceList.push_back(pDevice);
    m_connectedDeviceList.push_back(bConnected ? static_cast<IQelInputDevice*>(pDevice) : nullptr);
}

IQelInputDevice* QelInputDeviceManagerDx::GetDevice(uint32_t uNumber) const
{
    return uNumber < m_deviceList.size() ? m_deviceList[uNumber] : nullptr;
}

HRESULT QelInputDeviceManagerDx::Update()
{
    // Without this hold, a listener that makes the last owner release the manager would destroy it
    // in the middle of the loop. IsAbandoned compares the count with 1, which is this hold alone.
    const QelPtr<QelInputDeviceManagerDx> pHold(this);
    m_pBackend->BeginUpdate();
    RefreshConnections(true);
    HRESULT hrResult = S_OK;
    for (size_t i = 0; i < m_connectedDeviceList.size() && !IsAbandoned(); ++i) {
        IQelInputDevice* pDevice = m_connectedDeviceList[i];
        if (!pDevice) continue;
        // Deactivation comes before the poll and happens even while polling is suspended. The flag
        // is cleared after the loop, so that the first device does not use it up for the others.
        if (m_bDeactivationPending) {
            const HRESULT hr = pDevice->Deactivate();
            if (hr < 0) hrResult = hr;
        }
        if (!m_bPollingSuspended) {
            const HRESULT hr = pDevice->Update(nullptr);
            // A failing device does not stop the pass; the last failure is what the caller gets.
            if (hr < 0) hrResult = hr;
        }
    }
    m_bDeactivationPending = false;
    return hrResult;
}

HRESULT QelInputDeviceManagerDx::RefreshConnections(bool bIncremental)
{
    if (!bIncremental) {
        for (size_t i = 0; i < m_deviceList.size(); ++i) {
            IQelInputDevice* pDevice = m_deviceList[i];
            m_connectedDeviceList[i] = pDevice->IsConnected() ? pDevice : nullptr;
        }
        return S_OK;
    }
    // The counter starts at 0, so the first test falls on the 21st call. After a test it is left
    // at 1, which puts the next one 20 calls later. With six devices, one full round takes 120
    // calls.
    if (c_uConnectionCheckCounter >= kCheckInterval) {
        c_uConnectionCheckCounter = 0;
        if (!m_deviceList.empty()) {
            IQelInputDevice* pDevice = m_deviceList[m_uDeviceCursor];
            m_connectedDeviceList[m_uConnectedCursor] = pDevice->IsConnected() ? pDevice : nullptr;
            // Both cursors start at 0 and wrap at the same length, so they always point at the
            // same device in the two lists.
            m_uDeviceCursor = (m_uDeviceCursor + 1) % m_deviceList.size();
            m_uConnectedCursor = (m_uConnectedCursor + 1) % m_connectedDeviceList.size();
        }
    }
    ++c_uConnectionCheckCounter;
    return S_OK;
}

// Each call counts towards the incremental check, so frequent queries make the tests come sooner.
// The lists do not grow after construction, so the returned array stays in place for the manager's
// life, though its entries may change between null and a device.
IQelInputDevice* const* QelInputDeviceManagerDx::GetConnectedDevices(uint32_t* puCount)
{
    RefreshConnections(true);
    if (puCount) *puCount = static_cast<uint32_t>(m_connectedDeviceList.size());
    return m_connectedDeviceList.empty() ? nullptr : m_connectedDeviceList.data();
}

QelInputDevice* const* QelInputDeviceManagerDx::GetDeviceList(uint32_t* puCount)
{
    uint32_t uCount = 0;
    IQelInputDevice* const* apDevices = GetConnectedDevices(&uCount);
    // Both vectors are sized before any address is taken, as m_recordList points into m_records.
    // The result belongs to the manager and is overwritten by the next call.
    m_records.resize(uCount);
    m_recordList.resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i) {
        IQelInputDevice* pDevice = apDevices[i];
        m_recordList[i] = pDevice ? &m_records[i] : nullptr;
        if (!pDevice) continue;
        QelInputDevice& record = m_records[i];
        // Starts from a fresh record, so that keys held at the previous call do not linger.
        record = QelInputDevice();
        record.uType = pDevice->GetDeviceClass();
        record.bConnected = true;
        IXDeviceState* pState = record.uType == kInputDeviceKeyboard ? pDevice->GetState() : nullptr;
        uint32_t uKeys = 0;
        const uint8_t* pKeys = pState ? pState->GetButtons(&uKeys) : nullptr;
        // Bounded by the state's own key count as well as the record's, so neither array is
        // overrun; with no state the keys stay as the fresh record has them.
        for (uint32_t k = 0; pKeys && k < uKeys && k < QelInputDevice::kKeyCount; ++k)
            record.auKeyState[k] = pKeys[k] ? QelInputDevice::kKeyDown : 0;
    }
    if (puCount) *puCount = uCount;
    return uCount ? m_recordList.data() : nullptr;
}

HRESULT QelInputDeviceManagerDx::SetEventCallback(QelInputEventCallback pfnCallback, void* pContext,
                                                  uint32_t uDeviceType)
{
    // One slot each for classes 0, 1 and 2; class 5 is refused here, although AddListener accepts
    // it.
    if (uDeviceType >= std::size(m_aClassCallbacks)) return E_FAIL;
    QelInputListener& held = m_aClassCallbacks[uDeviceType];
    // The old listener must be taken off while the slot still holds it, because removal finds it
    // by comparing the whole listener.
    if (held.pfnCallback) RemoveListener(held, uDeviceType);
    held = {pfnCallback, pContext};
    return AddListener(held, uDeviceType);
}

// Turns a class into a range of device numbers: keyboard [0, 1), mouse [1, 2), controllers from 2
// to the end, pads included. The min calls keep a short list from being overrun.
HRESULT QelInputDeviceManagerDx::ForEachOfClass(uint32_t uClass, const DeviceCall& fn)
{
    size_t uFirst = 0;
    size_t uEnd = m_deviceList.size();
    switch (uClass) {
    case kInputDeviceKeyboard: uEnd = std::min<size_t>(uEnd, 1); break;
    case kInputDeviceMouse:
        uFirst = 1;
        uEnd = std::min<size_t>(uEnd, 2);
        break;
    case kInputDeviceGameController: uFirst = kFirstController; break;
    case kInputDeviceAnyClass: break;
    default: return E_FAIL;
    }
    HRESULT hrResult = S_OK;
    for (size_t i = uFirst; i < uEnd; ++i) {
        // The remaining devices are still called after a failure, so removing a listener that one
        // device lacks takes it off the others and yet returns a failure.
        const HRESULT hr = fn(m_deviceList[i]);
        if (hr < 0) hrResult = hr;
    }
    return hrResult;
}

HRESULT QelInputDeviceManagerDx::AddListener(const QelInputListener& listener, uint32_t uClass)
{
    return ForEachOfClass(uClass, [&](IQelInputDevice* p) { return p->AddListener(listener); });
}

HRESULT QelInputDeviceManagerDx::RemoveListener(const QelInputListener& listener, uint32_t uClass)
{
    return ForEachOfClass(uClass, [&](IQelInputDevice* p) { return p->RemoveListener(listener); });
}

// With seven devices (keyboard, mouse, one controller, four pads), class 2 with controller 1 gives
// 3, the first pad, and controller 5 gives -1, as only 0 to 4 exist.
int32_t QelInputDeviceManagerDx::ResolveDevice(uint32_t uClass, uint32_t uController) const
{
    const size_t uLength = m_deviceList.size();
    int64_t nNumber = -1;
    switch (uClass) {
    case kInputDeviceKeyboard:
    case kInputDeviceMouse:
        if (uController != 0) QelAssertFailed(__FILE__, __LINE__, "uControllerIndex == 0");
        nNumber = uClass;
        break;
    case kInputDeviceGameController:
        // The length is tested first because the unsigned subtraction would wrap on a list shorter
        // than 2.
        if (uLength >= kFirstController && uController < uLength - kFirstController)
            nNumber = int64_t{uController} + kFirstController;
        break;
    case kInputDeviceAnyClass: nNumber = uController; break;
    default: break;
    }
    return nNumber >= 0 && static_cast<uint64_t>(nNumber) < uLength ? static_cast<int32_t>(nNumber) : -1;
}

HRESULT QelInputDeviceManagerDx::WithDevice(uint32_t uClass, uint32_t uController, const DeviceCall& fn)
{
    const int32_t nNumber = ResolveDevice(uClass, uController);
    if (nNumber < 0) return E_FAIL;
    return fn(m_deviceList[static_cast<size_t>(nNumber)]);
}

// The device gets the absolute number in place of the controller number: class 2, device 0 arrives
// as device 2. RemoveBinding has to translate in the same way, since the device compares that
// number when it looks for the binding.
HRESULT QelInputDeviceManagerDx::AddBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor)
{
    const int32_t nNumber = ResolveDevice(descriptor.uClass, descriptor.uDevice);
    if (nNumber < 0) return E_FAIL;
    QelInputDeviceEvent resolved = descriptor;
    resolved.uDevice = static_cast<uint32_t>(nNumber);
    return m_deviceList[static_cast<size_t>(nNumber)]->AddBinding(listener, resolved);
}

HRESULT QelInputDeviceManagerDx::RemoveBinding(const QelInputListener& listener, const QelInputDeviceEvent& descriptor)
{
    const int32_t nNumber = ResolveDevice(descriptor.uClass, descriptor.uDevice);
    if (nNumber < 0) return E_FAIL;
    QelInputDeviceEvent resolved = descriptor;
    resolved.uDevice = static_cast<uint32_t>(nNumber);
    return m_deviceList[static_cast<size_t>(nNumber)]->RemoveBinding(listener, resolved);
}

HRESULT QelInputDeviceManagerDx::GetDeviceState(uint32_t uClass, uint32_t uController, IXDeviceState** ppState)
{
    if (!ppState) return E_POINTER;
    *ppState = nullptr;
    // Cleared beforehand, so a pair that names no device leaves the caller with null as well as
    // E_FAIL.
    return WithDevice(uClass, uController, [ppState](IQelInputDevice* p) {
        *ppState = p->GetState();
        return S_OK;
    });
}

HRESULT QelInputDeviceManagerDx::GetControlName(uint32_t uClass, uint32_t uController, uint32_t uType,
                                                uint32_t uIndex, XString& name)
{
    return WithDevice(uClass, uController,
                      [&](IQelInputDevice* p) { return p->GetControlName(uType, uIndex, name); });
}

HRESULT QelInputDeviceManagerDx::GetDeviceName(uint32_t uClass, uint32_t uController, XString& name)
{
    return WithDevice(uClass, uController, [&](IQelInputDevice* p) { return p->GetDeviceName(name); });
}

// Works on the connected list as the last check left it, without testing again, so a device
// plugged in since then may be passed over.
HRESULT QelInputDeviceManagerDx::ForEachConnected(const DeviceCall& fn)
{
    HRESULT hrResult = S_OK;
    for (IQelInputDevice* pDevice : m_connectedDeviceList) {
        if (!pDevice) continue;
        const HRESULT hr = fn(pDevice);
        if (hr < 0) hrResult = hr;
    }
    return hrResult;
}

HRESULT QelInputDeviceManagerDx::StopAllRumble()
{
    return ForEachConnected([](IQelInputDevice* p) { return p->StopRumble(); });
}

HRESULT QelInputDeviceManagerDx::Reserved3()
{
    return ForEachConnected([](IQelInputDevice* p) { return p->Reserved3(); });
}

HRESULT QelInputDeviceManagerDx::Reserved4()
{
    return ForEachConnected([](IQelInputDevice* p) { return p->Reserved4(); });
}

IQelInputDevice* QelInputDeviceManagerDx::GetConnectedDevice(uint32_t uDeviceIndex)
{
    // Null has two causes: an index past the end, which is reported, and a device not connected,
    // which is not.
    if (uDeviceIndex >= m_connectedDeviceList.size()) {
        QelAssertFailed(__FILE__, __LINE__, "uDeviceIndex<m_connectedDeviceList.size()");
        return nullptr;
    }
    return m_connectedDeviceList[uDeviceIndex];
}

int32_t QelInputDeviceManagerDx::GetHighestContiguousUser()
{
    uint32_t uCount = 0;
    IQelInputDevice* const* apDevices = GetConnectedDevices(&uCount);
    return HighestContiguousUser(apDevices, uCount);
}

// Each assigned user sets one bit, and the run of ones from bit 0 is counted. Users 0, 1 and 3
// give binary 1011, a run of 2 and the answer 1; without user 0 the answer is -1. Two devices of
// one user set the same bit.
int32_t QelInputDeviceManagerDx::HighestContiguousUser(IQelInputDevice* const* apDevices, uint32_t uCount)
{
    uint32_t uUsers = 0;
    for (uint32_t i = 0; i < uCount; ++i)
        if (apDevices[i] && apDevices[i]->IsUserAssigned()) uUsers |= 1u << (apDevices[i]->GetUser() % 32);
    return std::countr_one(uUsers) - 1;
}
