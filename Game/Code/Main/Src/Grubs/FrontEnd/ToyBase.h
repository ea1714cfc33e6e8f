#pragma once
// The root of every toy of the 3-D scene: a game entity with its names, its kind bits, the
// background group it belongs to and the switch between active and inactive.
//
// Names are game-dictionary ids (Grubs/Game/Dictionary.h), -1 for none, compared exactly. A name
// addresses a toy by its GID, else its Tag, else its ToyType (Matches): one toy, a set of toys
// that react together, or every toy of a kind ("Mesh").
//
// Live run (36 bytes, then the task object's disabled flag): the kind, the active flag, the names
// and flags of the definition and the slot index. A run restored from a snapshot or a peer may
// name a slot outside -1..127, an id the dictionary does not hold or a kind with bits at or above
// kFeToyType_Max: each is checked where it is used (reported, and taken as none); the run itself is
// left as it came.

#include "Grubs/Game/BaseEntity.h"

#include "XBase/QelLiveLevel.h"

#include <cstddef>
#include <cstdint>

struct ToyInfo;

inline constexpr GUID CLSID_ToyBase = QelMakeGuid("{FA9A3A3C-3C39-4F4D-A12E-42657E01FCB4}");

struct ToyBaseLive
{
    uint32_t m_Kind;
    uint8_t m_bActive;
    uint8_t m_aPad0[3];
    int32_t m_GID;
    int32_t m_Background;
    uint8_t m_bAllGroups;
    uint8_t m_bFirstActivation;
    uint8_t m_aPad1[2];
    int32_t m_Tag;
    int32_t m_ToyType;
    int32_t m_SlotIndex;
    int32_t m_ProgressRequired;
};

static_assert(sizeof(ToyBaseLive) == 36, "the toy base's run is 36 bytes");
static_assert(offsetof(ToyBaseLive, m_GID) == 8 && offsetof(ToyBaseLive, m_Tag) == 20 &&
                  offsetof(ToyBaseLive, m_ProgressRequired) == 32,
              "the toy base's run keeps its field offsets");

class ToyBase : public QelLiveLevel<BaseEntity, ToyBaseLive, 36>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Kind bits: each class ORs its own into what its base set.
    static constexpr uint32_t kFeToyType_Base = 0x001;
    static constexpr uint32_t kFeToyType_Positioned = 0x002;
    static constexpr uint32_t kFeToyType_Locator = 0x004;
    static constexpr uint32_t kFeToyType_Cursor = 0x008;
    static constexpr uint32_t kFeToyType_Grub = 0x010;
    static constexpr uint32_t kFeToyType_Moody = 0x020;
    static constexpr uint32_t kFeToyType_Mesh = 0x040;
    static constexpr uint32_t kFeToyType_Camera = 0x080;
    static constexpr uint32_t kFeToyType_Particle = 0x100;
    static constexpr uint32_t kFeToyType_Max = 512;

    static constexpr int32_t kMaxSlots = 128;

    ToyBase();

    // A toy starts disabled and inactive.
    void Start() override;
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t GraphicalUpdate(uint32_t) override { return 0; }

    // Enables the task object and sets active; an all-groups toy's first activation is then over.
    // The argument is for the derived classes.
    virtual void Activate(bool bRestart);
    virtual void Deactivate(bool bReleaseSound);

    // Interns the base part of the definition; "ALL" as Background makes an all-groups toy.
    virtual void ReadDefinition(const ToyInfo& info);

    // The names' texts ("" for none).
    const char* GetGID() const { return NameText(m_live.m_GID); }
    const char* GetTag() const { return NameText(m_live.m_Tag); }
    const char* GetToyType() const { return NameText(m_live.m_ToyType); }
    const char* GetBackground() const { return NameText(m_live.m_Background); }
    int32_t GetGIDId() const { return m_live.m_GID; }
    int32_t GetBackgroundId() const { return m_live.m_Background; }

    // Whether the id names this toy: its GID, else its Tag, else its ToyType. A null or empty id
    // is reported ("No toyID was passed in") and matches nothing.
    bool Matches(const char* pszToyID) const;
    // The same for a name already looked up in the dictionary (kNoText matches nothing).
    bool MatchesId(int32_t nName) const;

    bool IsToyActive() const { return m_live.m_bActive != 0; }
    bool IsAllGroups() const { return m_live.m_bAllGroups != 0; }
    bool IsFirstActivationPending() const { return m_live.m_bFirstActivation != 0; }
    // Whether the toy's progress lock is open (no lock: always).
    bool IsAvailable() const;

    // The kind bits; a kind with bits at or above kFeToyType_Max (a damaged run) is reported and
    // answers 0.
    uint32_t GetKind() const;
    bool IsKind(uint32_t uBits) const { return (GetKind() & uBits) == uBits; }

    // The slot among the manager's 128; -1 until stored, and for a damaged run (reported).
    int32_t GetSlotIndex() const;
    void SetSlotIndex(int32_t nSlot) { m_live.m_SlotIndex = nSlot; }

    const ToyBaseLive& GetBaseLive() const { return m_live; }

    // The toy as that class, by its class record (the kind bits come from the run, which a
    // restored snapshot may have wrong); null for another class.
    template <class T>
    static T* As(ToyBase* pToy)
    {
        return pToy && pToy->GetClass()->IsKindOf(&T::c_class) ? static_cast<T*>(pToy) : nullptr;
    }
    template <class T>
    static const T* As(const ToyBase* pToy)
    {
        return As<T>(const_cast<ToyBase*>(pToy));
    }

protected:
    void AddKind(uint32_t uBits) { m_live.m_Kind |= uBits; }
    // Enable, active, first activation over: what every Activate ends with.
    void MarkActive();
    // Disable, inactive.
    void MarkInactive();
    // The id's text; an id the dictionary does not hold is reported and gives "".
    static const char* NameText(int32_t nId);
    // The id of a definition text (kNoText for null or empty).
    static int32_t InternName(const char* pszText);
};
