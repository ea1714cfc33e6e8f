// The save manager over the whole platform layer as the game runs it: the Steam target over the
// local stand-in, whose files live in a fresh data home of the test's own, so that a save is a
// real file written whole and read again by a later run.

#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Online/Platform.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/Users/SaveGameMan.h"

#include "QelPlatform/Portal.h"
#include "QelPlatform/tests/MatronTestSupport.h"
#include "QelPlatform/tests/SteamTargetTestSupport.h"

#include "XBase/QelAssertCapture.h"

#include "port/steam/Backend.h"
#include "port/steam/DataHome.h"
#include "port/steam/LocalBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace PlatformTest;

class SaveGameManStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformFiles files;
        files.switcher = "SwitchMsWin { auto_bridge = true; targets { Steam = \"QelPlatformscripts:/Recording.txt\"; } }";
        files.matron.insert(files.matron.rfind('}'), "StorageRoot { CoreSave { MainData = Cloud; } }\n");
        files.target = SteamSettings("overlay = \"bottom_right\";", " StorageMap { Cloud = \"Remote\"; }");
        m_Files.Serve(files);
        {
            QelAssertCapture capture;  // "scripts:/Platform.txt" is not served here
            Platform::Initialise();
        }
        ASSERT_TRUE(WaitUntil([] {
            Platform::Pump();
            return Platform::GetStep() == Platform::Step::kRunning;
        })) << "the layer is at step " << static_cast<int>(Platform::GetStep());
        std::vector<QelPlatform::Gamer> gamers;
        Platform::GetPortal().GetGamers(gamers);
        ASSERT_FALSE(gamers.empty());
        gamer = gamers.front();
    }
    void TearDown() override
    {
        manager = nullptr;
        if (GameState* pState = GameState::Get()) pState->Set(GameState::kGameState_Exit);
        Platform::Shutdown();
        EXPECT_TRUE(WaitUntil([] {
            Platform::Pump();
            return !Platform::HasPendingWork();
        }));
        port::steam::SetBackendForTests(m_pPrevious);
    }

    // A manager of its own with the signed-in gamer registered from the shipped initial save and
    // its save loaded (made when it has none).
    void SignIn()
    {
        manager = nullptr;
        manager = new SaveGameMan;
        GrubsTest::AddGamerFromInitialSave(*manager, gamer);
        manager->LoadGamer(gamer, true);
        ASSERT_TRUE(Settle());
    }
    bool Settle()
    {
        return WaitUntil([&] {
            Platform::Pump();
            manager->LogicalUpdate(0);
            return manager->IsIdle();
        });
    }
    std::vector<std::filesystem::path> SavedFiles() const
    {
        std::vector<std::filesystem::path> found;
        const std::filesystem::path folder = port::steam::RemoteStorageFolderOf(m_DataHome.Path(), kPlayerId);
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) found.push_back(entry.path().filename());
        return found;
    }

    TempFolder m_DataHome;
    port::steam::LocalBackend m_Backend{port::steam::LocalIdentity{kPlayerId, "Sandy"}, m_DataHome.Path()};
    port::steam::Backend* m_pPrevious = port::steam::SetBackendForTests(&m_Backend);
    const DatumPools m_Pools;
    PlatformFileScope m_Files;
    PlatformTest::TestClock m_Clock{1000};
    GrubsTest::TestSaves saves;
    // Progress tracking reads its locks through the resource groups.
    const QelPtr<ResourceGroupMan> m_Groups = new ResourceGroupMan();
    QelPlatform::Gamer gamer;
    QelPtr<SaveGameMan> manager;
};

TEST_F(SaveGameManStorageTest, ASettingChangedInOneRunIsThereInTheNext)
{
    SignIn();
    ASSERT_FALSE(SavedFiles().empty()) << "the first sign-in made the save";
    EXPECT_EQ(manager->GetSaveSettings(gamer)->LoadFailed, 0);
    SaveGameHelper::SetMusicVolume(gamer, 0.25f);
    manager->SyncGamerList();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(manager->GetSaveSettings(gamer)->SaveEnabled, 1);

    SignIn();
    float fMusic = -1.0f;
    EXPECT_EQ(SaveGameHelper::GetMusicVolume(gamer, fMusic), S_OK);
    EXPECT_FLOAT_EQ(fMusic, 0.25f);
    EXPECT_EQ(manager->GetSaveSettings(gamer)->LoadFailed, 0);
}

}  // namespace
