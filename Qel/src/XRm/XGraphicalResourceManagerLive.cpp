// The graphical resource manager's live reload: bundles loaded resource by resource from a
// bundler project, and mesh descriptors replaced when their processed files change.

#include "XRm/XGraphicalResourceManager.h"

#include "XRm/IXReplaceableDescriptor.h"
#include "XRm/XCollectBundleNodesAction.h"

#include "XS/IXGraphSet.h"
#include "XS/StdActionMethods.h"

#include "devservers/XReadDirectoryChanges.h"
#include "xml/XXmlObjectIn.h"

#include "XBase/Logging.h"
#include "XBase/QelAssert.h"
#include "XBase/QelObjectFile.h"
#include "XBase/QelmoImpl.h"
#include "XBase/XFileSystemStorage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

inline constexpr GUID CLSID_XLivePathSearchAction = QelMakeGuid("{5E0A9C3B-71D4-4F26-B8E1-C4A2D6F0937B}");

// Lower case with '/' separators: how the watcher's paths and resolved live-load paths compare.
std::string ComparableLivePath(const char* pszPath)
{
    std::string path(pszPath ? pszPath : "");
    // For comparison only: "Bundles\Hud.QEL" becomes "bundles/hud.qel". The cast to unsigned char
    // is required because tolower is undefined for negative values.
    for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

// The host path a drive path names, comparable; empty when it does not resolve.
std::string ResolvedLivePath(const char* pszDrivePath)
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    XString host;
    // The empty string serves as the failure value; IsInsideBundlesTarget refuses it, since a path
    // must be longer than the folder.
    if (!pStorage || XFAILED(pStorage->ResolvePath(pszDrivePath, &host, nullptr))) return std::string();
    return ComparableLivePath(host.CStr());
}

// A folder the project file names must stay below the project: no absolute path, no "..".
bool IsProjectRelativePath(const std::string& path)
{
    // An empty path is allowed and adds nothing to the project's folder.
    if (path.empty()) return true;
    // A colon is refused anywhere in the path, which rules out drive letters and named drives such
    // as "bundles:".
    if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    size_t nStart = 0;
    while (nStart <= path.size()) {
        const size_t nEnd = std::min(path.find_first_of("/\\", nStart), path.size());
        // Compares whole parts between separators: "a/../b" is refused at its second part, while
        // "a..b" passes. When no separator is left, the minimum above makes the end of the string
        // the limit, so the last part is checked too before the loop ends.
        if (path.compare(nStart, nEnd - nStart, "..") == 0) return false;
        nStart = nEnd + 1;
    }
    return true;
}

// Finds the project node whose live-load path resolves to a given host path. The action holds
// the search; its one method is added to its own dispatch table.
class XLivePathSearchAction : public QelActionImpl<IXAction>
{
    XACTION_DECLARE_CLASS()

public:
    QEL_BEGIN_INTERFACE_MAP(XLivePathSearchAction)
        QEL_INTERFACE_ENTRY(IXTypedObject)
        QEL_INTERFACE_ENTRY(IXAction)
    QEL_END_INTERFACE_MAP()

    XLivePathSearchAction(XGraphicalResourceManager& manager, std::string path)
        : QelActionImpl(c_class), m_Manager(manager), m_Path(std::move(path))
    {
        // Both class records must be initialised before the dispatch table is given a method for
        // XBundleNode.
        c_class.EnsureInitialised();
        XBundleNode::c_class.EnsureInitialised();
        GetDispatchTable()->AddMethod(&XBundleNode::c_class, &XLivePathSearchAction::Visit, kActionBind_Inherit);
    }

