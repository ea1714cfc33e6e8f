#pragma once
// Fills a scene record (XScene.h) from a graph: every scene camera and light it reaches, and every
// proxy below at least one matrix core, is recorded under the root the action was applied to with
// the matrix cores above it. Groups and cores are walked as the root action walks them; shapes are
// not entered. Set the scene before applying: without one the action does nothing and Apply
// answers E_FAIL. One scene may gather several roots and lose one root's entries again.

#include "XCtr/XAction.h"

#include "XBase/QelPtr.h"

#include <vector>

class IXScene;
class XMatrix;

inline constexpr GUID CLSID_XGatherSceneAction = QelMakeGuid("{5257C76E-E6E7-42F0-A18D-EFEDDEEB3ADF}");
inline constexpr GUID IID_IXGatherSceneAction = QelMakeGuid("{7E2A9C45-6F13-4D08-B5C1-A94D3E8F2B76}");

class IXGatherSceneAction : public IXAction
{
public:
    // Holds the scene (null allowed), releasing the one held before; 0.
    virtual HRESULT SetScene(IXScene* pScene) = 0;
    // No reference added.
    virtual IXScene* GetScene() = 0;
};

class XGatherSceneAction : public QelActionImpl<IXGatherSceneAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XGatherSceneAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGatherSceneAction)
    QEL_END_INTERFACE_MAP()

    XGatherSceneAction();

    // The root is the node given; without a scene, E_FAIL, and nothing is visited.
    HRESULT BeginApply(XContainer* pRoot) override;

    HRESULT SetScene(IXScene* pScene) override;
    IXScene* GetScene() override { return m_pScene; }

protected:
    ~XGatherSceneAction() override;

private:
    static HRESULT MatrixMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT CameraMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT LightMethod(XActionBase* pAction, XContainer* pContainer);
    static HRESULT ProxyMethod(XActionBase* pAction, XContainer* pContainer);

    friend void RegisterGatherSceneMethods();

    XContainer* const* GetPath() const;

    uintptr_t m_uRoot;
    QelPtr<IXScene> m_pScene;
    std::vector<XContainer*> m_Path;
};

// Hands "XGatherSceneAction_Methods" to the component registry; once, before the engine starts.
void RegisterGatherSceneMethods();
