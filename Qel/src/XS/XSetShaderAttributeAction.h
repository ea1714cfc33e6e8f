#pragma once
// An action that puts one render attribute into the attribute list of every simple shader and
// every programmable-shader instance it reaches (XShader::SetAttribute: the attribute of its kind
// is replaced, or it is appended), so that every one shares the same attribute object. Every
// other class is walked as the root action walks it: shader kinds derived from those two are
// changed too, a light-map shader is not, and of a multi-shader only its first shader is reached.
//
// Made by its class id; the creature poser keeps one, sets the attribute and applies it to each
// creature's mesh. With no attribute held the action changes nothing.

#include "XCtr/XAction.h"

class XAttribute;

inline constexpr GUID IID_IXSetShaderAttributeAction = QelMakeGuid("{6B0E2F4C-3A71-4D58-9C12-7E4B5D8A1F36}");
inline constexpr GUID CLSID_XSetShaderAttributeAction = QelMakeGuid("{EF8C5770-A9C4-40F7-8AD1-D4372C2F8F4D}");

class IXSetShaderAttributeAction : public IXAction
{
public:
    // Holds the attribute to set (null allowed), releasing the one held before; 0.
    virtual HRESULT SetAttribute(XAttribute* pAttribute) = 0;
};

class XSetShaderAttributeAction : public QelActionImpl<IXSetShaderAttributeAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XSetShaderAttributeAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXSetShaderAttributeAction)
    QEL_END_INTERFACE_MAP()

    XSetShaderAttributeAction();

    HRESULT SetAttribute(XAttribute* pAttribute) override;
    XAttribute* GetAttribute() const { return m_pAttribute; }

    // The method of both bound classes: the held attribute into the shader's list; 0.
    static HRESULT SetShaderAttributeMethod(XActionBase* pAction, XContainer* pContainer);

protected:
    ~XSetShaderAttributeAction() override;

private:
    XAttribute* m_pAttribute;
};

// Hands "XSetShaderAttributeAction_Methods" to the component registry; once, before the engine
// starts.
void RegisterSetShaderAttributeMethods();
