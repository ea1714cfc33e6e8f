/*
 * Draws a round's backdrop, with its foreground, cavern edges, light, water uniforms and ambient
 * sound, and blows small wind items across the land. Start loads the settings and builds the parts
 * in a fixed order, since later steps read the scale flag, the meshes and the seeded random stream
 * left by earlier ones. After that LogicalUpdate spawns and moves wind items and sets the backdrop
 * at the water level, while GraphicalUpdate feeds the water shader. What the simulation depends
 * on, such as wind velocity, used slots, spawn time and random stream, sits in m_live, and
 * RestoreLiveData checks a saved copy before accepting it. Wave phases, meshes and sounds stay
 * outside that run.
 */
#include "Grubs/World/BaseBackground.h"

#include "Grubs/Cameras/CameraApp.h"
#include "Grubs/Flow/BaseTurnStats.h"
#include "Grubs/Gadgets/GadgetMesh.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Game/TaskMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Landscape/SmokeEffect.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Physics/PhysicsDefs.h"
#include "Grubs/Physics/Postmaster.h"
#include "Grubs/Sound/BaseSound.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/World/BackgroundMan.h"

#include "Landscape/BaseLandscape.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XRm/IXBaseResourceDescriptor.h"
#include "XRm/XGraphicalResourceManager.h"

#include "XS/XCamera.h"
#include "XS/XGroup.h"
#include "XS/XLight.h"
#include "XS/XTransform.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

GRUBS_IMPLEMENT_TASK_CLASS(BaseBackground, BaseEntity, XEntityClass, &CLSID_BaseBackground);

namespace {

constexpr float kTwoPi = 6.28318531f;
constexpr float kQuarterPi = 0.785398163f;
// Radians taken off a wave's phase by one graphical update. At 0.15 the first pair goes round in
// about 42 updates (6.283 / 0.15).
constexpr float kWaveSteps[BaseBackground::kWavePairs] = {0.15f, 0.08f, 0.1f, 0.04f};
// The old landscape kind and the size it is drawn at without scaling.
constexpr uint32_t kOldLandscapeKind = 1;
constexpr uint32_t kOldLandscapeWidth = 1536;
constexpr uint32_t kOldLandscapeHeight = 768;

// A shader value to look up on the background mesh, by material and uniform name. SetUpMeshes uses
// one index for this table and for m_pReflection, so a row moved here without its enum value would
// send data to the wrong uniform.
struct ReflectionRow
{
    const char* pszMaterial;
    const char* pszName;
};

// By BaseBackground::eReflection.
constexpr ReflectionRow kReflectionRows[BaseBackground::kReflectCount] = {
    {"WaterReflect", "WatershaderwaveinfoX"},     {"WaterReflect", "WatershaderwaveinfoZ"},
    {"WaterReflect", "Watershadercampos"},        {"WaterReflect", "WatershaderwaterHeightMult"},
    {"WaterReflect", "ReflectuvsWaterYOffset"},   {"WaterReflect", "WatershaderscreenSize"},
    {"WaterSimplified2", "RefoffsetColor"},
};

// A whole number below n from a draw, as the task manager's logical stream scales its own.
uint32_t Below(RandomGenerator& random, uint32_t n)
{
    // With n = 4, a draw of 0.6 gives 2.4 and so 2. A draw of exactly 1.0 would give 4, which the
    // next line folds back to 3. n must be at least 1, because for 0 the subtraction wraps to the
    // largest uint32_t.
    const auto u = static_cast<uint32_t>(random.NextFloat() * static_cast<float>(n));
    return u < n ? u : n - 1;
}

// A land of the old kind at the old size keeps the art at its own size. The land's size follows
// the fort flag and "?UseSmallLandscape", never the kind: the landscape screen's draw and a drawn
// round's new kind give the old kind to a land of the large size too, which is a sound land and is
// scaled as every other.
bool IsOldLandscape(const BaseLandscape& land)
{
    return MatchSpec::GetCurrentRoundLandKind() == kOldLandscapeKind &&
           land.GetWidth() == static_cast<int32_t>(kOldLandscapeWidth) &&
           land.GetHeight() == static_cast<int32_t>(kOldLandscapeHeight);
}

// A mesh object can exist without an instance, because MakeMesh creates the two in separate steps.
bool HasInstance(const BaseMesh* pMesh)
{
    return pMesh && pMesh->GetMeshInstance();
}

// Loops a clip, and does nothing for a negative index, which is how callers pass on a clip the
// mesh lacks. Speed and start count only when the slot is first added: a later call for the same
// clip replays the slot as it stands, so a change of speed has to go through SetAnimSpeed.
void PlayClip(BaseMesh& mesh, int32_t nClip, float fSpeed, float fStart)
{
    if (nClip < 0) return;
    if (!mesh.HasAnimSlot(nClip)) mesh.AddAnim(nClip, fSpeed, true, false, fStart, BaseMesh::kEndMode_Loop, 0);
    mesh.PlayAnim(nClip);
}

// The file's group "Background": the loaded tree itself when the file holds only it.
const QelScript::Datum* SettingsGroup(const QelScript::Datum* pFile)
{
    if (!pFile) return nullptr;
    if (std::strcmp(pFile->GetName().CStr(), "Background") == 0) return pFile;
    return pFile->GetChild("Background");
}

// Tells whether a restored byte is a proper flag, 0 or 1; RestoreLiveData refuses other values.
bool Flag(uint8_t u)
{
    return u <= 1;
}

}  // namespace

