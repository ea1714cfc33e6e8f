#pragma once
// The content source tree and where its files go in the run folder.
//
// content/<drive>/<path> is the file "<drive>:/<path>" of the game. Only the drives whose files
// ship with the game have a folder here; each stages into the run folder's host folder of its
// drive (the game's drive table), so "scripts" and "common" share "commondata/". A file that is
// the source of a producer is not staged: its producer's outputs are; nor is a shader text, which
// only the producer of its library reads. content/README.md is the tree's own page and belongs to
// no drive.
//
// The scan refuses what would make the run folder wrong or the sources unreadable: a file outside
// the drive folders, a file of no known kind, a produced format (binaries are made by the build,
// never committed), a NUL byte, two paths that differ only in letter case (in the repository or in
// the run folder) and a run-folder path that two sources would make.

#include "Content/ContentProducers.h"

#include <filesystem>
#include <string>
#include <vector>

// What a source is, by its extension.
enum class ContentKind
{
    kUnknown,
    kDatumText,   // ".txt": a configuration tree in the text form, one wrapping entry
    kShaderText,  // ".glsl": a shader program's text, read by the producer of its library only
    kSceneScript,  // ".xss": a render-pass script, staged as it is and checked by its checker
    kImageText,   // ".pgm": a plain text grey map, the source of a producer
    kObjectXml,   // ".xml": an XML object archive, read by the producer of the bundle beside it only
    kConfigText,  // ".cfg": a configuration file of command-line switches, staged as it is and checked
    kEventDescription,  // ".fev": the sound's event description, a configuration tree read by its producer
    kFormTable,   // ".table": the platform's table of message kinds, the source of a producer
};

struct ContentProblem
{
    std::string file;  // the file, as the user finds it
    std::string message;
};

// A file of the run folder that the content build makes: a copy of a data file or a producer's
// output.
struct StagedFile
{
    std::string staged;  // relative to the run folder: "commondata/Scripts/Themes.txt"
    std::string name;    // the game's name of it: "scripts:/Scripts/Themes.txt"
    std::string source;  // relative to the content root; for an output, its producer's source
    bool bProduced = false;
};

// One producer on one source.
struct ProducerRun
{
    const ContentProducer* pProducer = nullptr;
    std::string source;               // relative to the content root
    std::vector<std::string> staged;  // the outputs, relative to the run folder
};

class ContentTree
{
public:
    // The drives whose files ship, with a folder under content/.
    static constexpr const char* kDrives[] = {
        "scripts", "common", "root", "data", "zips", "bundles",
        "argot", "objects", "video", "audio", "QelPlatformscripts",
    };

    static ContentKind KindOf(const std::string& source);

    // Scans the tree below the folder; false when it found a problem.
    bool Scan(const std::filesystem::path& root);

    const std::filesystem::path& GetRoot() const { return m_root; }
    // Every file below the root, relative to it, in byte order.
    const std::vector<std::string>& GetSources() const { return m_sources; }
    const std::vector<StagedFile>& GetStaged() const { return m_staged; }
    const std::vector<ProducerRun>& GetProducerRuns() const { return m_runs; }
    const std::vector<ContentProblem>& GetProblems() const { return m_problems; }

    // The path of a content-relative file as the user finds it.
    std::string SourcePath(const std::string& source) const;

private:
    void AddSource(const std::string& source);
    // "<folder>/<path>" for a content-relative path in a drive folder; false for a path outside.
    bool ToStaged(const std::string& source, std::string& staged, std::string& name) const;
    void FindTwiceStaged();
    // bStaged: the paths are the run folder's.
    void FindCaseClashes(const std::vector<std::string>& paths, bool bStaged);
    void AddProblem(const std::string& file, const std::string& message);

    std::filesystem::path m_root;
    std::vector<std::string> m_sources;
    std::vector<StagedFile> m_staged;
    std::vector<ProducerRun> m_runs;
    std::vector<ContentProblem> m_problems;
};
