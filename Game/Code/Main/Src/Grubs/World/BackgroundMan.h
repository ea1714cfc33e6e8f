#pragma once
// The scenery of a match: the theme's background entity, the sun's directional light and the
// shadow-map group, the rising water, the toys' events, and the splash and bullet-hit effects of
// the whole game by size class.
//
// The background (BaseBackground) is made by its class identifier when the theme changes; without
// the class (it is reported once) the manager goes on without one, and everything it would
// forward is skipped. The forwarders act on the background's mesh, or its cavern's when asked;
// without the mesh they report "No background", without a given object "No mesh supplied".
//
// Live run: the raise-water activity and the rising-water effect handle (8 bytes), then the task
// object's flag. A handle read back is used only through its owner's lookups.

#include "Grubs/Game/BaseManager.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

#include <cstdint>

class BaseBackground;
class BaseMesh;
class BaseParticleEffect;
class XDirectionalLight;
class XGroup;
class XTransform;

inline constexpr GUID CLSID_BackgroundMan = QelMakeGuid("{78608DF4-051F-4D32-9698-C4F2C09E4028}");
// The theme background's class, made by BackgroundMan::SetTheme.
inline constexpr GUID CLSID_BaseBackground = QelMakeGuid("{15C7043D-1D06-4762-A50A-573BEA7C38BC}");

struct BackgroundManLive
{
    int32_t m_RaiseWaterActiveID;  // -1: none
    int32_t m_RisingWaterEffect;   // -1: none
};

static_assert(sizeof(BackgroundManLive) == 8, "the background manager's run is two handles");

class BackgroundMan : public QelLiveLevel<BaseManager, BackgroundManLive, 8>
{
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    // Splash size classes.
    static constexpr uint32_t kSplash_Small = 0;  // the background form behind the landscape (z > 0)
    static constexpr uint32_t kSplash_SmallOnly = 1;
    static constexpr uint32_t kSplash_Large = 2;
    static constexpr uint32_t kSplash_BulletHits = 3;

    // The water rises (or falls) this far per update.
    static constexpr float kWaterRisePerUpdate = 0.25f;

    // The light (ambient 0.5, diffuse and specular 1) and "shadowMapGrp" with its transform, both
    // registered with the graphical resource manager's lights and the group in the layer
    // "Main:Landscape" (each skipped without the manager or the layer). A second manager reports
    // "c_pTheInstance == 0".
    BackgroundMan();
    // The light and the group leave the scene they were registered with.
    ~BackgroundMan() override;

    static BackgroundMan* GetInstance() { return c_pTheInstance; }

    // The match's theme.
    void Start() override { SetTheme(); }
    // Moves the water towards its target; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The toy manager goes.
    void OnKill() override;

    // When the match's theme is not the current one: the manager's children killed, the theme's
    // background made and started, and the toy manager made anew with the theme's toy group.
    void SetTheme();
    // The target water level rises by the amount; a busy activity lasts until the water reaches
    // it.
    void RaiseWater(float fAmount);
    // Code 3 sets off the "SuddenDeath" toys, code 4 the "Explosion" toys.
    void OnEvent(uint32_t uCode);
    void OnSuddenDeath();
    // Makes sure the toy manager plays the theme's toy group.
    void ShowBackground();

    // The size class's effect at the position, its height the water level + 0.5.
    void SpawnSplash(uint32_t uSizeClass, const XVector3f& position);
    // The effect name of a size class for a barrier type; "" (after the report "unknown splash
    // size!") for an unknown class.
    static XString SplashEffectName(uint32_t uSizeClass, float z, const char* pszBarrierType);

    // ---- Forwarded to the background.

    // The effect or mesh hangs under the named node.
    void AttachEffect(BaseParticleEffect* pEffect, const char* pszNode, bool bCavern);
    void AttachMesh(BaseMesh* pMesh, const char* pszNode, bool bCavern);
    // The given mesh hangs under the background's named node; 0 when the given mesh is missing.
    HRESULT AttachMeshRelative(BaseMesh* pMesh, const char* pszNode, bool bCavern);
    // Plays the named clip looping; its index, -1 when the mesh has no such clip.
    int32_t PlayAnim(const char* pszClip, bool bCavern);
    int32_t GetAnimIndex(const char* pszClip, bool bCavern);
    void SetAnimSpeedAndTime(const char* pszClip, float fSpeed, float fTime, bool bCavern);
    // Starts the clip's slot when the mesh has one for it.
    void StartAnimSlot(const char* pszClip, bool bCavern);
    // The named node's transform on the background mesh; E_FAIL with "No background" without it.
    HRESULT GetNodeWorldMatrix(const char* pszNode, XMatrix43f& out);
    void SetCavernVisible(bool bVisible);
    // False without a background.
    bool IsBackgroundVisible() const;

    XDirectionalLight* GetLight() const { return m_pLight; }
    XGroup* GetShadowMapGroup() const { return m_pShadowMapGroup; }
    TaskObject* GetBackground() const { return m_pBackground; }
    // The background as the class the program has, null when there is none.
    BaseBackground* GetBaseBackground() const;
    uint32_t GetCurrentTheme() const { return m_uCurrentTheme; }
    int32_t GetRaiseWaterActivity() const { return m_live.m_RaiseWaterActiveID; }
    int32_t GetRisingWaterEffect() const { return m_live.m_RisingWaterEffect; }

private:
    void RegisterWithScene();
    void UnregisterFromScene();
    void ActivateToys(const char* pszName) const;
    void ShowRisingWater(float fLevel);
    void EndRise();
    // The background's mesh or its cavern's; "No background" (reported) when missing.
    BaseMesh* ForwardTarget(bool bCavern) const;

    static inline BackgroundMan* c_pTheInstance = nullptr;

    QelPtr<TaskObject> m_pBackground;
    QelPtr<XDirectionalLight> m_pLight;
    QelPtr<XGroup> m_pShadowMapGroup;
    uint32_t m_uCurrentTheme = 0;
};
