/*
 * Copies the match into two byte buffers and sets it back from them. Requests wait in a small
 * table shared by the snapshots until ProcessToDos takes them out and runs Take or Restore. Both
 * walk the stream sections through one template, with a set of writers or of readers, so the order
 * written is the order read. Nothing in the stream marks a section that was left out, so a restore
 * must meet the same conditions as its take: the same kind of game, and a story archive present or
 * absent as before.
 */
#include "Grubs/Flow/DataSnapshot.h"

#include "Grubs/Game/Dictionary.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "QelScript/Runtime.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"

#include "app/Crc32.h"
#include "app/TaskManager.h"

#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XFakeStream.h"
#include "XBase/XMemStorage.h"

namespace {

// Flags doubles as the kind of request: 0 asks for a restore, any other value for a take with
// those flags. QueueTake therefore refuses 0.
struct SnapshotToDo
{
    uint16_t Flags = 0;
    DataSnapshot* m_Snapshot = nullptr;  // null: the entry is free
};

SnapshotToDo g_ToDos[DataSnapshot::kMaxToDos];

constexpr uint32_t kSnapshotFlagBytes = 2;

uint32_t SnapshotCrc(const std::vector<uint8_t>& buffer)
{
    if (buffer.empty()) return 0;
    Crc32 crc;
    crc.SetData(buffer.data(), static_cast<uint32_t>(buffer.size()));
    uint32_t uValue = 0;
    crc.Compute(&uValue);
    return uValue;
}

// The stored flags keep their GUI bits even when a network game left those users out, so this must
// answer the same at the restore as it did at the take.
bool SnapshotHasGuiUsers()
{
    return !MatchSpec::GetIsNetworkGame();
}

// The stream part's sections, in their fixed order; the first failure ends the walk.
template <class Stream, class WriteOrRead>
HRESULT ForEachSnapshotSection(uint16_t Flags, Stream& stream, WriteOrRead&& section)
{
    HRESULT hr = S_OK;
    if (Flags & DataSnapshot::kFlag_Script) hr = section.Script(stream);
    if (XSUCCEEDED(hr) && (Flags & DataSnapshot::kFlag_Grammar)) hr = section.Grammar(stream);
    if (XSUCCEEDED(hr) && (Flags & DataSnapshot::kFlag_Dictionary)) hr = section.Dictionary(stream);
    // Logical input has no flag: it is carried whatever was selected, so even a snapshot of the
    // landscape alone has a stream part.
    if (XSUCCEEDED(hr)) hr = section.LogicalInput(stream);
    if (SnapshotHasGuiUsers()) {
        // User n is tested by shifting: kFlags_All, 0xF87F, has 0x0800 set but none of 0x0080 to
        // 0x0400, so of the five users only n = 4 is carried.
        for (uint32_t n = 0; XSUCCEEDED(hr) && n < DataSnapshot::kGuiUsers; ++n)
            if (Flags & (DataSnapshot::kFlag_GuiUser0 << n)) hr = section.GuiUser(static_cast<int32_t>(n), stream);
    }
    return hr;
}

// The round's lexicon and archive come from the story context; a round without them has none
// to carry.
StoryArchive* SnapshotArchive()
{
    StoryArchive* pArchive = StoryHelper::GetInstance().GetArchive();
    return pArchive && pArchive->GetLexicon() ? pArchive : nullptr;
}

struct SnapshotWriters
{
    HRESULT Script(StreamWriter& w) { return QelScript::WriteState(w); }
    HRESULT Grammar(StreamWriter& w)
    {
        StoryArchive* pArchive = SnapshotArchive();
        if (!pArchive) return S_OK;
        const HRESULT hr = pArchive->GetLexicon()->WriteState(w);
        return XFAILED(hr) ? hr : pArchive->WriteState(w);
    }
    HRESULT Dictionary(StreamWriter& w) { return Dictionary::WriteState(w); }
    HRESULT LogicalInput(StreamWriter& w) { return Linker::Save(w); }
    HRESULT GuiUser(int32_t n, StreamWriter& w) { return Gui::CoreImpl::SaveUser(n, w); }
};

struct SnapshotReaders
{
    HRESULT Script(StreamReader& r) { return QelScript::ReadState(r); }
    HRESULT Grammar(StreamReader& r)
    {
        StoryArchive* pArchive = SnapshotArchive();
        if (!pArchive) return S_OK;
        const HRESULT hr = pArchive->GetLexicon()->ReadState(r);
        return XFAILED(hr) ? hr : pArchive->ReadState(r);
    }
    HRESULT Dictionary(StreamReader& r) { return Dictionary::ReadState(r); }
    HRESULT LogicalInput(StreamReader& r) { return Linker::Load(r); }
    HRESULT GuiUser(int32_t n, StreamReader& r) { return Gui::CoreImpl::LoadUser(n, r); }
};

// The mark, then the sections.
HRESULT WriteSnapshotStream(IXStream* pStream, uint16_t Flags)
{
    StreamWriter writer;
    const HRESULT hr = writer.Attach(pStream, false);
    if (XFAILED(hr)) return hr;
    return ForEachSnapshotSection(Flags, writer, SnapshotWriters{});
}

}  // namespace

