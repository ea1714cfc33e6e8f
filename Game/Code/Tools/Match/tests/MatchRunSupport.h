#pragma once
// Runs salvo_match as a child process, one match per process, with stdout and stderr kept apart,
// in a folder of its own for the runtime and crash files, and reads the turn lines recorded for a
// script.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace MatchRunTest {

struct MatchRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// Empty when the file cannot be read. In one read: a frame's picture is some 100 KB.
inline std::string ReadRunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in) bytes << in.rdbuf();
    return std::move(bytes).str();
}

// The lines of the turns (with their hashes), without the explosions.
inline std::vector<std::string> TurnLines(const MatchRun& run)
{
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("turn ", 0) == 0) lines.push_back(line);
    return lines;
}

// A fresh folder below the test's temporary folder; removed with the object.
class RunFolder
{
public:
    RunFolder()
    {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "salvomatchXXXXXX").string();
        if (::mkdtemp(pattern.data())) m_path = pattern;
        std::filesystem::create_directories(m_path / "runtime");
        std::filesystem::permissions(m_path / "runtime", std::filesystem::perms::owner_all);
    }
    ~RunFolder() { std::filesystem::remove_all(m_path); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_path / name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    // The program with the arguments; the folder's runtime and crash files and the given variables
    // ("QEL_AUDIO=null") in place of the test's own, and the rasteriser's threads the build gives
    // the tests (LP_NUM_THREADS, none in the sanitized build, where the tests fill the cores), or
    // two.
    MatchRun Run(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) const
    {
        std::vector<std::string> words = {SALVO_MATCH_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);

        std::vector<std::string> variables = {"QEL_RUNTIME_DIR=" + (m_path / "runtime").string(),
                                              "QEL_CRASH_DIR=" + (m_path / "crashes").string()};
        if (!std::getenv("LP_NUM_THREADS")) variables.push_back("LP_NUM_THREADS=2");
        variables.insert(variables.end(), environment.begin(), environment.end());
        const auto nameOf = [](const std::string& variable) { return variable.substr(0, variable.find('=')); };
        const auto isSet = [&](const std::string& variable) {
            return std::any_of(variables.begin(), variables.end(),
                               [&](const std::string& set) { return nameOf(set) == nameOf(variable); });
        };
        for (char** ppVariable = environ; *ppVariable; ++ppVariable) {
            const std::string variable = *ppVariable;
            if (!isSet(variable)) variables.push_back(variable);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);

        const std::string out = (m_path / "out.txt").string();
        const std::string err = (m_path / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        MatchRun run;
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = ReadRunFile(out);
        run.err = ReadRunFile(err);
        return run;
    }

private:
    std::filesystem::path m_path;
};

// The turn lines recorded for a script, beside the golden frames (tests/golden/<name>.turns.txt):
// a plain run's, which the test's one run (with the replay check, drawn, or heard) must print, so
// that neither the check nor the drawing nor the sound moved the match. With SALVO_WRITE_GOLDEN
// set, the plain run plays first in the folder and its lines are written over the recorded ones
// (README.md, "Recorded turn lines").
inline std::vector<std::string> RecordedTurnLines(const RunFolder& folder, const std::string& script)
{
    const std::filesystem::path path = std::filesystem::path(SALVO_MATCH_DIR) / "tests" / "golden" /
                                       (std::filesystem::path(script).stem().string() + ".turns.txt");
    if (std::getenv("SALVO_WRITE_GOLDEN")) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : TurnLines(folder.Run({script}))) out << line << '\n';
    }
    std::vector<std::string> lines;
    std::istringstream in(ReadRunFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_FALSE(lines.empty()) << path << ": no turn lines recorded (README.md, \"Recorded turn lines\")";
    return lines;
}

}  // namespace MatchRunTest
