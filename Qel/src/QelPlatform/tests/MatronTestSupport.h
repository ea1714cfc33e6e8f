#pragma once
// The matron's configuration files in a storage in memory, in place of the default storage, a
// bounded loop of matron updates, and the clock's step while a matron stops.

#include "SwitchTestSupport.h"

#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/MethodImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/tests/StorageTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace PlatformTest {

// The three files of a platform configuration; tests change them before the matron reads them.
struct PlatformFiles
{
    std::string applet = R"(AppletConfig
{
    matron_config = "QelPlatformscripts:/MatronConfig.txt";
    switch_config = "QelPlatformscripts:/SwitchMsWin.txt";
    Front { Colour = red; __applet_data__ { Menu = main; } __switch_Other__ { Hidden = 1; } }
    Deep { Inner { __APPLET_DATA__ { Key = 1; } } Plain { Value = 1; } }
    __switch_Mswin__ { PcOnly = yes; }
    __applet_data__ { Top = 1; }
    dialogs { First { TitleIdent = "T.First"; } }
    data_forms { AppletOnly; }
})";
    std::string matron = "MatronConfig\n{\n" + SwitchFormsText() + R"(
    switch_vector { __switch_Mswin__; __switch_Other__; }
    target_vector { Recording; }
    Nested { __SWITCH_MSWIN__ { Win = 1; } __switch_Other__ { Lose = 1; } }
})";
    std::string switcher = R"(SwitchMsWin
{
    auto_bridge = true;
    dialogs { Second { TitleIdent = "T.Second"; } }
})";
    std::string target = std::string("Recording { ") + kTargetOptions + " dialogs { Third { TitleIdent = \"T.Third\"; } } }";
};

inline constexpr const char* kAppletConfigName = "scripts:/AppletConfig.txt";
inline constexpr const char* kTargetConfigName = "QelPlatformscripts:/Recording.txt";

// Serves the files from memory while it lives.
class PlatformFileScope
{
public:
    PlatformFileScope() : m_pPrevious(GetDefaultFileSystemStorage()), m_pStorage(new QelTest::MemoryStorage)
    {
        SetDefaultStorage(m_pStorage);
    }
    ~PlatformFileScope() { SetDefaultStorage(m_pPrevious); }
    PlatformFileScope(const PlatformFileScope&) = delete;
    PlatformFileScope& operator=(const PlatformFileScope&) = delete;

    void Serve(const PlatformFiles& files)
    {
        std::map<std::string, std::string>& served = m_pStorage->files;
        served.clear();
        served[kAppletConfigName] = files.applet;
        served["QelPlatformscripts:/MatronConfig.txt"] = files.matron;
        served["QelPlatformscripts:/SwitchMsWin.txt"] = files.switcher;
        served[kTargetConfigName] = files.target;
    }
    // One more file beside them, until the next Serve.
    void Add(const std::string& name, const std::string& text) { m_pStorage->files[name] = text; }

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<QelTest::MemoryStorage> m_pStorage;
};

// The test clock's step before each update while a matron stops. The recording target answers
// no kill request: while the worker runs, a whole ticker, so that each answer still awaited runs
// out at once; none once the worker is asked to stop (or is gone), so that its stop deadline
// cannot pass while it ends its last pass.
inline void StepClockWhileStopping(const QelPlatform::SwitchImpl* pWorker)
{
    if (pWorker && !pWorker->IsStopRequested()) TestClock::Advance(QelPlatform::MethodImpl::kTickerMilliseconds + 1);
}

// Updates the matron until the condition holds; false after 10 seconds.
template <class Condition>
bool UpdateUntil(QelPlatform::MatronImpl& matron, Condition condition)
{
    return WaitUntil([&] {
        matron.Update();
        return condition();
    });
}

}  // namespace PlatformTest
