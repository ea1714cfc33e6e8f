#pragma once
// The owner of the match's landscape: an engine service that holds the one BaseLandscape by
// value, creates a landscape of a given pixel size with its 3-D renderer (g_pLodLand) and
// destroys it again, loads level and fort height maps and a level's span file, keeps the
// renderer's sun light, level-of-detail distances and per-frame update going, refreshes the water
// copy of the spans that the water thread reads, and answers the placement queries that need a
// random spot on the landscape.
//
// The manager is switched active around each match landscape (Start ... End); while inactive
// both updates do nothing. Start sets the landscape's scale to 0.5 world units per pixel, which
// takes effect at the next CreateLandscape: a 2048 x 1024 landscape is 1024 x 512 world units.
//
// The placement queries draw from the task manager's logical generator, so they run only inside
// a logical update, and their draw order is part of the network's sync. They report failure by
// their result (false, a position of -1, a negative height), never by an assertion.
//
// The landscape lights, built elsewhere, are reached through GameHooks; without an entry the
// manager acts as if they did not exist. The shadow manager and the creature tracker are asked
// directly (no tracker: no creature is near).
//
// One instance at a time (GetInstance); it is about 3.4 MB and so always on the heap. Main thread
// only.

#include "Landscape/BaseLandscape.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"
#include "app/Service.h"

#include <cstdint>

inline constexpr GUID CLSID_LandscapeMan = QelMakeGuid("{6752C758-B4DE-45ED-9BEE-8DF21BBD79BF}");

class IXStream;

