#pragma once
// Walks an archive's entries in directory order, reporting each one's name and compressed size.
// Stepping past the last entry stands before the first again.

#include "XBase/IXStorage.h"
#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

struct XZipFileEntry;
class XZipArchive;

class XZipStorageEnum : public QelObject<IXStorageEnum, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(XZipStorageEnum)
        QEL_INTERFACE_ENTRY(IXStorageEnum)
    QEL_END_INTERFACE_MAP()

    QelClass* GetClass() override { return nullptr; }

    // Holds the archive; null gives an enumerator whose operations fail.
    explicit XZipStorageEnum(XZipArchive* pArchive);

    // Each record gets the compressed size, the entry's name and kStreamKind.
    HRESULT Next(XStreamStats* pElements, uint32_t nCount, uint32_t* pnFetched) override;
    HRESULT Skip(uint32_t nCount) override;
    HRESULT Reset() override;

private:
    // Moves the cursor by one; false when it went past the last entry (and so stands before the
    // first again).
    bool Step();

    QelPtr<XZipArchive> m_pArchive;
    const XZipFileEntry* m_pCursor = nullptr;  // null: before the first entry
};