    // A plain pointer into the project document, good for as long as the document is; null when no
    // node matched.
    XBundleNode* GetFound() const { return m_pFound; }

protected:
    ~XLivePathSearchAction() override = default;

private:
    static HRESULT Visit(XActionBase* pAction, XContainer* pContainer)
    {
        // The casts rest on the constructor having entered this method for bundle nodes, and on
        // the method sitting in this action's own table.
        auto* pThis = static_cast<XLivePathSearchAction*>(pAction);
        auto* pNode = static_cast<XBundleNode*>(pContainer);
        // A node without an output name has no live-load file, and testing that first spares
        // building and resolving its path.
        if (!pNode->GetOutputName().IsEmpty() &&
            ResolvedLivePath(pThis->m_Manager.GetLiveLoadPath(pNode).CStr()) == pThis->m_Path)
            pThis->m_pFound = pNode;
        // The search goes on below this node even after a match, so if several nodes resolve to
        // the same path the last one visited is returned.
        return TraverseChildren(pNode, pAction);
    }

    // Held by reference: the action must not outlive the manager. FindBundleNodeByLivePath
    // creates, applies and drops it within one call.
    XGraphicalResourceManager& m_Manager;
    std::string m_Path;
    XBundleNode* m_pFound = nullptr;
};

// Made only here, with its search: the record has no factory.
const XBase::TypeDescription XLivePathSearchAction::c_info =
    XBase::MakeClassDescription("XLivePathSearchAction", sizeof(XLivePathSearchAction), &CLSID_XLivePathSearchAction);
XActionClass XLivePathSearchAction::c_class(XLivePathSearchAction::c_info, &XAction::c_class, nullptr);

}  // namespace

// Returns the earlier setting so that a caller can restore it. LoadBundlerProject tests the flag
// when it runs, so a project that is already loaded stays loaded when the flag is cleared.
bool XGraphicalResourceManager::SetLiveReloadAllowed(bool bAllowed)
{
    const bool bOld = c_bLiveReloadAllowed;
    c_bLiveReloadAllowed = bAllowed;
    return bOld;
}

HRESULT XGraphicalResourceManager::SetBundlerProjectPath(const char* pszPath)
{
    // Stored even when the project then fails to load. That is why the live functions test the
    // project document as well as this path.
    m_BundlerProjectPath = pszPath ? pszPath : "";
    LoadBundlerProject(pszPath);
    return S_OK;
}

HRESULT XGraphicalResourceManager::LoadBundlerProject(const char* pszPath)
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    // The project is optional: when it is not allowed, absent or unreadable, the function returns
    // S_OK and leaves any earlier project as it was.
    if (!c_bLiveReloadAllowed || !pszPath || !pStorage) return S_OK;
    IXStream* pStreamRaw = nullptr;
    if (XFAILED(pStorage->OpenStream(pszPath, kStorageMode_Read, &pStreamRaw)) || !pStreamRaw) return S_OK;
    QelPtr<IXStream> pStream;
    pStream.Attach(pStreamRaw);

    IXUnknown* pReaderObject = Qelmo::Get()->CreateObject(CLSID_XXmlObjectIn);
    const QelPtr<IXUnknown> pReaderHeld(pReaderObject);
    IXObjectInputStream* pReaderRaw = nullptr;
    if (!pReaderObject ||
        XFAILED(pReaderObject->QueryInterface(IID_IXObjectInputStream, reinterpret_cast<void**>(&pReaderRaw))))
        return S_OK;
    QelPtr<IXObjectInputStream> pReader;
    pReader.Attach(pReaderRaw);
    pReader->SetStream(pStream);
    IXSerializable* pRootRaw = nullptr;
    const HRESULT hr = pReader->ReadObject(&pRootRaw, "QelBundlerDoc", 0);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRootRaw);
    if (XFAILED(hr) || !pRoot) return S_OK;
    QelClass* pClass = pRoot->GetClass();
    // The class must be known before the static casts below; a root of another class is ignored
    // like a missing file.
    if (!pClass || !pClass->IsKindOf(&XBundleNode::c_class)) return S_OK;
    auto* pDocument = static_cast<XBundleNode*>(static_cast<XContainer*>(static_cast<IXSerializable*>(pRoot)));

    c_pProjectDocument = pDocument;
    // The settings are looked for among the document's direct children. If there are several, each
    // replaces the one before it; if there are none, the document is still in use but the settings
    // and the watcher stay unchanged.
    for (uint32_t i = 0; i < pDocument->GetChildCount(); ++i) {
        XBundlerProjectSettings* pSettings = QelDynamicCast<XBundlerProjectSettings>(pDocument->GetChild(i));
        if (!pSettings) continue;
        c_pProjectSettings = pSettings;
        // The SKU comes first, because its index picks the target path that GetBundlesTargetFolder
        // returns.
        SelectSKU("FullGamePC");
        // GetBundlesTargetFolder returns this path as it is when it is not empty, so without
        // clearing it the folder of the previous project would be kept.
        c_BundlePath = XString();
        c_BundlePath = GetBundlesTargetFolder();
        // The earlier watcher's thread would go on queuing for nobody.
        if (m_pWatcher) m_pWatcher->Terminate();
        m_pWatcher = std::make_unique<XReadDirectoryChanges>();
        if (!c_BundlePath.IsEmpty()) m_pWatcher->AddDirectory(c_BundlePath.CStr());
    }
    return S_OK;
}

