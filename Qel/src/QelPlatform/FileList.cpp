/*
 * Reads single fields out of the answer records of a file request. Each accessor fetches its
 * record through Record, which checks the index, then hands it to FieldOf with the value to answer
 * when there is no record.
 */
#include "QelPlatform/FileList.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

namespace {

// The fallback also fixes T, and with it the type the field is read as: uint64_t{0} asks for a
// 64-bit field.
template <class T>
T FieldOf(const DataPage& record, const char* pszField, T empty)
{
    T value = empty;
    if (record) record.Get(pszField, value);
    return value;
}

}  // namespace

DataPage FileList::Record(uint32_t uIndex, const char* pszSourceFile, int nLine) const
{
    // With 3 records, index 3 is already reported; with none, every index is.
    if (uIndex >= GetCount()) {
        QelAssertFailed(pszSourceFile, nLine, "Index < m_Gopher.GetLength()");
        return DataPage();
    }
    return m_Gopher.GetAnswer(uIndex);
}

XString FileList::GetName(uint32_t uIndex) const
{
    return FieldOf(Record(uIndex, __FILE__, __LINE__), "Name", XString());
}

bool FileList::GetExists(uint32_t uIndex) const
{
    return FieldOf(Record(uIndex, __FILE__, __LINE__), "Exists", false);
}

uint64_t FileList::GetGamerCode(uint32_t uIndex) const
{
    return FieldOf(Record(uIndex, __FILE__, __LINE__), "GamerCode", uint64_t{0});
}

QelResult FileList::GetFileResult(uint32_t uIndex) const
{
    return FieldOf(Record(uIndex, __FILE__, __LINE__), "Result", uint32_t{0});
}

XString FileList::GetDate(uint32_t uIndex) const
{
    return FieldOf(Record(uIndex, __FILE__, __LINE__), "Date", XString());
}

uint64_t FileList::GetFileCode(uint32_t uIndex) const
{
    return FieldOf(Record(uIndex, __FILE__, __LINE__), "FileCode", uint64_t{0});
}

}  // namespace QelPlatform
