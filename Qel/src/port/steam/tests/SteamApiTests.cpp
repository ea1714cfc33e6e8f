#include "port/steam/LocalBackend.h"
#include "port/steam/SteamApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using port::steam::LocalBackend;
using port::steam::LocalIdentity;

// Notifications of the tests' own, carrying a value.
struct SteamTestNote
{
    static constexpr int k_iCallback = 9001;
    int nValue;
};
struct SteamTestOther
{
    static constexpr int k_iCallback = 9002;
    int nValue;
};

// A fresh local client with a known player for each test; disconnected again afterwards.
class SteamApiTest : public ::testing::Test
{
protected:
    SteamApiTest() : backend(LocalIdentity{0x0110000100000042ull, "Tester"})
    {
        m_pPrevious = port::steam::SetBackendForTests(&backend);
    }
    ~SteamApiTest() override
    {
        SteamAPI_Shutdown();
        port::steam::SetBackendForTests(m_pPrevious);
    }

    LocalBackend backend;

private:
    port::steam::Backend* m_pPrevious = nullptr;
};

// Records what it is handed, with the thread it ran on.
class SteamTestListener
{
public:
    explicit SteamTestListener(std::string name) : m_name(std::move(name)) {}

    void OnNote(SteamTestNote* pNote)
    {
        log.push_back(m_name + ":note" + std::to_string(pNote->nValue));
        threads.push_back(std::this_thread::get_id());
        if (pDropOnNote) pDropOnNote->Unregister();
    }
    void OnOther(SteamTestOther* pOther) { log.push_back(m_name + ":other" + std::to_string(pOther->nValue)); }
    void OnResult(SteamTestNote* pNote, bool bIOFailure)
    {
        log.push_back(m_name + ":result" + std::to_string(pNote->nValue) + (bIOFailure ? "!" : ""));
    }

    std::vector<std::string> log;
    std::vector<std::thread::id> threads;
    CCallback<SteamTestListener, SteamTestNote>* pDropOnNote = nullptr;

private:
    std::string m_name;
};

TEST_F(SteamApiTest, TheClientStartsUnlessItIsNotRunningAndStartsAgainAfterAShutdown)
{
    EXPECT_EQ(SteamUser(), nullptr) << "nothing before the start";
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_NE(SteamUser(), nullptr);
    EXPECT_EQ(SteamUser()->GetSteamID(), CSteamID(0x0110000100000042ull));
    EXPECT_TRUE(SteamUser()->BLoggedOn());
    EXPECT_STREQ(SteamFriends()->GetPersonaName(), "Tester");
    EXPECT_EQ(backend.GetOverlayPosition(), LocalBackend::kNoOverlayPosition);
    SteamUtils()->SetOverlayNotificationPosition(k_EPositionBottomLeft);
    EXPECT_EQ(backend.GetOverlayPosition(), 2);
    backend.SetLoggedOn(false);
    EXPECT_FALSE(SteamUser()->BLoggedOn());

    SteamAPI_Shutdown();
    EXPECT_EQ(SteamUser(), nullptr);
    EXPECT_EQ(SteamFriends(), nullptr);
    EXPECT_EQ(SteamApps(), nullptr);
    EXPECT_EQ(SteamUtils(), nullptr);

    backend.SetClientRunning(false);
    EXPECT_FALSE(SteamAPI_Init()) << "no client";
    EXPECT_EQ(SteamUser(), nullptr);
    backend.SetClientRunning(true);
    EXPECT_TRUE(SteamAPI_Init()) << "a second start after a shutdown";

    SteamAPI_Shutdown();
    ::setenv("QEL_STEAM_DISABLE", "1", 1);
    EXPECT_FALSE(SteamAPI_Init()) << "disabled by the environment";
    ::setenv("QEL_STEAM_DISABLE", "0", 1);
    EXPECT_TRUE(SteamAPI_Init()) << "only 1 disables";
    ::unsetenv("QEL_STEAM_DISABLE");
}

TEST_F(SteamApiTest, TheGamesLanguageAndThePlayersCountryAreTheClientsOnlyWhileItRuns)
{
    backend.SetGameLanguage("german");
    backend.SetCountry("AT");
    EXPECT_EQ(SteamApps(), nullptr);
    ASSERT_TRUE(SteamAPI_Init());
    EXPECT_STREQ(SteamApps()->GetCurrentGameLanguage(), "german");
    EXPECT_STREQ(SteamUtils()->GetIPCountry(), "AT");
}