class LandscapeMan : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    // The explorer sensor the placement queries test bodies with.
    static constexpr const char* kExplorerSensorName = "LocationExplorer";
    // The node of the landscape lights' scene that is the sun.
    static constexpr const char* kSunLightName = "Landscape_SL";

    // Becomes the instance; a second manager is reported ("c_pTheInstance == 0") and replaces it.
    LandscapeMan();
    // Clears the instance only when it is this manager.
    ~LandscapeMan() override;

    static LandscapeMan* GetInstance() { return c_pTheInstance; }

    // ---- Service.

    uint32_t GetUpdateFlags() override { return kUpdateFlagLogical | kUpdateFlagGraphical; }
    // While active: the sun light, the consumed gouge count cleared, the spans copied into the
    // water copy. Answers 33.
    uint32_t LogicalUpdate(uint32_t uTime) override;
    // While active and with a renderer: the renderer's update with the view, the shadow view and
    // the water level (0.0 without turn statistics). Answers kUpdateNextFrame.
    uint32_t GraphicalUpdate(uint32_t uTime) override;
    // Birth: the base handling, then Initialise (E_FAIL when the base fails). Death: CleanUp,
    // then the base handling.
    HRESULT HandleMessage(Message* pMsg) override;
    void Initialise() { m_bActive = false; }
    // Destroys the renderer and clears the landscape's flags; the activity stays.
    void CleanUp();

    // ---- Activity.

    bool IsActive() const { return m_bActive; }
    // When inactive: scale 0.5, outside-solid cleared, the random generator (when there is one)
    // idle, active.
    void Start();
    // When active: the renderer destroyed, outside-solid cleared, inactive.
    void End();
    // Destroys the renderer and clears the landscape's flags; the spans and the size stay.
    void DestroyLandscape();

    // ---- Creation and loading.

    // An empty landscape of the pixel size with a new, hidden renderer set up from the game's
    // render switches, the theme's colour scale and the camera distances.
    void CreateLandscape(uint32_t width, uint32_t height);
    // Whether the match is a campaign mission that names landscape textures of its own.
    static bool IsCampaignLevel();
    // A level height map of the landscape's size into the renderer. False (reported, the
    // renderer left as it was) when the file cannot be opened; a short file gives the samples it
    // holds, the rest 0.
    bool LoadLevelBin(const char* pszFileName);
    // One fort half (W / 2 columns, truncated) into the renderer, at column 0 (left) or W / 2.
    bool LoadFortBin(const char* pszFileName, bool bLeft);
    // A level's span file: sets the size, makes the renderer and rebuilds it from the spans. A
    // null name is reported and loads nothing.
    void LoadLevelSpans(const char* pszSamFileName);
    // The collision spans rebuilt from the fort halves' height map; a fast-shader renderer gets
    // the forts' colour scale 1.1.
    void FinishFortLandscape();
    // kLandFlag_OutsideSolid, and the renderer's "IsCavern" value.
    void SetOutsideSolid(bool bOutsideSolid) { m_Landscape.SetOutsideSolid(bOutsideSolid); }

    // ---- Renderer support.

    // The sun's direction and strength to the light views and the renderer, while the landscape
    // lights hold their scene and a shadow manager exists; nothing while the application draws
    // no frames.
    void UpdateSunLight();
    // The direction of the named light node of the landscape lights' scene and its light's
    // value doubled; false (value unscaled) when there is no such node or the value is below
    // 0.00001. Without a node, direction is left as it was.
    bool FindSunLight(const char* pszName, XVector3f& direction, float& value);
    // The renderer's level-of-detail distances from the camera distances of the game options.
    void UpdateLodDistances();
    // The view looks straight at the middle of the world from z 1600.
    void UpdateViewTarget();
    bool IsRendererVisible() const;
    // Only while active.
    void SetRendererVisible(bool bVisible);
    // The finest level of detail at every distance.
    void UseFinestLod();

    // ---- Placement queries (world units).

    // A random resting place for the avatar, on one of the first maxTries tries: on the ground,
    // above the water, clear of land in its body box, and (in the first 500 tries) touching
    // nothing through the explorer with the mask, in no water, and with `clearance` free around
    // it. Columns 0 and 0 mean the whole width less 16 units each side. False, out untouched,
    // when no try succeeds. The draws are the logical generator's unless another source of
    // numbers in [0, 1) is given (the computer player's, whose draws no other peer sees apart).
    bool FindRestingPlace(uint16_t& uAvatar, uint32_t uMask, XVector2f& out, int32_t nMinColumn, int32_t nMaxColumn,
                          uint32_t uMaxTries, float fClearance, float (*pfnRandomUnit)() = nullptr);
    // A random place for a crate to drop: (x, ground, ground + 7.2); (-1, -1, -1) after 32 tries.
    XVector3f& FindDropPosition(XVector3f& out, uint16_t& uAvatar);
    // The pixel height at which an object lands in the pixel column, flat ground (normal y above
    // 0.92) when asked; negative when 8 probes find nothing.
    float FindLandingHeight(float fColumn, bool bNeedFlat);
    // A point with a solid box of the half size around it, in 100 tries; false with (-1, -1).
    bool FindRandomSolidPoint(float fHalfSize, XVector2f& out);
    // Whether a drop from the pixel would land inside the world (below the top 42 units).
    bool IsDropColumnClear(int32_t nPixelX, int32_t nPixelY) const;
    // Whether an active creature of the tracker lies within range of x.
    bool IsNearGrub(float x, float fRange) const;
    bool IsInsideWorldX(float x) const { return x > 0.0f && x < m_Landscape.GetWorldWidth(); }
    bool IsInsideWorldY(float y) const { return y > 0.0f && y < m_Landscape.GetWorldHeight(); }
    // The share of the whole-unit grid points that are land.
    float GetLandFraction() const;

    BaseLandscape& GetLandscape() { return m_Landscape; }
    const BaseLandscape& GetLandscape() const { return m_Landscape; }

private:
    // Reads as many samples as the file holds, up to the buffer's count (the rest stays 0).
    bool LoadHeightMapFile(const char* pszFileName, uint16_t* pSamples, size_t count, const char* pszFailure);
    // Whether the explorer finds anything of the mask around the avatar's new position.
    static bool ExplorerFindsContact(uint16_t uAvatar, uint32_t uMask);
    // The turn statistics' water level, or the given level without them.
    static float WaterLevelOr(float fNone);

    static inline LandscapeMan* c_pTheInstance = nullptr;

    bool m_bActive = false;
    BaseLandscape m_Landscape;
    // What the light search last found; kept as the caller's storage of the sun's direction.
    XVector3f m_SunDirection = {0.0f, 0.0f, 0.0f};
};
