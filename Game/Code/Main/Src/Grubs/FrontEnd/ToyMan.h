#pragma once
// The manager of the toys of the 3-D scene: it makes the toys from the toy data, keeps them in
// 128 slots, switches them on and off by background group, activates and re-moods them by name,
// and in the front end keeps the variable store that mood scripts use.
//
// Two modes. Front end (CreateForFrontEnd): every front-end toy definition is loaded, camera
// toys included, and a variable store exists. Match (Create with the background's name): only
// that background's and the "ALLGAME" definitions of the game toy table, no camera toys, no
// variable store. The game dictionary is emptied before either is made: toy names are ids of it.
//
// Toys hang directly under the task tree's root, in load order; the manager joins the root after
// them. Each toy runs its own update; the manager's only handles a pending uniform change.
// Killing the manager takes its toys out of the tree and releases them.
//
// Live run (16 bytes, then the task object's flag): the pending uniform change, the in-game flag,
// the toy count, the current group and the creation name. The slots and the store are not in it:
// a snapshot restores onto a tree of the same shape, so the slots hold the same toys.

#include "Grubs/FrontEnd/ToyBase.h"
#include "Grubs/Game/BaseManager.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XMath/XVector3.h"

#include <array>

namespace QelScript {
class Datum;
}

class ToyPositioned;

inline constexpr GUID CLSID_ToyMan = QelMakeGuid("{BA33DE81-A406-429B-B989-F831CEEDB51F}");
// The toy classes the manager makes by identifier whose classes live in their own files: until
// one is in the program, the manager reports it once and goes on without its toys.
inline constexpr GUID CLSID_ToyGrub = QelMakeGuid("{44BAB96B-1913-4B31-BCA8-756EBF03EE42}");
inline constexpr GUID CLSID_ToyMesh = QelMakeGuid("{F471AD5C-CF5F-42EF-BA0C-481B4CD417F6}");
inline constexpr GUID CLSID_ToyParticle = QelMakeGuid("{4B949A68-96B0-4C3D-8755-138653860AA0}");

struct ToyManLive
{
    uint8_t m_bPendingUniformChange;
    uint8_t m_bInGame;
    uint8_t m_aPad[2];
    uint32_t m_ToyCount;
    int32_t m_CurrentGroup;
    int32_t m_CreationName;
};

static_assert(sizeof(ToyManLive) == 16, "the toy manager's run is 16 bytes");

