/*
 * Queues pages between the game and the worker, and builds dialog, translation, gopher answer and
 * result pages. Each direction has a Pipe, a ring of page pointers under a spin lock; Post moves
 * the sender's only reference into the ring and Take moves it out to the receiver. The target is
 * held through an atomic pointer that InstallTarget fills and the destructor empties. Without a
 * target, delivery answers false and the load reads 0.
 */
#include "QelPlatform/Impl/SwitchImpl.h"

#include "QelPlatform/Docket.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataSizeImpl.h"
#include "QelPlatform/Impl/TargetImpl.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace QelPlatform {

namespace {

// A lock held for a few stores: spin with the processor's pause, then give the core away, so a
// machine with fewer cores than busy threads does not stall on the holder.
constexpr uint32_t kPipeSpinsBeforeYield = 256;

void PipeSpinPause(uint32_t uTries)
{
    if (uTries >= kPipeSpinsBeforeYield) {
        std::this_thread::yield();
        return;
    }
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// Each name serves twice: as the child looked up in the dialog's configuration and as the page
// field it fills.
constexpr const char* kDialogIdentFields[] = {"TitleIdent", "BodyIdent", "Button1Ident", "Button2Ident",
                                              "Button3Ident"};

// The next number of a dialog or translation count: the top bit marks it as the worker's.
uint32_t NextWorkerCode(uint32_t& uCount)
{
    // From 0 the codes run 0x80000001, 0x80000002 and so on; after 0xFFFFFFFF comes 0x80000000. A
    // code is therefore never 0, which leaves 0 free to mean "no dialog". The count is a plain
    // integer, so calls on the same one must not overlap.
    uCount = (uCount + 1) | 0x80000000u;
    return uCount;
}

}  // namespace

// ---- Pipe ------------------------------------------------------------------------------------

SwitchImpl::Pipe::~Pipe()
{
    // Each pointer in the ring owns a reference, so the pages are taken out and released before
    // the array is freed; free alone would release none of them.
    Handle<DataPageImpl> page;
    while (Take(page)) page.Release();
    std::free(m_Base);
}

void SwitchImpl::Pipe::Lock() const
{
    for (uint32_t uTries = 0;; ++uTries) {
        // The plain load comes first so that waiting threads mostly read and do not keep writing
        // the shared word. The acquire pairs with the release in Unlock and makes the last
        // holder's changes to the ring visible. The lock is not recursive.
        if (m_Lock.load(std::memory_order_relaxed) == 0 && m_Lock.exchange(1, std::memory_order_acquire) == 0) return;
        PipeSpinPause(uTries);
    }
}

void SwitchImpl::Pipe::Unlock() const
{
    m_Lock.store(0, std::memory_order_release);
}

// Runs with the lock held, when the ring is full or has no array yet. With 4 slots, head and tail
// at 1 and a growth of 4, say, the pages of slots 1 to 3 move to 5 to 7, slot 0 stays, and slots 1
// to 4 become free: the order from head 5 is 5, 6, 7, 0, then the tail at 1.
bool SwitchImpl::Pipe::Grow()
{
    // Kept as indexes because realloc may move the array. Before the first growth all three are 0.
    const size_t n = static_cast<size_t>(m_End - m_Base);
    const size_t h = static_cast<size_t>(m_Head - m_Base);
    const size_t t = static_cast<size_t>(m_Tail - m_Base);
    DataPageImpl** NewBase =
        static_cast<DataPageImpl**>(std::realloc(m_Base, (n + kGrowth) * sizeof(DataPageImpl*)));
    // A failed realloc leaves the old array in place and the members unchanged, so the pages
    // already queued are kept.
    if (!NewBase) {
        QelAssertFailed(__FILE__, __LINE__, "NewBase != 0");
        return false;
    }
    m_Base = NewBase;
    m_Tail = NewBase + t;
    m_Head = NewBase + h + kGrowth;
    m_End = NewBase + n + kGrowth;
    // Only the first growth gets here: with no slots before it, the head would land on the end and
    // has to wrap to the start.
    if (m_Head == m_End) m_Head = m_Base;
    // The pages from the head to the old end move to the new end; the gap opens at the tail.
    std::memmove(NewBase + h + kGrowth, NewBase + h, (n - h) * sizeof(DataPageImpl*));
    // Null marks a free slot. Without this the gap would hold stale copies of moved pointers or
    // uninitialised memory, and Post would take those slots for occupied.
    std::memset(NewBase + t, 0, kGrowth * sizeof(DataPageImpl*));
    return true;
}

bool SwitchImpl::Pipe::Post(Handle<DataPageImpl>& page)
{
    if (!page) {
        QelAssertFailed(__FILE__, __LINE__, "*DataPage != 0");
        return false;
    }
    // A page crosses threads only with its sole reference, so no other handle can touch it once it
    // is queued. The caller's handle ends up empty whether the post succeeds or not.
    if (page->GetRefCount() != 1) {
        QelAssertFailed(__FILE__, __LINE__, "(*DataPage)->GetRefs() == 1");
        page.Release();
        return false;
    }
    Lock();
    // Head and tail meet both when the ring is empty and when it is full; the slot at the tail
    // tells which, so no count is kept.
    const bool bRoom = (m_Tail && !*m_Tail) || Grow();
    if (bRoom) {
        *m_Tail = page.Detach();
        m_Tail = Next(m_Tail);
    }
    Unlock();
    // Matters when Grow failed: the page is released here, after Unlock, so its destruction does
    // not run under the spin lock.
    page.Release();
    return bRoom;
}

bool SwitchImpl::Pipe::Take(Handle<DataPageImpl>& page)
{
    DataPageImpl* pPage = nullptr;
    Lock();
    if (m_Head && *m_Head) {
        pPage = *m_Head;
        *m_Head = nullptr;
        m_Head = Next(m_Head);
    }
    Unlock();
    // Adopt takes over the ring's reference without adding one. The assignment may release a page
    // the handle held before, so it too waits until the lock is free.
    page = Handle<DataPageImpl>::Adopt(pPage);
    if (pPage && pPage->GetRefCount() != 1) QelAssertFailed(__FILE__, __LINE__, "(*DataPage)->GetRefs() == 1");
    return pPage != nullptr;
}

// True only for the moment the lock was held; another thread may post or take right after.
bool SwitchImpl::Pipe::IsEmpty() const
{
    Lock();
    const bool bEmpty = !m_Head || !*m_Head;
    Unlock();
    return bEmpty;
}

uint32_t SwitchImpl::Pipe::GetSlotCount() const
{
    Lock();
    const auto n = static_cast<uint32_t>(m_End - m_Base);
    Unlock();
    return n;
}

uint32_t SwitchImpl::Pipe::GetHeadIndex() const
{
    Lock();
    const auto h = static_cast<uint32_t>(m_Head - m_Base);
    Unlock();
    return h;
}

uint32_t SwitchImpl::Pipe::GetTailIndex() const
{
    Lock();
    const auto t = static_cast<uint32_t>(m_Tail - m_Base);
    Unlock();
    return t;
}

// ---- Switch ----------------------------------------------------------------------------------

SwitchImpl::SwitchImpl(const Handle<DataDictImpl>& dict, const QelScript::Datum& config)
    : m_Dict(dict), m_Size(DataSizeImpl::Create(dict))
{
    // The switch's trees (its configuration, the target's) need the pools for as long as it lives.
    QelScript::Datum::AddPoolRef();
    m_Config = config.Clone();
    const HRESULT Qelres = QelScript::ToBool("auto_bridge", m_Config, m_AutoBridge);
    QELASSERT(XSUCCEEDED(Qelres));
}

SwitchImpl::~SwitchImpl()
{
    // Pages still queued are released with their pipes: they were posted after the other end
    // stopped taking.
    if (!m_Main.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "m_Main.m_Head == m_Main.m_Tail");
    if (!m_Work.IsEmpty()) QelAssertFailed(__FILE__, __LINE__, "m_Work.m_Head == m_Work.m_Tail");
    // Gives back the reference that InstallTarget added.
    if (TargetImpl* pTarget = m_pTarget.exchange(nullptr)) pTarget->Release();
    // Cleared by hand because members are destroyed only after this body, when the pool reference
    // would already be gone.
    m_Config = nullptr;
    QelScript::Datum::ReleasePoolRef();
}

bool SwitchImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || ObjectImpl::IsKindOf(eId);
}

