#pragma once
// Real save data for tests of code that reads and writes the save keys: the save data store is
// started for the test's life, and each gamer added gets a MainData with its team profiles
// (codes 0, 1 ... in order, each with two creatures and the customisation keys), its default
// profile and an empty progress list. Progress tracking starts and ends with it, so no tracker
// outlives the saves it read. Tests then change and read it through SaveGameHelper.

#include "Grubs/Users/ProgressTracking.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"

#include "QelScript/Datum.h"
#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GrubsTest {

class TestSaves
{
public:
    TestSaves()
    {
        QelScript::Datum::AddPoolRef();
        SaveData::Initialise();
        ProgressTracking::Initialise();
    }
    ~TestSaves()
    {
        ProgressTracking::Shutdown();
        SaveData::Shutdown();
        QelScript::Datum::ReleasePoolRef();
    }
    TestSaves(const TestSaves&) = delete;
    TestSaves& operator=(const TestSaves&) = delete;

    // Registers the gamer with the named profiles; the default is -1 for none.
    void AddGamer(const QelPlatform::Gamer& gamer, const std::vector<std::string>& teams = {"Team"}, int32_t nDefault = 0)
    {
        std::string text = "MainData { ProgressLocks; ";
        if (nDefault >= 0) text += "DefaultSibling = " + std::to_string(nDefault) + "; ";
        text += "SiblingList { ";
        for (size_t i = 0; i < teams.size(); ++i) {
            text += "Sibling { SiblingCode = " + std::to_string(i) + "; Name = \"" + teams[i] +
                    "\"; GrubList { Grub { Name = \"One\"; Class = Soldier; } Grub { Name = \"Two\"; Class = Scout; } } "
                    "FortGID = \"\"; SpeechBankGID = \"\"; GravestoneGID = \"\"; HealthBarGID = \"\"; HeadAttachmentGID = \"\"; "
                    "EyesAttachmentGID = \"\"; MouthAttachmentGID = \"\"; TrinketAttachmentGID = \"\"; "
                    "VictoryDanceAnimGID = \"\"; CampaignList; } ";
        }
        text += "} }";
        SaveData::AddGamer(gamer);
        SaveData::SetMainData(gamer, QelScript::Datum::Parse(text.data(), static_cast<uint32_t>(text.size()), "TestSaves"));
    }

    // Stores the binding tree's text as the profile's "Binder".
    static void SetBinder(const Sibling& profile, const std::string& binder)
    {
        SaveGameHelper::SetBinderData(profile, QelScript::Datum::Parse(binder.data(), static_cast<uint32_t>(binder.size()), "binder"));
    }

    // A statistic of the gamer's save; -1 when it has none.
    static int64_t Statistic(const QelPlatform::Gamer& gamer, const char* pszName)
    {
        uint32_t uValue = 0;
        return XSUCCEEDED(SaveGameHelper::ReadStatistic(gamer, pszName, uValue)) ? int64_t{uValue} : -1;
    }
};

// Registers the gamer with the save manager from the shipped initial save (the source tree's),
// whatever storage the test has installed.
inline void AddGamerFromInitialSave(SaveGameMan& manager, const QelPlatform::Gamer& gamer)
{
    const QelPtr<IXStorage> previous = GetDefaultFileSystemStorage();
    const QelPtr<IXStorage> host(new XFileSystemStorage);
    const QelPtr<XMultiStorage> search(new XMultiStorage);
    search->AddStorage(host);
    search->SetPrimaryStorage(host);
    search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
    SetDefaultStorage(search);
    manager.AddGamer(gamer);
    SetDefaultStorage(previous);
}

// The real save manager with one gamer of its own, registered from the shipped initial save and
// marked saved: a write pass the code under test starts keeps the manager busy until Settle,
// whose update finds nothing changed and touches no storage. Needs the save data store running
// (TestSaves).
class TestSaveManager
{
public:
    explicit TestSaveManager(uint64_t uGamerCode = 0x5A7E)
    {
        gamer = QelPlatform::MakeTestGamer(uGamerCode, "Saver");
        AddGamerFromInitialSave(*manager, gamer);
        SaveData::MarkMainDataSaved(gamer, true);
    }

    // Whether a write pass (or any other work) is under way.
    bool IsBusy() const { return !manager->IsIdle(); }
    void Settle()
    {
        for (int32_t i = 0; i < 8 && IsBusy(); ++i) manager->LogicalUpdate(0);
    }

    QelPtr<SaveGameMan> manager{new SaveGameMan};
    QelPlatform::Gamer gamer;
};

}  // namespace GrubsTest
