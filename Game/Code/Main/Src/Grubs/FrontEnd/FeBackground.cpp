/*
 * Holds the one backdrop scene behind the menus, with its placement, its tint and the two
 * depth-of-field blocks for the title and menu screens. All of it lives in a single state object
 * that the functions share, so the order of calls matters: Init reads the blocks that the
 * depth-of-field loaders later copy into the global tweaks, and Shutdown lets them go. Set and
 * SetWithShadowBounds record name and placement first, then LoadScene makes the mesh from that
 * state and PlaceScene gives it its matrix and colour. The fades run beside this and touch only
 * the effect and the fade manager.
 */
#include "Grubs/FrontEnd/FeBackground.h"

#include "Grubs/FrontEnd/FeTransition.h"
#include "Grubs/FrontEnd/ToyMan.h"
#include "Grubs/Game/DofTweaks.h"
#include "Grubs/Game/FadeMan.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Game/ShadowMan.h"
#include "Grubs/Game/ThemeMan.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Users/UserMan.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <cstring>
#include <string>

namespace {

// An empty szCurrent means that no background is chosen. The reverse does not hold for pInstance:
// it can be null while a name is set, as when Set is called during a match or the mesh could not
// be made.
struct FeBackgroundState
{
    char szCurrent[FeBackground::kNameSize] = {};
    FeBackground::Placement placement;
    QelPtr<IXMeshInstance> pInstance;
    float Tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    QelPtr<QelScript::Datum> pTitleDof;
    QelPtr<QelScript::Datum> pMenuDof;
};

// The state is built on the first call, so it does not depend on the order in which static objects
// of other source files are initialised.
FeBackgroundState& Background()
{
    static FeBackgroundState s_State;
    return s_State;
}

// The main menu's lightmap, and the image name the shaders look it up by.
constexpr const char* kLightmapDescriptor = "LM_MainMenu";
constexpr const char* kLightmapImage = "ThemeLightmap";

// Each entry pairs a script key with a pointer to the DofTweaks member it fills, so one loop can
// read them all and a new value needs only a table row and a new count.
struct DofNumberKey
{
    const char* pszName;
    float DofTweaks::* pValue;
};
struct DofVectorKey
{
    const char* pszName;
    float (DofTweaks::* pValues)[4];
};

constexpr DofNumberKey kDofNumbers[] = {
    {"SharpOffset", &DofTweaks::SharpOffset},
    {"DivScale", &DofTweaks::DivScale},
    {"DofVal", &DofTweaks::DofVal},
    {"CamOff", &DofTweaks::CamOff},
};
constexpr DofVectorKey kDofVectors[] = {
    {"RearSaturation", &DofTweaks::RearSaturation}, {"FrontSaturation", &DofTweaks::FrontSaturation},
    {"FBCRBC", &DofTweaks::FBCRBC},                 {"WaterColA", &DofTweaks::WaterColA},
    {"WaterColB", &DofTweaks::WaterColB},           {"BloomThreshold", &DofTweaks::BloomThreshold},
    {"BloomMult", &DofTweaks::BloomMult},
};
// Four numbers and seven vectors make 11. ReadDepthOfField returns how many it read, so
// kDofKeyCount must stay equal to the tables' total for a full read to be recognised.
static_assert(std::size(kDofNumbers) + std::size(kDofVectors) == FeBackground::kDofKeyCount);

void ReportMissingDofKey(const char* pszKey)
{
    const std::string text = std::string(pszKey) + " not found in DOF tweaks";
    QelAssertFailed(__FILE__, __LINE__, text.c_str());
}

void ApplyDepthOfField(const QelScript::Datum* pBlock)
{
    FeBackground::ReadDepthOfField(pBlock, g_DofTweaks);
    // Set after the read, so the fourth component is 1 whatever the block holds, even when there
    // is no block.
    g_DofTweaks.WaterColB[3] = 1.0f;
    g_bFrontEndDofActive = false;
}

// The block alone is kept: a node holds its own children.
QelPtr<QelScript::Datum> FindDofBlock(QelScript::Datum* pRoot, const char* pszName)
{
    QelPtr<QelScript::Datum> pBlock;
    if (pRoot) pBlock = pRoot->FindNext(pszName);
    return pBlock;
}

// The toys of the background's name play for the GUI user's peep; another peep than before
// refreshes the toys that wear a team's look.
void SelectToys(ToyMan* pToys, uint32_t uGuiUser, const char* pszName)
{
    if (!pToys) return;
    // Kept between calls to notice a change of peep. It starts as kInvalidPeep, so the first valid
    // peep counts as a change.
    static uint32_t s_uToysPeep = kInvalidPeep;
    const uint32_t uPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(uGuiUser));
    if (uPeep != s_uToysPeep) pToys->SetPendingUniformChange();
    s_uToysPeep = uPeep;
    if (!pToys->IsInGame()) pToys->SelectToyGroup(pszName);
}

