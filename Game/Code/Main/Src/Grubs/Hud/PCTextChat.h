#pragma once
// The text chat of an online game, in the lobby and in the match: the service takes the line the
// player typed (the chat panel's outgoing slot), guards against flooding, reads the chat commands
// ("/t" team, "/w" whisper, "/i" ignore, "/?" help), sends the line to the other players as a
// "TextChatData" page, and keeps the lines it receives that this player may see (general lines,
// lines of its own team, whispers to or from it, never from an ignored player) for the panel,
// with who spoke in the last 1500 ms.
//
// The players, the pages and whether an online game runs come from the network match
// (INetworkMatch, CLSID_NetworkMatch); without one, or while it is closed, the service is
// inactive and its tables are empty. A received page is believed only as far as the match
// vouches for it: its claimed sender must be the player who delivered it, the team is the
// sender's own slot in the match (never the page's), the name shown is the match's name for the
// sender, and the text is cut to 150 characters of valid UTF-8 with the GUI's markup removed.
//
// While active the service keeps a chat panel (BasePCTextChatDialog) when the GUI holds its
// record: the front end's over "ScreenNetworkGameLobby", the match's in a match, a new one when
// the game moves between them (keeping whether its messages were shown). The "ToggleTextChat"
// input opens and closes it, a new display height places it again, what its player typed is taken
// from its outgoing slot at each step, and every line kept is added to its history.
//
// Times come from the GUI's engine clock (Gui::GetEngineMilliseconds), which only paces what is
// seen and typed: the chat never touches the simulation. Main thread only.

#include "Grubs/Gui/GuiObjectImpl.h"
#include "Grubs/Hud/BasePCTextChatDialog.h"
#include "Grubs/Online/INetworkMatch.h"

#include "QelPlatform/DataPage.h"

#include "XBase/QelPtr.h"
#include "XBase/XString.h"
#include "app/Service.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

inline constexpr GUID CLSID_PCTextChat = QelMakeGuid("{6D2B9A41-3E7C-4F15-8A60-C4B1D93E2F07}");

class PCTextChat : public Service
{
    QEL_DECLARE_TASK_CLASS(XServiceClass)

    enum eChatType : uint32_t
    {
        kChatGeneral = 0,
        kChatTeam = 1,
        kChatWhisper = 2,
        // Shown on this machine only: help, refusals, the ignore list's changes.
        kChatInfo = 3,
        kChatNone = 5,
    };

    static constexpr const char* kPageKind = "TextChatData";
    // The front end's panel stands over this screen and those it opens.
    static constexpr const char* kLobbyScreen = "ScreenNetworkGameLobby";
    // The page's fields as a dictionary's forms text: the match's dictionary holds this kind.
    static constexpr const char* kPageForms = R"(data_forms {
    TextChatData { RivalSender = kClassId_Uint64; RivalTarget = kClassId_Uint64; ChatType = kClassId_Uint32;
        ChatTeam = kClassId_Uint32; ChatSender = kClassId_String; ChatString = kClassId_String; }
})";
    static constexpr uint32_t kSpeakers = 4;
    static constexpr uint32_t kSpeakingMs = 1500;
    // Flood guard: lines closer than this count as quick; more than kQuickLimit quick ones in a
    // row mute the player until kMuteMs have passed since the last line that went out.
    static constexpr uint32_t kQuickMs = 500;
    static constexpr uint32_t kQuickLimit = 5;
    static constexpr uint32_t kMuteMs = 20000;
    // What a received page's text and name are cut to, in characters.
    static constexpr uint32_t kMaxText = 150;
    static constexpr uint32_t kMaxName = 32;
    // The lines kept for the panel; older ones go.
    static constexpr uint32_t kMaxLines = 64;
    // A shown line of another player leaves this many unread marks for the panel.
    static constexpr uint32_t kUnreadMarks = 2;

    // A line the panel shows: kind, team slot, the name part and the text part as they are drawn.
    struct Line
    {
        uint32_t uType = kChatGeneral;
        uint32_t uTeam = 0;
        XString name;
        XString text;
    };

    // Reports a second service ("c_pTheInstance == 0") and keeps the first as the instance.
    PCTextChat();
    ~PCTextChat() override;

    static PCTextChat* GetInstance() { return c_pTheInstance; }

    uint32_t GetUpdateFlags() override { return kUpdateFlagLogical; }
    // One step of the service; answers 33.
    uint32_t LogicalUpdate(uint32_t uTime) override;
    // Active while enabled and the network match is open: the pending line goes out, the pages
    // that came are read. Going inactive clears the speakers, the flood guard and the ignore list.
    void Step();

    void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
    // The "ToggleTextChat" input of this machine's player, one value a step (Step reads it): a
    // press is latched while held; on the step after its release a panel open for typing closes,
    // any other opens for typing at its newest message.
    void OnToggleInput(float fValue);
    // The panel exists and is shown.
    bool IsChatOpen() const;
    bool IsActive() const { return m_bActive; }

    // The chat panel's outgoing slot: the line typed, with its kind and team, sent at the next
    // step (a later line replaces one not yet sent).
    void SetPendingLine(uint32_t uType, uint32_t uTeam, const char* pszText);

    bool IsSpeaking(uint64_t uGamer) const;
    bool IsIgnored(uint64_t uGamer) const;
    void ClearIgnoreList() { m_Ignored.clear(); }
    // The gamer's team slot in the match; 0 when it plays none.
    uint32_t GetTeamSlot(uint64_t uGamer) const;
    // The gamer of this machine's current player (the first player's when none is chosen).
    static uint64_t GetLocalGamer();

    const std::deque<Line>& GetLines() const { return m_Lines; }
    uint32_t GetUnread() const { return m_uUnread; }
    // The panel while the service is active and the GUI holds its record; null otherwise.
    BasePCTextChatDialog* GetDialog() const { return m_Dialog.Get(); }
    // The panel took one unread mark.
    void ConsumeUnread();

