#pragma once
// What the game flow's and the loading screen's tests share: one test clock for the flow, the
// loading screen and the fade manager; a recording graphical resource manager; a recording
// front end; the GUI started as the game starts it, with a GUI file of the screens a test
// writes; and the hook recorders of the sound resource manager.

#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/MeshDoubles.h"

#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameAppObjects.h"
#include "Grubs/Game/GameFlow.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"
#include "Grubs/Online/PlatformGamer.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelmoImpl.h"
#include "app/TaskManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace GameFlowTest {

using GrubsTest::CallLog;
using GrubsTest::LogCall;

inline uint32_t& TestNow()
{
    static uint32_t s_uNow = 0;
    return s_uNow;
}

inline uint32_t TestClock()
{
    return TestNow();
}

// The GUI as the game starts it, with the screens of a GUI file the test writes: each screen a
// grid of the named children, base items unless named as mesh or video items.
class GuiScreens
{
public:
    GuiScreens()
    {
        Gui::CoreSettings settings;
        settings.HalfSize = {512.0f, 288.0f};
        settings.Size = {1024.0f, 576.0f};
        Gui::Init(settings);
    }
    ~GuiScreens() { Gui::Done(); }
    GuiScreens(const GuiScreens&) = delete;
    GuiScreens& operator=(const GuiScreens&) = delete;

    struct Child
    {
        const char* pszName;
        uint32_t uTypeId = Gui::BaseItemImpl::g_TypeId;
    };

    void AddScreen(const char* pszName, const std::vector<Child>& children)
    {
        Gui::DataFileWriter::Record& record = m_Writer.AddItem(Gui::Hash::Of(pszName), Gui::GridItemImpl::g_TypeId);
        WriteBase(record, pszName, 0x43);
        record.U32(static_cast<uint32_t>(children.size()));
        for (const Child& child : children) {
            record.U32(child.uTypeId).U32(Gui::Hash::kSeed);
            WriteBase(record, child.pszName, 0x3);
            if (child.uTypeId == Gui::MeshItemImpl::g_TypeId) record.Float(1.0f).Float(1.0f).U32(0).U32(0);
            if (child.uTypeId == Gui::VideoItemImpl::g_TypeId) record.U32(0).U32(0).U32(0).Byte(0).Byte(0);
        }
        record.U32(0);
    }

    // Hands the file written so far to the GUI's data library.
    bool Load() const
    {
        const std::string file = m_Writer.Write();
        return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    }

private:
    static void WriteBase(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t uFlags)
    {
        record.U32(Gui::Hash::Of(pszName)).U32(uFlags).Byte(255).Byte(255).Float(100.0f).Float(100.0f).U32(Gui::Hash::kSeed);
    }

    Gui::DataFileWriter m_Writer{std::endian::native};
};

// The fades, the flow's waits and the loading screen on the test clock; the graphical resource
// manager recording its loads; an empty hook table, game state and options, and the reports
// made once forgotten.
class ClockedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGameHooks() = GameHooks();
        GameState::Get()->Reset();
        GameOptions::Create();
        CallLog().clear();
        ResetAppReports();
        TestNow() = 100000;
        GameFlow::SetClock(&TestClock);
        LoadingScreen::SetClock(&TestClock);
        m_pfnFadeClock = FadeMan::SetClock(&TestClock);
        Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
    }

    void TearDown() override
    {
        Qelmo::Get()->RevokeInstance(CLSID_XGraphicalResourceManager, static_cast<IXGraphicalResourceManager*>(grm));
        FadeMan::SetClock(m_pfnFadeClock);
        LoadingScreen::SetClock(nullptr);
        GameFlow::SetClock(nullptr);
        GameOptions::Release();
        GameState::Get()->Reset();
        GetGameHooks() = GameHooks();
    }

    // The calls logged so far that begin with the prefix, in order.
    static std::vector<std::string> Logged(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& entry : CallLog())
            if (entry.compare(0, prefix.size(), prefix) == 0) out.push_back(entry);
        return out;
    }

    QelPtr<GrubsTest::FakeGraphicalResourceManager> grm = new GrubsTest::FakeGraphicalResourceManager;

private:
    FadeMan::Clock m_pfnFadeClock = nullptr;
};

}  // namespace GameFlowTest
