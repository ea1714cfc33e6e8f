/*
 * Collects records with their bytes and texts, then sends copies of them all in one save request.
 * The items are not cleared, so a further Start sends them again.
 */
#include "QelPlatform/FileSave.h"

#include "QelPlatform/FileLoad.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

void FileSave::Add(const DataPage& file, const DataBuffer& data, const char* pszTitle, const char* pszSubTitle,
                   const char* pszDescription)
{
    const DataPage& DataItem = file;
    QELASSERT(DataItem);
    if (!DataItem) return;
    // These go into the caller's page itself. Adding the same page twice gives two items that both
    // carry the last data and texts.
    DataItem.GetImpl()->Set("Data", data);
    DataItem.GetImpl()->Set("TitleText", pszTitle);
    DataItem.GetImpl()->Set("SubTitleText", pszSubTitle);
    DataItem.GetImpl()->Set("DescText", pszDescription);
    m_Items.push_back(DataItem);
}

void FileSave::Start(const Storage& storage, const Gamer& gamer)
{
    if (IsPending()) {
        QelAssertFailed(__FILE__, __LINE__, "GetResult() != kResult_Pending");
        return;
    }
    if (!storage) {
        QelAssertFailed(__FILE__, __LINE__, "Storage != 0");
        return;
    }
    m_Gopher = storage.Save(gamer, CopyFileRecords(m_Items));
}

}  // namespace QelPlatform
