#include "QelPlatform/Impl/DataDescImpl.h"

#include "QelPlatform/DataCode.h"

#include "QelScript/Datum.h"

namespace QelPlatform {

Handle<DataDescImpl> DataDescImpl::Create(uint32_t uOffset, const QelScript::Datum& definition)
{
    const ClassIdEnum ClassId = Value<ClassIdEnum>(definition.GetValue().CStr());
    QELASSERT(ClassId != kClassId_Limit);
    return Handle<DataDescImpl>(new DataDescImpl(definition.GetName().CStr(), ClassId, uOffset));
}

DataDescImpl::DataDescImpl(const char* pszName, ClassIdEnum eKind, uint32_t uOffset)
    : m_Name(pszName), m_Code(CodeOf(pszName)), m_Kind(eKind)
{
    const uint32_t uWidth = KindWidth(eKind);
    m_Offs = (uOffset + uWidth - 1) / uWidth * uWidth;
}

bool DataDescImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum DataDescImpl::GetClassId() const
{
    return kClassId;
}

}  // namespace QelPlatform
