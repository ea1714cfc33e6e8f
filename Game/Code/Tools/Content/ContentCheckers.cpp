#include "Content/ContentCheckers.h"

#include "Content/AudioContent.h"
#include "Content/MusicContent.h"
#include "Content/SoundContent.h"
#include "Content/SpeechContent.h"
#include "Content/BundleContent.h"
#include "Content/ParticleEffectChecks.h"
#include "Content/GuiContent.h"
#include "Content/PlatformFormsContent.h"
#include "Content/SaveContentCheckers.h"
#include "Content/ShaderLibraryContent.h"
#include "Content/TextContent.h"
#include "Content/ToyContentCheckers.h"
#include "Content/MissionContent.h"
#include "Content/WeaponCacheContent.h"
#include "Content/MovieContent.h"

#include "Grubs/AI/AIEquipPriorityList.h"
#include "Grubs/AI/CpuCharacterFile.h"
#include "Grubs/AI/CpuNodeScore.h"
#include "Grubs/AI/CpuScore.h"
#include "Grubs/Cameras/CameraHelpers.h"
#include "Grubs/FrontEnd/FeNewsTickerConfig.h"
#include "Grubs/Cameras/SceneLibrary.h"
#include "Grubs/Sound/SoundMan.h"
#include "Grubs/Cameras/LocalCamera.h"
#include "Grubs/Creatures/Grub.h"
#include "Grubs/Creatures/GrubPoser.h"
#include "Grubs/FrontEnd/FeBackground.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/World/BaseBackground.h"
#include "Grubs/World/RendererOptions.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameOptions.h"
#include "Grubs/Game/GameHooks.h"
#include "Grubs/Creatures/GrubStats.h"
#include "Grubs/Flow/Interest.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gadgets/GadgetClassIds.h"
#include "Grubs/Match/EquipTable.h"
#include "Grubs/Match/MatchChoices.h"
#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Match/MatchSpecBuilder.h"
#include "Grubs/Landscape/LandGen.h"
#include "Grubs/Landscape/LandscapeMan.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Landscape/RandomLandscape.h"
#include "Grubs/Game/ResourceGroupMan.h"
#include "Grubs/Match/Scheme.h"
#include "Grubs/Match/SchemeMan.h"
#include "Grubs/Match/SchemeValueMapping.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/World/EffectsMan.h"
#include "Grubs/Gadgets/TweakCache.h"
#include "Grubs/Hud/HudMan.h"
#include "Grubs/Payloads/EquipData.h"
#include "Grubs/Payloads/GrubData.h"
#include "Grubs/Payloads/PayloadClassIds.h"
#include "Grubs/Payloads/PayloadData.h"
#include "Grubs/Physics/AvatarDescriptor.h"
#include "Grubs/Physics/NodeTransformElement.h"
#include "Grubs/Match/UserDataCache.h"
#include "Grubs/Match/UserMatchParameters.h"
#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/PCControlTextHelper.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/UserMan.h"

#include "Landscape/BaseLandscape.h"
#include "Landscape/DepthLayers.h"
#include "Landscape/EdgeSpanArray.h"
#include "Landscape/ILandscape3D.h"
#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/StoryArchive.h"
#include "QelScript/StoryAtomPool.h"
#include "QelScript/StoryFunctions.h"
#include "QelScript/StoryGrammar.h"
#include "QelScript/StoryHelper.h"
#include "QelScript/StoryLexicon.h"
#include "QelScript/StoryNode.h"
#include "QelScript/StoryReader.h"
#include "QelScript/StorySieve.h"
#include "QelScript/Token.h"
#include "QelScript/Utils.h"

#include "XRm/SceneScript.h"
#include "XRm/XMeshInstance.h"

#include "XBase/QelAssert.h"
#include "XBase/QelClassManager.h"
#include "XBase/QelGuid.h"
#include "XBase/StandardWrappers.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"
#include "XBase/XFileSystemStorage.h"
#include "app/ConfigFileText.h"
#include "app/TaskManager.h"
#include "app/XCmdLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using QelScript::Datum;

void ReportCameraSettings(const char* pszWhat)
{
    QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...%s\n", pszWhat);
}

// Read as the cameras read them, so that a missing key is reported by the reader: the zoom
// distances must increase strictly above 0, the blend speeds lie in (0, 1], the optical zoom's
// increment be above 0 and its maximum at least 1.
void CheckCameraSettings()
{
    float fLast = 0.0f;
    for (uint32_t uLevel = 0; uLevel < kRequestTypeZoom_Num; ++uLevel) {
        const float fDistance = CameraHelpers::GetZoomDistance(uLevel);
        if (!(fDistance > fLast)) ReportCameraSettings("the camera distances must increase from above 0");
        fLast = fDistance;
        for (uint32_t uKey = 0; uKey < CameraHelpers::kLandscapeOffset_Num; ++uKey)
            CameraHelpers::GetLandscapeOffset(uKey, uLevel);
        CameraHelpers::GetCameraSettingForDistance(fDistance, "DefaultCam", "LookDelay");
    }
    QelPtr<LocalCamera> pCamera = new LocalCamera();
    for (const float fSpeed : {pCamera->GetPositionBlendSpeed(), pCamera->GetLookAtBlendSpeed()}) {
        if (!(fSpeed > 0.0f && fSpeed <= 1.0f)) ReportCameraSettings("a camera blend speed lies outside (0, 1]");
    }
    if (!(BaseCamera::GetOpticalZoomIncrement() > 0.0f))
        ReportCameraSettings("UserInputOpticalZoomInc must be above 0");
    if (!(BaseCamera::GetOpticalZoomMax() >= 1.0f)) ReportCameraSettings("UserInputOpticalZoomMax must be at least 1");
}

// The camera kinds' keys, read as the kinds read them (a missing key is reported by the reader;
// the times are unsigned, so none is negative): every blend speed lies in [0, 1], every screen
// box in (0, 1], and the crop-to-fit camera's distance step is above 0.
void CheckCameraKindSettings()
{
    static const char* const c_rootTimes[] = {"TrackingMinInterestLevel", "TrackingMinLookTimeEqual",
                                              "TrackingMinLookTimeMore",  "TrackingMinLookTimeInactive",
                                              "ForceLookAtTimeout",       "ActivityTimeout",
                                              "CropToFitMinInterestLevel"};
    uint32_t uTime = 0;
    for (const char* pszKey : c_rootTimes) CameraHelpers::ReadCameraUnsigned(uTime, pszKey);
    for (const char* pszKey : {"ActivityExpiryDelay", "ZoomChangeTime"}) CameraHelpers::ReadCameraUnsigned(uTime, "CropCam", pszKey);
    bool bZoomOut = false;
    CameraHelpers::ReadCameraBool(bZoomOut, "TrackCam", "ZoomOutAtHotseat");

    auto checkSpeed = [](const char* pszA, const char* pszB, const char* pszC) {
        float fSpeed = -1.0f;
        CameraHelpers::ReadCameraFloat(fSpeed, pszA, pszB, pszC);
        if (!(fSpeed >= 0.0f && fSpeed <= 1.0f)) ReportCameraSettings("a camera blend speed lies outside [0, 1]");
    };
    checkSpeed("BlendInitialSpeed", nullptr, nullptr);
    for (const char* pszKey : {"InitialPositionBlendSpeed", "InitialLookAtBlendSpeed", "LookAtBlendSpeedInc", "LookAtBlendSpeedMax"})
        checkSpeed("TrackCam", pszKey, nullptr);
    for (const char* pszKind : {"TargetCam", "CropCam", "FreeCam"}) {
        for (const char* pszKey : {"PositionBlendSpeed", "LookAtBlendSpeed"}) checkSpeed(pszKind, pszKey, nullptr);
    }
    for (const char* pszDevice : {"Keyboard", "Gamepad", "Mouse"}) {
        for (const char* pszKey : {"PositionBlendSpeed", "LookAtBlendSpeed"}) checkSpeed("FreeCam", pszDevice, pszKey);
    }
    float fStep = 0.0f;
    float fLeast = 0.0f;
    CameraHelpers::ReadCameraFloat(fStep, "CropCam", "ZoomChangeDelta");
    CameraHelpers::ReadCameraFloat(fLeast, "CropCam", "MinZoomChange");
    if (!(fStep > 0.0f)) ReportCameraSettings("CropCam.ZoomChangeDelta must be above 0");

    for (uint32_t uLevel = 0; uLevel < kRequestTypeZoom_Num; ++uLevel) {
        const char* pszLevel = CameraHelpers::GetZoomLevelName(uLevel);
        for (const char* pszKind : {"TrackCam", "CropCam", "TargetCam", "FreeCam"})
            CameraHelpers::ReadCameraUnsigned(uTime, pszLevel, pszKind, "LookDelay");
        for (const char* pszKind : {"TrackCam", "CropCam"}) {
            float fOffsetY = 0.0f;
            CameraHelpers::ReadCameraFloat(fOffsetY, pszLevel, pszKind, "OffsetY");
            for (const char* pszBound : {"Hori", "Vert"}) {
                float fBound = 0.0f;
                CameraHelpers::ReadCameraFloat(fBound, pszLevel, pszKind, "Bounds", pszBound);
                if (!(fBound > 0.0f && fBound <= 1.0f)) ReportCameraSettings("a camera's screen box lies outside (0, 1]");
            }
        }
    }
}

// The keys of the player's camera, the director, the replay cameras and the composition, read as
// they read them (a missing key is reported by the reader; times are unsigned): the blend's growth
// and every replay camera's slow-motion rate above 0 (the rate at most 1), the landscape replay's
// spreads not negative; per level the shake factor and the crop switch's count, and for every
// shipped theme the twelve post-processing values.
void CheckCameraDirectorSettings()
{
    uint32_t uTime = 0;
    for (const char* pszKey : {"StartTurnInputIgnoreTime", "FreeLookTimeout", "UseLandCamNumEvents"})
        CameraHelpers::ReadCameraUnsigned(uTime, pszKey);
    CameraHelpers::ReadCameraUnsigned(uTime, "CropCam", "CropCamSwitchTimeout");
    float fValue = 0.0f;
    for (const char* pszKey : {"UserInputMoveSpeed", "UserInputMouseMoveSpeed"}) CameraHelpers::ReadCameraFloat(fValue, pszKey);
    CameraHelpers::ReadCameraFloat(fValue, "FreeCam", "LookAwayInterestLevel");
    for (const char* pszKey : {"UseLandCamSpreadX", "UseLandCamSpreadY"}) {
        fValue = -1.0f;
        CameraHelpers::ReadCameraFloat(fValue, pszKey);
        if (!(fValue >= 0.0f)) ReportCameraSettings("the landscape replay camera's spreads must not be negative");
    }
    fValue = 0.0f;
    CameraHelpers::ReadCameraFloat(fValue, "BlendSpeedIncrement");
    if (!(fValue > 0.0f)) ReportCameraSettings("BlendSpeedIncrement must be above 0");

    for (const char* pszSection :
         {"ReplayLandscapeCam", "ReplayStaticPosCam", "ReplayZoomInCam", "ReplayZoomOutCam", "ReplayVertigoCam"}) {
        for (const char* pszKey : {"SloMoBeforeImpact", "SloMoAfterImpact"}) CameraHelpers::ReadCameraUnsigned(uTime, pszSection, pszKey);
        float fRate = 0.0f;
        CameraHelpers::ReadCameraFloat(fRate, pszSection, "SloMoRate");
        if (!(fRate > 0.0f && fRate <= 1.0f)) ReportCameraSettings("a replay camera's SloMoRate lies outside (0, 1]");
    }
    for (const char* pszKey : {"OffsetY", "Distance", "OverrunPct"}) CameraHelpers::ReadCameraFloat(fValue, "ReplayStaticPosCam", pszKey);
    for (const char* pszSection : {"ReplayZoomInCam", "ReplayZoomOutCam", "ReplayVertigoCam"}) {
        for (const char* pszKey : {"InitialDist", "FinalDist", "InitialZoom", "FinalZoom"})
            CameraHelpers::ReadCameraFloat(fValue, pszSection, pszKey);
        CameraHelpers::ReadCameraUnsigned(uTime, pszSection, "MinZoomTime");
    }

    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("scripts:/Scripts/", "Themes.txt");
    for (uint32_t uLevel = 0; uLevel < kRequestTypeZoom_Num; ++uLevel) {
        const char* pszLevel = CameraHelpers::GetZoomLevelName(uLevel);
        CameraHelpers::ReadCameraFloat(fValue, pszLevel, nullptr, "ShakeFactor");
        CameraHelpers::ReadCameraUnsigned(uTime, pszLevel, "CropCamSwitch", "NumObjects");
        for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_Theme); ++i) {
            const char* pszTheme = ResourceGroupMan::GetGroup(kResourceType_Theme, i)->GetName().CStr();
            for (const char* pszKey : CameraHelpers::kDofTweakKeys) CameraHelpers::ReadCameraFloat(fValue, pszLevel, pszTheme, pszKey);
        }
    }
}

// The water's keys, read as the water manager reads them: each must be there, and the pressure
// range and scale of both styles above 0.
void CheckWaterSettings()
{
    static const char* const c_keys[] = {"WaterGravity",           "WaterViscosity",  "WaterPressure",
                                         "WaterPressureRange",     "WaterBlurScaleModifier", "WaterFrontScale",
                                         "WaterScale"};
    for (const char* pszStyle : {"Old", "New"}) {
        for (const char* pszKey : c_keys) {
            char path[64];
            QelSnprintf(path, sizeof path, "%s%s", pszStyle, pszKey);
            float fValue = 0.0f;
            if (XFAILED(GameOptions::GetFloat(path, fValue))) continue;
            const bool bMustBePositive = QelStrcmp(pszKey, "WaterPressureRange") == 0 || QelStrcmp(pszKey, "WaterScale") == 0;
            if (bMustBePositive && !(fValue > 0.0f))
                QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'%s' must be above 0\n", path);
        }
    }
    float fPush = 0.0f;
    GameOptions::GetFloat("WaterExplosionPushScale", fPush);
}

// The physics objects' keys: each must be there; the chance and the damage range are percentages,
// the range's low end not above its high end.
void CheckPhysicsObjectSettings()
{
    static const char* const c_keys[] = {"PhysicsObjectsZOffset", "DamagedPObjectChance", "DamagePObjectMin",
                                         "DamagePObjectMax"};
    float afValues[4] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        if (XFAILED(GameOptions::GetFloat(c_keys[i], afValues[i])))
            QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'%s' is missing\n", c_keys[i]);
    }
    for (uint32_t i = 1; i < 4; ++i) {
        if (!(afValues[i] >= 0.0f && afValues[i] <= 100.0f))
            QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'%s' must lie in 0 to 100\n",
                                     c_keys[i]);
    }
    if (afValues[2] > afValues[3])
        QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'DamagePObjectMin' is above "
                                 "'DamagePObjectMax'\n");
}

