#pragma once
// Turns the transparency class a shader carries in bits 1-2 of its Flags (0 opaque, 1 blended,
// 2 cut-out) into render attributes: a blended shader gets alpha blending and no depth writes, a
// cut-out shader an alpha test, and a shader that blends additively gets no depth writes (a
// simple shader among those is then counted as blended). Simple shaders and programmable-shader
// instances are changed through XShader::SetAttribute, so a list keeps one attribute per kind.
//
// The five attributes it hands out are made once per action and shared through the scene
// resource cache's attribute pool, so every action and every shader it changes uses the same
// objects. The bitmap and sprite-set resources keep one.

#include "XCtr/IXGraphFilterAction.h"

#include "XBase/QelPtr.h"

class XAlphaTest;
class XAttribute;
class XBlendModeGL;
class XShader;
class XZBufferWriteEnable;

inline constexpr GUID CLSID_XInitTransparencyAction = QelMakeGuid("{23611ED7-085E-44CD-B528-9766F46DD6A4}");
inline constexpr GUID IID_IXInitTransparencyAction = QelMakeGuid("{9A4F1C63-2E7B-4D85-B6A0-3F58C1E2D794}");

class IXInitTransparencyAction : public IXGraphFilterAction
{
};

class XInitTransparencyAction : public QelGraphFilterActionImpl<IXInitTransparencyAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XInitTransparencyAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXInitTransparencyAction)
    QEL_END_INTERFACE_MAP()

    XInitTransparencyAction();

    XBlendModeGL* GetTransparentBlend() const { return m_pTransparentBlend; }
    XBlendModeGL* GetOpaqueBlend() const { return m_pOpaqueBlend; }
    XZBufferWriteEnable* GetDepthWriteOff() const { return m_pDepthWriteOff; }
    XAlphaTest* GetAdditiveAlphaTest() const { return m_pAdditiveAlphaTest; }
    XAlphaTest* GetOpaqueAlphaTest() const { return m_pOpaqueAlphaTest; }

protected:
    ~XInitTransparencyAction() override;

private:
    static HRESULT SimpleShaderMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterInitTransparencyMethods();

    // Steps 2-4 on the shader's list for the class; answers the class, which only an additive
    // blend changes (to 1, for simple shaders).
    int32_t ApplyClass(XShader* pShader, int32_t nClass, bool bSimple);

    QelPtr<XBlendModeGL> m_pTransparentBlend;
    QelPtr<XBlendModeGL> m_pOpaqueBlend;
    QelPtr<XZBufferWriteEnable> m_pDepthWriteOff;
    QelPtr<XAlphaTest> m_pAdditiveAlphaTest;
    QelPtr<XAlphaTest> m_pOpaqueAlphaTest;
};

// Hands "XInitTransparencyAction_Methods" to the component registry; once, before the engine
// starts.
void RegisterInitTransparencyMethods();
