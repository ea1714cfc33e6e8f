#pragma once
// The set-up of the input library's tests: the seven classes registered with the object manager,
// virtual input on and reset, and a listener that writes each event it hears as text:
//   "class type device control value", the value as the type gives it ("0 0 0 57 1",
//   "2 1 3 0 -0.5", "1 2 1 2 -120", a status "2 6 5 2 -1").

#include "input/QelInputDeviceManagerDx.h"
#include "input/QelInputLibrary.h"
#include "input/QelNullInputDevice.h"
#include "input/QelNullInputDeviceManager.h"
#include "input/XJoystickDeviceDx.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"

#include "port/input/VirtualInputBackend.h"

#include "XBase/QelmoImpl.h"
#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace InputTest {

using Events = std::vector<std::string>;

inline std::string DescribeDeviceEvent(const QelInputDeviceEvent& event)
{
    char text[96];
    const int n = std::snprintf(text, sizeof text, "%u %u %u %u ", event.uClass, event.uType, event.uDevice,
                                event.uControl);
    switch (event.uType) {
    case kInputEventButton: std::snprintf(text + n, sizeof text - n, "%u", event.value.uPressed); break;
    case kInputEventAxis:
    case kInputEventHat: std::snprintf(text + n, sizeof text - n, "%g", event.value.fValue); break;
    default: std::snprintf(text + n, sizeof text - n, "%d", event.value.nDelta); break;
    }
    return text;
}

// Records what it hears; tag names the recorder in the text when several share one list.
struct EventRecorder
{
    Events events;
    std::string tag;

    static HRESULT Record(void* pContext, const QelInputDeviceEvent& event)
    {
        auto* self = static_cast<EventRecorder*>(pContext);
        self->events.push_back(self->tag + DescribeDeviceEvent(event));
        return S_OK;
    }
    QelInputListener Listener() { return {&Record, this}; }
    Events Take()
    {
        Events taken;
        taken.swap(events);
        return taken;
    }
};

class InputDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port::input::UseVirtualInput(true);
        backend.Reset();
        qelmo = Qelmo::Get();
        for (QelClass* pClass : Classes()) ASSERT_EQ(qelmo->RegisterClass(pClass), S_OK) << pClass->GetName();
    }
    void TearDown() override
    {
        manager = nullptr;
        for (QelClass* pClass : Classes()) qelmo->UnregisterClass(pClass);
        qelmo = nullptr;
        backend.Reset();
    }

    static std::vector<QelClass*> Classes()
    {
        return {&QelInputDeviceManagerDx::c_class, &QelNullInputDeviceManager::c_class, &QelNullInputDevice::c_class,
                &XKeyboardDeviceDx::c_class,       &XMouseDeviceDx::c_class,            &XJoystickDeviceDx::c_class,
                &XXInputDevice::c_class};
    }

    QelInputDeviceManagerDx* MakeManager()
    {
        manager = new QelInputDeviceManagerDx();
        return manager;
    }
    template <class T>
    T* Device(uint32_t uNumber)
    {
        return QelDynamicCast<T>(manager->GetDevice(uNumber));
    }
    // Updates until the incremental check has tested every device once.
    void UpdateThroughEveryCheck()
    {
        for (uint32_t i = 0; i <= (QelInputDeviceManagerDx::kCheckInterval + 1) * manager->GetDeviceCount(); ++i)
            manager->Update();
    }

    port::input::VirtualInputBackend& backend = port::input::VirtualInputBackend::Get();
    QelPtr<Qelmo> qelmo;
    QelPtr<QelInputDeviceManagerDx> manager;
    EventRecorder recorder;
};

}  // namespace InputTest
