#pragma once
// The pop-up in which the player picks a user landscape to load or types the name to save one
// under: the GUI file's "ScreenLoadSave" ("Title", the rows "Button0" to "Button4", "ArrowUp",
// "ArrowDown", "TextInput", "ButtonConfirm", "BoxBackground") made under a grid the owner gives.
// It lists the player's landscapes ("root:/UserLandscapes/*.gul") and, when asked, the subscribed
// ones ("root:/SubscribedLandscapes/*.ugc", shown by the title in their header). The owner polls
// IsOpen and then reads GetFileName (empty: the player backed out) and IsExistingName.
//
// Listing: the drive's host folder through the default storage, regular files with the suffix in
// any case, in an ordinal upper-case order, so every machine lists the same order. Names that
// would leave their folder are never confirmed: a name is 1 to 64 characters of letters (UTF-8
// too), digits, blanks, "_" and "-".
//
// Main thread only, inside the GUI pump.

#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Gui/GuiGridItem.h"

#include "XBase/XString.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FeLoadSaveDialog
{
public:
    enum Mode : int32_t
    {
        kMode_Save = 0,
        kMode_Load = 1,  // any value but 0 loads
    };
    struct Entry
    {
        XString Name;   // the file name without its extension
        XString Title;  // the subscribed landscape's title; empty for the player's own
    };
    static constexpr const char* kLayout = "ScreenLoadSave";
    static constexpr const char* kUserFolder = "root:/UserLandscapes";
    static constexpr const char* kSubscribedFolder = "root:/SubscribedLandscapes";
    static constexpr int32_t kRows = 5;
    static constexpr uint32_t kTitledVersion = 128;
    static constexpr uint32_t kMaxTitleBytes = 1024;
    static constexpr uint32_t kMaxNameCharacters = 64;
    static constexpr const char* kMetric = "LandscapesCreated";
    static constexpr const char* kLoadTitleKey = "Gui.Common.Load";
    static constexpr const char* kSaveTitleKey = "Gui.Common.Save";
    static constexpr const char* kPlaceholderKey = "Gui.LandEd.EnterFilename";

    FeLoadSaveDialog() = default;
    ~FeLoadSaveDialog();
    FeLoadSaveDialog(const FeLoadSaveDialog&) = delete;
    FeLoadSaveDialog& operator=(const FeLoadSaveDialog&) = delete;

    // Lists the landscapes and opens the pop-up under Parent for the users of the mask; an open
    // dialog is closed first.
    void Open(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t UserMask, int32_t User, int32_t Mode, bool bSubscribed);
    // Lets the pop-up go; nothing when closed.
    void Close();

    bool IsOpen() const { return !m_Popup.IsEmpty(); }
    const XString& GetFileName() const { return m_FileName; }
    bool IsExistingName() const { return m_bExistingName != 0; }
    int32_t GetUser() const { return m_User; }
    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    int32_t GetFirstShown() const { return m_FirstShown; }
    const Gui::Ref<Gui::GridItemImpl>& GetPopup() const { return m_Popup; }

    // The title of a subscribed landscape's file: a little-endian version (u32) and, for version
    // 128, a length n (u32) and n bytes. Empty unless 0 < n <= min(1024, size - 8).
    static XString ReadTitle(const uint8_t* pData, size_t nSize);
    // The regular files of the host folder whose names end with the suffix (any case), in
    // ordinal upper-case order; none for a folder that is missing.
    static std::vector<std::string> ListFolder(const char* pszHostFolder, const char* pszSuffix);
    // A name a landscape may be saved or loaded under (see above).
    static bool IsSafeName(const char* pszName);

private:
    static bool HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    bool OnEvent(Gui::BaseEventImpl* pEvent);
    void BuildNavigation();
    void ListEntries(bool bSubscribed);
    void Refresh();
    void SelectRow(int32_t Row, int32_t User);
    void Confirm(int32_t User);
    void UpdateConfirm();
    std::string FieldText() const;

    int32_t m_Mode = kMode_Save;
    Gui::Ref<Gui::GridItemImpl> m_Popup;
    int32_t m_User = -1;
    XString m_FileName;
    std::vector<Entry> m_Entries;
    int32_t m_FirstShown = 0;
    uint8_t m_bExistingName = 0;
    FeNavigationTable m_Navigation;
};
