#pragma once
// The compact binary archive writer: object data as XBinaryObjectOut writes it, but the sections
// shortened for a closed set of classes named by their index in the mapping table:
//
//     header        D1 00
//     type table    length byte L, then L bytes of groups {zeros to skip, n, n counts}
//                   giving one 8-bit instance count per mapping entry (trailing zeros left out)
//     string table  u16 count, u16 text size, count u16 offsets, the text block
//
// The compact header has no root id: the root's class must come first in the mapping among the
// archive's classes, so that the reader finds the root as that class's first object (E_FAIL
// otherwise). A class with objects that is missing from the mapping is raised through
// XErrorHook ("Class '%s' not in mapping table") and fails the archive. Counts, runs and tables
// that do not fit their fields fail it with E_FAIL.

#include "XBase/IXValidationMap.h"
#include "XBase/XBinaryObjectOut.h"

#include <vector>

inline constexpr GUID CLSID_XValidatingObjectOutputStream = QelMakeGuid("{A700BCBE-6DFF-43C0-A828-F37847660378}");

class XValidatingObjectOutputStream : public XBinaryObjectOut, public IXValidationMap
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XValidatingObjectOutputStream)
        QEL_INTERFACE_ENTRY(IXObjectOutputStream)
        QEL_INTERFACE_ENTRY(IXValidationMap)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return XBinaryObjectOut::AddRef(); }
    uint32_t Release() override { return XBinaryObjectOut::Release(); }

    HRESULT SetMapping(const GUID* const* ppClassIds) override;

    HRESULT WriteHeader() override;
    HRESULT WriteTypeTable() override;
    HRESULT WriteGuidSection() override { return S_OK; }
    HRESULT WriteSchema() override { return S_OK; }
    HRESULT WriteStringTable() override;

protected:
    ~XValidatingObjectOutputStream() override = default;

private:
    // The mapping index of the class, or the mapping's length when it is not there.
    uint32_t FindMappingIndex(QelClass* pClass) const;
    HRESULT CollectCounts(std::vector<uint8_t>* pCounts);

    const GUID* const* m_ppClassIds = nullptr;
    uint32_t m_nMappingLength = 0;
};
