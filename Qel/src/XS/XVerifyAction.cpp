/*
 * Walks a scene graph and writes a line of text for each structural fault it recognises. Interior
 * nodes check their child list and then pass control down; shapes check their own links and then
 * dispatch to shader and geometry, where simple shaders check their attribute list. The findings
 * go through Report to the stream in m_pStream, so SetReportStream has to come before the
 * application. A finding does not stop the walk.
 */
#include "XS/XVerifyAction.h"

#include "XS/StdActionMethods.h"
#include "XS/XCore.h"
#include "XS/XGeometry.h"
#include "XS/XGroup.h"
#include "XS/XInteriorNode.h"
#include "XS/XMatrix.h"
#include "XS/XShader.h"
#include "XS/XShape.h"
#include "XS/XSkinShape.h"

#include "XBase/ComponentRegistry.h"
#include "XBase/IXStream.h"
#include "XBase/QelAssert.h"
#include "XBase/TypeInfo.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

XACTION_IMPLEMENT_CLASS(XVerifyAction, XAction, &CLSID_XVerifyAction);

namespace {

const char* ClassNameOf(XContainer* pContainer)
{
    return pContainer->GetClass()->GetInfo()->pszName;
}

// Addresses are printed whole, at least eight digits.
uintptr_t AddressOf(const void* p)
{
    // An integer of pointer width is what PRIxPTR expects, so the format strings fit both 32-bit
    // and 64-bit builds.
    return reinterpret_cast<uintptr_t>(p);
}

// Null children keep their place, so an index printed in a report is the child's index in the
// node.
std::vector<XContainer*> ChildrenOf(XInteriorNode* pNode)
{
    std::vector<XContainer*> children;
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i) children.push_back(pNode->GetChild(i));
    return children;
}

// Positions are kept here as well, so the printed indices are those of GetAttribute.
std::vector<XContainer*> AttributesOf(XSimpleShader* pShader)
{
    std::vector<XContainer*> attributes;
    for (uint32_t i = 0; i < pShader->GetAttributeCount(); ++i) attributes.push_back(pShader->GetAttribute(i));
    return attributes;
}

}  // namespace

XVerifyAction::XVerifyAction() : QelActionImpl(c_class) {}

XVerifyAction::~XVerifyAction() = default;

// Answers S_OK even when no stream is set, so the walk still runs and Report discards its lines.
HRESULT XVerifyAction::BeginApply(XContainer*)
{
    m_uValue1 = 0;
    m_uValue2 = 0;
    QELASSERT(m_pStream != nullptr);
    return S_OK;
}

// Passing null ends the reporting, as Report tests the pointer before it formats.
HRESULT XVerifyAction::SetReportStream(IXStream* pStream)
{
    m_pStream = pStream;
    return S_OK;
}

void XVerifyAction::Report(const char* pszFormat, ...)
{
    if (!m_pStream) return;
    char szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    std::vsnprintf(szLine, sizeof szLine, pszFormat, args);
    va_end(args);
    // The length is measured again because vsnprintf answers the untruncated length, which can
    // exceed the buffer. The terminating zero is not written, and a line cut short also loses its
    // newline.
    m_pStream->Write(szLine, static_cast<uint32_t>(std::strlen(szLine)), nullptr);
}

// Compares by address and reports pairs, not objects: for the list A, B, A, A the pairs are (0,
// 2), (0, 3) and (2, 3), so one object listed three times gives three errors.
void XVerifyAction::CheckDuplicateReferences(XContainer* pOwner, const char* pszField,
                                             const std::vector<XContainer*>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j) {
            // Two empty places would compare equal, and ClassNameOf needs an object, so nulls are
            // passed over.
            if (!list[i] || list[i] != list[j]) continue;
            Report("ERROR: Duplicate reference at field '%s' of %s container @ %08" PRIxPTR "  ([%d] == [%d]) \n",
                   pszField, ClassNameOf(pOwner), AddressOf(pOwner), static_cast<int>(i), static_cast<int>(j));
            Report("       (Referenced object: %s container @ %08" PRIxPTR ")\n", ClassNameOf(list[i]),
                   AddressOf(list[i]));
        }
}

