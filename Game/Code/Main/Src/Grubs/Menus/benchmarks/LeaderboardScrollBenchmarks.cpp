// The leaderboards screen of the shipped GUI file, headless, holding a board of 100 rows and
// paging down and back up again without a stop: each frame is the GUI pump, whose glide step moves
// the view and lays out the nine row items (a row item's texts are written when it comes to show
// another row). The platform's answers come from a request link of the benchmark's own. The
// counters give the time per frame and the most heap allocations of a frame after the first.

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Menus/ScreenLeaderboardsHandler.h"
#include "Grubs/Online/PlatformRequests.h"

#include "Grubs/Gui/benchmarks/GuiBenchAllocations.h"

#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/GopherImpl.h"

#include "QelScript/Datum.h"

#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace QelPlatform;

// Sets how many rows the answer holds and is compared with the table's row count before measuring
// starts.
constexpr int32_t kLbBenchRows = 100;

// CreatePage makes pages by these kind names, so a kind used in Send or Board has to be declared
// here under the same spelling.
const char* const kLbBenchForms = R"(data_forms {
    LeaderboardsEnumReq { Gophid = kClassId_Uint32; }
    LeaderboardsEnumData { Name = kClassId_String; }
    PortalReadLeaderboard { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; Leaderboard = kClassId_String;
        Filter = kClassId_String; StartRank = kClassId_Uint32; }
    PortalReadLeaderboardResults { Leaderboard = kClassId_String; NumRows = kClassId_Uint32; TotalRows = kClassId_Uint32;
        Rows = kClassId_Vector; MessageIdent = kClassId_String; }
    LeaderboardRow { GamerCode = kClassId_Uint64; GamerName = kClassId_String; Rank = kClassId_Uint32; Columns = kClassId_Vector; }
    LeaderboardColumn { ColumnName = kClassId_String; Value = kClassId_Sint32; }
})";
// The key Bench matches the board name that Send and Board answer with, and Time matches the
// ColumnName of each row's single column.
const char* const kLbBenchInfo = R"(LeaderboardInfo { Leaderboards {
    Bench { Category = "Campaign"; TimeScale = "AllTime"; Group = "Bench"; DisplayFormat { Time = "TimeFormat"; } }
} })";

// The requests the screen sends, each answered at once: the board list, then the board.
struct LbBenchPlatform
{
    Handle<DataDictImpl> dict;
    // Keeps each answered request alive for the whole run; the list's size plus one is the next
    // request's number, so the first gets 1 and the second 2.
    std::vector<Handle<GopherImpl>> gophers;

    // The link holds plain function pointers with no context argument, so CreatePage and Send find
    // their platform here. Both use it without a test, so it has to be set for as long as the link
    // is in place.
    static LbBenchPlatform*& Current()
    {
        static LbBenchPlatform* s_pCurrent = nullptr;
        return s_pCurrent;
    }
    static DataPage CreatePage(const char* pszKind) { return DataPage(Current()->dict->CreatePage(pszKind)); }
    // Completes the request before returning it, so the screen never waits on a real service. A
    // kind other than the two handled here also succeeds, with an empty answer.
    static Gopher Send(DataPage& page)
    {
        LbBenchPlatform& platform = *Current();
        const Handle<GopherImpl> gopher = GopherImpl::Create(static_cast<uint32_t>(platform.gophers.size() + 1), kNever);
        PageVector answer;
        if (page.IsKind("LeaderboardsEnumReq")) {
            const Handle<DataPageImpl> board = platform.dict->CreatePage("LeaderboardsEnumData");
            board->Set("Name", "Bench");
            answer.PushBack(board);
        } else if (page.IsKind("PortalReadLeaderboard")) {
            answer.PushBack(platform.Board());
        }
        gopher->Complete(kResult_Success, answer);
        platform.gophers.push_back(gopher);
        // Empties the caller's page, which has been used up by the send.
        page = DataPage();
        return Gopher(gopher);
    }
    // Row r gets code 1000 + r, rank r + 1 and time 60000 + 137 * r, so the last row, r = 99, has
    // code 1099, rank 100 and time 73563. The differing values give a row item new text whenever
    // it shows another row.
    Handle<DataPageImpl> Board() const
    {
        const Handle<DataPageImpl> results = dict->CreatePage("PortalReadLeaderboardResults");
        results->Set("NumRows", static_cast<uint32_t>(kLbBenchRows));
        results->Set("Leaderboard", "Bench");
        PageVector rows;
        for (int32_t r = 0; r < kLbBenchRows; ++r) {
            const Handle<DataPageImpl> column = dict->CreatePage("LeaderboardColumn");
            column->Set("ColumnName", "Time");
            column->Set("Value", 60000 + 137 * r);
            PageVector columns;
            columns.PushBack(column);
            const Handle<DataPageImpl> row = dict->CreatePage("LeaderboardRow");
            row->Set("GamerCode", static_cast<uint64_t>(1000 + r));
            row->Set("GamerName", "A player with a long name");
            row->Set("Rank", static_cast<uint32_t>(r + 1));
            Docket::Write(row, "Columns", columns);
            rows.PushBack(row);
        }
        Docket::Write(results, "Rows", rows);
        return results;
    }
};
// Has static lifetime because SetRequestLink is given its address, not a temporary.
constexpr Platform::RequestLink kLbBenchLink{&LbBenchPlatform::CreatePage, &LbBenchPlatform::Send};

