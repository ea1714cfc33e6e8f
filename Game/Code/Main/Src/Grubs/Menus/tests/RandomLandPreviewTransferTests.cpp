// The random landscape preview exchange's transfer: its chunks, a receiver that rebuilds the
// owner's settings and land from chunks arriving over several pumps, and the transfers from
// another machine that are refused whole, leaving the working data as it was.

#include "Grubs/Menus/RandomLandPreviewTransfer.h"

#include "Grubs/Landscape/PreviewLandData.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

using Transfer = RandomLandPreviewTransfer;

// Each caller passes a seed of its own (99, 7 or 1234) while the mine values stay the same, so the
// seed alone tells later whose settings an object holds.
void Settle(PreviewLandData& data, uint32_t uSeed)
{
    data.m_Seed = uSeed;
    data.SetMineQuantity(2);
    data.SetMineCount(1);
    data.SetMinePosition(0, {120.0f, 300.0f});
}

// Four layers that compress poorly, so the transfer spans several chunks.
Transfer::Land MakeLand()
{
    Transfer::Land land;
    // The fixed start value makes the land the same in each run. The state is not reset between
    // layers, so the four layers get different bytes.
    uint32_t uState = 1;
    for (std::vector<uint8_t>& layer : land.Layers) {
        layer.resize(Transfer::kLayerBytes);
        for (uint8_t& byte : layer) {
            // The product wraps at 32 bits by design, as unsigned arithmetic does. The top byte is
            // taken because the low bits of such a generator repeat after short periods and would
            // compress well. The first step gives 1015568748, whose top byte is 60.
            uState = uState * 1664525u + 1013904223u;
            byte = static_cast<uint8_t>(uState >> 24);
        }
    }
    land.Objects = {1, 2, 3, 4, 5};
    return land;
}

// The settings alone in their packed form, which HandMade puts behind a length to build transfers
// that Build would not make.
std::vector<uint8_t> PackedPreview(const PreviewLandData& data)
{
    std::vector<uint8_t> bytes;
    data.Pack(bytes);
    return bytes;
}

// Least significant byte first, so 13 becomes 13, 0, 0, 0. The round trip test reads the total
// back in the same order.
void PutU32(std::vector<uint8_t>& out, uint32_t uValue)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(uValue >> (8 * i)));
}

