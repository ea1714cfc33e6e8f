// Feeds the online team cache what peers and the session send it: each input byte pair is one
// event, applied in order. Event kinds (first byte & 7):
//   0  the session's rivals change to the players whose bits the second byte sets; synchronise
//   1  a team record of player (second byte & 7) arrives, with revision (second byte >> 3) and the
//      colour of the next byte pair's first byte
//   2  the player (second byte & 7) is removed
//   3  the round type becomes (second byte % 5)
//   4  a colour is chosen
//   5  the teams are cleared; 6 the cache is reset; 7 a missing record arrives
// After every event each cached player has one team, and the cache holds at most 8.
// Seeds: made by fuzz/make-seeds.

#include "Grubs/Match/FeOnlineCache.h"
#include "Grubs/Game/GameServices.h"
#include "Grubs/Online/IGamePlatform.h"

#include "QelScript/Datum.h"
#include "XBase/QEL.h"
#include "XBase/QelAssert.h"
#include "XBase/QelObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void IgnoreOnlineTeamFuzzReport(const QelAssertReport&) {}

class OnlineTeamFuzzSession : public QelObject<IGamePlatform, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(OnlineTeamFuzzSession)
        QEL_INTERFACE_ENTRY(IGamePlatform)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }
    bool CollectSessionGamers(std::vector<QelPlatform::Gamer>& Gamers) override
    {
        Gamers = rivals;
        return true;
    }
    bool IsOnlineSession() override { return true; }
    bool CollectRivals(std::vector<QelPlatform::Gamer>& Rivals) override
    {
        Rivals = rivals;
        return true;
    }
    bool CollectVoiceRivals(std::vector<QelPtr<IVoiceRival>>&) override { return true; }
    void FinderCanAdvertise(uint32_t) override {}
    bool PassesSessionCheck() override { return false; }

    std::vector<QelPlatform::Gamer> rivals;
};

std::vector<QelPlatform::Gamer> g_OnlineTeamFuzzGamers;

void CheckOnlineTeamCache()
{
    if (FeOnlineCache::GetNumTeams() > 8) std::abort();
    for (const QelPlatform::Gamer& pGamer : g_OnlineTeamFuzzGamers)
        if (UserTeamData* pTeam = FeOnlineCache::FindTeam(pGamer))
            if (!IsSameGamer(pTeam->GetOwner(), pGamer)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    static OnlineTeamFuzzSession* s_pSession = [] {
        QelSetAssertSink(&IgnoreOnlineTeamFuzzReport);
        QelScript::Datum::AddPoolRef();  // held for the whole run
        for (uint64_t uCode = 1; uCode <= 8; ++uCode) g_OnlineTeamFuzzGamers.push_back(QelPlatform::MakeTestGamer(uCode, "Rival"));
        OnlineTeamFuzzSession* pSession = new OnlineTeamFuzzSession;
        pSession->AddRef();  // for the whole run
        Qelmo::Get()->RegisterInstance(CLSID_GamePlatform, pSession);
        return pSession;
    }();

    FeOnlineCache::Reset();
    FeOnlineCache::SetRoundType(0);
    for (size_t i = 0; i + 1 < uSize; i += 2) {
        const uint8_t uKind = pData[i] & 7;
        const uint8_t uArg = pData[i + 1];
        switch (uKind) {
        case 0:
            s_pSession->rivals.clear();
            for (uint32_t b = 0; b < 8; ++b)
                if (uArg & (1u << b)) s_pSession->rivals.push_back(g_OnlineTeamFuzzGamers[b]);
            FeOnlineCache::SyncTeams();
            break;
        case 1: {
            UserTeamData team;
            team.SetOwner(g_OnlineTeamFuzzGamers[uArg & 7]);
            team.InitRevision(uArg >> 3);
            team.SetColourIndex(i + 2 < uSize ? pData[i + 2] : 255);
            FeOnlineCache::UpdateTeam(&team);
            break;
        }
        case 2:
            FeOnlineCache::RemoveTeam(g_OnlineTeamFuzzGamers[uArg & 7]);
            break;
        case 3:
            FeOnlineCache::SetRoundType(uArg % 5);
            break;
        case 4:
            (void)FeOnlineCache::ChooseColour();
            break;
        case 5:
            FeOnlineCache::ClearTeams();
            break;
        case 6:
            FeOnlineCache::Reset();
            break;
        default:
            FeOnlineCache::UpdateTeam(nullptr);
            break;
        }
        CheckOnlineTeamCache();
    }
    FeOnlineCache::Reset();
    return 0;
}
