/*
 * Compares render attributes by value and stamps each object, when it is constructed, with the
 * attribute index of its class. IsEqual insists on the exact same class and then hands over to
 * FieldsEqual, which walks the class's field descriptors and stops at the first difference.
 */
#include "XS/XAttribute.h"

#include "XS/XSClassSetup.h"
#include "XS/XStateManagerSingleton.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XFieldDescriptor.h"

XCTR_IMPLEMENT_CLASS_EX(XAttribute, XContainer, &CLSID_XAttribute, &XS::SetupWithoutFields<XAttribute>, 0,
                        XAttribute::kCategory);

XAttribute::XAttribute(XContainerClass& cls)
    : XContainer(cls), m_uAttributeIndex(XStateManagerSingleton::GetAttributeIndex(cls.GetClassIndex()))
{
    // A new attribute has never been sent.
    SetChanged();
}

bool XAttribute::IsEqual(XAttribute* pOther)
{
    if (!pOther || pOther->GetClass() != GetClass()) return false;
    return FieldsEqual(pOther);
}

bool XAttribute::FieldsEqual(XAttribute* pOther)
{
    XContainerClass* pClass = GetContainerClass();
    for (uint32_t n = 0; n < pClass->GetFieldCount(); ++n) {
        XFieldDescriptor* pField = pClass->GetField(n);
        if (pField->IsTransient() || pField->IsObsolete()) continue;
        // Tested before the descriptor's own comparison, so a reference field gives "unequal" even
        // when both attributes refer to one object.
        if (pField->GetType() == &XCtr::ContainerTypeInfo::c_type) {
            QelAssertFailed(__FILE__, __LINE__, "false");
            return false;
        }
        if (!pField->IsEqual(this, pOther)) return false;
    }
    return true;
}
