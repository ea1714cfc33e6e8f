#pragma once
// A moody toy that shows a live creature of a class, with its head, eyes, mouth and trinket
// accessories: placed, hung on a scene or another toy, and acting out its mood (clips, emotes,
// looking and gesturing at other toys, the electrocution).
//
// Its creature is a creature toy poser from one table that every creature toy shares: an
// activated toy takes the first idle poser of its class, or a new one, and gives it back when it
// is deactivated (hidden, switched off, kept for the next toy of the class). The table is an array
// in the order its records were made; a toy that finds no idle record of its class gets a new one
// (reported once the table holds as many records as there are creature classes), up to the toy
// manager's 128 slots: beyond that a toy gets no creature, is reported, and stays inactive. The
// manager's kill hook releases the whole table.
//
// Live run (28 bytes, then the moody toy's block): the table record's index (all bits: none), the
// class name's id, the four accessories' ids ("DEFAULT": the front-end user's team's) and the
// use-lighting flag. A restored index beyond the table is reported and taken as none.

#include "Grubs/FrontEnd/ToyMoody.h"

class ToyGrubPoser;

struct ToyGrubLive
{
    static constexpr uint32_t kNoCreature = ~0u;
    static constexpr uint32_t kAttachments = 4;

    uint32_t m_uGrubDataIndex;
    int32_t m_Class;
    int32_t m_Attachment[kAttachments];  // head, eyes, mouth, trinket
    uint8_t m_bUseLighting;
    uint8_t m_aPad[3];
};

static_assert(sizeof(ToyGrubLive) == 28, "the creature toy's run is 28 bytes");

class ToyGrub : public QelLiveLevel<ToyMoody, ToyGrubLive, 28>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr const char* kGrubLayers = "Main:Grubs,ForegroundShadow:Shadow";
    static constexpr const char* kSceneLayers = "Main:GuiBackground,ForegroundShadow:Shadow";

    ToyGrub();

    uint32_t GetUpdateMask() override { return 3; }
    // No creature; the number of creature classes is taken at the first start.
    void Start() override;
    // The creature's electrocution and pose step, then the mood.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    void OnKill() override;

    // Takes a creature and places it; a toy that gets none stays inactive.
    void Activate(bool bRestart) override;
    // The creature stops what it does, and goes back to the table.
    void Deactivate(bool bReleaseSound) override;
    void ReadDefinition(const ToyInfo& info) override;

    HRESULT AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator, bool bUseLighting) override;
    HRESULT AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders) override;
    HRESULT AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders) override;
    HRESULT AttachTo(ToyPositioned* pToy, const char* pszLocator) override;
    // The creature there; the toy's place is the creature's eye point.
    void SetPosition(float x, float y, float z) override;

    // "NOTHING" clears; a toy's name (never this toy's own) looks or gestures at it.
    HRESULT GestureAt(const char* pszToy) override;
    HRESULT GestureAtToy(int32_t nSlot) override;
    HRESULT LookAt(const char* pszToy) override;
    HRESULT LookAtToy(int32_t nSlot) override;
    HRESULT SetVisible(bool bVisible) override;
    // "UpdateLook" reloads the accessories when the team's look changed; anything else E_FAIL.
    HRESULT CustomCommand(const char* pszCommand, const char* pszParam) override;
    // A creature that is neither electrocuted nor emoting.
    bool IsReadyForScript() override;
    // Null or "NOTHING" stops; "Electrocuted" starts the electrocution at the next update.
    void PlayAnim(const char* pszName) override;
    void PlayLoopingAnim(const char* pszName) override;
    void Emote(const char* pszName) override;

    // The creature's poser; null without one (a restored index beyond the table is reported).
    ToyGrubPoser* GetPoser() const;
    const ToyGrubLive& GetGrubLive() const { return m_live; }

    // The shared table: its records, and their release at the toy manager's kill.
    static uint32_t GetCreatureCount();
    static ToyGrubPoser* GetCreaturePoser(uint32_t uIndex);
    static bool IsCreatureInUse(uint32_t uIndex);
    static void ReleaseAllCreatures();

private:
    void Setup();
    void AssignCreature();
    void ApplyLook();
    bool LookChanged() const;
    static void ReleaseCreature(uint32_t uIndex);
    void PokeName(const char (&code)[5], const char* pszName) const;
    HRESULT AimAt(const char* pszToy, bool bGesture);
    HRESULT AimAtToy(int32_t nSlot, bool bGesture);
};
