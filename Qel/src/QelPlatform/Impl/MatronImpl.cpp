#include "QelPlatform/Impl/MatronImpl.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/SwitchImpl.h"
#include "QelPlatform/Targ/Mswin/SwitchMsWin.h"

#include "QelScript/Datum.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace QelPlatform {

namespace {

using QelScript::Datum;

constexpr const char* kAppletDataName = "__applet_data__";
constexpr uint32_t kInviteCheckCode = CodeOf("InviteCheck");
constexpr uint32_t kNewsDataCheckCode = CodeOf("NewsDataCheck");

bool IsNamed(const Datum& node, const char* pszName)
{
    return QelStricmp(node.GetName().CStr(), pszName) == 0;
}

// Takes the first child of the name out of the parent; null (reported) when there is none.
QelPtr<Datum> TakeChild(Datum& parent, const char* pszName)
{
    const uint32_t Index = parent.IndexOfChild(pszName);
    if (Index == Datum::kNotFound) {
        QelAssertFailed(__FILE__, __LINE__, "Index != ~0u");
        return QelPtr<Datum>();
    }
    QelPtr<Datum> child = parent.GetAt(Index);
    parent.RemoveChild(child);
    return child;
}

void AppendChildren(Datum& to, const Datum& from)
{
    for (uint32_t i = 0; i < from.GetCount(); ++i) to.AppendChild(const_cast<Datum*>(from.GetAt(i)));
}

// Moves the children of every "__applet_data__" section below node into applet, each under
// copies of the sections that held it; copies that end up empty are dropped.
void SplitAppletData(Datum& node, Datum& applet)
{
    for (uint32_t i = 0; i < node.GetCount();) {
        const QelPtr<Datum> child = node.GetAt(i);
        if (IsNamed(*child, kAppletDataName)) {
            node.RemoveChild(child);
            AppendChildren(applet, *child);
            continue;
        }
        if (child->GetCount() != 0) {
            const QelPtr<Datum> copy = Datum::AllocNode();
            copy->SetName(child->GetName());
            copy->SetValue(child->GetValue());
            copy->SetKind(child->GetKind());
            SplitAppletData(*child, *copy);
            if (copy->GetCount() != 0) applet.AppendChild(copy);
        }
        ++i;
    }
}

// The Tiger digest of the prefix, then of the trees' text forms, as one stream.
TigerHash::Digest DigestOf(const TigerHash::Digest* pPrefix, std::initializer_list<const Datum*> trees)
{
    const QelPtr<XMemoryStream> pText(XMemoryStream::Create());
    for (const Datum* pTree : trees)
        if (pTree) pTree->WriteTo(pText);
    XStreamStats stats = {};
    XStreamMapping mapping = {};
    pText->Stat(&stats);
    pText->GetMapping(&mapping);
    TigerHash hash;
    if (pPrefix) hash.Update(pPrefix->data(), TigerHash::kDigestSize);
    hash.Update(mapping.pData, static_cast<uint32_t>(stats.nSize));
    return hash.Final();
}

}  // namespace

// ---- Life --------------------------------------------------------------------------------------

MatronImpl::MatronImpl() : m_Dict(DataDictImpl::Create())
{
    // The matron's trees need the pools for as long as it lives.
    Datum::AddPoolRef();
    m_Config = Datum::AllocNode();
    m_AppletConfig = Datum::AllocNode();
}

Handle<MatronImpl> MatronImpl::Create()
{
    return Handle<MatronImpl>(new MatronImpl());
}

MatronImpl::~MatronImpl()
{
    if (m_Switch) QelAssertFailed(__FILE__, __LINE__, "m_Switch == 0");
    // A switch still held is kept alive by its own release while its worker runs.
    m_Switch.Release();
    m_Config = nullptr;
    m_AppletConfig = nullptr;
    m_SwitchList = nullptr;
    m_TargetList = nullptr;
    m_Gophers.clear();
    m_AppletPages.clear();
    Datum::ReleasePoolRef();
}

bool MatronImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || MethodImpl::IsKindOf(eId);
}

ClassIdEnum MatronImpl::GetClassId() const
{
    return kClassId;
}

void MatronImpl::SetFileName(const char* pszFileName)
{
    QELASSERT(m_FileName.IsEmpty());
    m_FileName = XString(pszFileName);
}

// ---- Configuration ---------------------------------------------------------------------------

void MatronImpl::ReadConfiguration()
{
    Configure(m_FileName.CStr());
    const Datum* Search = m_Config->FindNext("switch_config");
    QELASSERT(Search != 0);
    if (Search) ConfigureSwitch(Search->GetValue().CStr());
}

