#pragma once
// One field of a data form: its name, the code of the name, its kind and its slot offset. The
// offset is logical: it follows the kinds' widths of ClassId.h (4 for a string, a buffer, a
// vector or an object), which decide the form's size; a page keeps its values apart from it.
// Descriptions never change after they are made, so both threads may read them.

#include "QelPlatform/ClassId.h"
#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/ObjectImpl.h"

#include "XBase/XString.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

namespace QelPlatform {

class DataDescImpl : public ObjectImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_DataDesc;

    // A field from its definition node (name = field name, value = the kind's "kClassId_" name,
    // without regard to case) at the first multiple of its width at or after uOffset. A kind name
    // that is no class id reports "ClassId != kClassId_Limit" and leaves the kind kClassId_Limit.
    static Handle<DataDescImpl> Create(uint32_t uOffset, const QelScript::Datum& definition);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

    const XString& GetName() const { return m_Name; }
    uint32_t GetCode() const { return m_Code; }
    ClassIdEnum GetKind() const { return m_Kind; }
    uint32_t GetOffs() const { return m_Offs; }
    uint32_t GetWidth() const { return KindWidth(m_Kind); }

private:
    DataDescImpl(const char* pszName, ClassIdEnum eKind, uint32_t uOffset);

    XString m_Name;
    uint32_t m_Code;
    ClassIdEnum m_Kind;
    uint32_t m_Offs;
};

}  // namespace QelPlatform
