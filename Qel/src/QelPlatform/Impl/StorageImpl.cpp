/*
 * Turns file names from the configuration tree into file records, sends them as gopher pages and
 * hands each answer to the gopher waiting for it. Update runs one step at a time through a member
 * pointer: start, open, opening, running, stop, finished; a kill request or a failed open leads to
 * the stop. Enumerate and EnumerateNumbered build their records here, Load and Save take the
 * caller's, and all four meet in Send, which lists the gopher in m_Gophers. HandlePage gives the
 * open answer to the ticker and the file answers to Answer, which searches that list.
 */
#include "QelPlatform/Impl/StorageImpl.h"

#include "QelPlatform/Impl/DataDictImpl.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

namespace QelPlatform {

StorageImpl::StorageImpl(const Handle<PortalImpl>& portal) : m_Matron(portal->GetMatron()), m_Portal(portal)
{
    // Not owned: this points into the matron's configuration and is good only as long as that tree
    // stands. Without the section it stays null, and both enumerating methods then report the name
    // and send an empty list.
    m_StorageRoot = m_Matron->GetConfig().GetChild("StorageRoot");
    if (!m_StorageRoot) QelAssertFailed(__FILE__, __LINE__, "m_StorageRoot");
}

Handle<StorageImpl> StorageImpl::Open(const Handle<PortalImpl>& portal)
{
    // Both are checked before the constructor runs, because it reads the configuration through the
    // portal's matron.
    if (!portal || !portal->GetMatron()) {
        QelAssertFailed(__FILE__, __LINE__, "Portal != 0");
        return Handle<StorageImpl>();
    }
    const Handle<StorageImpl> storage(new StorageImpl(portal));
    portal->AddMethod(storage);
    storage->Start();
    return storage;
}

bool StorageImpl::IsKindOf(ClassIdEnum eId) const
{
    return eId == kClassId || MethodImpl::IsKindOf(eId);
}

ClassIdEnum StorageImpl::GetClassId() const
{
    return kClassId;
}

// ---- Requests --------------------------------------------------------------------------------

Handle<FileDataImpl> StorageImpl::CreateFileRecord() const
{
    const DataDictImpl& dict = *m_Matron->GetDict();
    const uint32_t Code = dict.SearchCode("StorageFileData");
    QELASSERT(Code != 0);
    return Code != 0 ? FileDataImpl::Create(dict.GetForm(Code)) : Handle<FileDataImpl>();
}

// A null gamer is written as code 0. The result is null when the dictionary has no form for the
// record, and the callers then leave that file out.
Handle<FileDataImpl> StorageImpl::MakeRecord(const Handle<GamerImpl>& gamer, const char* pszName,
                                             const char* pszArea) const
{
    Handle<FileDataImpl> record = CreateFileRecord();
    if (!record) return record;
    record->CheckedSet("GamerCode", gamer ? gamer->GetGamerCode() : uint64_t{0});
    record->CheckedSet("Name", pszName);
    record->CheckedSet("Area", pszArea);
    return record;
}

// The section passed in is tested too, so the name of the root itself matches and stands for all
// files. Of two sections with the same name only the first one met can be reached.
const QelScript::Datum* StorageImpl::FindSection(const QelScript::Datum& from, const char* pszName) const
{
    if (::strcasecmp(from.GetName().CStr(), pszName) == 0) return &from;
    for (uint32_t i = 0; i < from.GetCount(); ++i)
        if (const QelScript::Datum* pFound = FindSection(*from.GetAt(i), pszName)) return pFound;
    return nullptr;
}

// A group "Saves" with the children A = 1 and B = 2 adds file A in area 1, then file B in area 2.
// If the named section is itself a file, it adds just that one.
void StorageImpl::AddFilesBelow(const QelScript::Datum& section, const Handle<GamerImpl>& gamer,
                                FileRecords& files) const
{
    if (section.GetCount() == 0) {
        if (Handle<FileDataImpl> record = MakeRecord(gamer, section.GetName().CStr(), section.GetValue().CStr()))
            files.push_back(record);
        return;
    }
    for (uint32_t i = 0; i < section.GetCount(); ++i) AddFilesBelow(*section.GetAt(i), gamer, files);
}

Handle<GopherImpl> StorageImpl::Enumerate(const Handle<GamerImpl>& gamer, const std::vector<XString>& names)
{
    FileRecords files;
    // Duplicates are kept: a name given twice, or a group and a file below it, lists the same file
    // twice.
    for (const XString& name : names) {
        const QelScript::Datum* pSection = m_StorageRoot ? FindSection(*m_StorageRoot, name.CStr()) : nullptr;
        if (!pSection) {
            QelAssertFailed(__FILE__, __LINE__, "dat");
            continue;
        }
        AddFilesBelow(*pSection, gamer, files);
    }
    return Send("StorageEnumReq", gamer, files);
}

// For a section "Slot" with the value "Saves" and a count of 3 the request lists Slot1, Slot2 and
// Slot3, all in the area "Saves". A count of 0 sends an empty list.
Handle<GopherImpl> StorageImpl::EnumerateNumbered(const Handle<GamerImpl>& gamer, const char* pszName, uint32_t uCount)
{
    FileRecords files;
    const QelScript::Datum* pSection = m_StorageRoot ? FindSection(*m_StorageRoot, pszName) : nullptr;
    if (!pSection) {
        QelAssertFailed(__FILE__, __LINE__, "dat");
    } else {
        for (uint32_t n = 1; n <= uCount; ++n) {
            char szName[512];
            // The section's own spelling is used, since the search ignores letter case: asking for
            // "slot" still yields "Slot1".
            std::snprintf(szName, sizeof szName, "%s%u", pSection->GetName().CStr(), n);
            if (Handle<FileDataImpl> record = MakeRecord(gamer, szName, pSection->GetValue().CStr()))
                files.push_back(record);
        }
    }
    return Send("StorageEnumReq", gamer, files);
}

Handle<GopherImpl> StorageImpl::Load(const Handle<GamerImpl>& gamer, const FileRecords& files)
{
    return Send("StorageLoadReq", gamer, files);
}

Handle<GopherImpl> StorageImpl::Save(const Handle<GamerImpl>& gamer, const FileRecords& files)
{
    return Send("StorageSaveReq", gamer, files);
}

// Null means that the page could not be made or that the matron gave no gopher; nothing is listed
// then. A record list that cannot be written is reported, but the request still goes out.
Handle<GopherImpl> StorageImpl::Send(const char* pszKind, const Handle<GamerImpl>& gamer, const FileRecords& files)
{
    m_Gamer = gamer;
    Handle<DataPageImpl> request = m_Matron->CreatePage(pszKind);
    if (!request) return Handle<GopherImpl>();
    request->CheckedSet("GamerCode", gamer ? gamer->GetGamerCode() : uint64_t{0});
    if (!WriteFileRecords(request, "StorageFileDataList", files))
        QelAssertFailed(__FILE__, __LINE__, "Res == kResult_Success");
    Handle<GopherImpl> gopher = m_Matron->Gopher(request);
    if (gopher) m_Gophers.push_back(gopher);
    return gopher;
}

// ---- Steps -----------------------------------------------------------------------------------

void StorageImpl::Update()
{
    (this->*m_Update)();
    // Requests that expired are the matron's to end; they leave this list too.
    std::erase_if(m_Gophers, [](const Handle<GopherImpl>& gopher) { return gopher->GetResult() != kResult_Pending; });
    MethodImpl::Update();
}

// The kill request is tested first, so a storage killed before it started sends no open request.
void StorageImpl::StepStart()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
    } else if (TestState(kState_StartRequested)) {
        EnterOpening();
        const DataDictImpl& dict = *m_Matron->GetDict();
        // Until these lookups the codes are 0, which HandlePage takes as "no such kind yet".
        m_OpenReqCode = dict.GetCode("StorageOpenReq");
        m_OpenAckCode = dict.GetCode("StorageOpenAck");
        m_EnumAckCode = dict.GetCode("StorageEnumAck");
        m_LoadAckCode = dict.GetCode("StorageLoadAck");
        m_SaveAckCode = dict.GetCode("StorageSaveAck");
        m_Update = &StorageImpl::StepOpen;
    }
}

