#pragma once
// QelPlatform::FileSave: saves files whose records an enumeration gave, each with its bytes and
// texts (FileList.h). The records stay the caller's: a start sends copies, and the answer's
// records (with each file's outcome, their bytes emptied) are the request's records once it ends.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/FileList.h"
#include "QelPlatform/Gamer.h"
#include "QelPlatform/Storage.h"

#include "QelPlatform/Impl/DataPageImpl.h"

#include <vector>

namespace QelPlatform {

class FileSave : public FileList
{
public:
    // Sets "Data", "TitleText", "SubTitleText" and "DescText" on the record and adds it. The
    // record must be present ("DataItem").
    void Add(const DataPage& file, const DataBuffer& data, const char* pszTitle, const char* pszSubTitle,
             const char* pszDescription);
    // Refused while pending ("GetResult() != kResult_Pending"); a null storage is reported
    // ("Storage != 0") and sends nothing.
    void Start(const Storage& storage, const Gamer& gamer);

private:
    std::vector<DataPage> m_Items;
};

}  // namespace QelPlatform