ClassIdEnum SwitchImpl::GetClassId() const
{
    return kClassId;
}

bool SwitchImpl::IsAutoBridge() const
{
    return m_AutoBridge;
}

bool SwitchImpl::IsAutoPortal() const
{
    return m_AutoPortal;
}

bool SwitchImpl::IsReturnToTitleOnLogout() const
{
    return m_ReturnToTitleOnLogout;
}

bool SwitchImpl::IsAutoConfab() const
{
    return m_AutoConfab;
}

uint32_t SwitchImpl::GetPlayerAwardRetryDelay() const
{
    return m_PlayerAwardRetryDelay;
}

bool SwitchImpl::DeliverToTarget(const Handle<DataPageImpl>& page)
{
    TargetImpl* pTarget = GetTarget();
    return pTarget && pTarget->HandlePage(page);
}

bool SwitchImpl::PostToWorker(Handle<DataPageImpl>& page)
{
    // Once a stop is requested the page is released instead of queued, so the caller's handle is
    // emptied here too.
    if (IsStopRequested()) {
        page.Release();
        return false;
    }
    if (!m_Work.Post(page)) return false;
    // Comes after the post, so that a worker woken by it finds the page.
    Wake();
    return true;
}

void SwitchImpl::InstallTarget(const Handle<TargetImpl>& target)
{
    // The settings are copied before the release store, so a thread that loads the pointer with
    // acquire sees them too. The stored pointer owns the added reference; the store releases no
    // earlier target.
    m_AutoPortal = target->IsAutoPortal();
    m_ReturnToTitleOnLogout = target->IsReturnToTitleOnLogout();
    m_AutoConfab = target->IsAutoConfab();
    m_PlayerAwardRetryDelay = target->GetPlayerAwardRetryDelay();
    target->AddRef();
    m_pTarget.store(target.Get(), std::memory_order_release);
}