private:
    struct Pending
    {
        uint32_t uType = kChatNone;
        uint32_t uTeam = 0;
        XString text;
    };
    struct Speaker
    {
        uint64_t uGamer = kNoGamer;
        uint32_t uExpiry = 0;
    };
    static constexpr uint64_t kNoGamer = ~0ull;

    void Deactivate();
    // The panel of the game's state: made, or replaced when the state has the other kind.
    void UpdateDialog();
    void CloseDialog();
    void SendPending(INetworkMatch& match);
    // The flood guard for one line at uNow; false when the player is muted after it.
    bool PassesFloodGuard(uint32_t uNow);
    // Reads the commands of the line; false when nothing is to be sent. A whisper's target goes
    // to uTarget.
    bool Parse(Pending& line, uint64_t& uTarget);
    void ReceiveAll(INetworkMatch& match);
    void Receive(const QelPlatform::DataPage& page, uint64_t uDeliverer);
    void MarkSpeaking(uint64_t uGamer, uint32_t uNow);
    // A local line (kind information) of the key's text under the local name, after a prefix.
    void ShowLocal(const char* pszKey, const XString& prefix = XString());
    void AddLine(Line line);
    // The player whose name begins the text and is followed by a space or its end; the rest
    // after the name (spaces skipped) goes to rest. Null when none.
    const NetworkMatchPlayer* FindPlayerByName(const XString& text, XString& rest) const;
    const NetworkMatchPlayer* FindPlayer(uint64_t uGamer) const;
    void ToggleIgnore(uint64_t uGamer);

    static inline PCTextChat* c_pTheInstance = nullptr;

    bool m_bEnabled = true;
    bool m_bActive = false;
    bool m_bMuted = false;
    uint32_t m_uQuickCount = 0;
    uint32_t m_uLastLineTime = 0;
    std::array<Speaker, kSpeakers> m_Speakers{};
    // In the order the player added them.
    std::vector<uint64_t> m_Ignored;
    Pending m_Pending;
    std::deque<Line> m_Lines;
    uint32_t m_uUnread = 0;
    // The match's players, read at each active step.
    std::vector<NetworkMatchPlayer> m_Players;
    Gui::Ref<BasePCTextChatDialog> m_Dialog;
    bool m_bTogglePressed = false;
    // The display height the panel was last placed for.
    uint32_t m_uDisplayHeight = 0;
};

// The text cut to at most uMaxChars characters of valid UTF-8: bytes that start no valid
// sequence (a stray continuation, a cut or overlong sequence, a surrogate, a code above U+10FFFF)
// are dropped.
XString CutChatText(const char* pszText, uint32_t uMaxChars);
