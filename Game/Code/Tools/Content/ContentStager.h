#pragma once
// Brings a run folder up to date with a scanned content tree: copies every data file and runs
// every producer whose inputs changed. A file of the run folder is written only when its bytes
// change, so an edit touches only what it changes; files an earlier stage made that the tree no
// longer makes are removed.
//
// What the last stage did is kept in the run folder's ".content-state": the files it made, and
// for each producer run the stamp (time and size) of its inputs: its source, the content tool and
// the further files the producer said it read, which are listed with it.

#include "Content/ContentTree.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

// A file's stamp, its modification time and size: a change of either is a change of the file;
// "?" for a file that is not there.
std::string ContentFileStamp(const std::filesystem::path& file);
// The content tool's own stamp. The tool is an input of every producer and checker: a new writer
// may write other bytes, a new check judge otherwise.
const std::string& ContentProgramStamp();

class ContentStager
{
public:
    static constexpr const char* kStateFile = ".content-state";

    ContentStager(const ContentTree& tree, std::filesystem::path run);

    // False with problems; a tree with problems stages nothing.
    bool Stage();
    const std::vector<ContentProblem>& GetProblems() const { return m_problems; }

private:
    void ReadState();
    void WriteState();
    void CopyDataFile(const StagedFile& file);
    void Produce(const ProducerRun& run);
    // The producer's outputs from its scratch folder into the run folder.
    void Publish(const ProducerRun& run, const std::filesystem::path& scratch);
    void RemoveStaleFiles();
    // The stamp of a producer run's inputs: the source, the content tool and the further files.
    std::string InputStamp(const std::string& source, const std::vector<std::string>& inputs) const;
    // Writes when the bytes differ from the file's; false after a problem.
    bool WriteIfChanged(const std::string& staged, const std::string& bytes);
    void AddProblem(const std::string& file, const std::string& message);

    const ContentTree& m_tree;
    std::filesystem::path m_run;
    // A producer run's stamp and the further files it read.
    struct RunInputs
    {
        std::string stamp;
        std::vector<std::string> inputs;
    };

    std::set<std::string> m_previouslyStaged;
    std::map<std::string, RunInputs> m_previousRuns;  // by source
    std::map<std::string, RunInputs> m_runs;
    std::vector<ContentProblem> m_problems;
};
