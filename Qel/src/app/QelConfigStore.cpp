/*
 * Converts options between their text form and table entries, and saves the table as a whole file.
 * Parse and FormatLine are counterparts: the slashes and quotes that one writes are what the other
 * reads. Find and Add work on a fixed array in insertion order, which is also the order in which
 * Write puts out the lines.
 */
#include "app/QelConfigStore.h"

#include "XBase/IXStorage.h"
#include "XBase/XFileSystemStorage.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

QelConfigEntry QelConfigEntry::Parse(const char* pszText)
{
    // Null is read as an empty text, which gives the key "/" and no value.
    std::string text;
    for (const char* p = pszText ? pszText : ""; *p; ++p)
        if (*p != '"') text.push_back(*p);

    size_t uSlashes = 0;
    while (uSlashes < text.size() && text[uSlashes] == '/') ++uSlashes;
    // Only the first colon after the slashes splits the text, so a value may hold colons itself:
    // "//DIR:a:b" has two slashes and its colon at 5, giving key "/DIR", value "a:b" and disabled
    // true.
    const size_t uColon = text.find(':', uSlashes);
    const std::string name = text.substr(uSlashes, uColon == std::string::npos ? std::string::npos : uColon - uSlashes);

    QelConfigEntry entry;
    entry.disabled = uSlashes >= 2;
    entry.key = ("/" + name).c_str();
    if (uColon != std::string::npos) entry.value = text.c_str() + uColon + 1;
    return entry;
}

XString QelConfigEntry::FormatLine() const
{
    // The key brings its own slash, so this one makes the two that Parse takes as switched off.
    XString line(disabled ? "/" : "");
    line.Append(key.CStr());
    if (!value.IsEmpty()) {
        line.Append(':');
        line.Append(value.CStr());
    }
    if (line.Find(' ') < 0) return line;
    XString quoted("\"");
    quoted.Append(line.CStr());
    quoted.Append('"');
    return quoted;
}

QelConfigEntry* QelConfigStore::Find(const char* pszKey)
{
    // Add does not look for duplicates, so callers search first; with equal keys the earliest
    // entry wins. The pointer leads into the table itself, so changes through it are what Write
    // saves.
    for (uint32_t i = 0; i < m_uNumUsedLines; ++i)
        if (m_aLines[i].key.Compare(pszKey) == 0) return &m_aLines[i];
    return nullptr;
}

bool QelConfigStore::Add(const QelConfigEntry& entry)
{
    if (m_uNumUsedLines >= kMaxConfigLines - 1) return false;
    m_aLines[m_uNumUsedLines++] = entry;
    return true;
}

HRESULT QelConfigStore::Write() const
{
    // The file is written whole beside the old one, synced, then renamed over it: an interruption
    // leaves the old file or the new one, never a start-up file cut short.
    // A drive name is resolved to its host file; a plain name is a host file already.
    XString path;
    if (XFAILED(GetDefaultFileSystemStorage()->ResolvePath(m_ConfigFile.CStr(), &path, nullptr))) {
        // A name with a colon that did not resolve is a drive name, and must not become a host
        // file of that literal name.
        if (m_ConfigFile.Find(':') >= 0) return E_FAIL;
        path = m_ConfigFile;
    }
    if (path.IsEmpty()) return E_FAIL;
    std::string text;
    for (uint32_t i = 0; i < m_uNumUsedLines; ++i) {
        text += m_aLines[i].FormatLine().CStr();
        text += "\r\n";
    }
    const std::string tempPath = std::string(path.CStr()) + ".tmp";
    // Truncating discards whatever an interrupted earlier save left under the temporary name.
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return E_FAIL;
    size_t uDone = 0;
    while (uDone < text.size()) {
        const ssize_t nWritten = ::write(fd, text.data() + uDone, text.size() - uDone);
        // A write may be interrupted or take only part of the text, so the loop goes on from
        // uDone. Other errors leave uDone short, which the size test below catches.
        if (nWritten < 0 && errno == EINTR) continue;
        if (nWritten <= 0) break;
        uDone += static_cast<size_t>(nWritten);
    }
    const bool bSynced = uDone == text.size() && ::fsync(fd) == 0;
    // Closed even when the sync failed, so the descriptor is not leaked. The rename below runs
    // only if both succeeded; an empty store passes too and replaces the file with an empty one.
    const bool bClosed = ::close(fd) == 0;
    if (!bSynced || !bClosed || std::rename(tempPath.c_str(), path.CStr()) != 0) {
        std::remove(tempPath.c_str());
        return E_FAIL;
    }
    return S_OK;
}
