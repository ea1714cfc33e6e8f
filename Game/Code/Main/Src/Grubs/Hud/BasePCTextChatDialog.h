#pragma once
// The on-screen text chat of the PC game: a scrolling list of messages, a line to type in, two
// scroll arrows and a button that opens and closes the list. The form is a GUI form item that
// owns the visible panel, a front-end screen item made from "ScreenTextChat" under the GUI root
// grid with this class's event function as its handler. The text chat service (PCTextChat)
// creates the form (FePCTextChatDialog in the lobby, HudPCTextChatDialog in a match), appends
// what it receives with AddMessage and takes what the player typed from the outgoing slot.
//
// The message history, the view over it and the outgoing slot are shared by every form of the
// process (one form lives at a time; the next one shows the same history). The history keeps the
// newest kMaxHistory entries; the view shows up to kVisibleLines entries ending at the view end,
// and fewer when they do not fit one page of "FormationHint1".
//
// Outside text is hostile: names and texts are cut (kMaxName, kMaxText characters of valid
// UTF-8), lose their markup, every "{" that could start a tag and their control bytes before they
// enter the history, so nothing a player sends can style, place or build items in the panel.
//
// The panel tracks the screens opened above its base screen through the GUI chat topic
// "ScreenManagement" and shows only while the top one is one of its overlay screens.
//
// Type tree: BasePCTextChatDialog, FormItemImpl, GridItemImpl, ListItemImpl, BaseItemImpl,
// ObjectImpl. Main thread only.

#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"

#include "XBase/XString.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

namespace Gui {
class FlowItemImpl;
class InputEventImpl;
class TextEditItemImpl;
}  // namespace Gui

class BasePCTextChatDialog : public Gui::FormItemImpl
{
public:
    static constexpr uint32_t g_TypeId = Gui::Hash::Of("BasePCTextChatDialog");
    static constexpr const char* kTemplate = "ScreenTextChat";
    static constexpr uint32_t kMaxHistory = 257;
    static constexpr int32_t kVisibleLines = 11;
    static constexpr int32_t kPageStep = 5;
    static constexpr int32_t kEmptySlot = 5;
    static constexpr uint32_t kMaxText = 150;
    static constexpr uint32_t kMaxName = 32;
    // Set with "shown" on the panel by Setup: it floats over the screens of the stack.
    static constexpr uint32_t kPanelFlag_Floating = 0x10000000;
    static constexpr const char* kOpacityMaterial = "HUD_CommentPanel";
    static constexpr const char* kOpacityParameter = "OpacityNum";
    static constexpr const char* kSentClip = "messagesentclip";
    static constexpr const char* kSettings = "scripts:/Scripts/HUD.txt";

    // Colour tags of the colour indices 0 to 3; any other index is white.
    static constexpr const char* kColourTags[] = {"{font FontChat18Red}", "{font FontChat18Blue}",
                                                  "{font FontChat18Yellow}", "{font FontChat18Green}"};
    static constexpr const char* kWhiteTag = "{font FontChat18White}";

    struct Message
    {
        int32_t nType = 0;
        int32_t nColour = 0;
        XString name;
        XString text;
    };
    struct Outgoing
    {
        int32_t nType = kEmptySlot;
        int32_t nParameter = 0;
        XString text;
    };

    // Reads "ChatOpacityFocused" and "ChatOpacityUnfocused" from the HUD settings (0 and
    // reported when they do not read).
    BasePCTextChatDialog();
    ~BasePCTextChatDialog() override;

    bool IsKindOf(uint32_t TypeId) const override;
    void GetTypeId(uint32_t& TypeId) const override;
    // Screen tracking: chat events on "ScreenManagement" (a screen opened, a screen went).
    bool HandleEvent(Gui::BaseEventImpl* Event) override;

    // The mask of the local users' GUI user bits (at most 255), the GUI user of the local player,
    // a text no form reads, the longest line the player may type and the base screen's name.
    virtual void Setup(uint32_t uUserMask, int32_t nUserIndex, const char* pszUnused, uint32_t uMaxLength,
                       const char* pszBaseScreen);
    virtual void OnShownOverScreen(uint32_t /*uScreen*/) {}
    virtual void OnFocusChanged(bool /*bFocused*/, uint32_t /*uScreen*/) {}
    // The item of an open screen, to which the panel passes a back it does not take.
    virtual Gui::BaseItemImpl* FindScreenItem(uint32_t uScreen) const;
    virtual int32_t GetOverlayScreenCount() const { return 0; }
    // The empty name for an index outside the table (reported).
    virtual XString GetOverlayScreenName(int32_t nIndex) const;
    virtual bool SwallowsBack() const { return false; }

