/*
 * Each logical step runs one fixed sequence: refresh the player list, bring the panel in line with
 * the game state, read the toggle key, collect what was typed, send it, then read incoming pages.
 * Sending goes through the flood guard and the command parser. Receiving filters by sender, team
 * and target before a line is formatted. Both directions resolve names and team slots from
 * m_Players, so that list must be filled first. Received lines and local notices meet in AddLine,
 * which feeds the panel and a bounded history. Once the match closes, the next step drops the
 * panel and the per-match state.
 */
#include "Grubs/Hud/PCTextChat.h"

#include "Grubs/Game/GameApp.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Game/GameState.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Hud/FePCTextChatDialog.h"
#include "Grubs/Hud/HudPCTextChatDialog.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Gamer.h"

#include "XBase/QelAssert.h"
#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include <algorithm>
#include <utility>

QEL_IMPLEMENT_TASK_CLASS(PCTextChat, Service, XServiceClass, &CLSID_PCTextChat);

namespace {

// The text of a key in the loaded string tables (the key itself when they lack it).
XString Localised(const char* pszKey)
{
    // A key without a text gives null characters here, so the raw key shows on screen instead of
    // an empty line.
    Gui::Text text;
    text.SetFromId(Gui::Hash::Of(pszKey));
    return XString(text.GetChars() ? text.GetChars() : pszKey);
}

bool IsSpace(char c)
{
    return c == ' ';
}

// The gamer of this machine's current player, or of the first player when none is chosen.
QelPlatform::Gamer LocalPeepGamer()
{
    const uint32_t uPrincipal = UserMan::GetPrincipal();
    return UserMan::GetPeepGamer(uPrincipal < kInvalidPeep ? uPrincipal : 0);
}

// A name as the panel may draw it: cut, and without markup.
XString ShownName(const XString& name)
{
    // The cut comes first, so markup counts towards the limit and a name with tags can end up
    // shorter than kMaxName.
    XString shown = CutChatText(name.CStr(), PCTextChat::kMaxName);
    Gui::FlowItemImpl::StripTags(shown);
    return shown;
}

// Whether the clock has not yet reached the time (both on one wrapping millisecond clock).
bool IsBefore(uint32_t uNow, uint32_t uTime)
{
    // The signed difference survives the wrap: with uNow 0xFFFFFF00 and uTime 1500 ms later, at
    // 0x000004DC, it is still 1500 and the answer is true. Equal times give false. The two times
    // must lie less than 2^31 ms apart, about 24 days.
    return static_cast<int32_t>(uTime - uNow) > 0;
}

}  // namespace

XString CutChatText(const char* pszText, uint32_t uMaxChars)
{
    XString out;
    if (!pszText) return out;
    const auto* s = reinterpret_cast<const unsigned char*>(pszText);
    uint32_t uChars = 0;
    for (size_t i = 0; s[i] && uChars < uMaxChars;) {
        const unsigned char lead = s[i];
        uint32_t uLength = 0;
        uint32_t uCode = 0;
        // The smallest code that needs this many bytes. C0 AF decodes to 0x2F, below 0x80, so it
        // is rejected as overlong.
        uint32_t uLeast = 0;
        if (lead < 0x80) {
            uLength = 1;
            uCode = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            uLength = 2;
            uCode = lead & 0x1Fu;
            uLeast = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            uLength = 3;
            uCode = lead & 0x0Fu;
            uLeast = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            uLength = 4;
            uCode = lead & 0x07u;
            uLeast = 0x10000;
        }
        // A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up matched no branch and
        // left the length at 0.
        bool bValid = uLength != 0;
        // The terminating zero is not a continuation byte, so a sequence cut off by the end of the
        // text stops the loop there and nothing behind it is read.
        for (uint32_t k = 1; bValid && k < uLength; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) bValid = false;
            else uCode = uCode << 6 | (s[i + k] & 0x3Fu);
        }
        if (bValid && uLength > 1)
            bValid = uCode >= uLeast && uCode <= 0x10FFFF && (uCode < 0xD800 || uCode > 0xDFFF);
        // Only one byte is skipped, so reading resumes at the very next one: E2 41 loses the E2
        // but keeps the "A". Dropped bytes do not count towards uMaxChars.
        if (!bValid) {
            ++i;
            continue;
        }
        out.Append(reinterpret_cast<const char*>(s + i), uLength);
        i += uLength;
        ++uChars;
    }
    return out;
}

