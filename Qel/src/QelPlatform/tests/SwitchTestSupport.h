/*
 * Supplies the inputs a platform test starts from and the hooks through which it steers and
 * watches the platform. The forms text is completed from the bound kind names once a process and
 * then feeds each dictionary. TestClock and RecordingTargetRow swap a process-wide setting on
 * construction and put the earlier one back on destruction, so they belong in nested scopes.
 * RecordingTarget is created through the installed row; a test finds it with Last, holds it with
 * its gate, and reads its counters and deliveries from another thread through atomics and a mutex.
 */
#pragma once
// What the switch, worker, target and matron tests share: the forms of every kind a target binds
// (so set-ups raise no report) with the fields the tests read, configuration trees from text, a
// clock the test moves, bounded waits, and a target that records what the worker hands it.

#include "PlatformTestSupport.h"

#include "QelPlatform/Impl/BoundKinds.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/TargetImpl.h"
#include "QelPlatform/PlatformClock.h"
#include "QelPlatform/Targ/TargetMakers.h"

#include "QelScript/Datum.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PlatformTest {

// The kinds the tests read and write, with their fields, then every other bound kind.
inline std::string MakeSwitchFormsText()
{
    // A name after the equals sign is another form in this text: Derived = AppletMsg and Deeper =
    // Derived make a chain of three. The closing brace is left off so that the loop below can
    // still append forms.
    std::string text = R"(data_forms
{
    AppletMsg;
    Derived = AppletMsg;
    Deeper = Derived;
    DialogReq = AppletMsg { DialogCode = kClassId_Uint32; TitleIdent = kClassId_String; BodyIdent = kClassId_String;
        Button1Ident = kClassId_String; Button2Ident = kClassId_String; Button3Ident = kClassId_String;
        Replacements = kClassId_Vector; Highlight = kClassId_String; Pri = kClassId_Uint32; }
    PriDialogReq = AppletMsg { DialogCode = kClassId_Uint32; TitleIdent = kClassId_String; BodyIdent = kClassId_String;
        Button1Ident = kClassId_String; Button2Ident = kClassId_String; Button3Ident = kClassId_String;
        Replacements = kClassId_Vector; Highlight = kClassId_String; Pri = kClassId_Uint32; }
    TranslationReq = AppletMsg { TranslationCode = kClassId_Uint32; Items = kClassId_Vector; }
    SearchReplace { Search = kClassId_String; Replace = kClassId_String; }
    GopherAnswer { Gophid = kClassId_Uint32; Result = kClassId_Uint32; Answer = kClassId_Vector; }
    MatronStopRst { Result = kClassId_Uint32; Dialog = kClassId_DataPage; }
    VkInputOpenReq { GamerUsed = kClassId_Bool; GamerCode = kClassId_Uint64; MaxLen = kClassId_Uint32;
        Title = kClassId_String; Instructions = kClassId_String; Description = kClassId_String;
        Default = kClassId_String; ForceFocus = kClassId_Bool; Obfuscate = kClassId_Bool; }
    OskOpenReq { GamerUsed = kClassId_Bool; GamerCode = kClassId_Uint64; MaxLen = kClassId_Uint32;
        Title = kClassId_String; Instructions = kClassId_String; Description = kClassId_String;
        Default = kClassId_String; ForceFocus = kClassId_Bool; Obfuscate = kClassId_Bool; }
    VkInputDataDen { Input = kClassId_String; }
    VkInputKillReq;
    OskDataDen { Input = kClassId_String; }
    OskOpenAck { Result = kClassId_Uint32; }
    OskDataSyn { Input = kClassId_String; }
    OskKillAck { Result = kClassId_Uint32; }
    VkInputOpenAck { Result = kClassId_Uint32; }
    AchievementsDataItem { AchievementName = kClassId_String; }
    PortalAwardAchievements { GamerCode = kClassId_Uint64; AchievementsData = kClassId_Vector; Gophid = kClassId_Uint32; }
    PortalReadAchievements { GamerCode = kClassId_Uint64; Gophid = kClassId_Uint32; }
    AchievementsReq { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; }
    GamerDetailsReq { Gophid = kClassId_Uint32; RequesterGamerCode = kClassId_Uint64; TargetGamerCode = kClassId_Uint64;
        ForLeaderBoard = kClassId_Bool; }
    FriendListReq { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; }
    FriendListData { GamerCode = kClassId_Uint64; FriendData = kClassId_Vector; }
    FriendListEntryData { ServerCode = kClassId_Uint64; Name = kClassId_String; }
    NewsDataSend { TextHash = kClassId_Uint32; Params = kClassId_Vector; Priority = kClassId_Uint32;
        Lifetime = kClassId_Uint32; MaxRepeats = kClassId_Uint32; ZoneFlags = kClassId_Uint32; Gophid = kClassId_Uint32; }
    NewsDataRecv { TextHash = kClassId_Uint32; Params = kClassId_Vector; Priority = kClassId_Uint32;
        Lifetime = kClassId_Uint32; MaxRepeats = kClassId_Uint32; ZoneFlags = kClassId_Uint32; }
    NewsParam { Token = kClassId_String; Replacement = kClassId_String; }
    ControllerConnection { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; Connected = kClassId_Bool;
        Reassigned = kClassId_Bool; Arg = kClassId_Sint32; ArgUint = kClassId_Uint32; }
    MainMenuReq = AppletMsg;
    QelPlatformSaveReq = AppletMsg { GamerCode = kClassId_Uint64; }
    PortalLeaderboardsAccessReq { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; }
    PortalWriteMultiLeaderboard { PortalWriteLeaderboardList = kClassId_Vector; }
    PortalWriteLeaderboard { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; Leaderboard = kClassId_String;
        Columns = kClassId_Vector; }
    PortalReadLeaderboard { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; Leaderboard = kClassId_String;
        Filter = kClassId_String; StartRank = kClassId_Uint32; }
    PortalReadLeaderboardRst { Gophid = kClassId_Uint32; }
    PortalReadLeaderboardResults { Leaderboard = kClassId_String; NumRows = kClassId_Uint32; TotalRows = kClassId_Uint32;
        Rows = kClassId_Vector; MessageIdent = kClassId_String; }
    LeaderboardRow { GamerCode = kClassId_Uint64; GamerName = kClassId_String; Rank = kClassId_Uint32; Columns = kClassId_Vector; }
    LeaderboardColumn { ColumnName = kClassId_String; Value = kClassId_Sint32; }
    LeaderboardsEnumReq { Gophid = kClassId_Uint32; }
    LeaderboardsEnumData { Name = kClassId_String; }
    InGameMenuReq = AppletMsg;
    DLC_DownloadedReq = AppletMsg;
    DialogAck { DialogCode = kClassId_Uint32; Gophid = kClassId_Uint32; ButtonIdent = kClassId_String; GamerCode = kClassId_Uint64; }
    PendingDialogReq = AppletMsg { DialogCode = kClassId_Uint32; TitleIdent = kClassId_String; BodyIdent = kClassId_String;
        Button1Ident = kClassId_String; Button2Ident = kClassId_String; Button3Ident = kClassId_String;
        Replacements = kClassId_Vector; Highlight = kClassId_String; Pri = kClassId_Uint32; }
    DialogRst = AppletMsg { DialogCode = kClassId_Uint32; }
    TargetSetNamedValue { Name = kClassId_String; Value = kClassId_String; }
    InviteCheck { Gophid = kClassId_Uint32; }
    NewsDataCheck { Gophid = kClassId_Uint32; }
    Probe { Serial = kClassId_Uint32; Result = kClassId_Uint32; Gophid = kClassId_Uint32; }
    Answer { Result = kClassId_Uint32; }
    PadBinding = AppletMsg { GamerCode = kClassId_Uint64; Operation = kClassId_String; PadIndex = kClassId_Sint32;
        InvitePending = kClassId_Bool; ArgUint = kClassId_Uint32; LoginCode = kClassId_Uint64; ServerCode = kClassId_Uint64; }
    BridgeOpenAck { Result = kClassId_Uint32; Dialog = kClassId_DataPage; }
    BridgeKillAck { Result = kClassId_Uint32; Dialog = kClassId_DataPage; }
    BridgeStopRst { Result = kClassId_Uint32; Dialog = kClassId_DataPage; }
    BridgeInsertLogin { LoginCode = kClassId_Uint64; LoginName = kClassId_String; TargetLoginData = kClassId_DataPage; }
    BridgeUpdateLogin { LoginCode = kClassId_Uint64; TargetLoginData = kClassId_DataPage; }
    BridgeRemoveLogin { LoginCode = kClassId_Uint64; }
    TargetLoginData; TargetGamerData;
    AwardDataItem { AwardName = kClassId_String; }
    PortalLoginData { LoginCode = kClassId_Uint64; LoginName = kClassId_String; TargetLoginData = kClassId_DataPage; }
    PortalOpenReq { LoginList = kClassId_Vector; }
    PortalOpenAck { Result = kClassId_Uint32; }
    PortalKillAck { Result = kClassId_Uint32; Dialog = kClassId_DataPage; }
    PortalStopRst { Result = kClassId_Uint32; Dialog = kClassId_DataPage; }
    PortalInsertGamer { Result = kClassId_Uint32; GamerCode = kClassId_Uint64; GamerName = kClassId_String;
        LoginCode = kClassId_Uint64; TargetGamerData = kClassId_DataPage; }
    PortalUpdateGamer { Result = kClassId_Uint32; GamerCode = kClassId_Uint64; GamerName = kClassId_String;
        TargetGamerData = kClassId_DataPage; }
    PortalRemoveGamer { Result = kClassId_Uint32; GamerCode = kClassId_Uint64; }
    PortalInsertBan { GamerCode = kClassId_Uint64; BanType = kClassId_Sint32; }
    PortalRemoveBan { GamerCode = kClassId_Uint64; BanType = kClassId_Sint32; }
    PortalResendAchievements; PortalResendAwards;
    PortalPartyMembers { Members = kClassId_Vector; }
    PortalSocialNetworkCaps { SocialNetworkCaps = kClassId_Uint32; }
    PortalSetOnlinePresence { PresenceMode = kClassId_String; GamerCode = kClassId_Uint64; Gophid = kClassId_Uint32; }
    PortalGivePlayerAwards { GamerCode = kClassId_Uint64; AwardsList = kClassId_Vector; Gophid = kClassId_Uint32; }
    PortalOnlineAccessReq { Gophid = kClassId_Uint32; }
    PortalOnlineMultiAccessReq { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; }
    ListDLCEnumReq { Gophid = kClassId_Uint32; }
    ListDLCEnumData { Path = kClassId_String; DisplayName = kClassId_String; Valid = kClassId_Bool; }
    PortalPromptLoginReq { MaxLogins = kClassId_Uint32; Gophid = kClassId_Uint32; }
    PortalTextVerify { Gophid = kClassId_Uint32; TextList = kClassId_Vector; }
    TextVerify { Text = kClassId_String; Pass = kClassId_Bool; }
    TargetUpdateInvolved { GamerCode = kClassId_Uint64; Involved = kClassId_Uint32; }
    UmpireOpenAck { Result = kClassId_Uint32; }
    UmpireKillAck { Result = kClassId_Uint32; }
    FinderDiscoverReq;
    RankedDiscoverReq = FinderDiscoverReq;
    StorageFileData { GamerCode = kClassId_Uint64; Name = kClassId_String; Area = kClassId_String; Exists = kClassId_Bool;
        Result = kClassId_Uint32; Date = kClassId_String; FileCode = kClassId_Uint64; Data = kClassId_Buffer;
        TitleText = kClassId_String; SubTitleText = kClassId_String; DescText = kClassId_String; }
    TranslationAck { TranslationCode = kClassId_Uint32; Items = kClassId_Vector; }
    TranslationItem { Ident = kClassId_String; Value = kClassId_String; }
    VkInputKillAck { Result = kClassId_Uint32; }
    VkInputDataSyn { Input = kClassId_String; }
    PauseReq = AppletMsg;
    UnPauseReq = AppletMsg;
    StorageOpenReq;
    StorageOpenAck { Result = kClassId_Uint32; }
    StorageEnumReq { GamerCode = kClassId_Uint64; StorageFileDataList = kClassId_Vector; Gophid = kClassId_Uint32; }
    StorageLoadReq { GamerCode = kClassId_Uint64; StorageFileDataList = kClassId_Vector; Gophid = kClassId_Uint32; }
    StorageSaveReq { GamerCode = kClassId_Uint64; StorageFileDataList = kClassId_Vector; Gophid = kClassId_Uint32; }
    StorageEnumAck { StorageFileDataList = kClassId_Vector; Gophid = kClassId_Uint32; Result = kClassId_Uint32; }
    StorageLoadAck { StorageFileDataList = kClassId_Vector; Gophid = kClassId_Uint32; Result = kClassId_Uint32; }
    StorageSaveAck { StorageFileDataList = kClassId_Vector; Gophid = kClassId_Uint32; Result = kClassId_Uint32; }
)";
    // Adds a bare form for a bound kind that the text does not define. The four spaces before the
    // name and the space or semicolon after it make the match whole: finding PendingDialogReq does
    // not count as finding DialogReq. Appended lines have the same shape, so a name that came
    // twice in the list would be added once.
    for (const char* pszKind : QelPlatform::kBoundKindNames)
        if (text.find(std::string("    ") + pszKind + " ") == std::string::npos &&
            text.find(std::string("    ") + pszKind + ";") == std::string::npos)
            text += std::string("    ") + pszKind + ";\n";
    return text + "}\n";
}

