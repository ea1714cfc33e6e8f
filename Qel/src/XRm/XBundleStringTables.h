/*
 * Declares a node that keeps four string lists and gives access to them by list number. Callers
 * read a list as a count with a pointer to its first string, and replace it whole from a vector.
 */
#pragma once
// The names that bundle nodes and descriptors refer to by index: bundles, scenes, callback
// functions and custom data texts. The game loads them from "bundles:/BundleStrings.qel".

#include "XS/XInteriorNode.h"

#include "XCtr/QelArray.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_XBundleStringTables = QelMakeGuid("{4DBF3F94-6613-42E6-9D1E-D21ACB0C65AC}");

class XBundleStringTables : public XInteriorNode
{
    XCTR_DECLARE_CLASS()

public:
    // These numbers select a member through Slot; they are not the stored field indexes, which run
    // from 5 to 8 in the same order.
    enum List : uint32_t
    {
        kBundleNames = 0,
        kSceneNames = 1,
        kCallbackFunctions = 2,
        kCustomData = 3,
        kNumLists = 4,
    };

    explicit XBundleStringTables(XContainerClass& cls = c_class);
    static HRESULT Setup(QelClass* pClass);

    uint32_t GetCount(List eList) const { return Slot(eList)->GetCount(); }
    // Valid subscripts run from 0 to GetCount of the same list minus 1. Fetch the pointer again
    // after SetStrings, which resizes the array.
    const XString* GetStrings(List eList) const { return static_cast<const XString*>(Slot(eList)->GetElements()); }
    void SetStrings(List eList, const std::vector<XString>& strings);

protected:
    ~XBundleStringTables() override;

    QelArray* m_BundleNames;
    QelArray* m_SceneNames;
    QelArray* m_CallbackFunctions;
    QelArray* m_CustomData;

private:
    // Returns a reference to the member, not a copy of the pointer, because SetStrings passes its
    // address to Resize.
    QelArray* const& Slot(List eList) const;
    // Reuses the const lookup so the switch exists once; dropping const is sound because this
    // overload runs only on a non-const object.
    QelArray*& Slot(List eList) { return const_cast<QelArray*&>(static_cast<const XBundleStringTables*>(this)->Slot(eList)); }

    static const XFieldRecord c_fields[];
};
