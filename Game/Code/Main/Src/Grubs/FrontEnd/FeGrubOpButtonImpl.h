#pragma once
// The mission button of the creature-ops screens: a button whose box is spread over up to five
// entries, each the box mesh "BoxButton" of a child "Entry0" to "Entry4" (any may be missing). All
// entries share one look, the highlight of the visual state written into each box's shader, and
// one rig "ButtonLocator" that plays "Start", then "Idle" (looping) while focused and "End" when
// the focus leaves. The style comes from entry box 0's mesh through a table of its own (no rig
// column; "FE_VolumeBar" takes "FE_Button" and "FE_Arrow_Small" "FE_Arrow"); a mesh not in the
// table gets no highlight. The rig is made once and kept across refreshes. An activation sends
// one kGuiEvent_Activated, plays the select cue and ends with the rig's animation.
//
// Type tree: FeGrubOpButtonImpl, FeBaseButtonImpl, GridItemImpl, ... Registered as the GUI item
// type "FeGrubOpButtonImpl"; its record is the grid's. Headless no rig is made: every animation
// counts as done. Main thread only.

#include "Grubs/FrontEnd/FeRigButtonImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "XMath/XMatrix43.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <span>

class IXMeshInstance;

class FeGrubOpButtonImpl : public FeRigButtonImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeGrubOpButtonImpl");
    static constexpr uint32_t kEntryBoxes = 5;
    static constexpr const char* kRig = "ButtonLocator";
    static constexpr const char* kRigLayers = "PostProcess:Gui1";

    enum VisualState : int32_t
    {
        kVisual_Disabled = 0,
        kVisual_Normal = 1,
        kVisual_Focused = 2,
        kVisualStateCount = 3,
    };
    // A row of the style table; the end row has no mesh, no material and no uniform.
    struct Style
    {
        const char* pszMesh;
        const char* pszMaterial;
        const char* pszUniform;
        uint32_t uColour;
    };

    explicit FeGrubOpButtonImpl(Gui::DataCursor& Cursor);
    ~FeGrubOpButtonImpl() override;

    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);
    static std::span<const Style> GetStyles();

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Its own look while shown and enabled; the visual state follows the enabled bit; the children
    // under the rig's "locator1" scale while an animation runs; then the look, when it is to be
    // applied again and a box has its mesh.
    int32_t Draw(int32_t Order, const Gui::ChildLayout& Transform) override;
    // Hidden: the look is applied again when the button is drawn next.
    void Unload() override;
    // Stops the animation, then the base's close.
    void Close() override;
    // The style from entry box 0, the rig when there is none yet, the normal look.
    void Refresh() override;
    // Ignores the closed flag and sets no pressed mask: the rig's animation ends the activation.
    void Activate(int32_t User) override;
    void Pump() override;
    void ShowFocused(int32_t User) override;
    void ShowUnfocused(int32_t User) override;

    // The highlight of the visual state into the style's uniform of every entry box's mesh.
    void ApplyVisualState();

    int32_t GetVisualState() const { return m_VisualState; }
    float GetHighlight(int32_t State) const { return m_Highlight[State >= 0 && State < kVisualStateCount ? State : 1]; }
    const Style* GetStyle() const { return m_pStyle; }

private:
    bool GetLocatorMatrix();
    bool HasLoadedBox() const;
    Gui::BaseItemImpl* FindEntryBox(uint32_t uIndex) const;

    // Given at construction as well, for a button without entry box 0.
    float m_Highlight[kVisualStateCount] = {2.0f, 0.0f, 1.0f};
    int32_t m_VisualState = kVisual_Normal;
    const Style* m_pStyle = nullptr;
    XMatrix43f m_LocatorMatrix = XMatrix43f::Identity;
};
