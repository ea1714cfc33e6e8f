#include "Match/MatchProgram.h"

#include "Match/MatchApp.h"
#include "Match/MatchDriver.h"
#include "Match/MatchOptions.h"
#include "Match/MatchScriptReader.h"

#include "Grubs/Game/GameCrashHandler.h"
#include "Grubs/Game/Spurious.h"
#include "Grubs/Users/UserMan.h"

#include "QelStartup/ProgramEntry.h"
#include "app/RunApplication.h"
#include "port/crash/CrashSignals.h"
#include "port/input/InputBackend.h"
#include "port/win32/QuitSignals.h"
#include "port/window/VideoBackend.h"

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// The driver of the one match of the process, for the game's main function.
MatchDriver* g_pMatchDriver = nullptr;

void MatchGameMain()
{
    PrepareCrashReports();
    port::InstallCrashSignals(&GameCrashHandler);
    port::InstallQuitSignals();
    Spurious::Create();
    try {
        MatchApp app(*g_pMatchDriver);
        QelHelp::RunApplication(app);
    } catch (...) {
        // The application is gone with its frame; the driver's exit code says how far it got.
    }
    Spurious::Destroy();
}

// The folder of the player's files for a walk through the menus: the one given, else a fresh
// one below the temporary folder, removed with the object. "-" makes none.
class MatchDataHome
{
public:
    explicit MatchDataHome(const std::string& given)
    {
        if (given == "-") return;
        if (!given.empty()) {
            m_folder = given;
            return;
        }
        std::error_code failure;
        std::string pattern = (std::filesystem::temp_directory_path(failure) / "salvo_match_homeXXXXXX").string();
        if (!failure && ::mkdtemp(pattern.data())) {
            m_folder = pattern;
            m_bOwned = true;
        }
    }
    ~MatchDataHome()
    {
        std::error_code ignored;
        if (m_bOwned) std::filesystem::remove_all(m_folder, ignored);
    }
    MatchDataHome(const MatchDataHome&) = delete;
    MatchDataHome& operator=(const MatchDataHome&) = delete;

    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    bool m_bOwned = false;
};

// The WAV output's file holds its header (44 bytes) and mixed sound.
bool WasMixedInto(const std::string& path)
{
    std::error_code failure;
    const std::uintmax_t uSize = std::filesystem::file_size(path, failure);
    return !failure && uSize > 44;
}

// --spec: a menus script becomes the plain script of its match's turns (its teams, computers and
// creatures), without the walk before and after them. False with the reason for a script that
// has no such turns.
bool TakeWalksTurns(MatchScript& script, std::string& error)
{
    if (script.turns.empty()) {
        error = "the script walks no menus into a match: --spec plays the turns of a walk's match";
        return false;
    }
    for (const MatchTurn& turn : script.turns)
        for (const MatchStatement& statement : turn.statements)
            if (statement.action == MatchAction::Pause) {
                error = "line " + std::to_string(statement.line) + ": 'pause' visits the menus of a walk's match";
                return false;
            }
    script.menus = false;
    script.intro = false;
    script.menusBefore.clear();
    script.menusAfter.clear();
    for (MatchTurn& turn : script.turns) turn.menusBefore.clear();
    return true;
}

}  // namespace

std::vector<std::string> MatchGameWords(const MatchOptions& options, const std::string& dataHome)
{
    std::vector<std::string> words = {"salvo_match", "/NOMOVIES", "/NOSOUND", "/NOMUSIC", "/WIN"};
    if (options.movies) words.erase(words.begin() + 1);
    if (!options.render) {
        words.insert(words.begin() + 1, "/NORENDER");
    } else {
        words.push_back("/W:" + std::to_string(options.width));
        words.push_back("/H:" + std::to_string(options.height));
    }
    if (!dataHome.empty()) {
        words.push_back("-datahome");
        words.push_back(dataHome);
    }
    return words;
}

int RunMatchTool(int argc, const char* const* argv)
{
    MatchOptions options;
    std::string error;
    if (!ParseMatchOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "salvo_match: %s\n%s", error.c_str(), MatchUsage());
        return kMatchExit_Usage;
    }
    MatchScript script;
    MatchScriptError refusal;
    const bool bRead = MatchScriptReader::ReadFile(options.script, script, refusal);
    if (MatchFramesNeedPasses(options) && !(bRead && script.menus)) {
        std::fprintf(stderr, "salvo_match: --frames needs --frame-every or --frame-at\n%s", MatchUsage());
        return kMatchExit_Usage;
    }
    if (!bRead) {
        std::fprintf(stderr, "salvo_match: %s:%u: %s\n", options.script.c_str(), refusal.line, refusal.reason.c_str());
        return kMatchExit_ScriptRefused;
    }
    if (!options.spec.empty() && script.menus && !TakeWalksTurns(script, error)) {
        std::fprintf(stderr, "salvo_match: --spec: %s\n%s", error.c_str(), MatchUsage());
        return kMatchExit_Usage;
    }
    return RunMatch(script, options, nullptr);
}

