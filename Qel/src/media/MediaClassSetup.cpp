/*
 * Turns a class's field records into descriptors during class set-up. SetupFields walks the
 * records in order, hands each to CreateMediaFieldDescriptor and then completes the class. The
 * kind of descriptor depends on the record's multi flag first and on its type second.
 */
#include "media/MediaClassSetup.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XMathFields.h"
#include "XCtr/XSFDescriptor.h"

#include "XMath/XMathTypeInfo.h"

#include "XBase/PrimitiveTypes.h"
#include "XBase/QelAssert.h"

namespace {

void CreateMediaFieldDescriptor(XContainerClass* pClass, const XFieldRecord& record)
{
    const XBase::TypeInfo* pType = record.pType;
    // The multi flag is tested first because array fields share two descriptor kinds, one for
    // containers and one for all other element types. The return keeps them out of the
    // single-value chain below.
    if (record.GetFlags() & kFieldMulti) {
        if (pType == &XCtr::ContainerTypeInfo::c_type)
            XMFCtrDescriptor::Create(pClass, record);
        else
            XMFDescriptor::Create(pClass, record);
        return;
    }
    // Types are matched by the address of their c_type object, not by name. A new single-value
    // field type needs its own branch here; without one it is reported and gets no descriptor.
    if (pType == &XCtr::ContainerTypeInfo::c_type) XSFCtrDescriptor::Create(record, pClass);
    else if (pType == &XBase::BooleanTypeInfo::c_type) XSFBoolDescriptor::Create(record, pClass);
    else if (pType == &XBase::Uint8TypeInfo::c_type) XSFUint8Descriptor::Create(record, pClass);
    else if (pType == &XBase::Uint16TypeInfo::c_type) XSFUint16Descriptor::Create(record, pClass);
    else if (pType == &XBase::Int32TypeInfo::c_type) XSFInt32Descriptor::Create(record, pClass);
    else if (pType == &XBase::Uint32TypeInfo::c_type) XSFUint32Descriptor::Create(record, pClass);
    else if (pType == &XBase::XFourCCTypeInfo::c_type) XSFFourCCDescriptor::Create(record, pClass);
    else if (pType == &XBase::Float32TypeInfo::c_type) XSFFloat32Descriptor::Create(record, pClass);
    else if (pType == &XBase::StringTypeInfo::c_type) XSFStringDescriptor::Create(record, pClass);
    else if (pType == &XBase::EnumTypeInfo::c_type) XSFEnumDescriptor::Create(record, pClass);
    else if (pType == &XMath::XCoord3fTypeInfo::c_type) XSFCoord3fDescriptor::Create(record, pClass);
    else if (pType == &XMath::XCoord4fTypeInfo::c_type) XSFCoord4fDescriptor::Create(record, pClass);
    else if (pType == &XMath::XVector3fTypeInfo::c_type) XSFVector3fDescriptor::Create(record, pClass);
    else if (pType == &XMath::XVector4fTypeInfo::c_type) XSFVector4fDescriptor::Create(record, pClass);
    else if (pType == &XMath::XQuatTypeInfo::c_type) XSFQuatDescriptor::Create(record, pClass);
    else if (pType == &XMath::XBoundBoxTypeInfo::c_type)
        XSFBoundBoxDescriptor::Create(record, pClass)->SetDefault(XBoundBox::kEmpty);
    else
        QELASSERT(!"a media field type without a descriptor kind");
}

}  // namespace

namespace Media {

HRESULT SetupFields(QelClass* pClass, XContainerClass* pOwn, const char* pszSource, int nLine,
                    const XFieldRecord* pRecords, size_t nRecords)
{
    // A mismatch is reported and no more: the work goes on with pOwn, and the result is still
    // S_OK.
    if (pClass != pOwn) QelAssertFailed(pszSource, nLine, "pClass == &c_class");
    for (size_t n = 0; n < nRecords; ++n) CreateMediaFieldDescriptor(pOwn, pRecords[n]);
    // This has to follow the loop, so that the class is completed with all its descriptors in
    // place.
    XContainerClass::CompleteSetup(pOwn);
    return S_OK;
}

}  // namespace Media
