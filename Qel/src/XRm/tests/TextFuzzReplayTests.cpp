#include "../fuzz/TextFuzzInput.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The committed seeds (and any finding kept beside them) go through the target's steps; each
// step checks its own properties and aborts on a broken one.
TEST(TextFuzzReplay, TheSeedsKeepEveryGlyphInsideTheCaches)
{
    const std::filesystem::path folder = std::filesystem::path(QEL_XRM_FUZZ_CORPUS) / "TextFuzzer";
    QelAssertCapture capture;
    TextFuzzWorld world;
    uint32_t uSeeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        const std::string input = bytes.str();
        RunTextFuzzInput(world.GetText(), reinterpret_cast<const uint8_t*>(input.data()), input.size());
        ++uSeeds;
    }
    EXPECT_GE(uSeeds, 6u);
    EXPECT_EQ(XResourceInstancePool<XTextInstance>::GetNumAllocatedInstances(), 0u);
}

}  // namespace
