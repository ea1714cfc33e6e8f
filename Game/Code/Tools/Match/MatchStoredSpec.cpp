/*
 * Moves the live match specification to and from a file by way of a byte string in memory. Write
 * stores the live one to bytes and puts them in place through a temporary file. Read loads the
 * file, keeps a stored copy of the live specification, reads the new one over it and then checks
 * it, going back to the copy on a refusal. The specification is state shared through MatchSpec's
 * static calls, so both methods act on whatever is live at that moment.
 */
#include "Match/MatchStoredSpec.h"

#include "Grubs/Match/MatchSpec.h"

#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The live specification's stored form; empty when it cannot be written.
std::string StoredLiveSpec()
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    HRESULT hr = writer.Attach(pStream, false);
    if (XSUCCEEDED(hr)) hr = MatchSpec::WriteBinary(writer);
    writer.Detach();
    XStreamStats stats{};
    XStreamMapping mapping{};
    if (XFAILED(hr) || XFAILED(pStream->Stat(&stats)) || XFAILED(pStream->GetMapping(&mapping))) return {};
    // The length is passed along because the form is binary and may hold zero bytes. The string is
    // a copy, so it does not depend on the stream after the return.
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// The form read into the live specification; false, the live one unchanged, when it does not
// read whole. bTrailing: bytes follow the form.
bool ReadStored(const std::string& bytes, bool& bTrailing)
{
    QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    if (XFAILED(pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size())))) return false;
    StreamReader reader;
    HRESULT hr = reader.Attach(pStream);
    if (XSUCCEEDED(hr)) hr = MatchSpec::ReadBinary(reader);
    reader.Detach();
    char next = 0;
    uint32_t uRead = 0;
    // Tries to read one byte more from where the reader stopped: getting it means that something
    // follows the form.
    bTrailing = XSUCCEEDED(hr) && XSUCCEEDED(pStream->Read(&next, 1, &uRead)) && uRead == 1;
    return XSUCCEEDED(hr);
}

// The size is checked before anything is loaded, so a huge file costs no memory. A file of exactly
// kMaxBytes still passes.
bool ReadFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::error_code failure;
    const std::uintmax_t uSize = std::filesystem::file_size(path, failure);
    if (failure) {
        error = path + " cannot be read: " + failure.message();
        return false;
    }
    if (uSize > MatchStoredSpec::kMaxBytes) {
        error = path + " is larger than a stored match specification can be";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that did not open has its fail bit set without the end-of-file bit, and is refused
    // here.
    if (!in.good() && !in.eof()) {
        error = path + " cannot be read";
        return false;
    }
    return true;
}

}  // namespace

bool MatchStoredSpec::Write(const std::string& path, std::string& error)
{
    const std::string bytes = StoredLiveSpec();
    if (bytes.empty()) {
        error = "the match specification has no stored form (a text too long to store)";
        return false;
    }
    // The bytes go to a neighbouring file first, so a write that breaks off leaves the file at
    // path untouched.
    const std::string temp = path + ".tmp";
    std::FILE* pFile = std::fopen(temp.c_str(), "wb");
    bool bWritten = pFile && std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    // fclose stands first so that it runs even after a short write; its own failure counts too, as
    // buffered bytes may only reach the disk then.
    if (pFile) bWritten = std::fclose(pFile) == 0 && bWritten;
    if (bWritten) bWritten = std::rename(temp.c_str(), path.c_str()) == 0;
    if (!bWritten) {
        // The reason is taken from errno before remove, which may change it.
        error = path + " cannot be written: " + std::strerror(errno);
        std::remove(temp.c_str());
    }
    return bWritten;
}

bool MatchStoredSpec::Read(const std::string& path, std::string& error)
{
    std::string bytes;
    if (!ReadFile(path, bytes, error)) return false;
    // Must come before ReadStored, which replaces the live specification.
    const std::string kept = StoredLiveSpec();
    // A failed read leaves the live specification as it was; one that read but is refused all the
    // same is put back from its stored form.
    bool bTrailing = false;
    if (!ReadStored(bytes, bTrailing)) {
        error = path + " is not a whole stored match specification";
        return false;
    }
    if (bTrailing)
        error = path + " holds more than one stored match specification";
    else if (XFAILED(MatchSpec::Validate()))
        error = path + " holds a match specification that breaks the builders' rules";
    // An empty error is the sign of success here, so the caller must pass it in empty.
    if (error.empty()) return true;
    ReadStored(kept, bTrailing);
    return false;
}
