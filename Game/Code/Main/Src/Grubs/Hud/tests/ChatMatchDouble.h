#pragma once
// The network match as the text chat sees it, for the chat's tests and its fuzzer: the players,
// whether the match is open, the pages this machine sent, and the pages the others deliver, each
// with the player who delivered it (the oldest of the kind asked for is taken). Its pages are made
// over the dictionary it is given.

#include "Grubs/Online/INetworkMatch.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Handle.h"
#include "QelPlatform/Impl/DataDictImpl.h"

#include "XBase/QelObject.h"

#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

class ChatMatchDouble : public QelObject<INetworkMatch, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(ChatMatchDouble)
        QEL_INTERFACE_ENTRY(INetworkMatch)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    explicit ChatMatchDouble(QelPlatform::Handle<QelPlatform::DataDictImpl> pageDict) : dict(std::move(pageDict)) {}

    bool IsOpen() override { return open; }
    bool IsOwner() override { return false; }
    uint64_t GetOwnerCode() override { return 0; }
    void JoinLandscapeExchange() override {}
    void LeaveLandscapeExchange() override {}
    void SendToAll(const char*, const char*, std::span<const uint8_t>) override {}
    bool TakeMessage(const char*, std::vector<uint8_t>&, uint64_t&) override { return false; }
    bool HasMessage(const char*) override { return false; }

    bool CollectPlayers(std::vector<NetworkMatchPlayer>& Players) override
    {
        Players = players;
        return true;
    }
    QelPlatform::DataPage CreatePage(const char* pszKind) override { return QelPlatform::DataPage(dict->CreatePage(pszKind)); }
    void SendPageToOthers(const QelPlatform::DataPage& Page) override { sent.push_back(Page); }
    bool TakePage(const char* pszKind, QelPlatform::DataPage& Page, uint64_t& uDelivererCode) override
    {
        for (auto it = inbox.begin(); it != inbox.end(); ++it) {
            if (!it->first.IsKind(pszKind)) continue;
            Page = it->first;
            uDelivererCode = it->second;
            inbox.erase(it);
            return true;
        }
        return false;
    }

    QelPlatform::Handle<QelPlatform::DataDictImpl> dict;
    bool open = true;
    std::vector<NetworkMatchPlayer> players;
    std::vector<QelPlatform::DataPage> sent;
    std::deque<std::pair<QelPlatform::DataPage, uint64_t>> inbox;
};
