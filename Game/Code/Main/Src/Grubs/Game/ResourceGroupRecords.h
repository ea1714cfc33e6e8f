#pragma once
// The typed records that ResourceGroupMan's readers fill from resource groups. Texts point into
// the group's tree (no copy): they stay valid while the groups are loaded. A reader sets every
// field to the default given here before it reads, except the toy readers, which fill only their
// own part of a ToyInfo.

#include "XMath/XVector3.h"

#include <cstdint>
#include <cstring>

// Block "GrubClass" of a creature class.
struct GrubClassInfo
{
    const char* Name = nullptr;
    const char* Desc = nullptr;
    const char* MeshResource = nullptr;
    const char* ElectrocutedMeshResource = nullptr;
    const char* ShortName = nullptr;
    float DefaultCoyness = 0.0f;
    float DefaultEyeZone = 0.0f;
    float DefaultBlendRate = 0.03f;
    float DefaultNeckInertia = 2.0f;
    float DefaultNeckBlend = 6.0f;
    float EyeLevel = 9.0f;
    float SpeechPitch = 0.0f;
};

// Block "Attachment" of a creature accessory (a hat, glasses, a moustache, a trinket). The mapped
// path is the variant's ("?MappedPath_<variant>") when the group has one.
struct GrubAttachmentInfo
{
    // The key of the accessory the round's vital creature wears in place of its team's head
    // accessory: the match's mark, never a uniform a team chooses or is given.
    static constexpr const char* kVitalKey = "Vital01";
    static bool IsVitalKey(const char* pszKey) { return pszKey && std::strcmp(pszKey, kVitalKey) == 0; }

    const char* GroupName = nullptr;  // the accessory's key
    const char* Name = nullptr;
    const char* Desc = nullptr;
    const char* Resource = nullptr;
    const char* MappedPath = nullptr;
    const char* Locator = nullptr;
    bool CoversHead = false;
    bool CoversEyes = false;
    bool CoversMouth = false;
    float FEScaleMultiplier = 1.0f;
    XVector3f FEOffset = {0.0f, 0.0f, 0.0f};
    XVector3f FERotation = {0.0f, 0.0f, 0.0f};
    const char* FEToyLocator = nullptr;
    const char* ProgressRequired = nullptr;
};

struct VictoryDanceInfo
{
    const char* GroupName = nullptr;
    const char* Name = nullptr;
    const char* Desc = nullptr;
    const char* AnimName = nullptr;
    const char* MappedPath = nullptr;
    const char* FrontendResource = nullptr;
    const char* ProgressRequired = nullptr;
    float FEScaleMultiplier = 1.0f;
    XVector3f FEOffset = {0.0f, 0.0f, 0.0f};
};

struct SpeechBankInfo
{
    const char* GroupName = nullptr;
    const char* Name = nullptr;
    const char* FileName = nullptr;
    const char* Desc = nullptr;
    const char* SpeechBankName = nullptr;
    const char* ProgressRequired = nullptr;
};

struct HealthBarInfo
{
    const char* Name = nullptr;
    const char* Desc = nullptr;
    const char* GameFile = nullptr;
    const char* FrontendResource = nullptr;
};

struct GravestoneInfo
{
    const char* GroupName = nullptr;
    const char* Name = nullptr;
    const char* Desc = nullptr;
    const char* Resource = nullptr;
    const char* MappedPath = nullptr;
    float FEScaleMultiplier = 1.0f;
    XVector3f FEOffset = {0.0f, 0.0f, 0.0f};
    const char* ProgressRequired = nullptr;
};

struct FortInfo
{
    const char* GroupName = nullptr;
    const char* Name = nullptr;
    const char* Desc = nullptr;
    const char* GameName = nullptr;  // the base name of the fort's files and bundles
    const char* FrontendResource = nullptr;
    const char* MappedPath = nullptr;
    float FEScaleMultiplier = 1.0f;
    XVector3f FEOffset = {0.0f, 0.0f, 0.0f};
    const char* ProgressRequired = nullptr;
};

// User content: the keys lie on the group itself.
struct UgcInfo
{
    const char* GroupName = nullptr;
    const char* Title = nullptr;
    const char* Description = nullptr;
    const char* Author = nullptr;
    const char* UGCHandle_t = nullptr;  // decimal text
    const char* PFileID_t = nullptr;    // decimal text
    float UGCVerion_t = 0.0f;           // the key is spelled so
};

