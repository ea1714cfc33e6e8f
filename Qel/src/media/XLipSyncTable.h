#pragma once
// The lip-sync table of an event group: for each event, by its full name, the ids of its
// variations in variation order (the name hash of each variation's sound). A speaking character
// picks its mouth animation by the id of the variation that plays.
//
// The text form (".lsd", at most 5095 bytes, lines ending in "\n", an id line may end in "\r\n"):
//
//     <name>Speech/Classic/Hello</name>
//     2863311530
//     0x10
//     ;
//
// A record starts with a line beginning "<name>"; its name runs from the 7th character to the
// next "<" (506 characters at most). Each further line is an id in C notation (decimal, 0x
// hexadecimal, leading-0 octal; a value beyond 32 bits saturates) until a line starting with
// ";" ends the record. Between records an empty line or the end of the text ends the table and
// any other line is skipped; inside a record an empty line or the end of the text fails the read,
// keeping what was read.

#include "XBase/IXStream.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>
#include <string>
#include <vector>

class XLipSyncTable
{
public:
    struct Entry
    {
        XString name;
        std::vector<uint32_t> ids;
    };

    // The read buffer: a text this long or longer is reported ("File Buffer needs to be
    // increased!") and only its first kBufferSize bytes are read.
    static constexpr uint32_t kBufferSize = 5096;

    // Opens the file through the default storage and reads it. E_FAIL, leaving the table as it
    // was, when it does not open.
    HRESULT Load(const char* pszFileName);
    // Empties the table and reads at most kBufferSize bytes of the stream into it.
    HRESULT Read(IXSequentialStream* pStream);
    // Empties the table and reads the text: 0 when the table ended cleanly, E_FAIL when a record
    // was cut off (the entries and ids read so far stay).
    HRESULT Parse(const char* pData, uint32_t uSize);

    // The text form of the table, one record per entry in order.
    std::string Write() const;

    void Clear() { m_entries.clear(); }
    void Add(const char* pszName, std::vector<uint32_t> ids) { m_entries.push_back({XString(pszName), std::move(ids)}); }
    // The first entry of that name (byte-wise), or null.
    const Entry* Find(const char* pszName) const;
    // The id of the entry's variation: 0 and the id, 1 when no entry has the name, E_FAIL for a
    // variation beyond the entry's ids; nId is -1 unless an id was found.
    HRESULT FindId(const char* pszName, uint32_t uVariation, int32_t& nId) const;
    const std::vector<Entry>& GetEntries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};
