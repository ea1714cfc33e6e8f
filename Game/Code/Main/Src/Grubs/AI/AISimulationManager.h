#pragma once
// The computer players think by running the real rules on the live world and putting it back.
// The world simulation makes that safe: before a think step it registers the objects a
// simulation may change and copies their live blocks into one buffer; objects that get involved
// later (a barrel that is hit, a blasted creature) join the snapshot as they do; afterwards every
// registered object gets its block back, in registration order, and the streamed input, GUI and
// story state is read back. While it runs, IsSimulating() tells the rest of the game that what
// happens is not real.
//
// The calling order around each simulating think step: BeginSimulation, CommitSnapshot, the think
// step (SnapshotObject, AddPhysEnt, UpdateDynamicPhysEnts and physics steps any number of times),
// EndSimulation. The entry table keeps object pointers in memory only; its order is registration
// order, never address order.

#include "Grubs/Physics/AvatarHandle.h"

#include "QelScript/StoryArchive.h"
#include "QelScript/StoryLexicon.h"

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <vector>

class GadgetMan;
class TaskObject;
class XMemoryStream;
struct Penetration;

class AISimulationManager
{
public:
    static constexpr uint32_t kMaxSnapshottedItems = 96;
    static constexpr uint32_t kMaxDynamicPhysEnts = 10;
    static constexpr uint32_t kInitialCapacity = 10240;

    struct SnapshotEntry
    {
        TaskObject* pObject;
        uint32_t uSize;  // the object's block size when it was registered
    };

    // A second manager reports "AISimulationManager already instanced!".
    AISimulationManager();
    ~AISimulationManager();
    AISimulationManager(const AISimulationManager&) = delete;
    AISimulationManager& operator=(const AISimulationManager&) = delete;

    static AISimulationManager* GetInstance() { return c_pTheInstance; }
    // From the commit to the restore.
    bool IsSnapshotCommitted() const { return m_bSnapshotCommitted; }

    // Enters simulation mode (IsSimulating(), the physics' simulation) and registers the fixed
    // set: the active creature (its avatar added to the physics' simulation), the gadget manager
    // with its three helpers, the null gadget, while the shot search tests an equipment its
    // gadget and the magnet toss, the crates in play, the influence map's ranges,
    // the UI settings, the streamed story and input state, the explosion manager; the capacity
    // back to 10240 bytes.
    void BeginSimulation();
    // Ends the AI's payloads still in play, then restores every registered object, the physics,
    // the flag, the story and the input state.
    void EndSimulation();

    // Sizes the buffer and saves every registered object into it, in entry order. A pending
    // total of 0 reports "Size of data is incorrect"; one beyond the capacity reports "too much
    // data to snapshot - something's gone wrong!" and grows the buffer to the exact total.
    void CommitSnapshot();
    // Registers an object: false when it is already registered, when the table is full ("too
    // many objects snapshotted") or, after the commit, when its block does not fit the buffer
    // ("too much data to snapshot - somethings gone wrong!"); a refused object is not entered, so
    // nothing is ever restored from beyond the buffer. After the commit an object is saved at
    // once.
    bool SnapshotObject(TaskObject* pObject);
    // Every registered object back (pre-restore, restore, post-restore, each in entry order), the
    // table and the dynamic list emptied, the pending total 0.
    void RestoreSnapshot();

    // The entities updated by hand each simulated step: at most 10 ("AISimulationManager::
    // AddPhysEnt() - m_pDynamicPhysEnts[] is full"; the entity is not added).
    void AddPhysEnt(TaskObject* pEntity);
    bool IsDynamicPhysEnt(const TaskObject* pEntity) const;
    void UpdateDynamicPhysEnts(uint32_t uTime);
    void ClearDynamicPhysEnts();
    // A body of the world that the simulation moves: the owner joins the snapshot and, when it
    // was not registered yet, its avatar joins the physics' simulation.
    void AddSimulatedEntity(TaskObject* pOwner, const AvatarHandle& avatar);

