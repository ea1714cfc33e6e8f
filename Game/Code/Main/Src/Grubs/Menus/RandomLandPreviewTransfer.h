#pragma once
// The preview exchange of the random landscape screen in a network match: the owner's working
// landscape settings, and the land of a user landscape it loaded, as one transfer cut into chunks
// of at most 51200 bytes, each the field "AllLandData" of a "PreviewLandData" match message.
//
// Transfer, little-endian, unsigned:
//   total          u32   the whole transfer in bytes, this field included
//   settings       u32 n, then n bytes: the PreviewLandData's packed form
//   has land       u8    1: the land follows
//   layers 0 to 3  u32 length, then that many bytes: a packed span layer compressed with zlib
//   objects        u32 m, then m bytes: the user landscape objects in their stream form
//   respawn mask   u32   bits 1 mines, 2 barrels, 4 physics objects, 8 magnets
// (the layers and objects only with land).
//
// The receiving side takes its chunks from another machine: a first chunk shorter than 4 bytes,
// a total outside 13 bytes to 4 MiB, or a chunk longer than the bytes still expected drops the
// transfer; a finished transfer whose lengths do not fill it exactly, whose layers do not
// decompress into at most 270344 bytes each, or whose settings are not one record a round holds
// is refused whole. Either way the receive state is reset and the working data is not touched.
//
// Main thread only.

#include "Landscape/SpanArray.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class PreviewLandData;

class RandomLandPreviewTransfer
{
public:
    static constexpr uint32_t kChunkBytes = 51200;
    static constexpr uint32_t kMinTotal = 13;
    static constexpr uint32_t kMaxTotal = 4u << 20;
    static constexpr uint32_t kLayerCount = 4;
    static constexpr uint32_t kLayerBytes = SpanArray::kMaxPackedSpanBytes;
    static constexpr const char* kMessage = "PreviewLandData";
    static constexpr const char* kField = "AllLandData";
    static constexpr const char* kChosenMessage = "LandscapeChosen";

    // A user landscape's land: the four packed span layers (at most 270344 bytes each) and its
    // objects in their stream form.
    struct Land
    {
        std::array<std::vector<uint8_t>, kLayerCount> Layers;
        std::vector<uint8_t> Objects;
    };

    enum class Step
    {
        kWaiting,   // more chunks are expected
        kApplied,   // the transfer was complete and sound: the data holds it
        kDropped,   // the chunk or the transfer was refused; nothing changed
    };

    // The transfer of the settings, with the land when given; false (Out empty) when a layer is
    // larger than a layer can be or the whole would pass 4 MiB.
    static bool Build(const PreviewLandData& Data, const Land* pLand, uint32_t RespawnMask, std::vector<uint8_t>& Out);
    // Chunks of at most 51200 bytes from the start; none for an empty transfer.
    static uint32_t CountChunks(size_t nTotal);
    static std::span<const uint8_t> GetChunk(std::span<const uint8_t> Transfer, uint32_t Index);

    // Takes the next chunk of a transfer. When it completes one, the settings go into Data, and
    // with land bHasLand is set and LandOut holds the land; the respawn mask is stored.
    Step Receive(std::span<const uint8_t> Chunk, PreviewLandData& Data, Land& LandOut, bool& bHasLand);
    // Forgets a transfer under way.
    void Reset();

    bool IsReceiving() const { return m_LandDataBytesLeft != 0; }
    uint32_t GetBytesLeft() const { return m_LandDataBytesLeft; }
    uint32_t GetWritePos() const { return m_RecvWritePos; }
    uint32_t GetRespawnMask() const { return m_RespawnMask; }

private:
    bool Parse(PreviewLandData& Data, Land& LandOut, bool& bHasLand);

    std::vector<uint8_t> m_RecvData;
    uint32_t m_LandDataBytesLeft = 0;
    uint32_t m_RecvWritePos = 0;
    uint32_t m_RespawnMask = 0;
};
