#pragma once
// What actions dispatch to: the method type, the two ready-made methods, the binding kinds and
// the static method-binding lists through which modules bind methods to container classes.
//
// A binding list is a component-registry entry of kind ComponentRegistry::kKind_Methods whose
// class id names the action class; its rows end with a row whose class id is null (and whose
// method must be null too):
//
//     const XActionMethodBinding g_drawRows[] = {
//         {&CLSID_XShape, &DrawShape, kActionBindIndex_Inherit, 0},
//         {&CLSID_XSkinShape, &DrawSkinSse, kActionBindIndex_Inherit, kActionFeature_Sse},
//         {nullptr, nullptr, 0, 0},
//     };
//     XActionMethodList g_drawMethods(&CLSID_XDrawAction, "XDrawAction_Methods", g_drawRows);
//     ...
//     ComponentRegistry::AddPending(&g_drawMethods);   // from the library's registration

#include "XBase/ComponentRegistry.h"
#include "XBase/QelTypes.h"

#include <cstdint>

class XActionBase;
class XContainer;

// Handles one container for an action: 0 (or positive) success, negative failure.
using QelActionMethod_t = HRESULT (*)(XActionBase* pAction, XContainer* pContainer);

// A method's answer that ends a traversal without an error.
inline constexpr HRESULT kActionResult_StopTraversal = static_cast<HRESULT>(0x90000005u);

// Does nothing and answers 0: the method of every class nothing binds.
HRESULT QelActionDefaultMethod(XActionBase* pAction, XContainer* pContainer);
// Does nothing and answers kActionResult_StopTraversal.
HRESULT QelActionStopMethod(XActionBase* pAction, XContainer* pContainer);

// Binding kinds: bit 0 binds the class only (else its subclasses too), bit 1 makes the binding
// strong (only a strong binding replaces it).
enum : uint16_t
{
    kActionBind_Inherit = 0,
    kActionBind_ClassOnly = 1,
    kActionBind_Strong = 2,
    kActionBind_StrongClassOnly = 3,
};

// The kind index of a static row; indices 0 and 1 both bind weakly with subclasses.
enum : uint32_t
{
    kActionBindIndex_Inherit = 0,
    kActionBindIndex_Own = 1,
    kActionBindIndex_Strong = 2,
    kActionBindIndex_StrongClassOnly = 3,
};

// Processor features a row may require; a row applies only when the processor has them all.
enum : uint8_t
{
    kActionFeature_Sse = 0x01,    // processor feature flag bit 0
    kActionFeature_Bit2 = 0x02,   // processor feature flag bit 2
};

struct XActionMethodBinding
{
    const GUID* pClassId;  // a container class id; null ends the list
    QelActionMethod_t pfnMethod;
    uint32_t uKindIndex;
    uint8_t uFeatureMask;
};

struct XActionMethodList : QelComponentEntry
{
    XActionMethodList(const GUID* pActionClassId, const char* pszName, const XActionMethodBinding* pRows)
        : QelComponentEntry{nullptr, ComponentRegistry::kKind_Methods, 0, pActionClassId, pszName, nullptr},
          m_pRows(pRows)
    {
    }

    const XActionMethodBinding* m_pRows;
};
