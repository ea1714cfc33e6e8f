/*
 * Checks how script tokens become numbers and booleans, and how formatted text behaves when it
 * outgrows its buffer. The conversion tests run tables that pair a token with its expected result,
 * and each output starts at a preset value, so that a refused token can be shown to leave it
 * alone. Failures collect in a list shared by the library, so a test clears it before the call
 * whose message it compares and then reads the newest entry.
 */
#include "QelScript/QelScript.h"
#include "QelScript/Token.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

namespace Token = QelScript::Token;

// Differs from each value in the table below, so an output that still holds it was not written.
const uint32_t kUntouched = 0xDEADBEEF;

// Entries are added at the end, so the newest is at count - 1. An empty list gives an empty
// string, which the tables use to say that nothing was reported.
std::string LastFailure()
{
    const uint32_t n = QelScript::GetFailureCount();
    return n ? QelScript::GetFailure(n - 1).CStr() : "";
}

// Builds the complete message, so a comparison also fixes the reporting function and the quoting.
// Invalid("float", "1,5") ends in "...Invalid float value in token '1,5'" and a line break.
std::string Invalid(const char* what, const char* token)
{
    return std::string("QelScript::Token::ToNumber : *** FAILURE ***\n\t...Invalid ") + what + " value in token '" +
           token + "'\n";
}

TEST(Token, UnsignedNumbersAreDecimalOrHexadecimal)
{
    const struct {
        const char* token;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"0x1F", true, 31},
        {"0XabC", true, 0xABC},
        {"007", true, 7},  // leading zeros are decimal, not octal
        {"4294967295", true, 0xFFFFFFFF},
        {"0xFFFFFFFF", true, 0xFFFFFFFF},
        {"4294967296", false, 0},
        {"0x100000000", false, 0},
        {"-1", false, 0},
        {"+1", false, 0},
        {"12abc", false, 0},
        {" 1", false, 0},
        {"0x", false, 0},
        {"", false, 0},
        {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        // A message left by an earlier case or test would otherwise be taken for this token's, and
        // a successful case expects none.
        QelScript::ClearFailures();
        uint32_t value = kUntouched;
        EXPECT_EQ(XSUCCEEDED(Token::ToNumber(c.token, value)), c.ok) << c.token;
        // "4294967296" is one above the 32-bit maximum: it has to fail and leave 0xDEADBEEF, not
        // wrap round to 0.
        EXPECT_EQ(value, c.ok ? c.value : kUntouched) << c.token;
        EXPECT_EQ(LastFailure(), c.ok ? "" : Invalid("unsigned", c.token)) << c.token;
    }
}

