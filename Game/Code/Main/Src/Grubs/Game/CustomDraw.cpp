/*
 * Lets entities draw their own scene nodes through a resource instance and a method bound in the
 * render manager's dispatch table. The constructor binds DrawNode. Create asks the resource
 * manager for an instance, and CustomDrawInstance leaves the group it builds in a global, from
 * which Create takes it and hangs a node under it. At draw time DrawNode sets up the render state
 * and hands the node to its owner's Draw. The binding, its table and its shader are shared between
 * entities under one count, which OnKill or the destructor lowers.
 */
#include "Grubs/Game/CustomDraw.h"

#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/SceneObjects.h"
#include "Grubs/Game/XCustomDraw.h"

#include "XRm/XCustomDescriptor.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XGraphicalResourceManager.h"
#include "xsogl/IXOglDrawAction.h"
#include "xsogl/IXOpenGLRenderManager.h"

#include "XBase/QelAssert.h"
#include "XCtr/XAction.h"
#include "XCtr/XActionDispatchTable.h"
#include "XS/XDrawActionBase.h"
#include "XS/XGroup.h"
#include "XS/XShader.h"
#include "XS/XStateManager.h"
#include "XS/XTransform.h"
#include "app/QelAppServices.h"

GRUBS_IMPLEMENT_TASK_CLASS(CustomDraw, BaseEntity, XEntityClass, &CLSID_CustomDraw);

namespace {

// The group the last "CustomDrawInstance" made, handed to the Create that asked for it.
QelPtr<XGroup> g_pCustomDrawGroup;
// The draw action's table that holds DrawNode, while any entity's registration stands.
QelPtr<IXActionDispatchTable> g_pCustomDrawTable;
uint32_t g_uCustomDrawRegistrations = 0;
// What DrawNode applies before each owner draws; made on first use, dropped with the handler.
QelPtr<XSimpleShader> g_pCustomDrawShader;
bool g_bReportedNoDrawAction = false;
bool g_bReportedNoDispatchTable = false;

IXDrawAction* FindRenderDrawAction()
{
    const QelPtr<IXOpenGLRenderManager> pRender =
        QueryGameObject<IXOpenGLRenderManager>(QelGetRenderManager(), IID_IXOpenGLRenderManager);
    return pRender ? pRender->GetDrawAction() : nullptr;
}

// The flag comes in by reference, so each condition has its own and reporting one does not silence
// the other.
void ReportCustomDrawOnce(bool& bReported, const char* pszCondition)
{
    if (bReported) return;
    bReported = true;
    QelAssertFailed(__FILE__, __LINE__, pszCondition);
}

}  // namespace

CustomDraw::CustomDraw()
{
    RegisterDrawNode();
}

CustomDraw::~CustomDraw()
{
    UnregisterDrawNode();
    m_pGroup = nullptr;
}

// Every entity registers the same method; the count keeps it there until the last one goes, so
// that killing one entity never stops the others' nodes from drawing.
void CustomDraw::RegisterDrawNode()
{
    // Only the first registration touches the table. Both failure paths return before the count
    // and m_bRegistered change, so this entity has nothing to undo and the next one constructed
    // tries again.
    if (g_uCustomDrawRegistrations == 0) {
        IXDrawAction* pDrawAction = FindRenderDrawAction();
        if (!pDrawAction) return ReportCustomDrawOnce(g_bReportedNoDrawAction, "pDrawAction");
        IXActionDispatchTable* pDADT = pDrawAction->GetDispatchTable();
        if (!pDADT) return ReportCustomDrawOnce(g_bReportedNoDispatchTable, "pDADT");
        pDADT->AddMethod(&XCustomDraw::c_class, &CustomDraw::DrawNode, kActionBind_Inherit);
        // The table is kept so that the removal acts on the very table that received the method,
        // without asking the render manager again.
        g_pCustomDrawTable = pDADT;
    }
    ++g_uCustomDrawRegistrations;
    m_bRegistered = true;
}

void CustomDraw::UnregisterDrawNode()
{
    // OnKill and the destructor both come here, and the flag lets an entity be counted down once
    // only. With two entities the count is 2; killing one makes it 1, and its destructor then
    // leaves it at 1. Without the flag the survivor's nodes would lose their handler.
    if (!m_bRegistered) return;
    m_bRegistered = false;
    if (--g_uCustomDrawRegistrations != 0) return;
    if (g_pCustomDrawTable) g_pCustomDrawTable->RemoveMethod(&XCustomDraw::c_class, &CustomDraw::DrawNode);
    g_pCustomDrawTable = nullptr;
    g_pCustomDrawShader = nullptr;
}