// A transfer written by hand: its total, settings, land flag, blocks and the respawn mask.
std::vector<uint8_t> HandMade(const std::vector<uint8_t>& settings, uint8_t uHasLand, const std::vector<std::vector<uint8_t>>& blocks,
                              int32_t nTotalDelta = 0)
{
    std::vector<uint8_t> body;
    PutU32(body, static_cast<uint32_t>(settings.size()));
    body.insert(body.end(), settings.begin(), settings.end());
    body.push_back(uHasLand);
    for (const std::vector<uint8_t>& block : blocks) {
        PutU32(body, static_cast<uint32_t>(block.size()));
        body.insert(body.end(), block.begin(), block.end());
    }
    PutU32(body, 6);
    std::vector<uint8_t> out;
    // The total counts its own four bytes. With empty settings and no land it is 4 + 4 + 1 + 4 =
    // 13, the smallest total a transfer can have.
    PutU32(out, static_cast<uint32_t>(static_cast<int32_t>(body.size() + 4) + nTotalDelta));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The buffer starts at zlib's worst case for the input. compress2 then sets uSize to the length it
// really wrote, and the resize cuts the rest, so the block's length prefix counts only compressed
// bytes.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& raw)
{
    uLongf uSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(uSize);
    EXPECT_EQ(compress2(out.data(), &uSize, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
    out.resize(uSize);
    return out;
}

// Feeds every chunk, one a pump; answers the steps.
std::vector<Transfer::Step> Feed(Transfer& receiver, const std::vector<uint8_t>& bytes, PreviewLandData& data,
                                 Transfer::Land& land, bool& bHasLand)
{
    std::vector<Transfer::Step> steps;
    // The loop goes on whatever a step answers, so the result has one entry for each chunk and the
    // callers can check the place of each step as well as the last one.
    for (uint32_t i = 0; i < Transfer::CountChunks(bytes.size()); ++i)
        steps.push_back(receiver.Receive(Transfer::GetChunk(bytes, i), data, land, bHasLand));
    return steps;
}

TEST(RandomLandPreviewTransferTest, ATransferIsCutIntoChunksOfAtMost51200Bytes)
{
    const struct
    {
        size_t nTotal;
        std::vector<size_t> chunks;
    } cases[] = {
        {0, {}}, {13, {13}}, {51200, {51200}}, {51201, {51200, 1}}, {102400, {51200, 51200}},
    };
    // 51201 bytes give a full chunk and one of a single byte, while 102400 give exactly two, with
    // no empty chunk behind them. Asking for the chunk after the last one answers an empty chunk;
    // for a total of 0 that is already index 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nTotal);
        const std::vector<uint8_t> bytes(c.nTotal, 7);
        std::vector<size_t> chunks;
        for (uint32_t i = 0; i < Transfer::CountChunks(bytes.size()); ++i) chunks.push_back(Transfer::GetChunk(bytes, i).size());
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_TRUE(Transfer::GetChunk(bytes, static_cast<uint32_t>(c.chunks.size())).empty());
    }
}

// The owner's settings, and the land when it goes, arrive whole over several pumps.
TEST(RandomLandPreviewTransferTest, AReceiverRebuildsTheSettingsAndTheLandFromItsChunks)
{
    PreviewLandData owner;
    Settle(owner, 99);
    const Transfer::Land land = MakeLand();
    for (const bool bWithLand : {false, true}) {
        SCOPED_TRACE(bWithLand ? "with land" : "settings only");
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(Transfer::Build(owner, bWithLand ? &land : nullptr, 0xA, bytes));
        // The total in front must equal the length of the whole transfer, its own four bytes
        // included.
        EXPECT_EQ(bytes.size(), static_cast<size_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24));
        Transfer receiver;
        PreviewLandData working;
        Transfer::Land received;
        bool bHasLand = false;
        const std::vector<Transfer::Step> steps = Feed(receiver, bytes, working, received, bHasLand);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), Transfer::Step::kApplied);
        // Together with the check on the last step this fixes the order: every chunk before the
        // last one answers kWaiting, so nothing is applied early.
        EXPECT_EQ(std::count(steps.begin(), steps.end(), Transfer::Step::kWaiting), static_cast<long>(steps.size() - 1));
        // The settings alone fit one chunk. The land must need more, or the receiver's joining of
        // chunks would go untested.
        EXPECT_EQ(steps.size() > 1, bWithLand) << "the land spans several chunks";
        EXPECT_TRUE(working == owner);
        EXPECT_EQ(bHasLand, bWithLand);
        EXPECT_EQ(receiver.GetRespawnMask(), 0xAu);
        EXPECT_FALSE(receiver.IsReceiving());
        if (bWithLand) {
            EXPECT_EQ(received.Layers, land.Layers);
            EXPECT_EQ(received.Objects, land.Objects);
        }
    }

    Transfer::Land tooBig = MakeLand();
    // One byte above kLayerBytes in a single layer is enough for Build to refuse the whole land
    // and leave the output empty.
    tooBig.Layers[2].push_back(0);
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(Transfer::Build(owner, &tooBig, 0, bytes));
    EXPECT_TRUE(bytes.empty());
}

