#include "XRm/XTextureReplaceAction.h"

#include "XRm/XRmObjects.h"

#include "XS/XCustomizeTexturesAction.h"
#include "XS/XPsTextureReference.h"
#include "XS/XTextureMap.h"

#include "XCtr/XFieldDescriptor.h"

#include "XBase/ComponentRegistry.h"

#include <cstring>

XACTION_IMPLEMENT_CLASS(XTextureReplaceAction, XAction, &CLSID_XTextureReplaceAction);

namespace {

const XActionMethodBinding kTextureReplaceRows[] = {
    {&CLSID_XPsTextureReference, &XTextureReplaceAction::ReplaceTexture, kActionBindIndex_Inherit, 0},
    {nullptr, nullptr, 0, 0},
};

XActionMethodList g_textureReplaceMethods(&CLSID_XTextureReplaceAction, "XTextureReplaceAction_Methods",
                                          kTextureReplaceRows);

bool TextureNamesMatch(const XString& a, const XString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.CStr(), b.CStr(), a.GetLength()) == 0;
}

// The mip levels of the new map worked out again from its image: the customising action with mip
// calculation on in mode 1, its other options as they start.
void RecalculateMipMaps(XTextureMap* pMap)
{
    // Made by class id: a program without the class reports it once and skips the step.
    const QelPtr<IXUnknown> pUnknown = XRmObjects::CreateObject(CLSID_XCustomizeTexturesAction, "XCustomizeTexturesAction");
    IXCustomizeTexturesAction* pCustomizeRaw = nullptr;
    if (!pUnknown ||
        XFAILED(pUnknown->QueryInterface(IID_IXCustomizeTexturesAction, reinterpret_cast<void**>(&pCustomizeRaw))))
        return;
    QelPtr<IXCustomizeTexturesAction> pCustomize;
    pCustomize.Attach(pCustomizeRaw);
    pCustomize->SetCalculateMipMaps(true);
    pCustomize->SetMipMapMode(1);
    pCustomize->Apply(pMap);
}

// Every field of the old map: all of them for a plain XOglTextureMap, those the two classes share
// (the new class's, which come first) for a map of a derived class.
void CopyMapFields(XOglTextureMap* pNew, XTextureMap* pOld)
{
    if (pOld->GetContainerClass() == pNew->GetContainerClass()) {
        pNew->CopyFrom(pOld);
        return;
    }
    XContainerClass* pClass = pNew->GetContainerClass();
    for (uint32_t n = 0; n < pClass->GetFieldCount(); ++n)
        if (!pClass->GetField(n)->IsObsolete()) XContainer::CopyField(pNew, n, pOld, n);
}

}  // namespace

XTextureReplaceAction::XTextureReplaceAction() : QelActionImpl(c_class)
{
    c_class.EnsureInitialised();
}

void XTextureReplaceAction::RegisterMethods()
{
    ComponentRegistry::AddPending(&g_textureReplaceMethods);
}

void XTextureReplaceAction::SetTextureName(const char* pszName)
{
    m_TextureName = XString(pszName ? pszName : "");
}

HRESULT XTextureReplaceAction::ReplaceTexture(XActionBase* pAction, XContainer* pContainer)
{
    auto* pSelf = static_cast<XTextureReplaceAction*>(pAction);
    auto* pReference = QelDynamicCast<XPsTextureReference>(pContainer);
    if (!pSelf || !pReference) return E_FAIL;
    XString name;
    pSelf->GetTextureName(name);
    if (!TextureNamesMatch(name, pReference->GetPsParameterName())) return S_OK;

    XTextureMap* pOldMap = pReference->GetTextureMap();
    if (!pOldMap || !pOldMap->GetClass()->IsKindOf(&XOglTextureMap::c_class)) return E_FAIL;
    const QelPtr<XImage> pOldImage = pOldMap->GetTexture();
    if (!pOldImage) return E_FAIL;
    // A map without an image would reach the renderer.
    XImage* pReplacement = pSelf->GetReplacementImage();
    if (!pReplacement) return E_FAIL;

    const QelPtr<XOglTextureMap> pNewMap = XRmObjects::Create<XOglTextureMap>();
    if (!pNewMap) return E_FAIL;
    CopyMapFields(pNewMap, pOldMap);
    pNewMap->SetApiHandle(0);
    pNewMap->SetTexture(pReplacement);
    // Held until the end: the reference may hold the last reference to the old map.
    const QelPtr<XTextureMap> pHeldOld = pOldMap;
    pReference->SetTextureMap(pNewMap);

    uint32_t nLevels = 0;
    pOldImage->GetOffsets(&nLevels);
    if (nLevels > 1) RecalculateMipMaps(pNewMap);
    return S_OK;
}