    // Appends to the shared history (the oldest entry goes when it is full) after making the
    // name and text safe to show; the view follows when it showed the newest entry.
    void AddMessage(int32_t nType, int32_t nColour, const XString& name, const XString& text);
    void ClearChat();
    void Close();
    void ShowContent();
    void HideContent();
    void SetFocus(bool bFocused);
    void BringToFront();
    void PlaySentClip();
    bool IsSentClipPlaying() const;
    bool IsEditing() const;
    // Shifts the panel towards the middle on displays narrower than 16:9 (the application's
    // display and GUI camera); headless nothing changes.
    void AdjustForAspect();
    // The same for a display of the size and a camera at that depth, from the record's place (a
    // second call for another display replaces the first shift). A zero height or camera depth,
    // or a panel without a placement, changes nothing.
    void AdjustForAspect(uint32_t uDisplayWidth, uint32_t uDisplayHeight, float fCameraZ);

    void LineUp();
    void LineDown();
    void PageUp();
    void PageDown();
    void ScrollToNewest();

    bool IsFocused() const { return m_bFocused; }
    bool IsContentShown() const { return m_bContentShown; }
    int32_t GetUserIndex() const { return m_nUserIndex; }
    bool IsPanelVisible() const;
    Gui::BaseItemImpl* GetPanel() const { return m_Panel.Get(); }
    const std::vector<uint32_t>& GetScreenStack() const { return m_ScreenStack; }

    static bool HasMessages() { return !History().empty(); }
    static const std::deque<Message>& GetHistory() { return History(); }
    static int32_t GetViewEnd() { return s_nViewEnd; }
    static int32_t GetVisibleCount() { return s_nVisibleCount; }
    // Copies the waiting line out and empties the slot; false when it is empty.
    static bool TakeOutgoing(Outgoing& out);
    static const Outgoing& PeekOutgoing() { return Slot(); }
    // A player's name or text as the history keeps it: cut to uMaxChars characters of valid
    // UTF-8, without markup, "{" or control bytes.
    static XString MakeShowable(const XString& text, uint32_t uMaxChars);
    // The byte the text input refuses for the key text of the control that opens the chat: the
    // key's character when it is one printable character, else 0 (a key named by a word, "Tab"
    // or "F1", would otherwise make its first letter untypable).
    static uint8_t RefusedKeyOf(const XString& key);

protected:
    // Kills a panel made before and makes one from the template under the GUI root grid; false
    // when the GUI lacks the template.
    bool CreatePanel();
    void ResetScreenStack(uint32_t uBaseScreen);
    static void DiscardOutgoing();

private:
    static std::deque<Message>& History();
    static Outgoing& Slot();
    static bool OnPanelEvent(Gui::BaseItemImpl* pPanel, Gui::BaseEventImpl* pEvent);
    bool HandlePanelEvent(Gui::BaseEventImpl& event);
    bool HandleBack();
    bool HandleInput(const Gui::InputEventImpl& event);
    bool HandlePointer(int32_t nKind, Gui::BaseItemImpl* pItem);
    bool HandleSelected(Gui::BaseItemImpl* pItem);
    void Commit();
    void OnScreenOpened(uint32_t uScreen);
    void OnScreenClosed(uint32_t uScreen);
    void UpdateVisibility();
    void ShowChildren(bool bShown);
    void ApplyOpacity(bool bFocused);
    void FlushOpacity();
    void Rebuild();
    // Sets the messages' text showing up to nCount entries; whether it fits one page.
    bool Fits(Gui::FlowItemImpl& flow, int32_t nCount) const;
    // How many entries the messages show with the visible count nCount.
    static int32_t CountShown(int32_t nCount);
    XString Compose() const;
    void SetViewEnd(int32_t nViewEnd);
    Gui::BaseItemImpl* Find(uint32_t uId) const;
    Gui::TextEditItemImpl* TextInput() const;
    bool IsAnyOf(const Gui::BaseItemImpl* pItem, std::initializer_list<uint32_t> ids) const;

    Gui::Ref<Gui::GridItemImpl> m_Panel;
    std::vector<uint32_t> m_ScreenStack;
    bool m_bFocused = false;
    bool m_bContentShown = false;
    bool m_bSubscribed = false;
    int32_t m_nUserIndex = -1;
    float m_fOpacityFocused = 0.0f;
    float m_fOpacityUnfocused = 0.0f;
    // The value the two meshes are to show, and whether one of them has not taken it yet.
    float m_fOpacity = 0.0f;
    bool m_bOpacityWaiting = false;
    // The panel's x in its record, where every shift for the display starts.
    float m_fRecordX = 0.0f;

    static inline int32_t s_nViewEnd = 0;
    static inline int32_t s_nVisibleCount = kVisibleLines;
};
