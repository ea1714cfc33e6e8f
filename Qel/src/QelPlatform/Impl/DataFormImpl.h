#pragma once
// A data form: one kind of data page. Its fields are data descriptions, inherited fields first
// and in the base's order (the same description objects, so a page of a derived form reads
// through the base's descriptions too). Each field's slot starts at the running size rounded up
// to the field's logical width, and the size is the end of the last slot.
//
// Forms never change once built, so both threads may read them.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataDescImpl.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/XString.h"
#include "XBase/XtsVector.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataFormImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_DataForm;
    using DescVector = XtsVector<Handle<DataDescImpl>>;

    // An empty form of that kind.
    static Handle<DataFormImpl> Create(const char* pszKind, const char* pszGroup);
    // The form of the kind with the base's fields (base may be null) and then one field for each
    // child of the definition node, in order. A field whose name the form already holds reports
    // "TempForm->Search(TempDesc->GetCode()) == 0" and is added anyway, never to be found by name.
    static Handle<DataFormImpl> Build(const char* pszKind, const char* pszGroup, const Handle<DataFormImpl>& base,
                                      const QelScript::Datum& definition);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    // Appends the field. Its code must be new to the form ("Search(DataDesc->GetCode()) == 0")
    // and its slot must not lie below the size ("DataDesc->GetOffs() >= m_Size"); either report
    // is followed by the append.
    void AddDesc(const Handle<DataDescImpl>& DataDesc);

    // The first field with the code, or null.
    const DataDescImpl* Search(uint32_t uCode) const;
    // The index of the first field with the code, or -1.
    int32_t IndexOf(uint32_t uCode) const;
    const Handle<DataDescImpl>& GetAt(uint32_t uIndex) const { return m_Fields.At(uIndex); }
    uint32_t GetCount() const { return m_Fields.GetTailSize(); }
    const DescVector& GetFields() const { return m_Fields; }

    uint32_t GetCode() const { return m_Code; }
    const XString& GetGroup() const { return m_Group; }
    uint32_t GetSize() const { return m_Size; }
    const Handle<DataFormImpl>& GetBase() const { return m_Base; }

    // True when the code is this form's or that of a form along its base chain.
    bool IsForm(uint32_t uCode) const;

private:
    DataFormImpl(const char* pszKind, const char* pszGroup);

    uint32_t m_Code;
    XString m_Group;
    DescVector m_Fields;
    uint32_t m_Size = 0;
    Handle<DataFormImpl> m_Base;
};

}  // namespace QelPlatform
