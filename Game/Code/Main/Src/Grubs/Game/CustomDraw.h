#pragma once
// The entity side of custom drawing: the custom resource "CustomDraw" (its object creator
// "CustomDrawCreate" and geometry creator "CustomDrawInstance"), the nodes an entity draws
// itself (XCustomDraw) and the draw action's handler for them.
//
// An entity that draws derives from CustomDraw and overrides Draw. Create makes an instance of
// "CustomDraw" on the given layers, takes the group its instance creator made and hangs a new
// node there, owned by the entity. While any CustomDraw lives (constructed and not yet killed),
// the render manager's draw action calls DrawNode for XCustomDraw nodes; without a draw action
// (headless) that is reported once and nothing draws.
//
// Killing the entity empties its nodes' owners, so that neither the entity nor its group keeps
// the other alive, and lets the handler go when it was the last one.

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelPtr.h"

#include <cstdint>

class IXResourceInstance;
class XActionBase;
class XContainer;
class XCustomDescriptor;
class XCustomDraw;
class XCustomInstance;
class XDrawActionBase;
class XGroup;

inline constexpr GUID CLSID_CustomDraw = QelMakeGuid("{01348041-42B9-4858-B942-DD20B2431F04}");

class CustomDraw : public BaseEntity
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    CustomDraw();
    ~CustomDraw() override;

    // Graphical only.
    uint32_t GetUpdateMask() override { return 2; }
    void OnKill() override;

    // Draws one of the entity's nodes; nothing here.
    virtual void Draw(XDrawActionBase* /*pAction*/, XCustomDraw* /*pNode*/) {}

    // A new instance of "CustomDraw" on the layers ("Main:Grubs") in rpInstance and the node in
    // it, with this entity as its owner; null (reported) without the instance or its group.
    XCustomDraw* Create(QelPtr<IXResourceInstance>& rpInstance, const char* pszLayers, uint32_t uUserValue);
    XGroup* GetGroup() const { return m_pGroup; }
    static void ReleaseOwner(XCustomDraw* pNode);

    // "CustomDrawCreate": the descriptor's content becomes a new group.
    static void CustomDrawCreate(XCustomDescriptor* pDescriptor);
    // "CustomDrawInstance": the instance's content becomes a group with an identity transform,
    // kept for the Create that asked for the instance.
    static HRESULT CustomDrawInstance(XCustomInstance* pInstance);
    // The draw action's method for XCustomDraw: a known render state, then the owner's Draw.
    static HRESULT DrawNode(XActionBase* pAction, XContainer* pContainer);

    // Entities whose registration of DrawNode stands.
    static uint32_t GetRegistrationCount();

private:
    void RegisterDrawNode();
    void UnregisterDrawNode();

    QelPtr<XGroup> m_pGroup;
    bool m_bRegistered = false;
};