void StorageImpl::StepOpen()
{
    Handle<DataPageImpl> request = m_Matron->CreatePage("StorageOpenReq");
    // The ticker starts even when no page could be made, so StepOpening has an expiry to end on
    // instead of waiting for an answer that cannot come.
    StartTicker(m_OpenReqCode);
    if (request) m_Matron->PostToWorker(request);
    m_Update = &StorageImpl::StepOpening;
}

void StorageImpl::StepOpening()
{
    if (TestState(kState_KillRequested)) {
        BeginStop();
        return;
    }
    if (!CheckTicker()) {
        AbortTo(kResult_Expired);
        return;
    }
    // HandlePage only ends the ticker; the change of step happens here, in a later Update. Pending
    // keeps waiting, running means opened, and any other result becomes the result of the abort.
    const QelResult Result = GetTickerResult();
    if (Result == kResult_Pending) return;
    if (Result == kResult_Running) {
        EnterRunning();
        m_Update = &StorageImpl::StepRunning;
        return;
    }
    AbortTo(Result);
}

void StorageImpl::StepRunning()
{
    if (TestState(kState_KillRequested)) BeginStop();
}

// BeginStopping may refuse because the method is already finished; StepStop is then skipped so
// that Finish is not called again. If neither case holds, the step stays and is run again by the
// next Update.
void StorageImpl::BeginStop()
{
    if (BeginStopping())
        m_Update = &StorageImpl::StepStop;
    else if (TestState(kState_Finished))
        m_Update = &StorageImpl::StepFinished;
}