struct CrewTitleInfo
{
    const char* GroupName = nullptr;
    const char* TitleString = nullptr;
};

struct CrewBadgeInfo
{
    const char* GroupName = nullptr;
    const char* Resource = nullptr;
    const char* MappedPath = nullptr;
    const char* ProgressRequired = nullptr;
};

// One mission of a campaign group, with its campaign's data.
struct CampaignInfo
{
    static constexpr uint32_t kMaxGrubClasses = 6;

    const char* GroupName = nullptr;
    uint32_t GroupIndex = 0xFFFFFFFF;
    uint32_t MissionIndex = 0xFFFFFFFF;
    uint32_t MissionCount = 0;
    uint32_t GlobalCampaignSetNumber = 0;
    const char* MissionName = nullptr;
    const char* MappedPath = nullptr;
    const char* MappedScriptPath = nullptr;
    const char* MappedSceneLibraryPath = nullptr;
    const char* MappedPathCopy = nullptr;
    bool TeamSetByScript = true;
    const char* Type = nullptr;
    uint32_t GrubClassCount = 0;
    uint32_t GrubsFromUserTeam = 0xFFFFFFFF;
    const char* GrubClasses[kMaxGrubClasses] = {};
    const char* Title = nullptr;
    const char* Briefing = nullptr;
    const char* Category = nullptr;
    const char* Narration = nullptr;
    bool OverrideCamera = true;
    XVector3f CameraPosition = {0.0f, 0.0f, 0.0f};
    XVector3f CameraAngle = {0.0f, 0.0f, 0.0f};  // radians; only y (about the vertical) is set
    const char* GuiControl = nullptr;
    const char* CampaignProgressRequired = nullptr;
    const char* MissionProgressRequired = nullptr;
    const char* CompletionCriteria = nullptr;
    const char* NextCampaignSet = nullptr;
    const char* Button = nullptr;
    const char* DLCMenuTitle = nullptr;
    uint32_t ButtonHash = 0;  // Gui::Hash of Button
    const char* SetTitle = nullptr;
    const char* PhotoPath = nullptr;
    const char* PhotoName = nullptr;
    const char* PreStartHelpGIDs = nullptr;
    const char* ToyGID = nullptr;
    bool HasToy = false;
    uint32_t BronzeTime = 0;
    uint32_t SilverTime = 0;
    uint32_t GoldTime = 0;
    bool Valid = false;
    const char* LevelBin = nullptr;
    const char* LandscapeTextures = nullptr;
};

// A toy is either a cursor or a moody toy: the two parts share one place in the record.
struct ToyMoodPart
{
    const char* DefaultMoodGID;
    const char* LinkedGID;
};

struct ToyInfo
{
    // base
    const char* GroupName = nullptr;
    const char* ToyType = nullptr;
    const char* Background = nullptr;
    const char* ProgressRequired = nullptr;
    const char* Tag = nullptr;
    // positioned
    const char* AttachTo = nullptr;
    const char* Locator = nullptr;
    XVector3f Position = {0.0f, 0.0f, 0.0f};
    XVector3f Scale = {0.0f, 0.0f, 0.0f};
    bool Movable = false;
    // cursor (0 mouse cursor, 1 highlight) or moody
    union
    {
        uint32_t CursorKind;
        ToyMoodPart Mood = {nullptr, nullptr};
    };
    // creature
    const char* GrubGID = nullptr;
    const char* HeadGID = nullptr;
    const char* EyesGID = nullptr;
    const char* MouthGID = nullptr;
    const char* TrinketGID = nullptr;
    // creature, particle and mesh
    bool UseLighting = false;
    // camera
    bool IntroCamera = false;
    // particle
    const char* ParticleResource = nullptr;
    // mesh
    const char* MeshResource = nullptr;
    bool DrawLast = false;
    const char* LayerName = nullptr;
    const char* MappedPath = nullptr;
};

// One page of a help dialog.
struct HelpPage
{
    const char* GroupName = nullptr;
    const char* TitleText = nullptr;
    const char* HelpText = nullptr;
    const char* SeenID = nullptr;
    const char* NarrationID = nullptr;
    const char* NarrationBank = nullptr;
    bool Seen = false;
};