BaseBackground::BaseBackground()
{
    // -1 means no clip is known. MoveWindItems and FreeWindItem skip their animation calls for
    // such a slot until SpawnWindItem has looked the clip up.
    m_WindClips.fill(-1);
}

BaseBackground::~BaseBackground()
{
    ReleaseCavernBorders();
    StopSounds();
    // StopSounds leaves the intro track alone, so it is ended here. It therefore plays on through
    // OnKill until the object itself goes.
    if (m_pIntroTrack) {
        m_pIntroTrack->Stop(BaseSound::kStop_Now);
        m_pIntroTrack->Destroy();
    }
}

// ---- Start --------------------------------------------------------------------------------------

void BaseBackground::Start()
{
    LiveLevel::Start();
    LoadSettings();
    m_live.m_SuddenDeath = 0;
    // Needs the settings for the scale flag, and must precede SetUpLight and SetUpClips, which
    // read the background mesh made here.
    SetUpMeshes();
    // Must come before the wind meshes are found: it sets the item limit and seeds the random
    // stream that FindWindMeshes shuffles with.
    SetUpWind();
    if (m_pBackgroundMesh) PlayClip(*m_pBackgroundMesh, m_pBackgroundMesh->GetClipIndex("Idle"), 1.0f, 0.0f);
    FindWindMeshes();
    MakeWindItems();
    SetUpLight();
    SetUpClips();
    SetUpWaterDepth();
}

void BaseBackground::LoadSettings()
{
    m_pSettings = QelScript::Datum::Load(kSettingsFile);
    if (!m_pSettings) QelAssertFailed(__FILE__, __LINE__, "m_pSettings && \"Background.txt does not load\"");
    // Back to the defaults first, so that a key absent from the file, or a file that fails to
    // load, leaves the default value and not one from an earlier load.
    m_Settings = BackgroundSettings();
    if (m_pSettings) ReadSettings(m_pSettings, m_Settings);
}

const QelScript::Datum* BaseBackground::FindSettingsGroup(const QelScript::Datum* pFile)
{
    return SettingsGroup(pFile);
}

// Copies the keys that are present into out and leaves the other fields untouched. A missing group
// counts as success. A value that does not convert makes the result false, but the remaining keys
// are still read.
bool BaseBackground::ReadSettings(const QelScript::Datum* pFile, BackgroundSettings& out)
{
    const QelScript::Datum* pGroup = SettingsGroup(pFile);
    if (!pGroup) return true;
    bool bRead = true;
    const auto check = [&bRead](HRESULT hr) {
        if (XSUCCEEDED(hr)) return;
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result)");
        bRead = false;
    };
    if (pGroup->GetChild("ScaleBackground")) check(QelScript::ToBool("ScaleBackground", pGroup, out.bScaleBackground));
    const struct
    {
        const char* pszKey;
        float* pValue;
    } floats[] = {
        {"LightColourR", &out.fLightColour[0]},      {"LightColourG", &out.fLightColour[1]},
        {"LightColourB", &out.fLightColour[2]},      {"LightBrightness", &out.fLightBrightness},
        {"LightPositionX", &out.fLightPosition[0]},  {"LightPositionY", &out.fLightPosition[1]},
        {"LightPositionZ", &out.fLightPosition[2]},  {"LightDirectionX", &out.fLightDirection[0]},
        {"LightDirectionY", &out.fLightDirection[1]}, {"LightDirectionZ", &out.fLightDirection[2]},
    };
    for (const auto& f : floats)
        if (pGroup->GetChild(f.pszKey)) check(QelScript::ToNumber(f.pszKey, pGroup, *f.pValue));
    return bRead;
}

// Can return null, and a mesh that is returned may still lack an instance, so callers test both
// before touching shader values.
QelPtr<BaseMesh> BaseBackground::MakeMesh(const char* pszResource, const char* pszLayers)
{
    QelPtr<BaseMesh> pMesh = MakeGadgetMesh(*this, pszResource);
    if (pMesh) pMesh->CreateMeshInstance(pszLayers);
    return pMesh;
}

