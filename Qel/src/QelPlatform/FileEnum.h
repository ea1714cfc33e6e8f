#pragma once
// QelPlatform::FileEnum: enumerates named files, or the numbered files of a storage area, on the
// platform's storage (FileList.h). A copy shares the running request with its source: both see
// the same result and records.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/FileList.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Storage.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class FileEnum : public FileList
{
public:
    // Each start is refused while the request is pending (nothing is sent; the single-name and
    // numbered forms report "GetResult() != kResult_Pending"), and a null storage sends nothing
    // and keeps the request there was.
    void Start(const Storage& storage, const Gamer& gamer, const char* pszName);
    void Start(const Storage& storage, const Gamer& gamer, const std::vector<XString>& names);
    // The files "<name>1" to "<name><count>" of the storage area.
    void StartNumbered(const Storage& storage, const Gamer& gamer, const char* pszName, uint32_t uCount);

    // The answer record at the index, for a load or a save; null out of range (reported) and
    // for an empty record.
    DataPage GetFileData(uint32_t uIndex) const;
};

}  // namespace QelPlatform
