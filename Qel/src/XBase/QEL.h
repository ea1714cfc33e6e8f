#pragma once
// Interface maps and the interface query over them.
//
// Each class that answers queries has one static interface map: entries ended by one whose
// pFunc is null. The first entry must be an offset entry; it also answers queries for IXUnknown.
//
//     class XFoo : public QelObject<IXFoo, QEL::OnHeap>, public IXBar
//     {
//         QEL_BEGIN_INTERFACE_MAP(XFoo)
//             QEL_INTERFACE_ENTRY(IXFoo)
//             QEL_INTERFACE_ENTRY(IXBar)
//             QEL_INTERFACE_ENTRY_CHAIN(XFooBase)     // the base class's map
//         QEL_END_INTERFACE_MAP()
//     };
//
// QEL_INTERFACE_ENTRY(I) takes the identifier IID_I. The map is built on the first query
// (a function-local static), so it never depends on the order of static initialisation.

#include "XBase/IXUnknown.h"

#include <cstddef>
#include <cstdint>

// A function entry: called as pFunc(object, riid, ppv, dw).
using _QEL_CREATORARGFUNC = HRESULT(void* pThis, const GUID& riid, void** ppv, uintptr_t dw);

struct QEL_INTMAP_ENTRY
{
    const GUID* piid;             // null: a blind entry, tried for every identifier
    uintptr_t dw;                 // offset entry: byte offset of the interface; else the function's argument
    _QEL_CREATORARGFUNC* pFunc;   // QEL_OFFSET_ENTRY, null at the end, or a function
};

// The pFunc value that marks an offset entry.
inline _QEL_CREATORARGFUNC* const QEL_OFFSET_ENTRY = reinterpret_cast<_QEL_CREATORARGFUNC*>(uintptr_t{1});

// The argument of a chain entry: another map, queried for the object address plus dwOffset.
struct QEL_CHAIN_DATA
{
    uintptr_t dwOffset;
    const QEL_INTMAP_ENTRY* (*pfnGetMap)();
};

HRESULT QelInternalQueryInterface(const QEL_INTMAP_ENTRY* pEntries, void* pThis, const GUID& riid, void** ppv);

// The chain entry's function: dw is the address of a QEL_CHAIN_DATA.
HRESULT QelChainQueryInterface(void* pThis, const GUID& riid, void** ppv, uintptr_t dw);

// Byte offset of base B inside an object of class D, from the conversion of a made-up, suitably
// aligned address that is never dereferenced.
template <class B, class D>
uintptr_t QelOffsetOfBase()
{
    constexpr uintptr_t kProbe = 0x10000;
    static_assert(kProbe % alignof(D) == 0);
    D* pDerived = reinterpret_cast<D*>(kProbe);
    return reinterpret_cast<uintptr_t>(static_cast<B*>(pDerived)) - kProbe;
}

template <class B, class D>
const QEL_CHAIN_DATA* QelChainDataOf()
{
    static const QEL_CHAIN_DATA s_data = {QelOffsetOfBase<B, D>(), &B::QelGetInterfaceMap};
    return &s_data;
}

#define QEL_BEGIN_INTERFACE_MAP(Class)                                                        \
public:                                                                                       \
    HRESULT QueryInterface(const GUID& riid, void** ppv) override                             \
    {                                                                                         \
        return QelInternalQueryInterface(QelGetInterfaceMap(), static_cast<Class*>(this), riid, ppv); \
    }                                                                                         \
    static const QEL_INTMAP_ENTRY* QelGetInterfaceMap()                                       \
    {                                                                                         \
        using QelMapClass = Class;                                                            \
        static const QEL_INTMAP_ENTRY s_entries[] = {

#define QEL_INTERFACE_ENTRY(I) {&IID_##I, QelOffsetOfBase<I, QelMapClass>(), QEL_OFFSET_ENTRY},

#define QEL_INTERFACE_ENTRY_IID(iid, I) {&(iid), QelOffsetOfBase<I, QelMapClass>(), QEL_OFFSET_ENTRY},

#define QEL_INTERFACE_ENTRY_FUNC(iid, dw, func) {&(iid), (dw), (func)},

#define QEL_INTERFACE_ENTRY_FUNC_BLIND(dw, func) {nullptr, (dw), (func)},

#define QEL_INTERFACE_ENTRY_CHAIN(Base) \
    {nullptr, reinterpret_cast<uintptr_t>(QelChainDataOf<Base, QelMapClass>()), &QelChainQueryInterface},

#define QEL_END_INTERFACE_MAP()   \
            {nullptr, 0, nullptr} \
        };                        \
        return s_entries;         \
    }
