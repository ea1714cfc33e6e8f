/*
 * Turns a command line into an exit code: 0 when the work succeeds, 1 when it fails or finds
 * problems, 2 when the arguments cannot be used. Preview branches off first with its own argument
 * parser; stage and lint share one path that scans the content tree and hands it to the stager or
 * the linter. On both paths the engine runs in an inner scope, started once the arguments are
 * accepted and stopped before problems are printed.
 */
#include "Content/ContentTool.h"

#include "Content/ContentLinter.h"
#include "Content/ContentPreview.h"
#include "Content/ContentSourceFile.h"
#include "Content/ContentStager.h"
#include "Content/ContentTree.h"

#include "QelStartup/RegisterAllClasses.h"
#include "XBase/QelEngine.h"
#include "XBase/XEventLog.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The engine as the program entry starts it.
class ContentToolEngine
{
public:
    ContentToolEngine()
    {
        RegisterAllUnits();
        RegisterAllClasses();
        ConfigureEventLog(m_header);
        QelEngineStart();
    }
    // Reverses the constructor: the engine stops while the event log is still up.
    ~ContentToolEngine()
    {
        QelEngineStop();
        ShutdownEventLog();
    }
    ContentToolEngine(const ContentToolEngine&) = delete;
    ContentToolEngine& operator=(const ContentToolEngine&) = delete;

private:
    XEventLogHeader m_header{};
};

void PrintProblems(const std::vector<ContentProblem>& problems)
{
    for (const ContentProblem& problem : problems)
        std::fprintf(stderr, "%s: %s\n", problem.file.c_str(), problem.message.c_str());
    if (!problems.empty()) std::fprintf(stderr, "salvo_content: %zu problem(s)\n", problems.size());
}

constexpr const char* kUsage =
    "usage: salvo_content stage <content folder> <run folder>\n"
    "       salvo_content lint <content folder> <run folder> [<source> ...]\n"
    "       salvo_content preview <bundle> <resource> [--clip <name> --time <s>] [--play <s>] [--size WxH] <out.png>\n"
    "                             [<resource> [--clip <name> --time <s>] [--play <s>] <out.png>] ...\n";

int RunPreview(int argc, const char* const* argv)
{
    PreviewCall call;
    std::string error;
    // The offset of 2 skips the program name and the word "preview".
    if (!ParsePreviewArguments(argc - 2, argv + 2, call, error)) {
        std::fprintf(stderr, "salvo_content: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    bool bDrawn = false;
    {
        const ContentToolEngine engine;
        bDrawn = RenderContentPreviews(call, error);
    }
    if (bDrawn) return 0;
    std::fprintf(stderr, "salvo_content: %s\n", error.c_str());
    return 1;
}

}  // namespace

int RunContentTool(int argc, const char* const* argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "preview") == 0) return RunPreview(argc, argv);
    const bool bStage = argc == 4 && std::strcmp(argv[1], "stage") == 0;
    const bool bLint = argc >= 4 && std::strcmp(argv[1], "lint") == 0;
    if (!bStage && !bLint) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::filesystem::path content = std::filesystem::absolute(argv[2]);
    const std::filesystem::path run = std::filesystem::absolute(argv[3]);

    std::vector<ContentProblem> problems;
    {
        // Declared first and so destroyed last: the stager or linter, the tree and the parse memo
        // are gone before the engine stops.
        const ContentToolEngine engine;
        const ContentParseMemo parses;
        ContentTree tree;
        tree.Scan(content);
        if (bStage) {
            ContentStager stager(tree, run);
            problems = tree.GetProblems();
            // Stage() stands first in the condition, so it is called even after a failed scan; the
            // scan's problems then win over the stager's.
            if (!stager.Stage() && problems.empty()) problems = stager.GetProblems();
        } else {
            ContentLinter linter(tree, run);
            // With four arguments the range is empty, and so is the set.
            linter.LimitTo(std::set<std::string>(argv + 4, argv + argc));
            linter.Lint();
            problems = linter.GetProblems();
        }
    }
    PrintProblems(problems);
    return problems.empty() ? 0 : 1;
}
