// The content tool as the build and the tests run it: the program on a copy of the shipped
// content tree in a temporary folder, with one fault added at a time.
//
// The copy leaves out the random landscape's masks unless a test asks for them: their check runs
// the landscape generator ten times, most of a lint's time, and no other check reads them. Tests
// and each case of a table start from the tree as one stage left it, made once for all the test
// program's processes, so that a stage makes again only what the test touches, not every physics
// shape and sound; the run folder they start from links the shared stage's files rather than
// copying them (a quarter of a gigabyte, most of it the forts' bundles). A test whose subject is a
// bundle of its own starts from an empty tree instead: the bundle strings it writes are an input of
// every bundle, and beside the shipped tree they would make every shipped bundle again.

#include "ContentEngineTest.h"

#include "Content/ContentLinter.h"
#include "Content/ContentSourceFile.h"
#include "Content/ContentStager.h"

#include "media/XPfxEmitter.h"
#include "xsogl/WritePNG.h"

#include "XS/XImage.h"

#include "XBase/QelPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ToolRun
{
    int status = -1;
    std::string output;
};

// What a PNG shows: the box of the pixels that differ from the corner's colour, and how many
// colours there are.
struct PreviewFrame
{
    uint32_t uWidth = 0, uHeight = 0;
    uint32_t x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
    size_t nColours = 0;
};

PreviewFrame LookAtPng(const std::string& bytes)
{
    PreviewFrame frame;
    QelPtr<XImage> pImage = new XImage;
    if (bytes.empty() || XFAILED(DecodePngImage(pImage, bytes.data(), static_cast<uint32_t>(bytes.size())))) return frame;
    frame.uWidth = pImage->GetWidth();
    frame.uHeight = pImage->GetHeight();
    const uint8_t* p = pImage->GetWritableData();
    std::set<uint32_t> colours;
    const auto at = [&](uint32_t x, uint32_t y) {
        const uint8_t* q = p + (static_cast<size_t>(y) * frame.uWidth + x) * 4;
        return uint32_t{q[0]} << 16 | uint32_t{q[1]} << 8 | q[2];
    };
    const uint32_t uBackground = at(0, 0);
    for (uint32_t y = 0; y < frame.uHeight; ++y)
        for (uint32_t x = 0; x < frame.uWidth; ++x) {
            const uint32_t c = at(x, y);
            colours.insert(c);
            if (c == uBackground) continue;
            frame.x0 = std::min(frame.x0, x), frame.y0 = std::min(frame.y0, y);
            frame.x1 = std::max(frame.x1, x), frame.y1 = std::max(frame.y1, y);
        }
    frame.nColours = colours.size();
    return frame;
}

