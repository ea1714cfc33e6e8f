#pragma once
// Where a round's landscape objects stand: the mines, barrels, magnets, physics objects (with
// their links and water emitters), sentry guns and plug holes that the land data places, plus
// random mines, barrels and physics objects as many as its quantity levels ask for. The host
// decides them once (SpawnObjects), writes them into the match specification
// (SetMatchSpecObjectPositions), and every peer and replay builds the objects from the match
// specification alone (CreateMatchObjects), so peers cannot drift even when their land data
// differs.
//
// Every draw comes from the task manager's logical generator, in a fixed order: per wanted object
// one float for x on each of up to 81 tries (and the landscape's own draws for the surface), then
// for a physics object one float for its rotation and one index among the free theme objects.
//
// The land data read is the manager's own current land data (SetLandData): the landscape
// generator's at the end of each generation, the preview's on the random-landscape screen. The
// manager keeps no state in the task tree's runs.
//
// On the random-landscape screen (a round that shows the generator screen) the manager also shows
// preview meshes of the decided objects on the preview landscape: PreviewObjects decides them
// anew from the preview's land data and places the previews; ApplyTheme makes the physics-object
// previews again for a new theme, whose names they carry.

#include "Grubs/Game/BaseManager.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XVector3.h"

#include <cstdint>
#include <vector>

class IXMeshInstance;
class LandData;
class PhysicsObject;

inline constexpr GUID CLSID_RandomLandObjectMan = QelMakeGuid("{8C73CDE9-8919-4D45-919E-0C475FB661C0}");

enum eLandObjectKind : uint32_t
{
    kLandObject_None = 0,
    kLandObject_Mine = 1,
    kLandObject_Barrel = 2,
    kLandObject_Magnet = 3,
    kLandObject_PhysicsObject = 4,
    kLandObject_PhysicsLink = 5,
    kLandObject_WaterEmitter = 6,
    kLandObject_SentryGun = 7,
    kLandObject_Plughole = 8,
    kLandObject_Count = 9,
};

// One decided object (60 bytes, cleared before it is filled). Value A: a magnet's polarity, a
// physics object's mesh index (0-4 theme object, 5 and up resource group + 5, 255 anchor), a
// link's first object, an emitter's object (-1 none), a sentry gun's alliance (bits 0-2) and
// facing (bit 3). Value B: a physics object's flags (bit 0 anchor, 1 visible, 2 may turn), a
// link's second object. Parameters: a physics object's anchor torque, maximum motor speed, flip
// interval, flip angle and moment; a link's minimum and maximum length, small and big tension;
// an emitter's spread and rate.
struct LandObjectRecord
{
    uint32_t m_Kind;
    float m_Position[3];
    float m_Second[3];
    float m_Rotation;
    uint32_t m_ValueA;
    uint32_t m_ValueB;
    float m_Parameters[5];
};

static_assert(sizeof(LandObjectRecord) == 60, "an object record is 60 bytes");