PCTextChat::PCTextChat()
{
    if (c_pTheInstance) {
        QelAssertFailed(__FILE__, __LINE__, "c_pTheInstance == 0");
        return;
    }
    c_pTheInstance = this;
}

PCTextChat::~PCTextChat()
{
    CloseDialog();
    // A second service that was refused in the constructor must not clear the pointer to the first
    // when it goes.
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}

uint32_t PCTextChat::LogicalUpdate(uint32_t)
{
    Step();
    return 33;
}

void PCTextChat::Step()
{
    const QelPtr<INetworkMatch> pMatch = FindGameService<INetworkMatch>(CLSID_NetworkMatch, IID_INetworkMatch);
    if (!m_bEnabled || !pMatch || !pMatch->IsOpen()) {
        // m_bActive makes the clean-up run once, on the step that finds the match closed or the
        // service disabled, and not on every idle step.
        if (m_bActive) Deactivate();
        return;
    }
    m_bActive = true;
    // Rebuilt before anything below looks up a player. Pointers from FindPlayer and
    // FindPlayerByName point into this vector, so they must not be kept beyond the step.
    m_Players.clear();
    pMatch->CollectPlayers(m_Players);
    // Comes before the toggle and the outgoing slot, so both act on the panel that belongs to the
    // current game state.
    UpdateDialog();
    if (const uint32_t uChannel = InputSystem::FindChannel("ToggleTextChat"); uChannel != InputSystem::kNoChannel) {
        const uint32_t uPrincipal = UserMan::GetPrincipal();
        OnToggleInput(UserMan::GetChannelValue(uPrincipal < kInvalidPeep ? uPrincipal : 0, uChannel));
    }
    if (const GameApp* pApp = GameApp::Get(); pApp && pApp->GetHeight() != m_uDisplayHeight) {
        m_uDisplayHeight = pApp->GetHeight();
        if (m_Dialog) m_Dialog->AdjustForAspect();
    }
    // The slot is emptied only while a panel exists. A line taken here still goes out in this same
    // step.
    if (BasePCTextChatDialog::Outgoing typed; m_Dialog && BasePCTextChatDialog::TakeOutgoing(typed))
        SetPendingLine(static_cast<uint32_t>(typed.nType), static_cast<uint32_t>(typed.nParameter), typed.text.CStr());
    // Sending runs before receiving, so an "/i" typed in this step already applies to the pages
    // read next.
    SendPending(*pMatch);
    ReceiveAll(*pMatch);
}

// The kept lines, the unread marks and a line still pending are not reset here; they carry over to
// the next active period.
void PCTextChat::Deactivate()
{
    m_bActive = false;
    m_bTogglePressed = false;
    CloseDialog();
    m_Speakers.fill(Speaker{});
    m_bMuted = false;
    m_uQuickCount = 0;
    m_uLastLineTime = 0;
    m_Ignored.clear();
    m_Players.clear();
}

