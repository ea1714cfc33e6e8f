/*
 * Gathers the effect names written in C++ sources and configuration texts and reports those not in
 * a given list. Sources are matched line by line with regular expressions rather than parsed,
 * while configuration entries are chosen by their keys. CheckPlayedEffectNames drives both: it
 * first takes the barrier types from the themes, because the code scan needs them to fill in name
 * formats, then adds the data files and compares. Names are not merged, so one played in two
 * places is reported at both.
 */
#include "Content/ParticleEffectNames.h"

#include "Content/ContentSourceFile.h"

#include "QelScript/QelScript.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;
using QelScript::Datum;

bool EndsWith(const std::string& text, const char* pszEnd)
{
    return text.ends_with(pszEnd);
}

// "...FX" with at most one digit after it, begun by a capital.
bool IsEffectName(const std::string& text)
{
    // The whole text must match: "FireFX" and "FireFX2" pass, while "fireFX", "FireFX12" and
    // "FireFXSmall" do not.
    static const std::regex s_name("[A-Z][A-Za-z0-9_]*FX[0-9]?");
    return std::regex_match(text, s_name);
}

// A line without its comment: "//" outside a text literal ends it.
std::string WithoutComment(const std::string& line)
{
    bool bInText = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // An escaped character is stepped over, so that \" inside a literal does not seem to end
        // it and a later "//" in the same literal is not taken for a comment.
        if (line[i] == '\\' && bInText) {
            ++i;
        } else if (line[i] == '"') {
            bInText = !bInText;
        } else if (!bInText && line.compare(i, 2, "//") == 0) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Tuning keys are handed to readers (ReadTweak("FireFX", ...)); sound banks share the suffix.
bool IsKeyOrSound(const std::string& before, const std::string& name)
{
    // The pattern is anchored at the end of the text before the literal, so only the first
    // argument of a call counts as a key. In ReadTweak("A", "FireFX") the text before "FireFX"
    // ends in a comma, and the name is kept as an effect.
    static const std::regex s_reader("\\bRead[A-Za-z]*\\(\\s*$");
    return std::regex_search(before, s_reader) || name.starts_with("SoundBank");
}

// A text handed straight to the effects manager, whatever its name.
bool IsPlayedHere(const std::string& before)
{
    static const std::regex s_call("\\b(PlayEffect|CreateParticleEffect)\\(\\s*$");
    return std::regex_search(before, s_call);
}

// Compares whole path elements, so "tests/A.cpp" is skipped and "contests/A.cpp" is not. The path
// is passed relative to the code folder; otherwise a folder named "tests" somewhere above it would
// skip everything.
bool IsSkippedFolder(const fs::path& path)
{
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) {
        return part == "tests" || part == "fuzz" || part == "benchmarks";
    });
}

void AddCodeNames(const fs::path& file, const std::string& relative, const std::vector<std::string>& substitutes,
                  std::vector<PlayedEffectName>& names)
{
    std::string text;
    if (!ReadContentFile(file.string(), text)) return;
    static const std::regex s_literal("\"([A-Za-z0-9_%]+)\"");
    uint32_t uLine = 0;
    size_t uStart = 0;
    while (uStart <= text.size()) {
        // Without a further line break the end is the text's size, which puts uStart past it and
        // ends the loop after the last line.
        const size_t uEnd = std::min(text.find('\n', uStart), text.size());
        const std::string line = WithoutComment(text.substr(uStart, uEnd - uStart));
        ++uLine;
        for (std::sregex_iterator it(line.begin(), line.end(), s_literal), end; it != end; ++it) {
            const std::string literal = (*it)[1];
            // The match begins at the opening quote, so this text stops just before it, as the
            // patterns of IsKeyOrSound and IsPlayedHere expect.
            const std::string before = line.substr(0, static_cast<size_t>(it->position()));
            const size_t uFormat = literal.find("%s");
            if (uFormat == std::string::npos) {
                if ((IsEffectName(literal) && !IsKeyOrSound(before, literal)) || IsPlayedHere(before))
                    names.push_back({literal, relative, uLine});
                continue;
            }
            // With "Water", "SplashFX%sSmall" becomes "SplashFXWaterSmall". The FX may stand
            // anywhere here, since IsEffectName would refuse that name. Only the first %s is
            // filled in; a name with another % left over is dropped, and without substitutes a
            // format adds nothing.
            for (const std::string& substitute : substitutes) {
                std::string name = literal;
                name.replace(uFormat, 2, substitute);
                if (name.find('%') == std::string::npos && name.find("FX") != std::string::npos)
                    names.push_back({name, relative, uLine});
            }
        }
        uStart = uEnd + 1;
    }
}

