/*
 * Releases the news pages before the shared tree, and answers kind queries with its own code
 * first, then the base's.
 */
#include "QelPlatform/Impl/SystemImpl.h"

#include "QelScript/Datum.h"

namespace QelPlatform {

SystemImpl::~SystemImpl()
{
    for (Handle<DataPageImpl>& news : m_News) news.Release();
    m_SharedTree = nullptr;
}

bool SystemImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || CommonImpl::IsKindOf(eId);
}

ClassIdEnum SystemImpl::GetClassId() const
{
    return kClassId;
}

}  // namespace QelPlatform
