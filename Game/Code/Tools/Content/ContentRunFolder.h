#pragma once
// The program's view of a run folder while it lives: the application's search path over the host
// file system, with the game's drives mounted on the run folder, as the default storage. The lint
// checks and the preview read the staged files through it, by their drive names, as the game does.

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"

#include <filesystem>

class XMultiStorage;

class ContentRunFolderDrives
{
public:
    explicit ContentRunFolderDrives(const std::filesystem::path& run);
    ~ContentRunFolderDrives();
    ContentRunFolderDrives(const ContentRunFolderDrives&) = delete;
    ContentRunFolderDrives& operator=(const ContentRunFolderDrives&) = delete;

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch;
};
