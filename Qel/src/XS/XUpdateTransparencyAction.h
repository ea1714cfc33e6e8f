#pragma once
// Classifies the shaders, geometry sets, fonts and shapes of a graph as opaque (0), blended (1)
// or cut-out (2) and writes the class into bits 1 and 2 of their Flags, where the cull-and-sort
// action reads a shape's geometry class. Images give their alpha class, vertex colours with an
// alpha byte of 253 or less (or a float alpha other than 1) and blend modes with a factor of One
// give class 1. A shape takes the higher class of its shader and its geometry; where a plain
// shader's class differs from its shape's, the shape gets a copy of the shader carrying its
// class, shared by every shape of that class that had the same shader in one application, so
// that classifying one shape never changes another.
//
// Run on a graph after it is built or loaded. Shapes shaded by shading-language or
// programmable-shader instances keep their Flags.

#include "XCtr/IXGraphFilterAction.h"

#include "XBase/QelPtr.h"

#include <vector>

class XShape;
class XSimpleShader;

inline constexpr GUID CLSID_XUpdateTransparencyAction = QelMakeGuid("{A2E11A0C-7870-47A4-AD4E-1CAF77D02DF8}");
inline constexpr GUID IID_IXUpdateTransparencyAction = QelMakeGuid("{5E27D9A4-1B6C-4F83-9D05-C3A8E74B2F61}");

class IXUpdateTransparencyAction : public IXGraphFilterAction
{
public:
    // Set, every class stored is 1 whatever the content; 0.
    virtual HRESULT SetForceTransparent(bool bForce) = 0;
    virtual bool GetForceTransparent() = 0;
};

class XUpdateTransparencyAction : public QelGraphFilterActionImpl<IXUpdateTransparencyAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XUpdateTransparencyAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXUpdateTransparencyAction)
    QEL_END_INTERFACE_MAP()

    XUpdateTransparencyAction();

    // Both forget the shader copies of the last application.
    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;

    HRESULT SetForceTransparent(bool bForce) override;
    bool GetForceTransparent() override { return m_bForceTransparent; }

protected:
    ~XUpdateTransparencyAction() override;

private:
    static HRESULT SimpleShaderMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ImageMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT GeoSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT InterleavedGeoSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT Color4fSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT Color4ubSetMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT BlendModeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT MultiTexFontMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT MultiTexFontPageMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterUpdateTransparencyMethods();

    // Flags with bits 1 and 2 replaced by the class (by 1 under force transparent).
    uint32_t WithClass(uint32_t uFlags, uint32_t uClass) const;
    // The copy of pShader in the shape's class; null after a class of 3 (reported).
    XSimpleShader* VariantFor(XSimpleShader* pShader, uint32_t uShapeClass);
    void ForgetVariants();

    uint32_t m_uResult;
    bool m_bForceTransparent;
    // Entry i of each list is one shader in the classes 0, 2 and 1.
    std::vector<QelPtr<XSimpleShader>> m_Variants[3];
};

// Hands "XUpdateTransparencyAction_Methods" to the component registry; once, before the engine
// starts.
void RegisterUpdateTransparencyMethods();