// Made once a process: every platform layer a test starts reads it, and its search for the
// kinds it does not list yet was a tenth of a front-end screen test under the sanitizers.
inline const std::string& SwitchFormsText()
{
    // A function's static is initialised once even when threads race to it, and it lives until the
    // process ends, so the returned reference stays valid for callers that keep it.
    static const std::string text = MakeSwitchFormsText();
    return text;
}

// The text is what the calls share; DictOf is asked again each time.
inline QelPlatform::Handle<QelPlatform::DataDictImpl> SwitchDict()
{
    return DictOf(SwitchFormsText());
}

// The first entry of the text; the caller holds the pools.
inline QelPtr<QelScript::Datum> TreeOf(const std::string& text)
{
    QelPtr<QelScript::Datum> tree =
        QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "test configuration");
    // Records a failure that shows the text but does not end the test, so the caller still has to
    // check for a null tree.
    EXPECT_TRUE(tree) << text;
    return tree;
}

// The options every target reads, and those of the switch.
inline constexpr const char* kTargetOptions =
    "auto_bridge = true; auto_portal = true; portal_return_to_title_on_logout = false; auto_confab = true; "
    "player_award_retry_delay = 250;";

// The platform clock, moved by the test; restored at the end of the scope.
class TestClock
{
public:
    // The hook goes in before the time is set, so code reading the clock between the two steps
    // sees the value left by an earlier TestClock, or 0 if there was none. Create the clock before
    // starting anything that reads it.
    explicit TestClock(uint32_t uStart) : m_pfnPrevious(QelPlatform::SetClockForTests(&Now)) { Set(uStart); }
    // Puts back the function, not the time: after a nested TestClock ends, the outer one goes on
    // from the time the inner one left.
    ~TestClock() { QelPlatform::SetClockForTests(m_pfnPrevious); }
    // A copy would restore the previous clock a second time, at the end of its own scope.
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    // Static, like Advance, because the time belongs to the process and not to one object; a test
    // can move it without having the TestClock at hand.
    static void Set(uint32_t uNow) { Time().store(uNow); }
    // The unsigned sum wraps round: 32 ms after 0xFFFFFFF0 the clock reads 16. A start value near
    // the top therefore lets a test carry the platform's timers across the wrap.
    static void Advance(uint32_t uMilliseconds) { Time() += uMilliseconds; }

private:
    // Kept outside any object because Now is installed as a plain function and has no instance to
    // read from. It is atomic so that another thread may read the time while the test moves it.
    static std::atomic<uint32_t>& Time()
    {
        static std::atomic<uint32_t> s_uNow{0};
        return s_uNow;
    }
    static uint32_t Now() { return Time().load(); }

