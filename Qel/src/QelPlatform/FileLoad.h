#pragma once
// QelPlatform::FileLoad: loads files whose records an enumeration gave (FileList.h). The records
// stay the caller's: a start sends copies, and the answer's records, with their bytes, are the
// request's records once it ends. The items remain, so the same files can be loaded again.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/FileList.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Storage.h"

#include "QelPlatform/Impl/DataPageImpl.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

class FileLoad : public FileList
{
public:
    // Sets the record's "SubTitleText" when there is a record; an empty one is kept too and left
    // out at the start.
    void Add(const DataPage& file, const char* pszSubTitle);
    // Refused while pending ("GetResult() != kResult_Pending"); a null storage is reported
    // ("Storage != 0") and sends nothing.
    void Start(const Storage& storage, const Gamer& gamer);

    // Takes the bytes out of the answer record at the index: a second call gives an empty block.
    // The index must be below GetCount (reported); an empty record gives an empty block.
    DataBuffer GetData(uint32_t uIndex);

private:
    std::vector<DataPage> m_Items;
};

// Copies of the items that hold a record, in order (the requests' common start).
std::vector<DataPage> CopyFileRecords(const std::vector<DataPage>& items);

}  // namespace QelPlatform
