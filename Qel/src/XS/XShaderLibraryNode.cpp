/*
 * Implements a tree of library nodes, in which folders hold other nodes and the leaves are shaders
 * or redirects for two families of shader instance, and looks a node up by a path whose parts are
 * joined by bars. Find starts the search and FindBelow recurses through the folders, building each
 * folder's path from its parent's and skipping folders that the wanted path does not go through.
 * Leaves are compared by the name LibraryLeafName gives them. Nodes hold counted references to
 * their instances, and a search returns the node itself without adding a reference.
 */
#include "XS/XShaderLibraryNode.h"

#include "XS/XPsShaderInstance.h"
#include "XS/XSClassSetup.h"
#include "XS/XSlShader.h"

#include "XCtr/ContainerTypeInfo.h"
#include "XCtr/XCtrDescriptor.h"
#include "XCtr/XSFDescriptor.h"

#include "XBase/XMFImpl.h"

#include <string_view>

// The base node has no fields of its own, so it uses the shared setup, and the tables of the
// derived nodes number their fields from 0.
XCTR_IMPLEMENT_CLASS(XShaderLibraryNode, XContainer, &CLSID_XShaderLibraryNode, &XS::SetupWithoutFields<XShaderLibraryNode>);
XCTR_IMPLEMENT_CLASS_EX(XShaderLibraryFolder, XShaderLibraryNode, &CLSID_XShaderLibraryFolder,
                        &XShaderLibraryFolder::Setup, 2, XContainerClass::kCategory);
XCTR_IMPLEMENT_CLASS(XShaderLibraryShader, XShaderLibraryNode, &CLSID_XShaderLibraryShader, &XShaderLibraryShader::Setup);
XCTR_IMPLEMENT_CLASS(XShaderLibraryRedirect, XShaderLibraryNode, &CLSID_XShaderLibraryRedirect,
                     &XShaderLibraryRedirect::Setup);
XCTR_IMPLEMENT_CLASS(XPsShaderLibraryShader, XShaderLibraryNode, &CLSID_XPsShaderLibraryShader,
                     &XPsShaderLibraryShader::Setup);
XCTR_IMPLEMENT_CLASS(XPsShaderLibraryRedirect, XShaderLibraryNode, &CLSID_XPsShaderLibraryRedirect,
                     &XPsShaderLibraryRedirect::Setup);

namespace {

// The folder's list is declared with the base node class, which lets it hold folders and leaves
// side by side; the other two keep the Sl and Ps instances apart.
constexpr XFieldTypeParams kLibraryNodeParams = {"XShaderLibraryNode", 0, nullptr};
constexpr XFieldTypeParams kLibrarySlInstanceParams = {"XSlShaderInstance", 0, nullptr};
constexpr XFieldTypeParams kLibraryPsInstanceParams = {"XPsShaderInstance", 0, nullptr};

// The name of a shader node's instance; empty without one.
const XString& LibraryShaderName(XContainer* pInstance)
{
    // The result refers to the instance's own string or to the shared empty one, so it must not be
    // used after the instance is gone.
    return pInstance ? pInstance->GetName() : XString::c_Empty;
}

// The name a leaf is found by under a path; null for a node that no path reaches.
const XString* LibraryLeafName(XContainer* pNode)
{
    // A shader node without an instance gives null instead of an empty name. An empty name could
    // still match a path that ends in a bar, such as "Lib|", and null can't.
    if (auto* pShader = QelDynamicCast<XShaderLibraryShader>(pNode))
        return pShader->GetShaderInstance() ? &pShader->GetShaderName() : nullptr;
    // A redirect answers to its own name, not to that of the instance it points to, and it is
    // found even when it has no target.
    if (auto* pRedirect = QelDynamicCast<XShaderLibraryRedirect>(pNode)) return &pRedirect->GetName();
    if (auto* pPsShader = QelDynamicCast<XPsShaderLibraryShader>(pNode))
        return pPsShader->GetShaderInstance() ? &pPsShader->GetShaderName() : nullptr;
    if (auto* pPsRedirect = QelDynamicCast<XPsShaderLibraryRedirect>(pNode)) return &pPsRedirect->GetName();
    // Folders end here too; FindBelow handles them before it asks for a leaf name.
    return nullptr;
}

// Whether the wanted path goes on below the folder's path: the folder's path, a bar, the rest.
bool LibraryPathContinues(std::string_view wanted, std::string_view folder)
{
    // The length test comes first because it makes the index folder.size() valid. With the folder
    // "Lib", "Lib|Skin" passes, "Library|Skin" fails because the character at 3 is 'r', and "Lib"
    // fails because nothing follows it.
    return wanted.size() > folder.size() && wanted.substr(0, folder.size()) == folder &&
           wanted[folder.size()] == '|';
}

}  // namespace

