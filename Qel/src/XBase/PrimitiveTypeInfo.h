#pragma once
// The base of the records of primitive value kinds (integers, floats, strings, pointers,
// enumerations, bit fields). Each kind has one static record (PrimitiveTypes.h).

#include "XBase/TypeInfo.h"

namespace XBase {

class PrimitiveTypeInfo : public TypeInfo
{
public:
    // Primitive values are not objects: they have no class.
    QelClass* GetClass() override { return nullptr; }
    const TypeDescription* GetInfo() override { return m_pInfo; }

protected:
    explicit PrimitiveTypeInfo(const TypeDescription& info) : m_pInfo(&info) {}

private:
    const TypeDescription* m_pInfo;
};

}  // namespace XBase
