/*
 * Finds the first object met in a scene graph walk whose name matches a search string, or a chain
 * of names separated by '|'. The methods bound to node, shape, shader and skin classes test names
 * through TestName and TestParameter; a match records the object and returns a failing code that
 * unwinds the walk, which Apply turns into success. In a path, m_uDepth picks the component being
 * sought: a method raises it below an object that matched and lowers it again if nothing was found
 * there. The search string must be set before Apply.
 */
#include "XS/XSearchAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XInteriorNode.h"
#include "XS/XNamedAttribute.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkin.h"
#include "XS/XSlShader.h"
#include "XS/XUniform.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/QelAssert.h"

#include <cstring>

XACTION_IMPLEMENT_CLASS(XSearchAction, XAction, &CLSID_XSearchAction);

namespace {

constexpr size_t kBufferSize = 1024;

}  // namespace

XSearchAction::XSearchAction() : QelActionImpl(c_class) {}

HRESULT XSearchAction::SetSearchString(const char* pszSearch)
{
    // A null string is refused before anything is changed, so the previous search stays set.
    if (!pszSearch) {
        QelAssertFailed(__FILE__, __LINE__, "pszSearchIn && \"QelStrchr does not handle NULL strings\"");
        return E_POINTER;
    }
    m_Components.clear();
    m_bPathMode = std::strchr(pszSearch, '|') != nullptr;
    if (!m_bPathMode) {
        m_Name = pszSearch;
        return S_OK;
    }
    // Splits at each bar and keeps empty pieces: "a||b" gives "a", an empty component and "b", and
    // "a|" ends with an empty one. A piece of 1024 characters or more is reported but still stored
    // whole.
    const char* pszStart = pszSearch;
    for (;;) {
        const char* pszPath = std::strchr(pszStart, '|');
        const char* pszEnd = pszPath ? pszPath : pszStart + std::strlen(pszStart);
        if (static_cast<size_t>(pszEnd - pszStart) >= kBufferSize)
            QelAssertFailed(__FILE__, __LINE__,
                            "pszPath-pszStart < (int32)kBufferSize && \"Path component is too big for internal buffer\"");
        m_Components.emplace_back(pszStart, pszEnd);
        if (!pszPath) break;
        pszStart = pszPath + 1;
    }
    return S_OK;
}

HRESULT XSearchAction::BeginApply(XContainer*)
{
    // A walk that stopped on a match leaves the trail filled and perhaps the depth raised, so both
    // must be reset before the next one. The search string is kept, so one action can be applied
    // again.
    m_pFound = nullptr;
    m_uDepth = 0;
    m_Trail.clear();
    m_KeyForm = kEitherKey;
    return S_OK;
}

HRESULT XSearchAction::Apply(XContainer* pContainer)
{
    const HRESULT hr = QelActionImpl::Apply(pContainer);
    // The stop code counts as a failure, which is what carries it up through the walk. A walk that
    // runs to its end has found nothing, so success from the base becomes E_FAIL.
    if (hr == kStopCode) return S_OK;
    return XFAILED(hr) ? hr : E_FAIL;
}

XContainer* const* XSearchAction::GetFoundTrail(uint32_t* pCount)
{
    if (pCount) *pCount = static_cast<uint32_t>(m_Trail.size());
    return m_Trail.empty() ? nullptr : m_Trail.data();
}

HRESULT XSearchAction::AppendFoundTrailNames(XString& out)
{
    bool bFirst = true;
    for (XContainer* pEntry : m_Trail) {
        // Entries that are neither node nor shader, and those with an empty name, are skipped
        // along with their bar: "Car", an unnamed node and "Wheel" append "Car|Wheel". Text
        // already in out stays.
        const XString* pName = nullptr;
        if (XNode* pNode = QelDynamicCast<XNode>(pEntry)) pName = &pNode->GetName();
        else if (XShader* pShader = QelDynamicCast<XShader>(pEntry)) pName = &pShader->GetName();
        if (!pName || pName->IsEmpty()) continue;
        if (!bFirst) out.Append('|');
        out.Append(pName->CStr());
        bFirst = false;
    }
    return S_OK;
}

const std::string& XSearchAction::Key() const
{
    static const std::string s_empty;
    if (!m_bPathMode) return m_Name;
    return m_uDepth < m_Components.size() ? m_Components[m_uDepth] : s_empty;
}

