#pragma once
// A named point of a scene graph (a gadget's launch point, a tail locator, a mesh's locator),
// found once by the name of its transform group. The element keeps counted references to the
// chain of matrices from the outermost enclosing transform down to the found group's own, so the
// point's transform is composed from their current values whenever it is wanted, without a new
// search.
//
// A transform group is a group whose core is an XMatrix or a class derived from it. A lookup
// without a name finds the first transform group that lies below exactly one enclosing
// transform. The search walks the graph depth first, children in order; the first group that
// matches wins.
//
// The search state is one set for the whole program: one lookup runs at a time, on one thread.
// A lookup started while another runs (from a method of its traversal) is reported and fails
// without touching the running one.

#include "XBase/QelRefArray.h"
#include "XBase/XString.h"

#include "XMath/XMatrix43.h"

#include <cstdint>

class XActionBase;
class XContainer;

struct NodeTransformElement
{
    // The found chain, outermost first; empty until a lookup succeeds.
    QelRefArray m_Matrices;
    // The name that was found (empty for a lookup without one) and its hash.
    XString m_Name;
    uint32_t m_uNameHash = 0;

    NodeTransformElement() = default;
    NodeTransformElement(const NodeTransformElement&) = delete;
    NodeTransformElement& operator=(const NodeTransformElement&) = delete;
    ~NodeTransformElement() { Clear(*this); }

    // Searches the graph below pRoot for the transform group named pszName (null or empty: the
    // first transform group below exactly one enclosing transform) and fills the element: 0.
    // E_FAIL when nothing matches, for a null root, and for a lookup nested in a running one;
    // the element is then left as it was.
    static HRESULT Find(const char* pszName, NodeTransformElement& element, XContainer* pRoot);
    // The found point's transform: maps a point of the found group's frame into the root's
    // frame (the innermost matrix acts first). The identity for an element never found.
    static void GetTransform(const NodeTransformElement& element, XMatrix43f& out);
    // Releases the matrices and empties the name.
    static void Clear(NodeTransformElement& element);

    // The mesh entity's names for Find and GetTransform.
    static HRESULT FindChain(const char* pszName, NodeTransformElement& element, XContainer* pRoot)
    {
        return Find(pszName, element, pRoot);
    }
    static void Compose(const NodeTransformElement& element, XMatrix43f& out) { GetTransform(element, out); }

    // The name hash: seed 5381, h = (h * 33) XOR byte, letter case kept.
    static uint32_t HashName(const char* pszName);

    // The search's methods, bound on its traversal for XGroup and XMatrix (with their subclasses).
    static HRESULT OnGroup(XActionBase* pAction, XContainer* pContainer);
    static HRESULT OnMatrix(XActionBase* pAction, XContainer* pContainer);

private:
    // The running search; valid only during Find.
    static NodeTransformElement* s_pCurrent;
    static const char* s_pszSought;
    static int32_t s_nCountdown;
    static QelRefArray s_Working;
};
