#include "QelPlatform/Targ/Mswin/Steam/SystemSteam.h"

#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Targ/Mswin/Steam/ContentPackManifest.h"

#include "XBase/IXStorage.h"
#include "XBase/QelAssert.h"
#include "XBase/XFileSystemStorage.h"

#include <string>

namespace QelPlatform {

namespace {

constexpr uint32_t kListDLCEnumReq = BoundKindIndex("ListDLCEnumReq");
static_assert(kListDLCEnumReq < kBoundKindCount);

constexpr const char kContentFolderPath[] = "root:/DLC/";

// The host folder of the content packs, ending in "/"; empty when "root:" is not mounted.
std::string ResolveContentFolder()
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    XString host;
    if (!pStorage || XFAILED(pStorage->ResolvePath(kContentFolderPath, &host, nullptr)) || host.IsEmpty()) return {};
    std::string folder(host.CStr());
    if (folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

Handle<SystemSteam> SystemSteam::Create(const Handle<DataDictImpl>& dict, const QelPtr<QelScript::Datum>& settings,
                                        const QelPtr<QelScript::Datum>& sharedTree, SwitchImpl& owner)
{
    Handle<SystemSteam> system(new SystemSteam());
    system->CommonImpl::SetUp(settings, dict);
    system->SetSharedTree(sharedTree);
    system->m_pSwitch = &owner;
    system->m_ContentFolder = ResolveContentFolder();
    return system;
}

bool SystemSteam::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page || !m_pSwitch) return false;
    const uint32_t uKind = page->GetFormCode();
    if (uKind == GetBoundCode(kListDLCEnumReq)) {
        ListContentPacks(page);
    } else {
        return false;
    }
    return true;
}

void SystemSteam::ListContentPacks(const Handle<DataPageImpl>& request)
{
    uint32_t uGophid = 0;
    request->CheckedGet("Gophid", uGophid);
    PageVector list;
    for (const ContentPack& pack : ListContentPackFolders(m_ContentFolder)) {
        if (!pack.bValid) {
            const std::string text = "SystemSteam: content pack \"" + pack.name + "\" has no " + kPackManifestName +
                                     "; it is not valid";
            QelAssertFailed(__FILE__, __LINE__, text.c_str());
        }
        Handle<DataPageImpl> item = CreatePage("ListDLCEnumData");
        if (!item) {
            QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
            break;
        }
        const XString path(pack.path.c_str());
        item->CheckedSet("Path", path);
        item->CheckedSet("DisplayName", path);
        item->CheckedSet("Valid", pack.bValid);
        list.PushBack(item);
    }
    m_pSwitch->PostGopherAnswer(uGophid, kResult_Success, &list);
}

}  // namespace QelPlatform
