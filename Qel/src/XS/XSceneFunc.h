#pragma once
// A callback placed in a graph: the standard handler calls Function with the action and this
// object and goes on whatever it answers. Params is the function's own.
//
// Both fields are pointers that only code sets: archives carry them as 0 and read them back as
// null, and no text sets them.

#include "XCtr/XContainer.h"

class XActionBase;
class XSceneFunc;

inline constexpr GUID CLSID_XSceneFunc = QelMakeGuid("{0372D972-C224-4712-A382-88055AFA06E4}");

using XSceneFuncFn = HRESULT (*)(XActionBase* pAction, XSceneFunc* pFunc);

class XSceneFunc : public XContainer
{
    XCTR_DECLARE_CLASS()

public:
    explicit XSceneFunc(XContainerClass& cls = c_class) : XContainer(cls), m_Function(nullptr), m_Params(nullptr) {}
    static HRESULT Setup(QelClass* pClass);

    XSceneFuncFn GetFunction() const { return m_Function; }
    void SetFunction(XSceneFuncFn pfn) { m_Function = pfn; }
    void* GetParams() const { return m_Params; }
    void SetParams(void* pParams) { m_Params = pParams; }

protected:
    ~XSceneFunc() override = default;

    XSceneFuncFn m_Function;
    void* m_Params;

private:
    static const XFieldRecord c_fields[];
    static void GetFunctionField(const XContainer* pCtr, void* pValue);
    static void SetFunctionField(XContainer* pCtr, const void* pValue);
};