DataSnapshot::~DataSnapshot()
{
    // Closes the gap in place: with A, B and C queued, destroying B leaves A, C and a free tail.
    // Without this, ProcessToDos would call into a destroyed snapshot.
    uint32_t uKept = 0;
    for (SnapshotToDo& entry : g_ToDos) {
        if (entry.m_Snapshot == this) continue;
        g_ToDos[uKept++] = entry;
    }
    for (uint32_t i = uKept; i < kMaxToDos; ++i) g_ToDos[i] = SnapshotToDo{};
}

void DataSnapshot::QueueTake(uint16_t Flags)
{
    QELASSERT(Flags != 0);
    if (Flags != 0) QueueToDo(Flags);
}

void DataSnapshot::QueueRestore()
{
    QueueToDo(0);
}

void DataSnapshot::QueueToDo(uint16_t Flags)
{
    uint32_t i = 0;
    for (; i < kMaxToDos && g_ToDos[i].m_Snapshot; ++i) QELASSERT(g_ToDos[i].m_Snapshot != this);
    QELASSERT(i != kMaxToDos);
    if (i == kMaxToDos) return;
    g_ToDos[i] = SnapshotToDo{Flags, this};
}

// Already false while the snapshot's own take or restore runs, since its entry is taken out first.
bool DataSnapshot::IsPending() const
{
    for (const SnapshotToDo& entry : g_ToDos)
        if (entry.m_Snapshot == this) return true;
    return false;
}

void DataSnapshot::ProcessToDos()
{
    // Entry i is free while its work runs, so a first request queued from inside that work lands
    // at i or lower and waits for the next call.
    for (uint32_t i = 0; i < kMaxToDos; ++i) {
        // Taken out first: a take or restore may queue again, and the entry is freed in any case.
        const SnapshotToDo entry = g_ToDos[i];
        g_ToDos[i] = SnapshotToDo{};
        if (!entry.m_Snapshot) continue;
        const HRESULT Result = entry.Flags ? entry.m_Snapshot->Take(entry.Flags) : entry.m_Snapshot->Restore();
        QELASSERT(XSUCCEEDED(Result));
    }
}

