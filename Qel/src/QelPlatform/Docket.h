#pragma once
// Dockets: lists of pages kept in a page's Vector field.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataPageImpl.h"

#include "XBase/XtsVector.h"

namespace QelPlatform {

using PageVector = XtsVector<Handle<DataPageImpl>>;

namespace Docket {

// Stores a copy of the list in the field; false for a null page or a failed set.
bool Write(const Handle<DataPageImpl>& page, const char* pszField, const PageVector& list);

// Empties the list (keeping its room), then appends every element of the field, null ones
// included. An element that is no page reports "(*Iter == 0) || (*Iter)->IsKindOf(kClassId_DataPage)"
// and reads as null. The field is then set again with its own vector, which counts as a set:
// the change count grows by one. False for a null page or a failed get or set.
bool Read(const Handle<DataPageImpl>& page, const char* pszField, PageVector& list);

}  // namespace Docket

}  // namespace QelPlatform
