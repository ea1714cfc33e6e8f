#include "Content/ContentTree.h"

#include "Content/ContentPattern.h"
#include "Content/ContentSourceFile.h"

#include "Grubs/Game/GameDrives.h"

#include "XBase/StandardWrappers.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <system_error>

namespace {

// Binaries the build makes; a copy committed under content/ would go stale unseen.
constexpr const char* kProducedFormats[] = {
    ".lef", ".gui", ".bin", ".bdl", ".qel", ".sam", ".aim", ".pob", ".zip", ".rpg", ".spn", ".alp", ".lsd",
    ".wmv", ".ogg", ".wav", ".flac",
};

constexpr const char* kTreePage = "README.md";

// The sources a bundle's resources name, read by the bundle producer only: pixel fonts
// (Content/FontContent.h), font sources (Content/FontRaster.h), image recipes
// (Content/ImageRecipe.h), mesh descriptions (Content/MeshSource.h) and particle effect
// descriptions (Content/ParticleEffectSource.h).
constexpr const char* kBundleOnlySuffixes[] = {".glyphs.txt", ".font.txt", ".image.txt", ".mesh.txt", ".pfx.txt"};

bool IsBundleOnlySource(const std::string& source)
{
    return std::any_of(std::begin(kBundleOnlySuffixes), std::end(kBundleOnlySuffixes),
                       [&](const char* pszSuffix) { return source.ends_with(pszSuffix); });
}

std::string LowerAscii(std::string text)
{
    QelStrlwr(text.data());
    return text;
}

std::string Extension(const std::string& path)
{
    const size_t nSlash = path.rfind('/');
    const size_t nDot = path.rfind('.');
    if (nDot == std::string::npos || (nSlash != std::string::npos && nDot < nSlash)) return {};
    return LowerAscii(path.substr(nDot));
}

// Read whole and searched in one call: the scan reads every file of the tree on every run, and a
// character at a time through a stream was a tenth of a lint that checks one file.
bool HoldsNul(const std::filesystem::path& file)
{
    std::string bytes;
    return ReadContentFile(file.string(), bytes) && bytes.find('\0') != std::string::npos;
}

// The run folder's host folder of a drive: its folder in the game's drive table without "./",
// ending in '/' ("commondata/"), or empty for the run folder itself.
std::string StagedFolderOf(const char* pszDrive)
{
    std::string folder = FindGameDriveFolder(pszDrive);
    if (folder.starts_with("./")) folder.erase(0, 2);
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

ContentKind ContentTree::KindOf(const std::string& source)
{
    const std::string extension = Extension(source);
    if (extension == ".txt") return ContentKind::kDatumText;
    if (extension == ".glsl") return ContentKind::kShaderText;
    if (extension == ".xss") return ContentKind::kSceneScript;
    if (extension == ".pgm") return ContentKind::kImageText;
    if (extension == ".xml") return ContentKind::kObjectXml;
    if (extension == ".cfg") return ContentKind::kConfigText;
    if (extension == ".fev") return ContentKind::kEventDescription;
    if (extension == ".table") return ContentKind::kFormTable;
    return ContentKind::kUnknown;
}

bool ContentTree::Scan(const std::filesystem::path& root)
{
    m_root = root;
    m_sources.clear();
    m_staged.clear();
    m_runs.clear();
    m_problems.clear();

    std::error_code error;
    if (!std::filesystem::is_directory(root, error)) {
        AddProblem(root.string(), "is not a folder");
        return false;
    }
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file()) m_sources.push_back(it->path().lexically_relative(root).generic_string());
    }
    if (error) AddProblem(root.string(), "cannot be read: " + error.message());
    std::sort(m_sources.begin(), m_sources.end());

    for (const std::string& source : m_sources) AddSource(source);
    FindTwiceStaged();
    FindCaseClashes(m_sources, false);
    std::vector<std::string> staged;
    for (const StagedFile& file : m_staged) staged.push_back(file.staged);
    FindCaseClashes(staged, true);
    return m_problems.empty();
}

std::string ContentTree::SourcePath(const std::string& source) const
{
    return (m_root / source).generic_string();
}

