/*
 * Opens the data and script archives and mounts the drives that the game's paths begin with.
 * MountDataZip takes the archive drives down, replaces m_pDataZip and mounts them again, while
 * OpenScriptPackage reads the encrypted package into memory and mounts the script drives on it. An
 * archive that fails to open does not stop either of them: it is logged, and the drives are
 * mounted with a null archive. One more drive can be named by the game options, and its host
 * folder has to pass IsAllowedHostFolder first.
 */
#include "Grubs/Game/GameApp.h"

#include "Grubs/Game/GameDrives.h"
#include "Grubs/Game/GameOptions.h"

#include "app/FileEventHandler.h"
#include "app/IXResourceManagers.h"
#include "crypt/XCryptSymKeyFile.h"

#include "XBase/IXStorage.h"
#include "XBase/Logging.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"
#include "XBase/XFile.h"
#include "XBase/XMemStorage.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The pass phrase's text, handed to the cipher as a 32-byte buffer with its terminating zero.
constexpr size_t kPassPhraseSize = 32;

QelPtr<IXZipManager> FindZipManager()
{
    if (!Qelmo::Exists()) return nullptr;
    IXZipManager* pManager = nullptr;
    const QelPtr<IXUnknown> pObject(Qelmo::Get()->GetInstance(CLSID_XZipManager));
    if (pObject) pObject->QueryInterface(IID_IXZipManager, reinterpret_cast<void**>(&pManager));
    QelPtr<IXZipManager> pHeld;
    // QueryInterface has already counted a reference for the caller, so Attach takes it over
    // without adding another. If the query failed, pManager is still null and so is the result.
    pHeld.Attach(pManager);
    return pHeld;
}

// A relative folder that stays below the run folder: no leading "/", no ".." part.
bool IsInsideRunFolder(const char* pszFolder)
{
    if (!*pszFolder || pszFolder[0] == '/') return false;
    const std::string folder(pszFolder);
    size_t uStart = 0;
    // Looks at one part between separators per round; min turns "not found" into the end of the
    // text, after which uStart passes the size and the loop ends. "a/../b" is refused at its
    // second part, while "a..b" is a plain name and passes.
    while (uStart <= folder.size()) {
        const size_t uEnd = std::min(folder.find_first_of("/\\", uStart), folder.size());
        if (folder.compare(uStart, uEnd - uStart, "..") == 0) return false;
        uStart = uEnd + 1;
    }
    return true;
}

// Below the developer's root folder, with no ".." part.
bool IsInsideDevRoot(const char* pszFolder, const char* pszDevRoot)
{
    if (!pszDevRoot) return false;
    const size_t uRoot = std::strlen(pszDevRoot);
    if (std::strncmp(pszFolder, pszDevRoot, uRoot) != 0) return false;
    const char* pszRest = pszFolder + uRoot;
    if (*pszRest == '/') ++pszRest;
    // The matched root must end at a separator. With the root "/work/game", the folder
    // "/work/game/data" leaves "data" after a "/" and passes, but "/work/gamer" leaves "r" after
    // an "e" and fails. Index -1 stays inside the text because GetDevRootFolder returns no empty
    // root.
    return pszRest[-1] == '/' && (!*pszRest || IsInsideRunFolder(pszRest));
}

// The options name a drive and a host folder: only folders inside the run folder or under
// QEL_DEV_ROOT are mounted, so an options file cannot map the rest of the machine into the game.
void MountOptionDrive(IXStorage* pSearchPath, const char* pszDrive, const char* pszFolder)
{
    // A refused folder is reported and skipped; the caller gets no result and the start-up goes
    // on.
    if (!GameApp::IsAllowedHostFolder(pszFolder)) {
        const std::string text = std::string("GameApp: the drive \"") + pszDrive + "\" is not mounted on \"" + pszFolder +
                                 "\": only folders inside the run folder or QEL_DEV_ROOT are";
        QelAssertFailed(__FILE__, __LINE__, text.c_str());
        return;
    }
    pSearchPath->MountDrive(pszDrive, pszFolder, nullptr);
}

void LogLine(const char* pszText)
{
    WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, pszText);
}

}  // namespace

bool GameApp::IsAllowedHostFolder(const char* pszFolder)
{
    return IsInsideRunFolder(pszFolder) || IsInsideDevRoot(pszFolder, GetDevRootFolder());
}

const char* GameApp::GetDevRootFolder()
{
    // An unset, relative or bare "/" root counts as none, since "/" would admit the whole file
    // system. The returned text belongs to the environment: it must not be freed, nor used after
    // the variable is changed.
    const char* pszRoot = std::getenv("QEL_DEV_ROOT");
    if (!pszRoot || pszRoot[0] != '/' || std::strcmp(pszRoot, "/") == 0) return nullptr;
    return pszRoot;
}