TEST_F(SteamApiTest, NotificationsArriveInOrderOnlyInsideThePumpOnItsThread)
{
    SteamTestListener first("first"), second("second");
    CCallback<SteamTestListener, SteamTestNote> firstNote(&first, &SteamTestListener::OnNote);
    CCallback<SteamTestListener, SteamTestOther> firstOther(&first, &SteamTestListener::OnOther);
    CCallback<SteamTestListener, SteamTestNote> secondNote(&second, &SteamTestListener::OnNote);

    backend.Raise(SteamTestNote{0});
    ASSERT_TRUE(SteamAPI_Init());
    std::thread raiser([&] {
        backend.Raise(SteamTestNote{1});
        backend.Raise(SteamTestOther{2});
        backend.Raise(SteamTestNote{3});
    });
    raiser.join();
    EXPECT_TRUE(first.log.empty()) << "nothing outside the pump";

    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.log, (std::vector<std::string>{"first:note1", "first:other2", "first:note3"}))
        << "raised before the start: no client, nothing queued";
    EXPECT_EQ(second.log, (std::vector<std::string>{"second:note1", "second:note3"}));
    for (const std::thread::id id : first.threads) EXPECT_EQ(id, std::this_thread::get_id());

    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.log.size(), 3u) << "each is delivered once";
}

TEST_F(SteamApiTest, GoneRegistrationsAndAShutdownDeliverNothing)
{
    ASSERT_TRUE(SteamAPI_Init());
    SteamTestListener first("first"), second("second");
    CCallback<SteamTestListener, SteamTestNote> secondNote;
    {
        CCallback<SteamTestListener, SteamTestNote> firstNote(&first, &SteamTestListener::OnNote);
        secondNote.Register(&second, &SteamTestListener::OnNote);
        // The first handler, registered first, drops the second's registration as it runs.
        first.pDropOnNote = &secondNote;
        backend.Raise(SteamTestNote{1});
        SteamAPI_RunCallbacks();
        first.pDropOnNote = nullptr;
        backend.Raise(SteamTestNote{2});
    }
    SteamAPI_RunCallbacks();
    EXPECT_EQ(first.log, (std::vector<std::string>{"first:note1"})) << "destroyed before the second";
    EXPECT_TRUE(second.log.empty()) << "unregistered by a handler during the same delivery";

    secondNote.Register(&second, &SteamTestListener::OnNote);
    backend.Raise(SteamTestNote{3});
    SteamAPI_Shutdown();
    ASSERT_TRUE(SteamAPI_Init());
    SteamAPI_RunCallbacks();
    EXPECT_TRUE(second.log.empty()) << "the shutdown dropped what was queued";
}

TEST_F(SteamApiTest, ACallResultReachesTheOneHandlerWaitingForThatCall)
{
    ASSERT_TRUE(SteamAPI_Init());
    SteamTestListener listener("call");
    CCallResult<SteamTestListener, SteamTestNote> waiting, cancelled, failing;
    const SteamAPICall_t hFirst = backend.NewCall();
    const SteamAPICall_t hSecond = backend.NewCall();
    const SteamAPICall_t hThird = backend.NewCall();
    EXPECT_NE(hFirst, k_uAPICallInvalid);
    EXPECT_NE(hFirst, hSecond);
    waiting.Set(hFirst, &listener, &SteamTestListener::OnResult);
    cancelled.Set(hSecond, &listener, &SteamTestListener::OnResult);
    cancelled.Cancel();
    failing.Set(hThird, &listener, &SteamTestListener::OnResult);

    backend.RaiseCallResult(hSecond, SteamTestNote{2});
    backend.RaiseCallResult(hFirst, SteamTestNote{1});
    backend.RaiseCallResult(hFirst, SteamTestNote{11});
    backend.RaiseCallResult(hThird, SteamTestNote{3}, true);
    backend.Raise(SteamTestNote{4});
    SteamAPI_RunCallbacks();
    EXPECT_EQ(listener.log, (std::vector<std::string>{"call:result1", "call:result3!"}))
        << "one result a call; a cancelled call and plain notifications reach no call handler";
    EXPECT_FALSE(waiting.IsActive());
    EXPECT_FALSE(failing.IsActive());
}

}  // namespace
