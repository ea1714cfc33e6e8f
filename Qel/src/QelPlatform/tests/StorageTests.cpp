// The storage object and the file requests on the game thread, over the recording target: the
// requests are what the target was handed, and the test answers them as a target would.

#include "PortalTestSupport.h"

#include "QelPlatform/FileEnum.h"
#include "QelPlatform/FileLoad.h"
#include "QelPlatform/FileSave.h"
#include "QelPlatform/Impl/StorageImpl.h"
#include "QelPlatform/Storage.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace QelPlatform;
using PlatformTest::ReportsOf;
using PlatformTest::TestClock;
using PlatformTest::UpdateUntil;

constexpr uint64_t kGamerCode = 0x0110000100000001ull;

// Stacks a storage on the portal fixture's matron, bridge and portal, with one gamer inserted. In
// the StorageRoot settings a leaf is a file and its value is the area it is sent with, such as
// MainData in Cloud; a node with children is a group of files.
class StorageTest : public PlatformTest::PortalFixture
{
protected:
    StorageTest()
    {
        // Set in the constructor because the settings have to be complete before OpenStorage
        // starts the matron.
        m_MatronExtra = "StorageRoot { CoreSave { MainData = Cloud; } Saves { Slot1 = Cloud; Slot2 = Cloud; } "
                        "Replay = Local; Extras { Info = TMS_Title; } }\n";
    }
    ~StorageTest() override
    {
        // Lets go of the test's own handle and then of the current storage kept by the class,
        // which would otherwise reach into the next test. Both go before the base fixture is torn
        // down.
        m_Storage.Release();
        Storage::ReleaseCurrent();
    }

    // The portal running, the storage opened on it and answered.
    void OpenStorage(QelResult OpenResult = kResult_Running)
    {
        // Each layer is opened on the one before it, so these steps cannot change places.
        StartMatron();
        OpenBridge({kGamerCode});
        OpenPortal();
        m_Gamer = InsertGamer(kGamerCode);
        m_Storage = Storage::Open(m_Portal);
        // The answer may only follow once the request has been delivered. A failed ASSERT leaves
        // this helper alone; the test that called it carries on.
        ASSERT_TRUE(WaitForDelivery("StorageOpenReq"));
        Answer("StorageOpenAck", OpenResult);
    }

    // The parts of a sent record that the tests compare, copied out as plain values.
    struct SentFile
    {
        std::string name;
        std::string area;
        uint64_t uGamerCode;
    };

    // The files of the last request of the kind the target was handed.
    std::vector<SentFile> SentFiles(const char* pszKind)
    {
        std::vector<SentFile> sent;
        FileRecords files;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(ReadFileRecords(LastOf(pszKind), "StorageFileDataList", files));
        for (const Handle<FileDataImpl>& file : files) {
            XString name, area;
            uint64_t uCode = 0;
            file->Get("Name", name);
            file->Get("Area", area);
            file->Get("GamerCode", uCode);
            sent.push_back({name.CStr(), area.CStr(), uCode});
        }
        return sent;
    }

    // Answers the request as a target would: its own list, each record changed by the test.
    void AnswerRequest(const Handle<DataPageImpl>& request, const char* pszAck, QelResult Result,
                       const std::function<void(FileDataImpl&)>& change = nullptr)
    {
        ASSERT_TRUE(request);
        uint32_t uGophid = 0;
        // The Gophid is carried over from the request into the answer: it is the number by which
        // the storage finds the request that is waiting.
        ASSERT_EQ(request->Get("Gophid", uGophid), kResult_Success);
        FileRecords files;
        ASSERT_TRUE(ReadFileRecords(request, "StorageFileDataList", files));
        // Without a change the records go back as they were sent, in the same number and order.
        if (change)
            for (const Handle<FileDataImpl>& file : files) change(*file);
        FromWorker(pszAck, [&](DataPageImpl& page) {
            page.Set("Gophid", uGophid);
            page.Set("Result", uint32_t{Result});
            WriteFileRecords(Handle<DataPageImpl>(&page), "StorageFileDataList", files);
        });
    }

    Gamer m_Gamer;
    Storage m_Storage;
};

