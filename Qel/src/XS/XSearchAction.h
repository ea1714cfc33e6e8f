#pragma once
// The graph search behind IXSearchAction (see there). While searching, the trail holds the
// interior nodes entered; a match stops the walk with a code of its own that Apply turns into 0.

#include "XS/IXSearchAction.h"

#include <string>
#include <vector>

class XShader;

class XSearchAction : public QelActionImpl<IXSearchAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XSearchAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXSearchAction)
    QEL_END_INTERFACE_MAP()

    static constexpr HRESULT kStopCode = static_cast<HRESULT>(0x90000005u);

    XSearchAction();

    HRESULT Apply(XContainer* pContainer) override;
    HRESULT BeginApply(XContainer* pRoot) override;

    HRESULT SetSearchString(const char* pszSearch) override;
    XContainer* GetFoundNode() override { return m_pFound; }
    XContainer* const* GetFoundTrail(uint32_t* pCount) override;
    HRESULT AppendFoundTrailNames(XString& out) override;

protected:
    ~XSearchAction() override = default;

private:
    enum : HRESULT { kNoMatch = 0, kIntermediate = 1 };

    static HRESULT NodeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ShapeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SlShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT PsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT NamedAttributeMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT UniformInstanceMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT SkinMethod(XActionBase* pAction, XContainer* pContainer);
    friend void RegisterSearchMethods();

    const std::string& Key() const;
    // kNoMatch, kIntermediate, or the stop code with pFound recorded and appended to the trail.
    HRESULT TestName(const XString& name, XContainer* pFound);
    HRESULT SearchInterior(XContainer* pNode);
    // A shader instance's own name, then its nValues uniforms or named attributes (testValue(i)
    // answers the stop code for a match); in a path, the component after the instance's name is
    // the values' key.
    template <class TestValue>
    HRESULT SearchShaderInstance(XShader* pInstance, uint32_t nValues, TestValue&& testValue);
    // How a parameter name is compared: with the key, or with a key ending in R, G or B without
    // that letter (one channel of a colour), or either (a value the action was applied to).
    enum KeyForm : uint8_t { kExactKey, kChannelKey, kEitherKey };
    // A parameter name against the key in the current form.
    HRESULT TestParameter(const XString& name, XContainer* pOwner, XContainer* pFound);

    std::string m_Name;
    XContainer* m_pFound = nullptr;
    std::vector<std::string> m_Components;
    bool m_bPathMode = false;
    uint32_t m_uDepth = 0;
    std::vector<XContainer*> m_Trail;
    KeyForm m_KeyForm = kEitherKey;
};

// Hands "XSearchAction_Methods" to the component registry; once, before the engine starts.
void RegisterSearchMethods();