void PCTextChat::UpdateDialog()
{
    const bool bInMatch = GameState::Get()->GetState() == GameState::kGameState_InMatch;
    const uint32_t uWanted = bInMatch ? HudPCTextChatDialog::g_TypeId : FePCTextChatDialog::g_TypeId;
    if (m_Dialog && m_Dialog.GetTypeId() == uWanted) return;
    // Must be read before CloseDialog, which releases the panel that holds the answer.
    const bool bShown = m_Dialog && m_Dialog->IsContentShown();
    CloseDialog();
    // A GUI without the panel's record (a program without a front end) shows no panel.
    if (!FeGetGuiRootGrid() || !Gui::DataLibImpl::HasBody()) return;
    Gui::DataCursor cursor;
    // On failure m_Dialog stays null, and the next active step tries again.
    if (!Gui::DataLibImpl::Open(cursor, Gui::Hash::Of(BasePCTextChatDialog::kTemplate))) return;
    if (bInMatch) m_Dialog.Assign(new HudPCTextChatDialog);
    else m_Dialog.Assign(new FePCTextChatDialog);
    const uint32_t uPrincipal = UserMan::GetPrincipal();
    const int32_t nUser = UserMan::MapUserToGui(uPrincipal < kInvalidPeep ? uPrincipal : 0);
    uint32_t uMask = 0;
    uint32_t uCount = 0;
    uint32_t aPeeps[UserMan::kMaxGuiUsers] = {};
    UserMan::ListActivePeeps(uCount, aPeeps);
    // One bit for each active GUI user: users 0 and 2 give 1 | 4 = 5. An index outside 0 to 7 is
    // left out of the mask.
    for (uint32_t i = 0; i < uCount; ++i)
        if (const int32_t nGui = UserMan::MapUserToGui(aPeeps[i]); nGui >= 0 && nGui < 8) uMask |= 1u << nGui;
    m_Dialog->Setup(uMask, nUser, "", kMaxText, bInMatch ? HudPCTextChatDialog::kBaseScreen : kLobbyScreen);
    if (bShown) m_Dialog->ShowContent();
    else m_Dialog->HideContent();
}

void PCTextChat::OnToggleInput(float fValue)
{
    if (fValue > 0.0f) {
        m_bTogglePressed = true;
        return;
    }
    if (!m_bTogglePressed) return;
    // Cleared before the panel is checked, so a press made while there is no panel does not open
    // one later.
    m_bTogglePressed = false;
    if (!m_Dialog) return;
    if (m_Dialog->IsContentShown() && m_Dialog->IsFocused()) {
        m_Dialog->HideContent();
        return;
    }
    m_Dialog->ShowContent();
    m_Dialog->SetFocus(true);
    m_Dialog->ScrollToNewest();
}

bool PCTextChat::IsChatOpen() const
{
    return m_Dialog && m_Dialog->IsPanelVisible();
}

// Does nothing without a panel, so the destructor, Deactivate and UpdateDialog can call it without
// checking.
void PCTextChat::CloseDialog()
{
    if (!m_Dialog) return;
    m_Dialog->Close();
    m_Dialog.Release();
}

void PCTextChat::SetPendingLine(uint32_t uType, uint32_t uTeam, const char* pszText)
{
    m_Pending.uType = uType;
    m_Pending.uTeam = uTeam;
    // Null becomes an empty text, which SendPending discards after parsing.
    m_Pending.text = pszText ? pszText : "";
}

void PCTextChat::ConsumeUnread()
{
    // The count stops at 0; an unsigned decrement below that would wrap to a huge number of marks.
    if (m_uUnread > 0) --m_uUnread;
}

// ---- Sending --------------------------------------------------------------------------------------

void PCTextChat::SendPending(INetworkMatch& match)
{
    if (m_Pending.uType == kChatNone) return;
    Pending line = std::move(m_Pending);
    // The slot is emptied before any early return, so a refused or faulty line is dropped and not
    // tried again on the next step.
    m_Pending = Pending{};

    // Commands are read only after the guard, so a command typed as a line counts too.
    if (line.uType == kChatGeneral || line.uType == kChatTeam) {
        if (!PassesFloodGuard(Gui::GetEngineMilliseconds())) {
            ShowLocal("Gui.Chat.SpamMessage");
            return;
        }
    }
    uint64_t uTarget = 0;
    // Parse may rewrite the kind, team and text. A whisper with a name but no message, such as "/w
    // Bob", ends here with an empty text and no notice.
    if (!Parse(line, uTarget) || line.text.IsEmpty()) return;

    const uint64_t uLocal = GetLocalGamer();
    QelPlatform::DataPage page = match.CreatePage(kPageKind);
    if (!page) return;
    const QelPlatform::Gamer gamer = LocalPeepGamer();
    XString name;
    if (gamer) name = gamer.GetName();
    else QelAssertFailed(__FILE__, __LINE__, "false");
    page.Set("RivalSender", uLocal);
    page.Set("RivalTarget", uTarget);
    page.Set("ChatType", line.uType);
    page.Set("ChatTeam", line.uTeam);
    page.Set("ChatSender", name);
    page.Set("ChatString", line.text);
    // Nothing is added to the local history here; lines enter it only through Receive and
    // ShowLocal.
    match.SendPageToOthers(page);
    if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
        pAnalytics->Count(uLocal, "SentTextChat", "Communication");
}

