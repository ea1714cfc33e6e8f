#pragma once
// The current theme's scenery during a match: the background mesh "ThemeBackground" behind the
// land (layer "MainBack:Background"), the foreground mesh "ThemeForeground" ("MainBack2:
// Foreground"), the frame "Cavern" of a cavern landscape, the water reflection's shader values,
// wind items that drift with the wind ("WindItem1", "WindItem2" ... in "Main:Wind"), the sun's
// colour and placement from "scripts:/Scripts/Background.txt", three positional ambient sounds and
// the theme's clips, the day-night clip spanning the round. BackgroundMan makes one for the
// theme (CLSID_BaseBackground) and forwards its events.
//
// Depths: the camera looks from +z at the land's plane (z 0), so the wind items' depths (100,
// 270 or 500 units behind the land) are placed at negative z.
//
// Determinism: every draw (the shuffle of the wind meshes, the spawn schedule, the height band,
// the depth) comes from a logical stream of the background's own, seeded from the round's seed
// and kept in the live run, in the same order whether or not meshes, sounds or a renderer exist;
// the wind meshes are found by their descriptors, so a headless replay and a drawn peer make the
// same items. Its own stream leaves the match's shared logical stream (crates, mines, the
// computer players) as it was without a background. The wave phases are the graphical update's
// and stay out of the live run.
//
// Live run (64 bytes, then the task object's flag): the visible flags, the sudden-death flag,
// the wind's schedule, band and velocity, the wind items' used flags and the wind's stream. A
// restored run with a flag other than 0 or 1, a band of 8 or more, a used flag on an item not
// made, a velocity that is not finite, a stream index beyond its words or padding that is not
// zero is refused whole.

#include "Grubs/Game/BaseEntity.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Physics/AvatarHandle.h"
#include "Grubs/Sound/BaseSound.h"

#include "XBase/QelLiveLevel.h"
#include "XBase/QelPtr.h"
#include "XBase/RandomGenerator.h"
#include "XMath/XVector3.h"

#include <array>
#include <cstdint>
#include <vector>

class BaseLandscape;
class IXResourceInstance;
class IXUniformVector4f;
namespace QelScript {
class Datum;
}

struct BaseBackgroundLive
{
    static constexpr uint32_t kMaxWindItems = 20;

    uint8_t m_BackgroundVisible;
    uint8_t m_ForegroundVisible;
    uint8_t m_SuddenDeath;
    uint8_t m_Padding0;
    uint32_t m_NextWindSpawn;  // game milliseconds; 0: not scheduled
    uint8_t m_WindUsed[kMaxWindItems];
    uint32_t m_WindBand;  // the last height band, 0 to 7
    float m_WindVelocity[3];
    // The wind's own logical stream (see above).
    RandomGenerator m_WindRandom;
};

static_assert(sizeof(BaseBackgroundLive) == 64, "the background's run is 64 bytes");

// "scripts:/Scripts/Background.txt": the group "Background" with the keys of the same names; a
// key left out keeps its default.
struct BackgroundSettings
{
    bool bScaleBackground = true;
    float fLightColour[3] = {1.0f, 1.0f, 1.0f};  // "LightColourR", "LightColourG", "LightColourB"
    float fLightBrightness = 1.0f;
    float fLightPosition[3] = {0.0f, 4800.0f, 4800.0f};  // "LightPositionX" ...
    float fLightDirection[3] = {-0.785f, 0.0f, 0.0f};    // "LightDirectionX" ...
};

class BaseBackground : public QelLiveLevel<BaseEntity, BaseBackgroundLive, 64>
{
    using LiveLevel = QelLiveLevel<BaseEntity, BaseBackgroundLive, 64>;
    QEL_DECLARE_TASK_CLASS(XEntityClass)

