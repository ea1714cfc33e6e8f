#pragma once
// The match specification in its stored binary form (MatchSpec::WriteBinary, this machine's byte
// order) as a file of the tool's: --write-spec keeps the one the flow takes, --spec starts a match
// from one. A file is written whole or not at all. A file read is outside input: it must hold one
// whole specification and nothing after it, and keep the builders' rules (MatchSpec::Validate);
// otherwise it is refused with the reason and the live specification stays as it was.

#include <cstdint>
#include <string>

class MatchStoredSpec
{
public:
    // Far above any specification's size (a few kilobytes).
    static constexpr uint32_t kMaxBytes = 1u << 20;

    // The live specification into the file; false with the reason.
    static bool Write(const std::string& path, std::string& error);
    // The file's specification made live; false with the reason, the live one then unchanged.
    static bool Read(const std::string& path, std::string& error);
};