// The barrels' fire, read as the barrel reads it: a missing key is reported by the reader.
void CheckBarrelSettings()
{
    GameOptions::GetNumFireFromBarrels();
    GameOptions::GetLifeFireFromBarrels();
}

// The creatures' damage, slide and class-perk keys: each must be there, the distances above 0.
void CheckGrubSettings()
{
    const auto Report = [](const char* pszKey, const char* pszWhat) {
        QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'%s' %s\n", pszKey, pszWhat);
    };
    for (const char* pszKey : {"CanDieOfPoisoning", "CanDieOfDrowning", "PhysicsGrubSliding"}) {
        bool bValue = false;
        if (XFAILED(GameOptions::GetBool(pszKey, bValue))) Report(pszKey, "is missing");
    }
    for (const char* pszKey : {"Replay_EscapeDeathDamage", "ScienceHealthBuffHealth"}) {
        uint32_t uValue = 0;
        if (XFAILED(GameOptions::GetUnsigned(pszKey, uValue))) Report(pszKey, "is missing");
    }
    for (const char* pszKey : {"ScienceHealthDistance", "ScoutCrateSpyDistance"}) {
        float fValue = 0.0f;
        if (XFAILED(GameOptions::GetFloat(pszKey, fValue))) {
            Report(pszKey, "is missing");
        } else if (!(fValue > 0.0f)) {
            Report(pszKey, "must be above 0");
        }
    }
    XString timing;
    if (XFAILED(GameOptions::GetText("ClassPerkTurnTiming", timing))) Report("ClassPerkTurnTiming", "is missing");
    for (const char* pszKey : {"ClassPerkEffectScout", "ClassPerkEffectScientist"}) {
        XString name;
        if (XFAILED(GameOptions::GetText(pszKey, name))) Report(pszKey, "is missing");
    }
    uint32_t uPerkTime = 0;
    if (XFAILED(GameOptions::GetUnsigned("ClassPerkEffectTime", uPerkTime))) Report("ClassPerkEffectTime", "is missing");
}

// The turn machine's tuning: every value there, none negative, and a known perk timing.
void CheckTurnSettings()
{
    for (const char* pszKey : {"WaterThreshold", "WaterTimeout", "PhysicsThreshold", "RandomCrateSpawnLimit",
                               "EndOfTurnGracePeriod"}) {
        float fValue = 0.0f;
        if (XFAILED(GameOptions::GetFloat(pszKey, fValue)))
            QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'%s' is missing\n", pszKey);
        else if (!(fValue >= 0.0f))
            QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'%s' must not be negative\n", pszKey);
    }
    XString timing;
    if (XFAILED(GameOptions::GetText("ClassPerkTurnTiming", timing)) ||
        (QelStricmp(timing.CStr(), "start-turn") != 0 && QelStricmp(timing.CStr(), "end-turn") != 0 &&
         QelStricmp(timing.CStr(), "start-round") != 0))
        QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'ClassPerkTurnTiming' is none of "
                                 "'start-turn', 'end-turn' and 'start-round'\n");
}

// The creatures' interest trees: "Human" and "AI" each name every state, the standing state its
// "Current", and every value is an interest level. The states at rest stay below the tracking
// camera's minimum level, or the camera leaves the turn's creature for the last one at rest.
void CheckGrubInterest()
{
    const auto Report = [](const char* pszWhat, const char* pszKind, const char* pszName) {
        QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'GrubInterest.%s%s%s' %s\n", pszKind,
                                 pszName[0] ? "." : "", pszName, pszWhat);
    };
    uint32_t uTrackedLevel = 0;
    CameraHelpers::ReadCameraUnsigned(uTrackedLevel, "TrackingMinInterestLevel");
    for (const char* pszKind : {"Human", "AI"}) {
        const Datum* pTree = nullptr;
        if (XFAILED(GameOptions::FindOption((std::string("GrubInterest.") + pszKind).c_str(), pTree)) || !pTree) {
            Report("is missing", pszKind, "");
            continue;
        }
        for (const char* pszState : GrubStateNames) {
            const Datum* pState = pTree->FindNext(pszState);
            if (!pState) {
                Report("is missing", pszKind, pszState);
                continue;
            }
            const uint32_t uLevel = InterestIdFromName(pState->GetValue().CStr());
            if (uLevel == kInterestMax) {
                Report("is no interest level", pszKind, pszState);
            } else if (uLevel >= uTrackedLevel && (std::strcmp(pszState, "Stable") == 0 || std::strcmp(pszState, "Dead") == 0)) {
                Report("is at rest, and at or above Camera.TrackingMinInterestLevel: the tracking camera would follow it",
                       pszKind, pszState);
            }
        }
        const Datum* pStable = pTree->FindNext("Stable");
        const Datum* pCurrent = pStable ? pStable->FindNext("Current") : nullptr;
        if (!pCurrent) {
            Report("is missing", pszKind, "Stable.Current");
        } else if (InterestIdFromName(pCurrent->GetValue().CStr()) == kInterestMax) {
            Report("is no interest level", pszKind, "Stable.Current");
        }
    }
}

// The fifteen copied values are reported by the load itself; every interest tweak must name an
// interest level; the camera and water settings are checked as above.
void CheckGameOptions(const char*)
{
    GameOptions::Create();
    GameOptions::Load();
    CheckCameraSettings();
    CheckCameraKindSettings();
    CheckCameraDirectorSettings();
    CheckWaterSettings();
    CheckPhysicsObjectSettings();
    CheckBarrelSettings();
    CheckGrubSettings();
    CheckTurnSettings();
    CheckGrubInterest();
    if (const Datum* pInterest = GameOptions::GetInterestTree()) {
        for (uint32_t i = 0; i < pInterest->GetCount(); ++i) {
            const Datum* pTweak = pInterest->GetAt(i);
            if (InterestIdFromName(pTweak->GetValue().CStr()) != kInterestMax) continue;
            QelScript::ReportFailure("ContentCheck::GameOptions : *** FAILURE ***\n\t...'%s' of 'Interest.%s' is no "
                                     "interest level\n",
                                     pTweak->GetValue().CStr(), pTweak->GetName().CStr());
        }
    }
    GameOptions::Release();
}

// The teleport-in settings, read as the creature placer reads them: both times there and above 0;
// and every key its target cursor reads.
void CheckTeleportInHelper(const char* pszName)
{
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pEntry = Datum::Load(pszName);
        if (!pEntry)
            QelScript::ReportFailure("ContentCheck::TeleportInHelper : *** FAILURE ***\n\t...'%s' does not load\n", pszName);
        for (const char* pszKey : {"TeleportHotSeatTime", "TeleportAllowedTime"}) {
            const Datum* pValue = pEntry ? pEntry->FindNext(pszKey) : nullptr;
            if (pEntry && (!pValue || std::strtol(pValue->GetValue().CStr(), nullptr, 10) <= 0))
                QelScript::ReportFailure("ContentCheck::TeleportInHelper : *** FAILURE ***\n\t...'%s' must be a time "
                                         "above 0\n",
                                         pszKey);
        }
        std::vector<std::string> keys = {"TargetHelper.RequiresStrikeDirection"};
        for (const char* pszState : {"UnsetValidState", "UnsetInvalidState", "SetValidState"})
            for (const char* pszKey : {"ResourceName", "Scale", "TeamShaderName", "AngleAnim"})
                keys.push_back(std::string("TargetHelper.") + pszState + "." + pszKey);
        for (const std::string& key : keys) {
            if (pEntry && !pEntry->FindPath(key.c_str()))
                QelScript::ReportFailure("ContentCheck::TeleportInHelper : *** FAILURE ***\n\t...the cursor's key '%s' "
                                         "is missing\n",
                                         key.c_str());
        }
    }
    Datum::ReleasePoolRef();
}

// The front end's depth of field, read as the background reads it: both sets, each with every one
// of its keys (a missing key is the background's own report).
void CheckFrontendDof(const char* pszName)
{
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pRoot = Datum::Load(pszName);
        if (!pRoot) QelScript::ReportFailure("ContentCheck::FrontendDof : *** FAILURE ***\n\t...'%s' does not load\n", pszName);
        for (const char* pszSet : {"Title", "Menu"}) {
            const Datum* pSet = pRoot ? pRoot->FindNext(pszSet) : nullptr;
            if (!pSet && pRoot)
                QelScript::ReportFailure("ContentCheck::FrontendDof : *** FAILURE ***\n\t...the set '%s' is missing\n", pszSet);
            DofTweaks tweaks;
            if (pSet) FeBackground::ReadDepthOfField(pSet, tweaks);
        }
    }
    Datum::ReleasePoolRef();
}

// The match background's settings, read as the background reads them: the group "Background",
// each of its keys a value of its kind, and no key the background does not read.
void CheckBackgroundSettings(const char* pszName)
{
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pFile = Datum::Load(pszName);
        const Datum* pGroup = BaseBackground::FindSettingsGroup(pFile);
        if (!pGroup)
            QelScript::ReportFailure("ContentCheck::Background : *** FAILURE ***\n\t...'%s' has no group 'Background'\n",
                                     pszName);
        BackgroundSettings settings;
        if (pGroup && !BaseBackground::ReadSettings(pFile, settings))
            QelScript::ReportFailure("ContentCheck::Background : *** FAILURE ***\n\t...a value of '%s' does not read\n",
                                     pszName);
        static const char* const kKeys[] = {
            "ScaleBackground", "LightColourR",   "LightColourG",   "LightColourB",    "LightBrightness",  "LightPositionX",
            "LightPositionY",  "LightPositionZ", "LightDirectionX", "LightDirectionY", "LightDirectionZ",
        };
        for (uint32_t i = 0; pGroup && i < pGroup->GetCount(); ++i) {
            const char* pszKey = pGroup->GetAt(i)->GetName().CStr();
            if (std::none_of(std::begin(kKeys), std::end(kKeys), [pszKey](const char* k) { return std::strcmp(k, pszKey) == 0; }))
                QelScript::ReportFailure("ContentCheck::Background : *** FAILURE ***\n\t...the background reads no key '%s'\n",
                                         pszKey);
        }
    }
    Datum::ReleasePoolRef();
}

// The known cards, applied as start-up applies them: each card text of each vendor on desktops of
// three aspects, so that every "Resolution" and "Default" is read. A size that does not read or
// does not fit, a compiler option that is no plain definition (start-up would drop it) and a card
// entry without a card text are refused.
void CheckRendererOptions(const char* pszName)
{
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pFile = Datum::Load(pszName);
        constexpr int32_t kDesktops[][2] = {{1920, 1080}, {1920, 1200}, {1280, 1024}, {1024, 768}};
        for (uint32_t v = 0; pFile && v < pFile->GetCount(); ++v) {
            const Datum& vendor = *pFile->GetAt(v);
            for (uint32_t c = 0; c < vendor.GetCount(); ++c) {
                const Datum& card = *vendor.GetAt(c);
                uint32_t uCursor = 0;
                if (!card.FindNext("CardName", &uCursor))
                    QelScript::ReportFailure("ContentCheck::RendererOptions : *** FAILURE ***\n\t...the card entry '%s' "
                                             "has no CardName\n",
                                             card.GetName().CStr());
                uCursor = 0;
                while (const Datum* pCardName = card.FindNext("CardName", &uCursor))
                    for (const auto& desktop : kDesktops) {
                        GFXRendererOptions::RendererOptions options;
                        options.TakeSystem({vendor.GetValue().CStr(), pCardName->GetValue().CStr(), desktop[0], desktop[1]});
                        options.ApplyCardSettings(pFile);
                    }
            }
        }
    }
    Datum::ReleasePoolRef();
}

// The drawn water's tree, loaded as the water manager loads it; its keys belong to the drawing.
void CheckWaterFile(const char* pszName)
{
    Datum::AddPoolRef();
    if (!Datum::Load(pszName))
        QelScript::ReportFailure("ContentCheck::Water : *** FAILURE ***\n\t...'%s' does not load\n", pszName);
    Datum::ReleasePoolRef();
}

// While the HUD check runs, the reports of making the elements' instances are left out: the
// lint's resource manager makes none, and the art is the bundle checks' business. Every other
// report goes on to the sink it replaced.
class HudInstanceReportFilter
{
public:
    HudInstanceReportFilter() { s_pfnPrevious = QelSetAssertSink(&Pass); }
    ~HudInstanceReportFilter() { QelSetAssertSink(s_pfnPrevious); }
    HudInstanceReportFilter(const HudInstanceReportFilter&) = delete;
    HudInstanceReportFilter& operator=(const HudInstanceReportFilter&) = delete;

private:
    static void Pass(const QelAssertReport& report)
    {
        const std::string_view file = report.file;
        if (file == "HudRender" || file == "XGraphicalResourceManagerInstances") return;
        if (s_pfnPrevious) s_pfnPrevious(report);
    }

    static inline QelAssertSink s_pfnPrevious = nullptr;
};

// The HUD's settings, read as the HUD manager reads them at its start: every element the game has
// is made, initialised and handed the file, so a key an element misses, and a value it refuses
// (drop or bounce frames below 1, a fly-out beyond 255 frames, a missing price of the equipment
// panel), is reported by the element. A
// slide of no frames would never show its element: every "...SlideFrames" must be 1 or more.
void CheckHudSettings(const char* pszName)
{
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pFile = Datum::Load(pszName);
        if (!pFile)
            QelScript::ReportFailure("ContentCheck::HUD : *** FAILURE ***\n\t...'%s' does not load\n", pszName);
        for (uint32_t i = 0; pFile && i < pFile->GetCount(); ++i) {
            const Datum* pKey = pFile->GetAt(i);
            if (!std::string_view(pKey->GetName().CStr()).ends_with("SlideFrames")) continue;
            if (std::strtol(pKey->GetValue().CStr(), nullptr, 10) < 1)
                QelScript::ReportFailure("ContentCheck::HUD : *** FAILURE ***\n\t...'%s' must be 1 or more\n",
                                         pKey->GetName().CStr());
        }
        // The fuse pop-up's two slides take their length from the pulse length's low byte.
        int32_t nPulseLength = 0;
        if (pFile && XSUCCEEDED(QelScript::ToNumber("FuseTimerPulseLength", pFile, nPulseLength)) &&
            (nPulseLength < 1 || nPulseLength > 255))
            QelScript::ReportFailure("ContentCheck::HUD : *** FAILURE ***\n\t...'FuseTimerPulseLength' must be 1 to 255\n");

    }
    {
        const HudInstanceReportFilter filter;
        const QelPtr<HudMan> pHud = new HudMan();
        pHud->Start();
        pHud->OnKill();
    }
    Datum::ReleasePoolRef();
}