// Beside the shared stage, on its file system, so that a test's run folder can link its files.
fs::path MakeTemporaryFolder(const char* pszPrefix)
{
    const fs::path scratch = fs::path(SALVO_SHIPPED_STAGE_DIR).parent_path() / "ContentTool_scratch";
    fs::create_directories(scratch);
    std::string pattern = (scratch / (std::string(pszPrefix) + "XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? fs::absolute(pattern) : fs::path();
}

// A file's identity and stamp: which file it is, its size and its modification time.
struct FileIdentity
{
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileIdentity IdentityOf(const fs::path& path)
{
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_ino, info.st_size, info.st_mtim};
}

// The path of a file that a walk of the folder found, relative to the folder: by its words, as the
// walk gives it (fs::relative resolves every part of both paths on the disc, which was most of a
// lint-fault table's own time).
fs::path PathBelow(const fs::path& path, const fs::path& folder)
{
    return path.lexically_relative(folder);
}

// A stage's record with the paths of the inputs its producers read in one tree made those of
// another tree's copies of them.
std::string RecordOfTree(const std::string& record, const fs::path& from, const fs::path& to)
{
    const std::string old = from.string() + "/", now = to.string() + "/";
    std::string moved;
    size_t nAt = 0;
    for (size_t n = record.find(old); n != std::string::npos; nAt = n + old.size(), n = record.find(old, nAt))
        moved.append(record, nAt, n - nAt).append(now);
    return moved.append(record, nAt);
}

// A folder copied whole with every file's modification time, which the stage's record compares.
void CopyKeepingTimes(const fs::path& from, const fs::path& to)
{
    fs::copy(from, to, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(from))
        if (entry.is_regular_file()) fs::last_write_time(to / PathBelow(entry.path(), from), entry.last_write_time());
}

// The program with the words of its command line; stdout and stderr, kept in the log.
ToolRun RunTool(const std::vector<std::string>& words, const fs::path& log)
{
    std::vector<const char*> argv = {SALVO_CONTENT_PROGRAM};
    for (const std::string& word : words) argv.push_back(word.c_str());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ToolRun result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(log, std::ios::binary);
    result.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

constexpr const char* kMasks = "scripts/Scripts/masks";

// The shipped tree without the masks and its stage, shared by the test program's processes (CTest
// runs each test in a process of its own, and a cold stage makes every sound): kept in the build
// folder with the listing of the tree and the content tool it was made from. The first process to
// find the listing changed makes both again while it holds the lock; the others wait for it. The
// stage starts from the build's own stage of the tree (its run folder), so that it makes again
// only what differs from that one (the masks it takes out, and whatever changed since the build),
// not every sound and bundle a second time; the byte-for-byte test stages the tree from nothing.
class ShippedTree
{
public:
    static ShippedTree& Get()
    {
        static ShippedTree s_tree;
        return s_tree;
    }

    const fs::path& Content() const { return m_content; }

    // The run folder the stage of the tree left, or an empty path when the stage failed.
    const fs::path& StagedRun() const { return m_run; }

    // Whether the lint of the stage found nothing: its record of passes is a clean lint's.
    bool LintsClean() const { return ReadFile(m_folder / "lint-status.txt") == "0"; }

    // The stage's files (but its record) and folders by their paths below the run folder, each
    // file with its inode, listed once a process: what a case's run folder is restored to.
    struct StagedFiles
    {
        std::vector<std::pair<std::string, ino_t>> files;
        std::unordered_map<std::string, size_t> index;  // into files, by path
        std::unordered_set<std::string> folders;
    };
    const StagedFiles& Staged()
    {
        if (m_staged.files.empty() && !m_run.empty())
            for (const auto& entry : fs::recursive_directory_iterator(m_run)) {
                const std::string path = PathBelow(entry.path(), m_run).string();
                if (entry.is_directory()) m_staged.folders.insert(path);
                if (!entry.is_regular_file() || path == ContentStager::kStateFile) continue;
                m_staged.index[path] = m_staged.files.size();
                m_staged.files.emplace_back(path, IdentityOf(entry.path()).inode);
            }
        return m_staged;
    }

private:
    ShippedTree() : m_folder(SALVO_SHIPPED_STAGE_DIR), m_content(m_folder / "content"), m_run(m_folder / "run")
    {
        fs::create_directories(m_folder.parent_path());
        const std::string lock = m_folder.string() + ".lock";
        const int nLock = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ::flock(nLock, LOCK_EX);
        const std::string listing = Listing();
        const fs::path made = m_folder / "listing.txt";
        if (ReadFile(made) != listing) {
            fs::remove_all(m_folder);
            fs::create_directories(m_folder);
            CopyKeepingTimes(SALVO_CONTENT_DIR, m_content);
            fs::remove_all(m_content / kMasks);
            StartFromTheBuildsStage();
            const bool bStaged = RunTool({"stage", m_content.string(), m_run.string()}, m_folder / "output.txt").status == 0;
            // The lint's record of its passes comes with the run folder: a test's lint checks again
            // only the takes that the test changes.
            if (bStaged) {
                const int nLint = RunTool({"lint", m_content.string(), m_run.string()}, m_folder / "lint.txt").status;
                std::ofstream(m_folder / "lint-status.txt", std::ios::binary) << nLint;
            }
            if (bStaged) std::ofstream(made, std::ios::binary) << listing;
        }
        if (ReadFile(made) != listing) m_run.clear();
        ::close(nLock);
    }

    // The files the build's stage of the tree made (none before the build's first stage), linked,
    // and its record, which names the inputs its producers read by their paths in the tree: the
    // copy's. The stage writes a file through a new one renamed into place, so neither stage ever
    // writes through a link into the other's folder.
    void StartFromTheBuildsStage() const
    {
        const fs::path from = SALVO_BUILD_RUN_DIR;
        const std::string record = ReadFile(from / ContentStager::kStateFile);
        for (size_t nAt = 0; nAt < record.size();) {
            const size_t nEnd = std::min(record.find('\n', nAt), record.size());
            const std::string line = record.substr(nAt, nEnd - nAt);
            nAt = nEnd + 1;
            constexpr std::string_view kStaged = "staged\t";
            if (!line.starts_with(kStaged)) continue;
            const fs::path file = line.substr(kStaged.size());
            fs::create_directories((m_run / file).parent_path());
            std::error_code error;
            fs::create_hard_link(from / file, m_run / file, error);
            if (error && fs::copy_file(from / file, m_run / file, error))
                fs::last_write_time(m_run / file, fs::last_write_time(from / file), error);
        }
        if (!record.empty())
            std::ofstream(m_run / ContentStager::kStateFile, std::ios::binary) << RecordOfTree(record, SALVO_CONTENT_DIR, m_content);
    }

    // Every file of the tree and the content tool, with its size and modification time.
    static std::string Listing()
    {
        std::vector<std::string> lines;
        const auto add = [&lines](const fs::path& path, const std::string& name) {
            lines.push_back(name + " " + std::to_string(fs::file_size(path)) + " " +
                            std::to_string(fs::last_write_time(path).time_since_epoch().count()));
        };
        add(SALVO_CONTENT_PROGRAM, "salvo_content");
        for (const auto& entry : fs::recursive_directory_iterator(SALVO_CONTENT_DIR))
            if (entry.is_regular_file()) add(entry.path(), PathBelow(entry.path(), SALVO_CONTENT_DIR).generic_string());
        std::sort(lines.begin(), lines.end());
        std::string listing;
        for (const std::string& line : lines) listing += line + "\n";
        return listing;
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_folder;
    fs::path m_content;
    fs::path m_run;
    StagedFiles m_staged;
};

// The one test that makes the shared stage: CTest runs it before the tests that start from it
// (tests/ContentToolTestFixture.cmake), so that they do not each hold a slot waiting while it is made.
TEST(ContentToolShippedStage, TheShippedTreeIsStagedForTheTests)
{
    EXPECT_FALSE(ShippedTree::Get().StagedRun().empty()) << "the shipped tree does not stage";
    EXPECT_TRUE(ShippedTree::Get().LintsClean()) << "the shipped tree without the masks does not lint clean";
}

class ContentToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder("contenttool");
        ASSERT_FALSE(folder.empty());
        content = folder / "content";
        run = folder / "run";
        CopyKeepingTimes(ShippedTree::Get().Content(), content);
    }
    void TearDown() override
    {
        ExpectTheSharedStageUntouched();
        linked.clear();
        fs::remove_all(folder);
    }

    // The shared stage's files are the test's too until the tool replaces them: they must be
    // written through a new file, never in place.
    void ExpectTheSharedStageUntouched() const
    {
        for (const auto& [shared, identity] : linked) {
            const FileIdentity now = IdentityOf(shared);
            if (now.inode == identity.inode && !(now == identity))
                ADD_FAILURE() << shared << ": a file of the shared stage was written in place";
        }
    }

    // The test's tree and run folder as SetUp (and StartStaged, when the test started staged) left
    // them, for the next case of a table: each file the test wrote is the shared tree's copy again
    // (or goes, with the folders it made), a file of the run folder that is not the shared stage's
    // is linked again, what the run folder holds besides goes, and the stage's record is written
    // again. Copying the tree and linking the stage afresh for each case was a third of a
    // lint-fault table's time, and walking both trees with a stat of each file on both sides most
    // of the rest of the test program's own.
    void Restore()
    {
        ExpectTheSharedStageUntouched();
        RestoreWritten();
        if (stagedRecord.empty()) {
            fs::remove_all(run);
            return;
        }
        const ShippedTree::StagedFiles& staged = ShippedTree::Get().Staged();
        std::vector<bool> seen(staged.files.size());
        std::unordered_set<std::string> folders;
        RestoreRunFolder(staged, "", seen, folders);
        const fs::path& shared = ShippedTree::Get().StagedRun();
        for (const std::string& path : staged.folders)
            if (!folders.contains(path)) fs::create_directories(run / path);
        for (size_t i = 0; i < seen.size(); ++i)
            if (!seen[i]) LinkOrCopy(shared / staged.files[i].first, run / staged.files[i].first);
        std::ofstream(run / ContentStager::kStateFile, std::ios::binary | std::ios::trunc) << stagedRecord;
    }

    // The sources Write wrote, as the shared tree has them; one it lacks goes, and so do the
    // folders made for it.
    void RestoreWritten()
    {
        const fs::path& shared = ShippedTree::Get().Content();
        for (const std::string& source : written) {
            if (fs::is_regular_file(shared / source)) {
                fs::copy_file(shared / source, content / source, fs::copy_options::overwrite_existing);
                fs::last_write_time(content / source, fs::last_write_time(shared / source));
                continue;
            }
            fs::remove(content / source);
            for (fs::path made = fs::path(source).parent_path(); !made.empty() && !fs::exists(shared / made);
                 made = made.parent_path())
                fs::remove_all(content / made);
        }
        written.clear();
    }

    // One folder of the run folder (`below` is its path and a slash, or empty for the run folder),
    // read by its directory entries, whose inode numbers tell the shared stage's links from the
    // files the tool wrote since (each a new file renamed into place) without a stat of each.
    void RestoreRunFolder(const ShippedTree::StagedFiles& staged, const std::string& below, std::vector<bool>& seen,
                          std::unordered_set<std::string>& folders)
    {
        const std::string here = (run / below).string();
        DIR* pFolder = ::opendir(here.c_str());
        if (!pFolder) return;
        std::vector<std::string> extra, inner;
        std::vector<size_t> replaced;
        while (const dirent* pEntry = ::readdir(pFolder)) {
            const std::string name = pEntry->d_name;
            if (name == "." || name == "..") continue;
            const std::string path = below + name;
            struct stat info{};
            const bool bFolder = pEntry->d_type == DT_UNKNOWN
                                     ? ::stat((here + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                                     : pEntry->d_type == DT_DIR;
            if (bFolder) {
                (staged.folders.contains(path) ? inner : extra).push_back(path);
                continue;
            }
            if (path == ContentStager::kStateFile) continue;
            const auto it = staged.index.find(path);
            if (it == staged.index.end()) {
                extra.push_back(path);
                continue;
            }
            seen[it->second] = true;
            if (staged.files[it->second].second != pEntry->d_ino) replaced.push_back(it->second);
        }
        ::closedir(pFolder);
        for (const std::string& path : extra) fs::remove_all(run / path);
        const fs::path& shared = ShippedTree::Get().StagedRun();
        for (const size_t i : replaced) {
            fs::remove(run / staged.files[i].first);
            LinkOrCopy(shared / staged.files[i].first, run / staged.files[i].first);
        }
        for (const std::string& path : inner) {
            folders.insert(path);
            RestoreRunFolder(staged, path + "/", seen, folders);
        }
    }

    // The shipped tree whole, masks and all.
    void CopyTheMasks() const
    {
        fs::copy(fs::path(SALVO_CONTENT_DIR) / kMasks, content / kMasks, fs::copy_options::recursive);
    }

    // The run folder as a stage of the test's tree leaves it, before the test changes the tree:
    // links to the shared stage's files (the tool writes a file through a new one and renames it
    // into place, which leaves the shared file as it was), copies where the file system has none.
    void StartStaged()
    {
        const fs::path& staged = ShippedTree::Get().StagedRun();
        ASSERT_FALSE(staged.empty()) << "the shipped tree does not stage";
        const fs::path state = run / ContentStager::kStateFile;
        for (const auto& entry : fs::recursive_directory_iterator(staged)) {
            const fs::path to = run / PathBelow(entry.path(), staged);
            if (entry.is_directory()) fs::create_directories(to);
            if (entry.is_regular_file() && to != state) LinkOrCopy(entry.path(), to);
        }
        // The stage's record names the inputs its producers read by their paths: the test's copies.
        stagedRecord = RecordOfTree(Read(staged / ContentStager::kStateFile), ShippedTree::Get().Content(), content);
        std::ofstream(state, std::ios::binary | std::ios::trunc) << stagedRecord;
    }

    // A file of the shared stage in the run folder: a link, or a copy where the file system has none.
    void LinkOrCopy(const fs::path& shared, const fs::path& to)
    {
        std::error_code error;
        fs::create_hard_link(shared, to, error);
        if (!error) linked[shared] = IdentityOf(shared);
        if (error) fs::copy_file(shared, to);
        if (error) fs::last_write_time(to, fs::last_write_time(shared));
    }

    // The program with the command on the test's content and run folders.
    ToolRun Run(const char* pszCommand) const { return RunWith({pszCommand, content.string(), run.string()}); }
    ToolRun RunWith(const std::vector<std::string>& words) const { return RunTool(words, folder / "output.txt"); }

    void Write(const std::string& source, const std::string& bytes) const
    {
        written.insert(source);
        const fs::path path = content / source;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The whole file, or nothing when it cannot be read.
    std::string Read(const fs::path& path) const
    {
        std::string bytes;
        return ReadContentFile(path.string(), bytes) ? bytes : std::string();
    }

    // Replaces the first occurrence of a text in a source; the test fails when there is none.
    void Edit(const std::string& source, const std::string& from, const std::string& to) const
    {
        std::string text = Read(content / source);
        const size_t n = text.find(from);
        ASSERT_NE(n, std::string::npos) << source << " holds no " << from;
        Write(source, text.replace(n, from.size(), to));
    }

    // The modification time of every file of the run folder.
    std::map<std::string, fs::file_time_type> RunFolderTimes() const
    {
        std::map<std::string, fs::file_time_type> times;
        for (const auto& entry : fs::recursive_directory_iterator(run))
            if (entry.is_regular_file())
                times[PathBelow(entry.path(), run).generic_string()] = entry.last_write_time();
        return times;
    }

    // Moves every file the test's stages wrote an hour into the past, so that a rewrite shows. The
    // files still linked to the shared stage keep its times, older than any the test's stages give.
    void AgeRunFolder() const
    {
        const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::recursive_directory_iterator(run))
            if (entry.is_regular_file() && entry.hard_link_count() == 1) fs::last_write_time(entry.path(), past);
    }

    // The examples of content/README.md below a folder: each indented block whose first line
    // names its file ("    // bundles/ReadmeLamp.mesh.txt") is written there; answers the files
    // written.
    std::vector<std::string> WriteReadmeExamples(const std::string& folder = "bundles/") const
    {
        std::vector<std::string> files;
        std::ifstream in(content / "README.md");
        std::string line, file, block;
        const auto flush = [&] {
            if (!file.empty()) Write(file, block);
            if (!file.empty()) files.push_back(file);
            file.clear();
            block.clear();
        };
        while (std::getline(in, line)) {
            if (line.starts_with("    // " + folder) && file.empty()) {
                file = line.substr(7);
                continue;
            }
            if (!file.empty() && (line.starts_with("    ") || line.empty()))
                block += (line.empty() ? "" : line.substr(4)) + "\n";
            else
                flush();
        }
        flush();
        return files;
    }

    // A preview of a staged resource covers at least the box (in pixels of 128 x 128) and shows at
    // least the colours the case asks for. The previews of a bundle are drawn in one call.
    struct PreviewCase
    {
        std::string bundle;
        std::vector<std::string> words;  // the resource and its options
        uint32_t uMinWidth, uMinHeight;
        size_t nMinColours;
    };
    void ExpectPreviews(const std::vector<PreviewCase>& cases) const
    {
        std::map<std::string, std::vector<std::string>> calls;
        for (const PreviewCase& c : cases) {
            std::vector<std::string>& words = calls[c.bundle];
            if (words.empty()) words = {"preview", (run / "DataPC/Bundles" / c.bundle).string(), "--size", "128x128"};
            words.insert(words.end(), c.words.begin(), c.words.end());
            words.push_back(PreviewPng(c.words[0]));
        }
        for (const auto& [bundle, words] : calls) {
            const ToolRun preview = RunWith(words);
            ASSERT_EQ(preview.status, 0) << bundle << "\n" << preview.output;
        }
        for (const PreviewCase& c : cases) {
            SCOPED_TRACE(c.words[0]);
            const PreviewFrame frame = LookAtPng(Read(PreviewPng(c.words[0])));
            ASSERT_EQ(frame.uWidth, 128u);
            ASSERT_LE(frame.x0, frame.x1) << "nothing drawn";
            EXPECT_GE(frame.x1 - frame.x0 + 1, c.uMinWidth);
            EXPECT_GE(frame.y1 - frame.y0 + 1, c.uMinHeight);
            EXPECT_GE(frame.nColours, c.nMinColours);
        }
    }
    std::string PreviewPng(const std::string& resource) const { return (folder / (resource + ".png")).string(); }

    fs::path folder;
    fs::path content;
    fs::path run;
    std::map<fs::path, FileIdentity> linked;  // the shared stage's files the run folder links
    std::string stagedRecord;                  // the stage's record as StartStaged wrote it
    mutable std::set<std::string> written;     // the sources Write wrote since SetUp or Restore
};

TEST_F(ContentToolTest, TheShippedTreeStagesIntoTheDrivesHostFoldersAndLintsClean)
{
    StartStaged();
    CopyTheMasks();
    const ToolRun lint = Run("lint");
    EXPECT_EQ(lint.status, 0) << lint.output;
    for (const char* pszStaged :
         {"commondata/Scripts/GameOptions.txt", "commondata/Scripts/Themes.txt", "commondata/Scripts/GrubClasses.txt",
          "commondata/Scripts/DefaultBindings.txt", "commondata/Scripts/Schemes/SchemeList.txt",
          "commondata/Scripts/Schemes/DeathmatchBeginner.txt", "commondata/AIStables.txt", "commondata/StoryLexicon.lef",
          "commondata/StoryGrammar.lef", "DataPC/Bundles/BundleStrings.qel", "DataPC/Bundles/FortGeneral.bdl",
          "DataPC/Bundles/ShaderProgLibrary.qel", "DataPC/FrontEnd.gui", "DataPC/language/AllTextEng.bin",
          "DataPC/language/AllTextUsa.bin", "commondata/Scripts/masks/Masks.txt", "commondata/Scripts/masks/WideCavern1.txt",
          "commondata/Crusts/Orchard/OrchardSpan.spn", "commondata/Crusts/Orchard/OrchardCavern.alp",
          "commondata/Crusts/Orchard/OrchardCrust.alp", "MatronConfig.txt", "SwitchMsWin.txt",
          "TargetSteam.txt", "commondata/AppletConfig.txt"})
        EXPECT_TRUE(fs::is_regular_file(run / pszStaged)) << pszStaged;
    EXPECT_EQ(Read(run / "commondata/Scripts/Themes.txt"), Read(content / "scripts/Scripts/Themes.txt"));
    EXPECT_EQ(Read(run / "DataPC/language/AllTextUsa.bin"), Read(run / "DataPC/language/AllTextEng.bin"));
    EXPECT_FALSE(fs::exists(run / "commondata/StoryGrammar.txt")) << "a producer's source is not data";
    EXPECT_FALSE(fs::exists(run / "DataPC/FrontEnd.gui.txt"));
    EXPECT_FALSE(fs::exists(run / "commondata/Crusts/Orchard/OrchardSpan.spn.pgm"));
    // Shader texts ship in their library only, but for the two the particle quad reads as files
    // by the engine's own default names.
    std::set<std::string> programFiles;
    for (const fs::directory_entry& entry : fs::directory_iterator(run / "DataPC/Bundles/ShaderProgLibrary"))
        programFiles.insert(entry.path().filename().string());
    EXPECT_EQ(programFiles, (std::set<std::string>{"Root.Particle.Frag.glsl", "Root.Particle.Vert.glsl"}));
    for (const std::string name : {XPfxEmitter::kDefaultQuadVertexProgram, XPfxEmitter::kDefaultQuadFragmentProgram}) {
        ASSERT_TRUE(name.starts_with("bundles:/")) << name;
        const std::string inner = name.substr(std::char_traits<char>::length("bundles:/"));
        EXPECT_FALSE(Read(content / "bundles" / inner).empty()) << name;
        EXPECT_EQ(Read(run / "DataPC/Bundles" / inner), Read(content / "bundles" / inner)) << name;
    }
    EXPECT_FALSE(fs::exists(run / "README.md"));
    EXPECT_FALSE(fs::exists(run / "PlatformForms.table"));
    EXPECT_FALSE(fs::exists(run / "Matron.txt")) << "read by the forms' producer only";
    EXPECT_NE(Read(run / "MatronConfig.txt").find("switch_vector"), std::string::npos);

    // The shipped art as an author previews it: a walking creature and a gravestone stand tall in
    // the frame, the girder and the text lie across it, the soil and a smoke puff fill it, the
    // foreground's sign and a wind item's leaf stand in it.
    ExpectPreviews({
        {"In-Game.bdl", {"Grub_Soldier", "--clip", "Walk", "--time", "0.5"}, 40, 90, 200},
        {"In-Game.bdl", {"Grave_Headstone"}, 50, 80, 40},
        {"In-Game.bdl", {"Girder"}, 110, 8, 40},
        {"Orchard.bdl", {"OrchardCartWheel"}, 60, 60, 100},
        {"Weapons.bdl", {"3DGrenade"}, 60, 60, 40},
        {"OrchardLandscape.bdl", {"Land_D"}, 120, 120, 200},
        {"WeaponParticles.bdl", {"Particle_Smoke"}, 110, 110, 40},
        {"font.bdl", {"Font"}, 90, 6, 4},
        {"OrchardExtras.bdl", {"ThemeForeground"}, 60, 60, 3},
        {"OrchardExtras.bdl", {"WindItem1", "--clip", "Base", "--time", "0.3"}, 20, 40, 6},
    });
}

// The description stages as it stands, with a table for each lip-sync group it names; a table
// whose group goes goes with it.
TEST_F(ContentToolTest, TheEventDescriptionStagesWithTheTablesOfItsLipSyncGroups)
{
    StartStaged();
    Edit("audio/PC/Fracas.fev", "Group { Path = \"Fracas/InGameFrontEnd\"; }",
         "Group { Path = \"Fracas/InGameFrontEnd\"; LipSync = 1; Event { Path = \"Fracas/InGameFrontEnd/Tick\"; "
         "Category = \"SFX\"; } }");
    ASSERT_EQ(Run("stage").status, 0);
    EXPECT_EQ(Read(run / "Audio/PC/Fracas.fev"), Read(content / "audio/PC/Fracas.fev"));
    EXPECT_EQ(Read(run / "Audio/Fracas/InGameFrontEnd.lsd"), "<name>Fracas/InGameFrontEnd/Tick</name>\n;\n");

    Edit("audio/PC/Fracas.fev", "LipSync = 1; ", "");
    ASSERT_EQ(Run("stage").status, 0);
    EXPECT_FALSE(fs::exists(run / "Audio/Fracas/InGameFrontEnd.lsd"));
    EXPECT_TRUE(fs::exists(run / "Audio/PC/Fracas.fev"));

    Write("audio/Speech/Classic.lsd", "<name>Made</name>\n;\n");
    const ToolRun committed = Run("stage");
    EXPECT_EQ(committed.status, 1);
    EXPECT_NE(committed.output.find("produced format (.lsd)"), std::string::npos) << committed.output;
}

TEST_F(ContentToolTest, AStageRewritesOnlyWhatAnEditChanges)
{
    StartStaged();
    ASSERT_EQ(Run("stage").status, 0);
    AgeRunFolder();
    const auto before = RunFolderTimes();

    Edit("scripts/Scripts/Themes.txt", "Physics_Orchard/Debris", "Physics_Orchard/Debris2");
    // The grammar's source is touched but keeps its bytes: it is compiled again, to the same files.
    fs::last_write_time(content / "common/StoryGrammar.txt", fs::file_time_type::clock::now());
    ASSERT_EQ(Run("stage").status, 0);

    const auto after = RunFolderTimes();
    for (const auto& [file, time] : before) {
        if (file == ".content-state") continue;
        EXPECT_EQ(after.at(file) != time, file == "commondata/Scripts/Themes.txt") << file;
    }
    EXPECT_NE(Read(run / "commondata/Scripts/Themes.txt").find("Physics_Orchard/Debris2"), std::string::npos);

    // A producer's companion is one of its inputs.
    Edit("QelPlatformscripts/Matron.txt", "target_vector;", "target_vector { Local; }");
    ASSERT_EQ(Run("stage").status, 0);
    EXPECT_NE(Read(run / "MatronConfig.txt").find("Local"), std::string::npos);

    // A source that goes takes its staged copy with it.
    fs::remove(content / "scripts/Scripts/GrubClasses.txt");
    ASSERT_EQ(Run("stage").status, 0);
    EXPECT_FALSE(fs::exists(run / "commondata/Scripts/GrubClasses.txt"));
    EXPECT_TRUE(fs::exists(run / "commondata/Scripts/Themes.txt"));
}

TEST_F(ContentToolTest, TreeFaultsFailTheStageAndTheLintNamingTheFile)
{
    const struct
    {
        const char* source;
        std::string bytes;
        const char* named;  // the file the report names
        const char* says;
    } cases[] = {
        {"scripts/Scripts/Nul.txt", std::string("Nul { A = 1; }\0", 15), "scripts/Scripts/Nul.txt", "NUL byte"},
        {"common/Extra.lef", "QLEX", "common/Extra.lef", "produced format (.lef)"},
        {"scripts/Scripts/Bundle.BDL", "x", "scripts/Scripts/Bundle.BDL", "produced format (.bdl)"},
        {"levels/Level1.txt", "Level1 { }", "levels/Level1.txt", "outside the drive folders"},
        {"Notes.txt", "Notes { }", "content/Notes.txt", "outside the drive folders"},
        {"scripts/Scripts/Table.dat", "x", "scripts/Scripts/Table.dat", "no kind of content source"},
        {"scripts/Scripts/themes.txt", "Themes { }", "scripts/Scripts/themes.txt", "differ only in letter case"},
        {"scripts/scripts/Masks.txt", "Masks { }", "scripts/scripts", "differ only in letter case"},
        {"common/aistables.txt", "AIStables { }", "commondata/aistables.txt",
         "differ only in letter case in the run folder"},
        {"common/AIStables.txt", "AIStables { }", "commondata/AIStables.txt", "is staged twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Restore();
        Write(c.source, c.bytes);
        const ToolRun stage = Run("stage");
        const ToolRun lint = Run("lint");
        EXPECT_EQ(stage.status, 1) << stage.output;
        EXPECT_EQ(lint.status, 1) << lint.output;
        for (const ToolRun& result : {stage, lint}) {
            EXPECT_NE(result.output.find(c.named), std::string::npos) << result.output;
            EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        }
        EXPECT_FALSE(fs::exists(run / "commondata/Scripts/GameOptions.txt")) << "a faulty tree stages nothing";
    }
}

TEST_F(ContentToolTest, BundleSourceFaultsFailTheStageNamingTheFile)
{
    const struct
    {
        const char* source;
        const char* bytes;
        const char* says;
    } cases[] = {
        {"bundles/Broken.bdl.txt", "Broken { Resource { Name = \"Lamp\"; Kind = \"Hologram\"; } }",
         "no writer for the kind Hologram"},
        {"bundles/Dark.bdl.txt", "Dark { Resource { Name = \"Lamp\"; Kind = \"Mesh\"; } }", "Lamp: a mesh needs a Mesh description, an Effect or a GraphSet"},
        {"bundles/Twisted.bdl.txt",
         "Twisted { Resource { Name = \"Lamp\"; Kind = \"Mesh\"; Mesh = \"Twisted.mesh.txt\"; } }",
         "Lamp: Twisted.mesh.txt(2): part Shade: no material is named Brass"},
        {"bundles/Murky.bdl.txt",
         "Murky { Resource { Name = \"Pond\"; Kind = \"Bitmap\"; Image = \"Murky.image.txt\"; } }",
         "Pond: Murky.image.txt(2): layer 1: Fill must be one of"},
        {"bundles/Shouty.bdl.txt",
         "Shouty { Resource { Name = \"Label\"; Kind = \"Text\"; Font = \"Shouty.font.txt\"; } }",
         "Label: Shouty.font.txt(1): font: Size must be a whole number from 4 to 128"},
        {"bundles/Lost.bdl.txt", "Lost { Resource { Name = \"Lamp\"; Kind = \"Mesh\"; GraphSet = \"Absent.xml\"; } }",
         "Absent.xml: no graph set can be read from it"},
        {"bundles/Smoke.bdl.txt",
         "Smoke { Resource { Name = \"Puff\"; Kind = \"Custom\"; InitCallback = \"MakePuff\"; } }",
         "Puff: MakePuff is not in the bundle strings' CallbackFunctions"},
        {"bundles/Far.bdl.txt", "Far { Resource { Name = \"Lamp\"; Kind = \"Null\"; Section = 200; } }",
         "the section must lie below 200"},
        {"bundles/Odd.bdl.txt", "Odd { Lamp { } }", "Lamp is no Resource"},
        {"bundles/Mute.bdl.txt", "Mute { Resource { Name = \"Label\"; Kind = \"Text\"; } }", "Label: a text needs a Font"},
        {"bundles/Gone.bdl.txt", "Gone { Resource { Name = \"Label\"; Kind = \"Text\"; Font = \"Absent.glyphs.txt\"; } }",
         "Absent.glyphs.txt: cannot be read as a configuration tree"},
        {"bundles/Blank.bdl.txt", "Blank { Resource { Name = \"Dot\"; Kind = \"SpriteSet\"; } }",
         "Dot: a bitmap or sprite set needs an Image"},
        {"bundles/Ragged.bdl.txt",
         "Ragged { Resource { Name = \"Dot\"; Kind = \"SpriteSet\";\n"
         "Image { Width = 2; Height = 2; Row = \"FFFFFFFF FFFFFFFF\"; Row = \"FFFFFFFF\"; } } }",
         "Dot: image row 2 is not 2 pixels of eight hex digits"},
        {"bundles/Short.bdl.txt",
         "Short { Resource { Name = \"Dot\"; Kind = \"SpriteSet\"; Image { Width = 1; Height = 2; Row = \"FFFFFFFF\"; } } }",
         "Dot: the image has 1 rows, not 2"},
        {"bundles/Grid.bdl.txt",
         "Grid { Resource { Name = \"Dot\"; Kind = \"SpriteSet\"; FramesAcross = 2;\n"
         "Image { Width = 3; Height = 1; Row = \"FFFFFFFF FFFFFFFF FFFFFFFF\"; } } }",
         "Dot: the image does not divide into the frame grid"},
        {"bundles/ShaderProgLibrary.txt",
         "ShaderProgLibrary { Program { Name = \"Root.Odd.Geom\"; File = \"ShaderProgLibrary/Root.Fade.Frag.glsl\"; } }",
         "Root.Odd.Geom ends in none of"},
        {"bundles/ShaderProgLibrary.txt",
         "ShaderProgLibrary { Program { Name = \"Root.A.Skinned.00\"; File = \"ShaderProgLibrary/Root.Fade.Frag.glsl\"; } }",
         "Root.A.Skinned.00 ends in none of"},
        {"bundles/ShaderProgLibrary.txt",
         "ShaderProgLibrary { Program { Name = \"Root.A.Frag\"; File = \"../common/StoryGrammar.txt\"; } }",
         "is no .glsl file inside the listing's folder"},
        {"bundles/ShaderProgLibrary.txt",
         "ShaderProgLibrary { Program { Name = \"Root.A.Frag\"; File = \"ShaderProgLibrary/Absent.glsl\"; } }",
         "ShaderProgLibrary/Absent.glsl cannot be read"},
        {"bundles/ShaderProgLibrary.txt",
         "ShaderProgLibrary { Program { Name = \"Root.A.Frag\"; File = \"ShaderProgLibrary/Root.Fade.Frag.glsl\"; }\n"
         "Program { Name = \"Root.A.Frag\"; File = \"ShaderProgLibrary/Root.Fade.Frag.glsl\"; } }",
         "Root.A.Frag is listed twice"},
    };
    StartStaged();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Restore();
        Write("bundles/Twisted.mesh.txt", "Mesh {\nPart { Name = \"Shade\"; Shape = \"Cone\"; Material = \"Brass\"; } }");
        Write("bundles/Murky.image.txt", "Image { Width = 8; Height = 8;\nLayer { Fill = \"Mud\"; } }");
        Write("bundles/Shouty.font.txt", "Font { Face = \"DejaVuSans\"; Size = 400; }");
        Write(c.source, c.bytes);
        const ToolRun stage = Run("stage");
        EXPECT_EQ(stage.status, 1) << stage.output;
        EXPECT_NE(stage.output.find(c.source), std::string::npos) << stage.output;
        EXPECT_NE(stage.output.find(c.says), std::string::npos) << stage.output;
    }
}

// A tree of one bundle: its source, what it reads and the bundle strings, staged from nothing.
// The bundle strings are an input of every bundle: beside the shipped tree, a test's own would make
// every shipped bundle again (most of a stage of the tree), and the shipped bundles' callbacks would
// have to stay in them.
class ContentToolBundleTest : public ContentToolTest
{
protected:
    void SetUp() override
    {
        folder = MakeTemporaryFolder("contentbundle");
        ASSERT_FALSE(folder.empty());
        content = folder / "content";
        run = folder / "run";
        fs::create_directories(content);
    }
};

// Mesh and custom resources: the mesh's graph set is an XML object archive beside the bundle
// source, the custom resource's names are indices of the bundle strings' lists.
TEST_F(ContentToolBundleTest, MeshAndCustomResourcesStageAndPassTheLint)
{
    Write("bundles/Lamp.xml",
          "<?xml version='1.0' ?>\n<qelArchive><qelObjects>\n"
          "<XGraphSet id='id-0'><Type>1</Type><Type>{856168EF-D8F9-436E-8F6B-0B91F926A9A4}</Type>"
          "<Graph href='id-1'/><Name>graph</Name></XGraphSet>\n"
          "<XGroup id='id-1'><Core href='id-2'/><Visible>1</Visible><BoundMode>1</BoundMode><Name>Lamp</Name></XGroup>\n"
          "<XTransform id='id-2'><RotateOrder>0</RotateOrder><Flags>0</Flags></XTransform>\n"
          "</qelObjects></qelArchive>\n");
    Write("bundles/Lamps.bdl.txt",
          "Lamps {\n"
          "Resource { Name = \"Lamp\"; Kind = \"Mesh\"; Flags = 9; GraphSet = \"Lamp.xml\"; }\n"
          "Resource { Name = \"Glow\"; Kind = \"Custom\"; Flags = 1; InitCallback = \"MakeGlow\"; CustomData = \"7\"; }\n"
          "}\n");
    Write("bundles/BundleStrings.txt",
          "BundleStrings { BundleNames { Name = \"Lamps\"; } SceneNames { } CallbackFunctions { Name = \"MakeGlow\"; }\n"
          "CustomData { Name = \"7\"; } }\n");
    const ToolRun stage = Run("stage");
    ASSERT_EQ(stage.status, 0) << stage.output;
    EXPECT_TRUE(fs::exists(run / "DataPC/Bundles/Lamps.bdl"));
    const ToolRun lint = Run("lint");
    EXPECT_EQ(lint.status, 0) << lint.output;
}

// Bitmaps and sprite sets carry their sheet in text form.
TEST_F(ContentToolBundleTest, BitmapAndSpriteSetResourcesStage)
{
    Write("bundles/Icons.bdl.txt",
          "Icons {\n"
          "Resource { Name = \"Arrows\"; Kind = \"Bitmap\"; Flags = 19; FramesAcross = 2; NumFrames = 2;\n"
          "Image { Width = 2; Height = 1; Row = \"FF102030 80FFFFFF\"; } }\n"
          "Resource { Name = \"Sparks\"; Kind = \"SpriteSet\"; Flags = 128; FramesUp = 2;\n"
          "Image { Width = 1; Height = 2; Row = \"FFFFFFFF\"; Row = \"00000000\"; } }\n"
          "}\n");
    Write("bundles/BundleStrings.txt",
          "BundleStrings { BundleNames { Name = \"Icons\"; } SceneNames { } CallbackFunctions { } CustomData { } }\n");
    const ToolRun stage = Run("stage");
    ASSERT_EQ(stage.status, 0) << stage.output;
    EXPECT_TRUE(fs::exists(run / "DataPC/Bundles/Icons.bdl"));
}

// A text resource's font is drawn in a glyph source beside the bundle source, which is never
// staged; the lint lays out a sample text in it. A fault of the glyph source fails the stage,
// naming the glyph source.
TEST_F(ContentToolBundleTest, TextResourcesStageFromTheirGlyphSource)
{
    const std::string glyphs = "Tiny { CellWidth = 3; CellHeight = 4; Ascent = 3; Descent = 1;\n"
                               "Glyph { Code = 63; Advance = 3; Row = \"##.\"; Row = \"..#\"; Row = \".#.\"; Row = \"...\"; }\n"
                               "Glyph { Code = 72; Advance = 4; Bearing = 1; Row = \"#.#\"; Row = \"###\"; Row = \"#.#\"; "
                               "Row = \"...\"; }\n"
                               "Glyph { Code = 32; Advance = 2; }\n"
                               "Kerning { First = 72; Second = 63; Amount = -1; }\n";
    Write("bundles/Tiny.glyphs.txt", glyphs + "}\n");
    Write("bundles/Labels.bdl.txt",
          "Labels { Resource { Name = \"Label\"; Kind = \"Text\"; Font = \"Tiny.glyphs.txt\"; Flags = 512;\n"
          "ShadowX = 0.2; ShadowY = -0.2; Foreground = \"FFFF8000\"; Background = \"80000000\"; } }\n");
    Write("bundles/BundleStrings.txt",
          "BundleStrings { BundleNames { Name = \"Labels\"; } SceneNames { } CallbackFunctions { } CustomData { } }\n");
    const ToolRun stage = Run("stage");
    ASSERT_EQ(stage.status, 0) << stage.output;
    EXPECT_TRUE(fs::exists(run / "DataPC/Bundles/Labels.bdl"));
    EXPECT_FALSE(fs::exists(run / "DataPC/Bundles/Tiny.glyphs.txt"));
    const ToolRun lint = Run("lint");
    EXPECT_EQ(lint.status, 0) << lint.output;

    Write("bundles/Tiny.glyphs.txt", glyphs + "Glyph { Code = 72; Advance = 1; } }\n");
    const ToolRun twice = Run("stage");
    EXPECT_EQ(twice.status, 1) << twice.output;
    EXPECT_NE(twice.output.find("Tiny.glyphs.txt: the code point 72 has two glyphs"), std::string::npos) << twice.output;
}

// A GUI or text source with a fault fails the stage, naming the file, the line and the record or key,
// and its outputs are not written: the earlier stage's stay as they were.
TEST_F(ContentToolTest, GuiAndTextSourceFaultsFailTheStageAndWriteNothing)
{
    const struct
    {
        const char* source;
        const char* from;
        std::string to;
        const char* says;
        const char* output;
    } cases[] = {
        {"data/FrontEnd.gui.txt", "Flags = 0x43;", "Flags = 0x43;\n        Colour = 1;",
         "FrontEnd.gui.txt(12): BlankScreen: GridItemImpl has no field 'Colour'", "DataPC/FrontEnd.gui"},
        {"data/FrontEnd.gui.txt", "    StdPara\n", "    StdPage { Type = PageStyle; }\n    StdPara\n",
         "FrontEnd.gui.txt(21): StdPage: the record name is given twice, first (line 17)", "DataPC/FrontEnd.gui"},
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    aaB { Type = PageStyle; }\n    aba { Type = PageStyle; }\n    StdPara\n",
         "FrontEnd.gui.txt(22): aba: has the id 0x0B873287 of the record 'aaB' (line 21)", "DataPC/FrontEnd.gui"},
        {"data/language/AllTextEng.txt", "Gui.Common.Any = \"Any\";", "Gui.Common.Any = \"Any\x01\";",
         "AllTextEng.txt(18): Gui.Common.Any: the text holds the control character U+0001 at byte 3",
         "DataPC/language/AllTextEng.bin"},
        {"data/language/AllTextEng.txt", "Gui.Common.Any = \"Any\";",
         "Gui.Common.Any = \"" + std::string(4096, 'x') + "\";",
         "AllTextEng.txt(18): Gui.Common.Any: the text holds 4096 bytes", "DataPC/language/AllTextUsa.bin"},
    };
    StartStaged();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        Restore();
        Edit(c.source, c.from, c.to);
        const ToolRun stage = Run("stage");
        EXPECT_EQ(stage.status, 1) << stage.output;
        EXPECT_NE(stage.output.find(c.says), std::string::npos) << stage.output;
        EXPECT_TRUE(Read(run / c.output) == Read(ShippedTree::Get().StagedRun() / c.output)) << "the earlier stage's file stays";
    }
}

// A record of a class whose factory exists builds through it, a cursor's hotspot after its item.
TEST_F(ContentToolTest, AnItemRecordOfABuiltClassLintsClean)
{
    StartStaged();
    Edit("data/FrontEnd.gui.txt", "    StdPara\n",
         "    Pointer { Type = BaseItemImpl; Flags = 0x3; Cursor = 1; Width = 32; Height = 32; Prompt = Gui.Common.Okay;\n"
         "              Hotspot { x = -16; y = 16; } }\n    StdPara\n");
    const ToolRun lint = Run("lint");
    EXPECT_EQ(lint.status, 0) << lint.output;
}

// The library is made again when its listing or any program text it names changes, and only then.
TEST_F(ContentToolTest, AShaderTextChangeMakesTheLibraryAgain)
{
    StartStaged();
    ASSERT_EQ(Run("stage").status, 0);
    const fs::path library = run / "DataPC/Bundles/ShaderProgLibrary.qel";
    const std::string before = Read(library);
    AgeRunFolder();
    const auto aged = fs::last_write_time(library);
    ASSERT_EQ(Run("stage").status, 0);
    EXPECT_EQ(fs::last_write_time(library), aged) << "nothing changed";

    Edit("bundles/ShaderProgLibrary/Root.Fade.Frag.glsl", "gl_FragColor = FadeColour;",
         "gl_FragColor = FadeColour * 1.0;");
    ASSERT_EQ(Run("stage").status, 0);
    EXPECT_NE(fs::last_write_time(library), aged);
    EXPECT_NE(Read(library), before);
    EXPECT_NE(Read(library).find("FadeColour * 1.0"), std::string::npos);

    // A text the listing does not name is no input: it changes nothing.
    AgeRunFolder();
    const auto times = RunFolderTimes();
    Write("bundles/ShaderProgLibrary/Unlisted.glsl", "#version 330 compatibility\n");
    ASSERT_EQ(Run("stage").status, 0);
    EXPECT_EQ(RunFolderTimes().at("DataPC/Bundles/ShaderProgLibrary.qel"), times.at("DataPC/Bundles/ShaderProgLibrary.qel"));
}

// The legal screen's first child, and a "Back" button put before it with the given target and the
// types of its two bound children.
constexpr const char* kLegalText = "            LegalText {";
std::string Button(const char* pszTarget, const char* pszBoxType, const char* pszTextType)
{
    return std::string("            Back { Type = FeButtonItemImpl; Flags = 0x7; Width = 200; Height = 60; ") + pszTarget +
           " Children { BoxButton { Type = " + pszBoxType + "; Width = 200; Height = 60; } TextDescriptive { Type = " +
           pszTextType + "; Width = 200; Height = 60; } } }\n" + kLegalText;
}

TEST_F(ContentToolTest, AButtonThatGoesBackWithItsMeshAndTextLintsClean)
{
    StartStaged();
    // The screen lets the focus search reach its button.
    Edit("data/FrontEnd.gui.txt", "Type = FeBaseScreen;\n        Flags = 0x8003;", "Type = FeBaseScreen;\n        Flags = 0x8043;");
    Edit("data/FrontEnd.gui.txt", kLegalText,
         std::string("            Back { Type = FeButtonItemImpl; Flags = 0x7; Width = 200; Height = 60; Target = BACK; "
                     "NoNavigate = 1; Silent = 1; Children { BoxButton { Type = MeshItemImpl; Width = 200; Height = 60; "
                     "Mesh = FE_Button; } TextDescriptive { Type = TextItemImpl; Width = 200; Height = 60; Font = \"Font\"; "
                     "Text = \"Gui.Common.Back\"; } } }\n") + kLegalText);
    const ToolRun lint = Run("lint");
    EXPECT_EQ(lint.status, 0) << lint.output;
}

// A fault put into one text or checker source fails the lint, which names the file and says what.
// Each case stages the whole tree and runs the checks of the file the lint names (and of the one
// it compares with), not the whole lint: the rest would only check the shipped tree again.
struct LintFault
{
    const char* source;
    const char* from;  // empty: the whole file becomes `to`
    std::string to;
    const char* says;
    const char* named = nullptr;  // the file the lint names, when another reads the source
    const char* also = nullptr;   // a source checked before it that the check compares with
};

class ContentToolLintFaultTest : public ContentToolTest
{
protected:
    void ExpectEachFailsTheLint(std::span<const LintFault> cases)
    {
        StartStaged();
        for (const LintFault& c : cases) {
            SCOPED_TRACE(std::string(c.source) + ": " + c.to);
            Restore();
            if (*c.from == '\0')
                Write(c.source, c.to);
            else
                Edit(c.source, c.from, c.to);
            // Only the checks of the file the lint names run: each case is one check's.
            const char* pszNamed = c.named ? c.named : c.source;
            std::vector<std::string> words = {"lint", content.string(), run.string(), pszNamed};
            if (c.also) words.push_back(c.also);
            const ToolRun lint = RunWith(words);
            EXPECT_EQ(lint.status, 1) << lint.output;
            EXPECT_NE(lint.output.find(pszNamed), std::string::npos) << lint.output;
            EXPECT_NE(lint.output.find(c.says), std::string::npos) << lint.output;
        }
    }
};

TEST_F(ContentToolLintFaultTest, ScriptSoundAndGrammarFaultsFailTheLintNamingTheFile)
{
    const LintFault cases[] = {
        {"scripts/Scripts/Broken.txt", "", "Broken\n{\n    A = 1;\n    B = ;\n}\n", "at line 4"},
        {"scripts/Scripts/Twice.txt", "", "One { A = 1; }\n\nTwo { B = 2; }\n", "would drop 'Two' at line 3"},
        {"scripts/Scripts/GameOptions.txt", "FlameMass = 0.05;", "", "FlameMass"},
        // The subtitles' and the speech bubbles' required keys.
        {"scripts/Scripts/HUD.txt", "SubtitleDefaultTimeOnScreenMs = 3000;", "", "SubtitleDefaultTimeOnScreenMs"},
        {"scripts/Scripts/HUD.txt", "SpeechBubbleStemScale = 1;", "", "SpeechBubbleStemScale"},
        {"scripts/Scripts/GameOptions.txt", "NumFireFromBarrels = 8;", "", "NumFireFromBarrels"},
        {"scripts/Scripts/GameOptions.txt", "Explosion = High;", "Explosion = Loud;", "'Loud' of 'Interest.Explosion'"},
        {"scripts/Scripts/GameOptions.txt", "DamagePObjectMax = 100;", "DamagePObjectMax = 150;",
         "'DamagePObjectMax' must lie in 0 to 100"},
        {"scripts/Scripts/GameOptions.txt", "            WaterPush = Medium;\n        }\n        AI", "        }\n        AI",
         "'GrubInterest.Human.WaterPush' is missing"},
        {"scripts/Scripts/GameOptions.txt", "Stable = VeryLow { Current = GrubAiming; }\n            Walking = GrubAiming;\n            Turning = GrubAiming;\n            Jumping = High;\n            Falling = High;\n            Blasted = VeryHigh;\n            Sliding = High;\n            Recovering = Medium;\n            Drowning = High;\n            Dying = High;\n            Dead = VeryLow;\n            KnockedOut = Medium;\n            OnGadget = GrubAiming;\n            Surrendering = High;\n            Resurrection = High;\n            Electrocution = High;\n            WaterPush = Medium;\n        }\n    }",
         "Stable = Low;\n        }\n    }", "'GrubInterest.AI.Stable.Current' is missing"},
        {"scripts/Scripts/GameOptions.txt", "Blasted = VeryHigh;", "Blasted = Loud;", "'GrubInterest.Human.Blasted' is no interest level"},
        {"scripts/Scripts/GameOptions.txt", "Stable = VeryLow {", "Stable = Low {",
         "'GrubInterest.Human.Stable' is at rest, and at or above Camera.TrackingMinInterestLevel"},
        {"scripts/Scripts/Themes.txt", "AmbientReverb = \"OpenAir\";", "AmbientReverb = \"Cave\";",
         "the reverb 'Cave' of the theme 'Orchard' is no preset"},
        {"audio/PC/Fracas.fev", "FadeOut = 1500;", "FadeOut = 1500; Sound = \"Music/Front.ogg\";",
         "'audio:/PC/Music/Front.ogg' of the group 'Fracas/Music' plays silence"},
        // The description and the sound files are held to each other; a recipe is bounded.
        {"audio/PC/Fracas.fev", " Sound = \"Sfx/CogTurn.ogg\";", "",
         "'audio:/PC/Sfx/CogTurn.ogg', made from"},
        {"audio/PC/Fracas.fev", "Sound = \"Sfx/CogTurn.ogg\";", "Sound = \"Sfx/FE_Back.ogg\";",
         "'Sfx/FE_Back.ogg' of the event 'Fracas/Contraptions/CogTurn' is made for the category 'Frontend', the event's is 'SFX'"},
        {"audio/PC/Sfx/CogTurn.sound.txt", "Seconds = 1.2;", "Seconds = 301;", "Seconds must be a number"},
        // The narrator's bank speaks the group it names.
        {"audio/PC/Speech/Narrator.speech.txt", "Group = \"Fracas/Narrator/Contingency\";", "Group = \"Fracas/Narrator/Rain\";",
         "the speech bank 'Narrator' speaks the group 'Fracas/Narrator/Rain', which the event description lacks",
         "audio/PC/Fracas.fev"},
        {"scripts/AIStables.txt", "TeamName = \"Mud Larks\";", "", "+TeamName"},
        // Every new team starts from the template profile: a fort round's set-up shows its fort.
        {"scripts/InitSave.txt", "FortGID = \"Fort_Keep\";", "FortGID = \"\";", "the template profile's fort is in no fort list: (none)"},
        {"scripts/AIStables.txt", "GrubClass = Heavy;", "GrubClass = Wizard;", "'Wizard' of creature"},
        {"scripts/AIStables.txt", "\"AITeam.MudLarks.Grub3\"", "\"AITeam.MudLarks.Grub9\"",
         "'AITeam.MudLarks.Grub9', which the English text table lacks"},
        {"scripts/Scripts/Schemes/DeathmatchPro.txt", "TurnTime = 30;", "TurnTime = 25;", "DeathmatchPro.txt"},
        {"scripts/Scripts/Schemes/DeathmatchPro.txt", "CoinChance = 5;", "", "CoinChance"},
        {"scripts/Scripts/Schemes/DeathmatchPro.txt", "HealthInCrate = medium;", "HealthInCrate = \"very  high\";",
         "DeathmatchPro.txt"},
        {"common/StoryGrammar.txt", "Exp-Range = 50;", "Exp-Range = (50;", "StoryGrammar.txt("},
        {"common/StoryGrammar.txt", "Exp-Range = 60;", "Exp-Range = 0;", "'Exp-Range' of a 'Payload BazookaRound'"},
        {"common/StoryGrammar.txt", "Exp-Timer = 1500;", "", "a 'Payload BazookaRound Exp-InWater' explosion lacks 'Exp-Timer'"},
        {"common/StoryGrammar.txt", "Exp-Range = 55;", "Exp-Range = 0;", "'Exp-Range' of a 'Payload GrenadeRound'"},
        {"common/StoryGrammar.txt", "Exp-Range = 40;", "Exp-Range = 0;", "'Exp-Range' of a 'Payload GrubDeathBlast'"},
        {"common/StoryGrammar.txt", "Exp-Range = 6;", "Exp-Range = 0;", "'Exp-Range' of a 'Payload UziRound'"},
        {"common/StoryGrammar.txt", "Poison-Damage = 5;", "Poison-Damage = 0;", "a 'Poisonous' story must give"},
        {"common/StoryGrammar.txt", "Health-Buff = \"if(has(Push-Range), 0, 10)\";", "",
         "a 'Payload WrenchRound' repair strike must mend an object"},
        {"common/StoryGrammar.txt", "Exp-Shock = \"if(has(Push-Range), 15, 0)\";", "Exp-Shock = 15;",
         "a 'Payload WrenchRound' repair strike must mend an object"},
        {"common/StoryGrammar.txt", "Push-Strength = \"Exp-Push * Water-Factor\";", "",
         "a 'Payload PneumaticDrill' shove must push at its bit's reach"},
        {"scripts/Scripts/GameOptions.txt", "ScoutCrateSpyDistance = 150.0;", "ScoutCrateSpyDistance = 0.0;",
         "'ScoutCrateSpyDistance' must be above 0"},
        {"scripts/Scripts/GameOptions.txt", "CanDieOfDrowning = false;", "", "'CanDieOfDrowning' is missing"},
        {"scripts/Scripts/GameOptions.txt", "ZoomChangeDelta = 20;", "ZoomChangeDelta = 0;",
         "CropCam.ZoomChangeDelta must be above 0"},
        {"scripts/Scripts/GameOptions.txt", "Bounds { Hori = 0.35; Vert = 0.3; }", "Bounds { Hori = 1.5; Vert = 0.3; }",
         "a camera's screen box lies outside (0, 1]"},
        {"scripts/Scripts/GameOptions.txt", "InitialLookAtBlendSpeed = 0.06;", "InitialLookAtBlendSpeed = 1.5;",
         "a camera blend speed lies outside [0, 1]"},
        {"scripts/Scripts/GameOptions.txt", "ActivityTimeout = 4000;", "ActivityTimeout = -5;", "'-5'"},
        {"scripts/Scripts/GameOptions.txt", "BlendSpeedIncrement = 0.04;", "BlendSpeedIncrement = 0;",
         "BlendSpeedIncrement must be above 0"},
        {"scripts/Scripts/GameOptions.txt", "SloMoRate = 0.3;", "SloMoRate = 1.5;",
         "a replay camera's SloMoRate lies outside (0, 1]"},
        {"scripts/Scripts/GameOptions.txt", "DofSharpOffset = 1.0; DofVal = 8000;", "DofSharpOffset = 1.0;",
         "XSUCCEEDED(Result)"},
        {"scripts/Scripts/GameOptions.txt", "MinZoomTime = 2000;", "MinZoomTime = -1;", "'-1'"},
        {"scripts/Scripts/equip/defaults.txt", "CanHoldInFall = true;", "", "the datum 'CanHoldInFall' is undefined in '"},
        {"scripts/Scripts/equip/defaults.txt", "    Poser\n    {\n    }\n", "", "Result == D2hMap::kResult_Success"},
        // Every payload's push fails here (and below both ways): the first reports of each kind
        // stay, the bazooka's among them, and the rest are counted.
        {"common/StoryGrammar.txt", "Push-Delta-y = \"story(Push-Delta-y) * Push-Strength\";", "",
         "'Push-Delta-y' of a 'Payload BazookaRound' explosion must fall to 0"},
        {"common/StoryGrammar.txt", "/ Exp-Range))\";\n        Push-Delta-x", "/ 100))\";\n        Push-Delta-x",
         "'Push-Delta-x' of a 'Payload "},
        {"common/Scripts/SceneScript.xss", "\tSort(Unsorted,Unsorted) 'Hud2'\n", "", "lacks the layer PostProcess:Hud2"},
        {"common/Scripts/SceneScript.xss", "Define Canvas 'Smoke1' ", "Define Canvas 'Smoke1' Colour None //",
         "Expected 'Depth'"},
        {"scripts/Scripts/Themes.txt", "IntroTrack = \"Music_Orchard/Intro\";", "", "Theme.IntroTrack"},
        {"scripts/Scripts/Themes.txt", "MusicTrack = \"Music_Orchard/Music\";", "MusicTrack = \"Music_Orchard/Tune\";",
         "the event 'Music_Orchard/Tune' of the theme 'Orchard'"},
        {"scripts/Scripts/Speech.txt", "SoundGroup = \"Speech\";", "SoundGroup = \"Voices\";", "'Voices/Classic'"},
        {"audio/PC/Fracas.fev", "Path = \"Speech/Chirpy/UFO\";", "Path = \"Speech/Chirpy/Ufo\";",
         "has no event 'Speech/Chirpy/UFO', a line the speech bank chooser plays", "scripts/Scripts/Speech.txt"},
        {"scripts/Scripts/Themes.txt", "BarrierType = Water;", "BarrierType = Mud;", "'Mud'"},
        {"scripts/Scripts/Themes.txt", "ShadowColor { red = 36; green = 40; blue = 64; alpha = 150; }", "",
         "Theme.ShadowColor"},
        {"scripts/Scripts/Themes.txt", "Type = Theme;", "Type = Themes;", "Type Not Defined"},
        {"scripts/Scripts/GrubClasses.txt", "ShortName = Soldier;", "", "ShortName"},
        {"scripts/Scripts/GrubClasses.txt", "Type = GrubClass;", "", "Type Not Defined"},
        // The developer start: its start-up file's words and the match its level names.
        {"root/Versus.cfg", "?AutoExec:true", "?AutoExecute:true", "'?AutoExecute' is no switch"},
        {"root/Levels/Versus.txt", "Team = \"MudLarks\";", "Team = \"Pirates\";", "the team 'Pirates'"},
        {"root/Levels/Versus.txt", "Scheme = \"DeathmatchIntermediate\";", "Scheme = \"Deathmatch\";",
         "the scheme 'Deathmatch'"},
        {"root/Levels/Versus.txt", "Team = \"MudLarks\";", "", "fewer than two teams"},
    };
    ExpectEachFailsTheLint(cases);
}

TEST_F(ContentToolLintFaultTest, MeshBundleBindingAndSchemeFaultsFailTheLintNamingTheFile)
{
    const LintFault cases[] = {
        // The creature classes' meshes hold what the poser plays and looks up.
        {"bundles/Grubs/GrubBody.mesh.txt", "Clip { Name = \"Vault\";", "Clip { Name = \"Vaulted\";",
         "line 11, the class Soldier: its mesh 'Grub_Soldier' in bundles:/In-Game.bdl has no clip 'Vault'",
         "scripts/Scripts/GrubClasses.txt"},
        {"bundles/Grubs/GrubBody.mesh.txt", "Node { Name = \"tail3\";", "Node { Name = \"TailEnd\";",
         "its mesh 'Grub_Scout' in bundles:/In-Game.bdl has no locator 'tail3'", "scripts/Scripts/GrubClasses.txt"},
        {"bundles/Grubs/GrubShocked.mesh.txt", "Clip { Name = \"Electrocuted\";", "Clip { Name = \"Zapped\";",
         "its mesh 'Grub_Heavy_Shocked' in bundles:/In-Game.bdl has no clip 'Electrocuted'",
         "scripts/Scripts/GrubClasses.txt"},
        {"bundles/In-Game.bdl.txt", "    Resource { Name = \"Grub_Scientist\";", "    Resource { Name = \"Grub_Boffin\";",
         "bundles:/In-Game.bdl holds no mesh Grub_Scientist", "scripts/Scripts/GrubClasses.txt"},
        // The loading screen's backing of each theme.
        {"bundles/Gui.bdl.txt", "Resource { Name = \"LoadingOrchard\";", "Resource { Name = \"LoadingOrchid\";",
         "'Orchard' has no loading screen backing 'LoadingOrchard' in bundles:/Gui.bdl", "scripts/Scripts/Themes.txt"},
        // A resource name belongs to one bundle.
        {"bundles/Weapons.bdl.txt", "Name = \"3DLandMine\";", "Name = \"Girder\";",
         "'Girder' is a resource of both bundles:/In-Game.bdl and bundles:/Weapons.bdl", nullptr,
         "bundles/In-Game.bdl.txt"},
        // A mesh the data names is a mesh of the bundle the game finds it in.
        {"scripts/Scripts/GenericPhysicsObjects.txt", "MeshName = \"Girder2\";", "MeshName = \"GoldGirder\";",
         "'Girder2' names the mesh 'GoldGirder', which bundles:/In-Game.bdl does not hold"},
        {"bundles/CommonPreview.bdl.txt", "Name = \"Anchor_Wood\";", "Name = \"Anchor_Oak\";",
         "'Anchor' names the mesh 'Anchor_Wood', which bundles:/CommonPreview.bdl does not hold",
         "scripts/Scripts/GenericPhysicsObjects.txt"},
        {"scripts/Scripts/Themes.txt", "MeshName = \"OrchardLog\";", "MeshName = \"OrchardTrunk\";",
         "'OrchardLog' names the mesh 'OrchardTrunk', which bundles:/Orchard.bdl does not hold"},
        {"bundles/OrchardPreview.bdl.txt", "Name = \"OrchardPhysObj3\";", "Name = \"OrchardPhysObj5\";",
         "'OrchardWaterButt' names the mesh 'OrchardPhysObj3', which bundles:/OrchardPreview.bdl does not hold",
         "scripts/Scripts/Themes.txt"},
        {"scripts/Scripts/GraveStones.txt", "Resource = \"Grave_Pillar\";", "Resource = \"Grave_Column\";",
         "'Grave_Pillar' names the mesh 'Grave_Column', which bundles:/In-Game.bdl does not hold"},
        {"bundles/In-Game.bdl.txt", "Name = \"Grave_Headstone\";", "Name = \"Grave_Slab\";",
         "'Grave_Headstone' names the mesh 'Grave_Headstone', which bundles:/In-Game.bdl does not hold",
         "scripts/Scripts/GraveStones.txt"},
        // The uniforms: their meshes, the creature's node an accessory hangs on, a dance's clip.
        {"scripts/Scripts/GrubAttachments.txt", "Resource = \"Trinket_Medal\";", "Resource = \"Trinket_Badge\";",
         "'Trinket_Medal' names the mesh 'Trinket_BadgeSD', which bundles:/In-Game.bdl does not hold"},
        {"scripts/Scripts/GrubAttachments.txt", "Locator = \"Jaw\";", "Locator = \"Chin\";",
         "'Mouth_Tash': the creature mesh 'Grub_Soldier' in bundles:/In-Game.bdl has no locator 'Chin'"},
        // A chooser's preview in its button's plane is hidden by the button's backing.
        {"scripts/Scripts/GrubAttachments.txt", "FEOffset { x = 19; y = 3; z = -60; }", "FEOffset { x = 19; y = 3; z = 0; }",
         "'Hat_Diver': its chooser preview stands at FEOffset z 0, where its button's backing hides it"},
        {"scripts/Scripts/GraveStones.txt", "FEOffset { x = 2; y = -3; z = -60; }", "FEOffset { x = 2; y = -3; z = 5; }",
         "'Grave_Cross': its chooser preview stands at FEOffset z 5, where its button's backing hides it"},
        {"scripts/Scripts/Vuzoz.txt", "FEOffset { x = 2; y = -4; z = -60; }", "",
         "'Fort_Tower': its chooser preview stands at FEOffset z 0, where its button's backing hides it"},
        {"scripts/Scripts/VictoryDances.txt", "FEOffset { x = 43; y = -10; z = -60; }", "FEOffset { x = 43; y = -10; z = 0.5; }",
         "'DanceWave': its chooser preview stands at FEOffset z 0.5, where its button's backing hides it"},
        {"scripts/Scripts/VictoryDances.txt", "AnimName = \"VictorySpin\";", "AnimName = \"VictorySpun\";",
         "'DanceSpin': the creature mesh 'Grub_Scout' in bundles:/In-Game.bdl has no clip 'VictorySpun'"},
        {"scripts/Scripts/Vuzoz.txt", "FrontendResource = \"FEFort_Mill\";", "FrontendResource = \"FEFort_Mil\";",
         "'Fort_Mill' names the mesh 'FEFort_Mil', which bundles:/In-Game.bdl does not hold"},
        // The land textures of the landscape screen's live preview, in the theme's preview bundle.
        {"bundles/OrchardPreview.bdl.txt", "Name = \"OrchardPreviewLand_D\";", "Name = \"OrchardPreviewSoil_D\";",
         "bundles:/OrchardPreview.bdl holds no bitmap 'OrchardPreviewLand_D', which the landscape binds for the theme "
         "'Orchard'",
         "scripts/Scripts/Themes.txt"},
        // A fort round loads no theme's land bundle: the forts' own holds the frame's water maps.
        {"bundles/FortGeneral.bdl.txt", "Resource { Name = \"wave\";", "Resource { Name = \"Ripples\";",
         "bundles:/FortGeneral.bdl holds no bitmap 'wave'", "scripts/Scripts/Vuzoz.txt"},
        {"scripts/Scripts/equip/Bazooka.txt", "ResourceMesh = \"3DBazooka\";", "ResourceMesh = \"3DBazoka\";",
         "'ResourceMesh' names the mesh '3DBazoka', which bundles:/Weapons.bdl does not hold"},
        // A host's chaining list names equipment, each with a gadget kind.
        {"scripts/Scripts/equip/JetPack.txt", "PneumaticDrill = \"kGadget_Drill\";", "PneumaticDril = \"kGadget_Drill\";",
         "'PneumaticDril' of 'Gadget.Chaining' is no equipment"},
        {"scripts/Scripts/equip/WaterJetpack.txt", "Parachute = \"kGadget_Parachute\";", "Parachute = \"kGadget_Parachut\";",
         "'kGadget_Parachut' of 'Gadget.Chaining' (Parachute) is no gadget kind"},
        {"bundles/Weapons.bdl.txt", "Name = \"3DTargetCursorSet\";", "Name = \"3DTargetFlag\";",
         "'ResourceName' names the mesh '3DTargetCursorSet', which bundles:/Weapons.bdl does not hold",
         "scripts/Scripts/equip/defaults.txt"},
        {"bundles/Weapons.bdl.txt", "Name = \"3DMortarShell\";", "Name = \"3DMortarRound\";",
         "'PayloadMesh' names the mesh '3DMortarShell', which bundles:/Weapons.bdl does not hold",
         "scripts/Scripts/equip/MegaMortar.txt"},
        {"bundles/In-Game.bdl.txt", "Name = \"PhysObj_Anchor_Wood\";", "Name = \"PhysObj_Anchor_Oak\";",
         "bundles:/In-Game.bdl does not hold the anchor's mesh 'PhysObj_Anchor_Wood'",
         "scripts/Scripts/GenericPhysicsObjects.txt"},
        {"scripts/Scripts/DefaultBindings.txt", "Source = Keyboard; Action = Lshift;",
         "Source = Keyboard; Action = Lshfit;", "'Jump' does not bind"},
        {"scripts/Scripts/DefaultBindings.txt", "Imin = 0.3; Imax = 1;", "Imin = 1; Imax = 1;",
         "'NavigateScrollUp' does not bind"},
        {"scripts/Scripts/PCControlTextHelper.txt", "Ctrl_Jump { Jump; }", "Ctrl_Jump { Jumps; }",
         "'Jumps' of 'Ctrl_Jump' is no channel"},
        {"scripts/Scripts/Schemes/SchemeList.txt", "Type = Scheme;", "Type = Schema;", "Type Not Defined"},
        {"scripts/Scripts/Schemes/SchemeList.txt", "Schemes/DeathmatchPro.txt", "Schemes/DeathmatchPr.txt",
         "points to non-existent Scheme file"},
        {"scripts/Scripts/Schemes/SchemeList.txt", "DeathmatchLeague {", "DeathmatchLeagues {",
         "Named scheme not found"},
    };
    ExpectEachFailsTheLint(cases);
}

TEST_F(ContentToolLintFaultTest, FrontEndFaultsFailTheLintNamingTheFile)
{
    const LintFault cases[] = {
        {"data/FrontEnd.gui.txt", "Flags = 0x43;", "Flags = 0x43; Prompt = Gui.Nowhere;",
         "'BlankScreen' names the text key 'Gui.Nowhere', which the English table lacks"},
        {"data/FrontEnd.gui.txt", "Flags = 0x43;", "Flags = 0x3;", "'BlankScreen' has the flags 0x00000003"},
        {"data/FrontEnd.gui.txt", "            MutePlayer\n", "            Muted\n",
         "'ScreenPause' lacks the button MutePlayer of the in-game menu"},
        // Records whose class reads more than they hold: one whose class is built, one whose is not yet.
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    Short { Type = Raw; Bytes { Hash = BaseItemImpl; U32 = 5381; Hash = Short; U32 = 3; U8 = 255; } }\n"
         "    StdPara\n",
         "'Short' does not build"},
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    Cut { Type = Raw; Bytes { Hash = GridItemImpl; U32 = 5381; Hash = Cut; U32 = 3; } }\n    StdPara\n",
         "'Cut' does not"},
        // The video and text edit items build through their factories.
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    Clip { Type = Raw; Bytes { Hash = VideoItemImpl; U32 = 5381; Hash = Clip; U32 = 3; U8 = 255; U8 = 255;"
         " F32 = 0; F32 = 0; U32 = 5381; U32 = 0; U32 = 640; } }\n    StdPara\n",
         "'Clip' does not build"},
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    Entry { Type = Raw; Bytes { Hash = TextEditItemImpl; U32 = 5381; Hash = Entry; U32 = 3; U8 = 255; U8 = 255;"
         " F32 = 0; F32 = 0; U32 = 5381; U32 = 5381; U8 = 15; } }\n    StdPara\n",
         "'Entry' does not build"},
        // The front end's screens.
        {"data/FrontEnd.gui.txt", "Type = FeBaseScreen;\n        Flags = 0x8003;",
         "Type = FeBaseScreen; InitialFocus = Nothing;\n        Flags = 0x8003;",
         "'ScreenLegal' starts the focus on 'Nothing', which is none of its children"},
        {"data/FrontEnd.gui.txt", "Type = FeBaseScreen;\n        Flags = 0x8003;",
         "Type = FeBaseScreen; Background = MainMenu;\n        Flags = 0x8003;",
         "'ScreenLegal' names the background 'MainMenu', which is no mesh of bundles:/Gui.bdl"},
        {"data/FrontEnd.gui.txt", "Type = FeBaseScreen;\n        Flags = 0x8043;", "Type = FeBaseScreen;\n        Flags = 0x8003;",
         "'ScreenPause' holds 'ScreenPause.ResumeGame', which can take the focus, but its flags 0x00008003 lack 0x40"},
        {"data/FrontEnd.gui.txt", "    ScreenTitle\n", "    ScreenTitel\n",
         "'ScreenTitle' must be a screen (FeBaseScreen): the front end opens it by name"},
        // A screen a match shows drawn as a plain grid, on the GUI cameras' own plane; a creature
        // drawn at one mesh unit a layout unit (both put the hot seat's creature around the camera).
        {"data/FrontEnd.gui.txt", "    ScreenHotseat\n    {\n        Type = FeBaseScreen;",
         "    ScreenHotseat { Type = GridItemImpl; Flags = 0x1; Width = 1024; Height = 576; }\n"
         "    ScreenHotseatCard\n    {\n        Type = FeBaseScreen;",
         "'ScreenHotseat' must be a screen (FeBaseScreen)"},
        // A loading screen's creature without the clip the screen plays it with.
        {"bundles/Weapons/LoadingGoat.mesh.txt", "Clip { Name = \"RunGoat\";", "Clip { Name = \"Trot\";",
         "'LoadingScreen.Goat' shows 'LoadingGoat', which has no clip RunGoat", "data/FrontEnd.gui.txt"},
        // The boot video's screen as a plain grid: its movie was drawn at the camera.
        {"data/FrontEnd.gui.txt", "    BootVideo\n    {\n        Type = FeBaseScreen;",
         "    BootVideo { Type = GridItemImpl; Flags = 0x1; Width = 1024; Height = 576; }\n"
         "    BootVideoScreen\n    {\n        Type = FeBaseScreen;",
         "'BootVideo' must be a screen (FeBaseScreen): the game flow shows it on its own"},
        {"data/FrontEnd.gui.txt", "Height = 220; X = 0; Y = 0; ScaleX = 22;", "Height = 220; X = 0; Y = 0;",
         "'GrubMesh' is a creature item without ScaleX"},
        // A 4:3 display shows the menus' middle 768 across: an item past it, or one of a button's;
        // the equipment panel's last column was cut there.
        {"data/FrontEnd.gui.txt", "X = 356; Y = -184;", "X = 444; Y = -184;",
         "'ScreenWeaponsPanelBattlegrounds.WeaponButton64.BoxButton' reaches 466 from the screen's middle"},
        {"data/FrontEnd.gui.txt", "Width = 80; Height = 80; X = -326; Y = 145;", "Width = 80; Height = 80; X = -440; Y = 145;",
         "'ScreenNetworkGameLobby.GrubBacker1' reaches 480 from the screen's middle, past the 384 a 4:3 display shows"},
        {"data/FrontEnd.gui.txt", "TextValue { Type = TextItemImpl; Flags = 0x1; Width = 140; Height = 36; X = 83;",
         "TextValue { Type = TextItemImpl; Flags = 0x1; Width = 140; Height = 36; X = 105;",
         "'ScreenNetworkGameLobby.Button1.TextValue' reaches 390 from the screen's middle"},
        {"data/FrontEnd.gui.txt", "TextValue { Type = TextItemImpl; Flags = 0x1; Width = 140; Height = 36; X = 83;",
         "Shown { Type = TextItemImpl; Flags = 0x1; Width = 140; Height = 36; X = 83;",
         "'Button1' shows no value: it has none of TextValue, BoxValue, IconValue and ColourValue"},
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    Narrow { Type = Raw; Bytes { Hash = FeBaseScreen; U32 = 5381; Hash = Narrow; U32 = 3; U8 = 255; U8 = 255;"
         " F32 = 0; F32 = 0; U32 = 5381; U32 = 0; U32 = 0; U32 = 0; U8 = 0; U32 = 0; U32 = 5381; } }\n    StdPara\n",
         "'Narrow' does not build"},
        // A pop-up in the screens' plane: the screen below showed through its panel.
        {"data/FrontEnd.gui.txt", "Z = 360;", "Z = 375;",
         "'StandardDialog0' is a pop-up at Z 375: it must stand nearer the cameras than the screens (below Z 375)"},
        // The front end's buttons: where they go, the children they bind, the types built.
        {"data/FrontEnd.gui.txt", kLegalText, Button("Target = Nowhere;", "MeshItemImpl", "TextItemImpl"),
         "'Back' goes to 'Nowhere', which is neither BACK nor a screen (FeBaseScreen)"},
        {"data/FrontEnd.gui.txt", kLegalText, Button("Target = ScreenLegal;", "TextItemImpl", "TextItemImpl"),
         "'Back' has a BoxButton that is no MeshItemImpl"},
        {"data/FrontEnd.gui.txt", kLegalText, Button("Target = BACK;", "MeshItemImpl", "IconItemImpl"),
         "'Back' has a TextDescriptive that is no TextItemImpl"},
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    Item { Type = Raw; Bytes { Hash = FECrewInsigniaItem; U32 = 5381; Hash = Item; U32 = 3; } }\n    StdPara\n",
         "'Item' is of the front end's type FECrewInsigniaItem, which this build does not make"},
        // A button cut inside its own fields.
        {"data/FrontEnd.gui.txt", "    StdPara\n",
         "    Stub { Type = Raw; Bytes { Hash = FeButtonItemImpl; U32 = 5381; Hash = Stub; U32 = 3; U8 = 255; U8 = 255;"
         " F32 = 0; F32 = 0; U32 = 5381; U32 = 0; U32 = 0; Hash = BACK; U8 = 0; } }\n    StdPara\n",
         "'Stub' does not build"},
        // The button styles' meshes and rigs in the GUI bundle.
        {"bundles/FeArrowSmall.mesh.txt", "Float { Name = \"Normal_highlightNum\"; Value = 0; }", "",
         "'FE_Arrow_Small' has no material FE_Arrow_small with the float Normal_highlightNum", "data/FrontEnd.gui.txt"},
        {"bundles/DotLocator.mesh.txt", "Name = \"Idle\"", "Name = \"Still\"",
         "'MissionSkull' has the rig DotLocator without the clip Idle", "data/FrontEnd.gui.txt"},
        // The pop-ups' rig and cover, the dialog's layouts and the meshes mesh items show.
        {"bundles/PopupLocator.mesh.txt", "Clip { Name = \"Out\";", "Clip { Name = \"Away\";",
         "'PopupLocator' has no clip Out", "data/FrontEnd.gui.txt"},
        {"bundles/FePanelCoverup.mesh.txt", "Float { Name = \"FadeNum\"; Value = 0; }", "",
         "'FEPanelCoverup' has no material FE_Flat_PanelGlow with the float FadeNum", "data/FrontEnd.gui.txt"},
        {"data/FrontEnd.gui.txt", "    StandardDialog3\n", "    StandardDialog4\n",
         "'StandardDialog3' must be a screen (FeBaseScreen): the standard dialog shows it"},
        {"data/FrontEnd.gui.txt", "Mesh = \"FE_BackingPanel_001\";", "Mesh = \"FE_BackingPanel_01\";",
         "shows the mesh 'FE_BackingPanel_01', which is no mesh of the GUI bundle"},
        // The uniform lists' templates and the children their entries bind.
        {"data/FrontEnd.gui.txt", "    UniformControlLarge\n", "    UniformControlBig\n",
         "'UniformControlLarge' must be a uniform entry (FeScrollUniformItem): the uniform lists build from it"},
        {"data/FrontEnd.gui.txt", "OverlayIcon { Type = IconItemImpl; Width = 60;", "OverlayIcon { Type = MeshItemImpl; Width = 60;",
         "'UniformControlSmall' needs Button.OverlayIcon (IconItemImpl)"},
        // The mark of a team's person, which a team button shows in its quadrant.
        {"data/FrontEnd.gui.txt", "    DigiMeshPC {", "    DigiMeshKeyboard {",
         "'DigiMeshPC' is missing: a team button shows it as its person's mark"},
        // The team button the set-up screens' slots copy (its last class slot, as the template
        // writes it: the briefings' team panels copy the slots one level deeper).
        {"data/FrontEnd.gui.txt", "ClassButton8 { Type = MeshItemImpl; Flags = 0x1; Width = 28; Height = 28; X = 98; Y = -20; "
         "ModelWidth = 1; ModelHeight = 1; Mesh = \"FEPlayerSlotEmpty\"; }\n            BoxReadyGreen",
         "ClassButton9 { Type = MeshItemImpl; Flags = 0x1; Width = 28; Height = 28; X = 98; Y = -20; "
         "ModelWidth = 1; ModelHeight = 1; Mesh = \"FEPlayerSlotEmpty\"; }\n            BoxReadyGreen",
         "'TeamButton' needs ClassButton8 (MeshItemImpl)"},
        {"scripts/Scripts/FrontendDof.txt", "        DofVal = 7000.0;\n", "", "DofVal not found in DOF tweaks"},
        {"data/language/AllTextEng.txt", "    Gui.Common.Yes = \"Yes\";\n", "", "lacks the key 'Gui.Common.Yes'"},
        {"data/language/AllTextEng.txt", "    Gui.Common.Percent = \"#Value#%\";\n", "",
         "lacks the key 'Gui.Common.Percent', which the game's code names"},
        {"data/language/AllTextEng.txt", "    Gui.Battleground.UserStats.BestWeapon = \"Best Weapon\";\n", "",
         "lacks the key 'Gui.Battleground.UserStats.BestWeapon', which the game's code names"},
        {"data/language/AllTextEng.txt", "    Gui.HowToPlay.WeaponsMole = ", "    Gui.HowToPlay.WeaponMole = ",
         "lacks the key 'Gui.HowToPlay.WeaponsMole', the how-to-play explanation of 'Gui.WeaponPanel.Mole.Prompt'"},
        {"data/language/AllTextEng.txt", "?{Para}The match is not saved.", "?\\nThe match is not saved.",
         "the text of 'Gui.GameMenu.ExitGame.Text' holds a line feed, which the game shows as a space"},
        {"QelPlatformscripts/PlatformForms.table", "game PauseReq", "PauseReq", "the game takes 'PauseReq'"},
    };
    ExpectEachFailsTheLint(cases);
}

// The toys' files: the front end's and the theme's toys read as the game reads them and start in
// moods that exist; the moods' lines are command words and name moods and toys that exist.
TEST_F(ContentToolLintFaultTest, ToyAndMoodFaultsFailTheLintNamingTheFile)
{
    const LintFault cases[] = {
        {"scripts/Scripts/Moods.txt", "Do = \"ShakeCamera 2\";", "Do = \"Shudder 2\";",
         "has the line word 'Shudder', which is no command"},
        {"scripts/Scripts/Moods.txt", "Do = \"SetMood CameraDrift\";", "Do = \"SetMood CameraSleep\";",
         "names the mood 'CameraSleep', which does not exist"},
        {"scripts/Scripts/Moods.txt", "Do = \"SetTarget PointerCursor\";", "Do = \"SetTarget PointerCursr\";",
         "names the target 'PointerCursr', which no toy answers to"},
        {"scripts/Scripts/FeToys.txt", "DefaultMoodGID = KeeperWatching;", "DefaultMoodGID = KeeperSleeping;",
         "starts in the mood 'KeeperSleeping', which Moods.txt does not have"},
        {"scripts/Scripts/FeToys.txt", "CursorInfo { Mouse = false; Highlight = true; }", "",
         "the toy 'HighlightCursor' of "},
        {"scripts/Scripts/Themes/OrchardToys.txt", "ToyPosition", "ToySpot", "the toy 'OrchardCrows' of "},
        {"scripts/Scripts/FeToys.txt", "GrubGID = Soldier;", "GrubGID = Sailor;",
         "is of the class 'Sailor', which GrubClasses.txt does not have"},
        // A front-end toy's locator is a node of its group's scene, a mesh of the GUI bundle.
        {"scripts/Scripts/FeToys.txt", "Locator = \"Loc_Camera\";", "Locator = \"Loc_Camra\";",
         "stands on the locator 'Loc_Camra', which is no node of the scene 'Menu'"},
        {"bundles/FeMenuScene.mesh.txt", "Name = \"Loc_Stage\";", "Name = \"Loc_Middle\";",
         "stands on the locator 'Loc_Stage', which is no node of the scene 'Menu'", "scripts/Scripts/FeToys.txt"},
        {"scripts/Scripts/FeToys.txt", "Background = ALL;\n            Tag = Stage;",
         "Background = Garden;\n            Tag = Stage;",
         "stands on the locator 'Loc_Stage' of the scene 'Garden', which is no mesh of bundles:/Gui.bdl"},
        // A toy's mesh or effect is in a bundle loaded where it plays: the boot's, a match's theme's.
        {"scripts/Scripts/FeToys.txt", "ParticleResource = CrateFX;", "ParticleResource = CrateFx;",
         "is made of 'CrateFx', which no bundle loaded where it plays holds"},
        {"scripts/Scripts/Themes/OrchardToys.txt", "MeshResource = OrchardCartWheel;", "MeshResource = OrchardCart;",
         "is made of 'OrchardCart', which no bundle loaded where it plays holds"},
    };
    ExpectEachFailsTheLint(cases);
}

TEST_F(ContentToolLintFaultTest, DirectorHudAndPlatformFaultsFailTheLintNamingTheFile)
{
    const LintFault cases[] = {
        // The director's scene library, read by the director's loader.
        {"scripts/Efmv/SceneLibrary.txt", "Type = \"StopFade\";", "Type = \"StopFades\";", "unknown event type"},
        {"scripts/Efmv/SceneLibrary.txt", "Type = \"StopFade\"; Time = 3200;", "Type = \"StopFade\"; Time = 16777216;",
         "event time MUST be below 2^24 ms"},
        {"scripts/Efmv/SceneLibrary.txt", "Criteria { InFront = 0; Near = 0; }", "Criteria { InFront = 1; Near = 0; }",
         "(qti.m_uRelativeTrack < j)"},
        {"scripts/Efmv/SceneLibrary.txt", "Greeting { Main { A = \"HelloWave\"; } }",
         "Greeting { Main { A = \"HelloWaves\"; } }", "'HelloWaves' of 'Greeting' names no scene"},
        {"scripts/Efmv/SceneLibrary.txt", "TrackCount = 16;", "TrackCount = 15;", "more Track entries than TrackCount"},
        // An idle scene that ends as it starts: its creature's next one follows at once, with its line.
        {"scripts/Efmv/SceneLibrary.txt", "Event { Type = \"Recast\"; Time = 12000; }", "",
         "the idle scene 'IdleYawn' lasts 0 ms, less than the 4000 the speech queue takes between lines"},
        // The HUD's elements read their keys and refuse values they cannot run with.
        {"scripts/Scripts/HUD.txt", "GrubClassOffsetY = -10;", "", "GrubClassOffsetY"},
        {"scripts/Scripts/HUD.txt", "TeamHealthDropFrames = 12;", "TeamHealthDropFrames = 0;", "TeamHealthDropFrames >= 1"},
        {"scripts/Scripts/HUD.txt", "TeamHealthBounceFrames = 8;", "TeamHealthBounceFrames = -3;",
         "TeamHealthBounceFrames >= 1"},
        {"scripts/Scripts/HUD.txt", "GrubSelectSlideFrames = 10;", "GrubSelectSlideFrames = 0;",
         "'GrubSelectSlideFrames' must be 1 or more"},
        {"scripts/Scripts/HUD.txt", "ReticleAnimTime = 0.5;", "ReticleAnimTime = 9;", "ReticleAnimTime * 30.30303"},
        {"scripts/Scripts/HUD.txt", "FuseTimerPulseLength = 8;", "FuseTimerPulseLength = 256;",
         "'FuseTimerPulseLength' must be 1 to 255"},
        {"scripts/Scripts/HUD.txt", "    BazookaCost = 20;\n", "", "Equip cost entry missing in HUD.txt"},
        {"scripts/Scripts/HUD.txt", "WindSlideFrames = 15;", "WindSlideFrames = 0;", "'WindSlideFrames' must be 1 or more"},
        // The known cards: only plain definitions reach the shader compiler, and sizes fit.
        {"scripts/Scripts/GFXRendererOptions.txt", "\"-DSHADOW_QUALITY=0\"", "\"-DSHADOW_QUALITY=0 -o /tmp/x\"",
         "'-DSHADOW_QUALITY=0 -o /tmp/x' is no -D<name>"},
        {"scripts/Scripts/GFXRendererOptions.txt", "X = 16; Y = 10; } Size { X = 1280;", "X = 16; Y = 10; } Size { X = 0;",
         "the size 0 x 800 is outside 1 ... 16384"},
        // The platform's configuration is read as the matron reads it, from its first file.
        {"scripts/AppletConfig.txt", "    matron_config = \"QelPlatformscripts:/MatronConfig.txt\";\n", "",
         "ASSERT(Search != 0)"},
        {"QelPlatformscripts/Matron.txt", "        __switch_Mswin__;\n", "        __switch_Win__;\n",
         "GetSwitchPreprocessorName()", "scripts/AppletConfig.txt"},
        {"QelPlatformscripts/SwitchMsWin.txt", "    auto_bridge = true;\n", "", "auto_bridge",
         "scripts/AppletConfig.txt"},
        {"QelPlatformscripts/TargetSteam.txt", "    overlay = \"bottom_right\";\n", "    overlay = \"middle\";\n",
         "'middle'", "scripts/AppletConfig.txt"},
        // Each listed board is described for the leaderboards screen, with names it knows.
        {"QelPlatformscripts/TargetSteam.txt", "Category = \"Campaign\";", "Category = \"Story\";",
         "Invalid leaderboard category name", "scripts/AppletConfig.txt"},
        {"QelPlatformscripts/TargetSteam.txt", "DisplayFormat { Time = \"TimeFormat\"; }", "DisplayFormat { Time = \"Clock\"; }",
         "column 'Time' of board 'CampaignBestTimes' has no display format", "scripts/AppletConfig.txt"},
    };
    ExpectEachFailsTheLint(cases);
}

TEST_F(ContentToolLintFaultTest, ComputerPlayerFileFaultsFailTheLintNamingTheFile)
{
    const LintFault cases[] = {
        // The equipment weights and test counts: their levels, and every equipment's key.
        {"scripts/Scripts/AI/WeaponPriorityWeights.txt", "        BazookaWeight = 100;\n", "",
         "'Normal.BazookaWeight' is missing"},
        {"scripts/Scripts/AI/WeaponPriorityWeights.txt", "GrenadeWeight = 90;", "GrenadeWeight = -1;",
         "'Normal.GrenadeWeight' of 'scripts:/Scripts/AI/WeaponPriorityWeights.txt' must be a number not below 0"},
        {"scripts/Scripts/AI/WeaponPriorityWeights.txt", "    Darkside\n", "    Angry\n", "must be named 'Darkside'"},
        {"scripts/Scripts/AI/CpuNumberOfTestsPerWeapon.txt", "PassTurnTests = 0;", "PassTurnTests = 2;",
         "'Normal.PassTurnTests' of 'scripts:/Scripts/AI/CpuNumberOfTestsPerWeapon.txt' must be 0"},
        // The node weights keep their signs.
        {"scripts/Scripts/AI/CpuCharacter.txt", "CloseToMagnetScore = 10;", "CloseToMagnetScore = -1;",
         "m_CPUScore[i].CloseToMagnetScore >= 0"},
        // So do the shot weights, by their field names.
        {"scripts/Scripts/AI/CpuCharacter.txt", "LowAmmoPenaltyShot = -20;", "LowAmmoPenaltyShot = 5;",
         "m_CPUScore[i].LowAmmoPenalty <= 0"},
    };
    ExpectEachFailsTheLint(cases);
}

TEST_F(ContentToolTest, ACreatureStatisticTheGrammarDoesNotAnswerFailsTheCreatureClasses)
{
    StartStaged();
    Edit("common/StoryGrammar.txt", "CrushDamageCap = 30;", "");
    const ToolRun lint = Run("lint");
    EXPECT_EQ(lint.status, 1) << lint.output;
    EXPECT_NE(lint.output.find("scripts/Scripts/GrubClasses.txt"), std::string::npos) << lint.output;
    EXPECT_NE(lint.output.find("Keyword missing from story grammer"), std::string::npos) << lint.output;
}

TEST_F(ContentToolTest, AWrongCommandLineIsRefused)
{
    EXPECT_EQ(Run("build").status, 2);
}

// The README's examples of a recipe, a mesh description, a particle effect and a font source stage
// into a bundle of their own, lint clean (the mesh plays its clip, the effect runs) and show in
// previews: the mesh posed by its clip
// covers a good part of the frame in many colours, the image fills it, the text lies across it.
TEST_F(ContentToolTest, TheReadmeExamplesStageLintAndPreview)
{
    StartStaged();
    const std::vector<std::string> files = WriteReadmeExamples();
    ASSERT_EQ(files.size(), 4u);
    Write("bundles/Readme.bdl.txt",
          "Readme {\n"
          "Resource { Name = \"ReadmeLamp\"; Kind = \"Mesh\"; Mesh = \"ReadmeLamp.mesh.txt\"; }\n"
          "Resource { Name = \"ReadmeSparks\"; Kind = \"Mesh\"; Effect = \"ReadmeSparks.pfx.txt\"; }\n"
          "Resource { Name = \"ReadmeStone\"; Kind = \"Bitmap\"; Image = \"ReadmeStone.image.txt\"; }\n"
          "Resource { Name = \"ReadmeLabel\"; Kind = \"Text\"; Font = \"ReadmeLabel.font.txt\"; }\n"
          "}\n");
    const ToolRun lint = Run("lint");
    ASSERT_EQ(lint.status, 0) << lint.output;

    ExpectPreviews({
        {"Readme.bdl", {"ReadmeLamp", "--clip", "Sway", "--time", "0.5"}, 20, 60, 40},
        {"Readme.bdl", {"ReadmeSparks", "--play", "0.4"}, 8, 8, 4},
        {"Readme.bdl", {"ReadmeStone"}, 120, 120, 40},
        {"Readme.bdl", {"ReadmeLabel"}, 90, 8, 4},
    });
    // Each preview of the call is the frame a call of its own draws.
    const std::string bundle = (run / "DataPC/Bundles/Readme.bdl").string();
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"ReadmeLamp", "--clip", "Sway", "--time", "0.5"}, {"ReadmeSparks", "--play", "0.4"}, {"ReadmeStone"}, {"ReadmeLabel"}}) {
        SCOPED_TRACE(words[0]);
        const std::string alone = (folder / "alone.png").string();
        std::vector<std::string> call = {"preview", bundle, "--size", "128x128"};
        call.insert(call.end(), words.begin(), words.end());
        call.push_back(alone);
        ASSERT_EQ(RunWith(call).status, 0);
        const std::string bytes = Read(alone);
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == Read(PreviewPng(words[0]))) << "the frame drawn alone differs from the call's";
    }

    const ToolRun missing = RunWith({"preview", bundle, "ReadmeLamp", "--clip", "Dance", (folder / "x.png").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("ReadmeLamp: has no clip Dance"), std::string::npos) << missing.output;
    const std::string png = (folder / "x.png").string();
    const struct
    {
        const char* pszFault;
        std::vector<std::string> words;
    } wrongCalls[] = {
        {"a time without a clip", {"ReadmeLamp", "--time", "1", png}},
        {"a resource without its PNG", {"ReadmeLamp", png, "ReadmeStone"}},
        {"options after the last PNG", {"ReadmeLamp", png, "--clip", "Sway"}},
        {"two sizes", {"--size", "64x64", "ReadmeLamp", "--size", "64x64", png}},
    };
    for (const auto& wrong : wrongCalls) {
        std::vector<std::string> words = {"preview", bundle};
        words.insert(words.end(), wrong.words.begin(), wrong.words.end());
        EXPECT_EQ(RunWith(words).status, 2) << wrong.pszFault;
    }
}

