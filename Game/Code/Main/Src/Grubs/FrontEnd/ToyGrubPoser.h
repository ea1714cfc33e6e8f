#pragma once
// The pose blender of a front-end creature toy: the creature core with what the toys' scene asks
// of a creature. It builds a class's creature into a render layer, plays the "Electrocuted" effect
// (the creature mesh and its electrocution mesh pose their "Electrocuted" clips together for the
// clip's length), one extra looping clip, shows and places the creature and its accessories, hangs
// it on another toy, the background or a parent mesh, and takes other toys' meshes and effects.
//
// The poser never updates itself: its creature toy drives it in its own logical update (the
// electrocution on the game clock, then the core's pose step) and its graphical update. Without
// the creature mesh (headless, or a class whose mesh is not there) the timing runs the same and
// every write into a mesh is skipped.
//
// Live run (16 bytes, then the core's 481): the class name's id, the extra clip (its index on the
// creature mesh, -1 for none), the electrocution's start and a word of flags (pending: starts at
// the next update; running). The extra clip's play on the instance, the electrocution clips and
// the electrocution's length come from the meshes and stay outside; a restore plays the restored
// extra clip again.

#include "Grubs/Creatures/GrubPoserCore.h"

class BaseMesh;
class BaseParticleEffect;
class ToyPositioned;

inline constexpr GUID CLSID_ToyGrubPoser = QelMakeGuid("{9D2F6C31-5B7E-4A40-8E1D-7C3A2B19F054}");

struct ToyGrubPoserLive
{
    static constexpr uint32_t kFlag_Pending = 1 << 0;
    static constexpr uint32_t kFlag_Running = 1 << 1;

    int32_t m_ClassName;
    int32_t m_ExtraAnim;
    uint32_t m_ElectrocutionStart;
    uint32_t m_ElectrocutionFlags;
};

static_assert(sizeof(ToyGrubPoserLive) == 16, "the creature toy poser's run is 16 bytes");

class ToyGrubPoser : public QelLiveLevel<GrubPoserCore, ToyGrubPoserLive, 16>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    ToyGrubPoser();

    void OnPostRestore() override;

    // The creature toy drives the pose; the tree's passes do nothing.
    uint32_t LogicalUpdate(uint32_t) override { return 0; }
    uint32_t GraphicalUpdate(uint32_t) override { return 0; }

    // Builds the class's creature into the layers, shown; then the "Electrocuted" clips and the
    // electrocution's length. The build's result.
    HRESULT CreateGrub(const char* pszClassName, const char* pszLayers);
    // One logical frame at the game time: a pending electrocution starts, a running one poses or
    // ends, then the core's pose step.
    void Step(uint32_t uGameClock);

    // Starts at the next Step.
    void StartElectrocution();
    void UpdateElectrocution(uint32_t uGameClock);
    void StopElectrocution();
    bool IsElectrocuting() const;
    // "NONE", "" or null only stop the extra clip; the clip already playing is not restarted.
    HRESULT PlayExtraAnim(const char* pszName);

    // The creature and its accessories shown or hidden.
    void SetVisible(bool bVisible);
    void SetTranslation(float x, float y, float z);
    void SetScale(float x, float y, float z);
    // The creature's eye point in the world; E_FAIL without the creature mesh.
    HRESULT GetWorldPosition(float& x, float& y, float& z) const;
    // Look and gesture targets: an entity's handle, g_ClearTrackable to clear.
    void SetGesture(TrackableHandle target);
    void SetFocus(TrackableHandle target);

    // Other toys onto the creature mesh.
    HRESULT AttachParticle(BaseParticleEffect* pEffect, const char* pszLocator);
    HRESULT AttachMesh(BaseMesh* pMesh, const char* pszLocator, bool bShareShaders);
    HRESULT AttachMeshInstance(IXMeshInstance* pInstance, const char* pszLocator, bool bShareShaders);
    // The creature mesh onto a positioned toy, the match background or the front-end scene, or
    // a parent mesh.
    HRESULT AttachToToy(ToyPositioned* pToy, const char* pszLocator, bool bUseLighting);
    void AttachToParentMesh(IXMeshInstance* pParent, const char* pszLocator, bool bUseLighting);
    HRESULT AttachToBackground(const char* pszLocator, bool bForeground, bool bUseLighting);
    void Detach();

    // An electrocution pending or running, or an emote playing.
    bool IsBusy() const;
    const char* GetClassName() const;
    void SetAttachment(const char* pszName, const char* pszClassShortName);
    void RemoveAttachment(uint32_t uSlot) { ClearAttachment(uSlot); }

    const ToyGrubPoserLive& GetToyPoserLive() const { return m_live; }
    uint32_t GetElectrocutionLength() const { return m_uElectrocutionLength; }

private:
    void StopExtraAnim();
    void PoseElectrocution(float fTime, float fWeight, bool bActive);

    uint32_t m_uElectrocutionLength = 0;
    int32_t m_nSkeletonClip = -1;
    int32_t m_nCreatureClip = -1;
    // The extra clip's play on the creature mesh, and the clip it plays.
    int32_t m_nExtraPlay = -1;
    int32_t m_nExtraPlayClip = -1;
};