// The director starts a creature's next idle action when its idle scene ends, and an idle scene
// may give its creature a line: one that ends as it starts gives every inactive creature a new
// line every pass or two, far more than the speech queue says (one every 1.5 to 4 s). So an idle
// scene lasts at least the queue's longest gap between lines; its "Passive" tracks do not hold it.
void CheckIdleSceneLength(const SceneLibrary& library, uint32_t uCategory, int32_t nScene, const char* pszScene)
{
    constexpr uint32_t kIdleSceneMinMs = SoundMan::kSpeechGapMs + SoundMan::kSpeechGapRandomMs;
    if (uCategory < kSC_IdleFiller || uCategory > kSC_IdleGroupAction || nScene < 0) return;
    const SceneLibrary::Scene& scene = library.GetScene(static_cast<uint32_t>(nScene));
    uint32_t uLength = 0;
    for (uint32_t t = 0; t < scene.uTrackEntries; ++t) {
        const Datum* pTrack = library.GetTrack(scene, t);
        if (!pTrack || (t < scene.criteria.size() && scene.criteria[t].Has(TrackCriteria::kPassive))) continue;
        for (uint32_t i = SceneLibrary::GetFirstEvent(*pTrack); i < SceneLibrary::GetTrackEnd(*pTrack); ++i)
            if (const Datum* pEvent = pTrack->GetAt(i)) uLength = std::max(uLength, SceneEventTime(pEvent->GetUserData()));
    }
    if (uLength < kIdleSceneMinMs)
        QelScript::ReportFailure("ContentCheck::SceneLibrary : *** FAILURE ***\n\t...the idle scene '%s' lasts %u ms, "
                                 "less than the %u the speech queue takes between lines\n",
                                 pszScene, uLength, kIdleSceneMinMs);
}

// The director's scene library, read by the director's own loader: every fault the loader finds
// (an unknown event type, a time of 2^24 ms or more, a track number that names no earlier track,
// more "Track" entries than "TrackCount" ...) fails it, and so does a reference that names no
// scene. Every category the game asks for must reference a scene the director can play.
void CheckSceneLibrary(const char* pszName)
{
    static const char* const c_asked[] = {
        "StartTurn",     "BumpLeft",      "BumpRight",     "BlastSplatFront", "BlastSplatBack", "BlastSplatBuried",
        "TimedPayload1", "TimedPayload2", "TimedPayload3", "TimedPayload4",   "TimedPayload5",  "Victory",
        "Greeting",      "IdleAction",    "IdleFiller",    "IdleGroupAction", "FallSplat",      "FirstBlood"};
    Datum::AddPoolRef();
    {
        SceneLibrary library;
        if (XFAILED(library.Load(pszName)))
            QelScript::ReportFailure("ContentCheck::SceneLibrary : *** FAILURE ***\n\t...'%s' does not load\n", pszName);
        for (const std::string& fault : library.GetFaults())
            QelScript::ReportFailure("ContentCheck::SceneLibrary : *** FAILURE ***\n\t...%s\n", fault.c_str());
        for (uint32_t uCategory = 1; library.IsLoaded() && uCategory < kSC_Count; ++uCategory) {
            const Datum* pCategory = library.GetCategory(uCategory);
            bool bPlayable = false;
            for (uint32_t g = 0; pCategory && g < pCategory->GetCount(); ++g) {
                const Datum* pGroup = pCategory->GetAt(g);
                for (uint32_t r = 0; r < pGroup->GetCount(); ++r) {
                    const char* pszScene = pGroup->GetAt(r)->GetValue().CStr();
                    const int32_t nScene = library.FindScene(pszScene);
                    if (nScene < 0)
                        QelScript::ReportFailure("ContentCheck::SceneLibrary : *** FAILURE ***\n\t...'%s' of '%s' names no "
                                                 "scene\n", pszScene, g_SceneCategories[uCategory].pszName);
                    bPlayable = bPlayable || library.IsPlayable(nScene);
                    CheckIdleSceneLength(library, uCategory, nScene, pszScene);
                }
            }
            const char* pszCategory = g_SceneCategories[uCategory].pszName;
            const bool bAsked = std::find_if(std::begin(c_asked), std::end(c_asked), [pszCategory](const char* p) {
                                    return std::strcmp(p, pszCategory) == 0;
                                }) != std::end(c_asked);
            if (bAsked && !bPlayable)
                QelScript::ReportFailure("ContentCheck::SceneLibrary : *** FAILURE ***\n\t...the game asks for '%s', "
                                         "which has no scene to play\n", pszCategory);
        }
    }
    Datum::ReleasePoolRef();
}

// The computer players' characters, read as the AI reads them: the file's shape, and every key
// that a reader of the file takes, in every level (from the level or from "Normal", a number).
void CheckCpuCharacters(const char* pszName)
{
    Datum::AddPoolRef();
    {
        CpuCharacterFile characters;
        if (characters.Load(pszName)) {
            for (const CpuCharacterTable& table : GetCpuCharacterTables()) {
                for (const char* pszKey : table.keys) {
                    float afLevels[CpuCharacterFile::kAILOD_NumDifficultyLevels] = {};
                    characters.ReadLevels(pszKey, afLevels);
                }
            }
            // The node weights' signs, as the movement graph checks them.
            CpuNodeScore aScores[CpuCharacterFile::kAILOD_NumDifficultyLevels];
            ReadCpuNodeScores(characters, aScores);
            // The shot weights' signs, as the shot search checks them.
            CpuScore aShotScores[CpuCharacterFile::kAILOD_NumDifficultyLevels];
            ReadCpuScores(characters, aShotScores);
        }
    }
    Datum::ReleasePoolRef();
}

// One level of an AI equipment file: every equipment's key, a number not below 0; passing and
// surrendering, which the AI never draws, 0.
void CheckEquipmentKeys(const Datum& level, const char* pszSuffix, const char* pszName)
{
    for (int32_t e = 0; e < static_cast<int32_t>(kEquip_Max); ++e) {
        const std::string key = std::string(EquipTable::GetName(e)) + pszSuffix;
        const Datum* pKey = level.FindNext(key.c_str());
        float fValue = 0.0f;
        if (!pKey) {
            QelScript::ReportFailure("ContentCheck::AIEquipment : *** FAILURE ***\n\t...'%s.%s' is missing in '%s'\n",
                                     level.GetName().CStr(), key.c_str(), pszName);
        } else if (XFAILED(QelScript::Token::ToNumber(pKey->GetValue().CStr(), fValue)) || !(fValue >= 0.0f)) {
            QelScript::ReportFailure("ContentCheck::AIEquipment : *** FAILURE ***\n\t...'%s.%s' of '%s' must be a "
                                     "number not below 0\n",
                                     level.GetName().CStr(), key.c_str(), pszName);
        } else if (fValue != 0.0f && (e == kEquip_PassTurn || e == kEquip_Surrender)) {
            QelScript::ReportFailure("ContentCheck::AIEquipment : *** FAILURE ***\n\t...'%s.%s' of '%s' must be 0: the "
                                     "computer players never draw it\n",
                                     level.GetName().CStr(), key.c_str(), pszName);
        }
    }
}

// The AI's equipment files: their levels in order, named as the AI reads them, each with every
// equipment's key.
void CheckAIEquipmentFile(const char* pszName, std::span<const char* const> levels, const char* pszSuffix)
{
    Datum::AddPoolRef();
    {
        const QelPtr<Datum> pRoot = Datum::Load(pszName);
        if (!pRoot || pRoot->GetCount() != levels.size()) {
            QelScript::ReportFailure("ContentCheck::AIEquipment : *** FAILURE ***\n\t...'%s' must hold %u levels\n",
                                     pszName, static_cast<unsigned>(levels.size()));
        } else {
            for (uint32_t i = 0; i < levels.size(); ++i) {
                const Datum& level = *pRoot->GetAt(i);
                if (QelStricmp(level.GetName().CStr(), levels[i]) != 0)
                    QelScript::ReportFailure("ContentCheck::AIEquipment : *** FAILURE ***\n\t...level %u of '%s' must "
                                             "be named '%s'\n",
                                             i, pszName, levels[i]);
                CheckEquipmentKeys(level, pszSuffix, pszName);
            }
        }
    }
    Datum::ReleasePoolRef();
}

void CheckWeaponPriorityWeights(const char* pszName)
{
    CheckAIEquipmentFile(pszName, AIEquipPriorityList::kMoodNames, "Weight");
}

void CheckTestsPerWeapon(const char* pszName)
{
    constexpr const char* kLevels[] = {"Normal"};
    CheckAIEquipmentFile(pszName, kLevels, "Tests");
}

// Every key the loader requires is reported by the load; the creatures' classes and the team
// names must also be ones the game accepts.
// The computer teams' creatures are named by text keys: without its text a creature's plate and
// every list would show the key. An empty key leaves the creature for the match to name.
void CheckComputerCreatureNames()
{
    Datum::AddPoolRef();
    Gui::TextLibImpl::Init();
    Gui::TextLibImpl::Load(0, kEnglishTextTable);
    if (const QelPtr<Datum> pStables = Datum::Load("scripts:/AIStables.txt")) {
        for (uint32_t t = 0; t < pStables->GetCount(); ++t) {
            const Datum* pTeam = pStables->GetAt(t);
            const Datum* pList = pTeam->GetChild("GrubList");
            for (uint32_t g = 0; pList && g < pList->GetCount(); ++g) {
                const char* pszIdent = QelScript::AsText("GrubIdent", pList->GetAt(g));
                if (!pszIdent || !*pszIdent || Gui::TextLibImpl::LookupId(Gui::Hash::Of(pszIdent))) continue;
                QelScript::ReportFailure("ContentCheck::ComputerTeams : *** FAILURE ***\n\t...creature %u of '%s' is named "
                                         "by the key '%s', which the English text table lacks\n",
                                         g + 1, pTeam->GetName().CStr(), pszIdent);
            }
        }
    }
    Gui::TextLibImpl::Done();
    Datum::ReleasePoolRef();
}

void CheckComputerTeams(const char*)
{
    UserDataCache::LoadAIStables();
    const char* pszNoClass = UserDataCache::GetClassIcon(nullptr);
    for (int32_t i = 0; const UserTeamData* pTeam = UserDataCache::FindTeam(UserDataCache::MakeAIToken(i)); ++i) {
        if (!UserDataCache::IsValidTeamName(pTeam->GetName().CStr()))
            QelScript::ReportFailure("ContentCheck::ComputerTeams : *** FAILURE ***\n\t...'%s' is no valid team "
                                     "name\n",
                                     pTeam->GetName().CStr());
        for (uint8_t c = 0; c < pTeam->GetNumGrubs(); ++c) {
            const UserGrubEntry& grub = pTeam->GetGrub(c);
            if (QelStrcmp(UserDataCache::GetClassIcon(grub.Class.CStr()), pszNoClass) != 0) continue;
            QelScript::ReportFailure("ContentCheck::ComputerTeams : *** FAILURE ***\n\t...'%s' of creature %u of "
                                     "'%s' is no creature class\n",
                                     grub.Class.CStr(), unsigned{c}, pTeam->GetName().CStr());
        }
    }
    UserDataCache::ReleaseAIStables();
    UserDataCache::RemoveAllUsers();
    CheckComputerCreatureNames();
}

// The templates the game spawns by name; each must be a physics-object group. Without "Crate" no
// drop is placed and no crate has its shape.
constexpr const char* kSpawnedPhysicsTemplates[] = {"Girder", "Girder2", "Anchor", "Crate"};
constexpr uint32_t kThemePhysicsObjects = 5;

// A template loads with its shape file and that shape holds something. Loading needs a landscape
// for the pixel size; a landscape of the game's scale is made for the check when there is none.
bool LoadsAsPhysicsTemplate(const Datum* pTemplate)
{
    std::unique_ptr<BaseLandscape> pLandscape;
    if (!BaseLandscape::GetInstance()) {
        pLandscape = std::make_unique<BaseLandscape>();
        pLandscape->SetScale(0.5f);
    }
    AvatarDescriptor shape;
    return pTemplate && XSUCCEEDED(shape.Load(pTemplate)) && shape.GetSize() > 0;
}

// The number of physics objects a theme names.
uint32_t CountThemePhysicsObjects(const Datum* pTheme)
{
    const Datum* pObjects = pTheme ? pTheme->FindPath("Theme.Physics.Objects") : nullptr;
    return pObjects ? pObjects->GetCount() : 0;
}

// Random physics objects take the theme's five: a scheme may ask for them only when every
// shipped theme names five.
void CheckSchemePhysicsObjects(const Scheme& scheme, const char* pszName)
{
    if (!scheme.IsValid() || scheme.GetPhysicsObjects() == 0) return;
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("scripts:/Scripts/", "Themes.txt");
    for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_Theme); ++i) {
        const Datum* pTheme = ResourceGroupMan::GetGroup(kResourceType_Theme, i);
        if (CountThemePhysicsObjects(pTheme) == kThemePhysicsObjects) continue;
        QelScript::ReportFailure("ContentCheck::Scheme : *** FAILURE ***\n\t...'%s' asks for physics objects, which "
                                 "the theme '%s' does not name\n",
                                 pszName, pTheme->GetName().CStr());
    }
}

// The bundle every match loads, which holds the creature classes' meshes and the meshes of the
// objects of every theme: the generic physics objects, the anchors, the gravestones.
constexpr const char* kInGameBundle = "bundles:/In-Game.bdl";
// The bundle of the gadgets' and payloads' meshes, loaded at the end of boot.
constexpr const char* kWeaponsBundle = "bundles:/Weapons.bdl";
// The bundle of the editor's and the front end's previews of the generic physics objects.
constexpr const char* kCommonPreviewBundle = "bundles:/CommonPreview.bdl";
// The meshes of an anchor by its material, which the anchor names itself.
constexpr const char* kAnchorMeshes[] = {"PhysObj_Anchor_Metal", "PhysObj_Anchor_Wood"};

// A mesh some data names must be a mesh of the bundle the game finds it in; the report gives the
// data's file and line, the entry and the mesh.
void CheckNamedMesh(const std::set<std::string>& meshes, const char* pszBundle, const char* pszFile, const Datum& entry,
                    const std::string& mesh)
{
    if (meshes.count(mesh) != 0) return;
    QelScript::ReportFailure("ContentCheck::Meshes : *** FAILURE ***\n\t...%s line %u, '%s' names the mesh '%s', "
                             "which %s does not hold\n",
                             pszFile, entry.GetLine(), entry.GetName().CStr(), mesh.c_str(), pszBundle);
}

// A physics object shows as a ghost while a player places or carries it (the object spawner, the
// telekinesis, the UFO): every material of its mesh carries the ghost look.
void CheckGhostLook(const char* pszBundle, const char* pszFile, const Datum& entry, const std::string& mesh)
{
    VisitMeshInstance(pszBundle, mesh.c_str(), [&](IXMeshInstance* pMesh) {
        XContainer* pGraph = BaseMesh::GraphRootOf(pMesh);
        const size_t uMaterials = MeshShaderFloats(pGraph, "AlphaNum").size();
        const size_t uGhosts = MeshShaderFloats(pGraph, "GhostNum").size();
        if (uGhosts != 0 && uGhosts >= uMaterials) return;
        QelScript::ReportFailure("ContentCheck::Meshes : *** FAILURE ***\n\t...%s line %u, the mesh '%s' of '%s' in %s "
                                 "has materials without the ghost look 'GhostNum'\n",
                                 pszFile, entry.GetLine(), mesh.c_str(), entry.GetName().CStr(), pszBundle);
    });
}

