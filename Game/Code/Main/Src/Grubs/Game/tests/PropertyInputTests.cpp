/*
 * Checks the input record, which holds a focus, a mask and a value and state for each input.
 * Messages go in through Apply, reads pass through mask and focus, and raw byte copies show what
 * is really stored.
 */
#include "Grubs/Game/PropertyInput.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

namespace {

// The record's bytes, as a live run holds them.
template <uint32_t N>
std::vector<uint8_t> InputBytes(const PropertyInput<N>& input)
{
    std::vector<uint8_t> bytes(sizeof input);
    std::memcpy(bytes.data(), &input, sizeof input);
    return bytes;
}

TEST(PropertyInputTest, RecordsAreRawRunsOfTheirSizeAndResetEveryByte)
{
    static_assert(sizeof(PropertyInput<1>) == 12 && sizeof(PropertyInput<2>) == 16 && sizeof(PropertyInput<3>) == 20 &&
                  sizeof(PropertyInput<5>) == 32 && sizeof(PropertyInput<7>) == 40 && sizeof(PropertyInput<8>) == 48);
    static_assert(std::is_trivially_copyable_v<PropertyInput<3>> && alignof(PropertyInput<3>) == 4);

    PropertyInput<5> input;
    // Focus, zero padding, five zero floats, five zero states, the mask, zero padding.
    std::vector<uint8_t> expected(32, 0);
    // The mask follows 4 bytes for the focus, 5 * 4 for the values and 5 for the states, so it is
    // at 29.
    expected[29] = 0xFF;
    EXPECT_EQ(InputBytes(input), expected);

    input.Apply(7, 0, 0.0f);
    input.Apply(15, 4, 2.5f);
    input.SetMask(0x03);
    input.Apply(-2, 0, 0.0f);
    EXPECT_EQ(InputBytes(input), expected) << "the reset message gives the fresh record back";
}

TEST(PropertyInputTest, MessageKindsChangeTheStateAsTheRoutingDefines)
{
    // The low three bits of a state are levels, of which a new one replaces the others, and the
    // bits above them are latches. For kind 15, 0x06 loses levels 1 and 2 and gains level 0 and
    // latch 5, which gives 0x21.
    const struct
    {
        int32_t kind;
        uint8_t before, after;
        bool bStoresValue;
    } cases[] = {
        {15, 0xFF, 0xF9 | 0x21, true},  // level 0 with press latch 5
        {14, 0xFF, 0xFA | 0x42, true},  // level 1 with release latch 6
        {13, 0xFF, 0xFC | 0x84, true},  // level 2 with press latch 7
        {15, 0x06, 0x21, true},
        {14, 0x05, 0x42, true},
        {13, 0x03, 0x84, true},
        {16, 0x01, 0x11, true},
        {17, 0x01, 0x09, true},
        {12, 0x25, 0x25, true},         // the value alone
        {-1, 0xFF, 0x07, false},        // latches stripped, levels kept
        {8, 0xFD, 0x05, false},         // the same, and the focus goes
        {9, 0x25, 0x25, false},         // not a kind of the routing
    };
    for (const auto& c : cases) {
        // A focused record whose input 1 holds the state before (as a restored run may).
        PropertyInput<2> record;
        record.Apply(7, 0, 0.0f);
        std::vector<uint8_t> bytes = InputBytes(record);
        // The states start behind the focus word and two floats, at 4 + 8 = 12, so input 1 is byte
        // 13.
        bytes[4 + 2 * 4 + 1] = c.before;
        std::memcpy(&record, bytes.data(), bytes.size());

        record.Apply(c.kind, 1, 3.0f);
        EXPECT_EQ(record.GetState(1), c.after) << c.kind;
        EXPECT_EQ(record.GetValue(1), c.bStoresValue ? 3.0f : 0.0f) << c.kind;
        EXPECT_EQ(record.GetState(0), 0u) << c.kind << ": the other input is untouched";
        EXPECT_EQ(record.HasFocus(), c.kind != 8) << c.kind;
    }
}

TEST(PropertyInputTest, MaskFocusAndIndicesDecideWhatIsRead)
{
    QelAssertCapture asserts;
    PropertyInput<3> input;
    input.Apply(15, 0, 1.0f);
    input.Apply(13, 2, -1.0f);
    EXPECT_EQ(input.GetState(0), 0x21u) << "unfocused records read when the reader allows";
    EXPECT_EQ(input.GetState(0, true), 0u) << "and read nothing when it asks for the focus";
    EXPECT_EQ(input.GetValue(0, true), 0.0f);

    input.SetFocus(true);
    // Masking hides an input without erasing it: once the bit is set again, the old state 0x84 can
    // be read.
    input.SetMaskBit(2, false);
    EXPECT_EQ(input.GetState(2, true), 0u) << "a muted input reads nothing";
    EXPECT_EQ(input.GetValue(2), 0.0f);
    input.SetMaskBit(2, true);
    EXPECT_EQ(input.GetState(2, true), 0x84u);
    EXPECT_EQ(asserts.Count(), 0u);

    const std::vector<uint8_t> before = InputBytes(input);
    input.Apply(15, 3, 9.0f);
    EXPECT_EQ(input.GetState(3), 0u);
    EXPECT_EQ(input.GetValue(3), 0.0f);
    EXPECT_EQ(InputBytes(input), before) << "an input beyond the record is neither read nor written";
    // One report each for the Apply, the state read and the value read.
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_TRUE(asserts.Saw("Input < size"));

    input.SetFocus(false);
    // State 0x21 keeps its level and loses latch 5, leaving 0x01.
    EXPECT_EQ(input.GetState(0), 0x01u) << "losing the focus strips the latches";
}

}  // namespace