HRESULT XSearchAction::TestName(const XString& name, XContainer* pFound)
{
    // With "Car|Wheel", a node Car at depth 0 answers kIntermediate, as 0 + 1 < 2; a Wheel at
    // depth 1 meets the last component and stops the walk.
    if (Key() != name.CStr()) return kNoMatch;
    if (m_bPathMode && m_uDepth + 1 < m_Components.size()) return kIntermediate;
    m_pFound = pFound;
    m_Trail.push_back(pFound);
    return kStopCode;
}

HRESULT XSearchAction::TestParameter(const XString& name, XContainer* pOwner, XContainer* pFound)
{
    const std::string& key = Key();
    bool bMatch = m_KeyForm != kChannelKey && key == name.CStr();
    // The key "DiffuseG" fits a parameter named "Diffuse": the key without its last letter must
    // equal the whole name. The exact test comes first, and m_KeyForm can switch off either one.
    if (!bMatch && m_KeyForm != kExactKey && !key.empty() &&
        (key.back() == 'R' || key.back() == 'G' || key.back() == 'B'))
        bMatch = key.compare(0, key.size() - 1, name.CStr()) == 0;
    if (!bMatch) return kNoMatch;
    if (m_bPathMode && m_uDepth + 1 < m_Components.size()) return kIntermediate;
    m_pFound = pFound;
    m_Trail.push_back(pOwner);
    m_Trail.push_back(pFound);
    return kStopCode;
}

HRESULT XSearchAction::NodeMethod(XActionBase* pAction, XContainer* pContainer)
{
    return static_cast<XSearchAction*>(pAction)->TestName(static_cast<XNode*>(pContainer)->GetName(), pContainer);
}

HRESULT XSearchAction::SearchInterior(XContainer* pContainer)
{
    auto* pNode = static_cast<XInteriorNode*>(pContainer);
    const HRESULT r = TestName(pNode->GetName(), pNode);
    if (XFAILED(r)) return r;
    // The children are searched even when this node does not match, still with the same key, so
    // "Car|Wheel" finds a Wheel any number of levels below Car. A final match was already pushed
    // by TestName; this push is for a node passed through.
    m_Trail.push_back(pNode);
    const bool bRaised = m_bPathMode && r == kIntermediate;
    if (bRaised) ++m_uDepth;
    const HRESULT hr = TraverseChildren(pNode, this);
    // Leaves without undoing the push or the depth: on a match the trail must keep the nodes that
    // lead to the object.
    if (XFAILED(hr)) return hr;
    if (bRaised) --m_uDepth;
    m_Trail.pop_back();
    return S_OK;
}

HRESULT XSearchAction::InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer)
{
    return static_cast<XSearchAction*>(pAction)->SearchInterior(pContainer);
}

HRESULT XSearchAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XSearchAction*>(pAction);
    auto* pShape = static_cast<XShape*>(pContainer);
    const HRESULT r = pThis->TestName(pShape->GetName(), pShape);
    if (r == kStopCode) return r;
    // A shape without a shader has nothing more to search. A shape named by the path's component
    // (meshes name a material's shape and shader alike) hands the rest of the path to its shader.
    XShader* pShader = pShape->GetShader();
    HRESULT (*pfnShader)(XActionBase*, XContainer*) = nullptr;
    if (QelDynamicCast<XPsShaderInstance>(pShader)) pfnShader = &PsShaderInstanceMethod;
    else if (QelDynamicCast<XSlShaderInstance>(pShader)) pfnShader = &SlShaderInstanceMethod;
    if (pfnShader) {
        // A matching shape moves the key on for its shader. With shape and shader both named Body,
        // "Body|Color" seeks Color among the values, because the shader's name no longer fits the
        // key, while "Body|Body|Color" uses up a component on each.
        const bool bRaised = r == kIntermediate;
        if (bRaised) ++pThis->m_uDepth;
        const HRESULT hr = pfnShader(pAction, pShader);
        if (hr == kStopCode) return hr;
        if (bRaised) --pThis->m_uDepth;
    }
    return S_OK;
}

template <class TestValue>
HRESULT XSearchAction::SearchShaderInstance(XShader* pInstance, uint32_t nValues, TestValue&& testValue)
{
    // The values are compared with the exact key first, so that one whose own name ends in R, G
    // or B ("WaterColB") is found even beside the colour its name would otherwise stand for
    // ("WaterCol"); then with the key without its channel letter.
    const auto searchValues = [&]() -> HRESULT {
        HRESULT hr = kNoMatch;
        for (const KeyForm form : {kExactKey, kChannelKey}) {
            m_KeyForm = form;
            for (uint32_t i = 0; i < nValues && hr != kStopCode; ++i)
                if (testValue(i) == kStopCode) hr = kStopCode;
            if (hr == kStopCode) break;
        }
        m_KeyForm = kEitherKey;
        return hr;
    };
    // The instance's own name is tested before its values, so the instance wins over a value of
    // the same name.
    const HRESULT r = TestName(pInstance->GetName(), pInstance);
    if (r == kStopCode) return r;
    if (r == kNoMatch) return searchValues();
    ++m_uDepth;
    const HRESULT hr = searchValues();
    if (hr == kStopCode) return hr;
    --m_uDepth;
    return kIntermediate;
}

