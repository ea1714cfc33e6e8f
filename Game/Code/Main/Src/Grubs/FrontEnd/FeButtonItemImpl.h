#pragma once
// The data-driven button most front-end screens use. Its child mesh "BoxButton" picks a style
// from a fixed table by mesh name (the material and uniform its highlight is written to, the
// shadow colour of its focused text, the rig behind it); the rig plays "Start" when the focus
// arrives, "Idle" (looping) after it and "End" when the focus leaves. Pressed, it tells its chat
// topic, sends kGuiEvent_Activated, and when nobody takes that goes to its target screen (0.3 s)
// or, for the target "BACK", plays the back cue and sends kGuiEvent_BackActivated.
//
// Type tree: FeButtonItemImpl, FeBaseButtonImpl, GridItemImpl, ListItemImpl, BaseItemImpl,
// ObjectImpl. Registered as the GUI item type "FeButtonItemImpl".
//
// Record, after the grid's fields (32-bit values in the file's byte order):
//   target screen   u32, the Gui::Hash of a screen name; "BACK" goes back; 5381 or 0 none
//   no-navigate     u8 (not 0: navigation inputs stay input events)
//   chat topic      u32, a Gui::Hash; 5381 or 0 none
//   silent          u8 (not 0: an activation plays no select cue)
// A grid part that stopped early leaves these unread.
//
// Flags of its own: kButtonFlag_* below. Headless no rig is made, and a missing rig counts as
// every animation done, so the phases end at the first RefreshState. Main thread only.

#include "Grubs/FrontEnd/FeRigButtonImpl.h"
#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiText.h"

#include "XMath/XMatrix43.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <span>

class IXMeshInstance;

// A row of the style table. The last row, without a mesh name, is the default.
struct FeButtonStyle
{
    const char* pszMesh;
    const char* pszMaterial;
    const char* pszUniform;
    uint32_t uFocusShadow;  // the shadow colour of the focused look (Gui::Colour::FromValue)
    const char* pszRig;
};

class FeButtonItemImpl : public FeRigButtonImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeButtonItemImpl");
    static constexpr uint32_t kBackTarget = Gui::Hash::Of("BACK");
    static constexpr const char* kRigLayers = "PostProcess:Gui1";
    static constexpr float kTargetSeconds = 0.3f;
    // How much nearer the GUI cameras a focused button's children stand than its plane, in the
    // screen's units: far below the 15 a pop-up stands nearer, far above the depth buffer's step.
    static constexpr float kFocusLift = 2.0f;

    enum VisualState : int32_t
    {
        kVisual_Disabled = 0,
        kVisual_Normal = 1,
        kVisual_Focused = 2,
        kVisualStateCount = 3,
    };

    // The text and shadow colours of a visual state and the highlight written to the shader.
    struct StateLook
    {
        Gui::Colour Text;
        Gui::Colour Shadow;
        float fHighlight = 0.0f;
    };

    explicit FeButtonItemImpl(Gui::DataCursor& Cursor);
    ~FeButtonItemImpl() override;

    // The type library's factory: a new button from its record, no reference yet.
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);
    static std::span<const FeButtonStyle> GetStyles();

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Kinds 55 to 58, directly or as the data of a chat event on the button's topic; the rest
    // as the base does.
    bool HandleEvent(Gui::BaseEventImpl* Event) override;
    // Own hit region when shown and enabled; the visual state follows the enabled bit; shown,
    // RefreshState and the children under the content scale (and the rig's "locator1" scale while
    // an animation runs), kFocusLift nearer the cameras while the button is focused or its rig
    // still plays; then the shader state when it is to be applied again.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    // Hidden or removed: the shader state is applied again when the mesh is back.
    void Unload() override;

    void Close() override;
    // Binds the style and the rig, takes the state looks' colours from "TextDescriptive", resets
    // the content scale and the visual state.
    void Refresh() override;
    // Ignores the closed flag: a click reaching a closed button is still reported.
    void Activate(int32_t User) override;
    void Pump() override;
    void ShowFocused(int32_t User) override;
    void ShowUnfocused(int32_t User) override;

    virtual void SetVisualState(int32_t State);
    void SetShown(bool bShown);
    // Applies the current visual state again; the flag means nothing more.
    void SetStateFlag(bool bFlag);
    // The highlight of the visual state into the style's uniform of the "BoxButton" mesh.
    virtual void ApplyVisualState();

    // Chooses the style from the "BoxButton" mesh and makes the rig again.
    void BindBoxButton();
    // The focused (or starting) button's box place handed to the toys as their highlight; true
    // when the button wants another pump for it.
    bool StepToyFocus();
    void SetContentScale(float x, float y);
    // The two fade factors a list control sets every frame (1 and the row's alpha): the box and
    // the text are drawn at their product's opacity.
    void SetFadeFactors(float fFirst, float fSecond);
    float GetFadeFactor(int32_t i) const { return m_FadeFactors[i & 1]; }
    // The target screen, which names the button's action.
    void SetTargetScreen(uint32_t uTarget) { m_TargetScreen = uTarget; }

    uint32_t GetTargetScreen() const { return m_TargetScreen; }
    uint32_t GetChatTopic() const { return m_ChatTopic; }
    bool IsSilent() const { return m_bSilent != 0; }
    int32_t GetVisualState() const { return m_VisualState; }
    const StateLook& GetStateLook(int32_t State) const;
    void SetStateLookColours(int32_t State, Gui::Colour Text, Gui::Colour Shadow);
    const FeButtonStyle* GetStyle() const { return m_pStyle; }
    Gui::Vector2 GetContentScale() const { return m_ContentScale; }

private:
    static bool HasTopic(uint32_t uTopic) { return uTopic != Gui::Hash::kSeed && uTopic != 0; }
    bool IsAnimActive() const;
    // The button command of kinds 55 to 58; false for another kind.
    bool DoCommand(int32_t Kind);
    void DrawChildren(int32_t& Order, const Gui::ChildLayout& Transform);

    uint32_t m_TargetScreen = 0;
    uint32_t m_ChatTopic = 0;
    StateLook m_StateLook[kVisualStateCount];
    int32_t m_VisualState = kVisual_Disabled;
    uint8_t m_bSilent = 0;
    Gui::Colour m_TextColours[2];
    const FeButtonStyle* m_pStyle = nullptr;
    XMatrix43f m_LocatorMatrix = XMatrix43f::Identity;
    Gui::Vector2 m_ContentScale{1.0f, 1.0f};
    float m_FadeFactors[2] = {1.0f, 1.0f};
};

// The lowest GUI user whose bit is set (bits 0 to 4). A mask without one is reported ("(Flag &
// 0x1f) != 0") and answers the GUI user of the principal local player (logged by the user
// manager).
int32_t FeFirstUserOfMask(uint32_t uMask);
// The GUI's pointer mode, for the GUI and each of the five users at once.
void FeSetPointerMode(bool bPointerMode);
bool FeIsPointerMode();