// Finds the name by an exact, case-sensitive match. An unknown name returns 1 and leaves the
// current index in place; 1 is no failure by the HRESULT rules, so compare with S_OK instead of
// testing with XFAILED.
HRESULT XGraphicalResourceManager::SelectSKU(const char* pszName)
{
    QELASSERT(c_pProjectSettings);
    if (!c_pProjectSettings || !pszName) return 1;
    const XString* pNames = c_pProjectSettings->GetSKUNames();
    for (uint32_t i = 0; i < c_pProjectSettings->GetSKUCount(); ++i) {
        if (std::strcmp(pNames[i].CStr(), pszName) == 0) {
            m_uSkuIndex = i;
            return S_OK;
        }
    }
    return 1;
}

XString XGraphicalResourceManager::GetBundlesTargetFolder()
{
    // Once set, the stored folder is the answer whatever the SKU; LoadBundlerProject empties it to
    // have it worked out anew.
    if (!c_BundlePath.IsEmpty()) return c_BundlePath;
    if (!c_pProjectSettings) return XString();
    std::string root;
    const XString& variable = c_pProjectSettings->GetProjectEnvironmentVariable();
    if (!variable.IsEmpty()) {
        // The developer's own environment names the project's folder.
        const char* pszValue = std::getenv(variable.CStr());
        // Takes up to 1023 characters of the value and adds the separator. With "D:/game" and a
        // target of "data\bundles" the result is "D:/game/data/bundles". This root may be absolute
        // and so is not put through IsProjectRelativePath.
        root = std::string(pszValue ? pszValue : "").substr(0, 1023) + "/";
    } else {
        // Here no separator is added: a root that is not empty must end with its own, as "game/"
        // does, or it runs together with the target.
        root = c_pProjectSettings->GetProjectRootPath().CStr();
        if (!IsProjectRelativePath(root)) {
            QELASSERT(false && "the project's root folder lies below the project");
            return XString();
        }
    }
    // The SKU index was found in the list of names, and the list of paths may be shorter.
    if (m_uSkuIndex >= c_pProjectSettings->GetBundlesTargetPathCount()) return XString();
    const std::string target = c_pProjectSettings->GetBundlesTargetPaths()[m_uSkuIndex].CStr();
    if (!IsProjectRelativePath(target)) {
        QELASSERT(false && "the bundles' folder lies below the project");
        return XString();
    }
    std::string folder = root + target;
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return XString(folder.c_str());
}

bool XGraphicalResourceManager::IsInsideBundlesTarget(const char* pszHostPath) const
{
    if (c_BundlePath.IsEmpty()) return false;
    std::string folder = ComparableLivePath(c_BundlePath.CStr());
    // The closing slash keeps a neighbour with a longer name out: for the folder "x/bundles", the
    // path "x/bundles2/a" does not match "x/bundles/".
    if (folder.empty() || folder.back() != '/') folder += '/';
    const std::string path = ComparableLivePath(pszHostPath);
    // The path must be longer than the folder, so the folder itself does not count as inside. A
    // "/../" is refused because the comparison works on text and such a path could start correctly
    // and still lead out.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path.find("/../") == std::string::npos;
}

