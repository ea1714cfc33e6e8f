#include "port/steam/LocalBackend.h"
#include "port/steam/SteamApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Takes the one completion of a request, as the target's persistence does.
class CompletionTaker
{
public:
    void Wait(SteamAPICall_t hCall) { m_Call.Set(hCall, this, &CompletionTaker::OnCompleted); }
    void OnCompleted(HTTPRequestCompleted_t* pCompleted, bool bIOFailure)
    {
        completed = *pCompleted;
        bFailed = bIOFailure;
        ++nCalls;
    }

    HTTPRequestCompleted_t completed = {};
    bool bFailed = false;
    int nCalls = 0;

private:
    CCallResult<CompletionTaker, HTTPRequestCompleted_t> m_Call;
};

TEST(LocalHttpTest, OnlyFilesOfThisMachineAreFetched)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-httpXXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "dlcInfo.txt") << "packs";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    port::steam::LocalBackend backend(port::steam::LocalIdentity{0x0110000100000042ull, "Tester"}, folder.string());
    port::steam::Backend* pPrevious = port::steam::SetBackendForTests(&backend);
    EXPECT_EQ(SteamHTTP(), nullptr) << "not connected";
    ASSERT_TRUE(SteamAPI_Init());
    ISteamHTTP* pHttp = SteamHTTP();
    ASSERT_NE(pHttp, nullptr);
    EXPECT_EQ(pHttp->CreateHTTPRequest(k_EHTTPMethodInvalid, "file:dlcInfo.txt"), INVALID_HTTPREQUEST_HANDLE);

    const struct
    {
        std::string url;
        bool bSuccessful;
        EHTTPStatusCode eStatus;
        std::string body;
    } cases[] = {
        {"file:dlcInfo.txt", true, k_EHTTPStatusCode200OK, "packs"},
        {"file://" + (folder / "dlcInfo.txt").string(), true, k_EHTTPStatusCode200OK, "packs"},
        {"file:missing.txt", true, k_EHTTPStatusCode404NotFound, ""},
        {"file:.", true, k_EHTTPStatusCode404NotFound, ""},
        {"file://elsewhere/dlcInfo.txt", false, k_EHTTPStatusCodeInvalid, ""},
        {"http://127.0.0.1/dlcInfo.txt", false, k_EHTTPStatusCodeInvalid, ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.url);
        const HTTPRequestHandle hRequest = pHttp->CreateHTTPRequest(k_EHTTPMethodGET, each.url.c_str());
        ASSERT_NE(hRequest, INVALID_HTTPREQUEST_HANDLE);
        EXPECT_TRUE(pHttp->SetHTTPRequestContextValue(hRequest, 666));
        SteamAPICall_t hCall = k_uAPICallInvalid;
        ASSERT_TRUE(pHttp->SendHTTPRequest(hRequest, &hCall));
        EXPECT_FALSE(pHttp->SendHTTPRequest(hRequest, &hCall)) << "sent once";
        CompletionTaker taker;
        taker.Wait(hCall);
        EXPECT_EQ(taker.nCalls, 0) << "completed inside the pump only";
        SteamAPI_RunCallbacks();
        ASSERT_EQ(taker.nCalls, 1);
        EXPECT_EQ(taker.completed.m_hRequest, hRequest);
        EXPECT_EQ(taker.completed.m_ulContextValue, 666u);
        EXPECT_EQ(taker.completed.m_bRequestSuccessful, each.bSuccessful);
        EXPECT_EQ(taker.completed.m_eStatusCode, each.eStatus);

        uint32_t uSize = 99;
        EXPECT_EQ(pHttp->GetHTTPResponseBodySize(hRequest, &uSize), each.bSuccessful);
        if (each.bSuccessful) {
            ASSERT_EQ(uSize, each.body.size());
            std::vector<uint8_t> body(uSize);
            EXPECT_TRUE(pHttp->GetHTTPResponseBodyData(hRequest, body.data(), uSize));
            EXPECT_EQ(std::string(body.begin(), body.end()), each.body);
            EXPECT_FALSE(pHttp->GetHTTPResponseBodyData(hRequest, body.data(), uSize + 1)) << "exactly the size";
        }
        EXPECT_TRUE(pHttp->ReleaseHTTPRequest(hRequest));
        EXPECT_FALSE(pHttp->ReleaseHTTPRequest(hRequest));
    }
    EXPECT_EQ(backend.GetHttp().GetRequestCount(), 0u);

    SteamAPI_Shutdown();
    port::steam::SetBackendForTests(pPrevious);
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

}  // namespace