class RandomLandObjectMan : public BaseManager
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kPositionTries = 81;
    static constexpr uint32_t kThemeObjects = 5;
    static constexpr uint32_t kAnchorMesh = 255;
    static constexpr uint32_t kPhysicsFlag_Anchor = 1;
    static constexpr uint32_t kPhysicsFlag_Visible = 2;
    static constexpr uint32_t kPhysicsFlag_AllowRotation = 4;
    // The most preview meshes of one kind (the physics objects').
    static constexpr uint32_t kMaxPreviews = 15;
    static constexpr const char* kPreviewLayers = "Main:Landscape,ForegroundShadow:Shadow";

    // A second manager reports "c_pTheInstance == 0".
    RandomLandObjectMan();
    ~RandomLandObjectMan() override;

    static RandomLandObjectMan* GetInstance() { return c_pTheInstance; }

    // Clears the spawned mark; in a round that shows the random-landscape screen, makes the mine,
    // barrel, magnet, plug-hole and sentry-gun previews, hidden at (384, 240, 0).
    void Start() override { CreatePreviewMeshes(); }
    uint32_t LogicalUpdate(uint32_t) override { return 33; }

    // The land data SpawnObjects reads; not owned. Null: nothing is placed.
    static void SetLandData(LandData* pLandData) { s_pLandData = pLandData; }
    static LandData* GetLandData() { return s_pLandData; }

    // The object list afresh: the land data's objects, then the random ones.
    void SpawnObjects();
    // A world position for a new object of the kind, or (-1, -1, 0).
    XVector3f FindRandomPosition(uint32_t eKind, bool bRequireFlat) const;
    // The object list into the match specification's lists; a kind beyond its list's capacity
    // keeps its first records (one report).
    void SetMatchSpecObjectPositions() const;
    // The round's objects from the match specification: the mines, barrels, magnets, sentry guns
    // and plug holes dropped through the payload manager (a kind whose class is not in the
    // program has an empty pool, reported when the pools were filled), then the physics objects,
    // anchors, links and emitters.
    void CreateMatchObjects() const;
    // Spawns when the list was not spawned yet, writes the match specification and lets the
    // previews go. Under the skip-spawn flag the specification's objects stand as they are (no
    // spawn, no write) and the flag clears: it holds for one round.
    void FinaliseObjects();
    // The match specification already holds the objects of the coming round (a stored match
    // started again, whose objects its landscape screen or its host decided): deciding them
    // anew from this round's logical stream would place them elsewhere.
    static void SetSkipSpawn(bool bSkip) { s_bSkipSpawn = bSkip; }
    static bool IsSkipSpawn() { return s_bSkipSpawn; }

    // ---- Previews on the random-landscape screen. Without the graphical resource manager
    // (headless) none are made and nothing is reported; a preview whose resource is missing is
    // reported.

    void CreatePreviewMeshes();
    // The kind's previews on its records in list order, one each; the kind's other previews
    // hidden.
    void ShowPreviews(uint32_t eKind);
    void ShowMinePreviews() { ShowPreviews(kLandObject_Mine); }
    void ShowBarrelPreviews() { ShowPreviews(kLandObject_Barrel); }
    void ShowMagnetPreviews() { ShowPreviews(kLandObject_Magnet); }
    void ShowSentryGunPreviews() { ShowPreviews(kLandObject_SentryGun); }
    void ShowPlugholePreviews() { ShowPreviews(kLandObject_Plughole); }
    // A physics-object preview made afresh for each physics-object record (at most 15): "%sPhysObj%d"
    // of the current theme, the group's name + "_Wood", or "PhysObj_Anchor_Metal"; placed, shown
    // and turned by the record's rotation. The slots after the last one used are let go.
    void ShowPhysicsObjectPreviews();
    void HidePreviews();
    void ReleasePreviews();
    // The preview's land data becomes the current one; the objects are decided and every kind's
    // previews shown. Draws from the logical generator: the screen calls it in a logical update.
    void PreviewObjects(LandData* pLandData);
    // The physics-object previews made again for the current theme; nothing without previews.
    void ApplyTheme();

    // Null for a slot without a preview.
    IXMeshInstance* GetPreview(uint32_t eKind, uint32_t uSlot) const;
    static uint32_t GetPreviewCount(uint32_t eKind);

    const std::vector<LandObjectRecord>& GetObjects() const { return m_Objects; }
    bool IsSpawned() const { return m_bSpawned; }

    // The kind's half-width in world units and its match-specification capacity.
    static float GetHalfWidth(uint32_t eKind);
    static uint32_t GetListLimit(uint32_t eKind);

private:
    void AddPlacedObjects(const LandData& land, bool (&themeUsed)[kThemeObjects]);
    void AddRandomObjects(const LandData& land, bool (&themeUsed)[kThemeObjects]);
    // The physics template of a mesh index; empty (reported) past the theme list or the groups.
    static XString DescriptorOf(uint32_t uMesh);
    static PhysicsObject* CreatePhysicsObject(uint32_t i);
    // Steps of CreateMatchObjects: the payloads, in the kinds' order, each list in its order.
    static void DropPayloads();
    // The physics-object preview's mesh name of a mesh index; empty (reported) when it has none.
    static XString PreviewMeshOf(uint32_t uMesh);
    // The physics-object previews in slot order; answers the number of slots used.
    uint32_t MakePhysicsObjectPreviews();
    bool HasPreviews() const;

    static inline RandomLandObjectMan* c_pTheInstance = nullptr;
    static inline LandData* s_pLandData = nullptr;
    static inline bool s_bSkipSpawn = false;

    bool m_bSpawned = false;
    std::vector<LandObjectRecord> m_Objects;
    // By kind; a kind uses the first GetPreviewCount(kind) slots.
    QelPtr<IXMeshInstance> m_apPreviews[kLandObject_Count][kMaxPreviews];
};