// A physics template's mesh: its MeshName ("-1" shows none), which every material's variant
// falls back to.
std::string TemplateMeshName(const Datum& entry)
{
    XString mesh;
    QelScript::ToString("MeshName", &entry, mesh);
    return mesh.CStr();
}

// Every physics-object group loads as a template, and the templates the game spawns by name are
// among them. Each template's mesh is in the match's bundle and its preview ("<name>_Wood") in
// the common preview bundle; so are the anchors' meshes.
void CheckPhysicsTemplates(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);
    const std::set<std::string> meshes = ReadMeshNames(kInGameBundle);
    const std::set<std::string> previews = ReadMeshNames(kCommonPreviewBundle);
    // Each template's ghost look is a visit of one of the bundle's meshes: held, it loads once.
    WithBundleHeld(kInGameBundle, [&] {
        for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_PhysicsObject); ++i) {
            const Datum* pTemplate = ResourceGroupMan::GetGroup(kResourceType_PhysicsObject, i);
            if (!LoadsAsPhysicsTemplate(pTemplate))
                QelScript::ReportFailure("ContentCheck::PhysicsTemplates : *** FAILURE ***\n\t...'%s' does not load "
                                         "with its shape\n",
                                         pTemplate ? pTemplate->GetName().CStr() : "");
            if (!pTemplate) continue;
            const std::string mesh = TemplateMeshName(*pTemplate);
            if (mesh != "-1" && meshes.count(mesh) != 0) CheckGhostLook(kInGameBundle, pszName, *pTemplate, mesh);
            if (mesh != "-1") CheckNamedMesh(meshes, kInGameBundle, pszName, *pTemplate, mesh);
            CheckNamedMesh(previews, kCommonPreviewBundle, pszName, *pTemplate,
                           std::string(pTemplate->GetName().CStr()) + "_Wood");
        }
    });
    for (const char* pszMesh : kAnchorMeshes)
        if (meshes.count(pszMesh) == 0)
            QelScript::ReportFailure("ContentCheck::Meshes : *** FAILURE ***\n\t...%s does not hold the anchor's mesh "
                                     "'%s'\n",
                                     kInGameBundle, pszMesh);
    for (const char* pszTemplate : kSpawnedPhysicsTemplates) {
        uint32_t uIndex = 0;
        if (XFAILED(ResourceGroupMan::FindEntry(kResourceType_PhysicsObject, QelScript::HashName(pszTemplate), &uIndex)))
            QelScript::ReportFailure("ContentCheck::PhysicsTemplates : *** FAILURE ***\n\t...the template '%s' the "
                                     "game spawns is missing\n",
                                     pszTemplate);
    }
}

// A shape file reads whole and holds a shape.
void CheckPhysicsShape(const char* pszName)
{
    AvatarDescriptor shape;
    if (XFAILED(shape.Serialise(pszName, true)) || shape.GetSize() == 0)
        QelScript::ReportFailure("ContentCheck::PhysicsShape : *** FAILURE ***\n\t...'%s' holds no shape\n", pszName);
}

// Every getter of a scheme of the list: each reports a key it cannot read or a word its value
// table lacks.
void CheckScheme(const char* pszName)
{
    SchemeValueMapping::Initialise();
    Datum::AddPoolRef();
    if (const QelPtr<Datum> pTree = Datum::Load(pszName)) {
        const Scheme scheme(nullptr, pTree, Scheme::kSource_List, QelScript::HashName(pTree->GetName().CStr()),
                            Scheme::kDefaultID);
        const auto read = [&](auto getter) { (void)(scheme.*getter)(); };
        read(&Scheme::GetGameType);
        read(&Scheme::GetMineFuse);
        read(&Scheme::GetAvailableInCrewGames);
        read(&Scheme::GetReplays);
        read(&Scheme::GetArtilleryMode);
        read(&Scheme::GetShowRoundTime);
        read(&Scheme::GetNumRopeSwings);
        read(&Scheme::GetNumTeleportGunSwings);
        read(&Scheme::GetWaterRiseRate);
        read(&Scheme::GetSuddenDeathType);
        read(&Scheme::GetHealthInCrate);
        read(&Scheme::GetMines);
        read(&Scheme::GetBarrels);
        read(&Scheme::GetMagnets);
        read(&Scheme::GetSentryGuns);
        read(&Scheme::GetDynamicWater);
        read(&Scheme::GetPhysicsObjects);
        read(&Scheme::GetGrubHealth);
        read(&Scheme::GetRetreatTime);
        read(&Scheme::GetCratesPerTurn);
        read(&Scheme::GetHealthCrateChance);
        read(&Scheme::GetWeaponCrateChance);
        read(&Scheme::GetUtilityCrateChance);
        read(&Scheme::GetCoinChance);
        read(&Scheme::GetRoundsToWin);
        read(&Scheme::GetRoundTime);
        read(&Scheme::GetTurnTime);
        read(&Scheme::GetSelectGrub);
        read(&Scheme::GetTeleportIn);
        read(&Scheme::GetDudMines);
        read(&Scheme::GetFallDamage);
        read(&Scheme::GetIndestructibleTerrain);
        read(&Scheme::GetRestrictedGirders);
        read(&Scheme::GetName);
        read(&Scheme::GetHotSeatTime);
        read(&Scheme::GetJetpackFuel);
        read(&Scheme::IsDefault);
        read(&Scheme::IsHidden);
        read(&Scheme::GetRopeRetreatTime);
        CheckSchemePhysicsObjects(scheme, pszName);
    }
    Datum::ReleasePoolRef();
    SchemeValueMapping::Shutdown();
}

// The live specification's binary form in one byte order, read back and written again: the two
// forms must be equal.
void CheckMatchSpecRoundTrip(bool bSwap)
{
    const auto write = [bSwap](QelPtr<XMemoryStream>& pStream) {
        pStream = XMemoryStream::Create();
        StreamWriter writer;
        HRESULT hr = writer.Attach(pStream, bSwap);
        if (XSUCCEEDED(hr)) hr = MatchSpec::WriteBinary(writer);
        return hr;
    };
    QelPtr<XMemoryStream> pFirst, pSecond;
    HRESULT hr = write(pFirst);
    if (XSUCCEEDED(hr)) {
        pFirst->Seek(0, kSeekSet, nullptr);
        StreamReader reader;
        hr = reader.Attach(pFirst);
        if (XSUCCEEDED(hr)) hr = MatchSpec::ReadBinary(reader);
    }
    if (XSUCCEEDED(hr)) hr = write(pSecond);
    XStreamStats first{}, second{};
    XStreamMapping firstBytes{}, secondBytes{};
    if (XSUCCEEDED(hr)) {
        pFirst->Stat(&first);
        pSecond->Stat(&second);
        pFirst->GetMapping(&firstBytes);
        pSecond->GetMapping(&secondBytes);
    }
    if (XFAILED(hr) || first.nSize != second.nSize || QelMemcmp(firstBytes.pData, secondBytes.pData, first.nSize) != 0)
        QelScript::ReportFailure("ContentCheck::SchemeList : *** FAILURE ***\n\t...the match of the shipped computer "
                                 "teams does not read back from its %s binary form\n",
                                 bSwap ? "byte-swapped" : "native");
}

// Every team of the match holds of an enabled item the scheme's ammunition, of any other none.
void CheckMatchAmmunition(const Scheme& scheme)
{
    for (int32_t id = 1; id < static_cast<int32_t>(kEquip_Max); ++id) {
        const char* pszName = EquipTable::GetName(id);
        uint8_t uAmmo = 0;
        if (const Datum* pOptions = scheme.IsValid() ? scheme.FindDatum(pszName) : nullptr)
            QelScript::ToNumber("?ammo", pOptions, uAmmo);
        if (!EquipData::IsEquipEnabled(pszName)) uAmmo = 0;
        for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t) {
            if (MatchSpec::GetEquipAmmo(0, t, static_cast<uint32_t>(id)) == uAmmo) continue;
            QelScript::ReportFailure("ContentCheck::SchemeList : *** FAILURE ***\n\t...team %u of the match holds %u "
                                     "of '%s', not %u\n",
                                     t, unsigned{MatchSpec::GetEquipAmmo(0, t, static_cast<uint32_t>(id))}, pszName,
                                     unsigned{uAmmo});
        }
    }
}

// The list loads through the scheme list manager without a report; the schemes the set-up
// screens ask for and the default exist; a match of the first two computer teams built with the
// default scheme is valid and reads back from its binary form in both byte orders.
void CheckSchemeList(const char*)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("scripts:/Scripts/", "Themes.txt");
    pGroups->LoadScriptLibrary("scripts:/Scripts/Equip/", "EquipEnabled.txt");
    SchemeMan::LoadSchemeList();
    for (const char* pszName : {"DeathmatchBeginner", "DeathmatchIntermediate", "DeathmatchPro", "DeathmatchLeague"})
        SchemeMan::CloneNamedScheme(pszName);
    const Scheme defaultScheme = SchemeMan::CloneDefaultScheme();
    if (!defaultScheme.IsValid())
        QelScript::ReportFailure("ContentCheck::SchemeList : *** FAILURE ***\n\t...no scheme of the list is the "
                                 "default\n");

    UserDataCache::LoadAIStables();
    UserMatchParameters::Reset();
    for (int32_t i = 0; i < 2; ++i) {
        const TeamToken token = UserDataCache::MakeAIToken(i);
        if (const UserTeamData* pTeam = UserDataCache::FindTeam(token))
            UserMatchParameters::AddAITeam(*pTeam, "AI.Normal", token);
    }
    UserMatchParameters::SetScheme(defaultScheme);
    MatchSpec::Kill();
    MatchSpecBuilder::BuildMatchSpecWithSeed(1, false, false);
    QELASSERT(XSUCCEEDED(MatchSpec::Validate()));
    CheckMatchAmmunition(defaultScheme);
    CheckMatchSpecRoundTrip(false);
    CheckMatchSpecRoundTrip(true);
    MatchSpec::Kill();

    UserMatchParameters::Reset();
    UserDataCache::ReleaseAIStables();
    UserDataCache::RemoveAllUsers();
    SchemeMan::Shutdown();
}

void ReportExplosionRule(const char* pszStory, const char* pszName, const char* pszWant)
{
    QelScript::ReportFailure("ContentCheck::RuleGrammar : *** FAILURE ***\n\t...'%s' of a 'Payload %s' "
                             "explosion must %s\n",
                             pszName, pszStory, pszWant);
}

// The push story the physics writes for a body at a distance from the explosion, in a direction.
uint32_t MakePushStory(StoryArchive& archive, uint32_t uExplosion, float fDistance, float fDirX, float fDirY)
{
    archive.Enter(uExplosion);
    archive.AddPair("Shock-Range", fDistance, "Push-Range", fDistance);
    archive.AddPair("Push-Delta-x", fDirX, "Push-Delta-y", fDirY);
    archive.AddWords("Torque");
    archive.AddNumber(0.0f);
    archive.AddWords("Collidable");
    return archive.Leave();
}

// What the explosion push reads of the rule grammar for a payload's story: a reach, and shock
// damage and a push along each axis that are there at the centre and gone at the reach (a story's
// own numbers would pass through a missing rule unchanged).
void CheckExplosionRules(StoryArchive& archive, StoryReader& reader, const char* pszStory)
{
    const XString words = XString("Payload ") + pszStory;
    const uint32_t uExplosion = archive.EnterAddLeave(StoryArchive::kNone, words.CStr());
    float fRange = 0.0f;
    if (!reader.Lookup(uExplosion, "Exp-Range", fRange) || !(fRange > 0.0f)) {
        ReportExplosionRule(pszStory, "Exp-Range", "give a reach above 0");
        archive.Release(uExplosion);
        return;
    }
    const struct
    {
        const char* pszName;
        float fDirX, fDirY;
    } values[] = {{"Shock-Damage", 1.0f, 0.0f}, {"Push-Delta-x", 1.0f, 0.0f}, {"Push-Delta-y", 0.0f, 1.0f}};
    for (const auto& v : values) {
        for (const float fDistance : {0.0f, fRange}) {
            const uint32_t uPush = MakePushStory(archive, uExplosion, fDistance, v.fDirX, v.fDirY);
            float fValue = -1.0f;
            const bool bRead = reader.Lookup(uPush, v.pszName, fValue);
            archive.Release(uPush);
            if (fDistance == 0.0f && !(bRead && fValue > 0.0f))
                ReportExplosionRule(pszStory, v.pszName, "be above 0 at the centre");
            if (fDistance != 0.0f && !(bRead && fValue == 0.0f))
                ReportExplosionRule(pszStory, v.pszName, "fall to 0 at Exp-Range");
        }
    }
    archive.Release(uExplosion);
}

// The payloads the grammar makes explode: every rule on exactly "Payload <name>" that gives a reach.
std::vector<std::string> ExplodingPayloadStories(const StoryGrammar& grammar)
{
    std::vector<std::string> stories;
    for (uint32_t i = 0; i < grammar.GetRuleCount(); ++i) {
        const StoryRule& rule = grammar.GetRule(i);
        if (rule.When.size() != 2 || !rule.When[0] || !rule.When[1] ||
            QelStrcmp(rule.When[0]->GetText(), "Payload") != 0)
            continue;
        for (const StoryAssignment& assignment : rule.Assignments) {
            if (assignment.Name && QelStrcmp(assignment.Name->GetText(), "Exp-Range") == 0) {
                stories.push_back(std::string("Payload ") + rule.When[1]->GetText());
                break;
            }
        }
    }
    return stories;
}

// What an explosion reads of its story, dry and under water: seven numbers and a sound.
void CheckExplosionValues(StoryLexicon& lexicon, StoryGrammar& grammar)
{
    static const char* const c_values[] = {"Exp-Range", "Exp-Timer",         "Exp-Shake",     "Exp-Event",
                                           "Exp-Style", "Land-Gouge-Radius", "Push-Range-Max"};
    StoryArchive archive(&lexicon);
    StoryReader reader(&archive, &grammar);
    for (const std::string& story : ExplodingPayloadStories(grammar)) {
        for (const char* pszWater : {"", " Exp-InWater"}) {
            const std::string words = story + pszWater;
            const uint32_t uStory = archive.EnterAddLeave(StoryArchive::kNone, words.c_str());
            reader.Setup(uStory);
            for (const char* pszValue : c_values) {
                float fValue = 0.0f;
                if (XFAILED(reader.Query(pszValue, fValue)))
                    QelScript::ReportFailure("ContentCheck::RuleGrammar : *** FAILURE ***\n\t...a '%s' explosion "
                                             "lacks '%s'\n",
                                             words.c_str(), pszValue);
            }
            XString sound;
            if (XFAILED(reader.QuerySound(sound)) || sound.IsEmpty())
                QelScript::ReportFailure("ContentCheck::RuleGrammar : *** FAILURE ***\n\t...a '%s' explosion "
                                         "lacks its sound\n",
                                         words.c_str());
            reader.Reset();
            archive.Release(uStory);
        }
    }
}

