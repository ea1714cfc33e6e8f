#pragma once
// The save manager over the game's platform layer for tests: the layer runs over the recording
// target, and a small disk of the test's answers the storage requests the target is handed, as a
// storage would: an enumeration lists "MainData" as present when the disk holds it, a load hands
// its bytes, a save stores them. Each answer can be made to fail or to carry a file result.

#include "Grubs/Online/tests/PlatformLayerScope.h"
#include "Grubs/tests/SaveTestSupport.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Users/SaveGameMan.h"

#include "QelPlatform/Impl/StorageImpl.h"


#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

class SaveDisk
{
public:
    // The bytes of each gamer's files by name; what the next answers of each kind carry.
    std::map<std::pair<uint64_t, std::string>, std::vector<uint8_t>> files;
    QelResult EnumResult = kResult_Success;
    QelResult EnumFileResult = kResult_Success;
    QelResult LoadFileResult = kResult_Success;
    QelResult SaveFileResult = kResult_Success;
    // Saves of this gamer fail.
    uint64_t uFailSavesOf = 0;
    // The gamer code of every save request answered, in order.
    std::vector<uint64_t> saves;
    uint32_t uLoads = 0;

    // Answers the storage requests the target was handed since the last call.
    void AnswerNew()
    {
        PlatformTest::RecordingTarget* pTarget = PlatformTest::RecordingTarget::Last();
        if (!pTarget) return;
        const auto deliveries = pTarget->GetDeliveries();
        for (; m_uSeen < deliveries.size(); ++m_uSeen) {
            const auto& delivery = deliveries[m_uSeen];
            if (delivery.uKind == QelPlatform::CodeOf("StorageEnumReq")) Answer(delivery.page, "StorageEnumAck", kEnum);
            if (delivery.uKind == QelPlatform::CodeOf("StorageLoadReq")) Answer(delivery.page, "StorageLoadAck", kLoad);
            if (delivery.uKind == QelPlatform::CodeOf("StorageSaveReq")) Answer(delivery.page, "StorageSaveAck", kSave);
        }
    }

private:
    enum Kind
    {
        kEnum,
        kLoad,
        kSave
    };

    void Answer(const QelPlatform::Handle<QelPlatform::DataPageImpl>& request, const char* pszAck, Kind eKind)
    {
        using namespace QelPlatform;
        uint32_t uGophid = 0;
        request->Get("Gophid", uGophid);
        FileRecords records;
        ReadFileRecords(request, "StorageFileDataList", records);
        QelResult Overall = kResult_Success;
        for (const Handle<FileDataImpl>& record : records) {
            XString name;
            record->Get("Name", name);
            uint64_t uCode = 0;
            record->Get("GamerCode", uCode);
            const std::pair<uint64_t, std::string> key(uCode, name.CStr());
            const auto it = files.find(key);
            if (eKind == kEnum) {
                record->Set("Exists", it != files.end());
                record->Set("Result", uint32_t{EnumFileResult});
                Overall = EnumResult;
            } else if (eKind == kLoad) {
                ++uLoads;
                DataBuffer data;
                if (it != files.end() && LoadFileResult == kResult_Success) {
                    const std::vector<uint8_t>& bytes = it->second;
                    std::copy(bytes.begin(), bytes.end(), data.Reallocate(static_cast<uint32_t>(bytes.size()),
                                                                          static_cast<uint32_t>(bytes.size())));
                }
                record->Set("Data", data);
                record->Set("Result", uint32_t{LoadFileResult});
            } else {
                saves.push_back(uCode);
                DataBuffer data;
                record->Get("Data", data);
                const QelResult Result = uCode == uFailSavesOf ? kResult_Failure : SaveFileResult;
                if (Result == kResult_Success) files[key].assign(data.Begin(), data.End());
                record->Set("Data", DataBuffer());
                record->Set("Result", uint32_t{Result});
            }
        }
        Handle<DataPageImpl> answer = Platform::GetMatron().GetImpl()->CreatePage(pszAck);
        answer->Set("Gophid", uGophid);
        answer->Set("Result", uint32_t{Overall});
        WriteFileRecords(answer, "StorageFileDataList", records);
        Platform::GetMatron().GetImpl()->GetSwitch()->PostToGame(answer);
    }

    size_t m_uSeen = 0;
};

// The layer running, the save data store and a save manager; gamers come from the shipped
// initial save.
class SaveGameManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        layer.StartRunning();
        manager = new SaveGameMan;
    }
    void TearDown() override
    {
        manager = nullptr;
        layer.Stop();
    }

    // A gamer registered from the shipped initial save.
    QelPlatform::Gamer Register(uint64_t uCode, const char* pszName = "Player")
    {
        const QelPlatform::Gamer gamer = QelPlatform::MakeTestGamer(uCode, pszName);
        AddGamerFromInitialSave(*manager, gamer);
        return gamer;
    }

    // Pumps the layer, the disk and the manager until the manager is idle; false after 10 s.
    bool Settle()
    {
        return PlatformTest::WaitUntil([&] {
            Platform::Pump();
            disk.AnswerNew();
            manager->LogicalUpdate(0);
            return manager->IsIdle();
        });
    }

    const SaveGameMan::SaveSettings& Record(const QelPlatform::Gamer& gamer) const
    {
        static const SaveGameMan::SaveSettings none;
        const SaveGameMan::SaveSettings* pRecord = manager->GetSaveSettings(gamer);
        return pRecord ? *pRecord : none;
    }

    static float Music(const QelPlatform::Gamer& gamer)
    {
        float fVolume = -1.0f;
        SaveGameHelper::GetMusicVolume(gamer, fVolume);
        return fVolume;
    }

    PlatformTest::PlatformLayerScope layer;
    TestSaves saves;
    // Progress tracking reads its locks through the resource groups.
    const QelPtr<ResourceGroupMan> groups = new ResourceGroupMan();
    SaveDisk disk;
    QelPtr<SaveGameMan> manager;
};

}  // namespace GrubsTest