// A creature's eyelids move up and down with its faces, into the head gear of its class: the gear
// must hide them in every face, or skin shows through the brim (the hot seat's close-up showed it).
// The lids and the gear are given colours of their own that nothing else wears; in no column of a
// preview may the lids show between gear above and gear below (a blend of two pixels or fewer at
// each edge aside).
TEST_F(ContentToolTest, TheClassesHeadGearHidesTheirEyelidsInEveryFace)
{
    StartStaged();
    const std::string body = "bundles/Grubs/GrubBody.mesh.txt";
    Edit(body, "    Material { Name = \"Belly\";",
         "    Material { Name = \"LidMark\"; Colour = \"FFFF00FF\"; }\n    Material { Name = \"Belly\";");
    Edit(body, "Node = \"LidL\"; Material = \"GrubShader\"", "Node = \"LidL\"; Material = \"LidMark\"");
    Edit(body, "Node = \"LidR\"; Material = \"GrubShader\"", "Node = \"LidR\"; Material = \"LidMark\"");
    struct Gear
    {
        const char* pszClass;
        const char* pszMaterial;
        const char* pszColour;  // as the class's mesh has it
    };
    const Gear gears[] = {{"Soldier", "Helmet", "FF6E7A3C"}, {"Scout", "Cap", "FF3C6E8A"}, {"Heavy", "Steel", "FF7C8088"}};
    for (const Gear& gear : gears) {
        const std::string name = std::string("Name = \"") + gear.pszMaterial + "\"; Colour = \"";
        Edit(std::string("bundles/Grubs/Grub_") + gear.pszClass + ".mesh.txt", name + gear.pszColour, name + "FF00FF00");
    }
    const ToolRun stage = Run("stage");
    ASSERT_EQ(stage.status, 0) << stage.output;

    const auto kind = [](const uint8_t* p) {
        const int r = p[0], g = p[1], b = p[2];
        if (r > 90 && b > 90 && 2 * g < std::min(r, b)) return 'L';
        if (g > 90 && 2 * std::max(r, b) < g) return 'G';
        return '.';
    };
    const char* const faces[] = {"Base",        "Curious",    "Daft",  "EvilGrin", "Happy",  "Normal", "Patronising",
                                 "Incredulity", "Interested", "Angry", "Disgust",  "Frown",  "Grumpy", "Sad",
                                 "Scared",      "Terror",     "Nervous", "Ill",    "Wounded"};
    // The previews, all in one call: the creature without gear, then each class's in every face.
    std::vector<std::string> call = {"preview", (run / "DataPC/Bundles/In-Game.bdl").string(), "--size", "256x256"};
    const auto ask = [&](const std::string& resource, const char* pszFace) {
        call.insert(call.end(), {resource, "--clip", pszFace, "--time", "0.5", (folder / (resource + pszFace + ".png")).string()});
    };
    ask("Grub_Scientist", "Base");
    for (const Gear& gear : gears)
        for (const char* pszFace : faces) ask(std::string("Grub_") + gear.pszClass, pszFace);
    const ToolRun previews = RunWith(call);
    ASSERT_EQ(previews.status, 0) << previews.output;

    // The columns of a preview of the class's creature in the face, as pixel kinds.
    const auto columns = [&](const std::string& resource, const char* pszFace) {
        std::vector<std::string> kinds;
        const std::string bytes = Read(folder / (resource + pszFace + ".png"));
        QelPtr<XImage> pImage = new XImage;
        if (bytes.empty() || XFAILED(DecodePngImage(pImage, bytes.data(), static_cast<uint32_t>(bytes.size()))))
            return kinds;
        const uint32_t w = pImage->GetWidth(), h = pImage->GetHeight();
        const uint8_t* pPixels = pImage->GetWritableData();
        kinds.resize(w);
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t y = 0; y < h; ++y) kinds[x] += kind(pPixels + (static_cast<size_t>(y) * w + x) * 4);
        return kinds;
    };
    // A creature without head gear shows its lids in the test's colour.
    size_t nLids = 0;
    for (const std::string& column : columns("Grub_Scientist", "Base"))
        nLids += static_cast<size_t>(std::count(column.begin(), column.end(), 'L'));
    EXPECT_GT(nLids, 20u) << "the test's colours no longer tell the lids";

    // Lids between gear: a lid run with gear above and below it, two blended pixels or fewer apart.
    const std::regex through("G\\.{0,2}L+\\.{0,2}G");
    for (const Gear& gear : gears)
        for (const char* pszFace : faces) {
            const std::string resource = std::string("Grub_") + gear.pszClass;
            SCOPED_TRACE(resource + " " + pszFace);
            const std::vector<std::string> kinds = columns(resource, pszFace);
            ASSERT_FALSE(kinds.empty()) << "no preview";
            EXPECT_EQ(std::count_if(kinds.begin(), kinds.end(),
                                    [&](const std::string& column) { return std::regex_search(column, through); }),
                      0)
                << "columns where the lids show through the gear";
        }
}

