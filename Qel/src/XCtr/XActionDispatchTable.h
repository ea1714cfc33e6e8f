#pragma once
// An action's method table: the method for each container class index, built on demand from a
// base table and the bindings that apply on top of it (XActionBinder.h gives the rules).
//
// Every action class owns a class table, whose base is its base action class's table (none for
// the root action class) and whose bindings are the method-binding lists registered for the
// class. Every action object owns an instance table, whose base is its class's table and whose
// bindings are the ones added with AddMethod; without any, it hands out its base's array.
//
// Tables are built on their first GetMethodTable; AddMethod, RemoveMethod, SetBase and
// InvalidateAll make the next one build again. Main thread only.

#include "XCtr/XActionMethods.h"

#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

#include <cstdint>
#include <vector>

class XActionClass;
class XContainerClass;

inline constexpr GUID IID_IXActionDispatchTable = QelMakeGuid("{50D7B768-B158-409C-B1E8-C19FA531361A}");
inline constexpr GUID CLSID_XActionDispatchTable = QelMakeGuid("{29A8253B-8262-44AD-BAB7-A6DFBCE1F8E1}");

class IXActionDispatchTable : public IXTypedObject
{
public:
    // Adds a binding of this table (kind: XActionMethods.h); answers 0.
    virtual HRESULT AddMethod(XContainerClass* pClass, QelActionMethod_t pfnMethod, uint16_t uKind) = 0;
    // Removes the first binding added for that class and method; E_FAIL when there is none.
    virtual HRESULT RemoveMethod(XContainerClass* pClass, QelActionMethod_t pfnMethod) = 0;
    // Holds a reference to the new base (null allowed) and lets go of the old one; answers 0.
    virtual HRESULT SetBase(IXActionDispatchTable* pBase) = 0;
    // No reference added.
    virtual IXActionDispatchTable* GetBase() = 0;
    // The method array, indexed by container class index; builds a table that is not built.
    virtual QelActionMethod_t* GetMethodTable() = 0;
};

class XActionDispatchTable : public QelObject<IXActionDispatchTable, QEL::OnHeapWithID>
{
public:
    // The class record ("XActionDispatchTable", category 0). It keeps every live table in its
    // live list; when it goes at exit before an action class record that still holds a table,
    // it has that class let go of the table first.
    class Record : public QelClass
    {
    public:
        explicit Record(const XBase::TypeDescription& info);
        ~Record() override;
    };
    static const XBase::TypeDescription c_info;
    static Record c_class;
    QelClass* GetClass() override { return &c_class; }

    QEL_BEGIN_INTERFACE_MAP(XActionDispatchTable)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXActionDispatchTable)
    QEL_END_INTERFACE_MAP()

    // The class's factory: a new table (count 0) in the class's live list.
    static IXUnknown* Create();
    // Every live table builds again on its next GetMethodTable.
    static void InvalidateAll();

    HRESULT AddMethod(XContainerClass* pClass, QelActionMethod_t pfnMethod, uint16_t uKind) override;
    HRESULT RemoveMethod(XContainerClass* pClass, QelActionMethod_t pfnMethod) override;
    // A base that is not a dispatch table is reported and held, but builds take nothing from it.
    HRESULT SetBase(IXActionDispatchTable* pBase) override;
    IXActionDispatchTable* GetBase() override { return m_pBase; }
    QelActionMethod_t* GetMethodTable() override;

    // The number of entries of the array GetMethodTable answers (building the table first).
    uint32_t GetMethodCount();
    // The binding bytes of the array GetMethodTable answers (building the table first).
    const uint8_t* GetBindingTable();

    // The owner side: a class table belongs to its action class, an instance table to its action.
    void SetClassOwner(XActionClass* pOwner);
    void SetActionOwner(XActionBase* pOwner);
    XActionClass* GetClassOwner() const { return m_pOwnerClass; }
    XActionBase* GetActionOwner() const { return m_pOwnerAction; }

    bool IsBuilt() const { return (m_uFlags & kBuilt) != 0; }
    bool IsClassTable() const { return (m_uFlags & kClassTable) != 0; }

    // The live tables, for walks over all of them.
    static XActionDispatchTable* FromLive(QelObjectBase* pObj);

private:
    static constexpr uint8_t kBuilt = 0x01;
    static constexpr uint8_t kClassTable = 0x02;
    static constexpr uint8_t kNoOwnBindings = 0x04;

    struct OwnBinding
    {
        XContainerClass* pClass;
        QelActionMethod_t pfnMethod;
        uint16_t uKind;
    };

    XActionDispatchTable();
    ~XActionDispatchTable() override = default;
    void FinalRelease() override;

    // True when the table hands out its base's array unchanged.
    bool SharesBaseArray() const { return !IsClassTable() && (m_uFlags & kNoOwnBindings) != 0; }
    // The table this one starts from: the set base, or for an instance table without one, the
    // class table of its action's class (held from then on). Null for a root class table.
    XActionDispatchTable* ResolveBase();
    void Build();

    std::vector<QelActionMethod_t> m_MethodTable;
    uint8_t m_uFlags;
    QelPtr<IXActionDispatchTable> m_pBase;
    std::vector<OwnBinding> m_ownBindings;
    std::vector<uint8_t> m_MethodBindingTable;
    XActionClass* m_pOwnerClass;
    XActionBase* m_pOwnerAction;
};