HRESULT XSearchAction::PsShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pInstance = static_cast<XPsShaderInstance*>(pContainer);
    return static_cast<XSearchAction*>(pAction)->SearchShaderInstance(
        pInstance, pInstance->GetUniformCount(), [&](uint32_t i) -> HRESULT {
            XUniformInstance* pUniform = pInstance->GetUniform(i);
            return pUniform ? UniformInstanceMethod(pAction, pUniform) : kNoMatch;
        });
}

HRESULT XSearchAction::SlShaderInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pInstance = static_cast<XSlShaderInstance*>(pContainer);
    return static_cast<XSearchAction*>(pAction)->SearchShaderInstance(
        pInstance, pInstance->GetAttributeCount(), [&](uint32_t i) -> HRESULT {
            XNamedAttribute* pAttribute = pInstance->GetAttribute(i);
            return pAttribute ? NamedAttributeMethod(pAction, pAttribute) : kNoMatch;
        });
}

HRESULT XSearchAction::NamedAttributeMethod(XActionBase* pAction, XContainer* pContainer)
{
    // An attribute without data has no value to hand out, as a uniform instance without contents.
    auto* pAttribute = static_cast<XNamedAttribute*>(pContainer);
    XData* pData = pAttribute->GetData();
    if (!pData) return kNoMatch;
    return static_cast<XSearchAction*>(pAction)->TestParameter(pAttribute->GetAttributeName(), pAttribute, pData);
}

HRESULT XSearchAction::UniformInstanceMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pInstance = static_cast<XUniformInstance*>(pContainer);
    XUniform* pContents = pInstance->GetContents();
    if (!pContents) return kNoMatch;
    // The name tested is that of the contents, and they become the result; the instance appears
    // only in the trail, just before them.
    return static_cast<XSearchAction*>(pAction)->TestParameter(pContents->GetName(), pInstance, pContents);
}

HRESULT XSearchAction::SkinMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pThis = static_cast<XSearchAction*>(pAction);
    auto* pSkin = static_cast<XSkin*>(pContainer);
    // The skeleton is dispatched before the children, so a bone wins over a child of the same
    // name. SearchInterior then tests the skin's name again with the same outcome, since depth and
    // trail are back where they were.
    XNode* pSkeleton = pSkin->GetSkeleton();
    if (!pSkeleton) return pThis->SearchInterior(pSkin);
    const HRESULT r = pThis->TestName(pSkin->GetName(), pSkin);
    if (XFAILED(r)) return r;
    // With a plain name the skin is left off the trail to a bone. In path mode it is pushed, and
    // the depth rises if its name matched, so "Hero|Hand" finds the bone Hand of the skin Hero.
    if (!pThis->m_bPathMode) {
        const HRESULT hr = Dispatch(pAction, pSkeleton);
        if (XFAILED(hr)) return hr;
    } else {
        const bool bRaised = r == kIntermediate;
        if (bRaised) ++pThis->m_uDepth;
        pThis->m_Trail.push_back(pSkin);
        const HRESULT hr = Dispatch(pAction, pSkeleton);
        if (XFAILED(hr)) return hr;
        pThis->m_Trail.pop_back();
        if (bRaised) --pThis->m_uDepth;
    }
    return pThis->SearchInterior(pSkin);
}

void RegisterSearchMethods()
{
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XInteriorNode, &XSearchAction::InteriorNodeMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XNode, &XSearchAction::NodeMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XShape, &XSearchAction::ShapeMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XSlShaderInstance, &XSearchAction::SlShaderInstanceMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XNamedAttribute, &XSearchAction::NamedAttributeMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XPsShaderInstance, &XSearchAction::PsShaderInstanceMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XUniformInstance, &XSearchAction::UniformInstanceMethod, kActionBindIndex_Inherit, 0},
        {&CLSID_XSkin, &XSearchAction::SkinMethod, kActionBindIndex_Inherit, 0},
        {nullptr, nullptr, 0, 0},
    };
    // AddPending receives an address, so the list and its rows are static and outlive this call.
    static XActionMethodList s_methods(&CLSID_XSearchAction, "XSearchAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