// One object listed twice is also two entries of the same class, so it is reported here as well as
// by CheckDuplicateReferences.
void XVerifyAction::CheckDuplicateKinds(XContainer* pShader, const std::vector<XContainer*>& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (!list[i] || !list[j]) continue;
            QelClass* pFirst = list[i]->GetClass();
            QelClass* pSecond = list[j]->GetClass();
            // IsKindOf is asked both ways, because the derived attribute may stand before or after
            // its base. Two different classes that merely share a base give null and are not
            // reported.
            const char* pszKind = pFirst == pSecond ? "same"
                                  : pSecond->IsKindOf(pFirst) || pFirst->IsKindOf(pSecond) ? "derived"
                                                                                            : nullptr;
            if (!pszKind) continue;
            Report("ERROR: Duplicate instances of %s type at field '%s' of %s container @ %08" PRIxPTR
                   "  ([%d] == [%d]) \n",
                   pszKind, "Attributes", ClassNameOf(pShader), AddressOf(pShader), static_cast<int>(i),
                   static_cast<int>(j));
            Report("       (Referenced Object1: %s container @ %08" PRIxPTR ")\n", ClassNameOf(list[i]),
                   AddressOf(list[i]));
            Report("       (Referenced Object2: %s container @ %08" PRIxPTR ")\n", ClassNameOf(list[j]),
                   AddressOf(list[j]));
        }
}

// Used for plain and skin shapes alike. Missing parts are reported before either visit, so these
// warnings come ahead of anything found in the shader or geometry.
HRESULT XVerifyAction::CheckShape(XContainer* pContainer)
{
    auto* pShape = static_cast<XShape*>(pContainer);
    XShader* pShader = pShape->GetShader();
    XGeometry* pGeometry = pShape->GetGeometry();
    if (!pGeometry)
        Report("Warning: No geometry attached to shape '%s' @ %08" PRIxPTR "\n", pShape->GetName().CStr(),
               AddressOf(pShape));
    if (!pShader)
        Report("Warning: No shader attached to shape '%s' @ %08" PRIxPTR "\n", pShape->GetName().CStr(),
               AddressOf(pShape));
    // The shader's answer is dropped; the shape answers with the geometry's, or S_OK when it has
    // none.
    if (pShader) Dispatch(this, pShader);
    return pGeometry ? Dispatch(this, pGeometry) : S_OK;
}

// The list is checked before the descent, so a node's own errors precede those of its children.
HRESULT XVerifyAction::InteriorNodeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pNode = static_cast<XInteriorNode*>(pContainer);
    static_cast<XVerifyAction*>(pAction)->CheckDuplicateReferences(pNode, "Children", ChildrenOf(pNode));
    return TraverseChildren(pNode, pAction);
}

// Stops at the list: the attributes themselves are not visited.
HRESULT XVerifyAction::SimpleShaderMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pVerify = static_cast<XVerifyAction*>(pAction);
    const std::vector<XContainer*> attributes = AttributesOf(static_cast<XSimpleShader*>(pContainer));
    pVerify->CheckDuplicateReferences(pContainer, "Attributes", attributes);
    pVerify->CheckDuplicateKinds(pContainer, attributes);
    return S_OK;
}

HRESULT XVerifyAction::ShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    return static_cast<XVerifyAction*>(pAction)->CheckShape(pContainer);
}

// Adds the bone test in front of the ordinary shape checks, which run whether or not bones were
// found.
HRESULT XVerifyAction::SkinShapeMethod(XActionBase* pAction, XContainer* pContainer)
{
    auto* pVerify = static_cast<XVerifyAction*>(pAction);
    if (static_cast<XSkinShape*>(pContainer)->GetBoneCount() == 0)
        pVerify->Report("Warning: no bones in XSkinShape node @ %08" PRIxPTR "\n", AddressOf(pContainer));
    return pVerify->CheckShape(pContainer);
}

void RegisterVerifyMethods()
{
    // XContainer binds nothing, so every class below without a row of its own is skipped. The
    // transform cores keep their strong standard methods, which rebuild the matrix and end in the
    // XMatrix method: that one does nothing here, so a transform's children are not examined.
    static const XActionMethodBinding s_rows[] = {
        {&CLSID_XContainer, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {&CLSID_XInteriorNode, &XVerifyAction::InteriorNodeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XGroup, &StdGroupMethod, kActionBindIndex_Own, 0},
        {&CLSID_XCore, &StdCoreMethod, kActionBindIndex_Own, 0},
        {&CLSID_XMatrix, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {&CLSID_XNode, &QelActionDefaultMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSimpleShader, &XVerifyAction::SimpleShaderMethod, kActionBindIndex_Own, 0},
        {&CLSID_XShape, &XVerifyAction::ShapeMethod, kActionBindIndex_Own, 0},
        {&CLSID_XSkinShape, &XVerifyAction::SkinShapeMethod, kActionBindIndex_Own, 0},
        {nullptr, nullptr, 0, 0},
    };
    // Static, like the rows, because the registry keeps working from the pointer after this
    // function returns.
    static XActionMethodList s_methods(&CLSID_XVerifyAction, "XVerifyAction_Methods", s_rows);
    ComponentRegistry::AddPending(&s_methods);
}