// Writes the stream sections twice, first into a counting stream, so the data buffer is sized once
// before anything is stored in it. Each failure goes through the lambda, which drops both buffers,
// an earlier take's included, and sets the flag CheckpointStore reads before it queues a restore.
HRESULT DataSnapshot::Take(uint16_t Flags)
{
    const auto fail = [this](HRESULT hr) {
        Free();
        m_bFailed = true;
        return hr;
    };

    TaskMan* pTaskMan = TaskMan::GetInstance();
    if ((Flags & kFlag_Tree) && !pTaskMan) return fail(E_FAIL);

    // First pass: measure the stream part.
    QelPtr<XFakeStream> pCounter(new XFakeStream);
    HRESULT hr = WriteSnapshotStream(pCounter, Flags);
    if (XFAILED(hr)) return fail(hr);
    XStreamStats stats{};
    hr = pCounter->Stat(&stats);
    if (XFAILED(hr)) return fail(hr);

    const uint32_t uTreeSize = (Flags & kFlag_Tree) ? pTaskMan->GetStateSize() : 0;
    // The header is all that precedes the stream part. A tree block of 1000 bytes gives 22 + 1000
    // = 1022, and 300 stream bytes then make a buffer of 1322; without the tree the header is the
    // 2 flag bytes.
    m_HeaderSize = (Flags & kFlag_Tree) ? kTreeOffset + uTreeSize : kSnapshotFlagBytes;
    // The zero fill covers the generator's bytes when there is no TaskManager. The buffer must not
    // be resized from here on, because the second pass writes through a pointer into it.
    m_SnapData.assign(static_cast<size_t>(m_HeaderSize) + stats.nSize, 0);

    m_SnapData[0] = static_cast<uint8_t>(Flags);
    m_SnapData[1] = static_cast<uint8_t>(Flags >> 8);
    if (Flags & kFlag_Tree) {
        const TaskManager* pTasks = TaskManager::GetInstance();
        if (pTasks) pTasks->GetLogicalRandomState().SaveBytes(&m_SnapData[kSnapshotFlagBytes]);
        // SaveState's count must be four less than GetStateSize: for a 1000-byte block it has to
        // answer 996.
        if (pTaskMan->SaveState(&m_SnapData[kTreeOffset]) + 4 != uTreeSize) return fail(E_FAIL);
    }

    // Second pass: the same sections into the block the first measured.
    QelPtr<XStaticStream> pStream(XStaticStream::Create(m_SnapData.data() + m_HeaderSize, stats.nSize));
    hr = WriteSnapshotStream(pStream, Flags);
    if (XFAILED(hr)) return fail(hr);

    m_LandData.clear();
    if (Flags & kFlag_Landscape) {
        const LandscapeMan* pLandscape = LandscapeMan::GetInstance();
        const uint32_t uLandSize = pLandscape ? pLandscape->GetLandscape().GetStateSize() : 0;
        // An empty landscape is reported but does not fail the take; the buffer stays empty and
        // Restore passes over it.
        if (uLandSize == 0)
            QelAssertFailed(__FILE__, __LINE__,
                            "(That->m_LandSize > 0) The landscape snapshot size is zero - no valid data for snapshot...");
        if (uLandSize > 0) {
            m_LandData.resize(uLandSize);
            m_LandData.resize(pLandscape->GetLandscape().SaveState(m_LandData.data(), uLandSize));
            m_LandData.shrink_to_fit();
        }
    }

    // Cleared first so that a take without kFlag_Hashes, such as one with kFlags_Round (0x3B),
    // does not keep the hashes of an earlier one.
    m_LandHash = m_DataHash = 0;
    if (Flags & kFlag_Hashes) ComputeHashes(nullptr, nullptr);
    m_bFailed = false;
    return S_OK;
}

// The size tests come first, so the flags are read only from a buffer that holds them. The tree
// must measure what it did at the take: against a header of 1022, a tree that now takes 1040 bytes
// would need 1062, and the restore is refused.
bool DataSnapshot::IsRestorable() const
{
    if (m_SnapData.size() < kSnapshotFlagBytes) return false;
    if (m_HeaderSize < kSnapshotFlagBytes || m_HeaderSize > m_SnapData.size()) return false;
    if (!(GetFlags() & kFlag_Tree)) return true;
    const TaskMan* pTaskMan = TaskMan::GetInstance();
    return pTaskMan && m_HeaderSize == kTreeOffset + pTaskMan->GetStateSize();
}

// Sets back the stream sections, then the generator and tree, then the landscape. The first
// failure returns at once, and the parts already set back stay so. The buffers are not freed, so
// the snapshot can be restored again.
HRESULT DataSnapshot::Restore()
{
    if (!IsRestorable()) {
        QELASSERT(IsRestorable());
        return E_FAIL;
    }
    const uint16_t Flags = GetFlags();

    QelPtr<XStaticStream> pStream(
        XStaticStream::Create(m_SnapData.data() + m_HeaderSize, GetSnapSize() - m_HeaderSize));
    StreamReader reader;
    HRESULT hr = reader.Attach(pStream);
    if (XFAILED(hr)) return hr;
    hr = ForEachSnapshotSection(Flags, reader, SnapshotReaders{});
    if (XFAILED(hr)) return hr;

    if (Flags & kFlag_Tree) {
        TaskManager* pTasks = TaskManager::GetInstance();
        if (pTasks) {
            RandomGenerator generator;
            generator.LoadBytes(&m_SnapData[kSnapshotFlagBytes]);
            pTasks->SetLogicalRandomState(generator);
        }
        if (!TaskMan::GetInstance()->RestoreState(&m_SnapData[kTreeOffset], m_HeaderSize - kTreeOffset)) return E_FAIL;
    }

    if ((Flags & kFlag_Landscape) && !m_LandData.empty()) {
        LandscapeMan* pLandscape = LandscapeMan::GetInstance();
        if (!pLandscape || !pLandscape->GetLandscape().RestoreState(m_LandData.data(), GetLandSize())) return E_FAIL;
    }
    return S_OK;
}

