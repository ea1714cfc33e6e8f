#pragma once
// A copy of the running match that the match can be set back to: the live state of the task tree
// with the logical generator, the script machine, the round's rule grammar, the game dictionary,
// the GUI users' state and the landscape. Replays, the round logic, the in-game helper and the
// network's repair keep one each and compare their sizes and hashes between peers.
//
// Takes and restores never run on the spot: callers queue them and the task manager carries the
// queue out after its logical pass (ProcessToDos), when no object is being updated.
//
// The data buffer: the flags (u16, little-endian); with kFlag_Tree the 20-byte logical generator
// and the task tree's block; then the stream part, which starts with its own byte-order mark and
// holds the selected sections in a fixed order (script machine, rule grammar, dictionary, GUI
// users 0 to 4 outside network games). The landscape has a buffer of its own.

#include "XBase/QelTypes.h"

#include <cstdint>
#include <vector>

class StreamReader;
class StreamWriter;

class DataSnapshot
{
public:
    enum : uint16_t
    {
        kFlag_Tree = 0x0001,        // logical generator and task tree
        kFlag_Landscape = 0x0002,   // the landscape buffer
        kFlag_Hashes = 0x0004,      // compute both hashes after the take
        kFlag_Script = 0x0010,      // script machine
        kFlag_Grammar = 0x0020,     // the round's lexicon, then its archive
        kFlag_Dictionary = 0x0040,  // game dictionary
        kFlag_GuiUser0 = 0x0080,    // GUI user n is kFlag_GuiUser0 << n, n = 0 to 4
    };
    static constexpr uint16_t kFlags_All = 0xF87F;    // every section, GUI user 4
    static constexpr uint16_t kFlags_Round = 0x3B;    // what the round logic keeps
    static constexpr uint32_t kGuiUsers = 5;
    static constexpr uint32_t kMaxToDos = 8;
    static constexpr uint32_t kTreeOffset = 22;       // flags and generator come first

    DataSnapshot() = default;
    // Frees both buffers and leaves the to-do list, keeping the other entries in order.
    ~DataSnapshot();
    DataSnapshot(const DataSnapshot&) = delete;
    DataSnapshot& operator=(const DataSnapshot&) = delete;

    // Queue a take with these flags ("Flags != 0"), or a restore. Queueing a snapshot that is
    // already queued is reported ("g_ToDos[i].m_Snapshot != this") and queued again; with the
    // list full the call is reported ("i != kMaxToDos") and dropped.
    void QueueTake(uint16_t Flags);
    void QueueRestore();
    bool IsPending() const;

    // Carries out the queued takes and restores in order and empties the list; a failure is
    // reported ("XSUCCEEDED(Result)").
    static void ProcessToDos();

    // The CRC-32 of both buffers (0 for an empty one), also kept in the snapshot.
    void ComputeHashes(uint32_t* puLandHash, uint32_t* puDataHash);

    // The stream form (reserved word, header size, hashes, landscape and data buffers). Read
    // refuses, changing nothing, a record whose sizes do not fit the bytes left or whose header
    // size does not fit its data; it answers E_FAIL for a short stream.
    HRESULT Write(StreamWriter& Writer) const;
    HRESULT Read(StreamReader& Reader);

    // Frees both buffers; the snapshot is as new.
    void Free();

    // Set by a take that failed (the snapshot was then cleared), cleared by the next good take.
    bool HasFailed() const { return m_bFailed; }

    uint16_t GetReserved() const { return m_Reserved; }
    uint32_t GetSnapSize() const { return static_cast<uint32_t>(m_SnapData.size()); }
    const uint8_t* GetSnapData() const { return m_SnapData.data(); }
    uint32_t GetLandSize() const { return static_cast<uint32_t>(m_LandData.size()); }
    const uint8_t* GetLandData() const { return m_LandData.data(); }
    uint32_t GetHeaderSize() const { return m_HeaderSize; }
    uint32_t GetLandHash() const { return m_LandHash; }
    uint32_t GetDataHash() const { return m_DataHash; }
    // The flags of the data buffer, 0 without one.
    uint16_t GetFlags() const;

    // Test and fuzz access: a data buffer and header size as a peer or a file would hand them.
    void SetData(const uint8_t* pData, uint32_t uSize, uint32_t uHeaderSize);

private:
    void QueueToDo(uint16_t Flags);
    HRESULT Take(uint16_t Flags);
    HRESULT Restore();
    // Whether the data buffer can be restored: 2 <= header size <= size, and with the tree the
    // header is exactly the flags, the generator and the current tree's block.
    bool IsRestorable() const;

    uint16_t m_Reserved = 0;
    std::vector<uint8_t> m_SnapData;
    std::vector<uint8_t> m_LandData;
    uint32_t m_HeaderSize = 0;
    uint32_t m_LandHash = 0;
    uint32_t m_DataHash = 0;
    bool m_bFailed = false;
};