// Whether the program has the class of the payload kind.
bool IsPayloadKindBuilt(uint32_t Kind)
{
    const GUID* pClsid = Kind < kPayload_Max ? kPayloadClassIds[Kind] : nullptr;
    for (QelClass* pClass = QelClassManager::GetFirstRegistered(); pClsid && pClass; pClass = pClass->GetNextClass()) {
        const XBase::TypeDescription* pInfo = pClass->GetInfo();
        if (pInfo && pInfo->pGuid && QelIsEqualGUID(*pInfo->pGuid, *pClsid)) return true;
    }
    return false;
}

// The story names of the shipped "Payload" children whose kinds the program builds.
std::vector<XString> ShippedPayloadStories()
{
    std::vector<XString> names;
    TweakCache::Clear();
    EquipData::Load();
    PayloadData::Load();
    std::vector<QelPtr<const Datum>> trees;
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) trees.push_back(EquipData::Get(id));
    for (int32_t id = 0; id < kSP_Max; ++id) trees.push_back(PayloadData::Get(id));
    for (const QelPtr<const Datum>& pTree : trees) {
        uint32_t uCursor = 0;
        while (const Datum* pPayload = pTree ? pTree->FindNext("Payload", &uCursor) : nullptr) {
            // Items without payloads of their own carry only the defaults' entry.
            if (!pPayload->FindPath("PayloadID")) continue;
            const char* pszKind = nullptr;
            const char* pszStory = nullptr;
            if (XFAILED(QelScript::AsText("PayloadID", pPayload, pszKind)) ||
                XFAILED(QelScript::AsText("StoryName", pPayload, pszStory)) || !pszStory || !*pszStory)
                continue;
            uint32_t Kind = kPayload_Max;
            for (uint32_t k = 0; k < kPayload_Max; ++k)
                if (QelStricmp(pszKind, EquipTable::GetPayloadKindName(k)) == 0) Kind = k;
            if (IsPayloadKindBuilt(Kind)) names.emplace_back(pszStory);
        }
    }
    trees.clear();
    PayloadData::Release();
    EquipData::Release();
    TweakCache::Clear();
    return names;
}

// The blow torch's "BlowTorchFilter" as a use's first burn meets it: the amount, at most the cap
// (the game's sieve keeps the totals of a use; the rules are checked for one blow).
class FirstBurnSieve final : public StorySieve
{
public:
    HRESULT Filter(StoryReader& Reader, const StoryNode* Node, float& Out) override
    {
        if (!Node || Node->GetCount() != 5) return E_FAIL;
        float fCap = 0.0f;
        float fAmount = 0.0f;
        HRESULT hr = Reader.Evaluate(Node->GetChild(2), fCap);
        if (XSUCCEEDED(hr)) hr = Reader.Evaluate(Node->GetChild(3), fAmount);
        if (XSUCCEEDED(hr)) Out = fCap > 0.0f ? (fAmount < fCap ? fAmount : fCap) : 0.0f;
        return hr;
    }
};

void CheckPayloadExplosionRules(StoryLexicon& lexicon, StoryGrammar& grammar)
{
    StoryArchive archive(&lexicon);
    RegisterStoryFunctions(grammar);
    StoryReader reader(&archive, &grammar);
    FirstBurnSieve torch;
    if (const StoryAtom* pFilter = lexicon.Find("BlowTorchFilter")) {
        torch.SetAtom(pFilter);
        reader.AddSieve(&torch);
    }
    // The close-range blows, the blast a creature leaves when it dies and the instant shots'
    // blasts are no payload kinds of their own. The bazooka's comes first: the lint keeps the
    // first reports of a kind, and a grammar that fails every explosion names the bazooka's.
    for (const char* pszStory : {"BazookaRound", "BaseballBatRound", "HammerRound", "ProdRound", "KnockoutRound",
                                 "RisingPunchRound", "LightningStrikeRound", "WrenchRound", "BlowTorchRound", "KamikazeRound", "GrubDeathBlast",
                                 "MarshyGrenadeRound",
                                 "ShotgunRound", "UziRound"})
        CheckExplosionRules(archive, reader, pszStory);
    for (const XString& story : ShippedPayloadStories())
        if (story.Compare("BazookaRound") != 0) CheckExplosionRules(archive, reader, story.CStr());
    if (torch.GetAtom()) reader.RemoveSieve(&torch);
}

// The drill shoves the bodies at its bit with its story's reach as their range: the push must
// still be there at that range, and the driller's recoil needs a push above 0.
void CheckDrillRule(StoryLexicon& lexicon, StoryGrammar& grammar)
{
    StoryArchive archive(&lexicon);
    StoryReader reader(&archive, &grammar);
    const uint32_t uDrill = archive.EnterAddLeave(StoryArchive::kNone, "Payload PneumaticDrill");
    float fRange = 0.0f;
    float fPush = 0.0f;
    const bool bValues = reader.Lookup(uDrill, "Exp-Range", fRange) && reader.Lookup(uDrill, "Exp-Push", fPush);
    float fShove = 0.0f;
    if (bValues && fRange > 0.0f) {
        const uint32_t uShove = MakePushStory(archive, uDrill, fRange, 1.0f, 0.0f);
        if (!reader.Lookup(uShove, "Push-Delta-x", fShove)) fShove = 0.0f;
        archive.Release(uShove);
    }
    if (!bValues || !(fRange > 0.0f) || !(fPush > 0.0f) || !(fShove > 0.0f))
        QelScript::ReportFailure("ContentCheck::RuleGrammar : *** FAILURE ***\n\t...a 'Payload PneumaticDrill' shove "
                                 "must push at its bit's reach ('Exp-Range' and 'Exp-Push' above 0)\n");
    archive.Release(uDrill);
}

// A wrench's repair strike tells an object "Payload WrenchRound" at range 0 without a push: it
// must mend the object (a health buff above 0) and hurt it not at all.
void CheckWrenchRepairRule(StoryLexicon& lexicon, StoryGrammar& grammar)
{
    StoryArchive archive(&lexicon);
    StoryReader reader(&archive, &grammar);
    const uint32_t uBlow = archive.EnterAddLeave(StoryArchive::kNone, "Payload WrenchRound");
    archive.Enter(uBlow);
    archive.AddNumber("Shock-Range", 0.0f);
    archive.AddWords("Target PhysicsObject");
    const uint32_t uRepair = archive.Leave();
    float fBuff = 0.0f;
    float fDamage = 0.0f;
    const bool bBuff = reader.Lookup(uRepair, "Health-Buff", fBuff) && fBuff > 0.0f;
    const bool bHarmless = !reader.Lookup(uRepair, "Shock-Damage", fDamage) || fDamage == 0.0f;
    if (!bBuff || !bHarmless)
        QelScript::ReportFailure("ContentCheck::RuleGrammar : *** FAILURE ***\n\t...a 'Payload WrenchRound' repair "
                                 "strike must mend an object ('Health-Buff' above 0) and do no 'Shock-Damage'\n");
    archive.Release(uRepair);
    archive.Release(uBlow);
}

// A creature a poison cloud tells "Poisonous" loses health at every turn's end.
void CheckPoisonRule(StoryLexicon& lexicon, StoryGrammar& grammar)
{
    StoryArchive archive(&lexicon);
    StoryReader reader(&archive, &grammar);
    const uint32_t uStory = archive.EnterAddLeave(StoryArchive::kNone, "Poisonous");
    float fDamage = 0.0f;
    if (!reader.Lookup(uStory, "Poison-Damage", fDamage) || !(fDamage > 0.0f))
        QelScript::ReportFailure("ContentCheck::RuleGrammar : *** FAILURE ***\n\t...a 'Poisonous' story must give a "
                                 "'Poison-Damage' above 0\n");
    archive.Release(uStory);
}

// The lexicon and the grammar load as a round loads them; each loader reports a file it refuses.
void CheckRuleGrammar(const char*)
{
    StoryAtomPool pool;
    StoryLexicon lexicon(&pool);
    StoryGrammar grammar(&lexicon);
    const HRESULT hrLexicon = lexicon.Load("common:/StoryLexicon.lef");
    QELASSERT(XSUCCEEDED(hrLexicon));
    const HRESULT hrGrammar = grammar.Load("common:/StoryGrammar.lef");
    QELASSERT(XSUCCEEDED(hrGrammar));
    if (XSUCCEEDED(hrLexicon) && XSUCCEEDED(hrGrammar)) {
        CheckPayloadExplosionRules(lexicon, grammar);
        CheckExplosionValues(lexicon, grammar);
        CheckPoisonRule(lexicon, grammar);
        CheckDrillRule(lexicon, grammar);
        CheckWrenchRepairRule(lexicon, grammar);
    }
}

constexpr const char* kGrubMeshBundle = kInGameBundle;

void ReportMissingOnMesh(const Datum& group, const char* pszMesh, const char* pszWhat, const std::string& name)
{
    QelScript::ReportFailure("ContentCheck::GrubClasses : *** FAILURE ***\n\t...line %u, the class %s: its mesh '%s' in %s "
                             "has no %s '%s'\n",
                             group.GetLine(), group.GetName().CStr(), pszMesh, kGrubMeshBundle, pszWhat, name.c_str());
}

// A class's mesh holds every clip the poser plays and every locator it hangs things on; its
// companion mesh holds the clip that shows the electrocution.
void CheckGrubClassMeshes(const Datum& group, const GrubClassInfo& info)
{
    const char* pszMesh = info.MeshResource ? info.MeshResource : "";
    VisitMeshInstance(kGrubMeshBundle, pszMesh, [&](IXMeshInstance* pMesh) {
        int32_t nClip = -1;
        for (const std::string& clip : GrubPoser::RequiredMeshClips())
            if (XFAILED(pMesh->GetAnimIndex(clip.c_str(), &nClip)) || nClip < 0)
                ReportMissingOnMesh(group, pszMesh, "clip", clip);
        XContainer* pRoot = BaseMesh::GraphRootOf(pMesh);
        for (const std::string& locator : GrubPoser::RequiredMeshLocators()) {
            NodeTransformElement element;
            if (!pRoot || XFAILED(NodeTransformElement::Find(locator.c_str(), element, pRoot)))
                ReportMissingOnMesh(group, pszMesh, "locator", locator);
        }
    });
    const char* pszCompanion = info.ElectrocutedMeshResource ? info.ElectrocutedMeshResource : "";
    VisitMeshInstance(kGrubMeshBundle, pszCompanion, [&](IXMeshInstance* pMesh) {
        int32_t nClip = -1;
        if (XFAILED(pMesh->GetAnimIndex(GrubPoser::CompanionClipName(), &nClip)) || nClip < 0)
            ReportMissingOnMesh(group, pszCompanion, "clip", GrubPoser::CompanionClipName());
    });
}

// Every creature class reads as the game reads it, and the rule grammar gives a creature of each
// class all its statistics at turn start: the creature statistics report every keyword the
// grammar does not answer.
void CheckGrubClasses(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);

    StoryAtomPool pool;
    StoryLexicon lexicon(&pool);
    StoryGrammar grammar(&lexicon);
    const bool bGrammar = XSUCCEEDED(lexicon.Load("common:/StoryLexicon.lef")) &&
                          XSUCCEEDED(grammar.Load("common:/StoryGrammar.lef"));
    if (!bGrammar)
        QelScript::ReportFailure("ContentCheck::GrubClasses : *** FAILURE ***\n\t...the rule grammar does not load, "
                                 "so no creature class gets its statistics\n");
    StoryArchive archive(&lexicon);
    StoryReader reader(&archive, &grammar);
    StoryHelper& helper = StoryHelper::GetInstance();
    StoryArchive* const pSavedArchive = helper.GetArchive();
    StoryReader* const pSavedReader = helper.GetReader();
    helper.Set(&archive, &reader);
    const QelPtr<GrubStats> pStats = new GrubStats();

    WithBundleHeld(kGrubMeshBundle, [&] {
        for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_GrubClass); ++i) {
            GrubClassInfo info;
            ResourceGroupMan::ReadGrubClass(i, info);
            if (const Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_GrubClass, i)) CheckGrubClassMeshes(*pGroup, info);
            if (!bGrammar) continue;
            archive.Enter();
            if (info.ShortName) archive.AddWords(info.ShortName);
            pStats->BindStoryKeywords(0, archive.Leave());
        }
    });
    helper.Set(pSavedArchive, pSavedReader);
}

// A chooser draws an accessory's, gravestone's, fort's or dance's preview FEOffset z in front of
// its button (z toward the camera is negative); in the button's plane, or behind it, the button's
// backing hides it, as the GUI's layer shares one depth test.
void CheckPreviewDepth(const char* pszFile, const Datum& entry, const XVector3f& offset)
{
    if (offset.z < 0.0f) return;
    QelScript::ReportFailure("ContentCheck::Uniforms : *** FAILURE ***\n\t...%s line %u, '%s': its chooser preview stands "
                             "at FEOffset z %g, where its button's backing hides it; it needs a z below 0\n",
                             pszFile, entry.GetLine(), entry.GetName().CStr(), static_cast<double>(offset.z));
}

// Every gravestone reads as the game reads it, and its group's name (the stone a team without
// one of its own leaves) and its Resource are meshes of the match's bundle; its preview stands in
// front of its button.
void CheckGravestones(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);
    const std::set<std::string> meshes = ReadMeshNames(kInGameBundle);
    for (uint32_t i = 0; i < ResourceGroupMan::GetGravestoneCount(); ++i) {
        GravestoneInfo info;
        if (XFAILED(ResourceGroupMan::ReadGravestone(i, info))) continue;
        const Datum* pGroup = ResourceGroupMan::GetGroup(kResourceType_GraveStone, i);
        CheckNamedMesh(meshes, kInGameBundle, pszName, *pGroup, pGroup->GetName().CStr());
        CheckNamedMesh(meshes, kInGameBundle, pszName, *pGroup, info.Resource ? info.Resource : "");
        CheckPreviewDepth(pszName, *pGroup, info.FEOffset);
    }
}

// The creature classes of the class file beside the checked one: the mesh each shows and its
// short name, the word an accessory's meshes end in.
struct UniformClass
{
    std::string mesh;
    std::string shortName;
};

std::vector<UniformClass> ReadUniformClasses(ResourceGroupMan& groups, const char* pszBeside)
{
    groups.LoadScriptLibrary("", (std::filesystem::path(pszBeside).parent_path() / "GrubClasses.txt").string().c_str());
    std::vector<UniformClass> classes;
    for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_GrubClass); ++i) {
        GrubClassInfo info;
        if (XSUCCEEDED(ResourceGroupMan::ReadGrubClass(i, info)))
            classes.push_back({info.MeshResource ? info.MeshResource : "", info.ShortName ? info.ShortName : ""});
    }
    return classes;
}

