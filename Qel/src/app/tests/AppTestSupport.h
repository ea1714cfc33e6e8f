#pragma once
// A fixture for the application tests: a fresh working folder, the object manager with the
// engine classes the application makes and the manager doubles (AppDoubles.h), an empty call log
// and message queue, and a test application that logs its frame updates.

#include "app/tests/AppDoubles.h"
#include "app/tests/FakeInputDeviceManager.h"

#include "app/InputService.h"
#include "app/Message.h"
#include "app/QelTaskAppBase.h"
#include "app/TimerService.h"

#include "XBase/Logging.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XMultiStorage.h"
#include "XBase/XNullStream.h"
#include "XBase/tests/StorageTestSupport.h"
#include "port/win32/WindowMessageQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QelTest {

class TestApp : public QelHelp::QelTaskAppBase
{
public:
    void UpdateFrame(uint32_t uStepMs) override
    {
        LogCall("UpdateFrame " + std::to_string(uStepMs));
        QelTaskAppBase::UpdateFrame(uStepMs);
        if (onUpdateFrame) onUpdateFrame();
    }
    void OnBeforeRun() override
    {
        if (onBeforeRun) onBeforeRun();
    }
    void HandleOption(const XString& key, const XString& value) override
    {
        options.emplace_back(key.CStr(), value.CStr());
        QelTaskAppBase::HandleOption(key, value);
    }

    using QelTaskAppBase::m_uDisplayFlags;

    std::function<void()> onBeforeRun;
    std::function<void()> onUpdateFrame;
    std::vector<std::pair<std::string, std::string>> options;
};

// The render window of the tests: message kWindowAppMessage + k hands application message k to
// the application, any other goes to the message callback installed on the render manager's
// window; every dispatched message is logged.
inline int g_testWindow;
inline const port::HWND kTestWindow = &g_testWindow;
inline constexpr uint32_t kWindowAppMessage = 0x8000;

inline port::LRESULT TestWindowProcedure(port::HWND, uint32_t uMsg, port::WPARAM wParam, port::LPARAM lParam)
{
    LogCall("Dispatch " + std::to_string(uMsg));
    if (uMsg < kWindowAppMessage) {
        const FakeRenderManager* pRenderManager = FakeRenderManager::Current();
        if (!pRenderManager || !pRenderManager->window->callback) return 0;
        return pRenderManager->window->callback(pRenderManager->window->context, uMsg, wParam, lParam);
    }
    Message msg(static_cast<uint16_t>(uMsg - kWindowAppMessage));
    return QelHelp::QelTaskAppBase::GetTaskApp()->HandleMessage(&msg);
}

inline void PostAppMessage(uint16_t uKind)
{
    port::PostMessageA(kTestWindow, kWindowAppMessage + uKind, 0, 0);
}

// What the window posts for a press of Alt+Return.
inline void PostAltReturn()
{
    port::PostMessageA(kTestWindow, port::WM_SYSKEYDOWN, port::VK_RETURN, port::kKeyAltHeldBit);
}

class AppTest : public WorkingFolderTest
{
protected:
    void SetUp() override
    {
        WorkingFolderTest::SetUp();
        AppLog().clear();
        port::ClearThreadMessageQueue();
        port::SetWindowProcedure(kTestWindow, &TestWindowProcedure);
        m_uLogMask = GetLogMask();
        qelmo = Qelmo::Get();
        FakeInputDeviceManager::ResetScript();
        m_classes = {&XNullStream::c_class,  &XMultiStorage::c_class,   &TaskManager::c_class,
                     &TimerService::c_class, &InputService::c_class,    &FakeInputDeviceManager::c_class};
        for (QelClass* pClass : AppDoubleClasses()) m_classes.push_back(pClass);
        for (QelClass* pClass : m_classes) qelmo->RegisterClass(pClass);
    }

    void TearDown() override
    {
        app.reset();
        for (QelClass* pClass : m_classes) qelmo->UnregisterClass(pClass);
        qelmo = nullptr;
        // Making objects by class set their classes (and bases) up; other tests of the library
        // expect the records in no list of the class registry.
        while (QelClass* pClass = QelClassManager::GetFirstInitialised()) QelClassManager::UnregisterClass(pClass);
        port::SetWindowProcedure(kTestWindow, nullptr);
        port::ClearThreadMessageQueue();
        SetLogMask(m_uLogMask);
        WorkingFolderTest::TearDown();
    }

    // Makes the application and starts it; the log then holds only what follows.
    void StartApp()
    {
        app = std::make_unique<TestApp>();
        ASSERT_EQ(app->Start(), S_OK);
        AppLog().clear();
    }

    // The log entries that begin with the prefix.
    static std::vector<std::string> Logged(const std::string& prefix)
    {
        std::vector<std::string> entries;
        for (const std::string& entry : AppLog())
            if (entry.rfind(prefix, 0) == 0) entries.push_back(entry);
        return entries;
    }

    QelPtr<IQelmo> qelmo;
    std::unique_ptr<TestApp> app;

private:
    std::vector<QelClass*> m_classes;
    uint32_t m_uLogMask = 0;
};

}  // namespace QelTest
