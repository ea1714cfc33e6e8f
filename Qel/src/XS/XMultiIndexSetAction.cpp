/*
 * Converts indexed geometry from one shared 16-bit index list to a separate list for each
 * attribute set. IndexedGeoSetMethod checks a geometry set, unshares its attribute sets, opens a
 * multi-index set and dispatches the attribute sets. AttributeMethod then drops duplicate and
 * unreferenced values from each and stores its new index list in the open multi-index set.
 * EndGeoSet installs the result last, because until then each attribute set reads the original
 * indices from the geometry set.
 */
#include "XS/XMultiIndexSetAction.h"

#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XVertexAttributeSets.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <map>
#include <vector>

XACTION_IMPLEMENT_CLASS(XMultiIndexSetAction, XAction, &CLSID_XMultiIndexSetAction);

namespace {

// Creates the object through the factory by the GUID of T, and returns null if that fails. The
// casts go down the inheritance chain without a check, so the factory must create a T for that
// GUID.
template <class T>
QelPtr<T> NewMultiIndexContainer()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<XContainer*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown))));
}

// Reads the count from what Release returns, leaving it unchanged overall: with one holder it goes
// from 1 to 2 and back to 1. The caller must know that someone holds the object, or Release would
// destroy it.
uint32_t ContainerRefCount(XContainer* pContainer)
{
    pContainer->AddRef();
    return pContainer->Release();
}

// The attribute sets a conversion compacts, with the field of the multi-index set that receives
// each one's index list.
struct AttributeKind
{
    XContainerClass* pClass;
    // Returns whatever set is installed in this slot, which may be null or of a class other than
    // pClass. Check it with KindOfAttributeSet before calling pfnValueCount, which casts without a
    // test.
    XContainer* (*pfnGet)(XIndexedGeoSet*);
    uint32_t (*pfnValueCount)(XContainer*);
    void (*pfnSetSet)(XIndexedGeoSet*, XContainer*);
    void (*pfnSetIndices)(XMultiIndexSet*, XIndexArray*);
};

// One row for each attribute class that AttributeMethod is bound to. A class bound there without a
// row here would leave its method with no place to store the indices.
const AttributeKind kMultiIndexKinds[] = {
    {&XCoord3fSet::c_class, [](XIndexedGeoSet* p) -> XContainer* { return p->GetCoordSet(); },
     [](XContainer* s) { return static_cast<XCoord3fSet*>(s)->GetCount(); },
     [](XIndexedGeoSet* p, XContainer* s) { p->SetCoordSet(static_cast<XCoordSet*>(s)); },
     [](XMultiIndexSet* p, XIndexArray* i) { p->SetPositionIndices(i); }},
    {&XNormal3fSet::c_class, [](XIndexedGeoSet* p) -> XContainer* { return p->GetNormalSet(); },
     [](XContainer* s) { return static_cast<XNormal3fSet*>(s)->GetCount(); },
     [](XIndexedGeoSet* p, XContainer* s) { p->SetNormalSet(static_cast<XNormalSet*>(s)); },
     [](XMultiIndexSet* p, XIndexArray* i) { p->SetNormalIndices(i); }},
    {&XColor4ubSet::c_class, [](XIndexedGeoSet* p) -> XContainer* { return p->GetColorSet(); },
     [](XContainer* s) { return static_cast<XColor4ubSet*>(s)->GetCount(); },
     [](XIndexedGeoSet* p, XContainer* s) { p->SetColorSet(static_cast<XColorSet*>(s)); },
     [](XMultiIndexSet* p, XIndexArray* i) { p->SetColorIndices(i); }},
    {&XTexCoord2fSet::c_class, [](XIndexedGeoSet* p) -> XContainer* { return p->GetTexCoordSet(); },
     [](XContainer* s) { return static_cast<XTexCoord2fSet*>(s)->GetCount(); },
     [](XIndexedGeoSet* p, XContainer* s) { p->SetTexCoordSet(static_cast<XTexCoordSet*>(s)); },
     [](XMultiIndexSet* p, XIndexArray* i) { p->SetTexCoordIndices(i); }},
};

// The kind whose class pContainer is (or derives from), or null.
const AttributeKind* KindOfAttributeSet(XContainer* pContainer)
{
    if (!pContainer) return nullptr;
    for (const AttributeKind& kind : kMultiIndexKinds)
        if (pContainer->GetClass()->IsKindOf(kind.pClass)) return &kind;
    return nullptr;
}