void ReportUniformOnMesh(const char* pszFile, const Datum& entry, const std::string& mesh, const char* pszWhat,
                         const std::string& name)
{
    QelScript::ReportFailure("ContentCheck::Uniforms : *** FAILURE ***\n\t...%s line %u, '%s': the creature mesh '%s' in %s "
                             "has no %s '%s'\n",
                             pszFile, entry.GetLine(), entry.GetName().CStr(), mesh.c_str(), kInGameBundle, pszWhat, name.c_str());
}

// Every accessory reads as the game reads it; its meshes are the match's bundle's ("<Resource>SD"
// for the front end's lists and scene, "<Resource><ShortName>" for each creature class), every
// class's mesh has the node it hangs on, and its preview stands in front of its button.
void CheckAttachments(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    const std::vector<UniformClass> classes = ReadUniformClasses(*pGroups, pszName);
    pGroups->LoadScriptLibrary("", pszName);
    WithBundleHeld(kInGameBundle, [&] {
        const std::set<std::string> meshes = ReadMeshNames(kInGameBundle);
        for (uint32_t i = 0; i < ResourceGroupMan::GetAttachmentCount(); ++i) {
            GrubAttachmentInfo info;
            if (XFAILED(ResourceGroupMan::ReadAttachment(i, "SD", info))) continue;
            const Datum& group = *ResourceGroupMan::GetGroup(kResourceType_GrubAttachment, i);
            const std::string resource = info.Resource ? info.Resource : "";
            CheckNamedMesh(meshes, kInGameBundle, pszName, group, resource + "SD");
            CheckPreviewDepth(pszName, group, info.FEOffset);
            const std::string locator = info.Locator ? info.Locator : "";
            for (const UniformClass& grubClass : classes) {
                CheckNamedMesh(meshes, kInGameBundle, pszName, group, resource + grubClass.shortName);
                VisitMeshInstance(kInGameBundle, grubClass.mesh.c_str(), [&](IXMeshInstance* pMesh) {
                    NodeTransformElement element;
                    XContainer* pRoot = BaseMesh::GraphRootOf(pMesh);
                    if (!pRoot || XFAILED(NodeTransformElement::Find(locator.c_str(), element, pRoot)))
                        ReportUniformOnMesh(pszName, group, grubClass.mesh, "locator", locator);
                });
            }
        }
    });
}

// Every victory dance reads as the game reads it, its emblem is a mesh of the match's bundle
// standing in front of its chooser button, and every creature class's mesh has its clip.
void CheckVictoryDances(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    const std::vector<UniformClass> classes = ReadUniformClasses(*pGroups, pszName);
    pGroups->LoadScriptLibrary("", pszName);
    WithBundleHeld(kInGameBundle, [&] {
        const std::set<std::string> meshes = ReadMeshNames(kInGameBundle);
        for (uint32_t i = 0; i < ResourceGroupMan::GetVictoryDanceCount(); ++i) {
            VictoryDanceInfo info;
            if (XFAILED(ResourceGroupMan::ReadVictoryDance(i, info))) continue;
            const Datum& group = *ResourceGroupMan::GetGroup(kResourceType_VictoryDance, i);
            CheckNamedMesh(meshes, kInGameBundle, pszName, group, info.FrontendResource ? info.FrontendResource : "");
            CheckPreviewDepth(pszName, group, info.FEOffset);
            const std::string clip = info.AnimName ? info.AnimName : "";
            for (const UniformClass& grubClass : classes)
                VisitMeshInstance(kInGameBundle, grubClass.mesh.c_str(), [&](IXMeshInstance* pMesh) {
                    int32_t nClip = -1;
                    if (XFAILED(pMesh->GetAnimIndex(clip.c_str(), &nClip)) || nClip < 0)
                        ReportUniformOnMesh(pszName, group, grubClass.mesh, "clip", clip);
                });
        }
    });
}

// Every fort reads as the game reads it, its front-end model is a mesh of the match's bundle,
// the chooser's preview stands in front of its button, and a fort round finds its textures and
// both halves of its landscape by the fort's game name, whichever side it is chosen for.
void CheckForts(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);
    const std::set<std::string> meshes = ReadMeshNames(kInGameBundle);
    for (uint32_t i = 0; i < ResourceGroupMan::GetFortCount(); ++i) {
        FortInfo info;
        if (XFAILED(ResourceGroupMan::ReadFort(i, info))) continue;
        const Datum& group = *ResourceGroupMan::GetGroup(kResourceType_Fort, i);
        CheckNamedMesh(meshes, kInGameBundle, pszName, group, info.FrontendResource ? info.FrontendResource : "");
        CheckPreviewDepth(pszName, group, info.FEOffset);
        XString left, right;
        left.Format("bundles:/%s.bdl", info.GameName ? info.GameName : "");
        right.Format("bundles:/%s_R.bdl", info.GameName ? info.GameName : "");
        CheckFortBundles(left.CStr(), right.CStr());
        for (const char* pszFormat : {"common:/Vuzoz/%s_L.bin", "common:/Vuzoz/%s_R.bin"}) {
            XString half;
            half.Format(pszFormat, info.GameName ? info.GameName : "");
            std::string bytes;
            if (!ReadCheckedText(half.CStr(), bytes))
                QelScript::ReportFailure("ContentCheck::Forts : *** FAILURE ***\n\t...%s line %u, '%s': no landscape half '%s'\n",
                                         pszName, group.GetLine(), group.GetName().CStr(), half.CStr());
        }
    }
}

// A fort's landscape half, as the fort round reads it: one sample a pixel of a half of the
// landscape, each sky or land the collision spans rebuilt from it hold solid, with land in it and
// sky along its top row.
void CheckFortHalf(const char* pszName)
{
    std::string bytes;
    const size_t uSamples = size_t(LandGen::kSmallWidth / 2) * LandGen::kSmallHeight;
    if (!ReadCheckedText(pszName, bytes) || bytes.size() != 2 * uSamples) {
        QelScript::ReportFailure("ContentCheck::FortHalf : *** FAILURE ***\n\t...%s is not %u samples of a half landscape\n",
                                 pszName, static_cast<uint32_t>(uSamples));
        return;
    }
    const float fSolid = DepthLayers::Standard().BackHeight();
    uint32_t uLand = 0, uNeither = 0, uTopLand = 0;
    for (size_t i = 0; i < uSamples; ++i) {
        const uint32_t uSample = uint32_t(uint8_t(bytes[2 * i])) | uint32_t(uint8_t(bytes[2 * i + 1])) << 8;
        const bool bLand = static_cast<float>(uSample >> 1) >= fSolid;
        if (bLand) ++uLand;
        if (!bLand && uSample != 0) ++uNeither;
        if (bLand && i < LandGen::kSmallWidth / 2) ++uTopLand;
    }
    if (uLand == 0 || uNeither != 0 || uTopLand != 0)
        QelScript::ReportFailure("ContentCheck::FortHalf : *** FAILURE ***\n\t...%s: %u land samples, %u neither land nor "
                                 "sky, %u of its top row land\n",
                                 pszName, uLand, uNeither, uTopLand);
}

// The current theme's five edge files load through the edge span array; its readers report a
// file that is missing or malformed.
void CheckThemeEdgeFiles()
{
    const XString folder = ThemeMan::GetCrustMappedPath();
    const char* pszName = ThemeMan::GetThemeName();
    const auto pEdges = std::make_unique<EdgeSpanArray>(LandGen::kLargeWidth, LandGen::kLargeHeight);
    XString path;
    for (const char* pszLayer : {"Span", "Cavern"}) {
        path.Format("%s/%s%s.spn", folder.CStr(), pszName, pszLayer);
        pEdges->Load(path.CStr());
        path.Format("%s/%s%s.alp", folder.CStr(), pszName, pszLayer);
        pEdges->LoadHeights(path.CStr());
    }
    path.Format("%s/%sCrust.alp", folder.CStr(), pszName);
    pEdges->LoadHeights(path.CStr());
}

// The theme's depth-of-field presets read as the effects manager reads them (which reports a
// missing key and more than 8 presets); two presets of one name could never both be asked for.
void CheckThemeDofPresets()
{
    std::array<DofPreset, EffectsMan::kMaxDOFEffects> presets{};
    std::array<XString, EffectsMan::kMaxDOFEffects> names;
    const uint32_t uCount = EffectsMan::ReadDofPresets(ThemeMan::GetDofTweaks(), presets, names);
    if (uCount == 0) QelAssertFailed(__FILE__, __LINE__, "a theme's Dof block holds its base preset");
    for (uint32_t i = 0; i < uCount; ++i)
        for (uint32_t j = 0; j < i; ++j)
            if (names[i].Compare(names[j].CStr()) == 0) QelAssertFailed(__FILE__, __LINE__, "the Dof presets' names are distinct");
}

// The current theme names no physics objects or five, each a template that loads: a
// physics-object group of that name, else the list's own entry. Each object's mesh is in the
// theme's bundle, and its preview ("<theme>PhysObj<n>") in the theme's preview bundle.
void CheckThemePhysicsObjects(const Datum* pTheme, const char* pszFile)
{
    const Datum* pObjects = ThemeMan::GetPhysicsObjects();
    const uint32_t uCount = pObjects ? pObjects->GetCount() : 0;
    if (uCount != 0 && uCount != kThemePhysicsObjects)
        QelScript::ReportFailure("ContentCheck::Themes : *** FAILURE ***\n\t...'%s' names %u physics objects, not "
                                 "none or five\n",
                                 pTheme->GetName().CStr(), uCount);
    XString bundle, previewBundle;
    QelScript::ToString("Theme.BundleName", pTheme, bundle);
    QelScript::ToString("Theme.PreviewBundle", pTheme, previewBundle);
    const std::set<std::string> meshes = uCount ? ReadMeshNames(bundle.CStr()) : std::set<std::string>();
    const std::set<std::string> previews = uCount ? ReadMeshNames(previewBundle.CStr()) : std::set<std::string>();
    const auto checkMeshes = [&] {
        for (uint32_t i = 0; i < uCount; ++i) {
            const Datum* pEntry = pObjects->GetAt(i);
            const std::string mesh = TemplateMeshName(*pEntry);
            if (mesh != "-1" && meshes.count(mesh) != 0) CheckGhostLook(bundle.CStr(), pszFile, *pEntry, mesh);
            if (mesh != "-1") CheckNamedMesh(meshes, bundle.CStr(), pszFile, *pEntry, mesh);
            CheckNamedMesh(previews, previewBundle.CStr(), pszFile, *pEntry,
                           pTheme->GetName().CStr() + std::string("PhysObj") + std::to_string(i));
        }
    };
    // The ghost looks visit the theme bundle's meshes: held, it loads once.
    if (uCount != 0)
        WithBundleHeld(bundle.CStr(), checkMeshes);
    for (uint32_t i = 0; i < uCount; ++i) {
        const Datum* pEntry = pObjects->GetAt(i);
        const char* pszTemplate = pEntry->GetValue().IsEmpty() ? pEntry->GetName().CStr() : pEntry->GetValue().CStr();
        uint32_t uGroup = 0;
        const Datum* pTemplate =
            XSUCCEEDED(ResourceGroupMan::FindEntry(kResourceType_PhysicsObject, QelScript::HashName(pszTemplate), &uGroup))
                ? ResourceGroupMan::GetGroup(kResourceType_PhysicsObject, uGroup)
                : pObjects->FindNext(pszTemplate);
        if (!LoadsAsPhysicsTemplate(pTemplate))
            QelScript::ReportFailure("ContentCheck::Themes : *** FAILURE ***\n\t...physics object '%s' of '%s' does "
                                     "not load\n",
                                     pszTemplate, pTheme->GetName().CStr());
    }
}

// The land textures the 3-D landscape binds: in a match the theme's land bundle's, on the
// landscape screen's live preview the theme's preview bundle's ("<theme>PreviewLand_D" ...).
void CheckThemeLandBitmaps(const Datum* pTheme)
{
    XString land, preview;
    QelScript::ToString("Theme.LandscapeBundleName", pTheme, land);
    QelScript::ToString("Theme.PreviewBundle", pTheme, preview);
    const std::string theme = pTheme->GetName().CStr();
    CheckThemeBitmaps(land.CStr(), theme.c_str(), {"Land_D", "Land_N", "Land_Mat", "Indestructible_D", "Indestructible_N"});
    CheckThemeBitmaps(preview.CStr(), theme.c_str(),
                      {theme + "PreviewLand_D", theme + "PreviewLand_N", theme + "PreviewLand_Mat"});
}

// Each theme, made the current one, answers every key the game reads of it: the key readers
// report what they miss, the keys only the resource loads read are read here. Its edge files
// and its physics objects load.
constexpr const char* kLoadingBackingBundle = "bundles:/Gui.bdl";

void CheckThemes(const char* pszName)
{
    static const char* const kLoadedKeys[] = {
        "Theme.BundleName",        "Theme.ExtrasBundleName",  "Theme.LandscapeBundleName", "Theme.PreviewBundle",
        "Theme.Skylight",          "Theme.WaterReflection",   "Theme.WaterReflectionCavern",
        "Theme.RippleColour",      "Theme.ColourAdjustGrid",  "Theme.MusicTrack",          "Theme.MusicSoundGroup",
        "Theme.AmbientTrack",      "Theme.AmbientReverb",     "Theme.AmbientSoundGroup",   "Theme.PhysicsSoundGroup",
        "Theme.IntroTrack",        "Theme.Debris",            "Theme.Physics.Friction",    "Theme.Physics.GravityFactor",
        "Theme.Physics.Restitution",
    };
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);
    pGroups->LoadScriptLibrary("scripts:/Scripts/", "GenericPhysicsObjects.txt");
    PreviewLandData checkedLand;
    LandData* const pSavedLand = g_LandData;
    g_LandData = &checkedLand;
    // The loading screen's backing of each theme, in the bundle loaded all through a match's loading.
    const std::set<std::string> guiMeshes = ReadMeshNames(kLoadingBackingBundle);
    for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_Theme); ++i) {
        const Datum* pTheme = ResourceGroupMan::GetGroup(kResourceType_Theme, i);
        if (!guiMeshes.contains(std::string("Loading") + pTheme->GetName().CStr()))
            QelScript::ReportFailure("ContentCheck::Themes : *** FAILURE ***\n\t...'%s' has no loading screen backing "
                                     "'Loading%s' in %s\n",
                                     pTheme->GetName().CStr(), pTheme->GetName().CStr(), kLoadingBackingBundle);
        checkedLand.m_ThemeHash = pTheme->GetName().GetHash();
        XString text;
        for (const char* pszKey : kLoadedKeys) QelScript::ToString(pszKey, pTheme, text);
        ThemeInfo info;
        ThemeMan::GetThemeInfo(info, i);
        CheckThemePhysicsObjects(pTheme, pszName);
        CheckThemeLandBitmaps(pTheme);
        CheckThemeSounds(pTheme);
        CheckThemeDofPresets();
        ThemeMan::GetLandscapeDrownParticle();
        ThemeMan::GetCrustMappedPath();
        ThemeMan::IsCloudBarrier();
        ThemeMan::GetForegroundUniform();
        ThemeMan::GetFastShaderColourScale();
        ThemeMan::GetNativeWidth();
        ThemeMan::GetNativeHeight();
        ThemeMan::GetShadowColour();
        ThemeMan::GetWaterColour();
        ThemeMan::GetDynamicWaterColour();
        ThemeMan::GetBackgroundColour();
        ThemeMan::GetThemeColour();
        XColor4f top{}, bottom{};
        ThemeMan::GetLandscapeColours(top, bottom);
        CheckThemeEdgeFiles();
    }
    g_LandData = pSavedLand;
    ThemeMan::ResetState();
}