// Chunks from another machine: each refusal drops the transfer, keeps the working data and
// resets the receive state, so the next sound transfer is taken.
TEST(RandomLandPreviewTransferTest, ARefusedTransferKeepsThePreviousPreview)
{
    // The settings' reader reports what it refuses.
    QelAssertCapture asserts;
    PreviewLandData owner;
    Settle(owner, 7);
    const std::vector<uint8_t> settings = PackedPreview(owner);
    const std::vector<uint8_t> empty;
    std::vector<uint8_t> badSettings = settings;
    // HandMade writes the shortened length in front, so the framing still adds up and only the
    // settings' own reader can find the missing byte.
    badSettings.pop_back();
    // Zeros compress to very little, so the block itself looks small; only inflating it shows the
    // one byte too many.
    const std::vector<uint8_t> inflates(Transfer::kLayerBytes + 1, 0);
    std::vector<uint8_t> longChunk = HandMade(settings, 0, {});
    longChunk.push_back(0);
    // Layers of 16 bytes do for a sound land here: the transfer made from landBlocks is the one
    // each case must accept at its end.
    const std::vector<std::vector<uint8_t>> fourLayers(4, Compressed(std::vector<uint8_t>(16, 1)));
    std::vector<std::vector<uint8_t>> landBlocks = fourLayers;
    // The fifth block is the land's objects, here of length 0. Without it, as in "the land cut
    // short", the mask's 6 stands where the objects' length is expected.
    landBlocks.push_back(empty);
    std::vector<std::vector<uint8_t>> inflating = landBlocks;
    inflating[1] = Compressed(inflates);
    std::vector<std::vector<uint8_t>> garbled = landBlocks;
    garbled[0] = {1, 2, 3};

    // Each case breaks one rule. The total of 4 MiB is passed by one byte (0x400001). The length
    // of 200 has only 5 bytes behind it. "No settings" has a total of exactly 13, so the check on
    // the total does not catch it. With land flag 0 the extra empty block puts four zero bytes
    // where the mask is read, which leaves the real mask over.
    const struct
    {
        const char* pszName;
        std::vector<std::vector<uint8_t>> chunks;
    } cases[] = {
        {"a first chunk of 3 bytes", {{13, 0, 0}}},
        {"a total below 13", {{12, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}}},
        {"a total above 4 MiB", {{1, 0, 0x40, 0, 0, 0, 0, 0}}},
        {"a chunk past the total", {longChunk}},
        {"settings a round cannot hold", {HandMade(badSettings, 0, {})}},
        {"a settings length past the end", {{13, 0, 0, 0, 200, 0, 0, 0, 1, 2, 3, 4, 5}}},
        {"no settings", {HandMade({}, 0, {})}},
        {"bytes left after the mask", {HandMade(settings, 0, {empty})}},
        {"a land flag of 2", {HandMade(settings, 2, {})}},
        {"a layer inflating past a layer", {HandMade(settings, 1, inflating)}},
        {"a layer that is not compressed", {HandMade(settings, 1, garbled)}},
        {"the land cut short", {HandMade(settings, 1, fourLayers)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        Transfer receiver;
        PreviewLandData working;
        // Seed 1234 differs from the owner's 7, so a refused transfer that still wrote its
        // settings would show.
        Settle(working, 1234);
        Transfer::Land land;
        bool bHasLand = false;
        Transfer::Step last = Transfer::Step::kWaiting;
        for (const std::vector<uint8_t>& chunk : c.chunks) last = receiver.Receive(chunk, working, land, bHasLand);
        EXPECT_EQ(last, Transfer::Step::kDropped);
        EXPECT_EQ(working.m_Seed, 1234u) << "the previous preview stays";
        EXPECT_FALSE(bHasLand);
        EXPECT_FALSE(receiver.IsReceiving());
        EXPECT_EQ(receiver.GetWritePos(), 0u);
        // The same receiver takes this one, not a fresh one. A write position or total left over
        // from the refused transfer would spoil it, and seed 7 shows that the owner's settings did
        // arrive.
        EXPECT_EQ(receiver.Receive(HandMade(settings, 1, landBlocks), working, land, bHasLand), Transfer::Step::kApplied);
        EXPECT_EQ(working.m_Seed, 7u);
        EXPECT_TRUE(bHasLand);
    }
}

}  // namespace