    QelPlatform::PlatformClock m_pfnPrevious;
};

// Polls the condition until it holds or ten seconds have passed: no test waits for ever.
template <class Condition>
bool WaitUntil(Condition condition)
{
    // Measured on the real steady clock, so a TestClock that stands still cannot stretch the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested before the deadline, so one that already holds returns without
    // sleeping, and the last sleep is followed by one more test. The limit is checked between
    // calls and cannot interrupt a condition that blocks.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A target that counts its pumps, keeps every page it is handed with the pump count at that
// moment (and the page itself), and can be held inside its pump until the test opens the gate (at most 30 seconds).
class RecordingTarget : public QelPlatform::TargetImpl
{
public:
    // uPumpsBefore counts the pumps finished when the page arrived: 0 means before the first pump
    // ended, and two pages with the same number came with no pump completed between them. The
    // stored handle is a reference of its own, so the page stays readable after the worker has let
    // go of it.
    struct Delivery
    {
        uint32_t uKind;
        uint32_t uPumpsBefore;
        QelPlatform::Handle<QelPlatform::DataPageImpl> page;
    };

    // Matches the signature a TargetMaker row expects, which is why the switch is taken but left
    // unnamed. The constructor is private, so targets are made here and pass both set-up steps
    // before anyone receives them.
    static QelPlatform::Handle<QelPlatform::TargetImpl> Make(const QelPtr<QelScript::Datum>& config,
                                                             const QelPlatform::Handle<QelPlatform::DataDictImpl>& dict,
                                                             QelPlatform::SwitchImpl&)
    {
        QelPlatform::Handle<RecordingTarget> target(new RecordingTarget());
        // The qualified names call each base's own SetUp, the common part first with the
        // configuration and dictionary, then the target's part.
        target->CommonImpl::SetUp(config, dict);
        target->TargetImpl::SetUp(nullptr, nullptr, nullptr, QelScript::Datum::AllocNode());
        // Published after both set-ups, so Last does not lead to a target that is half prepared.
        // The pointer is raw and holds no reference; recording a target does not prolong its life.
        s_pLast = target.Get();
        return target;
    }

    ~RecordingTarget() override
    {
        // Clears the pointer just for the target it names. If a second Make has replaced it, the
        // end of the first target must leave Last pointing at the second.
        if (s_pLast == this) s_pLast = nullptr;
    }

    // The target the last Make made, while it lives.
    static RecordingTarget* Last() { return s_pLast; }

    // With the gate open this just counts. With it closed the calling thread is kept here, so a
    // test can line up pages or requests while the worker is known to be busy.
    void Pump() override
    {
        if (!m_bGateOpen.load()) {
            // Raised before the wait, so a test that sees IsHeldInPump knows the calling thread
            // has entered the pump and found the gate closed.
            m_bInPump = true;
            // Taken from the real clock, since the test clock may not move while the pump is held.
            // A test that fails before opening the gate then delays the thread by 30 seconds
            // instead of blocking it for good.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!m_bGateOpen.load() && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_bInPump = false;
        }
        // Counted on the way out: with three pumps done and the fourth held at the gate, GetPumps
        // still gives 3. A hold that ends by timeout is counted like any other.
        ++m_uPumps;
    }

    // Accepts whatever it is handed and returns true, so no form code is turned away. The entry is
    // added under the lock because a test may be copying the list at that moment.
    bool HandlePage(const QelPlatform::Handle<QelPlatform::DataPageImpl>& page) override
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        m_Deliveries.push_back({page->GetFormCode(), m_uPumps.load(), page});
        return true;
    }

    // Takes effect at the next check in Pump; a pump already past it runs to its end. A test that
    // needs the worker held must close the gate and then wait for IsHeldInPump.
    void CloseGate() { m_bGateOpen = false; }
    void OpenGate() { m_bGateOpen = true; }
    bool IsHeldInPump() const { return m_bInPump.load(); }
    uint32_t GetPumps() const { return m_uPumps.load(); }
    // Returns a copy made under the lock, so the test can walk it while further pages arrive. The
    // copied handles add references to the pages for as long as the copy lives.
    std::vector<Delivery> GetDeliveries() const
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Deliveries;
    }

