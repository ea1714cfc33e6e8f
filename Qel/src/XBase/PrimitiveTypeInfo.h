#pragma once
// The base of the records of primitive value kinds (integers, floats, strings, pointers,
// enumerations, bit fields). Each kind has one static record (PrimitiveTypes.h).

#include "XBase/TypeInfo.h"

class XTextStream;

namespace XBase {

class PrimitiveTypeInfo : public TypeInfo
{
public:
    // Primitive values are not objects: they have no class.
    QelClass* GetClass() override { return nullptr; }
    const TypeDescription* GetInfo() override { return m_pInfo; }

    // Writes the value's text form to the text stream; ppszEnumNames is the name list of an
    // enumeration. Like the other operations a kind does not support, the default breaks into an
    // attached debugger and answers E_NOTIMPL.
    virtual HRESULT WriteText(XTextStream& stream, const void* pValue, const char* const* ppszEnumNames);

protected:
    explicit PrimitiveTypeInfo(const TypeDescription& info) : m_pInfo(&info) {}

private:
    const TypeDescription* m_pInfo;
};

}  // namespace XBase
