#pragma once
// The draw action's render-state tracker: per attribute index and per texture stage, the object
// last sent to the graphics interface, and what to restore for an index that a shader's list
// leaves out. Applying a list sends only what differs from that record (by identity, never by
// value) or carries the "changed" bit, so each shader starts from a known state without sending
// unchanged state again.
//
// Sending an attribute or a stage is calling the bound draw action's method for the object's
// class index, through the action's dispatch table, with the action's XActionBase part: the draw
// action binds the handlers that make the graphics calls. Nothing here allocates while applying.
//
// One shared instance lives in the object manager under CLSID_XStateManager (GetInstance); every
// live instance, shared or made directly, follows the attribute classes that arrive.

#include "XS/XSClassIds.h"

#include "XBase/QEL.h"
#include "XBase/QelObject.h"
#include "XBase/QelSingletonClass.h"

#include <cstdint>
#include <vector>

class IXAction;
class XActionBase;
class XAttribute;
class XContainer;
class XContainerClass;

class XStateManager : public QelObject<IXUnknown, QEL::OnHeap>
{
    QEL_DECLARE_SINGLETON_CLASS()

public:
    XStateManager();

    QEL_BEGIN_INTERFACE_MAP(XStateManager)
        QEL_INTERFACE_ENTRY(IXUnknown)
    QEL_END_INTERFACE_MAP()

    // The shared instance, made on the first call (no reference added for the caller).
    static XStateManager* GetInstance();

    // Binds the draw action (not held) and the part its methods receive; sizes the attribute
    // record to every known index, all undetermined, with the class defaults to restore; one stage.
    void Init(IXAction* pAction, XActionBase* pRenderContext);

    // The class defaults to restore, then each given attribute as the default of its own index.
    void SetDefaultAttributes(XAttribute* const* ppAttributes, uint32_t nCount);
    // Sends each active attribute of the list that differs from the one recorded for its index
    // (or is changed) and records it, then restores the default of every index the list leaves
    // out. Send results are ignored: answers S_OK.
    HRESULT ApplyAttributes(XAttribute* const* ppAttributes, uint32_t nCount);
    // The next list sends the attribute index of that container class whatever it holds. A class
    // not set up in this run has no state here, whatever index its record still holds.
    void InvalidateAttribute(const XContainerClass& cls);
    void InvalidateAll();
    // Sends the default of every index whose record differs from it; the first negative send
    // result is answered at once (that index keeps its record).
    HRESULT RestoreDefaults();
    XAttribute* const* GetDefaultStates(uint32_t* pnCount) const;

    // n stages, all undetermined, each with the default texture stage to restore.
    void SetStageCount(uint32_t nStages);
    uint32_t GetStageCount() const { return static_cast<uint32_t>(m_ApiStageState.size()); }
    // Sends the stage when the index is below the stage count and the stage differs from the one
    // recorded; answers the send's result, else S_OK. A null stage sends nothing.
    HRESULT ApplyStage(uint32_t nStage, XContainer* pStage);
    HRESULT ApplyDefaultStage(uint32_t nStage);
    void InvalidateFirstStage();

    // The render-state singleton's news, passed to every live manager.
    static void OnAttributeAdded(uint32_t nAttrId, XAttribute* pDefault);
    static void OnDefaultStageChanged();

protected:
    ~XStateManager() override;
    void FinalRelease() override { QelSingleton<XStateManager>::Forget(this); }

private:
    // Calls the bound action's method for the object's class index.
    HRESULT Send(XContainer* pObject);
    void ResetDefaults();

    IXAction* m_pAction;
    XActionBase* m_pRenderContext;
    QelClass* m_pActionClass;
    XStateManager* m_pNext;
    std::vector<XAttribute*> m_DefaultState;
    std::vector<XContainer*> m_DefaultStageState;
    std::vector<XAttribute*> m_ApiState;
    std::vector<XContainer*> m_ApiStageState;
};