    static constexpr uint32_t kMaxWindItems = BaseBackgroundLive::kMaxWindItems;
    static constexpr uint32_t kWindBands = 8;
    // Half the thickness of a cavern border body, world units.
    static constexpr float kCavernBorderHalfThickness = 50.0f;
    static constexpr uint32_t kNumWindOffsets = 3;
    static constexpr float kWindDepths[kNumWindOffsets] = {100.0f, 270.0f, 500.0f};
    // Wind items start this far outside the landscape and are freed beyond it, or below kWindFloor.
    static constexpr float kWindMargin = 300.0f;
    static constexpr float kWindFloor = -100.0f;
    static constexpr float kParked = -999.0f;
    static constexpr uint32_t kWavePairs = 4;
    static constexpr const char* kSettingsFile = "scripts:/Scripts/Background.txt";
    // The layer list of the water's depth pass.
    static constexpr const char* kWaterDepthLayers = "DepthForWaterPass:BlitWaterDepth";

    // The water reflection's shader values found on the background mesh.
    enum eReflection : uint32_t
    {
        kReflect_WaveInfoX,
        kReflect_WaveInfoZ,
        kReflect_CamPos,
        kReflect_HeightMult,
        kReflect_YOffset,
        kReflect_ScreenSize,
        kReflect_OffsetColour,
        kReflectCount,
    };

    BaseBackground();
    ~BaseBackground() override;

    uint32_t GetUpdateMask() override { return 3; }
    // Loads the settings and builds the scenery, the wind items and the light.
    void Start() override;
    // The wind's spawns and drift, and the background's place on the water; answers 33.
    uint32_t LogicalUpdate(uint32_t uGameClock) override;
    // The water waves' phases and the reflection's camera; answers 0.
    uint32_t GraphicalUpdate(uint32_t uGraphicalClock) override;
    // The background mesh's instance goes; the ambient track and sounds stop and go.
    void OnKill() override;
    uint32_t RestoreLiveData(const uint8_t* pIn) override;

    // Codes 0 to 4; 3 sets the sudden-death flag; any other reports "No Event of this type
    // catered for".
    void OnEvent(uint32_t uCode);
    void SetSuddenDeath() { m_live.m_SuddenDeath = 1; }

    void SetBackgroundVisible(bool bVisible);
    // False without a background mesh that has its instance.
    bool IsBackgroundVisible() const;
    // Hiding the cavern also deactivates the foreground layer's toys.
    void SetCavernVisible(bool bVisible);
    void SetForegroundVisible(bool bVisible);
    // The theme's ambient track (found once) with its three positional sounds, and its intro.
    void PlayAmbientTrack();
    void PlayIntroTrack();

    // ---- After a display change (the game's render event handler).

    // The scene script was loaded again: the water's depth blit on its new layer, stepping by the
    // new surface's texels.
    void RebuildPasses();
    // The shadow cameras fit the light again, from the background's light locator when it has one.
    void AttachLayers();
    // The smoke effect's depth-only blit into the water's depth pass; null headless.
    IXResourceInstance* GetWaterDepthBlit() const { return m_pWaterDepthBlit; }

    // ---- What the background manager's forwarders reach.

    BaseMesh* GetBackgroundMesh() const { return m_pBackgroundMesh; }
    BaseMesh* GetCavernMesh() const { return m_pCavernMesh; }
    // The cavern's border bodies, left, right and top; invalid handles for other landscapes.
    const AvatarHandle& GetCavernBorder(uint32_t uIndex) const { return m_CavernBorders[uIndex < 3 ? uIndex : 0]; }
    BaseMesh* GetForegroundMesh() const { return m_pForegroundMesh; }

    // ---- The rules, for tests.