    // The physics' filter of new interactions while it simulates, by what the avatar is to the
    // AI's sensor: the active creature's are kept (every other creature stays still); the crate
    // collection bot's are kept and mark the crate kind it touched (GetCrateContacts); a barrel's
    // are kept and the barrel joins the snapshot and the hand-updated entities once; every other
    // interaction is dropped.
    bool FilterInteraction(const Penetration& record, const AvatarHandle& avatar);
    // The crate kinds the collection bot touched since the last clear: 0x1 health, 0x2 weapon,
    // 0x4 utility, 0x800 coin. The movement graph reads them.
    static constexpr uint32_t kCrateContact_Health = 0x1;
    static constexpr uint32_t kCrateContact_Weapon = 0x2;
    static constexpr uint32_t kCrateContact_Utility = 0x4;
    static constexpr uint32_t kCrateContact_Coin = 0x800;
    uint32_t GetCrateContacts() const { return m_uCrateContacts; }
    void ClearCrateContacts() { m_uCrateContacts = 0; }

    // The movement tests' own save of the active creature: its block and its avatar. The
    // creature's buffer is sized at the first save and kept; a failed avatar restore is reported
    // ("Avatar restoration failed") and the post-restore hook still runs.
    void SaveActiveGrub();
    void RestoreActiveGrub();

    // The input system's channels and the current team's GUI user, and the story dictionary and
    // lexicon: each written once, into a scratch stream that keeps its block, copied into its
    // buffer, and read back from it. A lexicon is written again only when it has moved since its
    // buffer was written, and put back by dropping the atoms added since the save, where that is
    // all that changed (the read checks every atom). The archive's stories are copied as a value
    // and put back from it.
    void SaveInputState();
    void RestoreInputState();
    void SaveStoryState();
    void RestoreStoryState();

    uint32_t GetNumEntries() const { return m_uFreeEntryIndex; }
    const SnapshotEntry& GetEntry(uint32_t uIndex) const { return m_Entries[uIndex]; }
    uint32_t GetPendingTotalSize() const { return m_uPendingTotalSize; }
    uint32_t GetCapacity() const { return m_uCapacity; }
    size_t GetBufferSize() const { return m_Snapshot.size(); }
    uint32_t GetNumDynamicPhysEnts() const { return m_uNumDynamicPhysEnts; }
    const std::vector<uint8_t>& GetInputState() const { return m_InputState; }
    std::vector<uint8_t>& GetInputState() { return m_InputState; }

    // For BeginSimulation: the capacity goes back to its first size (a larger buffer stays).
    void ResetCapacity() { m_uCapacity = kInitialCapacity; }
    // The object has an entry in the snapshot of this step.
    bool IsRegistered(const TaskObject* pObject) const;

    // A lexicon's streamed state and the marks it is kept by.
    struct LexiconCopy
    {
        std::vector<uint8_t> state;
        StoryLexicon::Mark written;  // the lexicon's mark while `state` is its own state
        StoryLexicon::Mark saved;    // its mark at the bracket's begin
        bool bWritten = false;
    };

private:
    // The three crate bots join the snapshot and the simulation and are updated by hand
    // (collection, interaction, destruction); a bot the round lacks is left out.
    void AddCrateBots();
    void AddTestEquipGadgets(GadgetMan& gadgets);

    SnapshotEntry m_Entries[kMaxSnapshottedItems] = {};
    std::vector<uint8_t> m_Snapshot;
    uint32_t m_uCapacity = 0;
    uint32_t m_uPendingTotalSize = 0;
    uint32_t m_uFreeEntryIndex = 0;
    std::vector<uint8_t> m_ActiveGrub;
    AvatarSnapshot m_ActiveAvatar{};
    LexiconCopy m_Dictionary;
    LexiconCopy m_Lexicon;
    StoryArchive::Copy m_Stories;
    // The archive (and so its lexicon) was there at the bracket's begin.
    bool m_bStoriesKept = false;
    std::vector<uint8_t> m_InputState;
    // What the streamed states are written into before they are copied into their buffers.
    QelPtr<XMemoryStream> m_pScratch;
    TaskObject* m_pDynamicPhysEnts[kMaxDynamicPhysEnts] = {};
    uint32_t m_uNumDynamicPhysEnts = 0;
    uint32_t m_uCrateContacts = 0;

    bool m_bSnapshotCommitted = false;

    static inline AISimulationManager* c_pTheInstance = nullptr;
};
