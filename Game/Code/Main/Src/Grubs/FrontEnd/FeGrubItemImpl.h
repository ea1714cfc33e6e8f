#pragma once
// One animated creature inside the item's rectangle: the creature mesh of a class, up to three
// accessories (attachment meshes on their locators), a face ("mood") clip with its mouth track,
// one-shot action clips, and the damage and poison look of its skin. Screens preview a team with it
// (SetGrubFromTeamData); the HUD and the round's end show a creature of the match (SetGrubByIndex).
//
// The record is the base item's, then the scale and the second scale (f32 each, kept as their
// reciprocals; SetScales stores its values as given), the item's text (length u32 and bytes: a
// class name in the shipped records) and the turn about y (f32).
//
// The creature is built by the first draw while shown and again after any change of appearance
// (kBaseFlag_Changed); hiding the item releases its meshes and showing it rebuilds them and starts
// its mood again. A build that fails (no class, an unknown class, a mesh that cannot be made) sets
// kFeGrubFlag_BuildFailed and is not tried again until the appearance changes. Headless nothing is
// made or reported and the rest runs the same: the build is done without meshes, moods and actions
// wait, the class offset is set and a failure is remembered.
//
// Faces, idle times and every other draw come from the front end's generator (FeRandom.h), never
// from the logical stream. Main thread only.
//
// Type tree: FeGrubItemImpl, BaseItemImpl, ObjectImpl.

#include "Grubs/Game/ResourceGroupRecords.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"

#include "XBase/QelPtr.h"
#include "XBase/QelTypes.h"
#include "XBase/XString.h"

#include <array>
#include <cstdint>

class IXMeshInstance;
class IXNodeCallbackAction;
class UserTeamData;

enum FeGrubMood : int32_t
{
    kFeGrubMood_Base = 0,  // no face clip: the mesh is posed at "Base"
    kFeGrubMood_Positive = 1,
    kFeGrubMood_Negative = 2,
    kFeGrubMood_Ill = 3,
    kFeGrubMood_Victory = 4,
};

enum FeGrubDamage : int32_t
{
    kFeGrubDamage_None = 0,  // health 100, not poisoned
    kFeGrubDamage_Max = 1,   // health 1, not poisoned
    kFeGrubDamage_Live = 2,  // the creature's health and poison in the running round
};

enum FeGrubFlag : uint32_t
{
    kFeGrubFlag_BuildFailed = 0x2000000,
};

