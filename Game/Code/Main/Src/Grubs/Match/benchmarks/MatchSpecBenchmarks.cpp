// The match specification's hot paths: the binary form a peer sends and reads at match start,
// and the equipment lookups the weapon panel and the team logic make every frame.

#include "Grubs/Match/MatchSpec.h"
#include "XBase/QelAssert.h"
#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A 9-round match of four teams with four creatures each: what the network sender carries.
void BuildNineRoundMatch()
{
    MatchSpec::Kill();
    MatchSpec::Begin();
    MatchSpec::OpenMatch();
    MatchSpec::SetNumTeams(4);
    MatchSpec::SetNumAlliances(4);
    // Each team stands alone in the alliance of its own index: alliance 2 holds one team, team 2.
    for (uint32_t t = 0; t < 4; ++t) {
        MatchSpec::SetName(t, ("Team" + std::to_string(t)).c_str());
        MatchSpec::SetColourIndex(t, t);
        MatchSpec::SetNumGrubs(t, 4);
        for (uint32_t u = 0; u < 4; ++u) MatchSpec::SetGrubName(t, u, ("Grub" + std::to_string(u)).c_str());
        MatchSpec::SetNumAllianceTeams(t, 1);
        MatchSpec::SetAllianceTeam(t, 0, t);
    }
    MatchSpec::SetNumRounds(9);
    for (uint32_t r = 0; r < 9; ++r) {
        for (uint32_t t = 0; t < 4; ++t) {
            MatchSpec::SetNumRoundTeamGrubs(r, t, 4);
            // Fills every equipment kind for 9 * 4 = 36 round and team pairs, so the form carries
            // full tables.
            for (uint32_t k = 0; k < kEquip_Max; ++k) MatchSpec::SetEquipment(r, t, k, 3, 1, 1, 1);
        }
    }
    MatchSpec::LockMatch();
}

// One iteration times a write and the read of the same bytes. The read goes into the live
// specification, which the next iteration writes again.
void MatchSpecRoundTrip(benchmark::State& state)
{
    BuildNineRoundMatch();
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    int64_t nFormBytes = 0;
    for (auto _ : state) {
        // The stream is shared by all iterations; emptying it keeps the size measured below to
        // this write alone.
        pStream->SetSize(0);
        pStream->Seek(0, kSeekSet, nullptr);
        StreamWriter writer;
        writer.Attach(pStream, false);
        MatchSpec::WriteBinary(writer);
        XStreamStats stats{};
        pStream->Stat(&stats);
        nFormBytes = stats.nSize;

        // Writing leaves the position at the end of the form, so the reader needs it back at the
        // start.
        pStream->Seek(0, kSeekSet, nullptr);
        StreamReader reader;
        reader.Attach(pStream);
        if (XFAILED(MatchSpec::ReadBinary(reader))) state.SkipWithError("the form did not read back");
    }
    // The last form's size stands for all iterations, and counts once per iteration although the
    // bytes are both written and read.
    state.SetBytesProcessed(state.iterations() * nFormBytes);
    state.counters["form_bytes"] = static_cast<double>(nFormBytes);
}
BENCHMARK(MatchSpecRoundTrip);

void MatchSpecEquipAmmoLookup(benchmark::State& state)
{
    BuildNineRoundMatch();
    uint32_t nKind = 0;
    for (auto _ : state) {
        // Round 4 and team 2 stay fixed while the kind changes; DoNotOptimize keeps the unused
        // result from being optimised away.
        benchmark::DoNotOptimize(MatchSpec::GetEquipAmmo(4, 2, nKind));
        // Wraps from kEquip_Max - 1 to 0, so the lookup stays within the kinds filled above.
        nKind = nKind + 1 == kEquip_Max ? 0 : nKind + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MatchSpecEquipAmmoLookup);

}  // namespace