void ContentTree::AddSource(const std::string& source)
{
    if (source == kTreePage) return;

    std::string staged, name;
    if (!ToStaged(source, staged, name)) {
        AddProblem(SourcePath(source), "lies outside the drive folders (content/<drive>/...)");
        return;
    }
    const std::string extension = Extension(source);
    if (std::find(std::begin(kProducedFormats), std::end(kProducedFormats), extension) != std::end(kProducedFormats)) {
        AddProblem(SourcePath(source), "is a produced format (" + extension +
                                           "): the build makes such files from readable sources");
        return;
    }
    if (KindOf(source) == ContentKind::kUnknown) {
        AddProblem(SourcePath(source), "is no kind of content source the build knows");
        return;
    }
    if (HoldsNul(m_root / source)) {
        AddProblem(SourcePath(source), "holds a NUL byte: content sources are text");
        return;
    }
    // A shader text reaches the game inside its library only, a mesh's graph set, description,
    // image recipes and fonts inside their bundle.
    if (KindOf(source) == ContentKind::kShaderText || KindOf(source) == ContentKind::kObjectXml ||
        IsBundleOnlySource(source))
        return;

    for (const ContentProducer& producer : GetContentProducers())
        for (const char* pszCompanion : producer.companions)
            if (MatchContentPattern(pszCompanion, source)) return;  // its producer reads it
    for (const ContentProducer& producer : GetContentProducers()) {
        std::string star;
        if (!MatchContentPattern(producer.pszSource, source, &star)) continue;
        ProducerRun run{&producer, source, {}};
        std::vector<std::string> outputs;
        for (const char* pszOutput : producer.outputs) outputs.push_back(ExpandContentPattern(pszOutput, star));
        if (producer.pfnListOutputs) {
            const std::vector<std::string> named = producer.pfnListOutputs(SourcePath(source));
            outputs.insert(outputs.end(), named.begin(), named.end());
        }
        for (const std::string& path : outputs) {
            StagedFile output{{}, {}, source, true};
            if (!ToStaged(path, output.staged, output.name)) {
                AddProblem(SourcePath(source), "names an output outside the drive folders: " + path);
                continue;
            }
            run.staged.push_back(output.staged);
            m_staged.push_back(std::move(output));
        }
        m_runs.push_back(std::move(run));
        return;
    }
    // A grey map and a form table are only ever a producer's source.
    if (KindOf(source) == ContentKind::kImageText) {
        AddProblem(SourcePath(source), "is a grey map that no producer reads");
        return;
    }
    if (KindOf(source) == ContentKind::kFormTable) {
        AddProblem(SourcePath(source), "is a form table that no producer reads");
        return;
    }
    m_staged.push_back({staged, name, source, false});
}

bool ContentTree::ToStaged(const std::string& source, std::string& staged, std::string& name) const
{
    const size_t nSlash = source.find('/');
    if (nSlash == std::string::npos) return false;
    const std::string drive = source.substr(0, nSlash);
    const auto known = [&](const char* pszDrive) { return drive == pszDrive; };
    if (std::none_of(std::begin(kDrives), std::end(kDrives), known)) return false;

    const std::string inner = source.substr(nSlash + 1);
    staged = StagedFolderOf(drive.c_str()) + inner;
    name = drive + ":/" + inner;
    return true;
}

void ContentTree::FindTwiceStaged()
{
    std::map<std::string, const StagedFile*> first;
    for (const StagedFile& file : m_staged) {
        const auto [it, bNew] = first.emplace(file.staged, &file);
        if (bNew) continue;
        const auto origin = [](const StagedFile& f) {
            return (f.bProduced ? "made from " : "copied from ") + f.source;
        };
        AddProblem(file.staged, "is staged twice: " + origin(*it->second) + " and " + origin(file));
    }
}

// Every path and every folder above it, compared without letter case: one spelling each. The host
// finds a name in any case, so two spellings would be one file on the player's machine.
void ContentTree::FindCaseClashes(const std::vector<std::string>& paths, bool bStaged)
{
    std::map<std::string, std::set<std::string>> spellings;
    for (const std::string& path : paths) {
        for (size_t nEnd = path.find('/');; nEnd = path.find('/', nEnd + 1)) {
            const std::string prefix = path.substr(0, nEnd);
            std::set<std::string>& known = spellings[LowerAscii(prefix)];
            if (known.insert(prefix).second && known.size() > 1) {
                const std::string& other = *(*known.begin() == prefix ? std::next(known.begin()) : known.begin());
                if (bStaged)
                    AddProblem(prefix, "and " + other + " differ only in letter case in the run folder");
                else
                    AddProblem(SourcePath(prefix), "and " + SourcePath(other) + " differ only in letter case");
            }
            if (nEnd == std::string::npos) break;
        }
    }
}

void ContentTree::AddProblem(const std::string& file, const std::string& message)
{
    m_problems.push_back({file, message});
}