// Gives the factor that stretches art drawn for the native size over the land: 3072 by 1536 on a
// native 1536 by 768 gives 2. If the two ratios differ by 0.00001 or more this is reported, and
// the width's ratio is used for both directions.
float BaseBackground::BackgroundScale(uint32_t uImageWidth, uint32_t uImageHeight, uint32_t uNativeWidth,
                                      uint32_t uNativeHeight)
{
    // A theme without a native size would mean a division by zero, so the art keeps its own size.
    if (uNativeWidth == 0 || uNativeHeight == 0) {
        QelAssertFailed(__FILE__, __LINE__, "Theme.NativeWidth && Theme.NativeHeight");
        return 1.0f;
    }
    const float sx = static_cast<float>(uImageWidth) / static_cast<float>(uNativeWidth);
    const float sy = static_cast<float>(uImageHeight) / static_cast<float>(uNativeHeight);
    if (std::fabs(sx - sy) >= 0.00001f)
        QelAssertFailed(__FILE__, __LINE__, "if these values aren't the same we are distorting the background art assets");
    return sx;
}

void BaseBackground::SetUpMeshes()
{
    m_pBackgroundMesh = MakeMesh("ThemeBackground", "MainBack:Background");
    if (IXMeshInstance* pInstance = m_pBackgroundMesh ? m_pBackgroundMesh->GetMeshInstance() : nullptr) {
        for (uint32_t i = 0; i < kReflectCount; ++i) {
            // Stays null when the mesh has no such uniform. PlaceBackground and GraphicalUpdate
            // test the stored pointer before they write to it.
            IXUniformVector4f* pValue = nullptr;
            pInstance->FindShaderVector4(kReflectionRows[i].pszMaterial, kReflectionRows[i].pszName, &pValue);
            m_pReflection[i].Attach(pValue);
        }
    }

    m_pForegroundMesh = MakeMesh("ThemeForeground", "MainBack2:Foreground");
    if (IXMeshInstance* pInstance = m_pForegroundMesh ? m_pForegroundMesh->GetMeshInstance() : nullptr) {
        IXUniformFloat* pRaw = nullptr;
        pInstance->FindShaderFloat("Exhibition_PaperSign", "ThemeNum", &pRaw);
        QelPtr<IXUniformFloat> pThemeNum;
        pThemeNum.Attach(pRaw);
        const BackgroundMan* pManager = BackgroundMan::GetInstance();
        if (pThemeNum && pManager) pThemeNum->SetValue(static_cast<float>(pManager->GetCurrentTheme()));
    }

    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    // The cavern mesh and its border bodies exist only where the space outside the land is solid;
    // elsewhere GetCavernMesh gives null, which the scaling loop below allows for.
    if (pLand && pLand->IsOutsideSolid()) {
        m_pCavernMesh = MakeMesh("Cavern", "MainBack:Background");
        MakeCavernBorders(*pLand);
    }

    // Scale 1 holds unless the setting asks for scaling, a land exists and it is not the old kind
    // at the old size.
    m_fScale = 1.0f;
    if (m_Settings.bScaleBackground && pLand && !IsOldLandscape(*pLand))
        m_fScale = BackgroundScale(static_cast<uint32_t>(pLand->GetWidth()), static_cast<uint32_t>(pLand->GetHeight()),
                                   ThemeMan::GetNativeWidth(), ThemeMan::GetNativeHeight());
    for (BaseMesh* pMesh : {GetBackgroundMesh(), GetForegroundMesh(), GetCavernMesh()})
        if (pMesh) pMesh->SetScale(m_fScale, m_fScale, m_fScale);
}

void BaseBackground::MakeCavernBorders(const BaseLandscape& land)
{
    const float w = land.GetWorldWidth();
    const float h = land.GetWorldHeight();
    // Each centre is moved out by the half thickness, so the inner face lies exactly on the land's
    // edge. With h = 100 and t = 10 the left box spans x from -20 to 0 and y from -20 to 120, and
    // the top box spans y from 100 to 120, so the corners overlap and leave no gap. There is no
    // box below.
    const float t = kCavernBorderHalfThickness;
    struct Border
    {
        const char* pszTags;
        XVector2f centre;
        XVector2f half;
    };
    // Boxes just outside the landscape's left, right and top edges, reaching past its corners.
    const Border borders[3] = {
        {"<CavernBorderL>", {-t, 0.5f * h}, {t, 0.5f * h + 2.0f * t}},
        {"<CavernBorderR>", {w + t, 0.5f * h}, {t, 0.5f * h + 2.0f * t}},
        {"<CavernBorderT>", {0.5f * w, h + t}, {0.5f * w + 2.0f * t, t}},
    };
    const int32_t nNullSensor = Postmaster::GetSensorID("NullSensor");
    for (uint32_t i = 0; i < 3; ++i) {
        AvatarHandle& border = m_CavernBorders[i];
        // Drops a body left from an earlier call before the handle is used again.
        border.Release();
        // Immovable and non-rotating as made: the border is held where it is put.
        border.Create(kAS_Box, -1);
        if (!border.IsValid()) continue;
        border.SetUpdateFlag();
        border.SetFlags(kAF_Active);
        // An id of 0 or less is taken as no such sensor, and the body keeps the one it was created
        // with.
        if (nNullSensor > 0) border.SetSensor(static_cast<uint32_t>(nNullSensor));
        border.SetFlags(kAF_SensorSet);
        Postmaster::SetupAvatarSensors(borders[i].pszTags, border);
        border.SetHalfSize(borders[i].half.x, borders[i].half.y);
        border.SetPosition(borders[i].centre);
    }
}

