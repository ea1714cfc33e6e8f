/*
 * Runs the stored fuzz inputs through the fuzz target's own entry point as an ordinary test. The
 * .xss files of two folders are read whole into strings, then each string is parsed at a series of
 * shrinking lengths.
 */
#include "../fuzz/SceneScriptFuzzInput.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SceneScriptReplayInputs()
{
    std::vector<std::string> inputs;
    const std::filesystem::path folders[] = {std::filesystem::path(QEL_XRM_FUZZ_CORPUS) / "SceneScriptFuzzer",
                                             std::filesystem::path(QEL_XRM_FUZZ_FINDINGS)};
    for (const auto& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() != ".xss") continue;
            std::ostringstream bytes;
            bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
            inputs.push_back(bytes.str());
        }
    }
    return inputs;
}

// The seeds and findings, and cut copies of each (the fuzz target's steps abort on a broken
// property; the sanitizer build finds reads past the text).
TEST(SceneScriptFuzzReplay, SeedsFindingsAndTheirCutCopiesParseOrFail)
{
    SceneScript::SetDiagnosticSink([](const char*) {});
    QelAssertCapture capture;
    const std::vector<std::string> inputs = SceneScriptReplayInputs();
    // Without a lower bound, empty folders would let the loops below pass with nothing parsed.
    ASSERT_GE(inputs.size(), 5u);
    // The cuts step down by 53 bytes: a 120-byte input is parsed at 120, 67 and 14 bytes, and an
    // empty one not at all.
    for (const std::string& input : inputs)
        for (size_t uCut = input.size(); uCut > 0; uCut = uCut > 53 ? uCut - 53 : 0)
            ParseSceneScriptFuzzInput(reinterpret_cast<const uint8_t*>(input.data()), uCut);
    SceneScript::SetDiagnosticSink(nullptr);
}

}  // namespace
