#include "app/QelConfigStore.h"

#include "XBase/IXStorage.h"
#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"

#include <string>

QelConfigEntry QelConfigEntry::Parse(const char* pszText)
{
    std::string text;
    for (const char* p = pszText ? pszText : ""; *p; ++p)
        if (*p != '"') text.push_back(*p);

    size_t uSlashes = 0;
    while (uSlashes < text.size() && text[uSlashes] == '/') ++uSlashes;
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
    QelPtr<IXStream> pStream;
    IXStream* pOpened = nullptr;
    const HRESULT hr = GetDefaultFileSystemStorage()->OpenStream(m_ConfigFile.CStr(),
                                                                 kStorageMode_Write | kStorageMode_Flag4, &pOpened);
    pStream.Attach(pOpened);
    if (XFAILED(hr)) return hr;
    if (!pStream) return E_FAIL;
    for (uint32_t i = 0; i < m_uNumUsedLines; ++i) {
        XString line = m_aLines[i].FormatLine();
        line.Append("\r\n");
        uint32_t uWritten = 0;
        const HRESULT hrWrite = pStream->Write(line.CStr(), line.GetLength(), &uWritten);
        if (XFAILED(hrWrite)) return hrWrite;
        if (uWritten != line.GetLength()) return E_FAIL;
    }
    return S_OK;
}
