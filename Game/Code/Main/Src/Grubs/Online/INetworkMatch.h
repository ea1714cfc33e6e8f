#pragma once
// What the random landscape screen uses of the network match the players are in: whether one is
// open and this player owns it, the owner's gamer code, joining and leaving the match's landscape
// exchange, sending a named message with one byte field to every player, and taking the oldest
// message of a name with its sender's gamer code. The text chat uses its players (gamer code,
// name, team slot) and its pages: one made of the match's kinds, sent to every other player, and
// the oldest of a kind that came, with the player who delivered it. A match without players or
// pages answers none. The platform's match session implements it as the class
// CLSID_NetworkMatch; without it no match is open (the screen plays offline, the chat is off).

#include "QelPlatform/DataPage.h"

#include "XBase/IXUnknown.h"
#include "XBase/XString.h"

#include <cstdint>
#include <span>
#include <vector>

inline constexpr GUID CLSID_NetworkMatch = QelMakeGuid("{5B0E6C2D-7A41-4F83-9C1E-2D84B6A0F571}");
inline constexpr GUID IID_INetworkMatch = QelMakeGuid("{A8D3F140-26B9-4E7C-B05A-91C7E3D24F68}");

// A player of the match: the gamer, its name and the team slot it plays.
struct NetworkMatchPlayer
{
    uint64_t uGamerCode = 0;
    XString name;
    uint32_t uTeamSlot = 0;
};

class INetworkMatch : public IXUnknown
{
public:
    virtual bool IsOpen() = 0;
    virtual bool IsOwner() = 0;
    virtual uint64_t GetOwnerCode() = 0;
    virtual void JoinLandscapeExchange() = 0;
    virtual void LeaveLandscapeExchange() = 0;
    // A match message to every player of the match, this one included.
    virtual void SendToAll(const char* pszMessage, const char* pszField, std::span<const uint8_t> Bytes) = 0;
    // The oldest message of the name, removed: its field's bytes and its sender; false for none.
    virtual bool TakeMessage(const char* pszMessage, std::vector<uint8_t>& Bytes, uint64_t& uSenderCode) = 0;
    virtual bool HasMessage(const char* pszMessage) = 0;

    // The players in team-slot order; false, with the list left alone, without them.
    virtual bool CollectPlayers(std::vector<NetworkMatchPlayer>& /*Players*/) { return false; }
    // A new page of the kind, to fill and send; null when the match has no such kind.
    virtual QelPlatform::DataPage CreatePage(const char* /*pszKind*/) { return {}; }
    virtual void SendPageToOthers(const QelPlatform::DataPage& /*Page*/) {}
    // The oldest page of the kind that came, removed, with the gamer code of the player who
    // delivered it; false for none.
    virtual bool TakePage(const char* /*pszKind*/, QelPlatform::DataPage& /*Page*/, uint64_t& /*uDelivererCode*/)
    {
        return false;
    }
};