void BaseBackground::ReleaseCavernBorders()
{
    for (AvatarHandle& border : m_CavernBorders) border.Release();
}

void BaseBackground::SetUpWind()
{
    m_uMaxWindItems = ThemeMan::GetMaxWindParticles();
    m_uWindGap = ThemeMan::GetWindParticleGap();
    m_fWindTilt = ThemeMan::GetWindParticleTilt();
    std::fill(std::begin(m_live.m_WindVelocity), std::end(m_live.m_WindVelocity), 0.0f);
    m_Position = {};
    // Seeding from the round's seed makes the wind's draws repeat for the same round. The stream
    // lives in m_live, so a restore also brings back its position.
    m_live.m_WindRandom.Seed(WindSeed(MatchSpec::GetCurrentRoundRoundSeed()));
    // 0 stands for not yet scheduled; LogicalUpdate picks the first time when it sees it.
    m_live.m_NextWindSpawn = 0;
    m_live.m_WindBand = 0;
    m_live.m_BackgroundVisible = 1;
    m_live.m_ForegroundVisible = 0;
}

// Collects the numbers of the wind meshes the loaded resources hold. Names are tried from
// WindItem1 upwards and the search ends at the first gap, so with 1, 2 and 4 present only 1 and 2
// are found.
void BaseBackground::FindWindMeshes()
{
    m_WindMeshes.clear();
    XGraphicalResourceManager* pManager = XGraphicalResourceManager::GetInstancePtr();
    for (uint32_t n = 1; pManager && n <= kMaxWindItems; ++n) {
        char szName[16];
        std::snprintf(szName, sizeof szName, "WindItem%u", n);
        if (!pManager->GetDescriptor(szName)) break;
        m_WindMeshes.push_back(n);
    }
    // When there are enough items to show each mesh, the order does not matter and no random
    // numbers are drawn.
    if (m_WindMeshes.size() <= m_uMaxWindItems) return;
    const auto uCount = static_cast<uint32_t>(m_WindMeshes.size());
    // MakeWindItems takes meshes from the front, so shuffling decides which ones this round shows.
    // The count is above zero here, since it exceeds the limit, so the modulo is sound. These 32
    // draws also advance the stream that later spawns use.
    for (uint32_t i = 0; i < 32; ++i) std::swap(m_WindMeshes[0], m_WindMeshes[m_live.m_WindRandom.Next() % uCount]);
}

void BaseBackground::MakeWindItems()
{
    m_uWindItemCount = 0;
    // Without a wind mesh there is nothing to make (and no mesh to take modulo).
    if (m_WindMeshes.empty()) return;
    for (uint32_t i = 0; i < m_uMaxWindItems; ++i) {
        char szName[16];
        // Goes round the list when there are more items than meshes: 3 meshes and 5 items give
        // entries 0, 1, 2, 0, 1.
        std::snprintf(szName, sizeof szName, "WindItem%u", m_WindMeshes[i % m_WindMeshes.size()]);
        QelPtr<BaseMesh> pItem = MakeGadgetMesh(*this, szName);
        // Stopping at the first failure keeps the filled slots in one run from 0 to
        // m_uWindItemCount - 1, which the spawn, move and restore loops rely on.
        if (!pItem) break;
        pItem->SetPosition(kParked, kParked, 0.0f);
        pItem->SetVisible(false);
        pItem->Disable();
        pItem->CreateMeshInstance("Main:Wind");
        pItem->Disable();
        m_pWindItems[i] = pItem;
        m_live.m_WindUsed[i] = 0;
        ++m_uWindItemCount;
    }
}

