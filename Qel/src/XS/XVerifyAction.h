#pragma once
// Looks a scene graph over for structural faults and writes a readable line for each to a
// stream: shapes without geometry or shader, skin shapes without bones, a child or attribute
// listed twice by one list, and two attributes of one kind (the same class, or one derived from
// the other) in a shader's list. It changes nothing and its methods always answer 0.
//
// Only interior nodes, groups, cores, simple shaders and shapes are examined; every other class
// is skipped. Transform cores keep their standard methods, which rebuild the matrix and stop, so
// nothing below a transform core is examined.

#include "XCtr/XAction.h"

#include "XBase/QelPtr.h"

#include <vector>

class IXStream;
class XContainer;

inline constexpr GUID CLSID_XVerifyAction = QelMakeGuid("{FBC6040C-BDF4-4670-B3EB-01940F727A29}");
inline constexpr GUID IID_IXVerifyAction = QelMakeGuid("{3C7A9E21-58D4-4B6F-A0E2-91F4C8B7D356}");

class IXVerifyAction : public IXAction
{
public:
    // Holds the stream the report goes to, releasing the one held before; 0.
    virtual HRESULT SetReportStream(IXStream* pStream) = 0;
    virtual IXStream* GetReportStream() = 0;
    // Two values that BeginApply sets to 0; nothing else changes them.
    virtual uint32_t GetReportValue1() = 0;
    virtual uint32_t GetReportValue2() = 0;
};

class XVerifyAction : public QelActionImpl<IXVerifyAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XVerifyAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXVerifyAction)
    QEL_END_INTERFACE_MAP()

    XVerifyAction();

    // A report needs a stream: without one it is reported and the lines are dropped.
    HRESULT BeginApply(XContainer* pRoot) override;

    HRESULT SetReportStream(IXStream* pStream) override;
    IXStream* GetReportStream() override { return m_pStream; }
    uint32_t GetReportValue1() override { return m_uValue1; }
    uint32_t GetReportValue2() override { return m_uValue2; }

protected:
    ~XVerifyAction() override;

private:
    static HRESULT InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SimpleShaderMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SkinShapeMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterVerifyMethods();

    // One line, formatted as printf does into at most 1023 characters.
    void Report(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    // Every pair i < j of the list's elements that is one object, i ascending, then j.
    void CheckDuplicateReferences(XContainer* pOwner, const char* pszField, const std::vector<XContainer*>& list);
    // Every pair i < j of a shader's attributes of one class, or of classes one derived from
    // the other.
    void CheckDuplicateKinds(XContainer* pShader, const std::vector<XContainer*>& list);
    HRESULT CheckShape(XContainer* pShape);

    QelPtr<IXStream> m_pStream;
    uint32_t m_uValue1 = 0;
    uint32_t m_uValue2 = 0;
};

// Hands "XVerifyAction_Methods" to the component registry; once, before the engine starts.
void RegisterVerifyMethods();