TEST_F(StorageTest, OpeningAsksTheTargetAndRunsOrStopsWithItsAnswer)
{
    OpenStorage();
    EXPECT_EQ(m_Storage.GetResult(), kResult_Running);
    EXPECT_EQ(Storage::GetCurrent(), m_Storage);

    // Killing the portal stops the storage, and nothing of storage goes to the target.
    const size_t uBefore = DeliveryCount();
    m_Portal.Kill();
    EXPECT_TRUE(UpdateUntil(*m_Matron, [&] { return m_Storage.GetImpl()->TestState(MethodImpl::kState_Finished); }));
    // Looks only at deliveries made after uBefore was taken. The StorageOpenReq that OpenStorage
    // caused lies before it and does not count.
    for (const uint32_t uKind : KindsFrom(uBefore)) EXPECT_NE(uKind, CodeOf("StorageOpenReq"));
    EXPECT_EQ(m_Storage.GetResult(), kResult_Success);
}

TEST_F(StorageTest, AFailedOrUnansweredOpenStopsTheStorageWithItsResult)
{
    OpenStorage(kResult_Failure);
    EXPECT_TRUE(UpdateUntil(*m_Matron, [&] { return m_Storage.GetImpl()->TestState(MethodImpl::kState_Finished); }));
    EXPECT_EQ(m_Storage.GetResult(), kResult_Failure);

    // Opened again on the same portal, and this time the request is left without an answer.
    m_Storage = Storage::Open(m_Portal);
    // The deadline must be set before the clock is moved. Advanced too early, the clock would
    // already hold the later time when the deadline is worked out, and the open would not expire.
    ASSERT_TRUE(UpdateUntil(*m_Matron, [&] { return m_Storage.GetImpl()->GetTickerExpect() != 0; }));
    // One millisecond past the limit, so the outcome does not hang on whether the limit itself
    // counts as expired.
    TestClock::Advance(MethodImpl::kTickerMilliseconds + 1);
    EXPECT_TRUE(UpdateUntil(*m_Matron, [&] { return m_Storage.GetImpl()->TestState(MethodImpl::kState_Finished); }));
    EXPECT_EQ(m_Storage.GetResult(), kResult_Expired);
}

TEST_F(StorageTest, EnumerationsListTheFilesOfTheNamedSections)
{
    OpenStorage();
    // Sections are found at any level these cases try: MainData sits inside CoreSave. A group
    // gives its leaves and a leaf gives itself. Numbering appends 1 to the count, so Replay with 3
    // gives Replay1 to Replay3, and a count of 0 still sends a request, with an empty list.
    const struct
    {
        const char* pszWhat;
        std::function<void(FileEnum&)> start;
        // Name and area pairs in the order they must be sent: by the sections named, and inside a
        // section as the settings list them.
        std::vector<std::pair<std::string, std::string>> files;
        // How many reports the start raises. The one missing name is reported, and the sections
        // around it are sent all the same.
        size_t uReports;
    } cases[] = {
        {"a group, in another letter case",
         [&](FileEnum& e) { e.Start(m_Storage, m_Gamer, "saves"); },
         {{"Slot1", "Cloud"}, {"Slot2", "Cloud"}}, 0},
        {"a leaf, numbered", [&](FileEnum& e) { e.StartNumbered(m_Storage, m_Gamer, "Replay", 3); },
         {{"Replay1", "Local"}, {"Replay2", "Local"}, {"Replay3", "Local"}}, 0},
        {"numbered none", [&](FileEnum& e) { e.StartNumbered(m_Storage, m_Gamer, "Replay", 0); }, {}, 0},
        {"a missing section among others",
         [&](FileEnum& e) { e.Start(m_Storage, m_Gamer, {XString("Nowhere"), XString("MainData"), XString("Extras")}); },
         {{"MainData", "Cloud"}, {"Info", "TMS_Title"}}, 1},
        {"the whole root", [&](FileEnum& e) { e.Start(m_Storage, m_Gamer, "StorageRoot"); },
         {{"MainData", "Cloud"}, {"Slot1", "Cloud"}, {"Slot2", "Cloud"}, {"Replay", "Local"}, {"Info", "TMS_Title"}}, 0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.pszWhat);
        FileEnum request;
        EXPECT_EQ(request.GetResult(), kResult_Failure) << "none started";
        QelAssertCapture capture;
        each.start(request);
        EXPECT_EQ(request.GetResult(), kResult_Pending);
        const auto reports = ReportsOf(capture);
        ASSERT_EQ(reports.size(), each.uReports);
        if (each.uReports) { EXPECT_EQ(reports[0].first, "dat"); }

        const std::vector<SentFile> sent = SentFiles("StorageEnumReq");
        // Has to match before the loop, which uses positions in sent to index the expected files.
        ASSERT_EQ(sent.size(), each.files.size());
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].name, each.files[i].first);
            EXPECT_EQ(sent[i].area, each.files[i].second);
            EXPECT_EQ(sent[i].uGamerCode, kGamerCode);
        }
        // Answered before the request handle goes, so no case leaves a request waiting for the
        // next.
        AnswerRequest(LastOf("StorageEnumReq"), "StorageEnumAck", kResult_Success);
        EXPECT_EQ(request.GetResult(), kResult_Success);
        EXPECT_EQ(request.GetCount(), each.files.size());
    }
}

