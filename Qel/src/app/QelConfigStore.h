#pragma once
// The option store of the task application: options the running program changes and writes back
// into its configuration file, one option per line, switched-off options written as comments.
//
// The store starts empty in every run and is filled only by the application's option operations,
// never by loading the file; the file then holds exactly the store's entries, in the order they
// were first set. After setting "/W" to 1280, "/H" to 720 and switching "/WIN" off it reads
// "/W:1280\r\n/H:720\r\n//WIN\r\n".

#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <cstdint>

struct QelConfigEntry
{
    XString key;    // one leading slash and the name, no colon: "/W"
    XString value;  // may be empty
    bool disabled = false;

    // An entry from an option text: every double quote removed; two or more leading slashes
    // switch it off; the key runs from the last leading slash to the first colon, the value
    // after it. A text without a leading slash gets one, so that the file reads back as options.
    static QelConfigEntry Parse(const char* pszText);
    // "/" when disabled, the key, ":" and the value when there is one; the whole line in double
    // quotes when it holds a blank. No line end.
    XString FormatLine() const;
};

class QelConfigStore
{
public:
    // The table has 20 rows, of which 19 are ever used.
    static constexpr uint32_t kMaxConfigLines = 20;

    // The file that Write writes; null stores "".
    void SetFile(const char* pszName) { m_ConfigFile = pszName ? pszName : ""; }
    const XString& GetFile() const { return m_ConfigFile; }

    // The entry whose key equals the text byte for byte, or null.
    QelConfigEntry* Find(const char* pszKey);
    // False, adding nothing, when 19 entries are in use.
    bool Add(const QelConfigEntry& entry);

    uint32_t GetCount() const { return m_uNumUsedLines; }
    const QelConfigEntry& GetEntry(uint32_t uIndex) const { return m_aLines[uIndex]; }

    // Writes every entry's line and "\r\n" into a file beside it (its name and ".tmp"; a drive
    // name is resolved through the default storage), syncs it and renames it over the file, so
    // the file is always whole. E_FAIL, the old file kept, when any step fails; else S_OK.
    HRESULT Write() const;

private:
    XString m_ConfigFile;
    QelConfigEntry m_aLines[kMaxConfigLines];
    uint32_t m_uNumUsedLines = 0;
};
