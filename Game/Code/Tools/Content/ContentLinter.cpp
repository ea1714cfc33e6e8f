/*
 * Lints a content tree in stages: configuration texts are parsed, the tree is staged into the run
 * folder, and staged files are handed to their checkers. Problems gather in one list, while a set
 * of faulty sources keeps later steps off files already found faulty. Parsing and checking both
 * run inside CollectReports, which points the engine's assert and script-failure hooks at one
 * shared log and turns what lands there into problems. Passes recorded by an earlier lint are read
 * before the checks, to skip some of them, and written back afterwards.
 */
#include "Content/ContentLinter.h"

#include "Content/BundleContent.h"
#include "Content/ContentCheckers.h"
#include "Content/ContentPattern.h"
#include "Content/ContentReportLog.h"
#include "Content/ContentRunFolder.h"
#include "Content/ContentSourceFile.h"
#include "Content/ContentStager.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <system_error>

namespace {

using QelScript::Datum;

// The reports raised while a lint step runs (the lint runs on one thread; the lock keeps a report
// from another thread, such as the platform worker's, from tearing the log).
std::mutex& LintReportLock()
{
    static std::mutex s_lock;
    return s_lock;
}

// The hooks are free functions with no linter at hand, so the log is shared state. Take
// LintReportLock before touching it.
ContentReportLog& LintReports()
{
    static ContentReportLog s_reports;
    return s_reports;
}

// Script failures are heard as they come, past the script machine's record of the latest ones, so
// that each check report lands behind the failure it follows.
void RecordScriptFailure(const XString& text)
{
    std::lock_guard lock(LintReportLock());
    LintReports().Add(text.CStr());
}

void RecordLintAssert(const QelAssertReport& report)
{
    std::lock_guard lock(LintReportLock());
    LintReports().Add(report.text);
}

// A report's text without the line end that closes it.
std::string TrimReport(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

// Only a reference to the tree is kept, so the tree must outlive the linter.
ContentLinter::ContentLinter(const ContentTree& tree, std::filesystem::path run) : m_tree(tree), m_run(std::move(run))
{
}

bool ContentLinter::Lint()
{
    m_problems = m_tree.GetProblems();
    // The set holds paths in the form SourcePath gives, so look-ups must convert a tree-relative
    // source first.
    for (const ContentProblem& problem : m_problems) m_faultySources.insert(problem.file);
    for (const std::string& source : m_limit)
        if (!std::binary_search(m_tree.GetSources().begin(), m_tree.GetSources().end(), source))
            m_problems.push_back({source, "is no file of the content tree"});

    for (const std::string& source : m_tree.GetSources()) {
        const bool bSound = !m_faultySources.contains(m_tree.SourcePath(source));
        const ContentKind kind = ContentTree::KindOf(source);
        if (bSound && IsChecked(source) && (kind == ContentKind::kDatumText || kind == ContentKind::kEventDescription))
            CheckText(source);
    }
    // Only the scan's own problems stop the lint here. A text that failed CheckText, or an unknown
    // name in the limit, still lets the other files be staged and checked, and makes the final
    // result false.
    if (!m_tree.GetProblems().empty()) return false;

    ContentStager stager(m_tree, m_run);
    if (!stager.Stage()) {
        m_problems.insert(m_problems.end(), stager.GetProblems().begin(), stager.GetProblems().end());
        return false;
    }
    // An unlimited lint starts with no passes and adds those that hold now, so records of removed
    // files or old stamps drop out.
    ReadPasses();
    // A pass of a file not checked now stands as it was: its stamps still say whether it holds.
    if (!m_limit.empty()) m_passes = m_previousPasses;
    {
        const ContentRunFolderDrives drives(m_run);
        const ContentMeshNamesMemo meshNames;
        for (const StagedFile& file : m_tree.GetStaged())
            if (IsChecked(file.source) && !m_faultySources.contains(m_tree.SourcePath(file.source))) CheckStagedFile(file);
    }
    WritePasses();
    return m_problems.empty();
}

void ContentLinter::ReadPasses()
{
    // Without a record the stream fails at once, the set stays empty and every check runs.
    std::ifstream in(m_run / kPassesFile);
    for (std::string line; std::getline(in, line);) m_previousPasses.insert(line);
}

void ContentLinter::WritePasses() const
{
    // A whole record or none: a lint that stops half-way leaves the last one.
    const std::filesystem::path record = m_run / kPassesFile, temporary = record.string() + ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const std::string& pass : m_passes) out << pass << '\n';
        // A failed open or write shows here, before the rename can replace the good record. The
        // block also closes the file before it is renamed.
        if (!out.flush()) return;
    }
    std::error_code error;
    // A failed rename is ignored: the lint's result stands, and the older record only costs
    // repeated checks.
    std::filesystem::rename(temporary, record, error);
}