// The geometry set's installed 16-bit index set, or null.
XIndexSet* PlainIndexSetOf(XIndexedGeoSet* pSet)
{
    XIndexArray* pIndices = pSet->GetIndexSet();
    if (!pIndices || !pIndices->GetClass()->IsKindOf(&XIndexSet::c_class)) return nullptr;
    return static_cast<XIndexSet*>(pIndices);
}

// What equality sees of a value: the bits of each float component with -0 taken as 0, or each
// colour byte. A value with a NaN component equals nothing and has no key.
template <class Element>
bool EqualityKey(const Element& value, std::array<uint32_t, 3>& key)
{
    // Zeroing fills the words a smaller element does not use, so they compare equal. Texture
    // coordinates (0.5, -0) give the key 0x3F000000, 0, 0.
    key = {};
    if constexpr (std::is_same_v<Element, XColor4ub>) {
        std::memcpy(key.data(), &value, sizeof value);
        return true;
    } else {
        constexpr size_t nFloats = sizeof(Element) / sizeof(float);
        float components[nFloats];
        std::memcpy(components, &value, sizeof value);
        for (size_t n = 0; n < nFloats; ++n) {
            // Only a NaN differs from itself.
            if (components[n] != components[n]) return false;
            // -0 equals 0 but has its sign bit set, so its raw bits would put the two in different
            // groups.
            key[n] = components[n] == 0.0f ? 0u : std::bit_cast<uint32_t>(components[n]);
        }
        return true;
    }
}

}  // namespace

XMultiIndexSetAction::~XMultiIndexSetAction()
{
    if (m_pCurrentMultiIndexSet) m_pCurrentMultiIndexSet->Release();
}

HRESULT XMultiIndexSetAction::SetIndexOption(int32_t nOption)
{
    m_nIndexOption = nOption;
    return S_OK;
}

// Drops any conversion still open before starting a new one. Both current pointers are cleared
// before the creation, so after a failure EndGeoSet and AttributeMethod find nothing to work on.
HRESULT XMultiIndexSetAction::BeginGeoSet(XIndexedGeoSet* pSet)
{
    if (!pSet) return E_POINTER;
    if (m_pCurrentMultiIndexSet) m_pCurrentMultiIndexSet->Release();
    m_pCurrentMultiIndexSet = nullptr;
    m_pCurrentGeoSet = nullptr;
    QelPtr<XMultiIndexSet> pMulti = NewMultiIndexContainer<XMultiIndexSet>();
    if (!pMulti) return E_FAIL;
    // Borrowed without a reference: the geometry set must outlive the conversion, up to EndGeoSet.
    m_pCurrentGeoSet = pSet;
    m_pCurrentMultiIndexSet = pMulti;
    // The action's own reference, since pMulti gives up its one on return. EndGeoSet, the next
    // BeginGeoSet or the destructor releases it.
    m_pCurrentMultiIndexSet->AddRef();
    return S_OK;
}

HRESULT XMultiIndexSetAction::EndGeoSet()
{
    if (!m_pCurrentGeoSet || !m_pCurrentMultiIndexSet) return E_FAIL;
    // Installed before the action releases its reference, so the multi-index set stays alive
    // during the hand-over. This replaces the 16-bit index set that the attribute methods read.
    m_pCurrentGeoSet->SetIndexSet(m_pCurrentMultiIndexSet);
    m_pCurrentGeoSet = nullptr;
    m_pCurrentMultiIndexSet->Release();
    m_pCurrentMultiIndexSet = nullptr;
    return S_OK;
}

// The set must have a plain 16-bit index set, which the caller has tested. Testing the highest
// index is enough: with a highest index of 11, 12 positions pass but 8 normals fail.
bool XMultiIndexSetAction::IndicesFitValues(XIndexedGeoSet* pSet)
{
    const XIndexSet* pIndices = PlainIndexSetOf(pSet);
    const uint16_t* pFirst = pIndices->GetData();
    const uint32_t nCount = pIndices->GetCount();
    // With no indices there is no highest element to read.
    if (nCount == 0) return true;
    const uint32_t uHighest = *std::max_element(pFirst, pFirst + nCount);
    for (const AttributeKind& kind : kMultiIndexKinds) {
        XContainer* pAttributes = kind.pfnGet(pSet);
        // Slots that are empty or hold another class are not compacted, so their sizes do not
        // matter.
        if (KindOfAttributeSet(pAttributes) != &kind) continue;
        const uint32_t nValues = kind.pfnValueCount(pAttributes);
        if (uHighest >= nValues) return false;
    }
    return true;
}