// The enumerated tuning of a tree reads: the gadget's completion and, in every "Payload" child,
// the shape and the four behaviours.
void CheckEquipEnumerations(const Datum* pTree)
{
    static const char* const kCompletion[] = {"RetreatTime", "EndOfTurn", "Deselect", "Nothing", "Reequip"};
    static const struct
    {
        const char* pszKey;
        std::vector<const char*> names;
    } kPayloadEnums[] = {{"CollisionShape", {"Circle", "Box", "SpanArray"}},
                         {"FlightBehaviour", {"Fixed", "Facing", "Tumbling"}},
                         {"ImpactBehaviour", {"Bounce", "Explode"}},
                         {"BounceBehaviour", {"Normal", "Sticky", "StickyWithGravity", "Vertical"}},
                         {"SettleBehaviour", {"Normal", "Upright"}}};
    if (!pTree) return;
    uint32_t uIndex = 0;
    if (pTree->FindPath("Gadget")) QELASSERT(XSUCCEEDED(QelScript::ToIndex("Gadget.OnCompletion", pTree, kCompletion, 5, uIndex)));
    uint32_t uCursor = 0;
    while (const Datum* pPayload = pTree->FindNext("Payload", &uCursor)) {
        for (const auto& e : kPayloadEnums) {
            const HRESULT Result = QelScript::ToIndex(e.pszKey, pPayload, e.names.data(), static_cast<uint32_t>(e.names.size()), uIndex);
            QELASSERT(XSUCCEEDED(Result));
        }
    }
}

// What the creature, the team and the gadget read of every equipment: whether it may be held in
// a cavern, in a jump and in a fall, and the tweak-cache hash of its "Poser" child (a missing key
// or child is reported by the read).
void CheckEquipHolding(const Datum* pTree)
{
    static const char* const kHoldKeys[] = {"CanHoldInCave", "CanHoldInJump", "CanHoldInFall"};
    if (!pTree) return;
    bool bValue = false;
    for (const char* pszKey : kHoldKeys) QelScript::ToBool(pszKey, pTree, bValue);
    uint32_t uHash = 0;
    TweakCache::Hash(pTree->FindPath("Poser"), uHash);
}

// The meshes an equipment file names itself: the holder's gadget mesh, the target helper's
// markers, every payload's mesh in flight and a field payload's spark, each a mesh of the bundle
// of the gadgets' and payloads' meshes.
void CheckEquipMeshes(const Datum& tree, const char* pszName)
{
    std::vector<const Datum*> named;
    for (const char* pszPath : {"Poser.ResourceMesh", "Gadget.TargetHelper.UnsetValidState.ResourceName",
                                "Gadget.TargetHelper.UnsetInvalidState.ResourceName",
                                "Gadget.TargetHelper.SetValidState.ResourceName"})
        if (const Datum* pMesh = tree.FindPath(pszPath)) named.push_back(pMesh);
    uint32_t uCursor = 0;
    while (const Datum* pPayload = tree.FindNext("Payload", &uCursor))
        for (const char* pszKey : {"PayloadMesh", "SparkEffect"})
            if (const Datum* pMesh = pPayload->FindPath(pszKey)) named.push_back(pMesh);
    std::erase_if(named, [](const Datum* pMesh) { return pMesh->GetValue().IsEmpty(); });
    if (named.empty()) return;
    const std::set<std::string> meshes = ReadMeshNames(kWeaponsBundle);
    for (const Datum* pMesh : named) CheckNamedMesh(meshes, kWeaponsBundle, pszName, *pMesh, pMesh->GetValue().CStr());
}

// The equipment and standalone payload data load as the gadget and payload managers load them:
// every file there and merged over the defaults, every enumerated key, hold flag and poser readable.
// The meshes the defaults name exist.
void CheckEquipmentData(const char* pszName)
{
    Datum::AddPoolRef();
    if (const QelPtr<Datum> pDefaults = Datum::Load(pszName)) CheckEquipMeshes(*pDefaults, pszName);
    Datum::ReleasePoolRef();
    TweakCache::Clear();
    EquipData::Load();
    PayloadData::Load();
    for (int32_t id = 0; id < static_cast<int32_t>(kEquip_Max); ++id) {
        CheckEquipEnumerations(EquipData::Get(id));
        CheckEquipHolding(EquipData::Get(id));
    }
    for (int32_t id = 0; id < kSP_Max; ++id) CheckEquipEnumerations(PayloadData::Get(id));
    PayloadData::Release();
    EquipData::Release();
    TweakCache::Clear();
}

// Every child of a "Gadget.Chaining" list names an equipment, and its text is a gadget kind: the
// host kinds chain that kind when the player picks the equipment in flight.
void CheckEquipChaining(const Datum& tree)
{
    const Datum* pList = tree.FindPath("Gadget.Chaining");
    for (uint32_t i = 0; pList && i < pList->GetCount(); ++i) {
        const Datum* pEntry = pList->GetAt(i);
        const char* pszEquip = pEntry->GetName().CStr();
        if (!IsEquipId(EquipIdFromName(pszEquip))) {
            QelScript::ReportFailure("ContentCheck::Equipment : *** FAILURE ***\n\t...'%s' of 'Gadget.Chaining' is no equipment\n",
                                     pszEquip);
        } else if (GadgetIdFromName(pEntry->GetValue().CStr()) >= static_cast<int32_t>(kGadget_Max)) {
            QelScript::ReportFailure("ContentCheck::Equipment : *** FAILURE ***\n\t...'%s' of 'Gadget.Chaining' (%s) is no "
                                     "gadget kind\n",
                                     pEntry->GetValue().CStr(), pszEquip);
        }
    }
}

// Every "Payload" child a file writes itself names a payload kind, the meshes it names exist, and
// its "Gadget.Chaining" list names equipment and gadget kinds.
void CheckEquipFile(const char* pszName)
{
    Datum::AddPoolRef();
    if (const QelPtr<Datum> pTree = Datum::Load(pszName)) {
        CheckEquipMeshes(*pTree, pszName);
        CheckEquipChaining(*pTree);
        uint32_t uCursor = 0;
        while (const Datum* pPayload = pTree->FindNext("Payload", &uCursor)) {
            const char* pszKind = QelScript::AsText("PayloadID", pPayload);
            bool bKnown = false;
            for (uint32_t k = kPayload_None + 1; pszKind && k < kPayload_Max; ++k)
                bKnown = bKnown || QelStricmp(pszKind, EquipTable::GetPayloadKindName(k)) == 0;
            if (pszKind && (!bKnown || QelStricmp(pszKind, "[unknown payload]") == 0))
                QelScript::ReportFailure("ContentCheck::Equipment : *** FAILURE ***\n\t...'%s' is no payload kind\n",
                                         pszKind);
        }
    }
    Datum::ReleasePoolRef();
}

// The groups load through the resource-group manager; each names an equipment and says whether it
// is enabled.
void CheckEquipEnabled(const char* pszName)
{
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", pszName);
    for (uint32_t i = 0; i < ResourceGroupMan::GetGroupCount(kResourceType_EquipEnabled); ++i) {
        const char* pszItem = ResourceGroupMan::GetGroup(kResourceType_EquipEnabled, i)->GetName().CStr();
        if (EquipIdFromName(pszItem) == static_cast<int32_t>(kEquip_Max))
            QelScript::ReportFailure("ContentCheck::EquipEnabled : *** FAILURE ***\n\t...'%s' is no equipment\n",
                                     pszItem);
        EquipData::IsEquipEnabled(pszItem);
    }
}

void CheckGrubData(const char*)
{
    GrubData::Load();
    GrubData::Release();
}

// Every mask of every landscape type, chosen, loaded and drawn as the game does: a whole run of
// the generator without a renderer, at both landscape sizes, from a fixed seed, over the first
// theme's edge layers. The mask's reader reports shapes and points beyond their limits, the
// drawing an outline beyond the knot limit; a run must also leave some land.
void CheckMasks(const char*)
{
    static const uint32_t kSizes[][2] = {{LandGen::kSmallWidth, LandGen::kSmallHeight},
                                         {LandGen::kLargeWidth, LandGen::kLargeHeight}};
    const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
    pGroups->LoadScriptLibrary("", "scripts:/Scripts/Themes.txt");
    const Datum* pTheme = ResourceGroupMan::GetGroup(kResourceType_Theme, 0);
    PreviewLandData land;
    land.m_Seed = 1234;
    land.m_ThemeHash = pTheme ? pTheme->GetName().GetHash() : 0;
    LandData* const pSavedLand = g_LandData;
    g_LandData = &land;
    const Landscape3DFactory previousFactory = SetLandscape3DFactory(nullptr);
    {
        const QelPtr<TaskManager> pTasks = new TaskManager();
        pTasks->SetUpdateType(kUpdateTypeLogical);
        const QelPtr<IXUnknown> pObject = LandscapeMan::c_class.CreateInstance();
        const QelPtr<LandscapeMan> pMan = static_cast<LandscapeMan*>(static_cast<IXSerializable*>(pObject.operator->()));
        pMan->Start();
        const QelPtr<RandomLandscape> pGenerator = new RandomLandscape();
        for (uint32_t uType = 0; uType < 4; ++uType) {
            for (uint32_t uVariant = 0; uVariant < RandomLandscape::CountMaskVariants(uType); ++uVariant) {
                for (const auto& size : kSizes) {
                    land.m_LandType = uType;
                    land.m_MaskVariant = uVariant;
                    land.m_Width = size[0];
                    land.m_Height = size[1];
                    pMan->CreateLandscape(size[0], size[1]);
                    pTasks->SeedLogicalRandom(land.GetSeed());
                    pGenerator->Generate(true, &land, false);
                    for (uint32_t uUpdates = 0; pGenerator->IsBusy() && uUpdates < 1000; ++uUpdates)
                        pGenerator->LogicalUpdate(0);
                    if (pMan->GetLandscape().GetSpanArray().GetNumNodes() != 0) continue;
                    QelScript::ReportFailure("ContentCheck::Masks : *** FAILURE ***\n\t...variant %u of landscape "
                                             "type %u gives no land at %u x %u\n",
                                             uVariant, uType, size[0], size[1]);
                }
            }
        }
        pMan->End();
    }
    SetLandscape3DFactory(previousFactory);
    g_LandData = pSavedLand;
    ThemeMan::ResetState();
}

// The default controls bind every one of the user manager's channels for a keyboard-and-mouse
// user (pad 2), with the translator's sources and the user's own "AnyInput" source, and names no
// channel the user manager does not register.
void CheckDefaultBindings(const char*)
{
    InputSystem::Initialise();
    if (const Datum* pTree = DefaultBindings::GetTree()) {
        const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();
        UserMan::Initialise();
        for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
            const char* pszName = pTree->GetAt(i)->GetName().CStr();
            if (InputSystem::FindChannel(pszName) == InputSystem::kNoChannel)
                QelScript::ReportFailure("ContentCheck::DefaultBindings : *** FAILURE ***\n\t...'%s' is no channel\n",
                                         pszName);
        }
        const uint32_t uPeep = UserMan::CreatePcPeep();
        const QelPtr<InputBinder> pBinder = UserMan::CreateDefaultBinder(uPeep);
        for (uint32_t i = 0; pBinder && i < InputSystem::GetChannelCount(); ++i) {
            if (!pBinder->GetMapper(i))
                QelScript::ReportFailure("ContentCheck::DefaultBindings : *** FAILURE ***\n\t...'%s' does not bind\n",
                                         InputSystem::GetChannel(i));
        }
        UserMan::Shutdown();
    }
    InputSystem::Shutdown();
}

// The control-text helper has an entry for each control tag, and names only the user manager's
// channels in them.
void CheckControlTextEntries()
{
    const QelPtr<Datum> pHelper = Datum::Load(PCControlTextHelper::kHelperFile);
    if (!pHelper) return;
    const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();
    UserMan::Initialise();
    for (const char* pszTag : PCControlTextHelper::kTags) {
        std::string name = pszTag;
        std::erase(name, '%');
        const Datum* pEntry = pHelper->FindNext(name.c_str());
        if (!pEntry)
            QelScript::ReportFailure("ContentCheck::ControlTextHelper : *** FAILURE ***\n\t...'%s' has no entry\n",
                                     name.c_str());
        for (uint32_t i = 0; pEntry && i < pEntry->GetCount(); ++i) {
            const char* pszChannel = pEntry->GetAt(i)->GetName().CStr();
            if (InputSystem::FindChannel(pszChannel) == InputSystem::kNoChannel)
                QelScript::ReportFailure("ContentCheck::ControlTextHelper : *** FAILURE ***\n\t...'%s' of '%s' is no channel\n",
                                         pszChannel, name.c_str());
        }
    }
    UserMan::Shutdown();
}

void CheckControlTextHelper(const char*)
{
    // The input system holds the tree pool the helper file is read into.
    InputSystem::Initialise();
    CheckControlTextEntries();
    InputSystem::Shutdown();
}

// The control remapping rules: the two not-remappable lists and at least one group of shareable
// controls, each naming only the user manager's channels (the lists by value, the groups by name).
void CheckControlRemapEntries(const Datum& rules)
{
    const auto Check = [](const char* pszChannel, const char* pszWhere) {
        if (InputSystem::FindChannel(pszChannel) == InputSystem::kNoChannel)
            QelScript::ReportFailure("ContentCheck::ControlRemap : *** FAILURE ***\n\t...'%s' of '%s' is no channel\n",
                                     pszChannel, pszWhere);
    };
    for (const char* pszList : {"KeyboardNotRemappableList", "GamePadNotRemappableList"}) {
        const Datum* pList = rules.FindNext(pszList);
        if (!pList)
            QelScript::ReportFailure("ContentCheck::ControlRemap : *** FAILURE ***\n\t...'%s' is missing\n", pszList);
        for (uint32_t i = 0; pList && i < pList->GetCount(); ++i) Check(pList->GetAt(i)->GetValue().CStr(), pszList);
    }
    uint32_t uCursor = 0;
    uint32_t uGroups = 0;
    while (const Datum* pGroup = rules.FindNext("ControlActionShareable", &uCursor)) {
        ++uGroups;
        for (uint32_t i = 0; i < pGroup->GetCount(); ++i) Check(pGroup->GetAt(i)->GetName().CStr(), "ControlActionShareable");
    }
    if (uGroups == 0)
        QelScript::ReportFailure("ContentCheck::ControlRemap : *** FAILURE ***\n\t...no 'ControlActionShareable' group\n");
}