void BaseBackground::SetUpLight()
{
    BackgroundMan* pManager = BackgroundMan::GetInstance();
    if (!pManager) return;
    const BackgroundSettings& set = m_Settings;
    // The light's colour is set before the transform is looked for, so it applies even when the
    // shadow group has none.
    if (XDirectionalLight* pLight = pManager->GetLight())
        pLight->SetDiffuseColor({set.fLightColour[0] * set.fLightBrightness, set.fLightColour[1] * set.fLightBrightness,
                                 set.fLightColour[2] * set.fLightBrightness});
    XGroup* pGroup = pManager->GetShadowMapGroup();
    XTransform* pTransform = pGroup ? QelDynamicCast<XTransform>(pGroup->GetCore()) : nullptr;
    if (!pTransform) return;
    XMatrix43f locator;
    const bool bLocator = m_pBackgroundMesh && m_pBackgroundMesh->GetNodeTransform("LightLocator", locator);
    if (bLocator) {
        pTransform->SetTranslate({locator.m[3][0], locator.m[3][1], locator.m[3][2]});
        // The rotation's axis; its angle is not used.
        XVector3f axis{locator.m[1][2] - locator.m[2][1], locator.m[2][0] - locator.m[0][2], locator.m[0][1] - locator.m[1][0]};
        const float fLength = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        // The differences above are all zero for a matrix without rotation. Dividing by that
        // length would give NaN, so the axis is then left at zero.
        if (fLength > 0.0f) axis = {axis.x / fLength, axis.y / fLength, axis.z / fLength};
        pTransform->SetRotate(axis);
    } else {
        pTransform->SetTranslate({set.fLightPosition[0], set.fLightPosition[1], set.fLightPosition[2]});
        pTransform->SetRotate({set.fLightDirection[0], set.fLightDirection[1], set.fLightDirection[2]});
    }
    pTransform->SetRotateOrder(kRotateOrderXYZ);
    pTransform->SetChanged();
    AttachLayers();
}

void BaseBackground::AttachLayers()
{
    // Without a locator the shadow cameras keep the game's set-up: the views the shadow manager
    // would take from these layers have no light to fit to.
    XMatrix43f locator;
    const bool bLocator = m_pBackgroundMesh && m_pBackgroundMesh->GetNodeTransform("LightLocator", locator);
    if (ShadowMan* pShadows = ShadowMan::GetInstance(); pShadows && bLocator)
        pShadows->FindLightLocator("Main:Landscape", "MainBack:Background");
}

// Gives the speed at which one loop of the clip lasts one day: a clip of 10 over a day of 200 runs
// at 0.05. A day length of zero or less gives 0, which holds the clip still.
float BaseBackground::DayNightSpeed(float fClipLength, float fDayLength)
{
    return fDayLength > 0.0f ? fClipLength / fDayLength : 0.0f;
}

void BaseBackground::SetUpClips()
{
    if (!m_pBackgroundMesh) return;
    BaseMesh& mesh = *m_pBackgroundMesh;
    PlayClip(mesh, mesh.GetClipIndex("BackgroundAnimClip"), 1.0f, 0.0f);
    const int32_t nDayNight = mesh.GetClipIndex("DayNightAnimClip");
    if (nDayNight < 0) return;
    const float fLength = mesh.GetClipDuration(nDayNight);
    // The time of day is a fraction of the clip, clamped so that the start lies within it: 0.25 of
    // a clip of length 8 starts at 2.
    const float fFraction = std::clamp(MatchSpec::GetCurrentRoundTimeOfDay(), 0.0f, 1.0f);
    PlayClip(mesh, nDayNight, DayNightSpeed(fLength, MatchSpec::GetCurrentRoundDayNightDuration()), fFraction * fLength);
}

// ---- Events and visibility ----------------------------------------------------------------------

void BaseBackground::OnEvent(uint32_t uCode)
{
    // Code 3 starts sudden death. Codes 0, 1, 2 and 4 are accepted without effect, and larger ones
    // are reported.
    if (uCode == 3) {
        SetSuddenDeath();
        return;
    }
    if (uCode > 4) QelAssertFailed(__FILE__, __LINE__, "No Event of this type catered for");
}

void BaseBackground::SetBackgroundVisible(bool bVisible)
{
    if (HasInstance(m_pBackgroundMesh)) m_pBackgroundMesh->SetVisible(bVisible);
    // Recorded even without a mesh instance. LogicalUpdate reads this flag too: while it is 0 the
    // wind items stay where they are, though new ones may still be spawned.
    m_live.m_BackgroundVisible = bVisible ? 1 : 0;
}

bool BaseBackground::IsBackgroundVisible() const
{
    return HasInstance(m_pBackgroundMesh) && m_live.m_BackgroundVisible != 0;
}

void BaseBackground::SetCavernVisible(bool bVisible)
{
    if (m_pCavernMesh) m_pCavernMesh->SetVisible(bVisible);
}

void BaseBackground::SetForegroundVisible(bool bVisible)
{
    if (m_pForegroundMesh) m_pForegroundMesh->SetVisible(bVisible);
    m_live.m_ForegroundVisible = bVisible ? 1 : 0;
}

// ---- Sound --------------------------------------------------------------------------------------

