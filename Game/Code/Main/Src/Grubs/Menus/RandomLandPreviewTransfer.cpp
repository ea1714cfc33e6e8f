/*
 * Packs a preview's settings, optional land and respawn mask into one byte record, cuts it into
 * chunks, and puts it together again on the receiving side. The record is its total size, the
 * settings block, a land flag, the compressed layers and the objects if there is land, then the
 * mask. Build and Parse must keep the same order and sizes. Receive gathers chunks until the
 * announced total is reached, then parses once and resets.
 */
#include "Grubs/Menus/RandomLandPreviewTransfer.h"

#include "Grubs/Landscape/PreviewLandData.h"

#include <zlib.h>

#include <algorithm>

namespace {

void PutU32(std::vector<uint8_t>& Out, uint32_t uValue)
{
    // Lowest byte first whatever the machine's own order: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(uValue >> (8 * i)));
}

void PutBlock(std::vector<uint8_t>& Out, const std::vector<uint8_t>& Block)
{
    PutU32(Out, static_cast<uint32_t>(Block.size()));
    Out.insert(Out.end(), Block.begin(), Block.end());
}

// A reader over a finished transfer that refuses to step past its end.
class TransferReader
{
public:
    explicit TransferReader(std::span<const uint8_t> Bytes) : m_Bytes(Bytes) {}

    bool U8(uint8_t& uValue)
    {
        if (Left() < 1) return false;
        uValue = m_Bytes[m_uPos++];
        return true;
    }
    bool U32(uint32_t& uValue)
    {
        if (Left() < 4) return false;
        uValue = 0;
        for (int i = 0; i < 4; ++i) uValue |= static_cast<uint32_t>(m_Bytes[m_uPos + i]) << (8 * i);
        m_uPos += 4;
        return true;
    }
    // A length-prefixed block, checked against what is left.
    bool Block(std::span<const uint8_t>& Out)
    {
        uint32_t uLength = 0;
        // The length is compared with what is left, not added to the position, so a huge one
        // cannot wrap round and pass.
        if (!U32(uLength) || uLength > Left()) return false;
        // A view into the transfer, not a copy: it is good only while the receive buffer stands.
        Out = m_Bytes.subspan(m_uPos, uLength);
        m_uPos += uLength;
        return true;
    }
    size_t Left() const { return m_Bytes.size() - m_uPos; }

private:
    std::span<const uint8_t> m_Bytes;
    size_t m_uPos = 0;
};

bool CompressLayer(const std::vector<uint8_t>& Layer, std::vector<uint8_t>& Out)
{
    // The bound is zlib's worst case, so the output has room even for data that does not shrink;
    // the size is cut to the bytes really written afterwards.
    uLongf uSize = compressBound(static_cast<uLong>(Layer.size()));
    Out.resize(uSize);
    if (compress2(Out.data(), &uSize, Layer.data(), static_cast<uLong>(Layer.size()), Z_BEST_SPEED) != Z_OK) return false;
    Out.resize(uSize);
    return true;
}

// Into at most one layer's bytes: a block that would inflate past it is refused.
bool DecompressLayer(std::span<const uint8_t> Block, std::vector<uint8_t>& Out)
{
    Out.resize(RandomLandPreviewTransfer::kLayerBytes);
    // Holds the room on the way in and the inflated size on the way out, so a layer may come out
    // shorter than the full size.
    uLongf uSize = static_cast<uLongf>(Out.size());
    if (uncompress(Out.data(), &uSize, Block.data(), static_cast<uLong>(Block.size())) != Z_OK) {
        Out.clear();
        return false;
    }
    Out.resize(uSize);
    return true;
}

}  // namespace

bool RandomLandPreviewTransfer::Build(const PreviewLandData& Data, const Land* pLand, uint32_t RespawnMask,
                                      std::vector<uint8_t>& Out)
{
    Out.clear();
    std::vector<uint8_t> settings;
    Data.Pack(settings);
    std::array<std::vector<uint8_t>, kLayerCount> layers;
    // Total, settings length, settings, land flag and respawn mask: 13 bytes besides the settings
    // themselves.
    size_t uTotal = 4 + 4 + settings.size() + 1 + 4;
    if (pLand) {
        for (uint32_t i = 0; i < kLayerCount; ++i) {
            // The receiver inflates into at most this many bytes, so a larger layer is refused
            // here already.
            if (pLand->Layers[i].size() > kLayerBytes || !CompressLayer(pLand->Layers[i], layers[i])) return false;
            uTotal += 4 + layers[i].size();
        }
        uTotal += 4 + pLand->Objects.size();
    }
    // Receive drops totals above the same limit.
    if (uTotal > kMaxTotal) return false;

    Out.reserve(uTotal);
    // The total counts its own four bytes too.
    PutU32(Out, static_cast<uint32_t>(uTotal));
    PutBlock(Out, settings);
    Out.push_back(pLand ? 1 : 0);
    if (pLand) {
        for (const std::vector<uint8_t>& layer : layers) PutBlock(Out, layer);
        PutBlock(Out, pLand->Objects);
    }
    PutU32(Out, RespawnMask);
    return Out.size() == uTotal;
}

