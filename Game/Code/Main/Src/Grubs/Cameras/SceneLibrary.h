#pragma once
// The director's scene library: a data tree ("scripts:/Efmv/SceneLibrary.txt") of categories,
// each a list of groups of scene references, and of scenes, each a list of tracks with their
// casting criteria and their timed events. The loader numbers the categories, builds every
// track's criteria, packs every event's type and time into one word and notes where each track's
// events end; the director plays scenes from that.
//
// The file is outside input. A scene the director could not play safely is rejected at load with
// a report and is never cast: more than 16 tracks, more "Track" entries than its "TrackCount",
// tracks or events that do not follow one another, and track numbers in the criteria that name no
// earlier track. An event of an unknown type, or timed at 2^24 ms or later, is reported and runs
// as nothing.

#include "QelScript/Datum.h"

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Category numbers; 0 is a name the game does not know.
enum eSceneCategory : uint32_t
{
    kSC_None = 0,
    kSC_Cutscene = 1,
    kSC_IdleFiller = 2,
    kSC_IdleAction = 3,
    kSC_IdleGroupAction = 4,
    kSC_Count = 38,
};

// How a category fills the casting pools.
enum eScenePoolRule : uint8_t
{
    kPool_AllActors,
    kPool_Principal,
    kPool_Pair,
    kPool_Payload,
    kPool_ByTurn,
    kPool_Greeting,
};

struct SceneCategoryInfo
{
    const char* pszName;
    uint32_t uPriority;
    eScenePoolRule ePool;
};

// Indexed by category number; entry 0 is the unknown category.
extern const SceneCategoryInfo g_SceneCategories[kSC_Count];
extern const uint32_t g_uSceneCategoryPriority[kSC_Count];

// The category number of a name, compared case-sensitively; 0 for none.
uint32_t FindSceneCategory(const char* pszName);

// Event types: the "Type" names in this order.
enum eSceneEvent : uint32_t
{
    kEvent_ChangeEmote,
    kEvent_LookAt,
    kEvent_LookAtCamera,
    kEvent_GestureAt,
    kEvent_GestureAtCamera,
    kEvent_PlayAnim,
    kEvent_StopAnim,
    kEvent_TriggerSpeech,
    kEvent_SpawnAccessory,
    kEvent_ClearAccessory,
    kEvent_SpawnParticle,
    kEvent_Threaten,
    kEvent_Recast,
    kEvent_TriggerScene,
    kEvent_CameraLookAt,
    kEvent_LockCamera,
    kEvent_UnlockCamera,
    kEvent_CommentaryText,
    kEvent_CameraShake,
    kEvent_PlayNarration,
    kEvent_PlaySound,
    kEvent_CameraSnapTo,
    kEvent_CameraLookAtGrub,
    kEvent_CameraSnapToGrub,
    kEvent_ColourFade,
    kEvent_VolumeFade,
    kEvent_ColourAndVolumeFade,
    kEvent_StopFade,
    kEvent_SubtitleText,
    kEvent_Count,
    // A rejected event: timed, and runs as nothing.
    kEvent_Invalid = 0xFF,
};

extern const char* const g_SceneEventNames[kEvent_Count];

// The event word: (time << 8) + type.
inline uint32_t SceneEventType(uint32_t uWord)
{
    return uWord & 0xFFu;
}
inline uint32_t SceneEventTime(uint32_t uWord)
{
    return uWord >> 8;
}

// One track's casting rules.
struct TrackCriteria
{
    static constexpr uint32_t kCritical = 0x1;
    static constexpr uint32_t kLead = 0x2;
    static constexpr uint32_t kPassive = 0x4;
    static constexpr uint32_t kActiveGrub = 0x8;
    static constexpr uint32_t kInactiveGrub = 0x10;
    static constexpr uint32_t kPayload = 0x20;
    static constexpr uint32_t kDirector = 0x40;
    static constexpr uint32_t kFriend = 0x80;
    static constexpr uint32_t kFoe = 0x100;
    static constexpr uint32_t kSick = 0x200;
    static constexpr uint32_t kNotSick = 0x400;
    static constexpr uint32_t kKnockedOut = 0x800;
    static constexpr uint32_t kSee = 0x1000;
    static constexpr uint32_t kBlind = 0x2000;
    static constexpr uint32_t kNear = 0x4000;
    static constexpr uint32_t kInFront = 0x8000;
    static constexpr uint32_t kBehind = 0x10000;
    static constexpr uint32_t kOnScreen = 0x20000;
    static constexpr uint32_t kTargeted = 0x40000;
    static constexpr uint32_t kSafe = 0x80000;
    static constexpr uint32_t kThreat = 0x100000;
    static constexpr uint32_t kNotHeavy = 0x200000;
    static constexpr uint32_t kNotSoldier = 0x400000;
    static constexpr uint32_t kNotScout = 0x800000;
    static constexpr uint32_t kNotScientist = 0x1000000;
    static constexpr uint32_t kForceUnit = 0x2000000;
    static constexpr uint32_t kForceTeam = 0x4000000;
    static constexpr uint32_t kTrinket1 = 0x8000000;
    static constexpr uint32_t kTrinket2 = 0x10000000;
    static constexpr uint32_t kHurt = 0x20000000;
    static constexpr uint32_t kUnhurt = 0x40000000;
    static constexpr uint32_t kSleeping = 0x80000000;

