#include "app/tests/FakeInputDeviceManager.h"

namespace QelTest {

QEL_IMPLEMENT_CLASS_EX(FakeInputDeviceManager, "FakeInputDeviceManager", FakeInputDeviceManager,
                       &CLSID_QelInputDeviceManagerDx, 0, &QelFactory<FakeInputDeviceManager>, nullptr);

FakeInputDeviceManager::Script& FakeInputDeviceManager::GetScript()
{
    static Script s_script;
    return s_script;
}

void FakeInputDeviceManager::ResetScript()
{
    Script& script = GetScript();
    script.devices.clear();
    script.events.clear();
    script.calls.clear();
    script.nCreated = 0;
}

uint32_t FakeInputDeviceManager::AddDevice(uint32_t uType, bool bConnected)
{
    auto pDevice = std::make_unique<QelInputDevice>();
    pDevice->uType = uType;
    pDevice->bConnected = bConnected;
    GetScript().devices.push_back(std::move(pDevice));
    return static_cast<uint32_t>(GetScript().devices.size() - 1);
}

void FakeInputDeviceManager::AddGap()
{
    GetScript().devices.push_back(nullptr);
}

FakeInputDeviceManager::FakeInputDeviceManager()
{
    ++GetScript().nCreated;
    ++GetScript().nLive;
}

FakeInputDeviceManager::~FakeInputDeviceManager()
{
    --GetScript().nLive;
}

HRESULT FakeInputDeviceManager::Start(bool bFlag)
{
    GetScript().calls.push_back(bFlag ? "Start(1)" : "Start(0)");
    return S_OK;
}

HRESULT FakeInputDeviceManager::Update()
{
    Script& script = GetScript();
    script.calls.push_back("Update");
    while (!script.events.empty()) {
        QelInputDeviceEvent event = script.events.front();
        script.events.pop_front();
        if (event.uDevice >= script.devices.size() || !script.devices[event.uDevice]) continue;
        const uint32_t uType = script.devices[event.uDevice]->uType;
        event.uClass = uType;
        if (uType < 3 && m_aCallbacks[uType].pfn) m_aCallbacks[uType].pfn(m_aCallbacks[uType].pContext, event);
    }
    return S_OK;
}

QelInputDevice* const* FakeInputDeviceManager::GetDeviceList(uint32_t* puCount)
{
    m_list.clear();
    for (const auto& pDevice : GetScript().devices) m_list.push_back(pDevice.get());
    *puCount = static_cast<uint32_t>(m_list.size());
    return m_list.empty() ? nullptr : m_list.data();
}

HRESULT FakeInputDeviceManager::SetEventCallback(QelInputEventCallback pfnCallback, void* pContext, uint32_t uDeviceType)
{
    GetScript().calls.push_back("Callback(" + std::to_string(uDeviceType) + ")");
    if (uDeviceType >= 3) return E_FAIL;
    m_aCallbacks[uDeviceType] = {pfnCallback, pContext};
    return S_OK;
}

QelInputDeviceEvent ButtonEvent(uint32_t uDevice, uint32_t uControl, bool bPressed)
{
    QelInputDeviceEvent event;
    event.uType = kInputEventButton;
    event.uDevice = uDevice;
    event.uControl = uControl;
    event.value.uPressed = bPressed ? 1 : 0;
    return event;
}

QelInputDeviceEvent AxisEvent(uint32_t uType, uint32_t uDevice, uint32_t uControl, float fValue)
{
    QelInputDeviceEvent event;
    event.uType = uType;
    event.uDevice = uDevice;
    event.uControl = uControl;
    event.value.fValue = fValue;
    return event;
}

QelInputDeviceEvent MotionEvent(uint32_t uDevice, uint32_t uAxis, int32_t nDelta)
{
    QelInputDeviceEvent event;
    event.uType = kInputEventRelativeAxis;
    event.uDevice = uDevice;
    event.uControl = uAxis;
    event.value.nDelta = nDelta;
    return event;
}

QelInputDeviceEvent PositionEvent(uint32_t uDevice, float fX, float fY)
{
    QelInputDeviceEvent event = AxisEvent(kInputEventAbsolutePosition, uDevice, 0, fX);
    event.fSecondValue = fY;
    return event;
}

QelInputDeviceEvent StatusEvent(uint32_t uDevice, uint32_t uState, int32_t nExtra)
{
    QelInputDeviceEvent event;
    event.uType = kInputEventStatus;
    event.uDevice = uDevice;
    event.uControl = uState;
    event.value.nDelta = nExtra;
    return event;
}

}  // namespace QelTest
