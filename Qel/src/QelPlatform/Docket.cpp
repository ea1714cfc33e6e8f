/*
 * Converts between typed page lists and the vector of plain object handles that a Vector field
 * holds. Write widens each page handle to an object handle; Read casts each one back by its kind.
 */
#include "QelPlatform/Docket.h"

namespace QelPlatform {

bool Docket::Write(const Handle<DataPageImpl>& page, const char* pszField, const PageVector& list)
{
    if (!page) return false;
    HandleVector objects;
    objects.Reallocate(0, list.GetTailSize());
    for (const Handle<DataPageImpl>* p = list.Begin(); p != list.End(); ++p) objects.PushBack(*p);
    return page->Set(pszField, objects) == kResult_Success;
}

bool Docket::Read(const Handle<DataPageImpl>& page, const char* pszField, PageVector& list)
{
    // Emptied before the checks, so a null page or a failed get leaves no old entries behind.
    list.RemoveAll();
    if (!page) return false;
    HandleVector objects;
    if (page->Get(pszField, objects) != kResult_Success) return false;
    if (list.GetStopSize() < objects.GetTailSize()) list.Reallocate(0, objects.GetTailSize());
    for (const Handle<ObjectImpl>* Iter = objects.Begin(); Iter != objects.End(); ++Iter) {
        QELASSERT((*Iter == 0) || (*Iter)->IsKindOf(kClassId_DataPage));
        // Anything else would pass for a page in the caller's list.
        list.PushBack(KindCast<DataPageImpl>(*Iter));
    }
    // By now the list is filled, even if this set fails and the answer is false.
    return page->Set(pszField, objects) == kResult_Success;
}

}  // namespace QelPlatform
