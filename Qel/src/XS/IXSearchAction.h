#pragma once
// Finds a node of a scene graph by name, or by a path of names separated by "|" that need not
// name consecutive levels, and reports the chain of nodes that leads to it. Shapes are looked
// into: their shader instances, and the uniforms or named attributes of those, are found by name
// too (a value's key may add R, G or B to the name, for one channel of a colour). Matching is
// exact and case-sensitive. Apply answers 0 on a match, E_FAIL when the whole graph was searched
// without one.

#include "XCtr/XAction.h"

#include "XBase/XString.h"

inline constexpr GUID CLSID_XSearchAction = QelMakeGuid("{F72BE269-5067-4CDC-8BE1-87F923F01017}");
inline constexpr GUID IID_IXSearchAction = QelMakeGuid("{6B0E3F41-8C27-4D5A-9E16-2F4A7C9D0B53}");

class IXSearchAction : public IXAction
{
public:
    // A null string is reported and answers E_POINTER, the search kept.
    virtual HRESULT SetSearchString(const char* pszSearch) = 0;
    // The node, uniform or attribute data matched; no reference added.
    virtual XContainer* GetFoundNode() = 0;
    // The chain from the root to the match (interior nodes entered, then the match); writes its
    // length.
    virtual XContainer* const* GetFoundTrail(uint32_t* pCount) = 0;
    // Appends the names of the trail's nodes and shaders, "|" between them; out is not cleared.
    virtual HRESULT AppendFoundTrailNames(XString& out) = 0;
};