void CopyName(const Gui::Text& Name)
{
    char (&szCurrent)[FeBackground::kNameSize] = Background().szCurrent;
    // One byte is kept back for the terminator. A longer name is cut to kNameSize - 1 characters,
    // and the cut name is the one LoadScene then asks for.
    const size_t uLength = std::min<size_t>(Name.GetLength(), FeBackground::kNameSize - 1);
    std::memcpy(szCurrent, Name.GetChars(), uLength);
    szCurrent[uLength] = '\0';
}

bool IsInMatch()
{
    // With no game state yet the answer is false, so backgrounds can be loaded before one exists.
    const GameState* pState = GameState::Get();
    return pState && pState->IsState(GameState::kGameState_InMatch);
}

}  // namespace

namespace FeBackground {

void Init()
{
    FeBackgroundState& state = Background();
    FeStartEffect(nullptr, 0.0f);
    std::fill(std::begin(state.Tint), std::end(state.Tint), 1.0f);
    state.szCurrent[0] = '\0';
    state.placement.bMovePending = false;
    // The root is held only for this function; the two blocks found in it stay in the state. If
    // the file cannot be loaded, both searches come back empty too, so three reports follow.
    const QelPtr<QelScript::Datum> pRoot = QelScript::Datum::Load(kDofPath);
    if (!pRoot) QelAssertFailed(__FILE__, __LINE__, "pDofDatum != 0");
    state.pTitleDof = FindDofBlock(pRoot, "Title");
    if (!state.pTitleDof) QelAssertFailed(__FILE__, __LINE__, "g_pTitleScreenDof != 0");
    state.pMenuDof = FindDofBlock(pRoot, "Menu");
    if (!state.pMenuDof) QelAssertFailed(__FILE__, __LINE__, "g_pMenuScreenDof != 0");
}

// The state object is static, so its references are dropped here rather than at process exit. The
// name and placement are left as they are.
void Shutdown()
{
    if (ToyMan* pToys = ToyMan::GetInstance()) pToys->LeaveGroup();
    FeBackgroundState& state = Background();
    state.pInstance = nullptr;
    state.pTitleDof = nullptr;
    state.pMenuDof = nullptr;
}

// During a match only the name and the displayed placement are recorded; the mesh, the toys and
// the target placement stay untouched. Otherwise the old scene goes first, then the new one is
// made and its toys are chosen.
void Set(const Gui::Text& Name, const XVector3f& Position, const XVector3f& Rotation, uint32_t GuiToken)
{
    FeBackgroundState& state = Background();
    // This test has to come before CopyName, which overwrites the name it looks at. A call without
    // a GUI user is expected only while no background is set.
    if (state.szCurrent[0] != '\0' && GuiToken == kNoGuiUser)
        QelAssertFailed(__FILE__, __LINE__, "(QelStrlen(g_CurrentBackground) == 0) || (GuiToken != ~0u)");
    CopyName(Name);
    state.placement.DisplayedPosition = Position;
    state.placement.DisplayedRotation = Rotation;
    if (IsInMatch()) return;

    ToyMan* pToys = ToyMan::GetInstance();
    if (pToys && !pToys->IsInGame()) pToys->LeaveGroup();
    state.pInstance = nullptr;
    // Making the target equal to the displayed placement and clearing the pending mark cancels a
    // move begun for the previous background.
    state.placement.TargetPosition = Position;
    state.placement.TargetRotation = Rotation;
    state.placement.bMovePending = false;
    // LoadScene takes no arguments: it uses the name and displayed placement stored above, so it
    // must follow them.
    LoadScene();
    if (!pToys) pToys = ToyMan::CreateForFrontEnd();
    if (GuiToken != kNoGuiUser) SelectToys(pToys, GuiToken, state.szCurrent);
    FeClearEffect();
}

// Unlike Set, this neither checks for a match nor touches the toys. It also gives the foreground
// and background shadows the same bounds, whose last value follows the height: 240 gives 256.
void SetWithShadowBounds(const Gui::Text& Name, const XVector3f& Position, const XVector3f& Rotation, float fHeight)
{
    FeBackgroundState& state = Background();
    CopyName(Name);
    state.placement.DisplayedPosition = state.placement.TargetPosition = Position;
    state.placement.DisplayedRotation = state.placement.TargetRotation = Rotation;
    state.pInstance = nullptr;
    state.placement.bMovePending = false;
    LoadScene();
    if (ShadowMan* pShadows = ShadowMan::GetInstance()) {
        pShadows->FindLightLocator("Main:GuiBackground", "MainBack:Background");
        const ShadowBounds bounds{{0.0f, 0.0f, -123.0f}, {1024.0f, 512.0f, fHeight + 16.0f}};
        pShadows->ForegroundBounds() = bounds;
        pShadows->BackgroundBounds() = bounds;
    }
    FeClearEffect();
}

// Returns S_OK whether or not a mesh was made, so a caller that needs one must check GetInstance.
// An empty name loads nothing, not even the lightmap; with a name, the lightmap is loaded even if
// the mesh fails.
HRESULT LoadScene()
{
    FeBackgroundState& state = Background();
    if (state.szCurrent[0] == '\0') return S_OK;
    // Both setters clear pInstance before coming here, so the test below does not mistake the
    // previous scene for a new one.
    Gui::RenderAccess::CreateInstanceIn(state.szCurrent, kSceneLayers, IID_IXMeshInstance, state.pInstance);
    if (state.pInstance) {
        state.pInstance->SetActive(true);
        PlaceScene();
    }
    ThemeMan::LoadTexture(kLightmapDescriptor, kLightmapImage);
    return S_OK;
}

// Uses the displayed placement, not the target, and does nothing without a mesh.
void PlaceScene()
{
    FeBackgroundState& state = Background();
    if (!state.pInstance) return;
    // Turned about x, then z, then y; then moved to the position.
    Gui::Transform3D transform;
    const XVector3f& rotation = state.placement.DisplayedRotation;
    transform.SetRotation(rotation.x, rotation.y, rotation.z);
    transform.SetTranslation(state.placement.DisplayedPosition);
    state.pInstance->SetMatrix(Gui::RenderAccess::ToMatrix(transform));
    // A scene of places only (the menus' locators) draws nothing and has no colour to tint.
    if (state.pInstance->HasColourSet())
        state.pInstance->SetColour(state.Tint[0], state.Tint[1], state.Tint[2], state.Tint[3]);
}

// Emptying the name makes LoadScene do nothing and lets Set be called without a GUI user again.
void ClearScene()
{
    FeBackgroundState& state = Background();
    state.pInstance = nullptr;
    state.szCurrent[0] = '\0';
}

// The pointer leads into the shared buffer, so its text changes with the next background; copy it
// to keep it.
const char* GetCurrentName()
{
    return Background().szCurrent;
}

// Gives out the live placement. Writing to it does not move the mesh until PlaceScene runs.
Placement& GetPlacement()
{
    return Background().placement;
}

// Returned as a counted pointer, so a caller's copy keeps the mesh alive after ClearScene.
QelPtr<IXMeshInstance> GetInstance()
{
    return Background().pInstance;
}

// Needs the block Init found. Without it, each key is reported missing and the tweaks keep their
// earlier values, apart from the fixed WaterColB component.
void LoadDepthOfField()
{
    ApplyDepthOfField(Background().pMenuDof);
}

void LoadTitleDepthOfField()
{
    ApplyDepthOfField(Background().pTitleDof);
}

// Reads every key even after one fails, so one call reports all the missing ones. A full block
// returns 11 and a null block returns 0.
uint32_t ReadDepthOfField(const QelScript::Datum* pBlock, DofTweaks& Tweaks)
{
    uint32_t uRead = 0;
    for (const DofNumberKey& key : kDofNumbers) {
        const bool bRead = pBlock && XSUCCEEDED(QelScript::ToNumber(key.pszName, pBlock, Tweaks.*key.pValue));
        if (bRead) ++uRead;
        else ReportMissingDofKey(key.pszName);
    }
    for (const DofVectorKey& key : kDofVectors) {
        const bool bRead = pBlock && XSUCCEEDED(QelScript::ToVector(key.pszName, pBlock, Tweaks.*key.pValues, 4));
        if (bRead) ++uRead;
        else ReportMissingDofKey(key.pszName);
    }
    return uRead;
}

void FadeOut(float fMilliseconds)
{
    // The countdown starts even when there is no fade manager, so the effect's timing does not
    // depend on one.
    FeStartEffect(&FeEffectCountdown, fMilliseconds);
    if (FadeMan* pFades = FadeMan::GetInstance())
        pFades->StartColourFade({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, FeWholeMilliseconds(fMilliseconds),
                                kFadeLayer);
}

void FadeIn(float fMilliseconds)
{
    // Works as FadeOut does, with the two colours passed in the opposite order.
    FeStartEffect(&FeEffectCountdown, fMilliseconds);
    if (FadeMan* pFades = FadeMan::GetInstance())
        pFades->StartColourFade({0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, FeWholeMilliseconds(fMilliseconds),
                                kFadeLayer);
}

}  // namespace FeBackground
