/*
 * Brings a run folder in line with a content tree: plain files are copied, producers run for the
 * rest, and files that an earlier run staged and this one does not are removed. A state file in
 * the run folder carries the staged paths and each producer's stamp and inputs to the next run,
 * which lets Produce skip unchanged sources. Contents reach the folder through WriteIfChanged. A
 * failure is added to m_problems and the remaining files are still handled.
 */
#include "Content/ContentStager.h"

#include "Content/ContentSourceFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// A folder of its own under the system's temporary folder, removed with its holder.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "salvo-contentXXXXXX").string();
        // mkdtemp fills in the six X's in place and creates the folder. On failure the path stays
        // empty, which Produce tests for.
        if (::mkdtemp(pattern.data())) m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code error;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace

// Time and size stand for the contents, so a file merely touched counts as changed. A file whose
// size cannot be read gives "?".
std::string ContentFileStamp(const std::filesystem::path& file)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(file, error).time_since_epoch().count();
    const auto size = std::filesystem::file_size(file, error);
    return error ? std::string("?") : std::to_string(time) + ":" + std::to_string(size);
}

const std::string& ContentProgramStamp()
{
    // The link leads to the running executable. Its stamp is part of every InputStamp, so a
    // rebuilt tool makes all produced files again.
    static const std::string s_stamp = ContentFileStamp("/proc/self/exe");
    return s_stamp;
}

ContentStager::ContentStager(const ContentTree& tree, std::filesystem::path run) : m_tree(tree), m_run(std::move(run))
{
}

bool ContentStager::Stage()
{
    if (!m_tree.GetProblems().empty()) {
        AddProblem(m_tree.GetRoot().string(), "has problems: nothing is staged");
        return false;
    }
    // Must come before the other steps: Produce and RemoveStaleFiles compare against what it
    // loads, and WriteState replaces the file.
    ReadState();
    for (const StagedFile& file : m_tree.GetStaged())
        if (!file.bProduced) CopyDataFile(file);
    for (const ProducerRun& run : m_tree.GetProducerRuns()) Produce(run);
    RemoveStaleFiles();
    WriteState();
    return m_problems.empty();
}

// Without a state file both records stay empty: every producer runs and nothing is removed.
void ContentStager::ReadState()
{
    std::ifstream in(m_run / kStateFile);
    std::string kind, path, stamp;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        if (!std::getline(fields, kind, '\t') || !std::getline(fields, path, '\t')) continue;
        if (kind == "staged") m_previouslyStaged.insert(path);
        if (kind != "produced" || !std::getline(fields, stamp, '\t')) continue;
        RunInputs& previous = m_previousRuns[path];
        previous.stamp = stamp;
        // The fields after the stamp are the inputs. The stamp itself is joined with spaces, so it
        // stays one tab-separated field.
        for (std::string input; std::getline(fields, input, '\t');) previous.inputs.push_back(input);
    }
}

void ContentStager::WriteState()
{
    std::string state;
    for (const StagedFile& file : m_tree.GetStaged()) state += "staged\t" + file.staged + "\n";
    // A producer that failed has no entry in m_runs, so it gets no line and runs again next time.
    for (const auto& [source, run] : m_runs) {
        state += "produced\t" + source + "\t" + run.stamp;
        for (const std::string& input : run.inputs) state += "\t" + input;
        state += "\n";
    }
    WriteIfChanged(kStateFile, state);
}

void ContentStager::CopyDataFile(const StagedFile& file)
{
    std::string bytes;
    if (!ReadContentFile((m_tree.GetRoot() / file.source).string(), bytes)) {
        AddProblem(m_tree.SourcePath(file.source), "cannot be read");
        return;
    }
    WriteIfChanged(file.staged, bytes);
}

void ContentStager::Produce(const ProducerRun& run)
{
    const auto previous = m_previousRuns.find(run.source);
    const auto present = [&](const std::string& staged) { return std::filesystem::is_regular_file(m_run / staged); };
    // Inputs are known only after a producer has run, so last time's list is stamped again and
    // compared. The presence test catches outputs deleted from the run folder since.
    if (previous != m_previousRuns.end() &&
        previous->second.stamp == InputStamp(run.source, previous->second.inputs) &&
        std::all_of(run.staged.begin(), run.staged.end(), present)) {
        // Carried over, or WriteState would drop the record and the next run would produce it
        // again.
        m_runs[run.source] = previous->second;
        return;
    }

    // Producers write here first, so one that fails halfway leaves the run folder's files as they
    // were.
    const ScratchFolder scratch;
    std::string error;
    std::vector<std::string> inputs;
    if (scratch.Path().empty()) {
        AddProblem(m_tree.SourcePath(run.source), "cannot be produced: no temporary folder");
    } else if (!run.pProducer->pfnProduce(m_tree.SourcePath(run.source), scratch.Path().string(), error, inputs)) {
        AddProblem(m_tree.SourcePath(run.source), error);
    } else {
        const size_t nProblems = m_problems.size();
        Publish(run, scratch.Path());
        // Recorded only if Publish added no problem, so a missing output is tried again.
        if (m_problems.size() == nProblems) m_runs[run.source] = {InputStamp(run.source, inputs), inputs};
    }
}

void ContentStager::Publish(const ProducerRun& run, const std::filesystem::path& scratch)
{
    for (const std::string& staged : run.staged) {
        std::string bytes;
        // The scratch folder is flat: "common/Girder.pob" is read as "Girder.pob" and staged under
        // its full path. Outputs of one run therefore need distinct file names.
        if (!ReadContentFile((scratch / std::filesystem::path(staged).filename()).string(), bytes)) {
            AddProblem(m_tree.SourcePath(run.source), "did not produce " + staged);
            continue;
        }
        WriteIfChanged(staged, bytes);
    }
}

void ContentStager::RemoveStaleFiles()
{
    std::set<std::string> current;
    for (const StagedFile& file : m_tree.GetStaged()) current.insert(file.staged);
    for (const std::string& staged : m_previouslyStaged) {
        std::error_code error;
        // Only recorded files are removed. Outputs of a failed producer are still in the staged
        // list, so their old copies stay.
        if (!current.contains(staged)) std::filesystem::remove(m_run / staged, error);
    }
}

std::string ContentStager::InputStamp(const std::string& source, const std::vector<std::string>& inputs) const
{
    std::string stamp = ContentFileStamp(m_tree.GetRoot() / source) + " " + ContentProgramStamp();
    for (const std::string& input : inputs) stamp += " " + ContentFileStamp(input);
    return stamp;
}

bool ContentStager::WriteIfChanged(const std::string& staged, const std::string& bytes)
{
    const std::filesystem::path target = m_run / staged;
    std::string current;
    // Equal contents keep the file's modification time.
    if (ReadContentFile(target.string(), current) && current == bytes) return true;

    // A whole new file or none: a reader never meets half of one.
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // Beside the target, so the rename stays within one file system and replaces the old file in
    // one step.
    const std::filesystem::path temporary = target.string() + ".partial";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) error = std::make_error_code(std::errc::io_error);
    }
    if (!error) std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        AddProblem(target.string(), "cannot be written");
        return false;
    }
    return true;
}

void ContentStager::AddProblem(const std::string& file, const std::string& message)
{
    m_problems.push_back({file, message});
}