XString XGraphicalResourceManager::GetBundleName(XBundleNode* pNode)
{
    QELASSERT(c_pBundleStrings != NULL);
    // An index of -1 means that the node belongs to no bundle, and gives an empty name without an
    // assertion. Other indexes outside the table are reported below.
    if (!c_pBundleStrings || !pNode || pNode->GetBundleIndex() == -1) return XString();
    const uint32_t uCount = c_pBundleStrings->GetCount(XBundleStringTables::kBundleNames);
    const int32_t nIndex = pNode->GetBundleIndex();
    if (nIndex < 0 || nIndex >= static_cast<int32_t>(uCount)) {
        QelAssertFailed(__FILE__, __LINE__, "node->GetBundleIndex() < (int) uCount && node->GetBundleIndex() >= 0");
        return XString();
    }
    return c_pBundleStrings->GetStrings(XBundleStringTables::kBundleNames)[nIndex];
}

// Builds the drive path of a node's own file. Bundle "Hud", resource "Arrow" and output "mesh.qel"
// give "bundles:\LiveLoad\Hud\Arrow_mesh.qel". The node must not be null.
XString XGraphicalResourceManager::GetLiveLoadPath(XBundleNode* pNode)
{
    QELASSERT(!c_BundlePath.IsEmpty());
    XString path("bundles:\\LiveLoad\\");
    path.Append(GetBundleName(pNode).CStr());
    path.Append("\\");
    path.Append(pNode->GetResourceName().CStr());
    path.Append("_");
    path.Append(pNode->GetOutputName().CStr());
    return path;
}

int32_t XGraphicalResourceManager::FindBundleIndex(const char* pszName)
{
    std::string name(pszName ? pszName : "");
    size_t nCut = name.find('\\');
    // A forward slash is looked for only when there is no backslash, and the cut is made at the
    // first one found: "ui\Hud.qel" leaves "Hud.qel", while "a\b\c" leaves "b\c".
    if (nCut == std::string::npos) nCut = name.find('/');
    if (nCut != std::string::npos) name = name.substr(nCut + 1);
    // Cuts at the first dot, so "Hud.pc.qel" becomes "Hud"; a name without a dot is kept whole.
    // The comparison with the table is case-sensitive.
    name = name.substr(0, name.find('.'));
    QELASSERT(c_pBundleStrings != 0);
    if (!c_pBundleStrings) return -1;
    const XString* pNames = c_pBundleStrings->GetStrings(XBundleStringTables::kBundleNames);
    for (uint32_t i = 0; i < c_pBundleStrings->GetCount(XBundleStringTables::kBundleNames); ++i)
        if (name == pNames[i].CStr()) return static_cast<int32_t>(i);
    return -1;
}

namespace {

// The project's nodes of one bundle that are active in the SKU.
std::vector<XBundleNode*> CollectLiveBundleNodes(XBundleNode* pDocument, int32_t nBundle, uint32_t uSku)
{
    std::vector<XBundleNode*> nodes;
    IXUnknown* pObject = Qelmo::Get()->CreateObject(CLSID_XCollectBundleNodesAction);
    const QelPtr<IXUnknown> pHeld(pObject);
    IXCollectBundleNodesAction* pActionRaw = nullptr;
    if (!pObject || !pDocument ||
        XFAILED(pObject->QueryInterface(IID_IXCollectBundleNodesAction, reinterpret_cast<void**>(&pActionRaw))))
        return nodes;
    QelPtr<IXCollectBundleNodesAction> pAction;
    pAction.Attach(pActionRaw);
    // Bundle and SKU have to be set before Apply, which does the collecting, and GetNodes is read
    // after it. The nodes are plain pointers into the document.
    pAction->SetBundleIndex(nBundle);
    pAction->SetSkuIndex(uSku);
    pAction->Apply(pDocument);
    pAction->GetNodes(nodes);
    return nodes;
}

// Gives the name one part is filed under, for example "Hud:Arrow". Loading, unloading and
// replacing must all build it here, since FindLoadedBundle wants an exact match.
XString LivePartName(const XString& bundle, XBundleNode* pNode)
{
    XString name = bundle;
    name.Append(":");
    name.Append(pNode->GetResourceName().CStr());
    return name;
}

}  // namespace

