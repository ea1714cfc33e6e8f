#pragma once
// The scroll-list entry that previews one choice of a customisation list: a creature helmet or
// trinket, a gravestone, a fort, a victory dance, a landscape theme, an editor icon, a brush tip
// or a layer of a crew insignia. The owning screen sets the control type once, then the index (a
// game-dictionary code of the choice's name); the entry looks the choice up in the resource
// groups, loads its preview when it comes within two cells of the list's window, places the
// preview in its "Button" and shows it, and lets it go again when it moves away.
//
// Previews load one at a time for all uniform entries: a process-wide loading slot holds the
// entry loading now (and for two pumps after, so that at most one preview loads every three
// frames) and one pending entry, the one nearest the window that asked while the slot was taken
// (the first asker among equals). The load goes through the graphical resource manager with its
// load callback switched off. Without a manager (headless) nothing loads and the slot is never
// taken; the names, placement and the pending choice run the same.
//
// Type tree: FeScrollUniformItem above FeScrollChildImpl. Registered as the GUI item type
// "FeScrollUniformItem"; its record is a grid's. Children used: "Button" (an FeButtonItemImpl)
// holding "ContentsMesh", "ContentsIcon", "OverlayIcon", "Locked", "TickBox" and
// "TextDescriptive". Main thread only.

#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/Gui/GuiText.h"

#include "XBase/XString.h"
#include "XMath/XVector3.h"

#include <cstdint>

// The templates the uniform lists build their entries from, by size.
inline constexpr const char* kFeUniformTemplates[] = {"UniformControlSmall", "UniformControlLarge", "UniformControlXLarge"};

class FeScrollUniformItem : public FeScrollChildImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeScrollUniformItem");

    enum ControlType : int32_t
    {
        kControlType_Helmet = 0,
        kControlType_Trinket = 1,
        kControlType_Gravestone = 2,
        kControlType_Fort = 3,
        kControlType_VictoryDance = 4,
        kControlType_Theme = 5,
        kControlType_EditorIcon = 6,
        kControlType_SquareBrush = 7,
        kControlType_CircleBrush = 8,
        kControlType_InsigniaLayer = 9,
        kControlType_Num = 10,
    };
    enum LoadState : int32_t
    {
        kLoad_Idle = 0,
        kLoad_Waiting = 1,   // on the pump list, asking for the slot every pump
        kLoad_Counting = 2,  // applied; the slot's countdown runs
    };

    static constexpr const char* kMeshPath = "Button.ContentsMesh";
    static constexpr const char* kIconPath = "Button.ContentsIcon";
    static constexpr const char* kOverlayPath = "Button.OverlayIcon";
    static constexpr const char* kLockedPath = "Button.Locked";
    // The brushes' captions, with "#Value#" the brush's size counted from 1.
    static constexpr const char* kSquareBrushPrompt = "Gui.LandEd.SquareBrush.Prompt";
    static constexpr const char* kCircleBrushPrompt = "Gui.LandEd.CircleBrush.Prompt";
    // The pumps the slot stays taken after a load.
    static constexpr int32_t kSlotCountdown = 2;

    explicit FeScrollUniformItem(Gui::DataCursor& Cursor);
    // UnloadPreview (freeing the slot when this entry holds or waits for it).
    ~FeScrollUniformItem() override;
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Near the window (fewer than three cells), the first time: fills and shows the preview;
    // away again: unloads. Nothing while no index is set.
    void SetViewDistance(uint32_t Distance) override;
    void SetSelected(bool bSelected) override { SetSelectedWithTick(bSelected); }
    // Steps the loading slot: a waiting entry asks again, a loaded one counts down.
    void Pump() override;
    // The subtree's rescaling, then the preview placed again at the new scale.
    void OnScaleChanged(float OldX, float OldY) override;

    // Chooses the preview child (the mesh, or the icon for themes, editor icons and brushes) and
    // hides the other; brushes show the overlay "BrushTip". Another type is reported ("!\"Unknown
    // control type\"").
    void SetControlType(int32_t eType);
    // Shows the choice with that dictionary code; before SetControlType it is reported
    // ("m_eControlType!=kControlType_Num && \"SetControlType must be called first\"") and does nothing.
    void SetIndex(int32_t Index);
    // Reads the choice and starts (or queues) its load.
    void Fill();
    // The placement of the kinds placed once per index (forts, dances, editor icons).
    void Place();
    // Frees the slot, releases the preview resource and hides the preview and the lock (editor
    // icons keep theirs). Named apart from the GUI's Unload, which only lets a hidden item's render
    // instances go: entries just outside the window are hidden and keep their previews.
    void UnloadPreview();

    // Set by the owning screen, which also hides the viewer and shows the lock: the viewer is
    // never shown while set.
    void SetLocked(bool bLocked) { m_bLocked = bLocked; }
    bool IsLocked() const { return m_bLocked; }

    int32_t GetControlType() const { return m_eControlType; }
    int32_t GetIndex() const { return m_Index; }
    int32_t GetLoadState() const { return m_LoadState; }
    bool IsApplied() const { return m_bApplied; }
    const XString& GetResourceName() const { return m_ResourceName; }
    const XString& GetResourcePath() const { return m_ResourcePath; }
    const Gui::Text& GetCaption() const { return m_Caption; }
    Gui::BaseItemImpl* GetViewer() const { return m_Viewer.Get(); }

    // The shared slot: the entry loading now, its countdown and the pending entry (null none).
    static const FeScrollUniformItem* GetLoadingEntry();
    static const FeScrollUniformItem* GetPendingEntry();
    static int32_t GetSlotCountdown();

private:
    // Loads now when the resource is held already or the slot is free for this entry; false
    // (perhaps after becoming the pending entry) when it must wait.
    bool StartLoad();
    // The names and the placement on the children; the entry is applied and counts down.
    void Apply();
    void ApplyMeshPlacement();
    void ApplyBrush();
    void ShowViewer();
    void SetViewerName(const XString& Name);
    Gui::BaseItemImpl* ButtonItem() const;
    // The choice's resource entry by control type (names, path, scale, offset, rotation); false
    // for a name the groups do not hold.
    bool ReadChoice(const char* pszName);

    int32_t m_Index = -1;
    bool m_bApplied = false;
    int32_t m_eControlType = kControlType_Num;
    int32_t m_LoadState = kLoad_Idle;
    XString m_ResourceName;
    XString m_ResourcePath;
    XString m_ViewerPath;
    Gui::Text m_Caption;
    XVector3f m_Offset{0.0f, 0.0f, 0.0f};
    XVector3f m_Rotation{0.0f, 0.0f, 0.0f};
    float m_ScaleMultiplier = 1.0f;
    Gui::Vector2 m_AppliedOffset{0.0f, 0.0f};
    Gui::Vector2 m_AppliedScale{1.0f, 1.0f};
    Gui::Ref<Gui::BaseItemImpl> m_Viewer;
    bool m_bRequested = false;
    Gui::Ref<Gui::BaseItemImpl> m_LockedItem;
    bool m_bLocked = false;
    // The resource manager counted a reference for this entry's preview.
    bool m_bHoldsResource = false;
};
