#pragma once
// The game's drives: which drive name reads which host folder of the run folder.
//
// The program runs with its run folder as the working folder and mounts every drive on its
// folder as written here ("scripts" on "./commondata"). The content build stages the readable
// sources of content/<drive>/ into the same folders, so the staged run folder is exactly what
// the program reads. Tools and tests that cannot change their working folder mount the same
// table under an absolute run folder.
//
// Archives (the data zip, the script package) are not mounted yet: every drive reads its plain
// folder, which is where the drives of an archive fall back to when the archive is missing.

#include "XBase/IXStorage.h"

struct GameDrive
{
    const char* pszName;
    const char* pszFolder;
};

// Mounted on plain folders at start-up. The speech packs of the content packs each have a drive
// "audio<pack>" on "./AudioExtra/<pack>".
inline constexpr GameDrive kGameFolderDrives[] = {
    {"root", "./"},
    {"zips", "DataPC/"},
    {"data", "DataPC/"},
    {"video", "DataPC/Movies"},
    {"audio", "./Audio"},
    {"audioPack1", "./AudioExtra/Pack1"},
    {"audioPack2", "./AudioExtra/Pack2"},
    {"audioPack3", "./AudioExtra/Pack3"},
    {"audioPack4", "./AudioExtra/Pack4"},
    {"userContent", "./WorkshopContent"},
    {"userSpeechBank", "./UserSB"},
    {"onlineUserContent", "./OnlineContent"},
};

// The drives of the data archive.
inline constexpr GameDrive kGameArchiveDrives[] = {
    {"data", "DataPC/"},
    {"bundles", "DataPC/Bundles"},
    {"objects", "DataPC/Objects"},
    {"argot", "./commondata/scripts"},
    {"common", "./commondata"},
};

// The drives of the script package.
inline constexpr GameDrive kGameScriptDrives[] = {
    {"scripts", "./commondata"},
    {"QelPlatformscripts", "./"},
};

// The folder of a drive of the three tables (names compare exactly), or null.
const char* FindGameDriveFolder(const char* pszDrive);

// Mounts every drive of the three tables, in their order, on the run folder joined with the
// drive's folder, through the storage's MountDrive and without a storage of its own. An empty or
// null run folder mounts the folders exactly as written, relative to the working folder.
void MountGameDrives(IXStorage* pSearchPath, const char* pszRunFolder);