void GameApp::MountDataZip()
{
    // The drives were mounted with the old archive, so they go before m_pDataZip is released.
    UnmountArchiveDrives();
    const QelPtr<IXZipManager> pZips = FindZipManager();
    m_pDataZip = nullptr;
    m_pDataZipFile = nullptr;

    QelPtr<XFile> pFile = new XFile();
    if (XSUCCEEDED(pFile->Open("zips:/data.zip", kStorageMode_Read))) {
        // The file is kept in a member beside the archive that was opened from it, so it outlives
        // this method.
        m_pDataZipFile = pFile;
        IXStorage* pArchive = nullptr;
        const HRESULT Result = pZips ? pZips->OpenArchiveFromStream(pFile, &pArchive) : E_FAIL;
        QELASSERT(((HRESULT)(Result) >= 0));
        // Attach takes over the reference from OpenArchiveFromStream; after a failure pArchive is
        // still null, which leads to the log line below.
        m_pDataZip.Attach(pArchive);
    }
    if (!m_pDataZip) LogLine("**** FINAL BUILD AND NO ZIP ****");
    MountArchiveDrives();
}

void GameApp::MountArchiveDrives()
{
    if (!m_pSearchPath) return;
    for (const GameDrive& drive : kGameArchiveDrives) m_pSearchPath->MountDrive(drive.pszName, drive.pszFolder, m_pDataZip);

    XString driveName;
    // The archive drives are mounted by now; without both a name and a path among the options
    // there is simply no extra drive.
    if (XFAILED(GameOptions::GetText("?VdriveName", driveName))) return;
    XString folder;
    if (XFAILED(GameOptions::GetText("VdrivePath", folder))) return;
    MountOptionDrive(m_pSearchPath, driveName.CStr(), folder.CStr());
}

void GameApp::MountRequestedDrive()
{
    XString driveName;
    XString folder;
    if (XFAILED(GameOptions::GetText("?VdriveName", driveName)) || XFAILED(GameOptions::GetText("?VdrivePath", folder)))
        return;
    if (!m_pSearchPath) return;
    MountOptionDrive(m_pSearchPath, driveName.CStr(), folder.CStr());
}

void GameApp::UnmountArchiveDrives()
{
    if (!m_pSearchPath) return;
    for (const GameDrive& drive : kGameArchiveDrives) m_pSearchPath->UnmountDrive(drive.pszName);
    XString driveName;
    // The name is read from the options again, so a drive mounted under an earlier name is not
    // found once the option has changed.
    if (XSUCCEEDED(GameOptions::GetText("?VdriveName", driveName))) m_pSearchPath->UnmountDrive(driveName.CStr());
}

void GameApp::OpenScriptPackage()
{
    // Read for its report only: the package is opened whatever the option says.
    bool bEncrypted = false;
    GameOptions::GetBool("?UseEncryptedScripts", bEncrypted);

    const QelPtr<IXZipManager> pZips = FindZipManager();
    m_pScriptZip = nullptr;
    m_pScriptPackageStream = nullptr;

    // The copy stops at 31 bytes, so the last byte stays zero however long the phrase is: from 40
    // characters the first 31 are used.
    uint8_t key[kPassPhraseSize] = {};
    if (const char* pszPhrase = GetStaticSettingText("Game.ScriptPackagePassPhrase"))
        std::memcpy(key, pszPhrase, strnlen(pszPhrase, kPassPhraseSize - 1));
    QelPtr<XCryptSymKeyFile> pPackage = new XCryptSymKeyFile();
    const bool bOpened = XSUCCEEDED(pPackage->Open("common:/scripts.rpg", key));
    std::memset(key, 0, sizeof key);
    m_pScriptPackageFile = nullptr;

    if (bOpened) {
        m_pScriptPackageFile = pPackage;
        XStreamStats stats{};
        pPackage->Stat(&stats);
        QelPtr<XMemoryStream> pMemory = XMemoryStream::Create();
        // The memory stream must have its full size before it is mapped, because the file is read
        // straight into the mapping.
        pMemory->SetSize(stats.nSize);
        XStreamMapping mapping{};
        pMemory->GetMapping(&mapping);
        uint32_t uRead = 0;
        // An empty package skips the read and counts as success; opening it as an archive is then
        // left to decide.
        const HRESULT hRes = stats.nSize ? pPackage->Read(mapping.pData, stats.nSize, &uRead) : S_OK;
        QELASSERT(((HRESULT)(hRes) >= 0));
        // From here on the archive works on the copy in memory, which m_pScriptPackageStream
        // holds, so the file can be closed.
        pPackage->Close();
        m_pScriptPackageStream = pMemory;

        IXStorage* pArchive = nullptr;
        if (!pZips || XFAILED(pZips->OpenArchiveFromStream(pMemory, &pArchive))) {
            // Reached when the package did open but could not be used as an archive. One that does
            // not open at all gets only the log line below.
            if (m_pFileEventHandler) m_pFileEventHandler->OnMissingFile("common:/scripts.rpg");
        }
        m_pScriptZip.Attach(pArchive);
    }
    if (!m_pScriptZip) LogLine("**** FINAL BUILD AND NO Encrypted scripts file ****\n");

    if (!m_pSearchPath) return;
    for (const GameDrive& drive : kGameScriptDrives) m_pSearchPath->MountDrive(drive.pszName, drive.pszFolder, m_pScriptZip);
}
