#pragma once
// The reports of one lint step. A fault in a shared file can fail a check once for every item it
// reads (every payload's explosion of a grammar missing a default), and a step runs several
// checks: a log that kept the latest reports only would let one check's flood hide another's.
// The log keeps the first kKeptOfAKind reports of each kind in the order they came (as many as
// the script machine's record kept of a whole step), and counts the rest: each kind that had more
// ends the log with one report of how many more, after the first one's reason.
//
// A report's kind is its text without the names it quotes and without its numbers: "a 'Payload
// BazookaRound' explosion lacks 'Exp-Timer'" and "a 'Payload BarrelRound Exp-InWater' explosion
// lacks 'Exp-Range'" are one kind.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ContentReportLog
{
public:
    static constexpr uint32_t kKeptOfAKind = 32;

    static std::string KindOf(const std::string& text);

    void Add(const std::string& text);
    bool IsEmpty() const { return m_reports.empty(); }
    // The kept reports, then the counts of the rest; the log is empty afterwards.
    std::vector<std::string> Take();

private:
    struct Kind
    {
        std::string first;
        uint32_t nReports = 0;
    };

    std::vector<std::string> m_reports;
    std::vector<Kind> m_kinds;  // in the order of their first reports
    std::map<std::string, size_t> m_kindIndex;
};
