#pragma once
// A table of 16-bit strings in three parallel arrays: string i is the StringLength[i] units of
// StringData from StringOffset[i] on. A well-formed table has as many offsets as lengths; the
// arrays come from files, so a string is answered only when its entries exist and its units lie
// inside StringData.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XStringTable = QelMakeGuid("{34CCA310-52F1-445A-9A88-86CCC2843140}");

class XStringTable : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XStringTable(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    // The strings that both index arrays describe.
    uint32_t GetStringCount() const;
    // String n's units and their count; false, with a report, for a string the table does not
    // hold whole.
    bool GetString(uint32_t n, const uint16_t** ppUnits, uint32_t* pnLength) const;
    // nCount writable entries of the table's own arrays; the entries kept keep their values.
    uint16_t* EditStringData(uint32_t nCount);
    uint32_t* EditStringOffsets(uint32_t nCount);
    uint16_t* EditStringLengths(uint32_t nCount);

protected:
    ~XStringTable() override;

    QelArray* m_StringData;
    QelArray* m_StringOffset;
    QelArray* m_StringLength;

private:
    static const XFieldRecord c_fields[];
};
