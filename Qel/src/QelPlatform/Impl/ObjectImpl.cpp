/*
 * Gives the fallback answers of the object base: the last link of the IsKindOf chain, and contents
 * that read and write nothing.
 */
#include "QelPlatform/Impl/ObjectImpl.h"

namespace QelPlatform {

ObjectImpl::~ObjectImpl()
{
    if (GetRefCount() != 0) QelAssertFailed(__FILE__, __LINE__, "m_RefCount == 0");
}

bool ObjectImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId_Object;
}

ClassIdEnum ObjectImpl::GetClassId() const
{
    return kClassId_Object;
}

bool ObjectImpl::WriteTo(StreamImpl&) const
{
    return true;
}

bool ObjectImpl::ReadFrom(StreamImpl&)
{
    return true;
}

void ObjectImpl::Destroy()
{
    // Needs an object made with new.
    delete this;
}

}  // namespace QelPlatform
