#pragma once
// The service that moves each signed-in gamer's save data (SaveData.h) between memory and the
// platform's storage: it enumerates, loads, parses and applies the gamer's "MainData" file of the
// storage area "CoreSave", and writes it back whenever the data changed. All storage goes through
// the platform's file requests (QelPlatform/FileEnum.h, FileLoad.h, FileSave.h), which answer
// asynchronously; the manager is a step machine polled once a logical update (33 ms) and never
// touches a host path. One request is in flight at a time.
//
// The file: the MainFile text, zero bytes up to kFixedSaveSize, and the text's length as a 32-bit
// little-endian number in the last four bytes; a text too long for that makes a longer file with
// no zero bytes. A file that is too short, whose stored length does not fit, whose text does not
// parse, or that the platform answers as corrupt, is refused: the gamer plays on with the initial
// data, the refusal is reported, and nothing is written for that gamer again in this run, so the
// player's file stays as it was.
//
// LoadGamer, SyncGamerList and CreateFreshSave called while the machine is busy are queued and
// run once it comes back to rest; IsIdle is false until every queued piece of work is done.
// A singleton: a second manager is reported ("c_pTheInstance == 0") and does not take the
// instance. Main thread only; nothing here takes part in a match's state.

#include "Grubs/Users/Sibling.h"

#include "app/IXResourceManagers.h"
#include "app/Service.h"

#include "QelPlatform/FileEnum.h"
#include "QelPlatform/FileLoad.h"
#include "QelPlatform/FileSave.h"
#include "QelPlatform/Gamer.h"
#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_SaveGameMan = QelMakeGuid("{6F216E62-FB55-43E6-8E56-9AA474A6EC58}");

class SaveGameMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    static constexpr uint32_t kFixedSaveSize = 0x4B000;
    static constexpr uint32_t kUpdateMs = 33;
    static constexpr const char* kContainer = "CoreSave";
    static constexpr const char* kMainData = "MainData";
    static constexpr const char* kAutosaveIcon = "FEAutosave";

    // One registered gamer.
    struct SaveSettings
    {
        QelPlatform::Gamer Gamer;
        // The gamer's last enumeration; its records are reused by every later load and write.
        QelPlatform::FileEnum FileEnum;
        uint8_t SaveEnabled = 1;
        uint8_t LoadFailed = 0;
        uint8_t Duplicated = 0;
        uint8_t LoadRequested = 0;
        // Progress tracking runs for the gamer (started by the first applied save).
        uint8_t Tracked = 0;
    };

    // Initialise runs here too.
    SaveGameMan();
    ~SaveGameMan() override;

    static SaveGameMan* GetInstance() { return c_pTheInstance; }

    // The file image of a MainFile text. A text within 132 bytes of kFixedSaveSize is reported
    // and still written (a text of kFixedSaveSize - 3 bytes or more makes a longer file).
    static std::vector<uint8_t> BuildFileImage(const std::vector<uint8_t>& text);
    // The length of the text at the start of a file image; false for fewer than four bytes or a
    // stored length beyond the bytes before it.
    static bool ReadFileImage(const uint8_t* pBytes, uint32_t uCount, uint32_t& uTextLength);
    // Reads a "MainData" file's bytes into the registered gamer's data: null when they were taken,
    // otherwise why they were refused (the gamer's data is then as it was).
    static const char* ReadSaveFile(const QelPlatform::Gamer& gamer, const uint8_t* pBytes, uint32_t uCount);

    // Makes the gamer's data from the initial save and registers the gamer; reads no file.
    void AddGamer(const QelPlatform::Gamer& gamer);
    // Queues a load of the gamer's files; with bSaveIfMissing a gamer without a file gets one
    // written from the initial data.
    void LoadGamer(const QelPlatform::Gamer& gamer, bool bSaveIfMissing);
    // A write pass: every registered gamer whose data changed, one after the other.
    void SyncGamerList();
    // Forces a write of the gamer's data, then a write pass.
    void SaveGamerData(const QelPlatform::Gamer& gamer);
    // Writes the gamer's current data as a new save; nothing while the platform cannot save.
    void CreateFreshSave(const QelPlatform::Gamer& gamer);
    void RemoveGamer(const QelPlatform::Gamer& gamer);
    void RemoveAllGamers();
    // The platform glue's names for the same.
    void SignInGamer(const QelPlatform::Gamer& gamer) { AddGamer(gamer); }
    void ForgetGamer(const QelPlatform::Gamer& gamer) { RemoveGamer(gamer); }

    // At rest, the autosave icon gone and nothing queued.
    bool IsIdle() const;
    bool IsGamerRegistered(const QelPlatform::Gamer& gamer) const;
    // The registered gamer of the code; null when there is none.
    QelPlatform::Gamer FindGamer(uint64_t uGamerCode) const;
    // The record of a registered gamer; null (reported) for any other.
    const SaveSettings* GetSaveSettings(const QelPlatform::Gamer& gamer) const;

    uint32_t GetUpdateFlags() override { return kUpdateFlagLogical; }
    // The icon, then the current step; answers 33.
    uint32_t LogicalUpdate(uint32_t uTime) override;

    // Rewrites every "Get" source of a saved mapper tree that contains the pattern (case
    // sensitive) to "GamePad<pad>"; "Xor" and "Map" are walked, an empty mapper is skipped and
    // any other kind is reported. Exposed for tests.
    static void RetargetPadSources(QelScript::Datum* pMapper, const char* pszPattern, uint32_t uPad);

private:
    using Step = void (SaveGameMan::*)();

    void Initialise();
    void Shutdown();

    void StateIdle() {}
    void StateEnumerate();
    void StateWaitEnumerate();
    void StateWaitLoad();
    void StateWrite();
    void StateWaitWrite();
    void StateWaitEnumerateForWrite();

    // Queued work, taken up when the machine is at rest; false when there was none.
    bool StartQueuedWork();
    void StartFreshSave(const QelPlatform::Gamer& gamer);
    void UpdateAutosaveIcon();
    void ShowAutosaveIcon(bool bShow);

    SaveSettings* FindSettings(const QelPlatform::Gamer& gamer);
    const SaveSettings* FindSettings(const QelPlatform::Gamer& gamer) const;
    bool BeginSaveMainData(SaveSettings& record);
    void LoadMainData(uint32_t uIndex);
    // A file that cannot be used: reported, the initial data kept, no write for the gamer.
    void RefuseFile(SaveSettings& record, const char* pszWhy);
    void ApplyGamerData();
    void ApplyGamerToPeeps(const QelPlatform::Gamer& gamer);

    Step m_pfUpdate = &SaveGameMan::StateIdle;
    QelPlatform::FileLoad m_FileLoad;
    QelPlatform::FileSave m_FileSave;
    std::vector<SaveSettings> m_SaveSettings;
    Sibling m_TempSibling;
    QelPlatform::Gamer m_LoadGamer;
    QelPlatform::Gamer m_SaveGamer;
    uint8_t m_SaveIfMissing = 0;
    QelPtr<IXMeshInstance> m_AutosaveIcon;
    uint32_t m_IconShownAt = 0;
    // Work asked for while busy: a write pass, and fresh saves in the order asked.
    uint8_t m_WriteRequested = 0;
    std::vector<QelPlatform::Gamer> m_FreshSaves;
    // The text of the file in flight, to tell whether the data changed meanwhile.
    std::vector<uint8_t> m_WrittenText;

    static inline SaveGameMan* c_pTheInstance = nullptr;
};
