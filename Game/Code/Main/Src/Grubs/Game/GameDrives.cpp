#include "Grubs/Game/GameDrives.h"

#include "XBase/StandardWrappers.h"

#include <initializer_list>
#include <span>
#include <string>

namespace {

const std::initializer_list<std::span<const GameDrive>> kGameDriveTables = {
    kGameFolderDrives,
    kGameArchiveDrives,
    kGameScriptDrives,
};

// The run folder and the drive's folder with one separator between them. The drive's folder
// keeps its "./", which tells an archive where its own paths start.
std::string JoinRunFolder(const char* pszRunFolder, const char* pszFolder)
{
    if (!pszRunFolder || !*pszRunFolder) return pszFolder;
    std::string path(pszRunFolder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.back() != '/') path += '/';
    return path + pszFolder;
}

}  // namespace

const char* FindGameDriveFolder(const char* pszDrive)
{
    for (const std::span<const GameDrive> table : kGameDriveTables)
        for (const GameDrive& drive : table)
            if (pszDrive && QelStrcmp(drive.pszName, pszDrive) == 0) return drive.pszFolder;
    return nullptr;
}

void MountGameDrives(IXStorage* pSearchPath, const char* pszRunFolder)
{
    for (const std::span<const GameDrive> table : kGameDriveTables)
        for (const GameDrive& drive : table)
            pSearchPath->MountDrive(drive.pszName, JoinRunFolder(pszRunFolder, drive.pszFolder).c_str(), nullptr);
}