void BaseBackground::PlayAmbientTrack()
{
    SoundMan* pSounds = SoundMan::GetInstance();
    const XString track = ThemeMan::GetAmbientTrack();
    // The track is created once and kept, so another call starts the same sound again. StopSounds
    // clears the pointer, after which the next call creates it afresh.
    if (!m_pAmbientTrack && pSounds && !track.IsEmpty() && pSounds->SoundEventExists(track.CStr()))
        m_pAmbientTrack = BaseSound::Create(track.CStr());
    if (!m_pAmbientTrack) return;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const float fHalfHeight = pLand ? 0.5f * pLand->GetWorldHeight() : 0.0f;
    for (uint32_t n = 1; n <= m_pAmbientSounds.size(); ++n) {
        QelPtr<BaseSound>& pSound = m_pAmbientSounds[n - 1];
        // Ends the element sound of an earlier call, which would otherwise lose its last reference
        // here while still playing.
        if (pSound) pSound->Destroy();
        pSound = nullptr;
        char szName[128];
        // Elements are named after the track: for n = 1 the suffix is Element_01. Unlike the wind
        // meshes, a missing number is skipped and the later ones are still tried.
        std::snprintf(szName, sizeof szName, "%s%s%u", track.CStr(), "Element_0", n);
        if (!pSounds->SoundEventExists(szName)) continue;
        pSound = BaseSound::Create(szName);
        if (!pSound) {
            QelAssertFailed(__FILE__, __LINE__, "m_PositionalAmbientSounds[i] != 0");
            continue;
        }
        pSound->PlayAt({m_Position.x, fHalfHeight, m_Position.z}, false);
    }
    m_pAmbientTrack->Start(0);
}

void BaseBackground::PlayIntroTrack()
{
    SoundMan* pSounds = SoundMan::GetInstance();
    const XString track = ThemeMan::GetIntroTrack();
    if (!m_pIntroTrack && pSounds && !track.IsEmpty() && pSounds->SoundEventExists(track.CStr()))
        m_pIntroTrack = BaseSound::Create(track.CStr());
    if (m_pIntroTrack) m_pIntroTrack->Start(0);
}

void BaseBackground::StopSounds()
{
    if (m_pAmbientTrack) {
        m_pAmbientTrack->Stop(BaseSound::kStop_Now);
        m_pAmbientTrack->Destroy();
        m_pAmbientTrack = nullptr;
    }
    // Element sounds are destroyed without a Stop first, unlike the ambient track above. The intro
    // track is not touched.
    for (QelPtr<BaseSound>& pSound : m_pAmbientSounds) {
        if (pSound) pSound->Destroy();
        pSound = nullptr;
    }
}

// The water's depth pass copies the scene's depth into the water's own surface, through the smoke
// effect's blit made depth only (headless there is no effect and nothing is made).
void BaseBackground::SetUpWaterDepth()
{
    // An existing blit is kept, so repeated calls do no extra work.
    if (SmokeEffect* pSmoke = SmokeEffect::GetInstance(); pSmoke && !m_pWaterDepthBlit)
        m_pWaterDepthBlit = pSmoke->MakeDepthBlit(kWaterDepthLayers, "AASurfaceDepth");
}

void BaseBackground::RebuildPasses()
{
    // Must be cleared first, because SetUpWaterDepth makes nothing while a blit is held.
    m_pWaterDepthBlit = nullptr;
    SetUpWaterDepth();
}

// Lets go of the graphics, bodies and sounds before the object is destroyed. The destructor
// repeats part of this without harm, since StopSounds has cleared its pointers by then.
void BaseBackground::OnKill()
{
    m_pWaterDepthBlit = nullptr;
    if (m_pBackgroundMesh) m_pBackgroundMesh->ReleaseMeshInstance();
    ReleaseCavernBorders();
    StopSounds();
}

// ---- Updates ------------------------------------------------------------------------------------

uint32_t BaseBackground::LogicalUpdate(uint32_t uGameClock)
{
    // The first item is due within one gap of the first update: with a gap of 2000, a draw of 0.5
    // and a clock of 10000 it is set for 11000.
    if (m_live.m_NextWindSpawn == 0)
        m_live.m_NextWindSpawn =
            uGameClock + static_cast<uint32_t>(static_cast<float>(m_uWindGap) * m_live.m_WindRandom.NextFloat());
    if (m_live.m_NextWindSpawn < uGameClock) SpawnWindItem(uGameClock);
    if (m_live.m_BackgroundVisible) MoveWindItems();
    PlaceBackground();
    return 33;
}

