/*
 * Sends enumeration requests to the storage and keeps the returned gopher in the base class, whose
 * accessors then read the answer. Each start checks for a pending request first, because assigning
 * the gopher drops the handle to the earlier one.
 */
#include "QelPlatform/FileEnum.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

void FileEnum::Start(const Storage& storage, const Gamer& gamer, const char* pszName)
{
    if (IsPending()) {
        QelAssertFailed(__FILE__, __LINE__, "GetResult() != kResult_Pending");
        return;
    }
    if (storage) m_Gopher = storage.Enumerate(gamer, {XString(pszName)});
}

void FileEnum::Start(const Storage& storage, const Gamer& gamer, const std::vector<XString>& names)
{
    if (IsPending()) return;
    if (storage) m_Gopher = storage.Enumerate(gamer, names);
}

void FileEnum::StartNumbered(const Storage& storage, const Gamer& gamer, const char* pszName, uint32_t uCount)
{
    if (IsPending()) {
        QelAssertFailed(__FILE__, __LINE__, "GetResult() != kResult_Pending");
        return;
    }
    if (storage) m_Gopher = storage.EnumerateNumbered(gamer, pszName, uCount);
}

DataPage FileEnum::GetFileData(uint32_t uIndex) const
{
    const DataPage record = Record(uIndex, __FILE__, __LINE__);
    // The null test must come before GetImpl is used; a page that is not of the FileData kind is
    // answered as null.
    return record && record.GetImpl()->IsKindOf(kClassId_FileData) ? record : DataPage();
}

}  // namespace QelPlatform
