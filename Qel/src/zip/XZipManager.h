#pragma once
// The zip manager: the one object that opens archives (by path through the default storage, or
// from a stream) and makes zip writers. It keeps a list of the archives alive, without holding
// them; each archive holds the manager.

#include "app/IXResourceManagers.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelSingletonClass.h"

#include <vector>

class XZipArchive;

class XZipManager : public QelObject<IXZipManager, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

    QEL_BEGIN_INTERFACE_MAP(XZipManager)
        QEL_INTERFACE_ENTRY(IXZipManager)
    QEL_END_INTERFACE_MAP()

    // The archive's storage error unchanged when the path does not open; E_FAIL when the stream
    // holds no readable zip directory.
    HRESULT OpenArchive(const char* pszFileName, IXStorage** ppStorage) override;
    HRESULT OpenArchiveFromStream(IXStream* pStream, IXStorage** ppStorage) override;
    // E_FAIL, and no maker, when the file cannot be created.
    HRESULT CreateMaker(const char* pszHostPath, IXStorage** ppMaker) override;

    // The live instance, made when there is none; no reference added.
    static XZipManager* Get();

    // Kept by the archives' constructors and destructors.
    void AddArchive(XZipArchive* pArchive);
    void RemoveArchive(XZipArchive* pArchive);
    const std::vector<XZipArchive*>& GetArchives() const { return m_archiveList; }

protected:
    void FinalRelease() override { QelSingleton<XZipManager>::Forget(this); }

private:
    std::vector<XZipArchive*> m_archiveList;
};
