#pragma once
// The application's listener for files that no storage could open: it writes "Missing file: "
// and the name to the engine log. Whoever installs it on the default storage lets it go when
// done; its destructor takes the listener out of the default storage again, so the storage never
// calls a handler that has gone.

#include "XBase/IXStorage.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"

class FileEventHandler : public QelObject<IXMissingFileListener, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FileEventHandler)
        QEL_INTERFACE_ENTRY(IXMissingFileListener)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }
    void OnMissingFile(const char* pszName) override;

protected:
    ~FileEventHandler() override;
};
