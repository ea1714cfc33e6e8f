/*
 * Keeps the program's current storage in a function-local static handle, and turns the public page
 * lists of Load and Save into the file-record lists the implementation takes.
 */
#include "QelPlatform/Storage.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

namespace {

// Released by its exit-time destructor at the latest.
Handle<StorageImpl>& CurrentStorage()
{
    static Handle<StorageImpl> s_Storage;
    return s_Storage;
}

FileRecords RecordsOf(const std::vector<DataPage>& files)
{
    FileRecords records;
    for (const DataPage& file : files) {
        Handle<FileDataImpl> record = KindCast<FileDataImpl>(file.GetImpl());
        // A page of another kind is reported and a null page is dropped silently, as neither
        // branch takes it: a file record, a null and a page of another kind give one record and
        // one report.
        if (file && !record)
            QelAssertFailed(__FILE__, __LINE__, "Object->IsKindOf(kClassId_FileData)");
        else if (record)
            records.push_back(record);
    }
    return records;
}

}  // namespace

Storage Storage::Open(const Portal& portal)
{
    CurrentStorage() = StorageImpl::Open(portal.GetImpl());
    return Storage(CurrentStorage());
}

Storage Storage::GetCurrent()
{
    return Storage(CurrentStorage());
}

void Storage::ReleaseCurrent()
{
    CurrentStorage().Release();
}

Gopher Storage::Load(const Gamer& gamer, const std::vector<DataPage>& files) const
{
    return m_Impl ? Gopher(m_Impl->Load(gamer.GetImpl(), RecordsOf(files))) : Gopher();
}

Gopher Storage::Save(const Gamer& gamer, const std::vector<DataPage>& files) const
{
    return m_Impl ? Gopher(m_Impl->Save(gamer.GetImpl(), RecordsOf(files))) : Gopher();
}

}  // namespace QelPlatform