// The sound, speech and music examples stage and lint once the description plays them; two stages
// give the same bytes.
TEST_F(ContentToolTest, TheReadmeSoundExamplesStageAndLintByteForByte)
{
    EXPECT_EQ(WriteReadmeExamples("audio/"),
              (std::vector<std::string>{"audio/PC/Sfx/ReadmeBell.sound.txt", "audio/PC/Speech/ReadmeVoice.speech.txt",
                                        "audio/PC/Music/ReadmeJingle.music.txt"}));
    Edit("audio/PC/Fracas.fev", "        Path = \"Fracas/Frontend\";\n",
         "        Path = \"Fracas/Frontend\";\n        Event { Path = \"Fracas/Frontend/ReadmeBell\"; Category = \"Frontend\"; "
         "Sound = \"Sfx/ReadmeBell1.ogg\"; Sound = \"Sfx/ReadmeBell2.ogg\"; }\n"
         "        Event { Path = \"Fracas/Frontend/ReadmeJingle\"; Category = \"Music\"; Sound = \"Music/ReadmeJingle.ogg\"; }\n");
    Edit("audio/PC/Fracas.fev", "    // The Orchard theme's groups",
         "    Group { Path = \"Speech/ReadmeVoice\"; LipSync = 1; Event { Path = \"Speech/ReadmeVoice/Hello\"; "
         "Category = \"Speech\"; Sound = \"Speech/ReadmeVoice/Hello1.ogg\"; Sound = \"Speech/ReadmeVoice/Hello2.ogg\"; } }\n"
         "    // The Orchard theme's groups");
    StartStaged();
    const ToolRun lint = Run("lint");
    ASSERT_EQ(lint.status, 0) << lint.output;
    // Stages from nothing of only the sources of the files compared make the same bytes (two stages
    // of the whole tree are compared below); the description names the voice's lip-sync group.
    const fs::path alone = folder / "alone";
    for (const char* pszSource : {"audio/PC/Fracas.fev", "audio/PC/Sfx/ReadmeBell.sound.txt", "audio/PC/Sfx/Explosion.sound.txt",
                                  "audio/PC/Speech/ReadmeVoice.speech.txt", "audio/PC/Music/ReadmeJingle.music.txt",
                                  "audio/PC/Music/Instruments/Kick.sound.txt"}) {
        fs::create_directories((alone / pszSource).parent_path());
        fs::copy_file(content / pszSource, alone / pszSource);
    }
    const fs::path first = run;
    run = folder / "again";
    ASSERT_EQ(RunWith({"stage", alone.string(), run.string()}).status, 0);
    for (const char* pszFile : {"Audio/PC/Sfx/ReadmeBell1.ogg", "Audio/PC/Sfx/ReadmeBell2.ogg", "Audio/PC/Sfx/Explosion1.ogg",
                                "Audio/PC/Speech/ReadmeVoice/Hello2.ogg", "Audio/PC/Music/ReadmeJingle.ogg",
                                "Audio/Speech/ReadmeVoice.lsd"}) {
        EXPECT_FALSE(Read(first / pszFile).empty()) << pszFile;
        EXPECT_TRUE(Read(first / pszFile) == Read(run / pszFile)) << pszFile;
    }
}

