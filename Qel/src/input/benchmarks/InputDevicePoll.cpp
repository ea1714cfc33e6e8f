// The device manager's update over the virtual backend with a keyboard, a mouse, two controllers
// and four pads: once with nothing changed (each pad costs one state read), once with ten key
// records, mouse motion and every pad axis changing. The busy case feeds the changes inside the
// timed loop; feeding costs a small part of an update.

#include "input/QelInputDeviceManagerDx.h"
#include "input/XJoystickDeviceDx.h"
#include "input/XKeyboardDeviceDx.h"
#include "input/XMouseDeviceDx.h"
#include "input/XXInputDevice.h"

#include "port/input/VirtualInputBackend.h"

#include "XBase/QelmoImpl.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

QelClass* const kPollClasses[] = {&XKeyboardDeviceDx::c_class, &XMouseDeviceDx::c_class, &XJoystickDeviceDx::c_class,
                                  &XXInputDevice::c_class};

struct PollBench
{
    PollBench()
    {
        port::input::UseVirtualInput(true);
        backend.Reset();
        for (QelClass* pClass : kPollClasses) Qelmo::Get()->RegisterClass(pClass);
        backend.DeclareJoystick(port::input::JoystickInfo());
        backend.DeclareJoystick(port::input::JoystickInfo());
        for (uint32_t uSlot = 0; uSlot < port::input::kPadSlots; ++uSlot) backend.PlugPad(uSlot, true);
        manager = new QelInputDeviceManagerDx();
        manager->AddListener({&Count, &uEvents}, kInputDeviceAnyClass);
        manager->Update();
        uEvents = 0;
    }
    ~PollBench()
    {
        manager = nullptr;
        for (QelClass* pClass : kPollClasses) Qelmo::Get()->UnregisterClass(pClass);
        backend.Reset();
    }

    static HRESULT Count(void* pContext, const QelInputDeviceEvent&)
    {
        ++*static_cast<uint64_t*>(pContext);
        return S_OK;
    }

    // Ten key records (five keys down and up), the mouse moved, and every thumb and trigger of the
    // four pads moved.
    void Feed(uint32_t uStep)
    {
        for (uint8_t uKey = 16; uKey < 21; ++uKey) {
            backend.PressKey(uKey, true);
            backend.PressKey(uKey, false);
        }
        backend.MoveMouse(3, -2);
        const int16_t nThumb = (uStep & 1) ? 20000 : -20000;
        const uint8_t uTrigger = (uStep & 1) ? 200 : 100;
        for (uint32_t uSlot = 0; uSlot < port::input::kPadSlots; ++uSlot) {
            for (uint32_t uThumb = 0; uThumb < 4; ++uThumb) backend.SetPadThumb(uSlot, uThumb, nThumb);
            backend.SetPadTrigger(uSlot, 0, uTrigger);
            backend.SetPadTrigger(uSlot, 1, uTrigger);
        }
    }

    port::input::VirtualInputBackend& backend = port::input::VirtualInputBackend::Get();
    QelPtr<QelInputDeviceManagerDx> manager;
    uint64_t uEvents = 0;
};

void InputDevicePollIdle(benchmark::State& state)
{
    PollBench bench;
    for (auto _ : state) benchmark::DoNotOptimize(bench.manager->Update());
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(bench.uEvents), benchmark::Counter::kAvgIterations);
}
BENCHMARK(InputDevicePollIdle)->Unit(benchmark::kMicrosecond);

void InputDevicePollBusy(benchmark::State& state)
{
    PollBench bench;
    uint32_t uStep = 0;
    for (auto _ : state) {
        bench.Feed(uStep++);
        benchmark::DoNotOptimize(bench.manager->Update());
    }
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(bench.uEvents), benchmark::Counter::kAvgIterations);
}
BENCHMARK(InputDevicePollBusy)->Unit(benchmark::kMicrosecond);

}  // namespace
