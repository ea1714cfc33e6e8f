// Reads input scripts as the command line and tests hand them in: no script may crash the reader
// or the devices it drives. A script the reader takes is played to its last event on a device
// manager over the virtual backend, the clock jumping from one event's time to the next; every
// event must then have taken effect, and every event the devices report must be well formed.

#include "input/InputScript.h"
#include "input/QelInputDeviceManagerDx.h"
#include "input/XJoystickDeviceDx.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"

#include "port/input/VirtualInputBackend.h"

#include "QelScript/QelScript.h"

#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>

namespace {

HRESULT CheckScriptFuzzEvent(void*, const QelInputDeviceEvent& event)
{
    QelFuzzRequire(event.uClass <= kInputDeviceGameController, "events come from a keyboard, mouse or controller");
    QelFuzzRequire(event.uType <= kInputEventHat || event.uType == kInputEventStatus, "events have a known type");
    if (event.uType == kInputEventAxis) {
        QelFuzzRequire(event.value.fValue >= -1.0f && event.value.fValue <= 1.0f, "axes stay within -1 and 1");
    }
    return S_OK;
}

bool SetUpScriptFuzzing()
{
    QelFuzzSilenceChecks();
    port::input::UseVirtualInput(true);
    Qelmo* pQelmo = Qelmo::Get();
    pQelmo->RegisterClass(&XKeyboardDeviceDx::c_class);
    pQelmo->RegisterClass(&XMouseDeviceDx::c_class);
    pQelmo->RegisterClass(&XJoystickDeviceDx::c_class);
    pQelmo->RegisterClass(&XXInputDevice::c_class);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bSetUp = SetUpScriptFuzzing();
    (void)s_bSetUp;
    port::input::VirtualInputBackend& backend = port::input::VirtualInputBackend::Get();

    InputScript script;
    if (script.Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(nSize), "InputScriptFuzzer")) {
        backend.Reset();
        script.ApplyTo(backend);
        uint32_t uNow = 0;
        backend.SetClock([&uNow] { return uNow; });
        QelPtr<QelInputDeviceManagerDx> pManager = new QelInputDeviceManagerDx();
        pManager->AddListener({&CheckScriptFuzzEvent, nullptr}, kInputDeviceAnyClass);
        pManager->Update();
        while (backend.GetNextEventTime(&uNow)) pManager->Update();
        QelFuzzRequire(backend.GetPendingEventCount() == 0, "a script plays to its last event");
        pManager->RefreshConnections(false);
        pManager->Update();
        pManager->StopAllRumble();
    }
    backend.Reset();
    QelScript::ClearFailures();
    return 0;
}
