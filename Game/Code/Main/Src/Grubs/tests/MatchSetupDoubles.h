#pragma once
// Doubles of the game systems that match set-up reaches through its interfaces (save manager,
// platform session, pick list, toy manager), and the fixture that files them with
// the object manager; local users are real (UsersTestSupport.h). They claim nothing of the real systems: each answers from a
// few plain fields the test sets, and records what it is asked in one shared log.

#include "CallLog.h"

#include "Grubs/Online/IGamePlatform.h"
#include "Grubs/Online/PlatformGamer.h"
#include "Grubs/Users/UserMan.h"
#include "Grubs/Match/UserDataCache.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "XBase/QEL.h"
#include "XBase/QelAssertCapture.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelmoImpl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace GrubsTest {

class FakeGamePlatform : public QelObject<IGamePlatform, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(FakeGamePlatform)
        QEL_INTERFACE_ENTRY(IGamePlatform)
    QEL_END_INTERFACE_MAP()
    QelClass* GetClass() override { return nullptr; }

    bool CollectSessionGamers(std::vector<QelPlatform::Gamer>& Gamers) override
    {
        if (!hasSession) return false;
        Gamers = sessionGamers;
        return true;
    }

    bool IsOnlineSession() override { return hasSession && onlineTransport; }
    bool CollectRivals(std::vector<QelPlatform::Gamer>& Rivals) override
    {
        if (!hasSession) return false;
        Rivals = rivals;
        return true;
    }
    bool CollectVoiceRivals(std::vector<QelPtr<IVoiceRival>>& Rivals) override
    {
        if (!hasSession) return false;
        Rivals = voiceRivals;
        return true;
    }
    void FinderCanAdvertise(uint32_t uValue) override
    {
        CallLog().push_back("FinderCanAdvertise " + std::to_string(uValue));
    }
    bool PassesSessionCheck() override { return hasSession && sessionCheck; }

    // The session's end and its score card: logged "CloseSession", "UmpireOpen", "UmpireEnterPlay",
    // "UmpireLeavePlay", "UmpireClose" and "UmpireSubmit <gamer> <board> <column> <value>" per write.
    QelResult GetSessionResult() override { return hasSession ? sessionResult : kResult_Failure; }
    bool IsSessionMaster() override { return !hasSession || sessionMaster; }
    void CloseSession() override { CallLog().push_back("CloseSession"); }
    bool OpenUmpire() override
    {
        CallLog().push_back("UmpireOpen");
        return true;
    }
    QelResult GetUmpireResult() override { return umpireResult; }
    void UmpireEnterPlay() override { CallLog().push_back("UmpireEnterPlay"); }
    void UmpireLeavePlay() override { CallLog().push_back("UmpireLeavePlay"); }
    void UmpireSubmit(QelPlatform::DataPage& page) override
    {
        std::vector<QelPlatform::DataPage> writes;
        page.ReadDocket("PortalWriteLeaderboardList", writes);
        for (const QelPlatform::DataPage& write : writes) {
            uint64_t uGamer = 0;
            XString board;
            write.Get("GamerCode", uGamer);
            write.Get("Leaderboard", board);
            std::vector<QelPlatform::DataPage> columns;
            write.ReadDocket("Columns", columns);
            for (const QelPlatform::DataPage& column : columns) {
                XString name;
                int32_t nValue = 0;
                column.Get("ColumnName", name);
                column.Get("Value", nValue);
                CallLog().push_back("UmpireSubmit " + std::to_string(uGamer) + " " + board.CStr() + " " + name.CStr() + " " +
                                    std::to_string(nValue));
            }
        }
    }
    void CloseUmpire() override { CallLog().push_back("UmpireClose"); }


    bool hasSession = false;
    bool sessionCheck = true;
    bool sessionMaster = true;
    QelResult sessionResult = kResult_Running;
    QelResult umpireResult = kResult_Running;
    bool onlineTransport = false;
    std::vector<QelPlatform::Gamer> sessionGamers;
    std::vector<QelPlatform::Gamer> rivals;
    std::vector<QelPtr<IVoiceRival>> voiceRivals;
};

// Holds the object manager, the configuration-tree pools and a report capture, files doubles with
// the object manager for one test, and leaves the user data cache empty.
class MatchSetupTest : public ::testing::Test
{
protected:
    MatchSetupTest();
    void TearDown() override;

    // Files the object under the identifier until the test ends; answers the object.
    template <class T>
    T* Provide(const GUID& id, T* pObject)
    {
        qelmo->RegisterInstance(id, pObject);
        m_provided.emplace_back(id, pObject);
        return pObject;
    }

    // (condition, file) of every check report so far.
    std::vector<std::pair<std::string, std::string>> Reports() const;
    static std::vector<std::string> Failures();

    QelAssertCapture asserts;
    QelPtr<IQelmo> qelmo;

private:
    std::vector<std::pair<GUID, QelPtr<IXUnknown>>> m_provided;
};

}  // namespace GrubsTest