void ContentLinter::CheckText(const std::string& source)
{
    const std::string path = m_tree.SourcePath(source);
    std::string text;
    ReadContentFile((m_tree.GetRoot() / source).string(), text);

    // The inner block destroys the entries before the pool reference is released, so no Datum held
    // here outlives it.
    Datum::AddPoolRef();
    {
        // Every top-level entry in one reading: the readers' own keeps the first only.
        std::vector<QelPtr<Datum>> entries;
        CollectReports(path, [&] { entries = ParseContentEntries(text, path.c_str()); });
        if (entries.size() > 1) {
            const Datum* pSecond = entries[1];
            m_problems.push_back({path, "holds " + std::to_string(entries.size()) +
                                            " top-level entries: the readers see only the first, '" +
                                            entries[0]->GetName().CStr() + "', and would drop '" +
                                            pSecond->GetName().CStr() + "' at line " +
                                            std::to_string(pSecond->GetLine()) + " and any after it"});
        }
        // Any count but one, zero included, keeps the files staged from this source away from the
        // checkers.
        if (entries.size() != 1) m_faultySources.insert(path);
    }
    Datum::ReleasePoolRef();
}

void ContentLinter::CheckStagedFile(const StagedFile& file)
{
    for (const ContentChecker& checker : GetContentCheckers()) {
        if (!MatchContentPattern(checker.pszStaged, file.staged)) continue;
        if (!checker.pfnCheck && !checker.pfnCheckWithSource) return;
        const std::string source = m_tree.SourcePath(file.source);
        const std::string where =
            file.bProduced ? (m_run / file.staged).generic_string() + " (made from " + source + ")" : source;
        // An empty pass means the check may depend on other files, so it is neither skipped nor
        // recorded.
        const std::string pass = checker.bReadsItsFilesOnly ? PassOf(file) : std::string();
        if (!pass.empty() && m_previousPasses.contains(pass)) {
            // A pass taken over must be added again, or the rewritten record would lose it and the
            // next lint would repeat the check.
            m_passes.insert(pass);
            return;
        }
        const bool bPassed = CollectReports(where, [&] {
            if (checker.pfnCheckWithSource)
                checker.pfnCheckWithSource(file.name.c_str(), source.c_str());
            else
                checker.pfnCheck(file.name.c_str());
        });
        if (bPassed && !pass.empty()) m_passes.insert(pass);
        return;
    }
}

std::string ContentLinter::PassOf(const StagedFile& file) const
{
    // Passes are compared as whole strings, so a change in any one stamp makes a different line
    // that the old record cannot match.
    return file.staged + " " + ContentFileStamp(m_run / file.staged) + " " + ContentFileStamp(m_tree.GetRoot() / file.source) +
           " " + ContentProgramStamp();
}

template <class Step>
bool ContentLinter::CollectReports(const std::string& file, Step step)
{
    {
        std::lock_guard lock(LintReportLock());
        // Empties the log first, so that reports left from before this step are not blamed on this
        // file.
        LintReports().Take();
    }
    const QelAssertSink previous = QelSetAssertSink(&RecordLintAssert);
    const QelScript::FailureListener previousListener = QelScript::SetFailureListener(&RecordScriptFailure);
    // The lock is not held here: the hooks take it themselves, and locking a std::mutex twice on
    // one thread would hang or worse.
    step();
    QelScript::SetFailureListener(previousListener);
    QelSetAssertSink(previous);

    std::lock_guard lock(LintReportLock());
    const std::vector<std::string> reports = LintReports().Take();
    for (const std::string& report : reports) m_problems.push_back({file, TrimReport(report)});
    return reports.empty();
}