HRESULT XGraphicalResourceManager::LoadBundleLive(const char* pszName)
{
    const int32_t nBundle = m_BundlerProjectPath.IsEmpty() || !c_pProjectDocument ? -1 : FindBundleIndex(pszName);
    // Without a project, or for a name the string tables do not list, the whole bundle is loaded
    // from its own file.
    if (nBundle == -1) return LoadBundleByName(pszName, nullptr, 0);
    for (XBundleNode* pNode : CollectLiveBundleNodes(c_pProjectDocument, nBundle, m_uSkuIndex)) {
        if (pNode->GetOutputName().IsEmpty()) continue;
        const XString path = GetLiveLoadPath(pNode);
        // The names in the path come from the project file, so the resolved host path is checked,
        // not the text: a part that would be read from outside the target folder is skipped.
        if (!IsInsideBundlesTarget(ResolvedLivePath(path.CStr()).c_str())) {
            QELASSERT(false && "a live-load path lies inside the bundles' folder");
            continue;
        }
        // Each part becomes a bundle record of its own. A part that fails does not keep the others
        // from loading and does not change the S_OK returned.
        LoadBundle(path.CStr(), LivePartName(GetBundleName(pNode), pNode).CStr(), nullptr, 0);
    }
    return S_OK;
}

HRESULT XGraphicalResourceManager::UnloadBundleLive(const char* pszName)
{
    if (m_BundlerProjectPath.IsEmpty() || !c_pProjectDocument) return UnloadBundle(pszName);
    const int32_t nBundle = FindBundleIndex(pszName);
    if (nBundle == -1) return 1;
    for (XBundleNode* pNode : CollectLiveBundleNodes(c_pProjectDocument, nBundle, m_uSkuIndex))
        if (!pNode->GetOutputName().IsEmpty()) UnloadBundle(LivePartName(GetBundleName(pNode), pNode).CStr());
    return S_OK;
}

XBundleNode* XGraphicalResourceManager::FindBundleNodeByLivePath(const char* pszPath)
{
    QELASSERT(c_pProjectSettings != NULL);
    const std::string path = ComparableLivePath(pszPath);
    c_LastChangePath = path.c_str();
    if (!c_pProjectDocument) return nullptr;
    // Each node's drive path is resolved and compared with the watcher's path in the same
    // lower-case form. The search object is released on return, but the node it found belongs to
    // the document.
    QelPtr<XLivePathSearchAction> pSearch = new XLivePathSearchAction(*this, path);
    pSearch->Apply(c_pProjectDocument);
    return pSearch->GetFound();
}

void XGraphicalResourceManager::OnBundleFileChanged(const char* pszPath)
{
    XBundleNode* pNode = FindBundleNodeByLivePath(pszPath);
    if (c_bReplacing && std::strcmp(c_LastChangePath.CStr(), ComparableLivePath(pszPath).c_str()) == 0) return;
    // The node's own drive path names the same file as the watcher's host path, and is read
    // through the drive table like every other game file.
    if (pNode) ReplaceBundle(GetLiveLoadPath(pNode).CStr(), LivePartName(GetBundleName(pNode), pNode).CStr());
}

// Takes all the waiting changes in one go. Update calls this after its lists have run, so
// descriptors are not exchanged while instances are being updated.
void XGraphicalResourceManager::ProcessBundleFileChanges()
{
    if (!m_pWatcher) return;
    XString path;
    uint32_t uAction = 0;
    while (m_pWatcher->PopChange(path, uAction)) OnBundleFileChanged(path.CStr());
}

