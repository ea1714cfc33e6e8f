#pragma once
// What the game still reaches of the platform layer through a seam: the match session. Its
// current online session, the session's gamers in session order, whether it runs over the online
// transport, its rivals (the players of the match session) and their voices, the finder's
// advertising, the session check of the match's online reports, and the session's end and score
// card. The next wave's confab and finder replace this block; everything else the game asks of the
// platform it asks of the layer directly (Platform.h, PlatformRequests.h). Nothing implements it
// yet (CLSID_GamePlatform); without it there is no session.

#include "Grubs/Online/IVoiceRival.h"
#include "Grubs/Online/PlatformGamer.h"

#include "QelPlatform/DataPage.h"

#include "XBase/IXUnknown.h"
#include "XBase/QelPtr.h"
#include "XBase/Result.h"

#include <cstdint>
#include <vector>

inline constexpr GUID CLSID_GamePlatform = QelMakeGuid("{14F204D4-29EB-423D-9AFF-0895CE02EB60}");
inline constexpr GUID IID_IGamePlatform = QelMakeGuid("{400BF4CD-9123-407F-9E79-911A1A2585AB}");

class IGamePlatform : public IXUnknown
{
public:
    // False, with the list left alone, when there is no current session.
    virtual bool CollectSessionGamers(std::vector<QelPlatform::Gamer>& Gamers) = 0;
    // True when there is a current session and its transport is the online one (not a link on
    // this machine or the local network).
    virtual bool IsOnlineSession() = 0;
    // The rival list of the current match session; false, with the list left alone, without one.
    virtual bool CollectRivals(std::vector<QelPlatform::Gamer>& Rivals) = 0;
    // The members of the current match session as voice chat sees them, in session order; false,
    // with the list left alone, without one.
    virtual bool CollectVoiceRivals(std::vector<QelPtr<IVoiceRival>>& Rivals) = 0;
    // Sends "FinderCanAdvertise" with the value: whether the session may be advertised again.
    virtual void FinderCanAdvertise(uint32_t uValue) = 0;
    // The session check of the online reports: the current session's data value is not numeric,
    // or the session exists and its first state flag is clear. False without a session.
    virtual bool PassesSessionCheck() = 0;

    // ---- The match session's end and its score card (the umpire) -----------------------------
    // The lobbies bring sessions and score cards; until then these answer as without either.
    // The current match session's result; kResult_Failure without one.
    virtual QelResult GetSessionResult() { return kResult_Failure; }
    // Whether this machine is the session's master (true without a session).
    virtual bool IsSessionMaster() { return true; }
    // Marks the match session and its companion session object closed.
    virtual void CloseSession() {}
    // Opens a score card for the current session; false when none was opened.
    virtual bool OpenUmpire() { return false; }
    // The score card's status; kResult_Failure without one.
    virtual QelResult GetUmpireResult() { return kResult_Failure; }
    virtual void UmpireEnterPlay() {}
    virtual void UmpireLeavePlay() {}
    // Hands the page (a "PortalWriteMultiLeaderboard") to the score card.
    virtual void UmpireSubmit(QelPlatform::DataPage&) {}
    // Marks the score card closed and hands it back to the platform.
    virtual void CloseUmpire() {}
};
