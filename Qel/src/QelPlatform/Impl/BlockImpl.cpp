/*
 * Answers class checks and gives a display name that callers can ask for even with a null handle.
 */
#include "QelPlatform/Impl/BlockImpl.h"

namespace QelPlatform {

bool BlockImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum BlockImpl::GetClassId() const
{
    return kClassId;
}

XString BlockImpl::NameOf(const Handle<BlockImpl>& block)
{
    return block ? block->GetName() : XString("[Invalid Block]");
}

}  // namespace QelPlatform
