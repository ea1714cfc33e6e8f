#pragma once
// What the media library's container classes share: their class records name the unit that owns
// them ("XSAnim" or "XPfx"), their set-ups make one descriptor from each field record in field
// order, and their array fields are read and edited through two small helpers.

#include "XCtr/QelArray.h"
#include "XCtr/XContainer.h"
#include "XCtr/XContainerClass.h"
#include "XCtr/XFieldRecord.h"

#include "XBase/XAutoInit.h"

#include <cstddef>
#include <cstdint>

// A container class record of category 2 whose description names its unit.
#define MEDIA_IMPLEMENT_CLASS(Class, Base, pGuid, pfnSetup, uVersion, pUnit)                                    \
    const XBase::TypeDescription Class::c_info = {#Class, 0, sizeof(Class), pGuid, pUnit, 0, 0, nullptr, nullptr, \
                                                  uVersion};                                                   \
    XContainerClass Class::c_class(Class::c_info, &Base::c_class, &QelFactory<Class>, pfnSetup,               \
                                   XContainerClass::kCategory)

// The record of a run-time class (not a container) made by class id, naming its unit.
#define MEDIA_IMPLEMENT_RUNTIME_CLASS(Class, pGuid, pUnit)                                                     \
    const XBase::TypeDescription Class::c_info = {#Class, 0, sizeof(Class), pGuid, pUnit, 0, 0, nullptr, nullptr, \
                                                  0};                                                            \
    QelClass Class::c_class(Class::c_info, &Class::c_class, &QelFactory<Class>, 0, nullptr)

// The record of a class with one instance at a time (XBase/QelSingletonClass.h), naming its unit.
#define MEDIA_IMPLEMENT_SINGLETON_CLASS(Class, pGuid, pUnit)                                                   \
    const XBase::TypeDescription Class::c_info = {#Class, 0, sizeof(Class), pGuid, pUnit, 0, 0, nullptr, nullptr, \
                                                  0};                                                            \
    QelSingletonClass Class::c_class(Class::c_info, &Class::c_class, &QelSingleton<Class>::CreateOnce)

namespace Media {

// Reports "pClass == &c_class" under pszSource when the set-up runs for another record, then
// makes the descriptors of the records, in order, of the kinds their types and flags call for,
// and completes the class. A BoundBox field defaults to the empty box.
HRESULT SetupFields(QelClass* pClass, XContainerClass* pOwn, const char* pszSource, int nLine,
                    const XFieldRecord* pRecords, size_t nRecords);

template <size_t N>
HRESULT SetupFields(QelClass* pClass, XContainerClass* pOwn, const char* pszSource, int nLine,
                    const XFieldRecord (&records)[N])
{
    return SetupFields(pClass, pOwn, pszSource, nLine, records, N);
}

template <class T>
const T* ArrayElements(const QelArray* pArray)
{
    return static_cast<const T*>(pArray->GetElements());
}

// nCount writable elements of the field's own array; the elements kept keep their values.
template <class T>
T* EditArray(QelArray** ppArray, uint32_t nCount)
{
    return static_cast<T*>(QelArray::Resize(ppArray, nCount, sizeof(T), 0));
}

}  // namespace Media
