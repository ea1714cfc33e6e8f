#include "port/steam/RemoteFile.h"

#include "XBase/TigerHash.h"

#include <cstring>

namespace port::steam {

namespace {

uint64_t RemoteFileCheck(std::span<const uint8_t> payload)
{
    TigerHash hash;
    hash.Update(payload.data(), static_cast<uint32_t>(payload.size()));
    const TigerHash::Digest digest = hash.Final();
    uint64_t uCheck = 0;
    for (int i = 7; i >= 0; --i) uCheck = uCheck << 8 | digest[i];
    return uCheck;
}

void PutLittleEndian(std::vector<uint8_t>& out, uint64_t uValue, int nBytes)
{
    for (int i = 0; i < nBytes; ++i) out.push_back(static_cast<uint8_t>(uValue >> (8 * i)));
}

uint64_t GetLittleEndian(const uint8_t* pBytes, int nBytes)
{
    uint64_t uValue = 0;
    for (int i = nBytes - 1; i >= 0; --i) uValue = uValue << 8 | pBytes[i];
    return uValue;
}

RemoteFileView Refused(std::string reason)
{
    RemoteFileView view;
    view.reason = std::move(reason);
    return view;
}

}  // namespace

std::vector<uint8_t> EncodeRemoteFile(std::span<const uint8_t> payload)
{
    std::vector<uint8_t> stored;
    stored.reserve(payload.size() + kRemoteFileTrailerSize);
    stored.assign(payload.begin(), payload.end());
    stored.insert(stored.end(), std::begin(kRemoteFileMagic), std::end(kRemoteFileMagic));
    PutLittleEndian(stored, payload.size(), 4);
    PutLittleEndian(stored, RemoteFileCheck(payload), 8);
    return stored;
}

RemoteFileView DecodeRemoteFile(std::span<const uint8_t> stored)
{
    const size_t nStored = stored.size();
    if (nStored < kRemoteFileTrailerSize ||
        std::memcmp(stored.data() + nStored - kRemoteFileTrailerSize, kRemoteFileMagic, sizeof kRemoteFileMagic) != 0)
        return Refused("length " + std::to_string(nStored) + ", no trailer");
    const uint8_t* pTrailer = stored.data() + nStored - kRemoteFileTrailerSize;
    const size_t nPayload = nStored - kRemoteFileTrailerSize;
    const uint64_t uLength = GetLittleEndian(pTrailer + 4, 4);
    if (uLength != nPayload)
        return Refused("length " + std::to_string(nPayload) + " of " + std::to_string(uLength));
    const std::span<const uint8_t> payload = stored.first(nPayload);
    if (GetLittleEndian(pTrailer + 8, 8) != RemoteFileCheck(payload)) return Refused("check does not match");
    RemoteFileView view;
    view.bGood = true;
    view.payload = payload;
    return view;
}

}  // namespace port::steam