void CheckControlRemap(const char* pszFile)
{
    InputSystem::Initialise();
    {
        const QelPtr<Datum> pRules = Datum::Load(pszFile);
        if (!pRules) QelScript::ReportFailure("ContentCheck::ControlRemap : *** FAILURE ***\n\t...'%s' does not load\n", pszFile);
        const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();
        UserMan::Initialise();
        if (pRules) CheckControlRemapEntries(*pRules);
        UserMan::Shutdown();
    }
    InputSystem::Shutdown();
}

// The render-pass script parses at 1280 x 720 with the game's callbacks registered (as no-ops),
// holds every pass, canvas and layer the game's code finds by name, and at most 80 layers (the
// resource manager sets up two cull bins per layer, 161 in all).
void CheckSceneScriptNoOp(SceneLayerCallback*, XString) {}

void ReportSceneScript(const char* pszWhat, const char* pszName)
{
    QelScript::ReportFailure("ContentCheck::SceneScript : *** FAILURE ***\n\t...%s%s\n", pszWhat, pszName);
}

void CheckSceneScript(const char* pszName)
{
    static const char* const kLayers[] = {
        "AAPass:AALayer", "BackgroundShadow:Shadow", "BlurDownSample:Blit", "BlurWaterH:WaterFront",
        "BlurWaterV:WaterFront", "DepthForWaterPass:BlitWaterDepth", "Fluid13:VelocityPush", "Fluid1:Advect",
        "Fluid6:CalculatePressure", "Fluid7:NOP", "ForegroundShadow:Shadow", "GlobalLighting:GlobalLighting",
        "HorizontalBlur2:Blur", "HorizontalBlur:Blur", "Main:3D", "Main:3DAlpha", "Main:FrontGrubs",
        "Main:FullScreenQuad", "Main:Grubs", "Main:GuiBackground", "Main:Landscape", "Main:PhysicsLinks",
        "Main:Sorted", "Main:Wind", "MainBack2:Foreground", "MainBack2:Weapons", "MainBack:Accessories",
        "MainBack:Background", "MainBack:BackgroundSnow", "MainBack:BlitBackground", "MainBackWater:WaterBack",
        "MoviePlayer:Shader", "PostProcess:3DCursors", "PostProcess:Blur", "PostProcess:CombineLayers",
        "PostProcess:DebugText", "PostProcess:Fade", "PostProcess:Gui1", "PostProcess:Gui2", "PostProcess:Gui3",
        "PostProcess:GuiBackFade", "PostProcess:GuiForeground", "PostProcess:GuiForeground2", "PostProcess:Hud",
        "PostProcess:Hud2", "PostProcess:Loading", "PostProcess:Marshy", "PostProcess:Popup1", "PostProcess:Popup2",
        "PostProcess:PostSmokeParticles", "PostProcess:Refraction", "PostProcess:ReplayHUD",
        "PostProcess:WaterBubbles", "PostProcess:WindEffects", "RenderPressureInput:SmokePressure",
        "RenderSmokeInput:ForegroundParticles", "RenderVelocityInput:SmokeVelocity", "RenderWater:WaterFront",
        "SmokeProcessing:SmokeProcessing", "VerticalBlur2:Blur", "VerticalBlur:Blur", "SoftenVelocity1",
        "SoftenVelocity2", "SoftenPressure1", "SoftenPressure2",
    };
    static const char* const kPasses[] = {
        "ForegroundShadow", "BackgroundShadow", "OffscreenBackColourOnly", "InitialFluidClear", "InitialSmokeClear",
        "FluidClear2", "FluidClear3", "FluidClear4", "FluidClear5", "SmokeProcessing", "PostProcess", "AAPass",
        "DepthForWaterPass",
    };
    static const char* const kCanvases[] = {"AACanvas", "Smoke1", "Smoke2"};
    static const char* const kSurfaces[] = {"AASurfaceCol", "AASurfaceDepth", "OSC",       "OSD",      "BlurCol1",
                                            "BlurCol2",     "BlurCol3",       "Smoke1Col", "Smoke2Col", "SmokeInputCol",
                                            "Velocity1Col", "Water3Col",      "ILC",       "BlurDepth", "Shadow",
                                            "Velocity2Col", "Pressure1Col",   "Pressure2Col", "DivergenceCol", "VEC",
                                            "PRC",          "Water1Col",      "Water2Col"};

    std::string text;
    if (!ReadCheckedText(pszName, text)) return ReportSceneScript("cannot read ", pszName);

    SceneScript* pScript = new SceneScript(1280, 720);
    pScript->AddRef();
    for (const char* pszCallback : {"ClearZ", "DisableActivePass", "UpdateLandscape", "EnableAlphaWrite", "DisableAlphaWrite"})
        pScript->RegisterCallback(&CheckSceneScriptNoOp, pszCallback);
    SceneScript::SetDiagnosticSink([](const char* pszLine) { ReportSceneScript("", pszLine); });
    const HRESULT hrParse = pScript->Parse(text.c_str());
    SceneScript::SetDiagnosticSink(nullptr);
    // A script that does not parse lacks whatever followed the fault: its diagnostics say enough.
    if (XFAILED(hrParse)) {
        ReportSceneScript("does not parse: ", pszName);
        pScript->Release();
        return;
    }
    for (const char* pszLayer : kLayers)
        if (!pScript->FindLayer(pszLayer)) ReportSceneScript("lacks the layer ", pszLayer);
    for (const char* pszPass : kPasses)
        if (!pScript->FindPass(pszPass)) ReportSceneScript("lacks the pass ", pszPass);
    for (const char* pszCanvas : kCanvases)
        if (!pScript->FindCanvas(pszCanvas)) ReportSceneScript("lacks the canvas ", pszCanvas);
    for (const char* pszSurface : kSurfaces)
        if (!pScript->FindSurface(pszSurface)) ReportSceneScript("lacks the surface ", pszSurface);
    if (pScript->GetLayerCount() > 80) ReportSceneScript("holds more than 80 layers in ", pszName);
    pScript->Release();
}

// The start-up configuration: its words, as the game cleans and splits them, must all be switches
// the game or the engine knows.
void CheckStartConfig(const char* pszName)
{
    std::string text;
    if (!ReadCheckedText(pszName, text)) {
        QelScript::ReportFailure("ContentCheck::StartConfig : *** FAILURE ***\n\t...cannot read %s\n", pszName);
        return;
    }
    XCmdLine words;
    words.Split(CleanConfigText(text).c_str());
    for (uint32_t i = 0; i < words.GetArgCount(); ++i) {
        const std::string word = words.GetArg(i).CStr();
        const XString key(word.substr(0, word.find(':')).c_str());
        if (!GameApp::IsKnownSwitch(key))
            QelScript::ReportFailure("ContentCheck::StartConfig : *** FAILURE ***\n\t...'%s' is no switch the game knows\n",
                                     key.CStr());
    }
}

// A developer start's level, read and built as the game flow reads and builds it: a level that
// names its teams makes a match that validates, from a scheme of the list and records of the
// stable.
void CheckLevel(const char* pszName)
{
    std::string error;
    QelScript::Datum::AddPoolRef();
    {
        const QelPtr<QelScript::Datum> pLevel = QelScript::Datum::Load(pszName);
        MatchChoices choices;
        if (!pLevel) {
            error = "it does not load";
        } else if (pLevel->FindPath("Teams") && MatchChoices::Read(*pLevel, choices, error)) {
            const QelPtr<ResourceGroupMan> pGroups = new ResourceGroupMan();
            pGroups->LoadScriptLibrary("scripts:/Scripts/", "Themes.txt");
            pGroups->LoadScriptLibrary("scripts:/Scripts/Equip/", "EquipEnabled.txt");
            choices.seed = 1;
            choices.Build(error);
            MatchSpec::Kill();
            UserMatchParameters::Reset();
            UserDataCache::ReleaseAIStables();
            SchemeMan::Shutdown();
        }
    }
    QelScript::Datum::ReleasePoolRef();
    if (!error.empty())
        QelScript::ReportFailure("ContentCheck::Level : *** FAILURE ***\n\t...%s makes no match: %s\n", pszName,
                                 error.c_str());
}

// The news ticker's settings, read as the ticker reads them: every key is required.
void CheckNewsTicker(const char* pszName)
{
    FeNewsTickerConfig config;
    if (const uint32_t uMissing = config.Load(pszName))
        QelScript::ReportFailure("ContentCheck::NewsTicker : *** FAILURE ***\n\t...%u of its keys do not read in %s\n",
                                 uMissing, pszName);
    if (config.SlideFrames == 0 || config.ScrollSpeed <= 0.0f)
        QelScript::ReportFailure("ContentCheck::NewsTicker : *** FAILURE ***\n\t...the tape never slides in or never scrolls\n");
}

constexpr ContentChecker kCheckers[] = {
    {"*.cfg", CheckStartConfig},
    {"Levels/*.txt", CheckLevel},
    {"commondata/Scripts/GameOptions.txt", CheckGameOptions},
    {"commondata/Scripts/Water.txt", CheckWaterFile},
    {"commondata/Scripts/Background.txt", CheckBackgroundSettings},
    {"commondata/Scripts/GFXRendererOptions.txt", CheckRendererOptions},
    {"commondata/Scripts/FrontendDof.txt", CheckFrontendDof},
    {"commondata/Scripts/TeleportInHelper.txt", CheckTeleportInHelper},
    {"commondata/Scripts/HUD.txt", CheckHudSettings},
    {"commondata/Scripts/NewsTicker.txt", CheckNewsTicker},
    {"commondata/Efmv/SceneLibrary.txt", CheckSceneLibrary},
    {"commondata/AIStables.txt", CheckComputerTeams},
    {"commondata/Scripts/AI/CpuCharacter.txt", CheckCpuCharacters},
    {"commondata/Scripts/AI/WeaponPriorityWeights.txt", CheckWeaponPriorityWeights},
    {"commondata/Scripts/AI/CpuNumberOfTestsPerWeapon.txt", CheckTestsPerWeapon},
    {"commondata/Scripts/Themes.txt", CheckThemes},
    {"commondata/Scripts/Speech.txt", CheckSpeechBanks},
    {"commondata/Scripts/GrubClasses.txt", CheckGrubClasses},
    {"commondata/Scripts/GraveStones.txt", CheckGravestones},
    {"commondata/Scripts/GrubAttachments.txt", CheckAttachments},
    {"commondata/Scripts/VictoryDances.txt", CheckVictoryDances},
    {"commondata/Scripts/Campaigns.txt", CheckCampaigns},
    {"commondata/Scripts/Vuzoz.txt", CheckForts},
    {"commondata/Vuzoz/*.bin", CheckFortHalf},
    {"commondata/Scripts/DefaultBindings.txt", CheckDefaultBindings},
    {"commondata/Scripts/PCControlTextHelper.txt", CheckControlTextHelper},
    {"commondata/Scripts/ControlRemap.txt", CheckControlRemap},
    {"commondata/InitSave.txt", CheckInitialSave},
    {"commondata/Scripts/ProgressLocks.txt", CheckProgressLocks},
    {"commondata/Scripts/FeToys.txt", CheckToyFile},
    {"commondata/Scripts/Themes/*.txt", CheckToyFile},
    {"commondata/Scripts/Moods.txt", CheckMoods},
    {"commondata/Scripts/Grub.txt", CheckGrubData},
    {"commondata/Scripts/equip/defaults.txt", CheckEquipmentData},
    {"commondata/Scripts/equip/EquipEnabled.txt", CheckEquipEnabled},
    {"commondata/Scripts/equip/*.txt", CheckEquipFile},
    // The masks are checked through their list, as the generator finds them.
    {"commondata/Scripts/masks/Masks.txt", CheckMasks},
    {"commondata/Scripts/masks/*.txt", nullptr},
    // The scheme list is a resource-group file, not a scheme.
    {"commondata/Scripts/Schemes/SchemeList.txt", CheckSchemeList},
    {"commondata/Scripts/Schemes/*.txt", CheckScheme},
    {"commondata/StoryGrammar.lef", CheckRuleGrammar},
    {"commondata/WeaponCache.aim", CheckWeaponCache},
    {"commondata/Scripts/GenericPhysicsObjects.txt", CheckPhysicsTemplates},
    {"commondata/Spans/*.pob", CheckPhysicsShape},
    {"commondata/Scripts/SceneScript.xss", CheckSceneScript},
    {"DataPC/Bundles/BundleStrings.qel", CheckBundleStrings},
    {"DataPC/Bundles/ShaderProgLibrary.qel", nullptr, CheckShaderProgLibrary},
    {"DataPC/Bundles/PostProcessShaderLib.qel", nullptr, CheckShaderInstanceLibrary},
    {"DataPC/Bundles/WeaponParticles.bdl", nullptr, CheckParticleEffectBundle},
    {"DataPC/Bundles/*.bdl", CheckBundle},
    {"DataPC/FrontEnd.gui", nullptr, CheckFrontEndGui},
    {"DataPC/language/AllText*.bin", nullptr, CheckTextTable},
    // The lip-sync tables are read with their groups, through the description. A take is held to its
    // source alone: a take that passed stands until it or its source changes.
    {"Audio/PC/Fracas.fev", nullptr, CheckEventDescription},
    {"Audio/PC/Sfx/*.ogg", nullptr, CheckSoundTake, true},
    {"Audio/PC/Music/*.ogg", nullptr, CheckMusic, true},
    // One row a speech bank ("audio/PC/Speech/<Bank>.speech.txt"): a pattern spans no folder.
    {"Audio/PC/Speech/Classic/*.ogg", nullptr, CheckSpeechTake, true},
    {"Audio/PC/Speech/Chirpy/*.ogg", nullptr, CheckSpeechTake, true},
    {"Audio/PC/Speech/Narrator/*.ogg", nullptr, CheckSpeechTake, true},
    {"DataPC/Movies/*.wmv", CheckMovie},
    {"MatronConfig.txt", nullptr, CheckPlatformForms},
    {"commondata/AppletConfig.txt", CheckPlatformConfig},
    // Read by the matron through "commondata/AppletConfig.txt".
    {"SwitchMsWin.txt", nullptr},
    {"TargetSteam.txt", nullptr},
};

}  // namespace

bool ReadCheckedText(const char* pszName, std::string& text)
{
    IXStream* pOpened = nullptr;
    const HRESULT hrOpen = GetDefaultFileSystemStorage()->OpenStream(pszName, kStorageMode_Read, &pOpened);
    QelPtr<IXStream> pStream;
    pStream.Attach(pOpened);
    XStreamStats stats{};
    if (XFAILED(hrOpen) || XFAILED(pStream->Stat(&stats))) return false;
    text.assign(static_cast<size_t>(stats.nSize), '\0');
    uint32_t uRead = 0;
    return XSUCCEEDED(pStream->Read(text.data(), static_cast<uint32_t>(text.size()), &uRead)) && uRead == text.size();
}

std::span<const ContentChecker> GetContentCheckers()
{
    return kCheckers;
}
