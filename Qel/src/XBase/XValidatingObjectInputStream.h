#pragma once
// The compact binary archive reader, the mirror of XValidatingObjectOutputStream: it decodes the
// instance-count runs into type entries whose classes come from the mapping (resolved through
// the type resolver, which SetMapping needs), orders them by class name as the writer gave ids,
// reads the 16-bit string table and takes the first object of the first mapped class with
// objects as the root. Object data is read as XBinaryObjectIn reads it. A first header byte other
// than 0xD1, a run outside the mapping, a mapped class the resolver does not know, and tables
// that are short or point outside themselves fail the archive with E_FAIL.

#include "XBase/IXValidationMap.h"
#include "XBase/XBinaryObjectIn.h"

#include <vector>

inline constexpr GUID CLSID_XValidatingObjectInputStream = QelMakeGuid("{2C8ACACB-B3CE-432F-8814-5AFDB21A4BC2}");

class XValidatingObjectInputStream : public XBinaryObjectIn, public IXValidationMap
{
    QEL_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XValidatingObjectInputStream)
        QEL_INTERFACE_ENTRY(IXObjectInputStream)
        QEL_INTERFACE_ENTRY(IXValidationMap)
    QEL_END_INTERFACE_MAP()

    uint32_t AddRef() override { return XBinaryObjectIn::AddRef(); }
    uint32_t Release() override { return XBinaryObjectIn::Release(); }

    // E_FAIL without a type resolver.
    HRESULT SetMapping(const GUID* const* ppClassIds) override;

    HRESULT ReadHeader() override;
    HRESULT ReadTypeTable() override;
    HRESULT ReadGuidSection() override { return S_OK; }
    HRESULT ReadSchema() override { return S_OK; }
    HRESULT ReadStringTable() override;

protected:
    ~XValidatingObjectInputStream() override = default;

private:
    HRESULT DecodeCounts(std::vector<uint8_t>* pCounts);
    HRESULT BuildTypeEntries(const std::vector<uint8_t>& counts);

    const GUID* const* m_ppClassIds = nullptr;
    // Per mapping entry, in mapping order; null for a class the resolver does not know.
    std::vector<QelClass*> m_classes;
};
