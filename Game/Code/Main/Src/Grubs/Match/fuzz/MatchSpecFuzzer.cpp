// Reads match specifications from outside bytes, as the network game and the level readers do:
// no input may crash, touch memory outside the records, or change the live specification when
// its read fails. A form that reads and validates names only flow classes fit for their roles,
// must survive the accessors and write back to a form that reads to the same bytes again.
//
// Seeds besides the readable ones of make-seeds: every mission the content build stored in the run
// folder beside the seed folder (<build>/run/commondata/Missions), as it is and byte-swapped.

#include "Grubs/Flow/MatchFlowClassIds.h"
#include "Grubs/Match/MatchSpec.h"
#include "XBase/QelAssert.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void IgnoreMatchSpecFuzzReport(const QelAssertReport&) {}

std::string WriteLiveMatchSpec(HRESULT& hr, bool bSwapped = false)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    hr = writer.Attach(pStream, bSwapped);
    if (XSUCCEEDED(hr)) hr = MatchSpec::WriteBinary(writer);
    XStreamStats stats{};
    XStreamMapping mapping{};
    pStream->Stat(&stats);
    pStream->GetMapping(&mapping);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

HRESULT ReadMatchSpecFrom(const void* pData, size_t nSize)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(pData, static_cast<uint32_t>(nSize));
    StreamReader reader;
    const HRESULT hr = reader.Attach(pStream);
    return XSUCCEEDED(hr) ? MatchSpec::ReadBinary(reader) : hr;
}

// Every accessor family over everything a consistent specification holds.
void WalkLiveMatchSpec()
{
    for (uint32_t t = 0; t < MatchSpec::GetNumTeams(); ++t) {
        MatchSpec::GetTeamDisplayName(t);
        MatchSpec::GetTeamColour(t);
        MatchSpec::GetAllianceOfTeam(t);
        for (uint32_t u = 0; u < MatchSpec::GetNumGrubs(t); ++u) MatchSpec::GetGrubDisplayName(t, u);
    }
    for (uint32_t a = 0; a < MatchSpec::GetNumAlliances(); ++a) {
        MatchSpec::AllianceHasHuman(a);
        MatchSpec::IsAllianceAllAI(a);
    }
    for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
        for (uint32_t t = 0; t < MatchSpec::GetNumRoundTeams(r); ++t) {
            MatchSpec::GetTotalGrubHealth(r, t);
            for (uint32_t k = 0; k <= kEquip_Max; ++k) MatchSpec::GetEquipAmmo(r, t, k);
        }
    }
    MatchSpec::GetCurrentRoundTurnLogicClass();
    MatchSpec::GetCurrentRoundRetreatTime(kEquip_Bazooka);
}

// The stored missions in file-name order, each as stored and in the other byte order.
void WriteShippedMissionSeeds()
{
    namespace fs = std::filesystem;
    if (!QelFuzzSeedsWanted()) return;
    const fs::path missions = fs::path(QelFuzzSeedFolder()).parent_path().parent_path() / "run/commondata/Missions";
    std::error_code failure;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(missions, failure), end; !failure && it != end; it.increment(failure))
        if (it->is_regular_file(failure)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        HRESULT hr = ReadMatchSpecFrom(bytes.data(), bytes.size());
        if (XFAILED(hr)) continue;
        const std::string swapped = WriteLiveMatchSpec(hr, true);
        if (XFAILED(hr)) continue;
        QelFuzzWriteSeed("mission-" + file.filename().string(), bytes);
        QelFuzzWriteSeed("mission-" + file.filename().string() + "-swapped", swapped);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelSetAssertSink(&IgnoreMatchSpecFuzzReport);
    WriteShippedMissionSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bQuiet = (QelSetAssertSink(&IgnoreMatchSpecFuzzReport), true);
    (void)s_bQuiet;

    HRESULT hr = S_OK;
    const std::string before = WriteLiveMatchSpec(hr);
    if (XFAILED(ReadMatchSpecFrom(pData, nSize))) {
        if (WriteLiveMatchSpec(hr) != before) std::abort();  // a failed read changed the live specification
        return 0;
    }
    if (XFAILED(MatchSpec::Validate())) return 0;
    // Only the flow classes of each role pass: the match flow never drives another class.
    if (!QelIsEqualGUID(MatchSpec::GetFlowLogicClass(), CLSID_BaseMatchLogic)) std::abort();
    for (uint32_t r = 0; r < MatchSpec::GetNumRounds(); ++r) {
        if (!QelIsEqualGUID(MatchSpec::GetTurnEnderClass(r), CLSID_BaseTurnEnder)) std::abort();
    }
    WalkLiveMatchSpec();

    const std::string written = WriteLiveMatchSpec(hr);
    if (XFAILED(hr)) return 0;  // a text of 1023 characters read without its zero byte
    if (XFAILED(ReadMatchSpecFrom(written.data(), written.size()))) std::abort();
    if (WriteLiveMatchSpec(hr) != written) std::abort();
    return 0;
}
