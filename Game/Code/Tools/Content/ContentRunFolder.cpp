/*
 * Swaps the default storage for a search path in the constructor and puts the previous one back in
 * the destructor, so nested instances must end in reverse order.
 */
#include "Content/ContentRunFolder.h"

#include "Grubs/Game/GameDrives.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

ContentRunFolderDrives::ContentRunFolderDrives(const std::filesystem::path& run)
    : m_pPrevious(GetDefaultFileSystemStorage()), m_pSearch(new XMultiStorage)
{
    m_pSearch->AddStorage(m_pPrevious);
    m_pSearch->SetPrimaryStorage(m_pPrevious);
    MountGameDrives(m_pSearch, run.string().c_str());
    SetDefaultStorage(m_pSearch);
}

ContentRunFolderDrives::~ContentRunFolderDrives()
{
    SetDefaultStorage(m_pPrevious);
}