// Each token is read into five types, and each column tells whether it lies in that type's range.
// "-128" fits the three signed types only, "255" fits all but int8_t, and "65535" fits only
// int32_t and uint16_t. Hexadecimal is refused for all five, unlike for uint32_t above.
TEST(Token, SignedNumbersCheckTheirTypesRange)
{
    const struct {
        const char* token;
        bool s32, s16, u16, s8, u8;
    } cases[] = {
        {"0", true, true, true, true, true},
        {"-128", true, true, false, true, false},
        {"127", true, true, true, true, true},
        {"255", true, true, true, false, true},
        {"256", true, true, true, false, false},
        {"-1", true, true, false, true, false},
        {"65535", true, false, true, false, false},
        {"-32768", true, true, false, false, false},
        {"+7", true, true, true, true, true},
        {"2147483647", true, false, false, false, false},
        {"2147483648", false, false, false, false, false},
        {"-2147483649", false, false, false, false, false},
        {"0x10", false, false, false, false, false},
        {"5.0", false, false, false, false, false},
        {"--5", false, false, false, false, false},
        {"", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        int32_t s32 = 99;
        int16_t s16 = 99;
        uint16_t u16 = 99;
        int8_t s8 = 99;
        uint8_t u8 = 99;
        EXPECT_EQ(XSUCCEEDED(Token::ToNumber(c.token, s32)), c.s32) << c.token;
        EXPECT_EQ(XSUCCEEDED(Token::ToNumber(c.token, s16)), c.s16) << c.token;
        EXPECT_EQ(XSUCCEEDED(Token::ToNumber(c.token, u16)), c.u16) << c.token;
        EXPECT_EQ(XSUCCEEDED(Token::ToNumber(c.token, s8)), c.s8) << c.token;
        // The four reads above may have reported failures too; after the clear, the message
        // compared below can only come from the uint8_t read.
        QelScript::ClearFailures();
        EXPECT_EQ(XSUCCEEDED(Token::ToNumber(c.token, u8)), c.u8) << c.token;
        EXPECT_EQ(LastFailure(), c.u8 ? "" : Invalid("signed", c.token)) << "unsigned bytes report a signed value";
        if (!c.u8) {
            EXPECT_EQ(u8, 99) << c.token;
        }
        if (!c.s32) {
            EXPECT_EQ(s32, 99) << c.token;
        }
    }
    // The lowest value gets its own check, because its magnitude 2147483648 does not fit a
    // positive int32_t: reading the digits first and negating them afterwards would overflow.
    int32_t n = 0;
    EXPECT_EQ(Token::ToNumber("-2147483648", n), S_OK);
    EXPECT_EQ(n, INT32_MIN);
}

TEST(Token, FloatsAreFiniteDecimalNumbers)
{
    const struct {
        const char* token;
        bool ok;
        float value;
    } cases[] = {
        {"1.5", true, 1.5f},   {"-0.25", true, -0.25f}, {"+2", true, 2.0f},    {"3", true, 3.0f},
        {"1e3", true, 1000.f}, {".5", true, 0.5f},      {"1e39", false, 0},    {"inf", false, 0},
        {"nan", false, 0},     {"1.5f", false, 0},      {"", false, 0},        {"1,5", false, 0},
    };
    for (const auto& c : cases) {
        QelScript::ClearFailures();
        float value = 7.0f;
        EXPECT_EQ(XSUCCEEDED(Token::ToNumber(c.token, value)), c.ok) << c.token;
        // Exact comparison works because the accepted values, such as 1.5 and -0.25, have exact
        // binary forms. "1e39" is well formed but above the largest float, about 3.4e38, so it is
        // refused like "inf".
        EXPECT_EQ(value, c.ok ? c.value : 7.0f) << c.token;
        EXPECT_EQ(LastFailure(), c.ok ? "" : Invalid("float", c.token)) << c.token;
    }
}

TEST(Token, BooleansHaveThreeSpellingsAndDigits)
{
    const struct {
        const char* token;
        HRESULT hr;
        bool value;
    } cases[] = {
        {"true", S_OK, true}, {"FALSE", S_OK, false}, {"Yes", S_OK, true}, {"no", S_OK, false},
        {"ON", S_OK, true},   {"off", S_OK, false},   {"1", S_OK, true},   {"0", S_OK, false},
        {"2", E_FAIL, false}, {"truthy", E_FAIL, false}, {"", E_FAIL, false},
    };
    for (const auto& c : cases) {
        QelScript::ClearFailures();
        // Starting from the opposite of the expected value catches a reader that answers S_OK
        // without writing.
        bool value = !c.value;
        EXPECT_EQ(Token::ToBool(c.token, value), c.hr) << c.token;
        if (c.hr == S_OK) {
            EXPECT_EQ(value, c.value) << c.token;
        }
    }
    // The empty token is the last row of the table, so its message is still the newest one here; a
    // new failing row behind it would change this text.
    EXPECT_EQ(LastFailure(), "QelScript::Token::ToBool : *** FAILURE ***\n\t...Invalid boolean value in token ''\n");
}

TEST(Token, PrintFReportsATextBeyondItsBuffer)
{
    QelScript::ClearFailures();
    EXPECT_STREQ(Token::PrintF("%f", 1.5).CStr(), "1.500000");
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);

    // Relies on 200 characters being more than the buffer takes. The text is cut to kBufferSize -
    // 1 characters, which leaves room for the terminator, and is still returned although the
    // overflow is reported.
    const std::string longText(200, 'z');
    const QelScript::Text cut = Token::PrintF("%s", longText.c_str());
    EXPECT_EQ(cut.GetLength(), Token::kBufferSize - 1);
    EXPECT_EQ(LastFailure(), "QelScript::Token::PrintF : *** FAILURE ***\n\t...token buffer overflow\n");
}

}  // namespace