void StorageImpl::AbortTo(QelResult Result)
{
    if (Abort(Result)) m_Update = &StorageImpl::StepStop;
}

void StorageImpl::StepStop()
{
    // Nothing is sent to stop the storage: the target keeps no state of it.
    if (GetMethodCount() != 0) return;
    // Reached only when no child method is left. The change to the empty StepFinished keeps Finish
    // from running a second time.
    Finish();
    m_Update = &StorageImpl::StepFinished;
}

// ---- Pages -----------------------------------------------------------------------------------

bool StorageImpl::HandlePage(const Handle<DataPageImpl>& page)
{
    if (!page) return false;
    const uint32_t uKind = page->GetFormCode();
    // The test against 0 keeps a page with form code 0 from matching before StepStart has looked
    // the codes up.
    if (uKind == m_OpenAckCode && m_OpenAckCode != 0) {
        EndTickerWithAnswer(m_OpenReqCode, page);
        return true;
    }
    // One test against 0 guards all three kinds, because StepStart sets their codes together. The
    // page counts as handled even when Answer finds no gopher for it.
    if (m_EnumAckCode != 0 && (uKind == m_EnumAckCode || uKind == m_LoadAckCode || uKind == m_SaveAckCode)) {
        Answer(page);
        return true;
    }
    return MethodImpl::HandlePage(page);
}

void StorageImpl::Answer(const Handle<DataPageImpl>& page)
{
    uint32_t uGophid = 0;
    page->CheckedGet("Gophid", uGophid);
    const auto found = std::find_if(m_Gophers.begin(), m_Gophers.end(),
                                    [uGophid](const Handle<GopherImpl>& gopher) { return gopher->GetGophid() == uGophid; });
    // An answer to a request that expired, or to none of ours, changes nothing.
    if (found == m_Gophers.end()) return;
    // Starts as a failure, so that success has to come from the page itself.
    uint32_t Result = kResult_Failure;
    page->CheckedGet("Result", Result);
    FileRecords files;
    // The return value is not needed: after a failed read the list is empty, and the gopher
    // completes with the page's result and no files.
    ReadFileRecords(page, "StorageFileDataList", files);
    PageVector answer;
    answer.Reallocate(0, static_cast<uint32_t>(files.size()));
    for (const Handle<FileDataImpl>& file : files) answer.PushBack(file);
    // If Complete refuses, the gopher stays listed until Update finds it no longer pending.
    if ((*found)->Complete(Result, answer)) m_Gophers.erase(found);
}

// ---- File record lists -----------------------------------------------------------------------

bool WriteFileRecords(const Handle<DataPageImpl>& page, const char* pszField, const FileRecords& files)
{
    if (!page) return false;
    HandleVector objects;
    objects.Reallocate(0, static_cast<uint32_t>(files.size()));
    for (const Handle<FileDataImpl>& file : files) objects.PushBack(file);
    return page->Set(pszField, objects) == kResult_Success;
}

bool ReadFileRecords(const Handle<DataPageImpl>& page, const char* pszField, FileRecords& files)
{
    // Cleared before the first return, so false always comes with an empty list; Answer relies on
    // this.
    files.clear();
    if (!page) return false;
    HandleVector objects;
    if (page->Get(pszField, objects) != kResult_Success) return false;
    for (const Handle<ObjectImpl>* pObject = objects.Begin(); pObject != objects.End(); ++pObject) {
        const Handle<ObjectImpl>& Object = *pObject;
        // A null element is allowed and not reported. Null or of the wrong class, it still takes
        // its place in the list, so positions match those in the page.
        if (Object && !Object->IsKindOf(kClassId_FileData))
            QelAssertFailed(__FILE__, __LINE__, "Object->IsKindOf(kClassId_FileData)");
        files.push_back(KindCast<FileDataImpl>(Object));
    }
    return true;
}

}  // namespace QelPlatform
