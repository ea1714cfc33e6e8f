#pragma once
// Two actions that copy a graph of containers through their field descriptors, so one algorithm
// copies every class.
//
// XCloneAction copies by rule: mode 0 copies the root only, mode 1 the hierarchy (interior nodes
// and cores) with shapes, geometry and shaders shared, any other mode everything; containers of a
// class in the share list stay shared, and a callback has the last word on each container.
//
// XConservativeCloneAction copies on demand: a container is copied when its callback asks for it
// (bit 0 the container, bit 1 everything below it as well) or when something it refers to was
// copied, so that each changed container is copied once with its parents up to the root and the
// rest stays shared. Apply without a callback answers E_FAIL.
//
// Both keep one copy per source container for the length of one Apply (a map by address that owns
// nothing and decides no order), so a container referred to twice is copied once. A container met
// again while its own references are being visited (a cycle) answers itself. Nesting deeper than
// kMaxTraversalDepth is reported and fails the Apply. The result holds one reference to the copy
// of the root (or to the root itself when it was shared).

#include "XCtr/IXGraphFilterAction.h"

#include "XBase/QelPtr.h"

#include <map>
#include <vector>

inline constexpr GUID IID_IXCloneAction = QelMakeGuid("{B203BF94-95D9-4484-B8A8-BDE4AEDB4AC2}");
inline constexpr GUID IID_IXConservativeCloneAction = QelMakeGuid("{B6896B31-D2E5-4534-B829-673DBB489835}");
inline constexpr GUID CLSID_XCloneAction = QelMakeGuid("{0BBA6F55-A5FA-4849-8DB7-307C12CB4159}");
inline constexpr GUID CLSID_XConservativeCloneAction = QelMakeGuid("{AE4B83A8-DF79-46C1-9E78-C6C4AA18F8F0}");

// (container, 1 when the rules would copy it else 0, user value) -> true to copy.
using XCloneCallback = bool (*)(XContainer* pContainer, uint32_t uProposed, uintptr_t uUser);
// (container, user value) -> bit 0: copy it; bit 1: copy everything below it too.
using XConservativeCloneCallback = uint32_t (*)(XContainer* pContainer, uintptr_t uUser);

class IXCloneAction : public IXGraphFilterAction
{
public:
    virtual HRESULT SetCloneMode(uint32_t uMode) = 0;
    virtual uint32_t GetCloneMode() = 0;
    // The last Apply's result (no reference added).
    virtual XContainer* GetClone() = 0;
    virtual HRESULT AddSharedClass(QelClass* pClass) = 0;
    virtual HRESULT SetCloneCallback(XCloneCallback pfnCallback, uintptr_t uUser) = 0;
    virtual HRESULT ClearSharedClasses() = 0;
};

class IXConservativeCloneAction : public IXGraphFilterAction
{
public:
    // Stored only.
    virtual HRESULT SetCloneMode(uint32_t uMode) = 0;
    virtual uint32_t GetCloneMode() = 0;
    virtual XContainer* GetClone() = 0;
    virtual HRESULT SetCloneCallback(XConservativeCloneCallback pfnCallback, uintptr_t uUser) = 0;
};

// What both actions keep while they copy.
class XCloneState
{
public:
    // The copy made of pSource in this application, or null.
    XContainer* FindCopy(XContainer* pSource) const;
    // A new object of pSource's class with its fields; null (reported) when the class cannot make
    // one. Recorded in the map and kept alive until the application ends.
    XContainer* MakeCopy(XContainer* pSource);
    // Visits the container references of pOwner from the last field to the first: pfnVisit(R)
    // gives the value to hold instead of R (R itself to keep it); a different value is stored into
    // pTarget's field or element at the same place. Answers the first failure.
    template <class Visit>
    HRESULT VisitReferences(XContainer* pOwner, Visit&& visit, XContainer* pTarget);
    void EndApplication();

    uint32_t m_uMode = 0;
    QelPtr<XContainer> m_pResult;
    uint32_t m_uDepth = 0;
    std::map<XContainer*, XContainer*> m_Copies;
    // Containers whose references are being visited: met again, they answer themselves.
    std::vector<XContainer*> m_Visiting;
    std::vector<QelPtr<XContainer>> m_Made;
};

class XCloneAction : public QelGraphFilterActionImpl<IXCloneAction>, public XCloneState
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XCloneAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXCloneAction)
    QEL_END_INTERFACE_MAP()

    XCloneAction() : QelGraphFilterActionImpl(c_class) {}

    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;

    HRESULT SetCloneMode(uint32_t uMode) override;
    uint32_t GetCloneMode() override { return m_uMode; }
    XContainer* GetClone() override { return m_pResult; }
    HRESULT AddSharedClass(QelClass* pClass) override;
    HRESULT SetCloneCallback(XCloneCallback pfnCallback, uintptr_t uUser) override;
    HRESULT ClearSharedClasses() override;

protected:
    ~XCloneAction() override = default;

private:
    static HRESULT ContainerMethod(XActionBase* pAction, XContainer* pContainer);
    friend void RegisterCloneMethods();

    bool DecideCopy(XContainer* pContainer);
    HRESULT Clone(XContainer* pContainer, XContainer** ppResult);

    std::vector<QelClass*> m_SharedClasses;
    XCloneCallback m_pfnCallback = nullptr;
    uintptr_t m_uUser = 0;
    bool m_bFirst = false;
};

class XConservativeCloneAction : public QelGraphFilterActionImpl<IXConservativeCloneAction>, public XCloneState
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XConservativeCloneAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
        QEL_INTERFACE_ENTRY(IXGraphFilterAction)
        QEL_INTERFACE_ENTRY(IXConservativeCloneAction)
    QEL_END_INTERFACE_MAP()

    XConservativeCloneAction() : QelGraphFilterActionImpl(c_class) {}

    // E_FAIL, reported, without a callback.
    HRESULT BeginApply(XContainer* pRoot) override;
    HRESULT EndApply(XContainer* pRoot) override;

    HRESULT SetCloneMode(uint32_t uMode) override;
    uint32_t GetCloneMode() override { return m_uMode; }
    XContainer* GetClone() override { return m_pResult; }
    HRESULT SetCloneCallback(XConservativeCloneCallback pfnCallback, uintptr_t uUser) override;

protected:
    ~XConservativeCloneAction() override = default;

private:
    static HRESULT ContainerMethod(XActionBase* pAction, XContainer* pContainer);
    friend void RegisterCloneMethods();

    HRESULT Clone(XContainer* pContainer, XContainer** ppResult);

    XConservativeCloneCallback m_pfnCallback = nullptr;
    uintptr_t m_uUser = 0;
    uint32_t m_uInherited = 0;
};

// Hands "XCloneAction_Methods" and "XConservativeCloneAction_Methods" to the component registry;
// once, before the engine starts.
void RegisterCloneMethods();