// Setup reads these by position: 0 is the string, 1 the list and 2 the float.
const XFieldRecord XShaderLibraryFolder::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XShaderLibraryFolder, m_Name), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("Nodes", XCTR_FIELD_OFFSET(XShaderLibraryFolder, m_Nodes), 1, XS::kArray,
                   &XCtr::ContainerTypeInfo::c_type, &kLibraryNodeParams),
    XS::MakeRecord("Version", XCTR_FIELD_OFFSET(XShaderLibraryFolder, m_Version), 2, XS::kSingle,
                   &XBase::Float32TypeInfo::c_type, nullptr, XS::kSchemaFrom2),
};

const XFieldRecord XShaderLibraryShader::c_fields[] = {
    XS::MakeRecord("ShaderInstance", XCTR_FIELD_OFFSET(XShaderLibraryShader, m_ShaderInstance), 0, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kLibrarySlInstanceParams),
};

const XFieldRecord XShaderLibraryRedirect::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XShaderLibraryRedirect, m_Name), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("RedirectToSlShader", XCTR_FIELD_OFFSET(XShaderLibraryRedirect, m_RedirectToSlShader), 1,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kLibrarySlInstanceParams),
};

const XFieldRecord XPsShaderLibraryShader::c_fields[] = {
    XS::MakeRecord("ShaderInstance", XCTR_FIELD_OFFSET(XPsShaderLibraryShader, m_ShaderInstance), 0, XS::kSingle,
                   &XCtr::ContainerTypeInfo::c_type, &kLibraryPsInstanceParams),
};

const XFieldRecord XPsShaderLibraryRedirect::c_fields[] = {
    XS::MakeRecord("Name", XCTR_FIELD_OFFSET(XPsShaderLibraryRedirect, m_Name), 0, XS::kSingle,
                   &XBase::StringTypeInfo::c_type),
    XS::MakeRecord("RedirectToPsShader", XCTR_FIELD_OFFSET(XPsShaderLibraryRedirect, m_RedirectToPsShader), 1,
                   XS::kSingle, &XCtr::ContainerTypeInfo::c_type, &kLibraryPsInstanceParams),
};

// ---- XShaderLibraryFolder ------------------------------------------------------------------------

XShaderLibraryFolder::XShaderLibraryFolder(XContainerClass& cls)
    : XShaderLibraryNode(cls), m_Nodes(QelContainerArrayManager::c_manager.GetInitialValue()), m_Version(0.0f)
{
}

// The array is there from construction, so it is released without a null test.
XShaderLibraryFolder::~XShaderLibraryFolder()
{
    m_Nodes->Release();
}