uint32_t CustomDraw::GetRegistrationCount()
{
    return g_uCustomDrawRegistrations;
}

void CustomDraw::OnKill()
{
    // Each node holds its owner: emptying them breaks the cycle group -> node -> entity -> group.
    if (m_pGroup)
        for (uint32_t i = 0; i < m_pGroup->GetChildCount(); ++i) {
            // A child that is not an XCustomDraw gives null here and is passed over, as is a node
            // that belongs to another owner.
            auto* pNode = QelDynamicCast<XCustomDraw>(static_cast<XContainer*>(m_pGroup->GetChild(i)));
            if (pNode && pNode->GetOwner() == this) ReleaseOwner(pNode);
        }
    UnregisterDrawNode();
}

void CustomDraw::ReleaseOwner(XCustomDraw* pNode)
{
    if (pNode) pNode->SetOwner(nullptr);
}

XCustomDraw* CustomDraw::Create(QelPtr<IXResourceInstance>& rpInstance, const char* pszLayers, uint32_t uUserValue)
{
    // The instance creator has to run within this call, because the group it leaves behind is
    // looked for right after it.
    if (XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr())
        pManager->CreateInstance("CustomDraw", rpInstance, XString(pszLayers ? pszLayers : ""), false);
    if (!rpInstance) {
        QelAssertFailed(__FILE__, __LINE__,
                        "Couldn't create the CustomDraw resource, is it in the bundle and are the above functions defined?");
        return nullptr;
    }
    if (!g_pCustomDrawGroup) {
        QelAssertFailed(__FILE__, __LINE__, "c_Group was not created!");
        return nullptr;
    }
    // Taking the group also empties the global, so a later Create whose instance made no group is
    // reported instead of hanging its node under this one.
    m_pGroup = g_pCustomDrawGroup;
    g_pCustomDrawGroup = nullptr;

    QelPtr<XCustomDraw> pNode = MakeSceneObject<XCustomDraw>();
    if (!pNode) return nullptr;
    pNode->SetOwner(this);
    pNode->SetUserValue(uUserValue);
    pNode->SetCoverEverything();
    m_pGroup->AppendChild(pNode);
    // The local pointer lets go on return; the node lives on through the group it was appended to.
    return pNode;
}

void CustomDraw::CustomDrawCreate(XCustomDescriptor* pDescriptor)
{
    if (pDescriptor) pDescriptor->SetGraphNode(MakeSceneObject<XGroup>());
}

HRESULT CustomDraw::CustomDrawInstance(XCustomInstance* pInstance)
{
    QelPtr<XTransform> pTransform = MakeSceneObject<XTransform>();
    QelPtr<XGroup> pGroup = MakeSceneObject<XGroup>();
    // Everything is checked before anything is changed, so a failure leaves the instance and the
    // waiting group as they were.
    if (!pInstance || !pTransform || !pGroup) return E_FAIL;
    pTransform->SetTranslate({0.0f, 0.0f, 0.0f});
    pTransform->SetScale({1.0f, 1.0f, 1.0f});
    pGroup->SetCore(pTransform);
    pInstance->SetChild(pGroup);
    g_pCustomDrawGroup = pGroup;
    return S_OK;
}

HRESULT CustomDraw::DrawNode(XActionBase* pAction, XContainer* pContainer)
{
    // Only the draw action binds this method.
    auto* pDraw = static_cast<XDrawActionBase*>(pAction);
    if (!g_pCustomDrawShader) g_pCustomDrawShader = MakeSceneObject<XSimpleShader>();
    // The shader is dispatched before the first stage is invalidated and given its defaults, so
    // Draw starts from that stage state whatever was drawn before. The count test keeps stage 0
    // from being used when there are no stages.
    if (g_pCustomDrawShader) Dispatch(pAction, g_pCustomDrawShader);
    if (XStateManager* pStates = pDraw->GetRenderStateManager(); pStates && pStates->GetStageCount() > 0) {
        pStates->InvalidateFirstStage();
        pStates->ApplyDefaultStage(0);
    }
    auto* pNode = static_cast<XCustomDraw*>(pContainer);
    // A node whose owner was released stays in the scene but draws nothing, and that is still a
    // success.
    if (CustomDraw* pOwner = pNode->GetOwner()) pOwner->Draw(pDraw, pNode);
    return S_OK;
}