void BaseBackground::SpawnWindItem(uint32_t uNow)
{
    const auto fGap = static_cast<float>(m_uWindGap);
    // Two statements fix which draw plays which part. Inside a single sum the language would not
    // settle the order of the two calls, and the same seed could give different times.
    const float r = m_live.m_WindRandom.NextFloat();
    const float r2 = m_live.m_WindRandom.NextFloat();
    // The next time is set before the wind is tested, so in a calm the method is not entered again
    // on each update. With a gap of 2000 and both draws at 0.5 the wait is 1000 + 500 + 250 =
    // 1750.
    m_live.m_NextWindSpawn = uNow + static_cast<uint32_t>(fGap * r + 500.0f + 500.0f * r2);
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    if (!pTurn || pTurn->GetWind() == 0.0f) return;

    // Moves on by 2 to 5 bands and wraps, which spreads successive items over the height.
    m_live.m_WindBand = (m_live.m_WindBand + 2 + Below(m_live.m_WindRandom, 4)) % kWindBands;
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const float fHeight = pLand ? pLand->GetWorldHeight() : 0.0f;
    const float fWidth = pLand ? pLand->GetWorldWidth() : 0.0f;
    const float fLow = 0.15f * fHeight;
    const float fBand = (0.95f * fHeight - fLow) / static_cast<float>(kWindBands);
    // The bands divide the range from 15 to 95 percent of the land's height, and the draw places
    // the item within its band. On a height of 1000 that is 150 to 950.
    const float y = fLow + (static_cast<float>(m_live.m_WindBand) + m_live.m_WindRandom.NextFloat()) * fBand;
    uint32_t uDepth = Below(m_live.m_WindRandom, kNumWindOffsets);
    if (uDepth >= kNumWindOffsets) {
        QelAssertFailed(__FILE__, __LINE__,
                        "array over-run possible. SSRLogicalRandUInt previously didn't return supplied max value");
        uDepth = kNumWindOffsets - 1;
    }

    // Takes the first free slot. If all are in use nothing appears this time, but the random
    // numbers have been drawn all the same.
    for (uint32_t i = 0; i < m_uWindItemCount; ++i) {
        if (m_live.m_WindUsed[i]) continue;
        m_live.m_WindUsed[i] = 1;
        BaseMesh* pItem = m_pWindItems[i];
        if (!pItem) return;
        // Items enter from the side the shared velocity comes from. MoveWindItems frees an item
        // only when it is past the margin, so one placed exactly on it is kept.
        const float x = m_live.m_WindVelocity[0] >= 0.0f ? -kWindMargin : fWidth + kWindMargin;
        pItem->SetPosition(x, y, -kWindDepths[uDepth]);
        pItem->Enable();
        pItem->SetVisible(true);
        m_WindClips[i] = pItem->GetClipIndex("Base");
        PlayClip(*pItem, m_WindClips[i], 1.0f, 0.0f);
        return;
    }
}

// Leans an item against the sign of its velocity, by 0.3 to 1 times an eighth of a turn times the
// theme's tilt. With tilt 1, a velocity of 2.75 gives -0.39 radians and one of -11 is capped at
// +0.79. Slow or still items keep the 0.3 share.
float BaseBackground::WindTiltAngle(float fVelocityX, float fTilt)
{
    const float s = std::clamp(std::fabs(fVelocityX) / 5.5f, 0.3f, 1.0f);
    return (fVelocityX < 0.0f ? -1.0f : 1.0f) * s * -kQuarterPi * fTilt;
}

void BaseBackground::MoveWindItems()
{
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    const float w = pTurn ? pTurn->GetWind() : 0.0f;
    float* v = m_live.m_WindVelocity;
    // All items share one velocity, pushed by the wind and damped below. From rest, a wind of 1
    // gives 0.194 after one update and about 0.382 after two, and a steady wind of 1 brings it
    // towards 6.47, where push and damping balance.
    if (std::fabs(w * w - v[0] * v[0]) > 0.00001f) v[0] += 0.2f * w;
    // In a calm the items sink, up to about 0.65 per update, until they pass kWindFloor and their
    // slots are freed.
    if (w == 0.0f) v[1] -= 0.02f;
    for (uint32_t i = 0; i < 3; ++i) v[i] *= 0.97f;
    // The same 0.3 to 1 share that WindTiltAngle works out, used here as the clip's speed, so slow
    // items still move a little.
    const float s = std::clamp(std::fabs(v[0]) / 5.5f, 0.3f, 1.0f);
    const float fTilt = WindTiltAngle(v[0], m_fWindTilt);
    const BaseLandscape* pLand = BaseLandscape::GetInstance();
    const float fWidth = pLand ? pLand->GetWorldWidth() : 0.0f;

    for (uint32_t i = 0; i < m_uWindItemCount; ++i) {
        BaseMesh* pItem = m_pWindItems[i];
        if (!m_live.m_WindUsed[i] || !pItem) continue;
        const float* p = pItem->GetLive().m_Position;
        const float x = p[0] + v[0], y = p[1] + v[1], z = p[2] + v[2];
        if (x < -kWindMargin || x > fWidth + kWindMargin || y < kWindFloor) {
            FreeWindItem(i);
            continue;
        }
        pItem->SetPosition(x, y, z);
        pItem->SetRotation(0.0f, 0.0f, fTilt);
        if (m_WindClips[i] >= 0) pItem->SetAnimSpeed(m_WindClips[i], s);
    }
}