// The lint keeps a take's pass while the take, its recipe and the tool are as they were, never the
// description's: a take damaged after a clean lint (its recipe unchanged, so the stage leaves it)
// fails the next lint. The clean lint is the shared stage's.
TEST_F(ContentToolTest, ALintTakesATakesPassOnlyWhileTheTakeIsAsItWas)
{
    ASSERT_TRUE(ShippedTree::Get().LintsClean());
    StartStaged();
    const std::string record = Read(run / ContentLinter::kPassesFile);
    EXPECT_NE(record.find("Audio/PC/Sfx/Explosion1.ogg "), std::string::npos) << record;
    EXPECT_NE(record.find("Audio/PC/Speech/Chirpy/"), std::string::npos) << record;
    EXPECT_EQ(record.find("Fracas.fev"), std::string::npos) << "the description reads every file: it runs every time";

    // A new file in its place: the old one is the shared stage's too.
    fs::remove(run / "Audio/PC/Sfx/Explosion1.ogg");
    std::ofstream(run / "Audio/PC/Sfx/Explosion1.ogg", std::ios::binary) << "OggS not a stream";
    const ToolRun lint = Run("lint");
    EXPECT_EQ(lint.status, 1) << lint.output;
    EXPECT_NE(lint.output.find("Explosion1.ogg' does not decode"), std::string::npos) << lint.output;
    EXPECT_EQ(Read(run / ContentLinter::kPassesFile).find("Audio/PC/Sfx/Explosion1.ogg "), std::string::npos);
}

