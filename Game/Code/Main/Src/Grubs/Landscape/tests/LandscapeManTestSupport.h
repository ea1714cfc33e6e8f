#pragma once
// The landscape manager's tests: a manager made through its class record, the renderer double's
// factory, an empty hook table, a task manager in its logical pass and the game's log captured;
// all put back afterwards.

#include "Grubs/Game/GameHooks.h"
#include "Grubs/Landscape/LandscapeMan.h"

#include "Landscape/tests/LandscapeTestSupport.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/QelPtr.h"
#include "XBase/XMemStorage.h"
#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <string>

namespace LandscapeManTest {

// A new manager through its class record, as the task manager makes services.
inline QelPtr<LandscapeMan> MakeLandscapeMan()
{
    QelPtr<IXUnknown> pObject = LandscapeMan::c_class.CreateInstance();
    return static_cast<LandscapeMan*>(static_cast<IXSerializable*>(pObject.operator->()));
}

inline XMemoryStream*& LogCapture()
{
    static XMemoryStream* s_pCapture = nullptr;
    return s_pCapture;
}

inline const QelLoggingHooks kLandscapeLogHooks = {
    [] { return S_OK; }, [] { return S_OK; },
    [](bool, XLogOutput, const char*) -> IXSequentialStream* { return nullptr; }, [](IXSequentialStream*) {},
    [](XLogOutput output) -> IXSequentialStream* { return output == kLogOutput_Information ? LogCapture() : nullptr; },
};

// Everything the manager touches outside itself, set up and put back.
class LandscapeManScope
{
public:
    LandscapeManScope() : m_previousFactory(SetLandscape3DFactory(&LandscapeTest::FakeLandscape3D::Make))
    {
        GetGameHooks() = GameHooks();
        tasks = new TaskManager();
        tasks->SetUpdateType(kUpdateTypeLogical);
        tasks->SeedLogicalRandom(1234);
        log = XMemoryStream::Create();
        LogCapture() = log;
        m_pOldLogHooks = QelSetLoggingHooks(&kLandscapeLogHooks);
    }

    ~LandscapeManScope()
    {
        QelSetLoggingHooks(m_pOldLogHooks);
        LogCapture() = nullptr;
        delete g_pLodLand;
        g_pLodLand = nullptr;
        SetLandscape3DFactory(m_previousFactory);
        g_bLandscapeChanged = false;
        GetGameHooks() = GameHooks();
    }

    LandscapeManScope(const LandscapeManScope&) = delete;
    LandscapeManScope& operator=(const LandscapeManScope&) = delete;

    // The game log written since the last call.
    std::string TakeLog()
    {
        uint32_t uEnd = 0;
        log->Seek(0, kSeekCurrent, &uEnd);
        XStreamMapping mapping{};
        log->GetMapping(&mapping);
        std::string text(reinterpret_cast<const char*>(mapping.pData), uEnd);
        log->Seek(0, kSeekSet, nullptr);
        return text;
    }

    QelPtr<TaskManager> tasks;
    QelPtr<XMemoryStream> log;

private:
    Landscape3DFactory m_previousFactory;
    const QelLoggingHooks* m_pOldLogHooks = nullptr;
};

inline LandscapeTest::FakeLandscape3D& Renderer()
{
    return *static_cast<LandscapeTest::FakeLandscape3D*>(g_pLodLand);
}

}  // namespace LandscapeManTest