Handle<DataPageImpl> SwitchImpl::CreatePage(const char* pszKind) const
{
    return m_Dict->CreatePage(pszKind);
}

Handle<DataPageImpl> SwitchImpl::CreateDialogPage(const char* pszDialog)
{
    const QelScript::Datum* pDesc = nullptr;
    // There may be several "dialogs" sections: the cursor moves through them until one holds the
    // dialog, and the first that does wins. Running out of sections gives null.
    for (uint32_t uCursor = 0; !pDesc;) {
        const QelScript::Datum* pDialogs = m_Config->FindNext("dialogs", &uCursor);
        if (!pDialogs) return Handle<DataPageImpl>();
        pDesc = pDialogs->FindNext(pszDialog);
    }

    // The mere presence of "Pri" chooses the page kind, whatever its value.
    const Handle<DataPageImpl> page = CreatePage(pDesc->FindNext("Pri") ? "PriDialogReq" : "DialogReq");
    if (!page) {
        QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
        return page;
    }
    page->CheckedSet("DialogCode", NextWorkerCode(m_DialogCode));
    for (const char* pszField : kDialogIdentFields)
        if (const QelScript::Datum* pIdent = pDesc->FindNext(pszField))
            page->CheckedSet(pszField, pIdent->GetValue().GetString());

    if (const QelScript::Datum* pReplacements = pDesc->FindNext("Replacements")) {
        PageVector docket;
        for (uint32_t i = 0; i < pReplacements->GetCount(); ++i) {
            const QelScript::Datum* pPair = pReplacements->GetAt(i);
            Handle<DataPageImpl> replace = CreatePage("SearchReplace");
            if (!replace) {
                QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
                continue;
            }
            // The child's name is the text to search for and its value the replacement: COUNT = 3
            // puts 3 in place of COUNT.
            replace->CheckedSet("Search", pPair->GetName().GetString());
            replace->CheckedSet("Replace", pPair->GetValue().GetString());
            docket.PushBack(replace);
        }
        // With no pairs the field is left unset. A failed write is reported, and the dialog is
        // still returned.
        if (docket.GetTailSize() != 0 && !Docket::Write(page, "Replacements", docket))
            QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    }

    const QelScript::Datum* pHighlight = pDesc->FindNext("Highlight");
    page->CheckedSet("Highlight", pHighlight ? pHighlight->GetValue().GetString() : XString("Default"));
    uint32_t uPri = 1;
    QelScript::ToNumber("?Pri", pDesc, uPri);
    page->CheckedSet("Pri", uPri);
    return page;
}

Handle<DataPageImpl> SwitchImpl::CreateTranslationPage()
{
    const Handle<DataPageImpl> page = CreatePage("TranslationReq");
    if (!page) {
        QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
        return page;
    }
    // Counted apart from the dialogs, so a translation and a dialog can carry the same number.
    page->CheckedSet("TranslationCode", NextWorkerCode(m_TranslationCode));
    return page;
}

uint32_t SwitchImpl::PostLeaderboardReadFailedDialog()
{
    Handle<DataPageImpl> page = CreateDialogPage("LeaderboardReadFailed");
    if (!page) return 0;
    uint32_t uCode = 0;
    // Read back before the page is handed over; the caller gets this code to recognise the dialog,
    // or 0 when none was made.
    page->CheckedGet("DialogCode", uCode);
    PostToGame(page);
    return uCode;
}

void SwitchImpl::PostGopherAnswer(uint32_t uGophid, QelResult Result, const PageVector* pAnswer)
{
    Handle<DataPageImpl> answer = CreatePage("GopherAnswer");
    if (!answer) {
        QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
        return;
    }
    answer->CheckedSet("Gophid", uGophid);
    answer->CheckedSet("Result", static_cast<uint32_t>(Result));
    // A null docket sends the result alone, and so does one that cannot be written, after a
    // report.
    if (pAnswer && !Docket::Write(answer, "Answer", *pAnswer))
        QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    PostToGame(answer);
}

void SwitchImpl::PostResultToGame(const char* pszKind, QelResult Result)
{
    Handle<DataPageImpl> page = CreatePage(pszKind);
    if (!page) {
        QelAssertFailed(__FILE__, __LINE__, "DataForm != 0");
        return;
    }
    page->CheckedSet("Result", static_cast<uint32_t>(Result));
    PostToGame(page);
}

float SwitchImpl::GetLoad() const
{
    const TargetImpl* pTarget = GetTarget();
    return pTarget ? pTarget->GetLoad() : 0.0f;
}

void SwitchImpl::SetLoad(uint32_t uCapacity, uint32_t uUsed)
{
    if (TargetImpl* pTarget = GetTarget()) pTarget->SetLoad(uCapacity, uUsed);
}

// Not saved up: an amount added while there is no target is dropped.
void SwitchImpl::AddLoad(uint32_t uAmount)
{
    if (TargetImpl* pTarget = GetTarget()) pTarget->AddLoad(uAmount);
}

}  // namespace QelPlatform
