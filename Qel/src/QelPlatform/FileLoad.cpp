/*
 * Collects file records, sends copies of them in one load request and hands out the loaded bytes.
 * CopyFileRecords also serves the save request.
 */
#include "QelPlatform/FileLoad.h"

#include "QelPlatform/Impl/FileDataImpl.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

std::vector<DataPage> CopyFileRecords(const std::vector<DataPage>& items)
{
    std::vector<DataPage> copies;
    for (const DataPage& item : items) {
        // Skipping closes the gap: of the items A, null, B, the copies are A at 0 and B at 1, so
        // later positions can differ from the order of Add.
        if (!item) continue;
        const Handle<FileDataImpl> record = KindCast<FileDataImpl>(item.GetImpl());
        // A page of another class goes as it is: the storage reports and leaves it out.
        copies.push_back(record ? DataPage(FileDataImpl::CopyOf(*record)) : item);
    }
    return copies;
}

void FileLoad::Add(const DataPage& file, const char* pszSubTitle)
{
    // Written to the caller's own page, which the item shares; copies are made only in Start.
    if (file) file.GetImpl()->Set("SubTitleText", pszSubTitle);
    m_Items.push_back(file);
}

void FileLoad::Start(const Storage& storage, const Gamer& gamer)
{
    if (IsPending()) {
        QelAssertFailed(__FILE__, __LINE__, "GetResult() != kResult_Pending");
        return;
    }
    if (!storage) {
        QelAssertFailed(__FILE__, __LINE__, "Storage != 0");
        return;
    }
    m_Gopher = storage.Load(gamer, CopyFileRecords(m_Items));
}

DataBuffer FileLoad::GetData(uint32_t uIndex)
{
    DataBuffer data;
    const DataPage record = Record(uIndex, __FILE__, __LINE__);
    // The bytes are held in the local before the record's field is replaced with an empty buffer.
    if (record && record.Get("Data", data) == kResult_Success) record.GetImpl()->Set("Data", DataBuffer());
    return data;
}

}  // namespace QelPlatform