// Each record needs the descriptor kind of its type: string, container list, float. The list's
// Create takes the class first, the other two take the record first.
HRESULT XShaderLibraryFolder::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XMFCtrDescriptor::Create(&c_class, c_fields[1]);
    XSFFloat32Descriptor::Create(c_fields[2], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The result may be a folder or a leaf of either family; the caller has to test its class before
// using it as one.
XShaderLibraryNode* XShaderLibraryFolder::GetNode(uint32_t n) const
{
    return static_cast<XShaderLibraryNode*>(XS::ReferenceAt(m_Nodes, n));
}

// Neither the name nor the position in the tree is checked. Of two leaves with the same name in
// one folder, Find returns the one that was appended first.
void XShaderLibraryFolder::AppendNode(XShaderLibraryNode* pNode)
{
    XMFImpl::AppendContainer(this, XCTR_FIELD_OFFSET(XShaderLibraryFolder, m_Nodes), pNode);
}

// The parent is the path above the starting folder, empty for a top folder. With the parent "Lib"
// and a folder "Skin", the wanted path must be "Lib|Skin" or begin with "Lib|Skin|". Null means
// not found, a null folder, or a search cut short by the depth limit.
XShaderLibraryNode* XShaderLibraryFolder::Find(XShaderLibraryFolder* pFolder, const XString& wanted,
                                               const XString& parent)
{
    if (!pFolder) {
        QelAssertFailed(__FILE__, __LINE__, "pFolder != 0");
        return nullptr;
    }
    // One flag serves the whole search and is passed down by reference, so a stop at the bottom is
    // seen at each level on the way back.
    bool bStopped = false;
    return FindBelow(pFolder, wanted, parent, 0, bStopped);
}

// Searches depth first in list order. A folder whose path equals the wanted one is returned at
// once, before its nodes are looked at.
XShaderLibraryNode* XShaderLibraryFolder::FindBelow(XShaderLibraryFolder* pFolder, const XString& wanted,
                                                    const XString& parent, uint32_t nDepth, bool& bStopped)
{
    // A file can make a folder its own descendant: the search ends there instead of the stack,
    // and every search around it ends with it.
    if (nDepth >= kMaxFolderDepth) {
        // The starting folder has depth 0, so folders at depths 0 to kMaxFolderDepth - 1 are
        // searched and the next one down stops the search.
        QelAssertFailed(__FILE__, __LINE__, "nDepth < kMaxFolderDepth && \"the shader library is cyclic or too deep\"");
        bStopped = true;
        return nullptr;
    }
    // The string is kept in a local because folderPath below is a view into it, and because it
    // becomes the parent of the subfolders. An empty parent adds no bar, so a top folder "Lib" has
    // the path "Lib" and not "|Lib".
    const XString path = parent.IsEmpty() ? pFolder->m_Name : parent + "|" + pFolder->m_Name;
    const std::string_view wantedPath(wanted.CStr(), wanted.GetLength());
    const std::string_view folderPath(path.CStr(), path.GetLength());
    // The comparison is exact, upper and lower case included.
    if (wantedPath == folderPath) return pFolder;
    // Every path below the folder starts with its own and a bar: a wanted path that does not
    // can be found nowhere below.
    if (!LibraryPathContinues(wantedPath, folderPath)) return nullptr;
    // Skips the folder's path and the bar. For "Lib|Skin|Wet" this is "Skin|Wet" at "Lib" and
    // "Wet" at "Lib|Skin", so a leaf directly in "Lib" matches there only if its own name contains
    // the bar. For "Lib|" it is empty, which is still a valid position for substr.
    const std::string_view wantedLeaf = wantedPath.substr(folderPath.size() + 1);

    // The elements are borrowed from the folder's array, so the list must not be edited while the
    // search runs.
    const auto* ppNodes = static_cast<XContainer* const*>(pFolder->m_Nodes->GetElements());
    for (uint32_t i = 0; i < pFolder->m_Nodes->GetCount(); ++i) {
        XContainer* pNode = ppNodes[i];
        // Folders are tried first and go through the recursion, which compares whole paths; the
        // rest are compared by leaf name.
        if (auto* pSubFolder = QelDynamicCast<XShaderLibraryFolder>(pNode)) {
            XShaderLibraryNode* pFound = FindBelow(pSubFolder, wanted, path, nDepth + 1, bStopped);
            // A null result alone would look like a plain miss, and the loop would go on to the
            // next node and could run into the limit again. Without a stop a miss does go on, so a
            // second folder of the same name is searched too.
            if (pFound || bStopped) return pFound;
            continue;
        }
        const XString* pName = LibraryLeafName(pNode);
        // Redirects are returned as they are, not followed; the caller reads the target from the
        // node.
        if (pName && std::string_view(pName->CStr(), pName->GetLength()) == wantedLeaf)
            return static_cast<XShaderLibraryNode*>(pNode);
    }
    return nullptr;
}

// ---- Shader nodes and redirects ------------------------------------------------------------------

XShaderLibraryShader::XShaderLibraryShader(XContainerClass& cls) : XShaderLibraryNode(cls), m_ShaderInstance(nullptr) {}

// The instance may be null here, since the constructor leaves it so until one is set; the helper
// takes care of both cases.
XShaderLibraryShader::~XShaderLibraryShader()
{
    XS::ReleaseReference(m_ShaderInstance);
}

HRESULT XShaderLibraryShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// The field is typed XContainer, and the cast back is unchecked; SetShaderInstance admits no other
// type than XSlShaderInstance.
XSlShaderInstance* XShaderLibraryShader::GetShaderInstance() const
{
    return static_cast<XSlShaderInstance*>(m_ShaderInstance);
}

void XShaderLibraryShader::SetShaderInstance(XSlShaderInstance* pInstance)
{
    XS::AssignReference(m_ShaderInstance, pInstance);
}

// The node stores no name of its own: renaming the instance changes the path under which the node
// is found.
const XString& XShaderLibraryShader::GetShaderName() const
{
    return LibraryShaderName(m_ShaderInstance);
}

XShaderLibraryRedirect::XShaderLibraryRedirect(XContainerClass& cls)
    : XShaderLibraryNode(cls), m_RedirectToSlShader(nullptr)
{
}

// The redirect holds a counted reference to its target, which therefore lives at least as long as
// the redirect points to it.
XShaderLibraryRedirect::~XShaderLibraryRedirect()
{
    XS::ReleaseReference(m_RedirectToSlShader);
}

// Name is at position 0 and the target at 1; swapping the two records without these calls would
// give each the wrong descriptor.
HRESULT XShaderLibraryRedirect::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

XSlShaderInstance* XShaderLibraryRedirect::GetRedirectToSlShader() const
{
    return static_cast<XSlShaderInstance*>(m_RedirectToSlShader);
}

// Changes the target and leaves the redirect's name alone, so the path by which it is found stays
// the same.
void XShaderLibraryRedirect::SetRedirectToSlShader(XSlShaderInstance* pInstance)
{
    XS::AssignReference(m_RedirectToSlShader, pInstance);
}

XPsShaderLibraryShader::XPsShaderLibraryShader(XContainerClass& cls)
    : XShaderLibraryNode(cls), m_ShaderInstance(nullptr)
{
}

// Mirrors XShaderLibraryShader; the two classes share no base below XShaderLibraryNode, so a
// change to one has to be repeated in the other.
XPsShaderLibraryShader::~XPsShaderLibraryShader()
{
    XS::ReleaseReference(m_ShaderInstance);
}

HRESULT XPsShaderLibraryShader::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFCtrDescriptor::Create(c_fields[0], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Null until an instance is set, and while it is null Find passes this node over.
XPsShaderInstance* XPsShaderLibraryShader::GetShaderInstance() const
{
    return static_cast<XPsShaderInstance*>(m_ShaderInstance);
}

void XPsShaderLibraryShader::SetShaderInstance(XPsShaderInstance* pInstance)
{
    XS::AssignReference(m_ShaderInstance, pInstance);
}

// Empty without an instance. LibraryLeafName tests for the instance first, so that the empty name
// is not taken for a real one.
const XString& XPsShaderLibraryShader::GetShaderName() const
{
    return LibraryShaderName(m_ShaderInstance);
}

XPsShaderLibraryRedirect::XPsShaderLibraryRedirect(XContainerClass& cls)
    : XShaderLibraryNode(cls), m_RedirectToPsShader(nullptr)
{
}

XPsShaderLibraryRedirect::~XPsShaderLibraryRedirect()
{
    XS::ReleaseReference(m_RedirectToPsShader);
}

// The same two steps as for the other redirect, but c_fields here is this class's own table, with
// the Ps instance as the target's type.
HRESULT XPsShaderLibraryRedirect::Setup(QelClass* pClass)
{
    QELASSERT(pClass == &c_class);
    XSFStringDescriptor::Create(c_fields[0], &c_class);
    XSFCtrDescriptor::Create(c_fields[1], &c_class);
    XContainerClass::CompleteSetup(&c_class);
    return S_OK;
}

// Find can return either kind of redirect, so the caller must know that the node is of this class
// before asking for the target.
XPsShaderInstance* XPsShaderLibraryRedirect::GetRedirectToPsShader() const
{
    return static_cast<XPsShaderInstance*>(m_RedirectToPsShader);
}

// The reference is changed through the helper, to pair with the release in the destructor.
void XPsShaderLibraryRedirect::SetRedirectToPsShader(XPsShaderInstance* pInstance)
{
    XS::AssignReference(m_RedirectToPsShader, pInstance);
}