void MatronImpl::Configure(const char* pszFileName)
{
    const QelPtr<Datum> Import = Datum::Load(pszFileName);
    QELASSERT(Import != 0);
    if (!Import) return;
    const Datum* Search = Import->FindNext("matron_config");
    QELASSERT(Search != 0);
    const QelPtr<Datum> Matron = Search ? Datum::Load(Search->GetValue().CStr()) : QelPtr<Datum>();
    QELASSERT(Matron != 0);
    if (!Matron) return;

    m_SwitchList = TakeChild(*Matron, "switch_vector");
    m_TargetList = TakeChild(*Matron, "target_vector");
    const char* pszActive = SwitchImpl::GetSwitchPreprocessorName();
    if (!m_SwitchList || !m_SwitchList->FindChild(pszActive, nullptr))
        QelAssertFailed(__FILE__, __LINE__, "m_SwitchList->FindChild(SwitchImpl::GetSwitchPreprocessorName(), 0) != 0");

    const QelPtr<Datum> Applet = Datum::AllocNode();
    Applet->SetName("applet_config");
    SplitAppletData(*Import, *Applet);
    Matron->ExpandSwitchSections(pszActive, m_SwitchList);
    Import->ExpandSwitchSections(pszActive, m_SwitchList);

    m_MatronDigest = DigestOf(nullptr, {Matron, Import, Applet});

    TakeForms("Matron", *Matron);
    TakeForms("Applet", *Import);
    AppendChildren(*m_Config, *Matron);
    AppendChildren(*m_Config, *Import);
    AppendChildren(*m_AppletConfig, *Applet);
    m_Config->MergeDialogs();
    m_AppletConfig->MergeDialogs();
}

void MatronImpl::TakeForms(const char* pszGroup, Datum& tree)
{
    if (const QelPtr<Datum> forms = tree.FindNext("data_forms")) {
        m_Dict->LoadForms(pszGroup, *forms);
        tree.RemoveChild(forms);
    }
}

bool MatronImpl::AddChainedFile(const char* pszFileName, const char* pszMissing, const char* pszGroup,
                                const TigerHash::Digest& previous, TigerHash::Digest& digest)
{
    const QelPtr<Datum> file = Datum::Load(pszFileName);
    if (!file) {
        QelAssertFailed(__FILE__, __LINE__, pszMissing);
        return false;
    }
    digest = DigestOf(&previous, {file});
    TakeForms(pszGroup, *file);
    AppendChildren(*m_Config, *file);
    m_Config->MergeDialogs();
    return true;
}

void MatronImpl::ConfigureSwitch(const char* pszFileName)
{
    AddChainedFile(pszFileName, "Switch != 0", "Matron", m_MatronDigest, m_SwitchDigest);
}

void MatronImpl::ConfigureTarget(const char* pszFileName)
{
    if (!AddChainedFile(pszFileName, "Target != 0", "Bridge", m_SwitchDigest, m_TargetDigest) || !m_Switch) return;
    DataBuffer digest;
    std::copy(m_TargetDigest.begin(), m_TargetDigest.end(), digest.SetSize(TigerHash::kDigestSize));
    m_Switch->SetConfigDigest(digest);
}

// ---- Steps -----------------------------------------------------------------------------------

void MatronImpl::Update()
{
    TakeWorkerPages();
    m_AppletPages.erase(std::remove_if(m_AppletPages.begin(), m_AppletPages.end(),
                                       [](const Handle<DataPageImpl>& entry) { return !entry; }),
                        m_AppletPages.end());
    ExpireGophers();
    (this->*m_Update)();
    MethodImpl::Update();
}

void MatronImpl::StepStart()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
    } else if (TestState(kState_StartRequested)) {
        EnterOpening();
        m_Update = &MatronImpl::StepOpen;
    }
}

void MatronImpl::StepOpen()
{
    ReadConfiguration();
    m_Switch = SwitchMsWin::Create(*m_Config, m_Dict);
    m_StopRstCode = m_Dict->GetCode("MatronStopRst");
    m_AppletMsgCode = m_Dict->GetCode("AppletMsg");
    m_VkInputOpenReqCode = m_Dict->GetCode("VkInputOpenReq");
    m_VkInputDataDenCode = m_Dict->GetCode("VkInputDataDen");
    m_VkInputKillReqCode = m_Dict->GetCode("VkInputKillReq");
    m_AutoBridge = m_Switch->IsAutoBridge();
    EnterRunning();
    m_Update = &MatronImpl::StepRunning;
}

void MatronImpl::StepRunning()
{
    if (TestState(kState_KillRequested)) BeginStop();
}

void MatronImpl::BeginStop()
{
    if (BeginStopping())
        m_Update = &MatronImpl::StepStop;
    else if (TestState(kState_Finished))
        m_Update = &MatronImpl::StepDone;
}

void MatronImpl::StepStop()
{
    if (GetMethodCount() != 0) return;
    if (m_Switch) {
        m_Switch->RequestStop();
        if (!m_Switch->HasStopped()) return;
        // The worker's last pass may have answered: route it before the pipes go.
        TakeWorkerPages();
        m_Switch.Release();
    }
    m_Dict->RemoveGroup("Matron");
    Finish();
    m_Update = &MatronImpl::StepDone;
}

// ---- Pages -----------------------------------------------------------------------------------