bool PCTextChat::PassesFloodGuard(uint32_t uNow)
{
    if (m_bMuted) {
        // While muted the time of the last line that went out stays: silence ends the mute.
        if (uNow - m_uLastLineTime > kMuteMs) {
            m_bMuted = false;
            m_uQuickCount = 0;
        }
        return !m_bMuted;
    }
    m_uQuickCount = uNow - m_uLastLineTime < kQuickMs ? m_uQuickCount + 1 : 0;
    if (m_uQuickCount > kQuickLimit) m_bMuted = true;
    m_uLastLineTime = uNow;
    return !m_bMuted;
}

bool PCTextChat::Parse(Pending& line, uint64_t& uTarget)
{
    const uint32_t uLocalTeam = GetTeamSlot(GetLocalGamer());
    const char* pszText = line.text.CStr();
    if (pszText[0] != '/') {
        if (line.uType != kChatGeneral) {
            QelAssertFailed(__FILE__, __LINE__, "rChatToParse.ChatType == FePCTextChatDialog::kChatGeneral");
            line.uType = kChatGeneral;
        }
        line.uTeam = uLocalTeam;
        return true;
    }
    // A lone "/" is dropped without a notice.
    if (pszText[1] == 0) return false;

    // The command word runs to the first space; its argument starts after the spaces behind it.
    uint32_t uWordEnd = 1;
    while (pszText[uWordEnd] && !IsSpace(pszText[uWordEnd])) ++uWordEnd;
    // For "/w Bob  hi" the word ends at 2 and the argument starts at 3, giving "Bob  hi".
    uint32_t uArgument = uWordEnd;
    while (IsSpace(pszText[uArgument])) ++uArgument;
    // Only a single character after the slash is a command. "/team hi" leaves cCommand at 0 and
    // falls to the default case.
    const bool bOneLetter = uWordEnd == 2;
    const char cCommand = bOneLetter ? pszText[1] : 0;
    const XString argument(pszText + uArgument);

    // Help is answered only here, so "/?" works alone while "/? x" is reported as a bad command.
    // "/t", "/w" and "/i" without an argument are bad commands too.
    if (argument.IsEmpty()) {
        if (cCommand == '?') {
            for (const char* pszKey : {"Gui.Chat.Info1", "Gui.Chat.Info3", "Gui.Chat.Info2"}) ShowLocal(pszKey);
        } else {
            ShowLocal("Gui.Chat.BadChatCommand");
        }
        return false;
    }
    switch (cCommand) {
    case 'i':
    case 'I': {
        XString rest;
        const NetworkMatchPlayer* pPlayer = FindPlayerByName(argument, rest);
        if (!pPlayer) {
            ShowLocal("Gui.Chat.UnrecognisedPlayer");
            return false;
        }
        // Read before the toggle, which reverses the answer; it decides whether the notice reports
        // an addition or a removal.
        const bool bAdding = !IsIgnored(pPlayer->uGamerCode);
        ToggleIgnore(pPlayer->uGamerCode);
        ShowLocal(bAdding ? "Gui.Chat.Ignore" : "Gui.Chat.RemoveIgnore", ShownName(pPlayer->name) + " ");
        return false;
    }
    case 't':
    case 'T':
        line.uType = kChatTeam;
        line.uTeam = uLocalTeam;
        line.text = argument;
        return true;
    case 'w':
    case 'W': {
        XString rest;
        const NetworkMatchPlayer* pPlayer = FindPlayerByName(argument, rest);
        if (!pPlayer) {
            ShowLocal("Gui.Chat.UnrecognisedPlayer");
            return false;
        }
        line.uType = kChatWhisper;
        line.uTeam = uLocalTeam;
        // Only the message behind the name is sent; the name itself survives as uTarget.
        line.text = rest;
        uTarget = pPlayer->uGamerCode;
        return true;
    }
    default: ShowLocal("Gui.Chat.BadChatCommand"); return false;
    }
}

