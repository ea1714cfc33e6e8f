/*
 * Registers a container holding a callback and its argument: Setup makes a pointer descriptor from
 * each of the two field records before it completes the class, and the callback's record names
 * accessors that hand the function over as an untyped address.
 */
#include "XS/XSceneFunc.h"

#include "XS/XSClassSetup.h"

#include "XCtr/XSFDescriptor.h"

#include <bit>

XCTR_IMPLEMENT_CLASS(XSceneFunc, XContainer, &CLSID_XSceneFunc, &XSceneFunc::Setup);

// The pointer field's descriptor handles the function as an 8-byte address.
static_assert(sizeof(XSceneFuncFn) == sizeof(void*));

const XFieldRecord XSceneFunc::c_fields[] = {
    XS::MakeRecord("Function", XCTR_FIELD_OFFSET(XSceneFunc, m_Function), 0, XS::kSingle, &XBase::PointerTypeInfo::c_type,
                   nullptr, nullptr, 0, &XSceneFunc::GetFunctionField, &XSceneFunc::SetFunctionField),
    XS::MakeRecord("Params", XCTR_FIELD_OFFSET(XSceneFunc, m_Params), 1, XS::kSingle, &XBase::PointerTypeInfo::c_type),
};

HRESULT XSceneFunc::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFPointerDescriptor::Create(c_fields[0], &c_class);
    XSFPointerDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// static_cast cannot turn a function pointer into void*, so the bits are copied instead; bit_cast
// demands equal sizes, which the static_assert above pins.
void XSceneFunc::GetFunctionField(const XContainer* pCtr, void* pValue)
{
    *static_cast<void**>(pValue) = std::bit_cast<void*>(static_cast<const XSceneFunc*>(pCtr)->m_Function);
}

void XSceneFunc::SetFunctionField(XContainer* pCtr, const void* pValue)
{
    static_cast<XSceneFunc*>(pCtr)->m_Function = std::bit_cast<XSceneFuncFn>(*static_cast<void* const*>(pValue));
}