// Gives the geometry set its own copies of shared attribute sets. Compaction rewrites the values
// in place, and other holders still use the old order with their own indices.
void XMultiIndexSetAction::UnshareAttributeSets(XIndexedGeoSet* pSet)
{
    for (const AttributeKind& kind : kMultiIndexKinds) {
        XContainer* pAttributes = kind.pfnGet(pSet);
        if (KindOfAttributeSet(pAttributes) != &kind || ContainerRefCount(pAttributes) <= 1) continue;
        const QelPtr<XContainer> pCopy(pAttributes->Clone());
        if (pCopy) kind.pfnSetSet(pSet, pCopy);
    }
}

HRESULT XMultiIndexSetAction::IndexedGeoSetMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XMultiIndexSetAction*>(pAction);
    auto* pSet = static_cast<XIndexedGeoSet*>(pContainer);
    // Skinned sets, sets without a plain 16-bit index set (converted ones among them) stay.
    if (pSet->GetWeightSet() || !PlainIndexSetOf(pSet)) return S_OK;
    // All sets are checked before any is changed, so a bad index leaves the geometry as it was
    // instead of half converted.
    if (!IndicesFitValues(pSet)) {
        QelAssertFailed(__FILE__, __LINE__, "uIndex < nValues && \"an index lies beyond its attribute set\"");
        return S_OK;
    }
    // Must come before the loop below, which fetches the attribute sets again and so gets the
    // copies.
    UnshareAttributeSets(pSet);
    const HRESULT hr = pThis->BeginGeoSet(pSet);
    if (XFAILED(hr)) return hr;
    for (XContainer* pAttributes : {static_cast<XContainer*>(pSet->GetCoordSet()), static_cast<XContainer*>(pSet->GetNormalSet()),
                                    static_cast<XContainer*>(pSet->GetColorSet()), static_cast<XContainer*>(pSet->GetTexCoordSet())})
        if (pAttributes) Dispatch(pAction, pAttributes);
    pThis->EndGeoSet();
    return S_OK;
}