class FeGrubItemImpl : public Gui::BaseItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeGrubItemImpl");
    static constexpr uint32_t kAttachments = 3;
    // The accessory the round's vital creature wears in slot 0.
    static constexpr const char* kVitalAttachment = GrubAttachmentInfo::kVitalKey;
    // The victory dance of a team record whose dance is not found.
    static constexpr const char* kDefaultVictoryDance = "Victory1";
    // How far in front of the item's plane the creature stands: towards the GUI cameras, which
    // look along +Z, so that it is drawn over the backing behind it (the renderer tests depth
    // across a layer's meshes, so a creature behind the plane would be hidden by that backing).
    static constexpr float kDepth = -35.0f;

    FeGrubItemImpl() = default;
    explicit FeGrubItemImpl(Gui::DataCursor& Cursor);
    ~FeGrubItemImpl() override;

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    void Load() override;
    // Registers the hit region when shown and active; hidden, unloads and answers Order. Otherwise
    // places the creature at Order and its accessories at the orders after it, answers the order
    // after the last, and starts the waiting face and action clips.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    void Unload() override;

    // ---- Appearance ------------------------------------------------------------------------
    // A creature of the running match by id (-1: nothing). Reported ("false"), changing nothing,
    // without team logic, with a creature no team lists, or without creature statistics. Slot 0
    // is "Vital01" for the round's vital creature, else the team's head accessory; slots 1 and 2
    // its eyes and mouth; the class is the one the statistics keep for the id.
    void SetGrubByIndex(int32_t nGrubId, FeGrubDamage eDamage);
    // The first creature of a team record: its class, the head, eyes and mouth accessories, the
    // record's victory dance ("Victory1" when no dance of that name is found). A record without
    // creatures is reported ("Team.GetNumGrubs() > 0") and changes nothing.
    void SetGrubFromTeamData(const UserTeamData& Team);
    // Health back to 100, not poisoned; the creature is rebuilt at the next draw.
    void SetAppearance(const XString& Class, const XString& Attachment0, const XString& Attachment1,
                       const XString& Attachment2, const XString& VictoryDance);
    // The same with a victory dance by its group name ("Victory1" when not found).
    void SetAppearance(const char* pszClass, const char* pszAttachment0, const char* pszAttachment1,
                       const char* pszAttachment2, const char* pszVictoryDance);
    void SetText(const Gui::Text& Text);
    Gui::Text GetText() const { return m_Text; }
    void SetHealth(float Health, bool bPoisoned);
    float GetHealth() const { return m_Health; }
    bool IsPoisoned() const { return m_bPoisoned; }
    const XString& GetClass() const { return m_Class; }
    const XString& GetAttachment(uint32_t uSlot) const { return m_Attachments[uSlot]; }
    const XString& GetVictoryDance() const { return m_VictoryDance; }
    float GetClassOffset() const { return m_ClassOffset; }

    // ---- Moods and actions -----------------------------------------------------------------
    // Victory without a dance becomes positive; then UpdateMood.
    void SetMood(FeGrubMood eMood);
    void SetMoodKind(FeGrubMood eMood) { m_MoodKind = eMood; }
    FeGrubMood GetMoodKind() const { return m_MoodKind; }
    // Chooses the next face for the stored kind: positive, negative and ill faces never repeat the
    // current one; victory always starts its dance again. Another kind is reported ("false").
    void UpdateMood();
    // A face or an action asked for (here or by UpdateMood) starts at the next drawing, which it
    // asks for; an action's end is looked for at each drawing, so each pass draws while it plays.
    void PlayMoodAnim(const Gui::Text& Name, bool bLoops, float Speed);
    void PlayAction(const Gui::Text& Name, float Speed);
    void StopMood();
    // True without a mesh or a face clip.
    bool IsMoodAnimDone() const;
    // True without a mesh or an action clip.
    bool IsActionDone() const;
    Gui::Text GetPendingMood() const { return m_PendingMood; }
    Gui::Text GetCurrentMood() const { return m_CurrentMood; }
    Gui::Text GetPendingAction() const { return m_PendingAction; }
    Gui::Text GetCurrentAction() const { return m_CurrentAction; }

    // ---- Placement -------------------------------------------------------------------------
    // Radians about x, y and z.
    void SetOrientation(float x, float y, float z);
    void SetOrientationY(float y);
    void SetOrientationZ(float z);
    // The angles turn in rotate order 2 from now on (3 otherwise).
    void UseRotateOrder2() { m_RotateOrder = 2; }
    void SetScales(float Scale, float SecondScale);
    float GetScale() const { return m_Scale; }
    float GetSecondScale() const { return m_SecondScale; }
    // Replaces the computed placement: the rotation's transpose, its last element times 15.214,
    // at the position.
    void SetTransform(const float (&Rotation)[9], const float (&Position)[3]);

    bool IsLoaded() const { return m_pMesh != nullptr; }
    IXMeshInstance* GetMesh() const { return m_pMesh; }
    IXMeshInstance* GetAttachmentMesh(uint32_t uSlot) const { return m_pAttachmentMeshes[uSlot]; }

private:
    HRESULT Build();
    // Keeps the attachment's finest detail (the build's walk, made when first needed) before it is
    // attached.
    void BuildAttachment(uint32_t uSlot, const char* pszShortName, QelPtr<IXNodeCallbackAction>& pWalk);
    void SetDamageLook();
    void SetClassOffset();
    void LoadSection(uint32_t uSlot, const char* pszMappedPath);
    void UnloadSections();
    void ReleaseMeshes();
    void UpdateAnims();
    void PoseBase();
    void Place(const Gui::ChildLayout& Transform);

    float m_Scale = 1.0f;
    float m_SecondScale = 1.0f;
    float m_ClassOffset = 0.0f;
    Gui::Text m_Text;
    Gui::Text m_PendingMood;
    Gui::Text m_CurrentMood;
    Gui::Text m_PendingAction;
    Gui::Text m_CurrentAction;
    float m_MoodSpeed = 1.0f;
    float m_ActionSpeed = 1.0f;
    XString m_VictoryDance;
    float m_Health = 100.0f;
    bool m_bPoisoned = false;
    XString m_Class;
    std::array<XString, kAttachments> m_Attachments;
    // The bundle each slot has loaded for its accessory ("" for none), for unloading.
    std::array<XString, kAttachments> m_LoadedSections;
    QelPtr<IXMeshInstance> m_pMesh;
    std::array<QelPtr<IXMeshInstance>, kAttachments> m_pAttachmentMeshes;
    int32_t m_MoodHandle = -1;
    int32_t m_MouthHandle = -1;
    int32_t m_ActionHandle = -1;
    bool m_bMoodLoops = false;
    // Whether the creature stands built (with its meshes, or headless without them).
    bool m_bBuilt = false;
    float m_Angles[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_RotateOrder = 3;
    FeGrubMood m_MoodKind = kFeGrubMood_Base;
    bool m_bCustomTransform = false;
    float m_CustomRotation[9] = {};
    float m_CustomPosition[3] = {};
};

// The number of pump steps until a screen changes a creature's mood: 300 to 900, from the front
// end's generator. Reported ("TaskManager::GetUpdateType() & g_uGraphicalMask") outside a graphical
// pass of the task manager, and drawn all the same.
int32_t FeRandomIdleTime();