private:
    RecordingTarget() = default;

    // Inline, so this header can define it for every test source that includes it without a
    // separate definition.
    static inline RecordingTarget* s_pLast = nullptr;
    // Open from the start: a target runs freely unless a test closes the gate.
    std::atomic<bool> m_bGateOpen{true};
    std::atomic<bool> m_bInPump{false};
    std::atomic<uint32_t> m_uPumps{0};
    // Mutable because the const GetDeliveries has to lock it.
    mutable std::mutex m_Mutex;
    std::vector<Delivery> m_Deliveries;
};

// Has static storage, so the span handed to SetTargetMakersForTests stays valid for as long as the
// row is installed.
inline constexpr QelPlatform::TargetMaker kRecordingTargetMakers[] = {{"Recording", &RecordingTarget::Make}};

// Installs the recording target's row for the scope.
class RecordingTargetRow
{
public:
    // Hands over a list holding just the recording row and keeps the one it replaces. It has to be
    // in place before the code under test looks up its makers.
    RecordingTargetRow() : m_previous(QelPlatform::SetTargetMakersForTests(kRecordingTargetMakers)) {}
    ~RecordingTargetRow() { QelPlatform::SetTargetMakersForTests(m_previous); }
    // A copy would put the previous makers back twice, the first time possibly while the original
    // scope still needs its row.
    RecordingTargetRow(const RecordingTargetRow&) = delete;
    RecordingTargetRow& operator=(const RecordingTargetRow&) = delete;

private:
    // A view and not a copy: the earlier list must still exist when this scope ends.
    std::span<const QelPlatform::TargetMaker> m_previous;
};

}  // namespace PlatformTest