// Visits the entry itself before its children, at every depth.
void VisitEntries(const Datum& entry, const std::function<void(const Datum&)>& visit)
{
    visit(entry);
    for (uint32_t i = 0; i < entry.GetCount(); ++i)
        if (const Datum* pChild = entry.GetAt(i)) VisitEntries(*pChild, visit);
}

// The tree lives only during this call, so a visitor must copy what it wants to keep. A text that
// does not parse visits nothing.
void VisitText(const std::string& text, const std::string& file, const std::function<void(const Datum&)>& visit)
{
    const ContentSourceTree tree(text, file.c_str());
    if (tree.Get()) VisitEntries(*tree.Get(), visit);
}

void AddFileNames(const fs::path& path, const std::string& relative, std::vector<PlayedEffectName>& names)
{
    std::string text;
    if (!ReadContentFile(path.string(), text)) return;
    for (PlayedEffectName& found : FindDataEffectNames(text, relative)) names.push_back(std::move(found));
}

}  // namespace

std::vector<PlayedEffectName> FindCodeEffectNames(const fs::path& codeFolder, const fs::path& root,
                                                  const std::vector<std::string>& substitutes)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // The error code keeps a folder that cannot be opened from throwing: the walk ends, and the
    // files found so far are still scanned.
    for (fs::recursive_directory_iterator it(codeFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string extension = path.extension().string();
        if (it->is_regular_file() && (extension == ".cpp" || extension == ".h") &&
            !IsSkippedFolder(path.lexically_relative(codeFolder)))
            files.push_back(path);
    }
    // In path order, so that reports come out the same on every machine.
    std::sort(files.begin(), files.end());
    std::vector<PlayedEffectName> names;
    for (const fs::path& file : files)
        AddCodeNames(file, file.lexically_relative(root).generic_string(), substitutes, names);
    return names;
}

std::vector<PlayedEffectName> FindDataEffectNames(const std::string& text, const std::string& file)
{
    std::vector<PlayedEffectName> names;
    VisitText(text, file, [&](const Datum& entry) {
        const std::string key = entry.GetName().CStr(), value = entry.GetValue().CStr();
        // "SparkEffect" names the mesh a field payload's spark follower shows, not an effect.
        if (entry.GetCount() != 0 || value.empty() || EndsWith(key, "Locator") || key == "SparkEffect") return;
        // The key decides, not the look of the value: "TrailFX = Smoke" yields "Smoke". Entries
        // with children were passed over above, as only leaves carry a name.
        if (EndsWith(key, "FX") || EndsWith(key, "Effect") || EndsWith(key, "Particle"))
            names.push_back({value, file, entry.GetLine()});
    });
    return names;
}

std::vector<std::string> FindDataValues(const std::string& text, const std::string& file, const char* pszKey)
{
    // The set yields each value once and in order, so a barrier type shared by several themes
    // fills in each format only once.
    std::set<std::string> values;
    VisitText(text, file, [&](const Datum& entry) {
        if (entry.GetCount() == 0 && std::strcmp(entry.GetName().CStr(), pszKey) == 0 && entry.GetValue().CStr()[0] != 0)
            values.insert(entry.GetValue().CStr());
    });
    return {values.begin(), values.end()};
}

uint32_t CheckPlayedEffectNames(const fs::path& content, const std::vector<std::string>& held)
{
    const fs::path scripts = content / "scripts" / "Scripts";
    std::string themes;
    ReadContentFile((scripts / "Themes.txt").string(), themes);
    std::vector<PlayedEffectName> names;
    const fs::path code = content.parent_path() / "Game" / "Code" / "Main" / "Src";
    // The code is looked for beside the content folder. Where that folder does not exist, only the
    // data's names are checked.
    if (fs::is_directory(code))
        names = FindCodeEffectNames(code, content.parent_path(), FindDataValues(themes, "Themes.txt", "BarrierType"));
    std::vector<fs::path> data = {scripts / "GameOptions.txt", scripts / "Themes.txt"};
    std::error_code ec;
    for (fs::directory_iterator it(scripts / "equip", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt") data.push_back(it->path());
    // Directory order is unspecified, so the equipment files are sorted for steady reports. The
    // offset of 2 skips the two fixed files above and must change with their number.
    std::sort(data.begin() + 2, data.end());
    for (const fs::path& path : data) AddFileNames(path, path.lexically_relative(content).generic_string(), names);

    const std::set<std::string> known(held.begin(), held.end());
    uint32_t uReported = 0;
    for (const PlayedEffectName& played : names) {
        // Names are compared exactly, including case.
        if (known.count(played.name) != 0) continue;
        QelScript::ReportFailure("ContentCheck::Effects : *** FAILURE ***\n\t...%s line %u plays the particle effect "
                                 "'%s', which no bundle holds\n",
                                 played.file.c_str(), played.uLine, played.name.c_str());
        ++uReported;
    }
    return uReported;
}
