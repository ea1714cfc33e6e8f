/*
 * Answers the class id questions, handing ids other than its own to CommonImpl.
 */
#include "QelPlatform/Impl/PersistImpl.h"

namespace QelPlatform {

bool PersistImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || CommonImpl::IsKindOf(eId);
}

ClassIdEnum PersistImpl::GetClassId() const
{
    return kClassId;
}

}  // namespace QelPlatform
