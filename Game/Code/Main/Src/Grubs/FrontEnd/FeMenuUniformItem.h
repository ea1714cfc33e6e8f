#pragma once
// The lighter uniform entry of menus that preview creature attachments, gravestones, forts and
// victory dances (control types 0 to 4, as FeScrollUniformItem numbers them): its preview loads
// at once when it comes within two cells of the window, without the shared loading slot, and is
// released when it moves away; it keeps no placement of its own. It also names the action of its
// "Button" and sets the button's caption.
//
// Type tree: FeMenuUniformItem above FeScrollChildImpl. Registered as the GUI item type
// "FeMenuUniformItem"; its record is a grid's. Main thread only.

#include "Grubs/FrontEnd/FeScrollChildImpl.h"

#include "XBase/XString.h"

#include <cstdint>

class FeMenuUniformItem : public FeScrollChildImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("FeMenuUniformItem");
    static constexpr const char* kViewerPath = "Button.ContentsMesh";

    explicit FeMenuUniformItem(Gui::DataCursor& Cursor);
    // Releases the preview.
    ~FeMenuUniformItem() override;
    static Gui::ObjectImpl* Factory(Gui::DataCursor& Cursor);

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Near the window: loads the preview (once) and shows it; away: releases and hides it.
    // Nothing while no index is set or when the distance is unchanged.
    void SetViewDistance(uint32_t Distance) override;

    // Types 0 to 4; another is reported ("!\"Unknown control type\""). Hides "Button.ContentsIcon".
    void SetControlType(int32_t eType);
    // A new dictionary code releases the old preview and looks the new one up.
    void SetIndex(int32_t Index);
    // The action of the "Button": the Gui::Hash of the name.
    void SetButtonAction(const char* pszAction);
    // The caption of "Button.TextDescriptive": the text whose id is the Gui::Hash of the string; null
    // is reported ("pszText!=0 && \"No Text supplied\"") and changes nothing.
    void SetText(const char* pszText);

    int32_t GetControlType() const { return m_eControlType; }
    int32_t GetIndex() const { return m_Index; }
    bool IsLoaded() const { return m_bLoaded; }
    const XString& GetResourceName() const { return m_ResourceName; }

private:
    // Looks the choice up and loads it (once while loaded), then names the viewer's mesh.
    void Refresh();
    void UnloadPreview();

    int32_t m_Index = -1;
    int32_t m_eControlType = 0;
    bool m_bLoaded = false;
    bool m_bHoldsResource = false;
    XString m_ResourceName;
    XString m_ResourcePath;
};
