#pragma once
// The root object of a data bank file: the resource-details objects of a set of data resources,
// one list per value type. String tables are container details listed under
// "StringTableResources". The bank holds a reference to every element of its lists.

#include "XRm/XResourceDetails.h"

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"

#include <cstdint>

inline constexpr GUID CLSID_XDataBank = QelMakeGuid("{93E661AC-D941-442A-A18E-E99B795879DC}");

class XDataBank : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    // The lists in field order (fields 1 to 8, after "Section").
    enum List : uint32_t
    {
        kIntResources = 0,
        kUintResources,
        kStringResources,
        kFloatResources,
        kVectorResources,
        kContainerResources,
        kStringTableResources,
        kColorResources,
        kNumLists,
    };

    explicit XDataBank(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint8_t GetSection() const { return m_Section; }
    void SetSection(uint8_t uSection) { m_Section = uSection; }

    uint32_t GetCount(List eList) const { return m_Lists[eList]->GetCount(); }
    // Element n of the list (null for an element an archive left empty); no reference added.
    XResourceDetails* GetDetails(List eList, uint32_t n) const;
    // Appends the details object with a reference.
    void Append(List eList, XResourceDetails* pDetails);

protected:
    ~XDataBank() override;

    uint8_t m_Section = 0;
    QelArray* m_Lists[kNumLists];

private:
    static const XFieldRecord c_fields[];
};