uint32_t RandomLandPreviewTransfer::CountChunks(size_t nTotal)
{
    // Rounds up: one byte more than a full chunk makes two chunks, and an empty transfer makes
    // none.
    return static_cast<uint32_t>((nTotal + kChunkBytes - 1) / kChunkBytes);
}

std::span<const uint8_t> RandomLandPreviewTransfer::GetChunk(std::span<const uint8_t> Transfer, uint32_t Index)
{
    const size_t uStart = static_cast<size_t>(Index) * kChunkBytes;
    // An index past the end gives an empty chunk; it also keeps the subtraction below from
    // wrapping.
    if (uStart >= Transfer.size()) return {};
    return Transfer.subspan(uStart, std::min<size_t>(kChunkBytes, Transfer.size() - uStart));
}

void RandomLandPreviewTransfer::Reset()
{
    m_RecvData.clear();
    m_RecvData.shrink_to_fit();
    m_LandDataBytesLeft = 0;
    m_RecvWritePos = 0;
}

// Chunks carry no index, so they must come in order and without gaps. After a drop the next chunk
// is taken as the start of a new transfer.
RandomLandPreviewTransfer::Step RandomLandPreviewTransfer::Receive(std::span<const uint8_t> Chunk, PreviewLandData& Data,
                                                                   Land& LandOut, bool& bHasLand)
{
    // No bytes outstanding means that no transfer is under way.
    if (m_LandDataBytesLeft == 0) {
        // A new transfer: its total must be readable and one a transfer can have.
        uint32_t uTotal = 0;
        // The first chunk must hold at least the four bytes of the total. They are only peeked at
        // here: the whole chunk is copied below and Parse reads them again.
        if (!TransferReader(Chunk).U32(uTotal) || uTotal < kMinTotal || uTotal > kMaxTotal) {
            Reset();
            return Step::kDropped;
        }
        m_RecvData.assign(uTotal, 0);
        m_LandDataBytesLeft = uTotal;
        m_RecvWritePos = 0;
    }
    // More bytes than announced would be written past the buffer's end, so the whole transfer is
    // given up.
    if (Chunk.size() > m_LandDataBytesLeft) {
        Reset();
        return Step::kDropped;
    }
    std::copy(Chunk.begin(), Chunk.end(), m_RecvData.begin() + m_RecvWritePos);
    m_RecvWritePos += static_cast<uint32_t>(Chunk.size());
    m_LandDataBytesLeft -= static_cast<uint32_t>(Chunk.size());
    if (m_LandDataBytesLeft != 0) return Step::kWaiting;

    const bool bParsed = Parse(Data, LandOut, bHasLand);
    // Only after parsing, which reads straight from the buffer this frees.
    Reset();
    return bParsed ? Step::kApplied : Step::kDropped;
}

bool RandomLandPreviewTransfer::Parse(PreviewLandData& Data, Land& LandOut, bool& bHasLand)
{
    TransferReader reader(m_RecvData);
    uint32_t uTotal = 0;
    std::span<const uint8_t> settings;
    uint8_t uHasLand = 0;
    if (!reader.U32(uTotal) || !reader.Block(settings) || !reader.U8(uHasLand) || uHasLand > 1) return false;
    // Filled locally, so a bad block halfway through leaves the caller's land untouched.
    Land land;
    if (uHasLand) {
        for (std::vector<uint8_t>& layer : land.Layers) {
            std::span<const uint8_t> block;
            if (!reader.Block(block) || !DecompressLayer(block, layer)) return false;
        }
        std::span<const uint8_t> objects;
        if (!reader.Block(objects)) return false;
        land.Objects.assign(objects.begin(), objects.end());
    }
    uint32_t uRespawn = 0;
    // Bytes left over mean the record does not match its announced total, so it is refused as
    // well.
    if (!reader.U32(uRespawn) || reader.Left() != 0) return false;
    // Last: a refused record leaves the working data as it was.
    if (!Data.Unpack(settings.data(), static_cast<uint32_t>(settings.size()))) return false;
    m_RespawnMask = uRespawn;
    bHasLand = uHasLand != 0;
    // Without land the caller's old land stays as it was, and the flag tells the two cases apart.
    if (bHasLand) LandOut = std::move(land);
    return true;
}