HRESULT XGraphicalResourceManager::ReplaceBundle(const char* pszPath, const char* pszName)
{
    BundleRecord* pRecord = FindLoadedBundle(pszName);
    // A changed file matters only if its part is loaded; otherwise there is nothing to replace,
    // which is no error.
    if (m_BundlerProjectPath.IsEmpty() || !pRecord || !pszPath) return S_OK;
    if (!IsInsideBundlesTarget(ResolvedLivePath(pszPath).c_str())) {
        QELASSERT(false && "a live-load path lies inside the bundles' folder");
        return S_OK;
    }
    // Marks the replacement for OnBundleFileChanged. Each way out from here on has to clear it, or
    // later changes would be ignored.
    c_bReplacing = true;
    IXSerializable* pRead = nullptr;
    HRESULT hr = ReadObjectFile(pszPath, nullptr, &pRead);
    QelPtr<IXSerializable> pRoot;
    pRoot.Attach(pRead);
    // A file that cannot be read leaves the loaded descriptors untouched, and the part can be
    // replaced at its next change.
    if (XFAILED(hr) || !pRoot) {
        c_bReplacing = false;
        return S_OK;
    }
    IXGraphSet* pSetRaw = nullptr;
    hr = pRoot->QueryInterface(IID_IXGraphSet, reinterpret_cast<void**>(&pSetRaw));
    QelPtr<IXGraphSet> pSet;
    pSet.Attach(pSetRaw);
    if (XFAILED(hr)) {
        QELASSERT(0);
        c_bReplacing = false;
        return hr;
    }
    // Old and new items are paired by index up to the shorter list: three new items against two
    // old ones replace items 0 and 1.
    const uint32_t uCount = std::min<uint32_t>(pSet->GetItemCount(), static_cast<uint32_t>(pRecord->descriptors.size()));
    for (uint32_t i = 0; i < uCount; ++i) {
        GUID type{};
        IXSerializable* pGraphRaw = nullptr;
        pSet->GetItem(i, &type, &pGraphRaw, nullptr);
        QelPtr<IXSerializable> pGraph;
        pGraph.Attach(pGraphRaw);
        IXBaseResourceDescriptor* pNewRaw = nullptr;
        if (!QelIsEqualGUID(type, GUID_GraphicalResource) || !pGraph ||
            XFAILED(pGraph->QueryInterface(IID_IXBaseResourceDescriptor, reinterpret_cast<void**>(&pNewRaw)))) {
            QelAssertFailed(__FILE__, __LINE__, "QelIsEqualGUID( gObjectType, GUID_GraphicalResource )");
            continue;
        }
        QelPtr<IXBaseResourceDescriptor> pNew;
        pNew.Attach(pNewRaw);
        // The new descriptor must be loaded before ReplaceWith is given it.
        pNew->Load();
        IXBaseResourceDescriptor* pOld = pRecord->descriptors[i];
        // Only a mesh in place of a mesh is exchanged. For other kinds the old descriptor stays
        // and the new one is released at the end of this pass.
        if (pNew->GetType() != kRDT_Mesh || pOld->GetType() != kRDT_Mesh) continue;
        IXReplaceableDescriptor* pReplaceableRaw = nullptr;
        if (XFAILED(pOld->QueryInterface(IID_IXReplaceableDescriptor, reinterpret_cast<void**>(&pReplaceableRaw))))
            continue;
        QelPtr<IXReplaceableDescriptor> pReplaceable;
        pReplaceable.Attach(pReplaceableRaw);
        XString line("replacing Bundle with a new one ");
        line.Append(pszName);
        WriteLogLine(XLogChannel::kEngine, XLogSeverity::kInfo, line.CStr());
        // The old object takes on the new content and stays where it is in the record and the
        // trie, so pointers to it held elsewhere need no change.
        pReplaceable->ReplaceWith(pNew);
    }
    c_bReplacing = false;
    return S_OK;
}
