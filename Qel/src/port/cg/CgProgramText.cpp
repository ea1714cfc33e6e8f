/*
 * Turns a program's source and its compile arguments into the single text given to the driver.
 * BuildProgramText checks the size, swaps the one recognised Cg text for GLSL, finds the #version
 * line, and then writes that line, the defines, a #line directive and the rest of the source, in
 * that order. The helpers are pure functions of their input. Failure is reported through the error
 * string of the result, while a malformed argument is just skipped.
 */
#include "port/cg/CgProgramText.h"

#include <algorithm>

namespace port::cg {

namespace {

// The one Cg text the renderer still hands over (the flat colour of untextured programmable
// shapes), and the GLSL it stands for. It is recognised with its white space collapsed.
constexpr std::string_view kFlatColourCgText =
    "struct v2p {\tfloat4 Position     : POSITION;};struct p2f{\tfloat4 Color : COLOR;};"
    "uniform float4 ConstantColor =float4(1,0,1,1);void main(in v2p IN , out p2f OUT )"
    "{\tfloat4 fragColour = ConstantColor;\tOUT.Color = fragColour;}";
constexpr std::string_view kFlatColourGlsl =
    "#version 330 compatibility\n"
    "uniform vec4 ConstantColor = vec4(1,0,1,1);\n"
    "void main(){ gl_FragColor = ConstantColor; }\n";

bool IsProgramTextSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Turns each run of white space into one space and drops it at both ends: "  a \t\n b " becomes "a
// b". A space is only remembered when met and written when another character follows, which is
// what drops the trailing run.
std::string CollapseProgramTextSpace(std::string_view text)
{
    std::string collapsed;
    collapsed.reserve(text.size());
    bool bPendingSpace = false;
    for (char c : text) {
        if (IsProgramTextSpace(c)) {
            bPendingSpace = !collapsed.empty();
            continue;
        }
        if (bPendingSpace) collapsed += ' ';
        bPendingSpace = false;
        collapsed += c;
    }
    return collapsed;
}

// The collapsed reference is made once and kept. The upper bound spares long shaders the collapse,
// at the price that the known text padded beyond four times its length is not recognised.
bool IsFlatColourCgText(std::string_view text)
{
    static const std::string s_collapsed = CollapseProgramTextSpace(kFlatColourCgText);
    // Cheap length bound first: collapsing only shortens a text.
    return text.size() >= s_collapsed.size() && text.size() <= 4 * kFlatColourCgText.size() &&
           CollapseProgramTextSpace(text) == s_collapsed;
}

bool IsIdentifierStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// ASCII letters, digits and underscore, not starting with a digit: "_a1" passes, "4x" and the
// empty name do not. Names that pass can be written into a #define as they are.
bool IsIdentifier(std::string_view name)
{
    if (name.empty() || !IsIdentifierStart(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); });
}

// Where the #version line starts, past white space and comments, and how many lines lie before
// it; nothing when the text does not start with one.
std::optional<std::pair<size_t, int>> FindVersionLine(std::string_view text)
{
    size_t i = 0;
    int nLinesBefore = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (IsProgramTextSpace(c)) {
            nLinesBefore += c == '\n';
            ++i;
        } else if (text.substr(i, 2) == "//") {
            const size_t end = text.find('\n', i);
            if (end == std::string_view::npos) return std::nullopt;
            // Stops on the newline rather than after it, so the white space branch counts that
            // line.
            i = end;
        } else if (text.substr(i, 2) == "/*") {
            const size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return std::nullopt;
            // Newlines inside a block comment count too, or the line numbers after it would be too
            // low.
            nLinesBefore += static_cast<int>(std::count(text.begin() + i, text.begin() + end, '\n'));
            i = end + 2;
        } else {
            break;
        }
    }
    if (text.substr(i, 8) != "#version") return std::nullopt;
    return std::pair{i, nLinesBefore};
}

// Replaces the characters of a parameter path that a macro name cannot hold: "lights[0].pos"
// becomes "QEL_ARRAY_SIZE_lights_0__pos". Other characters pass through, and the caller tests the
// result with IsIdentifier.
std::string ArraySizeDefineName(std::string_view parameterName)
{
    std::string name = "QEL_ARRAY_SIZE_";
    for (char c : parameterName) name += (c == '.' || c == '[' || c == ']') ? '_' : c;
    return name;
}

}  // namespace

std::optional<std::pair<std::string, std::string>> ParseDefineArgument(std::string_view argument)
{
    if (argument.substr(0, 2) != "-D") return std::nullopt;
    argument.remove_prefix(2);
    // Splits at the first equals sign, so "-DA=b=c" gives A the value "b=c" and "-DA=" an empty
    // value. A bare "-D" has an empty name and is refused below.
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const std::string_view value = equals == std::string_view::npos ? "1" : argument.substr(equals + 1);
    if (!IsIdentifier(name)) return std::nullopt;
    // A newline in the value would end the #define and let the remainder become program text of
    // its own, so control characters refuse the whole argument.
    const bool bControl = std::any_of(value.begin(), value.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f;
    });
    if (bControl) return std::nullopt;
    return std::pair{std::string(name), std::string(value)};
}

ProgramTextResult BuildProgramText(std::string_view source, ProgramStage stage, const char* const* ppszArgs,
                                   const std::vector<std::pair<std::string, int>>& arraySizes)
{
    if (source.size() > kMaxProgramTextBytes) return {{}, "port/cg: program text is larger than 1 MiB"};
    if (IsFlatColourCgText(source)) source = kFlatColourGlsl;

    const auto version = FindVersionLine(source);
    if (!version) return {{}, "port/cg: program text must be GLSL (#version …)"};
    const auto [versionStart, nLinesBefore] = *version;
    size_t versionEnd = source.find('\n', versionStart);
    // Includes the newline, so the rest of the source starts on the following line. When #version
    // is the last line without a newline, the end is the end of the text and one is added below.
    versionEnd = versionEnd == std::string_view::npos ? source.size() : versionEnd + 1;

    std::string text;
    text.reserve(source.size() + 256);
    // GLSL allows only comments and white space before #version, so this line goes first and the
    // defines follow it. What stood before it is dropped and survives only in the line count.
    text.append(source.substr(versionStart, versionEnd - versionStart));
    if (text.back() != '\n') text += '\n';

    // One define per name, where the name first appears, with its last value.
    std::vector<std::pair<std::string, std::string>> defines;
    for (const char* const* ppszArg = ppszArgs; ppszArg && *ppszArg; ++ppszArg) {
        auto define = ParseDefineArgument(*ppszArg);
        if (!define) continue;
        auto it = std::find_if(defines.begin(), defines.end(), [&](const auto& d) { return d.first == define->first; });
        if (it == defines.end())
            defines.push_back(std::move(*define));
        else
            it->second = std::move(define->second);
    }
    for (const auto& [name, value] : defines) text += "#define " + name + " " + value + "\n";

    text += stage == ProgramStage::kVertex ? "#define QEL_VERTEX_PROGRAM 1\n" : "#define QEL_FRAGMENT_PROGRAM 1\n";
    for (const auto& [name, nSize] : arraySizes) {
        const std::string defineName = ArraySizeDefineName(name);
        if (IsIdentifier(defineName) && nSize > 0) text += "#define " + defineName + " " + std::to_string(nSize) + "\n";
    }

    // The line after #version keeps its number in the driver's logs.
    text += "#line " + std::to_string(nLinesBefore + 2) + "\n";
    text.append(source.substr(versionEnd));
    return {std::move(text), {}};
}

}  // namespace port::cg
