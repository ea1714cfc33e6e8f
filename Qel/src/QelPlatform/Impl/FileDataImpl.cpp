#include "QelPlatform/Impl/FileDataImpl.h"

namespace QelPlatform {

Handle<FileDataImpl> FileDataImpl::Create(const Handle<DataFormImpl>& form)
{
    if (!form) {
        QelAssertFailed(__FILE__, __LINE__, "m_Form != 0");
        return Handle<FileDataImpl>();
    }
    return Handle<FileDataImpl>(new FileDataImpl(form));
}

Handle<FileDataImpl> FileDataImpl::CopyOf(const FileDataImpl& source)
{
    Handle<FileDataImpl> copy(new FileDataImpl(source.GetForm()));
    copy->CopyValuesOf(source);
    return copy;
}

bool FileDataImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum FileDataImpl::GetClassId() const
{
    return kClassId;
}

}  // namespace QelPlatform