// A lint limited to sources runs their checks only, keeps every other file's pass as it was, and
// refuses a name that is no file of the tree.
TEST_F(ContentToolTest, ALintOfSomeSourcesChecksThoseAndKeepsTheOtherPasses)
{
    StartStaged();
    const std::string record = Read(run / ContentLinter::kPassesFile);
    ASSERT_NE(record.find("Audio/PC/Sfx/Explosion1.ogg "), std::string::npos) << record;
    Edit("scripts/Scripts/GameOptions.txt", "FlameMass = 0.05;", "");
    Edit("scripts/Scripts/HUD.txt", "WindSlideFrames = 15;", "WindSlideFrames = 0;");
    const struct
    {
        std::vector<std::string> sources;
        std::vector<std::string> named, unnamed;
    } cases[] = {
        {{"scripts/Scripts/HUD.txt"}, {"HUD.txt: ", "'WindSlideFrames' must be 1 or more"}, {"GameOptions.txt", "FlameMass"}},
        {{"scripts/Scripts/HUD.txt", "scripts/Scripts/GameOptions.txt"}, {"WindSlideFrames", "FlameMass"}, {}},
        {{"scripts/Scripts/Nothing.txt"}, {"scripts/Scripts/Nothing.txt: is no file of the content tree"}, {"FlameMass"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sources[0]);
        std::vector<std::string> words = {"lint", content.string(), run.string()};
        words.insert(words.end(), c.sources.begin(), c.sources.end());
        const ToolRun lint = RunWith(words);
        EXPECT_EQ(lint.status, 1) << lint.output;
        for (const std::string& text : c.named) EXPECT_NE(lint.output.find(text), std::string::npos) << lint.output;
        for (const std::string& text : c.unnamed) EXPECT_EQ(lint.output.find(text), std::string::npos) << lint.output;
        EXPECT_EQ(Read(run / ContentLinter::kPassesFile), record);
    }
}

// Two stages of the same tree give the same bytes (one from nothing against the shared stage, which
// is the build's brought to the tree); an edit of a recipe makes again only the bundle that names it.
TEST_F(ContentToolTest, StagesAreByteForByteAndAnEditRemakesOnlyItsBundle)
{
    StartStaged();
    WriteReadmeExamples();
    Write("bundles/Readme.bdl.txt",
          "Readme { Resource { Name = \"ReadmeStone\"; Kind = \"Bitmap\"; Image = \"ReadmeStone.image.txt\"; }\n"
          "Resource { Name = \"ReadmeLamp\"; Kind = \"Mesh\"; Mesh = \"ReadmeLamp.mesh.txt\"; } }\n");
    ASSERT_EQ(Run("stage").status, 0);
    const fs::path first = run;
    run = folder / "again";
    ASSERT_EQ(Run("stage").status, 0);
    for (const auto& entry : fs::recursive_directory_iterator(first)) {
        const fs::path name = entry.path().filename();
        if (!entry.is_regular_file() || name == ContentStager::kStateFile || name == ContentLinter::kPassesFile) continue;
        const fs::path other = run / PathBelow(entry.path(), first);
        EXPECT_TRUE(Read(entry.path()) == Read(other)) << other;
    }

    AgeRunFolder();
    const auto before = RunFolderTimes();
    Edit("bundles/ReadmeStone.image.txt", "Seed = 7;", "Seed = 8;");
    ASSERT_EQ(Run("stage").status, 0);
    const auto after = RunFolderTimes();
    for (const auto& [file, time] : before) {
        if (file == ".content-state") continue;
        EXPECT_EQ(after.at(file) != time, file == "DataPC/Bundles/Readme.bdl") << file;
    }
}

}  // namespace
