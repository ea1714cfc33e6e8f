#pragma once
// The storage object: the method object through which the game enumerates, loads and saves a
// gamer's files on the platform's storage. A child of the portal, opened once the portal runs;
// "StorageOpenReq" asks the target to open its storage, and from then on every request is one
// gopher page ("StorageEnumReq", "StorageLoadReq", "StorageSaveReq") listing file records
// ("StorageFileData" pages of the file-record class), answered by the target with the same list
// and each file's outcome. The file requests (FileList.h) are its callers.
//
// Which files exist and in which storage area each lives comes from the "StorageRoot" section of
// the matron's configuration: a section without children is one file (its name the file's, its
// value the area), a section with children groups the files below it.
//
// Answers are matched to their requests by "Gophid" alone, so any number of requests may be in
// flight; the ticker serves the open request only. Game thread only.

#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/FileDataImpl.h"
#include "QelPlatform/Impl/GamerImpl.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Impl/MethodImpl.h"
#include "QelPlatform/Impl/PortalImpl.h"

#include "QelScript/Datum.h"

#include "XBase/XString.h"

#include <cstdint>
#include <vector>

namespace QelPlatform {

using FileRecords = std::vector<Handle<FileDataImpl>>;

class StorageImpl : public MethodImpl
{
public:
    static constexpr ClassIdEnum kClassId = kClassId_Storage;

    // Set up on the portal (a child of it from now on), started. A null portal, or one without a
    // matron, is reported ("Portal != 0") and answers null.
    static Handle<StorageImpl> Open(const Handle<PortalImpl>& portal);

    bool IsKindOf(ClassIdEnum eId) const override;
    ClassIdEnum GetClassId() const override;
    bool HandlePage(const Handle<DataPageImpl>& page) override;
    void Update() override;

    // Every file below each named section, in order. A name no section has is reported ("dat")
    // and adds nothing; the request goes with the files that were found.
    Handle<GopherImpl> Enumerate(const Handle<GamerImpl>& gamer, const std::vector<XString>& names);
    // The files "<section name>1" to "<section name><count>" in the section's area.
    Handle<GopherImpl> EnumerateNumbered(const Handle<GamerImpl>& gamer, const char* pszName, uint32_t uCount);
    // The records as given; the target answers with its own copies.
    Handle<GopherImpl> Load(const Handle<GamerImpl>& gamer, const FileRecords& files);
    Handle<GopherImpl> Save(const Handle<GamerImpl>& gamer, const FileRecords& files);

    // A new file record of the storage's dictionary, or null when it has no "StorageFileData".
    Handle<FileDataImpl> CreateFileRecord() const;

    const Handle<PortalImpl>& GetPortal() const { return m_Portal; }
    // The requests sent and not yet answered or expired.
    uint32_t GetWaitingCount() const { return static_cast<uint32_t>(m_Gophers.size()); }

private:
    using Step = void (StorageImpl::*)();

    explicit StorageImpl(const Handle<PortalImpl>& portal);

    void StepStart();
    void StepOpen();
    void StepOpening();
    void StepRunning();
    void StepStop();
    void StepFinished() {}
    void BeginStop();
    void AbortTo(QelResult Result);

    // The section of the name, depth first, the section before its children, any letter case.
    const QelScript::Datum* FindSection(const QelScript::Datum& from, const char* pszName) const;
    void AddFilesBelow(const QelScript::Datum& section, const Handle<GamerImpl>& gamer, FileRecords& files) const;
    Handle<FileDataImpl> MakeRecord(const Handle<GamerImpl>& gamer, const char* pszName, const char* pszArea) const;
    Handle<GopherImpl> Send(const char* pszKind, const Handle<GamerImpl>& gamer, const FileRecords& files);
    void Answer(const Handle<DataPageImpl>& page);

    Step m_Update = &StorageImpl::StepStart;
    Handle<MatronImpl> m_Matron;
    Handle<PortalImpl> m_Portal;
    const QelScript::Datum* m_StorageRoot = nullptr;
    Handle<GamerImpl> m_Gamer;
    std::vector<Handle<GopherImpl>> m_Gophers;

    uint32_t m_OpenReqCode = 0;
    uint32_t m_OpenAckCode = 0;
    uint32_t m_EnumAckCode = 0;
    uint32_t m_LoadAckCode = 0;
    uint32_t m_SaveAckCode = 0;
};

// Stores the records in a page's Vector field; false for a null page or a failed set.
bool WriteFileRecords(const Handle<DataPageImpl>& page, const char* pszField, const FileRecords& files);
// The records of the field. An element that is no file record is reported
// ("Object->IsKindOf(kClassId_FileData)") and read as null. False for a null page or a failed get.
bool ReadFileRecords(const Handle<DataPageImpl>& page, const char* pszField, FileRecords& files);

}  // namespace QelPlatform
