/*
 * One static method, bound below to two shader classes, passes the attribute the action holds to
 * XShader::SetAttribute for the shader it is called with. The action's own SetAttribute chooses
 * that attribute beforehand and keeps one reference to it.
 */
#include "XS/XSetShaderAttributeAction.h"

#include "XS/XAttribute.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XShader.h"

#include "XBase/ComponentRegistry.h"

XACTION_IMPLEMENT_CLASS(XSetShaderAttributeAction, XAction, &CLSID_XSetShaderAttributeAction);

XSetShaderAttributeAction::XSetShaderAttributeAction() : QelActionImpl(c_class), m_pAttribute(nullptr) {}

XSetShaderAttributeAction::~XSetShaderAttributeAction()
{
    if (m_pAttribute) m_pAttribute->Release();
}

HRESULT XSetShaderAttributeAction::SetAttribute(XAttribute* pAttribute)
{
    // The new reference is taken before the old one is given up: when the held attribute is set
    // again and its count is 1, releasing first would destroy it.
    if (pAttribute) pAttribute->AddRef();
    if (m_pAttribute) m_pAttribute->Release();
    m_pAttribute = pAttribute;
    return S_OK;
}

HRESULT XSetShaderAttributeAction::SetShaderAttributeMethod(XActionBase* pAction, XContainer* pContainer)
{
    XAttribute* pAttribute = static_cast<XSetShaderAttributeAction*>(pAction)->m_pAttribute;
    // The downcast is unchecked, so a class added to the rows below must derive from XShader.
    if (pAttribute) XShader::SetAttribute(static_cast<XShader*>(pContainer), pAttribute);
    return S_OK;
}

namespace {

const XActionMethodBinding kSetShaderAttributeRows[] = {
    {&CLSID_XSimpleShader, &XSetShaderAttributeAction::SetShaderAttributeMethod, kActionBindIndex_Own, 0},
    {&CLSID_XPsShaderInstance, &XSetShaderAttributeAction::SetShaderAttributeMethod, kActionBindIndex_Own, 0},
    {nullptr, nullptr, 0, 0},
};

XActionMethodList g_setShaderAttributeMethods(&CLSID_XSetShaderAttributeAction, "XSetShaderAttributeAction_Methods",
                                              kSetShaderAttributeRows);

}  // namespace

void RegisterSetShaderAttributeMethods()
{
    ComponentRegistry::AddPending(&g_setShaderAttributeMethods);
}
