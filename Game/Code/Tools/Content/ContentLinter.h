#pragma once
// The content lint: everything the content build ships must load cleanly.
//
//   1. the scan's problems (ContentTree);
//   2. every configuration-tree text parses, and holds exactly one top-level entry (the readers
//      see only the first, so a second would be dropped without a word);
//   3. when the tree is sound, it is staged (ContentStager) and every staged file that a checker
//      of ContentCheckers matches is loaded by it through the game's drives, which the lint mounts
//      on the run folder for the time of the checks; each check report and script-failure report
//      raised meanwhile is a problem of that file, as ContentReportLog keeps them (the first
//      reports of each kind, and a count of the rest).
//
// A check that reads only its file and its source (ContentChecker::bReadsItsFilesOnly) is run
// once for the same bytes: each pass is kept in the run folder's ".content-lint" with the stamps
// (time and size) of the file, its source and the content tool, and a later lint that finds the
// three stamps as they were takes the pass. Every other check runs on every lint (or every lint
// limited to its file's source, LimitTo).
//
// The engine must be started. The text checks and the staging read and write host files by
// their paths, with the process's default storage as it is.

#include "Content/ContentTree.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

class ContentLinter
{
public:
    static constexpr const char* kPassesFile = ".content-lint";

    ContentLinter(const ContentTree& tree, std::filesystem::path run);

    // Runs the text checks and the checks of staged files of these sources only (paths relative
    // to the tree's root); the scan and the stage stay whole, and the record keeps the passes of
    // the files not checked. For an author who changed a few files, and for tests of one check.
    void LimitTo(std::set<std::string> sources) { m_limit = std::move(sources); }

    bool Lint();
    const std::vector<ContentProblem>& GetProblems() const { return m_problems; }

private:
    void CheckText(const std::string& source);
    void CheckStagedFile(const StagedFile& file);
    void ReadPasses();
    void WritePasses() const;
    // The record of a pass of the file's check: its staged path and the three stamps.
    std::string PassOf(const StagedFile& file) const;
    bool IsChecked(const std::string& source) const { return m_limit.empty() || m_limit.contains(source); }
    // Runs the step and makes every report it raises a problem of the file; false when it raised any.
    template <class Step>
    bool CollectReports(const std::string& file, Step step);

    const ContentTree& m_tree;
    std::filesystem::path m_run;
    std::set<std::string> m_limit;
    std::set<std::string> m_faultySources;
    std::set<std::string> m_previousPasses;
    std::set<std::string> m_passes;
    std::vector<ContentProblem> m_problems;
};