// Hides the item and makes its slot available to SpawnWindItem. The mesh is kept for reuse, so
// spawning creates nothing during play.
void BaseBackground::FreeWindItem(uint32_t uIndex)
{
    m_live.m_WindUsed[uIndex] = 0;
    BaseMesh* pItem = m_pWindItems[uIndex];
    if (!pItem) return;
    pItem->SetVisible(false);
    pItem->Disable();
    if (m_WindClips[uIndex] >= 0) pItem->StopAnim(m_WindClips[uIndex]);
}

void BaseBackground::PlaceBackground()
{
    if (!m_pBackgroundMesh) return;
    const BaseTurnStats* pTurn = BaseTurnStats::GetInstance();
    // The backdrop rises with the water. With m_Position.y at 0 and a level of 20 it sits at 20,
    // and the height uniform below gets 30.
    const float y = m_Position.y + (pTurn ? pTurn->GetWaterLevel() : 0.0f);
    m_pBackgroundMesh->SetPosition(m_Position.x, y, m_Position.z);
    if (IXUniformVector4f* pHeight = m_pReflection[kReflect_HeightMult]) pHeight->SetValue(1.5f * y, 0.0f, 0.0f, 0.0f);
}

void BaseBackground::StepWavePhases(std::array<float, kWavePairs>& phases)
{
    for (uint32_t i = 0; i < kWavePairs; ++i) {
        phases[i] -= kWaveSteps[i];
        // A phase that falls below zero restarts at a full turn and the remainder is dropped: 0.1
        // - 0.15 becomes 6.283. The next test is strict, so it leaves that value alone.
        if (phases[i] < 0.0f) phases[i] = kTwoPi;
        if (phases[i] > kTwoPi) phases[i] = 0.0f;
    }
}

uint32_t BaseBackground::GraphicalUpdate(uint32_t)
{
    if (!m_pBackgroundMesh) return 0;
    // Advances by a fixed step per call, not by time passed. The phases only affect the picture
    // and are not part of the restored run.
    StepWavePhases(m_WavePhases);
    const std::array<float, kWavePairs>& a = m_WaveAmplitudes;
    const std::array<float, kWavePairs>& p = m_WavePhases;
    // Each uniform carries two waves as amplitude, phase, amplitude, phase: pairs 0 and 1 go to X,
    // pairs 2 and 3 to Z.
    if (IXUniformVector4f* pX = m_pReflection[kReflect_WaveInfoX]) pX->SetValue(a[0], p[0], a[1], p[1]);
    if (IXUniformVector4f* pZ = m_pReflection[kReflect_WaveInfoZ]) pZ->SetValue(a[2], p[2], a[3], p[3]);
    if (IXUniformVector4f* pCamera = m_pReflection[kReflect_CamPos]) {
        QelHelp::Qel3dAppBase* pApp = CameraApp::Find();
        // Without an app or a camera the uniform keeps the last position written.
        if (const QelPtr<XCamera> pView = pApp ? CameraApp::HeldCamera(*pApp) : nullptr) {
            const XVector3f eye = pView->GetPosition();
            pCamera->SetValue(eye.x, eye.y, eye.z, 1.0f);
        }
    }
    return 0;
}

// ---- Live run -----------------------------------------------------------------------------------

uint32_t BaseBackground::RestoreLiveData(const uint8_t* pIn)
{
    if (pIn) {
        BaseBackgroundLive run;
        // Copied to a local first, so that the bytes need no alignment and the live state stays
        // unchanged if the block is refused.
        std::memcpy(&run, pIn, sizeof run);
        bool bGood = Flag(run.m_BackgroundVisible) && Flag(run.m_ForegroundVisible) && Flag(run.m_SuddenDeath) &&
                     run.m_Padding0 == 0 && run.m_WindBand < kWindBands && run.m_WindRandom.GetIndex() <= 3;
        // A NaN or infinity here would carry over into the position of each moving item.
        for (const float f : run.m_WindVelocity) bGood = bGood && std::isfinite(f);
        // A slot may be marked used only if its item was made: with 5 items, slots 5 and up must
        // be 0. The block is therefore checked against the items this object has, so Start must
        // have run first.
        for (uint32_t i = 0; i < kMaxWindItems; ++i) bGood = bGood && run.m_WindUsed[i] <= (i < m_uWindItemCount ? 1 : 0);
        if (!bGood) {
            QelAssertFailed(__FILE__, __LINE__, "BaseBackground::RestoreLiveData : the block does not describe a background");
            // 0 reports the refusal. A null pIn skips the checks and goes straight to the base
            // class.
            return 0;
        }
    }
    return LiveLevel::RestoreLiveData(pIn);
}
