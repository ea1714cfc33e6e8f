#pragma once
// The platform file requests: small value objects with which game code enumerates (FileEnum.h),
// loads (FileLoad.h) and saves (FileSave.h) a gamer's files on the platform's storage. They
// touch no disk and start no thread: each hands its list of file records to the storage object
// (Storage.h), keeps the gopher of the request it sent, and reads the answer's records from it.
// A file is named by its record's "Name" within a storage area, never by a path.
//
// FileList is their common part: the result and the answer's records. Game code polls GetResult
// until it is no longer kResult_Pending; a fresh request reads kResult_Failure (none started).
// Game thread only: answers arrive in the matron's update, so nothing changes within a frame.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gopher.h"

#include "XBase/Result.h"
#include "XBase/XString.h"

#include <cstdint>

namespace QelPlatform {

class FileList
{
public:
    virtual ~FileList() = default;

    // The request's result; kResult_Failure when none was started.
    QelResult GetResult() const { return m_Gopher ? m_Gopher.GetResult() : kResult_Failure; }
    // The number of answer records.
    uint32_t GetCount() const { return m_Gopher.GetAnswerCount(); }

    // One field of the answer record at the index, which must be below GetCount (reported
    // "Index < m_Gopher.GetLength()"); an empty record answers the empty value.
    XString GetName(uint32_t uIndex) const;
    bool GetExists(uint32_t uIndex) const;
    uint64_t GetGamerCode(uint32_t uIndex) const;
    // The outcome for that file.
    QelResult GetFileResult(uint32_t uIndex) const;
    XString GetDate(uint32_t uIndex) const;
    uint64_t GetFileCode(uint32_t uIndex) const;

protected:
    // The answer record at the index; null when the index is out of range (reported with the
    // caller's source file) or the record is empty.
    DataPage Record(uint32_t uIndex, const char* pszSourceFile, int nLine) const;
    // Starts may only replace a request that is no longer pending.
    bool IsPending() const { return GetResult() == kResult_Pending; }

    Gopher m_Gopher;
};

}  // namespace QelPlatform
