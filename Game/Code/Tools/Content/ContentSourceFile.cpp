#include "Content/ContentSourceFile.h"

#include "QelScript/DatumParser.h"
#include "QelScript/QelScript.h"

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadContentFile(const std::string& path, std::string& bytes)
{
    // In one read of the file's size: a stage reads every file it writes and compares, a quarter
    // of a gigabyte for the shipped tree, and a character at a time that was a tenth of a stage.
    // Through the descriptor, not a file stream: every run reads each file of the tree up to three
    // times, and a stream's buffer is an allocation of its own each time.
    const int nFile = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFile < 0) return false;
    struct stat info{};
    bool bRead = ::fstat(nFile, &info) == 0;
    bytes.resize(bRead ? static_cast<size_t>(info.st_size) : 0);
    for (size_t nAt = 0; bRead && nAt < bytes.size();) {
        const ssize_t nGot = ::read(nFile, bytes.data() + nAt, bytes.size() - nAt);
        if (nGot < 0 && errno == EINTR) continue;
        bRead = nGot > 0;
        nAt += bRead ? static_cast<size_t>(nGot) : 0;
    }
    ::close(nFile);
    return bRead;
}

bool WriteContentOutput(const std::string& folder, const std::string& name, const std::string& bytes,
                        std::string& error)
{
    std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out.flush()) return true;
    error = name + ": cannot be written";
    return false;
}

bool ProduceCompiledSource(const std::string& source, const std::string& folder, std::string& error,
                           bool (*pfnCompile)(std::string_view text, std::string& bytes, std::string& error))
{
    std::string text, bytes;
    if (!ReadContentFile(source, text)) {
        error = source + ": cannot be read";
        return false;
    }
    if (!pfnCompile(text, bytes, error)) {
        error = source + ": " + error;
        return false;
    }
    return WriteContentOutput(folder, std::filesystem::path(source).stem().string(), bytes, error);
}

namespace {

ContentParseMemo* g_pParseMemo = nullptr;

}  // namespace

ContentParseMemo::ContentParseMemo() : m_pOuter(g_pParseMemo)
{
    QelScript::Datum::AddPoolRef();
    g_pParseMemo = this;
}

ContentParseMemo::~ContentParseMemo()
{
    g_pParseMemo = m_pOuter;
    m_parsed.clear();
    QelScript::Datum::ReleasePoolRef();
}

std::vector<QelPtr<QelScript::Datum>> ParseContentEntries(std::string_view text, const char* pszSourceName)
{
    const auto parse = [&] {
        return QelScript::DatumParser(text.data(), static_cast<uint32_t>(text.size()), pszSourceName).ParseEntries();
    };
    if (!g_pParseMemo) return parse();
    const auto found = g_pParseMemo->m_parsed.find(std::string_view(pszSourceName));
    if (found != g_pParseMemo->m_parsed.end() && found->second.text == text) return found->second.entries;
    std::vector<QelPtr<QelScript::Datum>> entries = parse();
    // A text that does not parse is read again, so that each reader hears the parser's report.
    if (!entries.empty()) g_pParseMemo->m_parsed[pszSourceName] = {std::string(text), entries};
    return entries;
}

ContentSourceTree::ContentSourceTree(std::string_view text, const char* pszSourceName)
{
    QelScript::Datum::AddPoolRef();
    // The first entry, as the game's reader keeps it (it reads and drops the later ones).
    const std::vector<QelPtr<QelScript::Datum>> entries = ParseContentEntries(text, pszSourceName);
    if (!entries.empty()) m_pTree = entries.front();
    if (m_pTree) return;
    // A text that does not parse is reported once, as the last kept failure.
    const uint32_t nFailures = QelScript::GetFailureCount();
    m_error = nFailures ? QelScript::GetFailure(nFailures - 1).CStr() : "cannot be read as a configuration tree";
    // "QelScript::Datum::Parse : *** FAILURE ***\n\t...<reason>\n": the reason alone.
    const size_t nReason = m_error.find("...");
    if (nReason != std::string::npos) m_error.erase(0, nReason + 3);
    while (!m_error.empty() && m_error.back() == '\n') m_error.pop_back();
}

ContentSourceTree::~ContentSourceTree()
{
    m_pTree = nullptr;
    QelScript::Datum::ReleasePoolRef();
}

bool ReadContentSourceTree(const std::string& source, const std::function<bool(const QelScript::Datum&)>& read,
                           std::string& error)
{
    std::string text;
    if (!ReadContentFile(source, text)) {
        error = source + ": cannot be read";
        return false;
    }
    const ContentSourceTree tree(text, source.c_str());
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    return read(*tree.Get());
}
