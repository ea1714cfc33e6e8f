#pragma once
// The page of a stored file: a data page of its own class id, with the page's fields and body
// encoding (WriteTo, ReadFrom). It is no kind of DataPage, so it never passes for a page in a
// handle's kind check and cannot travel as an object: writing one as an object fails after its
// tag.

#include "QelPlatform/Impl/DataPageImpl.h"

namespace QelPlatform {

class FileDataImpl : public DataPageImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_FileData;

    // A null form reports "m_Form != 0" and answers a null handle.
    static Handle<FileDataImpl> Create(const Handle<DataFormImpl>& form);
    // A record of the same form with the same values (CopyValuesOf): what a request sends to
    // the worker, so that no record is used by both threads.
    static Handle<FileDataImpl> CopyOf(const FileDataImpl& source);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;

private:
    using DataPageImpl::DataPageImpl;
};

}  // namespace QelPlatform
