#pragma once
// The Steam target over the local stand-in, driven as the worker drives it: requests handed to
// the target, its answers taken from the switch's pipe to the game. The stand-in's files live in
// a fresh data home of the fixture's own.

#include "MatronTestSupport.h"
#include "SwitchTestSupport.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Docket.h"
#include "QelPlatform/Targ/Mswin/Steam/OnlineSteam.h"
#include "QelPlatform/Targ/Mswin/Steam/TargetSteam.h"
#include "QelPlatform/Targ/Mswin/SwitchMsWin.h"

#include "port/steam/Backend.h"
#include "port/steam/LocalBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace PlatformTest {

using namespace QelPlatform;

// A fresh folder, removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-platformXXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Path = pattern;
    }
    ~TempFolder()
    {
        std::error_code error;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
};

constexpr uint64_t kPlayerId = 0x0110000100ABCDEFull;

inline std::string SteamSettings(const std::string& overlay, const std::string& extra = "")
{
    return "TargetSteam { " + std::string(PlatformTest::kTargetOptions) + overlay + extra +
           " PresenceInfo { Idle; Lobby { Contexts { Lobby; } } }"
           " dialogs { SteamNotRunning { TitleIdent = \"T.Steam\"; BodyIdent = \"B.Steam\"; } } }";
}

class SteamTargetFixture : public ::testing::Test
{
protected:
    SteamTargetFixture() : m_pPrevious(port::steam::SetBackendForTests(&m_Backend)) {}
    ~SteamTargetFixture() override
    {
        m_Target.Release();
        if (m_Switch) {
            m_Switch->RequestStop();
            EXPECT_TRUE(PlatformTest::WaitUntil([&] { return m_Switch->HasStopped(); }));
        }
        port::steam::SetBackendForTests(m_pPrevious);
    }

    // A switch whose worker has no target (so never touches these pages) and the Steam target
    // over the same settings, made as the switch's selection makes it.
    void Make(const std::string& overlay = "overlay = \"bottom_right\";")
    {
        m_Settings = PlatformTest::TreeOf(SteamSettings(overlay, m_ExtraSettings));
        if (!m_Switch) m_Switch = SwitchMsWin::Create(*m_Settings, m_Dict);
        m_Target = TargetSteam::Make(m_Settings, m_Dict, *m_Switch);
    }

    OnlineSteam& Online() const { return static_cast<OnlineSteam&>(*m_Target->GetOnline()); }

    // Hands the target a request; answers whether a part consumed it.
    bool Deliver(const char* pszKind, const std::function<void(DataPageImpl&)>& fill = nullptr)
    {
        const Handle<DataPageImpl> page = m_Dict->CreatePage(pszKind);
        EXPECT_TRUE(page) << pszKind;
        if (!page) return false;
        if (fill) fill(*page);
        return m_Target->HandlePage(page);
    }

    // Everything the target posted to the game so far, oldest first.
    std::vector<Handle<DataPageImpl>> Answers()
    {
        std::vector<Handle<DataPageImpl>> pages;
        for (Handle<DataPageImpl> page; m_Switch->TakeForGame(page);) pages.push_back(page);
        return pages;
    }

    static std::vector<uint32_t> KindsOf(const std::vector<Handle<DataPageImpl>>& pages)
    {
        std::vector<uint32_t> kinds;
        for (const Handle<DataPageImpl>& page : pages) kinds.push_back(page->GetFormCode());
        return kinds;
    }

    template <class T>
    static T Field(const Handle<DataPageImpl>& page, const char* pszField)
    {
        T value{};
        EXPECT_EQ(page->Get(pszField, value), kResult_Success) << pszField;
        return value;
    }

    static std::string Text(const Handle<DataPageImpl>& page, const char* pszField)
    {
        return Field<XString>(page, pszField).CStr();
    }

    static Handle<DataPageImpl> Login(const Handle<DataDictImpl>& dict, uint64_t uCode, const char* pszName)
    {
        Handle<DataPageImpl> login = dict->CreatePage("PortalLoginData");
        login->Set("LoginCode", uCode);
        login->Set("LoginName", XString(pszName));
        return login;
    }

    // Settings of the target's other parts, added to the online part's.
    std::string m_ExtraSettings;
    PlatformTest::TempFolder m_DataHome;
    port::steam::LocalBackend m_Backend{port::steam::LocalIdentity{kPlayerId, "Sandy"}, m_DataHome.Path()};
    port::steam::Backend* m_pPrevious;
    const PlatformTest::DatumPools m_Pools;
    const Handle<DataDictImpl> m_Dict = PlatformTest::SwitchDict();
    QelPtr<QelScript::Datum> m_Settings;
    Handle<SwitchMsWin> m_Switch;
    Handle<TargetImpl> m_Target;
};

}  // namespace PlatformTest
