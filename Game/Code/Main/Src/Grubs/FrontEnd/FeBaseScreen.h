#pragma once
// The GUI item of every front-end screen and pop-up: a form that also carries the screen's
// description for the screen stack and the background (whether it is a dialog laid over the
// screen below it, the background scene's name and placement, the child every GUI user's focus
// starts on) and its cut into up to two 3-D panels, the fragments.
//
// Type tree: FeBaseScreen, FormItemImpl, GridItemImpl, ListItemImpl, BaseItemImpl, ObjectImpl.
// Code tests for a screen with IsKindOf(FeBaseScreen::g_TypeId).
//
// Record, after the form's fields (32-bit values in the file's byte order):
//   dialog flag          u8 (not 0: a dialog)
//   background name      u32 length n, n bytes (a scene name; "POSITION" stands for none)
//   initial focus        u32, the Gui::Hash of a child's name
//   background position  3 float32 (x, y, z)
//   background rotation  2 float32 in degrees: the turn about y, then about x
//   maximum fragments M  u32, at most kMaxFragments
//   fragment count N     u32, 1 to M
//   bounds               N + 1 float32, then M - N float32 that are skipped
//   fragments            N records {x, y, z, angle in degrees}, then M - N records skipped
// Counts out of range are reported and repaired in this order: M above kMaxFragments is reported
// ("uMaxFragments <= kMaxFragments") and kept, since it only says how much to skip; N above M is
// reported ("m_uNumFragments <= uMaxFragments") and becomes M; N above kMaxFragments becomes
// kMaxFragments; N = 0 is reported ("m_uNumFragments != 0") and the screen then has one fragment
// spanning its width, placed by the data's first fragment record when there is one. A record
// that ends early is reported by the cursor; what is missing keeps its initial value (bounds 0),
// and a form part that stopped early leaves the screen's fields unread.
//
// Drawing: every child belongs to one fragment (the first whose right bound, less half the
// screen's width, is not left of the child's x); each fragment is drawn through its own screen
// mode, a turn about the vertical axis and a position in front of the first GUI camera
// (PlaceFragment). A screen that lies under the topmost visible one outside a match is dimmed: a
// cover mesh fades in over it and its "Back" item hides. Screens built while a match runs
// (except the in-match panels) stand as one fragment at kInMatchPosition.
//
// The dim registry holds plain pointers to the live screens' records; every screen takes itself
// out in its destructor.

#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiScreenMode.h"
#include "Grubs/Gui/GuiText.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"
#include "XMath/XMatrix43.h"
#include "XMath/XVector3.h"

#include <cstdint>
#include <vector>

class FeBaseScreen : public Gui::FormItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeBaseScreen");
    static constexpr uint32_t kMaxFragments = 2;

    // One panel of the screen: where it stands and its turn about the vertical axis.
    struct Fragment
    {
        XVector3f Position{0.0f, 0.0f, 0.0f};
        float Angle = 0.0f;  // degrees
    };

    static constexpr uint32_t kDimRegistrySize = 32;
    static constexpr float kDimTarget = 0.5f;
    static constexpr float kDimStep = 0.05f;
    static constexpr float kBackSeconds = 0.3f;
    // Where a screen built in a match stands: on the plane the front end's screens stand on (the
    // GUI cameras look along +Z, so a screen behind z 0 is never seen), a little raised.
    static constexpr XVector3f kInMatchPosition{0.0f, 20.0f, 375.0f};
    // The cover of a dimmed screen: its clips, posed at their times, and the fade's material float.
    static constexpr const char* kCoverupMesh = "FEPanelCoverup";
    static constexpr const char* kCoverupClips[] = {"Width", "Height"};
    static constexpr float kCoverupClipTimes[] = {4.0f, 3.0f};
    static constexpr const char* kCoverupMaterial = "FE_Flat_PanelGlow";
    static constexpr const char* kCoverupFade = "FadeNum";
    // How much nearer the GUI cameras than the screen's plane the cover stands: in front of the
    // screen's deepest items (the creature previews), well behind the cameras' near plane.
    static constexpr float kCoverupLift = 100.0f;

    explicit FeBaseScreen(Gui::DataCursor& Cursor);
    // Out of the dim registry (the later slots move down), which is updated.
    ~FeBaseScreen() override;

    // The type library's factory: a new screen from its record, no reference yet.
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // The transitions' animation, the pointer mode, "Back", and cancel turned into a back event
    // that the handler sees first (HandleEvent's table in FeBaseScreen.cpp).
    bool HandleEvent(Gui::BaseEventImpl* Event) override;
    // The GUI's flag update; a change of the shown bit updates the dimming.
    void SetFlags(uint32_t FlagsToSet, uint32_t FlagsToClear) override;
    // The children fragment by fragment, each through its placement, then the cover mesh.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    // Every child's Unload, then the cover mesh goes.
    void Unload() override;

    // With a matrix the fragments are placed through it (after their own placement); null places
    // them plainly again.
    void SetPopupMatrix(const XMatrix43f* pMatrix);
    void ClearPopup();
    // The screen's own fly-in (or fly-out) on its "PopupLocator" rig; no input lock.
    void PlayPopupAnim(bool bOut);
    void StepPopupAnim();
    bool IsPopupActive() const { return m_bPopupActive != 0; }

    // Fragment 0's position ((0, 0, 0) without a fragment), and a new one for it.
    XVector3f GetFragmentPosition() const;
    void SetFragmentPosition(float x, float y, float z);
    void PlaceFragment(uint32_t uFragment);
    // What fragment f's children are drawn with; f below the count.
    const Gui::ScreenMode& GetFragmentPlacement(uint32_t uFragment) const;
    // The fragment of the child at the index; the count (no fragment) for a bad index.
    uint32_t GetChildFragment(int32_t Index) const;

    // The screen neither dims the one under it nor is dimmed, for good.
    void ExcludeFromDimming();
    void SetShowBack(bool bShowBack) { m_bShowBack = bShowBack ? 1 : 0; }
    bool IsDimmed() const { return m_DimRecord.uDimmed != 0; }
    float GetDimCurrent() const { return m_DimCurrent; }
    float GetDimTarget() const { return m_DimTarget; }
    bool IsPauseScreen() const;

    // The registry's occupied slots (tests and the fuzzer).
    static uint32_t GetDimRegistryCount();

    bool IsDialog() const { return m_bDialog != 0; }
    // Empty for a screen that names no background.
    const Gui::Text& GetBackgroundName() const { return m_BackgroundName; }
    const XVector3f& GetBackgroundPosition() const { return m_BackgroundPosition; }
    // Radians: x the turn about x, y the turn about y, z 0.
    const XVector3f& GetBackgroundRotation() const { return m_BackgroundRotation; }
    uint32_t GetInitialFocus() const { return m_InitialFocus; }

    uint32_t GetFragmentCount() const { return m_uNumFragments; }
    // The x of the cut before fragment f (f up to the count): fragment f spans bound f to f + 1.
    float GetFragmentBound(uint32_t uIndex) const;
    // Fragment f, f below the count; a default fragment otherwise.
    Fragment GetFragment(uint32_t uIndex) const;