// Several requests in flight: each answer completes its own request, in whatever order it comes;
// one for no request of ours changes nothing.
TEST_F(StorageTest, AnswersAreMatchedToTheirRequestsByNumber)
{
    OpenStorage();
    FileEnum enumeration;
    enumeration.Start(m_Storage, m_Gamer, "MainData");
    // Kept because it is answered twice, now and again after newer requests, when LastOf would
    // give the second enumeration's page instead.
    const Handle<DataPageImpl> enumRequest = LastOf("StorageEnumReq");

    AnswerRequest(enumRequest, "StorageEnumAck", kResult_Success, [](FileDataImpl& file) {
        file.Set("Exists", true);
        file.Set("Result", uint32_t{kResult_Success});
    });
    ASSERT_EQ(enumeration.GetResult(), kResult_Success);
    ASSERT_EQ(enumeration.GetCount(), 1u);
    EXPECT_TRUE(enumeration.GetExists(0));
    const DataPage mainData = enumeration.GetFileData(0);
    ASSERT_TRUE(mainData);

    FileLoad load;
    load.Add(mainData, "Sub");
    // An empty item adds nothing to the request: one file is sent below, not two.
    load.Add(DataPage(), "left out");
    load.Start(m_Storage, m_Gamer);
    const Handle<DataPageImpl> loadRequest = LastOf("StorageLoadReq");
    FileEnum second;
    second.Start(m_Storage, m_Gamer, "Saves");
    const Handle<DataPageImpl> secondRequest = LastOf("StorageEnumReq");
    ASSERT_NE(secondRequest, enumRequest);
    // These are the load and the second enumeration. The first enumeration has been answered and
    // no longer counts.
    EXPECT_EQ(m_Storage.GetImpl()->GetWaitingCount(), 2u);

    // The load went with a copy of the record, which stays the caller's.
    const std::vector<SentFile> sent = SentFiles("StorageLoadReq");
    ASSERT_EQ(sent.size(), 1u);
    FileRecords sentRecords;
    ReadFileRecords(loadRequest, "StorageFileDataList", sentRecords);
    EXPECT_NE(Handle<DataPageImpl>(sentRecords[0]), mainData.GetImpl());
    XString subTitle;
    sentRecords[0]->Get("SubTitleText", subTitle);
    EXPECT_STREQ(subTitle.CStr(), "Sub");

    {
        QelAssertCapture capture;
        // A second start while the answer is outstanding is refused, and the load goes on waiting
        // for the answer to its first request.
        load.Start(m_Storage, m_Gamer);
        EXPECT_EQ(ReportsOf(capture).size(), 1u) << "refused while pending";
    }
    // An answer to a request already answered, then the two answers in reverse order.
    AnswerRequest(enumRequest, "StorageEnumAck", kResult_Failure);
    EXPECT_EQ(enumeration.GetResult(), kResult_Success);
    // Started after the load but answered before it. The load must stay pending, which shows that
    // answers are not handed out by order of arrival.
    AnswerRequest(secondRequest, "StorageEnumAck", kResult_Success);
    EXPECT_EQ(second.GetResult(), kResult_Success);
    EXPECT_EQ(load.GetResult(), kResult_Pending);
    AnswerRequest(loadRequest, "StorageLoadAck", kResult_Success, [](FileDataImpl& file) {
        DataBuffer data;
        for (const uint8_t b : {1, 2, 3}) data.PushBack(b);
        file.Set("Data", data);
        file.Set("Result", uint32_t{kResult_Success});
    });
    ASSERT_EQ(load.GetResult(), kResult_Success);
    ASSERT_EQ(load.GetCount(), 1u);
    EXPECT_EQ(load.GetFileResult(0), kResult_Success);
    EXPECT_STREQ(load.GetName(0).CStr(), "MainData");
    // GetData gives the bytes away: a caller who needs them more than once has to keep what the
    // first call returned.
    EXPECT_EQ(load.GetData(0).GetTailSize(), 3u);
    EXPECT_EQ(load.GetData(0).GetTailSize(), 0u) << "taken by the first call";
    EXPECT_EQ(m_Storage.GetImpl()->GetWaitingCount(), 0u);

    // A record index out of range is reported and reads empty.
    QelAssertCapture capture;
    EXPECT_FALSE(enumeration.GetFileData(5));
    EXPECT_EQ(enumeration.GetFileCode(5), 0u);
    const auto reports = ReportsOf(capture);
    // Only one record exists, so index 5 is out of range for both calls and each raises one
    // report: the first from FileEnum, the second from FileList.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (std::pair<std::string, std::string>("Index < m_Gopher.GetLength()", "FileEnum")));
    EXPECT_EQ(reports[1].second, "FileList");
}

