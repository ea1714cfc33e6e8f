#include "QelPlatform/Impl/LoginImpl.h"

namespace QelPlatform {

Handle<LoginImpl> LoginImpl::Create(uint64_t uCode, const XString& name, const Handle<DataPageImpl>& data)
{
    return Handle<LoginImpl>(new LoginImpl(uCode, name, data));
}

bool LoginImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum LoginImpl::GetClassId() const
{
    return kClassId;
}

}  // namespace QelPlatform
