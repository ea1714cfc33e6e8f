/*
 * Describes the two animation records to the class system, so that their members can be reached as
 * named fields. Each class has a table of field records giving name, member offset and type, and
 * its Setup turns the entries into descriptors. RegisterAnimInfoClasses hands both classes to the
 * class manager.
 */
#include "XS/XAnimInfo.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

#include "XBase/QelClassManager.h"

XCTR_IMPLEMENT_CLASS(XAnimInfo, XContainer, &CLSID_XAnimInfo, &XAnimInfo::Setup);
XCTR_IMPLEMENT_CLASS(XExpandedAnimInfo, XContainer, &CLSID_XExpandedAnimInfo, &XExpandedAnimInfo::Setup);

const XFieldRecord XAnimInfo::c_fields[] = {
    XS::MakeRecord("HasAnimatedAlpha", XCTR_FIELD_OFFSET(XAnimInfo, m_HasAnimatedAlpha), 0, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
    XS::MakeRecord("HasAnimatedColor", XCTR_FIELD_OFFSET(XAnimInfo, m_HasAnimatedColor), 1, XS::kSingle,
                   &XBase::BooleanTypeInfo::c_type),
};

const XFieldRecord XExpandedAnimInfo::c_fields[] = {
    XS::MakeRecord("Flags", XCTR_FIELD_OFFSET(XExpandedAnimInfo, m_Flags), 0, XS::kSingle,
                   &XBase::Uint32TypeInfo::c_type),
};

HRESULT XAnimInfo::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    // The descriptor's kind must agree with the type named in the record, and the index with the
    // table's order. A new field needs a record and a Create call here, ahead of CompleteSetup.
    XSFBoolDescriptor::Create(c_fields[0], &c_class);
    XSFBoolDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

HRESULT XExpandedAnimInfo::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFUint32Descriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

void RegisterAnimInfoClasses()
{
    QelClassManager::RegisterClass(&XAnimInfo::c_class);
    QelClassManager::RegisterClass(&XExpandedAnimInfo::c_class);
}
