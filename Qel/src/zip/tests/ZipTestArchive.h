#pragma once
// Zip archives made in memory for the tests, benchmarks and fuzz seeds: entries stored or
// raw-deflated with zlib, with optional local extra fields and an archive comment, laid out
// field by field as a zip writer lays them.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ZipTest {

struct Entry
{
    Entry(std::string n, std::string d, uint16_t m = 0, std::string extra = {})
        : name(std::move(n)), data(std::move(d)), method(m), localExtra(std::move(extra))
    {
    }

    std::string name;
    std::string data;
    uint16_t method = 0;          // 0 stored, 8 raw deflate, anything else written as it is
    std::string localExtra;       // bytes of a local extra field
    uint16_t flags = 0;
    // Sizes written into the directory; the true ones when left at ~0u.
    uint32_t compressedSize = ~0u;
    uint32_t uncompressedSize = ~0u;
};

inline std::string Deflate(const std::string& data, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline void Put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

inline void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// The archive's bytes: local headers and data, the central directory, the end record.
inline std::string Build(const std::vector<Entry>& entries, const std::string& comment = {})
{
    std::string out;
    std::string directory;
    for (const Entry& e : entries) {
        const std::string body = e.method == 8 ? Deflate(e.data) : e.data;
        const uint32_t nCompressed = e.compressedSize != ~0u ? e.compressedSize : static_cast<uint32_t>(body.size());
        const uint32_t nPlain = e.uncompressedSize != ~0u ? e.uncompressedSize : static_cast<uint32_t>(e.data.size());
        const uint32_t nCrc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        const uint32_t nLocal = static_cast<uint32_t>(out.size());

        Put32(out, 0x04034B50);
        Put16(out, 20);
        Put16(out, e.flags);
        Put16(out, e.method);
        Put32(out, 0);
        Put32(out, nCrc);
        Put32(out, nCompressed);
        Put32(out, nPlain);
        Put16(out, static_cast<uint32_t>(e.name.size()));
        Put16(out, static_cast<uint32_t>(e.localExtra.size()));
        out += e.name;
        out += e.localExtra;
        out += body;

        Put32(directory, 0x02014B50);
        Put16(directory, 0);
        Put16(directory, 20);
        Put16(directory, e.flags);
        Put16(directory, e.method);
        Put32(directory, 0);
        Put32(directory, nCrc);
        Put32(directory, nCompressed);
        Put32(directory, nPlain);
        Put16(directory, static_cast<uint32_t>(e.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, nLocal);
        directory += e.name;
    }
    const uint32_t nDirectoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, nDirectoryOffset);
    Put16(out, static_cast<uint32_t>(comment.size()));
    out += comment;
    return out;
}

// An archive of one deflated entry whose directory names it nNames times ("n0000", "n0001", ...),
// every record pointing at the one local entry: a reader that does not check would inflate the
// one stream once per name.
inline std::string ShareOneStream(const std::string& data, uint32_t nNames)
{
    const std::string one = Build({{"n0000", data, 8}});
    const size_t nRecordSize = 46 + 5;
    const size_t nLocalSize = one.size() - 22 - nRecordSize;
    const std::string record = one.substr(nLocalSize, 46);
    std::string archive = one.substr(0, nLocalSize);
    for (uint32_t i = 0; i < nNames; ++i) {
        std::string name = std::to_string(10000 + i);
        name[0] = 'n';
        archive += record + name;
    }
    Put32(archive, 0x06054B50);
    Put32(archive, 0);
    Put16(archive, nNames);
    Put16(archive, nNames);
    Put32(archive, static_cast<uint32_t>(nNames * nRecordSize));
    Put32(archive, static_cast<uint32_t>(nLocalSize));
    Put16(archive, 0);
    return archive;
}

}  // namespace ZipTest