// ---- Receiving ------------------------------------------------------------------------------------

void PCTextChat::ReceiveAll(INetworkMatch& match)
{
    QelPlatform::DataPage page;
    uint64_t uDeliverer = 0;
    // Drains every waiting page in one step. The page is reset after each one, so no take starts
    // with the previous page's contents.
    while (match.TakePage(kPageKind, page, uDeliverer)) {
        Receive(page, uDeliverer);
        page = QelPlatform::DataPage();
    }
}

void PCTextChat::Receive(const QelPlatform::DataPage& page, uint64_t uDeliverer)
{
    uint64_t uSender = 0;
    uint64_t uTarget = 0;
    uint32_t uType = kChatNone;
    XString text;
    // A page lacking any of these four fields is dropped whole. ChatTeam and ChatSender are sent
    // but not read here.
    if (page.Get("RivalSender", uSender) != kResult_Success || page.Get("RivalTarget", uTarget) != kResult_Success ||
        page.Get("ChatType", uType) != kResult_Success || page.Get("ChatString", text) != kResult_Success)
        return;
    // Only the player who delivered a line may be its sender.
    if (uSender != uDeliverer || IsIgnored(uSender)) return;
    const NetworkMatchPlayer* pSender = FindPlayer(uSender);
    if (!pSender) return;

    const uint64_t uLocal = GetLocalGamer();
    const uint32_t uTeam = GetTeamSlot(uSender);
    switch (uType) {
    case kChatGeneral: break;
    case kChatTeam:
        if (uTeam != GetTeamSlot(uLocal)) return;
        break;
    case kChatWhisper:
        if (uLocal != uSender && uLocal != uTarget) return;
        break;
    // kChatInfo lands here as well, so a page cannot produce a line that looks like a local
    // notice.
    default: QelAssertFailed(__FILE__, __LINE__, "0 && \"unrecognised text chat type \""); return;
    }

    // Cutting first bounds what the markup pass has to work on and hands it valid UTF-8.
    XString message = CutChatText(text.CStr(), kMaxText);
    if (!Gui::FlowItemImpl::StripTags(message)) return;
    const XString name = ShownName(pSender->name);
    Line line;
    line.uType = uType;
    line.uTeam = uTeam;
    // A whisper by Bob is drawn as "Bob", the localised phrase and the message; other kinds are
    // drawn as "Bob:" and the message. The leading space in the text part separates it from the
    // name.
    if (uType == kChatWhisper) {
        line.name = name;
        line.text = XString(" ") + Localised("Gui.Chat.Whispers") + " " + message;
    } else {
        line.name = name + ":";
        line.text = XString(" ") + message;
    }
    AddLine(std::move(line));
    MarkSpeaking(uSender, Gui::GetEngineMilliseconds());
    // Set, not added: three messages in a row leave 2 marks, not 6.
    if (uSender != uLocal) m_uUnread = kUnreadMarks;
}