int RunMatch(const MatchScript& script, const MatchOptions& options, std::FILE* pLines, MatchRunFigures* pFigures)
{
    const std::string run = options.runFolder.empty() ? SALVO_MATCH_RUN_DIR : options.runFolder;
    if (::chdir(run.c_str()) != 0) {
        std::fprintf(stderr, "salvo_match: the run folder %s cannot be entered: %s\n", run.c_str(), std::strerror(errno));
        return kMatchExit_NoGame;
    }

    port::SelectVideoBackend(port::VideoBackendKind::kHeadless);
    port::input::UseVirtualInput(true);
    // The GUI user and the pad of the player at the keyboard are chosen from this start: the same
    // in every run.
    UserMan::SetCounterSource([] { return int64_t{0}; });

    // The mixer takes its output from the environment when it starts with the game; a file left
    // from an earlier run must not pass for this one's.
    const std::string wav = options.audio.empty() ? std::string() : options.audio.substr(4);
    if (!wav.empty()) {
        std::error_code ignored;
        std::filesystem::remove(wav, ignored);
        if (::setenv("QEL_AUDIO", options.audio.c_str(), 1) != 0) {
            std::fprintf(stderr, "salvo_match: --audio cannot be set: %s\n", std::strerror(errno));
            return kMatchExit_NoGame;
        }
    }

    // The lines of the match go to their own stream alone: what the game itself prints goes to
    // standard error with its reports until the game has stopped.
    std::fflush(stdout);
    const int nStdout = ::dup(STDOUT_FILENO);
    std::FILE* pOwnOut = pLines ? nullptr : ::fdopen(::dup(nStdout), "w");
    std::FILE* pOut = pLines ? pLines : pOwnOut;
    if (nStdout < 0 || !pOut || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::fprintf(stderr, "salvo_match: standard output cannot be kept for the match: %s\n", std::strerror(errno));
        if (pOwnOut) std::fclose(pOwnOut);
        if (nStdout >= 0) ::close(nStdout);
        return kMatchExit_NoGame;
    }
    // A walk through the menus reads and writes the player's save: never in the user's own
    // folder.
    MatchDataHome home(script.menus ? options.dataHome : std::string("-"));
    if (script.menus && home.Folder().empty()) {
        std::fprintf(stderr, "salvo_match: no folder for the player's files could be made: %s\n", std::strerror(errno));
        if (pOwnOut) std::fclose(pOwnOut);
        ::dup2(nStdout, STDOUT_FILENO);
        ::close(nStdout);
        return kMatchExit_NoGame;
    }
    MatchDriver driver(script, options, pOut);
    g_pMatchDriver = &driver;
    const std::vector<std::string> words = MatchGameWords(options, script.menus ? home.Folder() : std::string());
    std::vector<const char*> pointers;
    for (const std::string& word : words) pointers.push_back(word.c_str());
    port::AccessibilityShortcuts shortcuts;
    QelProgramEntry(static_cast<int>(pointers.size()), pointers.data(), &MatchGameMain, shortcuts);
    g_pMatchDriver = nullptr;

    std::fflush(stdout);
    ::dup2(nStdout, STDOUT_FILENO);
    ::close(nStdout);
    if (pOwnOut) std::fclose(pOwnOut);
    if (pFigures) *pFigures = driver.GetFigures();
    if (driver.GetExitCode() == kMatchExit_Verdict && !wav.empty() && !WasMixedInto(wav)) {
        std::fprintf(stderr, "salvo_match: --audio: no sound was mixed into %s\n", wav.c_str());
        return kMatchExit_FrameFailed;
    }
    if (driver.GetExitCode() == kMatchExit_Verdict && !options.writeSpec.empty() && !driver.WroteSpec()) {
        std::fprintf(stderr, "salvo_match: --write-spec: the run started no match\n");
        return kMatchExit_FrameFailed;
    }
    return driver.GetExitCode();
}