protected:
    Fragment& EditFragment(uint32_t uIndex) { return m_Fragments[uIndex]; }

private:
    struct DimRecord
    {
        uint8_t uVisible = 1;
        uint8_t uDimmed = 0;
        uint8_t uTakesPart = 1;
        FeBaseScreen* pScreen = nullptr;
    };

    void ReadScreen(Gui::DataCursor& Cursor);
    void ReadFragments(Gui::DataCursor& Cursor);
    void AssignChildFragments();
    void FocusInitialChild();
    void LayOutForMatch();
    void PlaceAllFragments();
    void EnterDimRegistry();
    void LeaveDimRegistry();
    static void UpdateScreenDimming();
    void HidePadPrompts();
    void CreateCoverup();
    int32_t DrawCoverup(int32_t Order);
    void ShowOrHideBack();
    bool HandleTransition(Gui::BaseEventImpl* Event, bool& bResult);
    bool HandleInputClick(Gui::BaseEventImpl* Event);
    void ShowCrewEmblem(const Gui::BaseEventImpl* Event);
    Gui::BaseItemImpl* FindBack() const;

    uint8_t m_bDialog = 0;
    Gui::Text m_BackgroundName;
    uint32_t m_InitialFocus = Gui::Hash::kSeed;
    XVector3f m_BackgroundPosition{0.0f, 0.0f, 0.0f};
    XVector3f m_BackgroundRotation{0.0f, 0.0f, 0.0f};
    uint32_t m_uNumFragments = 0;
    float m_FragmentBounds[kMaxFragments + 1] = {};
    Fragment m_Fragments[kMaxFragments];

    QelPtr<IXMeshInstance> m_AnimMesh;
    int32_t m_AnimId = -1;
    std::vector<uint32_t> m_ChildFragment;
    Gui::ScreenMode m_FragmentPlacement[kMaxFragments];
    uint8_t m_bPopupActive = 0;
    Gui::Transform3D m_PopupMatrix;
    uint8_t m_bPointerOverBack = 0;
    uint8_t m_bShowBack = 1;
    DimRecord m_DimRecord;
    QelPtr<IXMeshInstance> m_Coverup;
    float m_DimCurrent = 0.0f;
    float m_DimTarget = 0.0f;
    uint8_t m_bCoverupFailed = 0;
};

// A one-fragment screen whose panel swings smoothly, about its centre, to the angle its owner
// sets: each drawn frame closes a tenth of the remaining turn. It answers as an FeBaseScreen.
class FeWeaponPanelScreen : public FeBaseScreen
{
public:
    explicit FeWeaponPanelScreen(Gui::DataCursor& Cursor);
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;

    // Degrees.
    void SetTargetAngle(float fDegrees) { m_TargetAngle = fDegrees; }
    float GetTargetAngle() const { return m_TargetAngle; }

private:
    float m_TargetAngle = 0.0f;
    XVector3f m_BasePosition{0.0f, 0.0f, 0.0f};
};

// The front end as the playable intro leaves it: the peeps it gave the mission's other teams are
// signed out (PlayableIntroHelper::QueuedPeeps); then for the peep who played it (a peep index
// below 7 that is active): its team's entry in the user data cache loses the lock the intro held, and
// its gamer's save records the intro as completed and the platform is told the player is back in
// the front end ("FrontEndArea" = "FrontEndGeneral"). Another peep changes nothing.
void FeOnIntroEnd(uint32_t uPeep);