    uint32_t m_uFlags = 0;
    int8_t m_uLoyaltyTrack = -1;
    int8_t m_uSeeTrack = -1;
    int8_t m_uNearTrack = -1;
    int8_t m_uBlindTrack = -1;
    int8_t m_uRelativeTrack = -1;
    int32_t m_nForcedUnit = -1;
    int32_t m_nForcedTeam = -1;

    bool Has(uint32_t uBit) const { return (m_uFlags & uBit) != 0; }
};

class SceneLibrary
{
public:
    static constexpr uint32_t kTracks_Max = 16;

    // What the loader derived for one scene.
    struct Scene
    {
        const QelScript::Datum* pEntry = nullptr;
        std::vector<TrackCriteria> criteria;  // "TrackCount" records
        uint32_t uFirstTrack = 0;             // child position of the first "Track"
        uint32_t uTrackEntries = 0;           // "Track" entries
        bool bPlayable = false;
    };

    SceneLibrary() = default;
    ~SceneLibrary();
    SceneLibrary(const SceneLibrary&) = delete;
    SceneLibrary& operator=(const SceneLibrary&) = delete;

    // Reads the file and builds from it. A file that does not load (or has no "CategoryList" and
    // "SceneData") is reported and leaves an empty library: E_FAIL.
    HRESULT Load(const char* pszPath);
    // Builds from a tree already read (null: the same failure).
    HRESULT Build(const QelPtr<QelScript::Datum>& pLibrary);
    // Lets go of the tree.
    void Clear();

    bool IsLoaded() const { return m_pLibrary != nullptr; }
    uint32_t GetSceneCount() const { return static_cast<uint32_t>(m_Scenes.size()); }
    const Scene& GetScene(uint32_t uIndex) const { return m_Scenes[uIndex]; }
    bool IsPlayable(int32_t nScene) const
    {
        return nScene >= 0 && static_cast<uint32_t>(nScene) < m_Scenes.size() && m_Scenes[nScene].bPlayable;
    }
    // The category's entry under "CategoryList" (the last entry of that number), or null.
    const QelScript::Datum* GetCategory(uint32_t uNumber) const
    {
        return uNumber < kSC_Count ? m_apCategories[uNumber] : nullptr;
    }
    // The index under "SceneData" of the scene of that name, or -1.
    int32_t FindScene(const char* pszName) const;

    // Track t's entry of a scene, its first event's position and the position after its last.
    const QelScript::Datum* GetTrack(const Scene& scene, uint32_t uTrack) const;
    static uint32_t GetTrackEnd(const QelScript::Datum& track) { return track.GetUserData(); }
    static uint32_t GetFirstEvent(const QelScript::Datum& track);

    // Faults found by the last build, one line each (the lint prints them).
    const std::vector<std::string>& GetFaults() const { return m_Faults; }

private:
    void BuildScene(QelScript::Datum& entry, Scene& scene);
    bool ReadCriteria(const QelScript::Datum& criteria, uint32_t uTrack, std::vector<TrackCriteria>& records);
    void PackEvents(QelScript::Datum& track, uint32_t& uEnd, bool& bContiguous);
    void Fault(const char* pszCondition, const QelScript::Datum& where);

    QelPtr<QelScript::Datum> m_pLibrary;
    const QelScript::Datum* m_pCategoryList = nullptr;
    const QelScript::Datum* m_pSceneData = nullptr;
    const QelScript::Datum* m_apCategories[kSC_Count] = {};
    std::vector<Scene> m_Scenes;
    std::vector<std::string> m_Faults;
};