uint16_t DataSnapshot::GetFlags() const
{
    if (m_SnapData.size() < kSnapshotFlagBytes) return 0;
    return static_cast<uint16_t>(m_SnapData[0] | (m_SnapData[1] << 8));
}

void DataSnapshot::ComputeHashes(uint32_t* puLandHash, uint32_t* puDataHash)
{
    m_LandHash = SnapshotCrc(m_LandData);
    m_DataHash = SnapshotCrc(m_SnapData);
    if (puLandHash) *puLandHash = m_LandHash;
    if (puDataHash) *puDataHash = m_DataHash;
}

void DataSnapshot::Free()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do. m_bFailed
    // and m_Reserved are left alone; a failed take sets m_bFailed after this call.
    std::vector<uint8_t>().swap(m_SnapData);
    std::vector<uint8_t>().swap(m_LandData);
    m_HeaderSize = m_LandHash = m_DataHash = 0;
}

void DataSnapshot::SetData(const uint8_t* pData, uint32_t uSize, uint32_t uHeaderSize)
{
    m_SnapData.assign(pData, pData + uSize);
    m_HeaderSize = uHeaderSize;
}

namespace {

// A block whose size was read from a stream: refused unless the stream still holds that many
// bytes, so a hostile count never sizes an allocation.
HRESULT ReadSnapshotBlock(StreamReader& Reader, std::vector<uint8_t>& block)
{
    uint32_t uSize = 0;
    HRESULT hr = Reader.ReadValue(uSize);
    if (XFAILED(hr)) return hr;
    IXStream* pStream = Reader.GetStream();
    uint32_t uHere = 0;
    XStreamStats stats{};
    // uHere is tested before the subtraction, which could otherwise wrap. With 100 bytes in the
    // stream and 40 read, a size of 60 passes and 61 is refused.
    if (!pStream || XFAILED(pStream->Seek(0, kSeekCurrent, &uHere)) || XFAILED(pStream->Stat(&stats)) ||
        uHere > stats.nSize || uSize > stats.nSize - uHere)
        return E_FAIL;
    block.resize(uSize);
    return uSize ? Reader.Read(block.data(), uSize) : S_OK;
}

}  // namespace

HRESULT DataSnapshot::Write(StreamWriter& Writer) const
{
    HRESULT hr = Writer.WriteValue(m_Reserved);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(m_HeaderSize);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(m_LandHash);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(m_DataHash);
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(GetLandSize());
    if (XSUCCEEDED(hr) && !m_LandData.empty()) hr = Writer.Write(m_LandData.data(), GetLandSize());
    if (XSUCCEEDED(hr)) hr = Writer.WriteValue(GetSnapSize());
    if (XSUCCEEDED(hr) && !m_SnapData.empty()) hr = Writer.Write(m_SnapData.data(), GetSnapSize());
    return hr;
}

HRESULT DataSnapshot::Read(StreamReader& Reader)
{
    // Everything lands in locals and is handed over only after the last check. The tree's size is
    // not compared here but at the restore, and m_bFailed is not part of the record.
    uint16_t uReserved = 0;
    uint32_t uHeaderSize = 0, uLandHash = 0, uDataHash = 0;
    std::vector<uint8_t> land, data;
    HRESULT hr = Reader.ReadValue(uReserved);
    if (XSUCCEEDED(hr)) hr = Reader.ReadValue(uHeaderSize);
    if (XSUCCEEDED(hr)) hr = Reader.ReadValue(uLandHash);
    if (XSUCCEEDED(hr)) hr = Reader.ReadValue(uDataHash);
    if (XSUCCEEDED(hr)) hr = ReadSnapshotBlock(Reader, land);
    if (XSUCCEEDED(hr)) hr = ReadSnapshotBlock(Reader, data);
    if (XFAILED(hr)) return hr;
    // An empty record is a snapshot never taken; any other must hold its flags and header.
    if (!data.empty() && (uHeaderSize < kSnapshotFlagBytes || uHeaderSize > data.size())) return E_FAIL;

    m_Reserved = uReserved;
    m_HeaderSize = uHeaderSize;
    m_LandHash = uLandHash;
    m_DataHash = uDataHash;
    m_LandData.swap(land);
    m_SnapData.swap(data);
    return S_OK;
}
