#pragma once
// The platform's request path as the game's tests meet it (Grubs/Online/PlatformRequests.h):
// while a RequestDouble lives, request pages come from a dictionary of the forms below and every
// page sent is kept with a gopher that stays pending until the test completes it. One at a time.

#include "Grubs/Online/PlatformRequests.h"

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/GopherImpl.h"
#include "QelPlatform/tests/PlatformTestSupport.h"

#include "XBase/Result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GrubsTest {

// The request and answer kinds of leaderboards (their list, reads and resets), text checks, gamer
// details, news and the gamer's status, with their fields ("NewsWithoutZones" is a news answer
// that lacks its zones).
inline constexpr const char* kRequestForms = R"(data_forms
{
    PortalLeaderboardsAccessReq { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; }
    PortalReadLeaderboard { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; Leaderboard = kClassId_String;
        Filter = kClassId_String; StartRank = kClassId_Uint32; }
    PortalWriteLeaderboard { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; Leaderboard = kClassId_String;
        Columns = kClassId_Vector; }
    PortalWriteMultiLeaderboard { PortalWriteLeaderboardList = kClassId_Vector; }
    PortalReadLeaderboardResults { Leaderboard = kClassId_String; NumRows = kClassId_Uint32; TotalRows = kClassId_Uint32;
        Rows = kClassId_Vector; MessageIdent = kClassId_String; }
    LeaderboardRow { GamerCode = kClassId_Uint64; GamerName = kClassId_String; Rank = kClassId_Uint32; Columns = kClassId_Vector; }
    LeaderboardColumn { ColumnName = kClassId_String; Value = kClassId_Sint32; }
    PortalTextVerify { Gophid = kClassId_Uint32; TextList = kClassId_Vector; }
    TextVerify { Text = kClassId_String; Pass = kClassId_Bool; }
    LeaderboardsEnumReq { Gophid = kClassId_Uint32; }
    LeaderboardsEnumData { Name = kClassId_String; }
    PortalReadLeaderboardRst { Gophid = kClassId_Uint32; }
    GamerDetailsReq { RequesterGamerCode = kClassId_Uint64; TargetGamerCode = kClassId_Uint64; ForLeaderBoard = kClassId_Bool; }
    NewsDataSend { TextHash = kClassId_Uint32; Params = kClassId_Vector; Priority = kClassId_Uint32; Lifetime = kClassId_Uint32;
        MaxRepeats = kClassId_Uint32; ZoneFlags = kClassId_Uint32; Gophid = kClassId_Uint32; }
    NewsDataRecv { TextHash = kClassId_Uint32; Params = kClassId_Vector; Priority = kClassId_Uint32; Lifetime = kClassId_Uint32;
        MaxRepeats = kClassId_Uint32; ZoneFlags = kClassId_Uint32; }
    NewsWithoutZones { TextHash = kClassId_Uint32; Params = kClassId_Vector; Priority = kClassId_Uint32; Lifetime = kClassId_Uint32;
        MaxRepeats = kClassId_Uint32; }
    NewsParam { Token = kClassId_String; Replacement = kClassId_String; }
    NewsDataCheck { Gophid = kClassId_Uint32; }
    NewsDataCheckStop { }
    PortalGamerStatusReq { Gophid = kClassId_Uint32; GamerCode = kClassId_Uint64; Kind = kClassId_Uint32; }
}
)";

class RequestDouble
{
public:
    struct Sent
    {
        QelPlatform::DataPage page;
        QelPlatform::Handle<QelPlatform::GopherImpl> gopher;
    };

    RequestDouble() : m_Dict(PlatformTest::DictOf(kRequestForms))
    {
        s_pCurrent = this;
        Platform::SetRequestLink(&kLink);
    }
    ~RequestDouble()
    {
        Platform::SetRequestLink(nullptr);
        s_pCurrent = nullptr;
    }
    RequestDouble(const RequestDouble&) = delete;
    RequestDouble& operator=(const RequestDouble&) = delete;

    QelPlatform::DataPage Page(const char* pszKind) const { return QelPlatform::DataPage(m_Dict->CreatePage(pszKind)); }

    size_t Count(const char* pszKind) const
    {
        size_t uCount = 0;
        for (const Sent& sent : sent)
            if (sent.page.IsKind(pszKind)) ++uCount;
        return uCount;
    }
    // The newest page of the kind; null when none was sent.
    const Sent* Last(const char* pszKind) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->page.IsKind(pszKind)) return &*it;
        return nullptr;
    }
    // Completes the newest request of the kind with the result and the answer pages.
    void Answer(const char* pszKind, QelResult Result, const std::vector<QelPlatform::DataPage>& answer = {})
    {
        const Sent* pSent = Last(pszKind);
        ASSERT_TRUE(pSent) << "no " << pszKind << " was sent";
        QelPlatform::PageVector pages;
        for (const QelPlatform::DataPage& page : answer) pages.PushBack(page.GetImpl());
        ASSERT_TRUE(pSent->gopher->Complete(Result, pages));
    }

    // A board read's answer: one row per value, each with one column.
    QelPlatform::DataPage BoardAnswer(uint32_t uNumRows, const std::vector<int32_t>& values) const
    {
        QelPlatform::DataPage results = Page("PortalReadLeaderboardResults");
        results.Set("NumRows", uNumRows);
        std::vector<QelPlatform::DataPage> rows;
        for (int32_t nValue : values) {
            QelPlatform::DataPage column = Page("LeaderboardColumn");
            column.Set("ColumnName", "Points");
            column.Set("Value", nValue);
            QelPlatform::DataPage row = Page("LeaderboardRow");
            row.WriteDocket("Columns", {column});
            rows.push_back(row);
        }
        if (!rows.empty()) results.WriteDocket("Rows", rows);
        return results;
    }

    // Every page sent, in order; one posted without an answer ("NewsDataCheckStop") has a null gopher.
    std::vector<Sent> sent;

private:
    static QelPlatform::DataPage CreatePage(const char* pszKind) { return s_pCurrent->Page(pszKind); }
    static QelPlatform::Gopher Send(QelPlatform::DataPage& page)
    {
        const QelPlatform::Handle<QelPlatform::GopherImpl> gopher =
            QelPlatform::GopherImpl::Create(static_cast<uint32_t>(s_pCurrent->sent.size() + 1), QelPlatform::kNever);
        s_pCurrent->sent.push_back({page, gopher});
        page = QelPlatform::DataPage();
        return QelPlatform::Gopher(gopher);
    }

    static void Post(QelPlatform::DataPage& page)
    {
        s_pCurrent->sent.push_back({page, {}});
        page = QelPlatform::DataPage();
    }

    static constexpr Platform::RequestLink kLink{&RequestDouble::CreatePage, &RequestDouble::Send, &RequestDouble::Post};
    static inline RequestDouble* s_pCurrent = nullptr;
    QelPlatform::Handle<QelPlatform::DataDictImpl> m_Dict;
};

}  // namespace GrubsTest