void MatronImpl::TakeWorkerPages()
{
    Handle<DataPageImpl> page;
    while (m_Switch && m_Switch->TakeForGame(page)) HandlePage(page);
}

bool MatronImpl::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    const uint32_t uKind = page->GetFormCode();
    if (m_StopRstCode != 0 && uKind == m_StopRstCode) {
        uint32_t Result = kResult_Failure;
        page->CheckedGet("Result", Result);
        if (Result == kResult_Success)
            Kill();
        else
            Fail(Result);
        PostDialogOf(page);
        return true;
    }
    if ((m_AppletMsgCode != 0 && page->IsForm(m_AppletMsgCode)) ||
        (m_VkInputOpenReqCode != 0 && uKind == m_VkInputOpenReqCode) ||
        (m_VkInputDataDenCode != 0 && uKind == m_VkInputDataDenCode) ||
        (m_VkInputKillReqCode != 0 && uKind == m_VkInputKillReqCode)) {
        m_AppletPages.push_back(page);
        return true;
    }
    if (MethodImpl::HandlePage(page)) return true;

    uint32_t uGophid = 0;
    if (page->Get("Gophid", uGophid) != kResult_Success) return false;
    const auto found = std::find_if(m_Gophers.begin(), m_Gophers.end(),
                                    [uGophid](const Handle<GopherImpl>& gopher) { return gopher->GetGophid() == uGophid; });
    if (found == m_Gophers.end()) return false;
    uint32_t Result = kResult_Failure;
    page->CheckedGet("Result", Result);
    PageVector answer;
    if (!Docket::Read(page, "Answer", answer)) QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    // A refused answer (one still pending) leaves the gopher waiting, to expire in its time.
    if ((*found)->Complete(Result, answer)) m_Gophers.erase(found);
    return true;
}

Handle<DataPageImpl> MatronImpl::CreatePage(const char* pszKind) const
{
    return m_Dict->CreatePage(pszKind);
}

bool MatronImpl::PostToWorker(Handle<DataPageImpl>& page)
{
    if (!m_Switch) {
        page.Release();
        return false;
    }
    return m_Switch->PostToWorker(page);
}

void MatronImpl::PostToGame(const Handle<DataPageImpl>& page)
{
    if (page) m_AppletPages.push_back(page);
}

void MatronImpl::PostDialogOf(const Handle<DataPageImpl>& answer)
{
    Handle<DataPageImpl> dialog;
    if (answer && answer->Get("Dialog", dialog) == kResult_Success) PostToGame(dialog);
}

bool MatronImpl::TakeAppletPage(const char* pszKind, Handle<DataPageImpl>& out)
{
    const uint32_t uCode = CodeOf(pszKind);
    for (Handle<DataPageImpl>& entry : m_AppletPages) {
        if (!entry || entry->GetFormCode() != uCode) continue;
        out = entry;
        entry.Release();
        return true;
    }
    return false;
}

Handle<GopherImpl> MatronImpl::Gopher(Handle<DataPageImpl>& page)
{
    if (!page) return Handle<GopherImpl>();
    const auto listed = [this](uint32_t uGophid) {
        return std::any_of(m_Gophers.begin(), m_Gophers.end(),
                           [uGophid](const Handle<GopherImpl>& gopher) { return gopher->GetGophid() == uGophid; });
    };
    do {
        ++m_LastGophid;
    } while (listed(m_LastGophid));

    const uint32_t uKind = page->GetFormCode();
    const bool bLongLived = uKind == kInviteCheckCode || uKind == kNewsDataCheckCode;
    const uint32_t uDeadline =
        bLongLived ? kNever : DeadlineAfter(GetPlatformMilliseconds(), GopherImpl::kAnswerMilliseconds);
    Handle<GopherImpl> gopher = GopherImpl::Create(m_LastGophid, uDeadline);
    page->CheckedSet("Gophid", m_LastGophid);
    PostToWorker(page);
    m_Gophers.push_back(gopher);
    return gopher;
}

void MatronImpl::ExpireGophers()
{
    for (const Handle<GopherImpl>& gopher : m_Gophers) gopher->UpdateExpiry();
    // An expired gopher leaves the list, so a late answer finds nobody and is dropped.
    m_Gophers.erase(std::remove_if(m_Gophers.begin(), m_Gophers.end(),
                                   [](const Handle<GopherImpl>& gopher) { return gopher->GetResult() != kResult_Pending; }),
                    m_Gophers.end());
}

void MatronImpl::LoadForms(const char* pszGroup, const QelScript::Datum& list)
{
    m_Dict->LoadForms(pszGroup, list);
}

void MatronImpl::RemoveForms(const char* pszGroup)
{
    m_Dict->RemoveGroup(pszGroup);
}

float MatronImpl::GetLoad() const
{
    return m_Switch ? m_Switch->GetLoad() : std::numeric_limits<float>::max();
}

void MatronImpl::AddLoad(uint32_t uAmount)
{
    if (m_Switch) m_Switch->AddLoad(uAmount);
}

}  // namespace QelPlatform