TEST_F(StorageTest, ASaveSendsTheBytesAndTextsAndACopyOfAnEnumerationSharesItsRequest)
{
    OpenStorage();
    FileEnum enumeration;
    enumeration.Start(m_Storage, m_Gamer, "CoreSave");
    // Copied while the answer is still outstanding, so the result and count it shows later can
    // only have come through the request both share.
    const FileEnum copy = enumeration;
    AnswerRequest(LastOf("StorageEnumReq"), "StorageEnumAck", kResult_Success);
    EXPECT_EQ(copy.GetResult(), kResult_Success);
    EXPECT_EQ(copy.GetCount(), 1u);

    FileSave save;
    DataBuffer data;
    for (const uint8_t b : {7, 8}) data.PushBack(b);
    // CoreSave holds MainData alone, so record 0 is the file to save.
    save.Add(enumeration.GetFileData(0), data, "Title", "Sub", "Desc");
    {
        QelAssertCapture capture;
        // An empty item is reported and left out, which is why the request sent below still has a
        // single file.
        save.Add(DataPage(), data, "", "", "");
        const auto reports = ReportsOf(capture);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].first, "DataItem");
    }
    save.Start(m_Storage, m_Gamer);
    FileRecords sent;
    ASSERT_TRUE(ReadFileRecords(LastOf("StorageSaveReq"), "StorageFileDataList", sent));
    ASSERT_EQ(sent.size(), 1u);
    DataBuffer sentData;
    XString title, desc;
    sent[0]->Get("Data", sentData);
    sent[0]->Get("TitleText", title);
    sent[0]->Get("DescText", desc);
    EXPECT_EQ(sentData.GetTailSize(), 2u);
    EXPECT_STREQ(title.CStr(), "Title");
    EXPECT_STREQ(desc.CStr(), "Desc");
    // Failure is given twice, on the answer and on the record, because the result of the request
    // and that of each file are read separately.
    AnswerRequest(LastOf("StorageSaveReq"), "StorageSaveAck", kResult_Failure,
                  [](FileDataImpl& file) { file.Set("Result", uint32_t{kResult_Failure}); });
    EXPECT_EQ(save.GetResult(), kResult_Failure);
    EXPECT_EQ(save.GetFileResult(0), kResult_Failure);

    // Without a storage nothing is sent.
    FileEnum none;
    // The request does not become pending; it reads the same Failure as one that was never
    // started.
    none.Start(Storage(), m_Gamer, "CoreSave");
    EXPECT_EQ(none.GetResult(), kResult_Failure);
}

TEST_F(StorageTest, AnUnansweredRequestExpiresAndItsLateAnswerChangesNothing)
{
    OpenStorage();
    FileEnum enumeration;
    enumeration.Start(m_Storage, m_Gamer, "CoreSave");
    const Handle<DataPageImpl> request = LastOf("StorageEnumReq");
    // One millisecond past the limit for an answer; the single update that follows is enough to
    // expire the request.
    TestClock::Advance(GopherImpl::kAnswerMilliseconds + 1);
    m_Matron->Update();
    EXPECT_EQ(enumeration.GetResult(), kResult_Expired);
    EXPECT_EQ(m_Storage.GetImpl()->GetWaitingCount(), 0u);
    // The answer carries a valid number, but nothing waits under it any more. The count stays 0
    // although the answer lists one file.
    AnswerRequest(request, "StorageEnumAck", kResult_Success);
    EXPECT_EQ(enumeration.GetResult(), kResult_Expired);
    EXPECT_EQ(enumeration.GetCount(), 0u);
}

}  // namespace
