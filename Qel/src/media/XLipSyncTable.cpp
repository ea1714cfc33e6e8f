/*
 * Turns the text form of a table of names and their ids into entries, and back. Load opens a file
 * and hands it to Read, which gathers the stream in one fixed buffer and passes the bytes to
 * Parse. FindId goes through Find to pick one id. The methods share m_entries, kept in the order
 * of the text; of two entries with the same name, lookups see the first.
 */
#include "media/XLipSyncTable.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

constexpr char kLipSyncRecordStart[] = "<name>";
constexpr size_t kLipSyncNameStart = sizeof(kLipSyncRecordStart) - 1;
// A record's line is taken into a buffer of this many characters; the name ends within it.
constexpr size_t kLipSyncLineLimit = 512;

// Base 0 lets the prefix choose the base. The number ends at the first character that does not
// belong to it, so a trailing carriage return after "0x10" is ignored and 16 comes back;
// 4294967296 becomes 4294967295.
uint32_t LipSyncIdOf(const std::string& line)
{
    const unsigned long long value = std::strtoull(line.c_str(), nullptr, 0);
    return value > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                         : static_cast<uint32_t>(value);
}

}  // namespace

HRESULT XLipSyncTable::Load(const char* pszFileName)
{
    QelPtr<XFile> pFile(new XFile);
    if (XFAILED(pFile->Open(pszFileName, kStorageMode_Read))) return E_FAIL;
    return Read(pFile);
}

HRESULT XLipSyncTable::Read(IXSequentialStream* pStream)
{
    Clear();
    if (!pStream) {
        QelAssertFailed(__FILE__, __LINE__, "pLSDFile->GetStream() != 0");
        return E_FAIL;
    }
    std::vector<char> buffer(kBufferSize);
    uint32_t uSize = 0;
    HRESULT hr = S_OK;
    // One Read may give fewer bytes than asked for, so the loop goes on until the stream gives
    // none or the buffer is full.
    while (uSize < kBufferSize) {
        uint32_t uRead = 0;
        hr = pStream->Read(buffer.data() + uSize, kBufferSize - uSize, &uRead);
        if (XFAILED(hr) || uRead == 0) break;
        uSize += uRead;
    }
    if (XFAILED(hr)) QelAssertFailed(__FILE__, __LINE__, "((HRESULT)(hRes) >= 0)");
    if (uSize >= kBufferSize)
        QelAssertFailed(__FILE__, __LINE__, "uFileSize < k5k && \"File Buffer needs to be increased!\"");
    return Parse(buffer.data(), uSize);
}

HRESULT XLipSyncTable::Parse(const char* pData, uint32_t uSize)
{
    Clear();
    Entry* pRecord = nullptr;
    size_t nStart = 0;
    while (true) {
        const bool bAtEnd = nStart >= uSize;
        const char* pLine = pData + nStart;
        const char* pNewline = bAtEnd ? nullptr : static_cast<const char*>(std::memchr(pLine, '\n', uSize - nStart));
        const size_t nLength = bAtEnd ? 0 : (pNewline ? static_cast<size_t>(pNewline - pLine) : uSize - nStart);
        const std::string line(pLine, nLength);
        // Skips the newline as well. After a last line without one, nStart is uSize + 1, so the
        // next pass counts as the end and sees an empty line.
        nStart += nLength + 1;

        if (!pRecord) {
            if (line.empty()) return S_OK;
            if (line.starts_with(kLipSyncRecordStart)) {
                const std::string held = line.substr(0, kLipSyncLineLimit);
                // For "<name>Speech/Classic/Hello</name>" the search starts at 6 and finds 26,
                // which leaves 20 characters. Without a closing "<" the name runs to the end of
                // the held text.
                const size_t nEnd = std::min(held.find('<', kLipSyncNameStart), held.size());
                m_entries.push_back({XString(held.substr(kLipSyncNameStart, nEnd - kLipSyncNameStart).c_str()), {}});
                // The pointer into the vector holds because nothing is added to m_entries until
                // the record ends.
                pRecord = &m_entries.back();
            }
            continue;
        }
        if (line.empty()) return E_FAIL;
        if (line[0] == ';')
            pRecord = nullptr;
        else
            pRecord->ids.push_back(LipSyncIdOf(line));
    }
}

std::string XLipSyncTable::Write() const
{
    std::string text;
    for (const Entry& entry : m_entries) {
        text += kLipSyncRecordStart;
        text += entry.name.CStr();
        text += "</name>\n";
        for (uint32_t uId : entry.ids) text += std::to_string(uId) + "\n";
        text += ";\n";
    }
    return text;
}

const XLipSyncTable::Entry* XLipSyncTable::Find(const char* pszName) const
{
    for (const Entry& entry : m_entries)
        if (QelStrcmp(entry.name.CStr(), pszName ? pszName : "") == 0) return &entry;
    return nullptr;
}

HRESULT XLipSyncTable::FindId(const char* pszName, uint32_t uVariation, int32_t& nId) const
{
    nId = -1;
    const Entry* pEntry = Find(pszName);
    if (!pEntry) return 1;
    // A variation the table has no id for is not looked up past its end.
    if (uVariation >= pEntry->ids.size()) return E_FAIL;
    // Ids above 2147483647 come out negative: 2863311530 gives -1431655766, and 4294967295 gives
    // -1. Callers therefore have to tell success by the return value, not by nId.
    nId = static_cast<int32_t>(pEntry->ids[uVariation]);
    return S_OK;
}