// Slots are chosen in order of preference: the one the gamer already holds, a free one, then one
// whose gamer has left the match. When players still present hold all of them, the new speaker is
// not marked.
void PCTextChat::MarkSpeaking(uint64_t uGamer, uint32_t uNow)
{
    Speaker* pSlot = nullptr;
    for (Speaker& speaker : m_Speakers)
        if (speaker.uGamer == uGamer) pSlot = &speaker;
    for (Speaker& speaker : m_Speakers)
        if (!pSlot && speaker.uGamer == kNoGamer) pSlot = &speaker;
    for (Speaker& speaker : m_Speakers)
        if (!pSlot && !FindPlayer(speaker.uGamer)) pSlot = &speaker;
    if (!pSlot) return;
    pSlot->uGamer = uGamer;
    pSlot->uExpiry = uNow + kSpeakingMs;
}

// ---- Queries --------------------------------------------------------------------------------------

bool PCTextChat::IsSpeaking(uint64_t uGamer) const
{
    const uint32_t uNow = Gui::GetEngineMilliseconds();
    // Expired entries stay in the table and simply fail the time test. The kNoGamer test keeps
    // unused slots from matching a query for that value.
    return std::any_of(m_Speakers.begin(), m_Speakers.end(), [&](const Speaker& speaker) {
        return speaker.uGamer != kNoGamer && speaker.uGamer == uGamer && IsBefore(uNow, speaker.uExpiry);
    });
}

bool PCTextChat::IsIgnored(uint64_t uGamer) const
{
    return std::find(m_Ignored.begin(), m_Ignored.end(), uGamer) != m_Ignored.end();
}

void PCTextChat::ToggleIgnore(uint64_t uGamer)
{
    const auto it = std::find(m_Ignored.begin(), m_Ignored.end(), uGamer);
    if (it == m_Ignored.end()) m_Ignored.push_back(uGamer);
    else m_Ignored.erase(it);
}

uint32_t PCTextChat::GetTeamSlot(uint64_t uGamer) const
{
    const NetworkMatchPlayer* pPlayer = FindPlayer(uGamer);
    return pPlayer ? pPlayer->uTeamSlot : 0;
}

uint64_t PCTextChat::GetLocalGamer()
{
    return LocalPeepGamer().GetGamerCode();
}

const NetworkMatchPlayer* PCTextChat::FindPlayer(uint64_t uGamer) const
{
    for (const NetworkMatchPlayer& player : m_Players)
        if (player.uGamerCode == uGamer) return &player;
    return nullptr;
}

const NetworkMatchPlayer* PCTextChat::FindPlayerByName(const XString& text, XString& rest) const
{
    for (const NetworkMatchPlayer& player : m_Players) {
        const uint32_t uLength = player.name.GetLength();
        // An empty name would be a prefix of any text, so it is skipped. The first match in list
        // order wins.
        if (uLength == 0 || text.CompareN(player.name.CStr(), uLength) != 0) continue;
        const char* pszAfter = text.CStr() + uLength;
        // The name must end at a word boundary, or "Bobby hi" would match a player called "Bob".
        if (*pszAfter != 0 && !IsSpace(*pszAfter)) continue;
        while (IsSpace(*pszAfter)) ++pszAfter;
        rest = pszAfter;
        return &player;
    }
    return nullptr;
}

// ---- Lines ----------------------------------------------------------------------------------------

void PCTextChat::ShowLocal(const char* pszKey, const XString& prefix)
{
    const QelPlatform::Gamer gamer = LocalPeepGamer();
    Line line;
    line.uType = kChatInfo;
    line.uTeam = GetTeamSlot(GetLocalGamer());
    line.name = gamer ? ShownName(gamer.GetName()) : XString();
    line.text = prefix + Localised(pszKey);
    // Goes straight to AddLine, so a notice is not sent, leaves no unread marks and marks nobody
    // as speaking.
    AddLine(std::move(line));
}

void PCTextChat::AddLine(Line line)
{
    // The panel gets its strings before the line is moved into the history; afterwards they may be
    // empty.
    if (m_Dialog)
        m_Dialog->AddMessage(static_cast<int32_t>(line.uType), static_cast<int32_t>(line.uTeam), line.name, line.text);
    m_Lines.push_back(std::move(line));
    while (m_Lines.size() > kMaxLines) m_Lines.pop_front();
}