    // The day-night clip's speed: its length over the round's day length, 0 for a length not
    // above 0.
    static float DayNightSpeed(float fClipLength, float fDayLength);
    // The wind items' tilt for the horizontal velocity and the theme's tilt factor.
    static float WindTiltAngle(float fVelocityX, float fTilt);
    // One frame of the water waves: each phase falls by its step, below 0 it becomes 2 pi and
    // above 2 pi 0.
    static void StepWavePhases(std::array<float, kWavePairs>& phases);
    // The settings as the background reads them from the group "Background" (null when the tree
    // has none: nothing is read); false (each reported "XSUCCEEDED(Result)") when
    // a key holds a value that does not read, which then keeps its default.
    static bool ReadSettings(const QelScript::Datum* pFile, BackgroundSettings& out);
    static const QelScript::Datum* FindSettingsGroup(const QelScript::Datum* pFile);
    // The background's scale: the landscape's image size over the theme's native size, 1 when
    // either native value is 0 (reported). A round's land of the old kind at the old size is not
    // scaled: it keeps 1 without asking this.
    static float BackgroundScale(uint32_t uImageWidth, uint32_t uImageHeight, uint32_t uNativeWidth,
                                 uint32_t uNativeHeight);

    const BaseBackgroundLive& GetLive() const { return m_live; }
    const std::vector<uint32_t>& GetWindMeshNumbers() const { return m_WindMeshes; }
    BaseMesh* GetWindItem(uint32_t uIndex) const { return uIndex < kMaxWindItems ? m_pWindItems[uIndex] : nullptr; }
    const std::array<float, kWavePairs>& GetWavePhases() const { return m_WavePhases; }
    float GetScale() const { return m_fScale; }
    uint32_t GetMaxWindItems() const { return m_uMaxWindItems; }
    uint32_t GetWindGap() const { return m_uWindGap; }
    uint32_t GetWindItemCount() const { return m_uWindItemCount; }
    // The seed of the wind's stream for a round's seed.
    static uint32_t WindSeed(uint32_t uRoundSeed) { return uRoundSeed ^ 0x57494E44u; }

private:
    void LoadSettings();
    const BackgroundSettings& GetSettings() const { return m_Settings; }
    void SetUpMeshes();
    // The three border bodies of a cavern landscape, tagged "<CavernBorderL>", "<CavernBorderR>"
    // and "<CavernBorderT>".
    void MakeCavernBorders(const BaseLandscape& land);
    void ReleaseCavernBorders();
    void SetUpWind();
    void FindWindMeshes();
    void MakeWindItems();
    void SetUpLight();
    void SetUpClips();
    void SetUpWaterDepth();
    void SpawnWindItem(uint32_t uNow);
    void MoveWindItems();
    void FreeWindItem(uint32_t uIndex);
    void PlaceBackground();
    QelPtr<BaseMesh> MakeMesh(const char* pszResource, const char* pszLayers);
    void StopSounds();

    QelPtr<QelScript::Datum> m_pSettings;
    BackgroundSettings m_Settings;
    QelPtr<BaseMesh> m_pBackgroundMesh;
    QelPtr<BaseMesh> m_pCavernMesh;
    std::array<AvatarHandle, 3> m_CavernBorders;
    QelPtr<BaseMesh> m_pForegroundMesh;
    std::array<QelPtr<BaseMesh>, kMaxWindItems> m_pWindItems;
    std::array<int32_t, kMaxWindItems> m_WindClips{};
    // The numbers of the wind meshes found, shuffled when more were found than the maximum.
    std::vector<uint32_t> m_WindMeshes;
    std::array<QelPtr<IXUniformVector4f>, kReflectCount> m_pReflection;
    // The smoke effect's depth-only blit into the water's depth pass.
    QelPtr<IXResourceInstance> m_pWaterDepthBlit;
    QelPtr<BaseSound> m_pAmbientTrack;
    QelPtr<BaseSound> m_pIntroTrack;
    std::array<QelPtr<BaseSound>, 3> m_pAmbientSounds;
    XVector3f m_Position{};
    std::array<float, kWavePairs> m_WaveAmplitudes{};
    std::array<float, kWavePairs> m_WavePhases{};
    float m_fScale = 1.0f;
    // The theme's wind settings and the items made of them.
    uint32_t m_uMaxWindItems = 0;
    uint32_t m_uWindGap = 7000;
    float m_fWindTilt = 1.0f;
    uint32_t m_uWindItemCount = 0;
};
