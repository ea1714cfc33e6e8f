#pragma once
// A zip archive opened for reading: a storage whose streams are the archive's entries, plus a
// walk over its directory. The zip manager (XZipManager.h) hands archives out as IXStorage;
// QueryInterface gives this interface.

#include "XBase/IXStorage.h"

#include <cstdint>

inline constexpr GUID IID_IXZipArchive = QelMakeGuid("{3E5C2B0A-94D1-4F7B-A1C6-5D0E8B27F913}");

inline constexpr GUID CLSID_XZipArchive = QelMakeGuid("{8A3A6B6E-0F1B-4D0E-8AE6-B7DAAA502F1A}");
inline constexpr GUID CLSID_XZipMaker = QelMakeGuid("{B294255F-53B9-48A3-B6CD-2B4C9D432186}");
inline constexpr GUID CLSID_XZipMakerStream = QelMakeGuid("{3A77B85E-178D-4CCD-B983-803B20C637B0}");

// One entry of the central directory, in directory order.
struct XZipFileEntry
{
    static constexpr uint32_t kNameSize = 116;
    // Names of more than kMaxNameLength characters are left out of the table.
    static constexpr uint32_t kMaxNameLength = kNameSize - 2;

    char Name[kNameSize];  // as stored, every backslash made a slash; NUL-terminated
    uint32_t m_nLocalHeaderOffset;
    uint32_t m_nCompressedSize;
    uint32_t m_nUncompressedSize;
    uint16_t m_nMethod;  // 0 stored, 8 deflated; others are refused when opened
    uint16_t m_nFlags;   // bit 0: enciphered (refused when opened)
};

class IXZipArchive : public IXStorage
{
public:
    // The first entry whose name equals pszName ignoring case (bytes, no locale); null when none.
    virtual const XZipFileEntry* FindEntry(const char* pszName) = 0;
    // Null when the archive has no entries.
    virtual const XZipFileEntry* GetFirstEntry() = 0;
    // Null after the last entry.
    virtual const XZipFileEntry* GetNextEntry(const XZipFileEntry* pEntry) = 0;
};