QelPtr<QelScript::Datum> LbBenchParse(const char* pszText)
{
    const std::string text = pszText;
    return QelScript::Datum::Parse(text.c_str(), static_cast<uint32_t>(text.size()), "bench");
}

// The screen's clock moves a tenth of a second a look, so the wait message's second passes quickly.
uint32_t LbBenchClock()
{
    // Counts on across calls: the first look gives 101, the next 201, and ten looks after the
    // first it stands at 1101.
    static uint32_t s_uNow = 1;
    return s_uNow += 100;
}

// Hands the screen an activation event for the named item directly, so no pointer or pad input has
// to be simulated.
void LbBenchPress(const Gui::Ref<Gui::GridItemImpl>& screen, const char* pszItem)
{
    Gui::UserEventImpl event(kGuiEvent_Activated, screen->FindById(Gui::Hash::Of(pszItem)), 0);
    screen->HandleEvent(&event);
}

// Sets up storage, platform, GUI and front end, measures, then takes them down. The previous
// storage and clock are kept so that other benchmarks in the same program find them unchanged.
void BM_LeaderboardScroll(benchmark::State& state)
{
    // Taken before the first script text is parsed and released as the very last step, so the pool
    // outlasts every Datum made here.
    QelScript::Datum::AddPoolRef();
    const QelPtr<IXStorage> pPrevious(GetDefaultFileSystemStorage());
    const QelPtr<IXStorage> host(new XFileSystemStorage);
    const QelPtr<XMultiStorage> search(new XMultiStorage);
    search->AddStorage(host);
    search->SetPrimaryStorage(host);
    search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
    SetDefaultStorage(search);
    LbBenchPlatform platform;
    platform.dict = DataDictImpl::Create();
    // The forms go in before the link is set, since the first request already needs them to create
    // its page.
    if (const QelPtr<QelScript::Datum> forms = LbBenchParse(kLbBenchForms)) platform.dict->LoadForms("Matron", *forms);
    LbBenchPlatform::Current() = &platform;
    Platform::SetRequestLink(&kLbBenchLink);
    ScreenLeaderboardsHandler::SetBoardInfo(LbBenchParse(kLbBenchInfo));
    const FeBaseScreenHandler::Clock pfnPreviousClock = FeBaseScreenHandler::SetClock(&LbBenchClock);

    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    Gui::Init(settings);
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) Gui::CoreImpl::Enable(u, true);
    FeScreenFactory::RegisterItemTypes();
    std::ifstream staged(SALVO_RUN_DIR "/DataPC/FrontEnd.gui", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(staged), {}};
    Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    FeStartup();
    {
        // The inner block limits the life of the screen reference, which is dropped before the
        // front end is shut down.
        auto* pScreen = static_cast<ScreenLeaderboardsHandler*>(FeGoToScreen(Gui::Hash::Of("ScreenLeaderboardsALT"), 0.0f, 0));
        // The limit of 100 turns keeps a transition that never finishes from hanging the run.
        for (int32_t i = 0; i < 100 && FeIsTransitioning(); ++i) {
            FeScreenManagerUpdate();
            Gui::CoreImpl::Pump();
        }
        for (int32_t i = 0; i < 4; ++i) Gui::CoreImpl::Pump();
        const Gui::Ref<Gui::GridItemImpl> screen = pScreen ? pScreen->GetScreen() : Gui::Ref<Gui::GridItemImpl>();
        // A short or empty board would give a flattering time, so the run is skipped with an error
        // unless all 100 rows arrived.
        if (!pScreen || !screen || pScreen->GetTable().GetNumRows() != kLbBenchRows) {
            state.SkipWithError("the leaderboards screen did not read its board");
        } else {
            // One page down and back first: every row item has written its texts once.
            bool bDown = true;
            // Presses a page arrow only when the view has come to rest exactly on its top row;
            // during a glide it returns at once. At row 0 it pages down and anywhere else up, so
            // if a page leads to row 9, the next press heads back towards 0.
            const auto step = [&] {
                const LeaderboardTable& table = pScreen->GetTable();
                if (table.GetPosition() != static_cast<float>(table.GetTopRow())) return;
                bDown = table.GetTopRow() == 0;
                LbBenchPress(screen, bDown ? "ArrowPageDown" : "ArrowPageUp");
            };
            for (int32_t i = 0; i < 200; ++i) {
                step();
                Gui::CoreImpl::Pump();
            }
            GuiBenchFrameMeter meter;
            for (auto _ : state) {
                // Stays outside Measure, so the cost of the press itself is not counted as part of
                // the frame.
                step();
                meter.Measure([&] { Gui::CoreImpl::Pump(); });
            }
            meter.Report(state);
        }
    }
    FeShutdown();
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    // The kills are only queued here; the pump that follows lets them be carried out while the GUI
    // is still running.
    for (int32_t i = 0; i < root->GetCount(); ++i) root->GetChild(i)->QueueKill();
    Gui::CoreImpl::Pump();
    FeScreenManagerDone();
    FeScreenFactory::UnregisterItemTypes();
    Gui::Done();
    // Drops the parsed board info before the Datum pool reference is released below.
    ScreenLeaderboardsHandler::SetBoardInfo(nullptr);
    FeBaseScreenHandler::SetClock(pfnPreviousClock);
    // The link is removed before the platform pointer is cleared, so no request can reach Send
    // with a null platform.
    Platform::SetRequestLink(nullptr);
    LbBenchPlatform::Current() = nullptr;
    SetDefaultStorage(pPrevious);
    QelScript::Datum::ReleasePoolRef();
}
BENCHMARK(BM_LeaderboardScroll);

}  // namespace