// The distinct referenced values of one attribute set, in the order of their first place, and
// each index rewritten to its value's new place. The result is what comparing every pair of
// places in turn gives: a value takes the next new place at its first occurrence when some index
// refers to it or to a value equal to it.
template <class Set>
HRESULT XMultiIndexSetAction::AttributeMethod(XActionBase* pAction, XContainer* pContainer)
{
    using Element = typename Set::ElementType;
    auto* pThis = static_cast<XMultiIndexSetAction*>(pAction);
    // An attribute set met outside an open conversion is left as it is.
    if (!pThis->m_pCurrentMultiIndexSet || !pThis->m_pCurrentGeoSet) return S_OK;
    const XIndexSet* pInstalled = PlainIndexSetOf(pThis->m_pCurrentGeoSet);
    if (!pInstalled) return S_OK;
    auto* pAttributes = static_cast<Set*>(pContainer);
    const uint32_t nValues = pAttributes->GetCount();
    // A copy, because the installed indices must stay intact for the attribute sets still to come.
    std::vector<uint16_t> indices(pInstalled->GetData(), pInstalled->GetData() + pInstalled->GetCount());
    // Indices beyond the values (a set the conversion did not check) leave the set alone.
    for (uint16_t uIndex : indices)
        if (uIndex >= nValues) return S_OK;

    // Each place's group of equal values, numbered in order of first occurrence; a lookup only.
    const Element* pValues = pAttributes->GetData();
    std::map<std::array<uint32_t, 3>, uint32_t> groupOfKey;
    std::vector<uint32_t> groupOf(nValues);
    std::vector<uint32_t> firstPlace;
    for (uint32_t n = 0; n < nValues; ++n) {
        std::array<uint32_t, 3> key;
        // A value with a NaN gets a group of its own and is not entered in the map, so later
        // values cannot join it.
        if (!EqualityKey(pValues[n], key)) {
            groupOf[n] = static_cast<uint32_t>(firstPlace.size());
            firstPlace.push_back(n);
            continue;
        }
        // An equal value already in the map keeps its group number; otherwise the next number is
        // used. Values A, B, A, C give groups 0, 1, 0, 2 with first places 0, 1, 3.
        const auto [found, bNew] = groupOfKey.try_emplace(key, static_cast<uint32_t>(firstPlace.size()));
        if (bNew) firstPlace.push_back(n);
        groupOf[n] = found->second;
    }
    std::vector<bool> referenced(firstPlace.size(), false);
    // Marks groups, not places. Indices 2, 1, 2 into A, B, A, C mark groups 0 and 1, so A and B
    // are kept, C is dropped and the indices become 0, 1, 0. An empty index list marks nothing and
    // leaves the attribute set empty.
    for (uint16_t uIndex : indices) referenced[groupOf[uIndex]] = true;
    constexpr uint32_t kUnused = 0xFFFFFFFF;
    std::vector<uint32_t> newPlace(firstPlace.size(), kUnused);
    std::vector<Element> kept;
    for (uint32_t g = 0; g < firstPlace.size(); ++g) {
        if (!referenced[g]) continue;
        newPlace[g] = static_cast<uint32_t>(kept.size());
        // Keeps the bits of the first occurrence, even if only a later equal value is referenced.
        kept.push_back(pValues[firstPlace[g]]);
    }
    // The group of each index was marked above, so kUnused is not met here. The cast loses
    // nothing: a new place is at most its group number, which is at most the old index.
    for (uint16_t& uIndex : indices) uIndex = static_cast<uint16_t>(newPlace[groupOf[uIndex]]);

    const uint32_t nKept = static_cast<uint32_t>(kept.size());
    // The values were gathered in kept first because EditData resizes the storage that pValues
    // points into; pValues must not be read after this.
    Element* pOut = pAttributes->EditData(nKept);
    std::copy(kept.begin(), kept.end(), pOut);

    // Not null, since the classes bound to this method are those of kMultiIndexKinds or derive
    // from them.
    const AttributeKind* pKind = KindOfAttributeSet(pAttributes);
    // With 255 values the highest index is 254, which fits a byte; from 256 values on the list
    // stays 16 bits wide.
    if (nKept < 256) {
        QelPtr<XIndexSet8> pNarrow = NewMultiIndexContainer<XIndexSet8>();
        if (!pNarrow) return E_FAIL;
        uint8_t* pNarrowOut = pNarrow->EditData(static_cast<uint32_t>(indices.size()));
        for (size_t n = 0; n < indices.size(); ++n) pNarrowOut[n] = static_cast<uint8_t>(indices[n]);
        pKind->pfnSetIndices(pThis->m_pCurrentMultiIndexSet, pNarrow);
    } else {
        QelPtr<XIndexSet> pWide = NewMultiIndexContainer<XIndexSet>();
        if (!pWide) return E_FAIL;
        std::copy(indices.begin(), indices.end(), pWide->EditData(static_cast<uint32_t>(indices.size())));
        pKind->pfnSetIndices(pThis->m_pCurrentMultiIndexSet, pWide);
    }
    return S_OK;
}

void RegisterMultiIndexSetMethods()
{
    // The strip and fan sets take the XIndexedGeoSet row as its subclasses; cores keep the
    // standard core method, so groups, cores and shapes lead down to the geometry.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XIndexedGeoSet, &XMultiIndexSetAction::IndexedGeoSetMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XCoord3fSet, &XMultiIndexSetAction::AttributeMethod<XCoord3fSet>, kActionBindIndex_Inherit, 0},
        {&CLSID_XNormal3fSet, &XMultiIndexSetAction::AttributeMethod<XNormal3fSet>, kActionBindIndex_Inherit, 0},
        {&CLSID_XColor4ubSet, &XMultiIndexSetAction::AttributeMethod<XColor4ubSet>, kActionBindIndex_Inherit, 0},
        {&CLSID_XTexCoord2fSet, &XMultiIndexSetAction::AttributeMethod<XTexCoord2fSet>, kActionBindIndex_Inherit, 0},
        {nullptr, nullptr, 0, 0},
    };
    // Static, like the rows, because the registry is given its address and may use it after this
    // function returns.
    static XActionMethodList s_methods(&CLSID_XMultiIndexSetAction, "XMultiIndexSetAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
