#pragma once
// A moody toy that shows or animates a 3-D mesh. Its mode is chosen from "MeshResource" at its
// first activation and never changes:
//
//   1 own mesh    any other name: a mesh entity made from that resource, hung on a scene's
//                 locator or on another toy, placed and shown by the toy;
//   2 background  "BACKGROUND": the animations of the background scene's mesh;
//   3 foreground  "FOREGROUND": the animations of the foreground scene's mesh;
//   4 intro       "INTRO": the animations of the title screen's scene mesh.
//
// The scenes of modes 2 and 3 are the match background's in a match and the front-end
// background's in the front end. An own mesh named "GRAVESTONE", "FORT" or "TRINKET" is the
// front-end user's working team's choice ("UpdateLook" remakes it when the choice changed; the
// trinket is its name + "SD" and hangs on the trinket's "SD" locator). Without a graphical
// resource manager (headless) the own mesh has no instance and nothing is reported: the modes,
// the attachments by name, the animations asked for and the run behave the same.
//
// In a match the own mesh is made with the toy (hidden and switched off until the first
// activation), so that the task tree keeps the shape its snapshots were taken from.
//
// Live run (44 bytes, then the moody toy's block): the resource, the resource used, the bundle
// loaded, the layer override, the mapped path and the draw-last flag (names as dictionary ids),
// the use-lighting flag, the one-shot and looping animation handles, the attached flag and the
// mode; every pad explicit and zero. The mesh entity is kept outside the run and hung on again or
// taken off after a restore whose attached flag differs.

#include "Grubs/FrontEnd/ToyMoody.h"

class BaseMesh;

struct ToyMeshLive
{
    int32_t m_MeshResource;
    int32_t m_ResolvedResource;
    int32_t m_LoadedSection;
    int32_t m_LayerOverride;
    int32_t m_MappedPath;
    uint8_t m_bUseLighting;
    uint8_t m_aPad0[3];
    int32_t m_OneShotAnim;
    int32_t m_LoopingAnim;
    uint8_t m_bAttached;
    uint8_t m_aPad1[3];
    int32_t m_Mode;
    uint8_t m_bDrawLast;
    uint8_t m_aPad2[3];
};

static_assert(sizeof(ToyMeshLive) == 44, "the mesh toy's run is 44 bytes");
static_assert(offsetof(ToyMeshLive, m_OneShotAnim) == 24 && offsetof(ToyMeshLive, m_Mode) == 36,
              "the mesh toy's run keeps its field offsets");

class ToyMesh : public QelLiveLevel<ToyMoody, ToyMeshLive, 44>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    enum Mode : int32_t
    {
        kMode_None = 0,
        kMode_Own = 1,
        kMode_Background = 2,
        kMode_Foreground = 3,
        kMode_Intro = 4,
    };

    // The render layer lists of a toy's own mesh.
    static constexpr const char* kFrontEndLayers = "Main:GuiBackground,ForegroundShadow:Shadow";
    static constexpr const char* kBackgroundLayers = "MainBack:Background,BackgroundShadow:Shadow";
    static constexpr const char* kForegroundLayers = "MainBack:BackgroundSnow,BackgroundShadow:Shadow";

    ToyMesh();
    ~ToyMesh() override;

    // The speech banks go, the mesh's bundle is unloaded and the mesh leaves the task tree.
    void OnKill() override;
    void OnPreRestore() override;
    void OnPostRestore() override;

    void Activate(bool bRestart) override;
    // The animations stop, the mesh is hidden, switched off and taken off what it hung on.
    void Deactivate(bool bReleaseSound) override;
    void ReadDefinition(const ToyInfo& info) override;

    // Other toys onto the own mesh (mode 1 only, once it exists).
    HRESULT AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator, bool bUseLighting) override;
    HRESULT AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders) override;
    HRESULT AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders) override;
    // The own mesh onto the positioned toy at the locator.
    HRESULT AttachTo(ToyPositioned* pToy, const char* pszLocator) override;
    // The own mesh there; the toy's place is where the mesh then stands in the world.
    void SetPosition(float x, float y, float z) override;
    void UpdatePosition() override;

    HRESULT GestureAt(const char*) override { return E_FAIL; }
    HRESULT GestureAtToy(int32_t) override { return S_OK; }
    HRESULT LookAt(const char*) override { return E_FAIL; }
    HRESULT LookAtToy(int32_t) override { return S_OK; }
    // The scene modes answer S_OK and change nothing; mode 1 shows or hides the own mesh.
    HRESULT SetVisible(bool bVisible) override;
    bool IsVisible() override;
    // "UpdateLook" (S_OK), "RESETANIMS" (S_OK), "REMAKEMESH" (E_FAIL); anything else E_FAIL.
    HRESULT CustomCommand(const char* pszCommand, const char* pszParam) override;
    // No one-shot animation playing; never before the mode is chosen.
    bool IsReadyForScript() override;
    void PlayAnim(const char* pszName) override;
    void SetAnimTimeWeight(const char* pszName, float fTime, float fWeight) override;
    // "NONE", "" or null stop the looping animation.
    void PlayLoopingAnim(const char* pszName) override;

    // Whether the working team's choice is no longer what the look toy shows.
    bool IsLookChanged() const;
    BaseMesh* GetMesh() const { return m_pMesh; }
    int32_t GetMode() const { return m_live.m_Mode; }
    bool IsAttached() const { return m_live.m_bAttached != 0; }
    const ToyMeshLive& GetMeshLive() const { return m_live; }

private:
    struct Scene;

    // From the resource's name, once.
    void ChooseMode();
    void CreateMesh();
    void ReleaseMesh();
    void AttachOwnMesh();
    void PlaceAtDefinition();
    Scene GetScene() const;
    bool CheckOwnMesh(const char* pszWhat) const;
    void LoadSection(const char* pszMappedPath);
    void UnloadSection();
    const char* ChooseLayers(const char* pszAttachTo);

    QelPtr<BaseMesh> m_pMesh;
    bool m_bAttachedBeforeRestore = false;
    // The looping clip's play as this toy started it, and its clip.
    int32_t m_nLoopingPlay = -1;
    int32_t m_nLoopingClip = -1;
};
