#include "Content/ContentReportLog.h"

#include <cctype>

namespace {

// A report's head ("<check> : *** FAILURE ***") and its reason, after the "\t..." that opens it;
// a report of another form is all reason.
void SplitReport(std::string text, std::string& head, std::string& reason)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t n = text.find("\n\t...");
    head = n == std::string::npos ? std::string() : text.substr(0, n);
    reason = n == std::string::npos ? text : text.substr(n + 5);
}

bool IsWordCharacter(const std::string& text, size_t n)
{
    return n < text.size() && std::isalnum(static_cast<unsigned char>(text[n]));
}

// The quote that closes the one at `open`: the next like it that ends a word, so that "the
// anchor's mesh" quotes nothing.
size_t FindClosingQuote(const std::string& text, size_t open)
{
    for (size_t n = text.find(text[open], open + 1); n != std::string::npos; n = text.find(text[open], n + 1))
        if (!IsWordCharacter(text, n + 1)) return n;
    return std::string::npos;
}

}  // namespace

std::string ContentReportLog::KindOf(const std::string& text)
{
    std::string kind;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '\'' || c == '"') && (i == 0 || !IsWordCharacter(text, i - 1))) {
            const size_t close = FindClosingQuote(text, i);
            if (close != std::string::npos) {
                kind += c;
                kind += c;
                i = close;
                continue;
            }
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (kind.empty() || kind.back() != '#') kind += '#';
            continue;
        }
        kind += c;
    }
    return kind;
}

void ContentReportLog::Add(const std::string& text)
{
    const auto [it, bNew] = m_kindIndex.try_emplace(KindOf(text), m_kinds.size());
    if (bNew) m_kinds.push_back({text, 0});
    Kind& kind = m_kinds[it->second];
    if (kind.nReports++ < kKeptOfAKind) m_reports.push_back(text);
}

std::vector<std::string> ContentReportLog::Take()
{
    std::vector<std::string> reports = std::move(m_reports);
    for (const Kind& kind : m_kinds) {
        if (kind.nReports <= kKeptOfAKind) continue;
        std::string head, reason;
        SplitReport(kind.first, head, reason);
        reports.push_back(head + (head.empty() ? "" : "\n\t") + "...and " + std::to_string(kind.nReports - kKeptOfAKind) +
                          " more like: " + reason);
    }
    m_reports.clear();
    m_kinds.clear();
    m_kindIndex.clear();
    return reports;
}
