#include "input/InputControlTable.h"

#include "XBase/StandardWrappers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Bindings find actions by name ignoring case and messages find them by code: within a device
// both must name one control, and only the pad's placeholder may carry the code no message sets.
TEST(InputControlTableTest, NamesAndCodesAreUniqueWithinEachDevice)
{
    const struct
    {
        const char* device;
        std::span<const QelInput::ControlEntry> controls;
        size_t count;
    } devices[] = {
        {"Keyboard", QelInput::GetKeyboardControls(), 118},
        {"Mouse", QelInput::GetMouseControls(), 6},
        {"GamePad", QelInput::GetGamePadControls(), 25},
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.device);
        EXPECT_EQ(d.controls.size(), d.count);
        std::set<uint32_t> codes;
        for (size_t i = 0; i < d.controls.size(); ++i) {
            const QelInput::ControlEntry& c = d.controls[i];
            EXPECT_TRUE(codes.insert(c.uCode).second) << c.pszName;
            EXPECT_EQ(c.uCode == QelInput::kNoCode, std::string(c.pszName) == "DUPLICATE") << c.pszName;
            for (size_t j = 0; j < i; ++j) EXPECT_NE(QelStricmp(c.pszName, d.controls[j].pszName), 0) << c.pszName;
        }
    }
}

}  // namespace