class ToyMan : public QelLiveLevel<BaseManager, ToyManLive, 16>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxToys = 128;
    // Lookups: any toy, or active toys only.
    static constexpr uint32_t kFind_Any = 0;
    static constexpr uint32_t kFind_Active = 1;
    // The remembered front-end group: at most 63 characters.
    static constexpr uint32_t kGroupNameSize = 64;

    ToyMan();
    ~ToyMan() override;

    static ToyMan* GetInstance() { return c_pTheInstance; }

    // The match mode for the background's toy group; a second manager is reported ("Already been
    // created") and the existing one answered.
    static ToyMan* Create(const char* pszBackground);
    static ToyMan* CreateForFrontEnd();
    // Kills the manager in the task tree (its toys go with it) and forgets the instance.
    static void Kill();

    // Loads the toys.
    void Start() override;
    uint32_t GetUpdateMask() override { return 3; }
    // A pending uniform change activates the "ChangeUniformToy" toys; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t GraphicalUpdate(uint32_t) override { return 0; }
    // Every slot emptied; the toys leave the task tree.
    void OnKill() override;

    // Creates the toys of the selected table that are not there yet.
    void LoadToys();
    // The definition of the selected table's entry, read by the reader of its type word into a
    // record the caller zero-filled; E_FAIL for a type of no kind or a definition that does not
    // read. The content lint reads the shipped toys with it.
    static HRESULT ReadToyDefinition(uint32_t uIndex, ToyInfo& info);
    // Activate(false) on every toy of the name that is available.
    void ActivateToys(const char* pszName);
    // "UpdateLook" on every active moody toy of the name (a team's look changed).
    void RefreshToysNamed(const char* pszName);
    // The group's own toys and the all-groups toys not yet activated become active; the previous
    // group is left first. The same name in any letter case does nothing; in the front end "LAST"
    // is the group selected before.
    void SelectToyGroup(const char* pszName);
    // The current group's own toys are deactivated (sounds released) and the fluid and smoke
    // passes switched on again; no group is current.
    void LeaveGroup();
    // Null while no group was ever selected.
    const char* GetCurrentGroupName() const;
    void DeactivateForegroundToys();

    // Each id of the comma-separated list, in turn: every active moody toy of it enters the mood.
    // E_FAIL for an empty list or mood.
    HRESULT SetToyMood(const char* pszToyIDs, const char* pszMood, const char* pszActivator);
    // False for an empty id; else whether no active moody toy of the id is in another mood.
    bool AreToysInMood(const char* pszToyID, const char* pszMood) const;
    // At least one toy of the id, and none of them disabled.
    bool AreToysEnabled(const char* pszToyID) const;

    // The variable store (front end only: every operation reports and answers E_FAIL without it).
    HRESULT SetVariable(const char* pszName, const char* pszValue);
    HRESULT CreateVariable(const char* pszName, const char* pszValue);
    HRESULT GetVariableText(const char* pszName, const char*& pszOut) const;
    HRESULT GetVariableNumber(const char* pszName, float& fOut) const;
    HRESULT AddToVariable(const char* pszName, float fAmount);
    // The value of the variable of exactly that name, null without a store or such a variable;
    // nothing is reported (mood scripts ask for every parameter).
    const char* FindVariable(const char* pszName) const;
    bool HasVariableStore() const { return m_pVariableStore != nullptr; }
    const QelScript::Datum* GetVariableStore() const { return m_pVariableStore; }

    // False when unchanged.
    bool SetHighlightPosition(float x, float y, float z);
    void GetHighlightPosition(XVector3f& out) const { out = m_HighlightPosition; }

    HRESULT FindToyIndex(const char* pszName, int32_t& nIndex, uint32_t uMode) const;
    // From the slot at the cursor on; the cursor is left after the toy found.
    ToyBase* FindNextToyByName(const char* pszName, uint32_t& uCursor, bool bActiveOnly) const;
    ToyBase* FindNextToyByKind(uint32_t& uCursor, uint32_t uKindMask, bool bActiveOnly) const;
    // The tracking handle of an active positioned toy.
    HRESULT GetToyTrackable(uint32_t uToyIndex, TrackableHandle& out) const;

    ToyBase* GetToy(uint32_t uSlot) const { return uSlot < kMaxToys ? static_cast<ToyBase*>(m_apToys[uSlot]) : nullptr; }
    uint32_t GetToyCount() const { return m_live.m_ToyCount; }
    bool IsInGame() const { return m_live.m_bInGame != 0; }
    void SetPendingUniformChange() { m_live.m_bPendingUniformChange = 1; }
    const ToyManLive& GetLive() const { return m_live; }

private:
    static ToyMan* Make(const char* pszCreationName, bool bInGame);

    // One definition of the table: skipped when filtered out, present or unreadable.
    void LoadToy(uint32_t uIndex);
    HRESULT AddToy(const GUID& clsid, const char* pszClass, HRESULT (*pfnRead)(uint32_t, ToyInfo&), uint32_t uIndex,
                   const char* pszGID);
    bool IsInCurrentGroup(const ToyBase& toy) const;
    QelScript::Datum* FindVariableNode(const char* pszName) const;
    bool CheckVariableStore() const;

    static inline ToyMan* c_pTheInstance = nullptr;

    std::array<QelPtr<ToyBase>, kMaxToys> m_apToys;
    QelPtr<QelScript::Datum> m_pVariableStore;
    XVector3f m_HighlightPosition{0.0f, 0.0f, 0.0f};
};
