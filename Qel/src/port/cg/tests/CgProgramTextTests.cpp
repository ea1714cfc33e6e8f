// The text handed to the driver: version line, defines, stage, array sizes, #line and the alias.
#include "port/cg/CgProgramText.h"

#include <gtest/gtest.h>

namespace {

using port::cg::BuildProgramText;
using port::cg::ParseDefineArgument;
using port::cg::ProgramStage;

TEST(CgProgramText, DefinesStageAndArraySizesSitBetweenTheVersionAndTheRest)
{
    // The repeated define settles two rules: the last value wins, but it stays at the place of the
    // first, so SHADOW_QUALITY comes out once, ahead of _ATI, with the value 1 and not 3. A define
    // without a value becomes 1, and -O3 leaves no trace.
    const char* args[] = {"-DSHADOW_QUALITY=3", "-O3", "-D_ATI", "-DFOO", "-DSHADOW_QUALITY=1", nullptr};
    // A parameter name need not be a valid macro name, so "[", "]" and "." each turn into "_":
    // Lights[0].x gives Lights_0__x, with two underscores from "].".
    const auto result = BuildProgramText("#version 330 compatibility\nvoid main(){}\n", ProgramStage::kVertex, args,
                                         {{"skinMatrixs", 24}, {"Lights[0].x", 2}});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.text,
              "#version 330 compatibility\n"
              "#define SHADOW_QUALITY 1\n"
              "#define _ATI 1\n"
              "#define FOO 1\n"
              "#define QEL_VERTEX_PROGRAM 1\n"
              "#define QEL_ARRAY_SIZE_skinMatrixs 24\n"
              "#define QEL_ARRAY_SIZE_Lights_0__x 2\n"
              "#line 2\n"
              "void main(){}\n");
}

TEST(CgProgramText, TheLineAfterTheVersionKeepsItsNumberPastCommentsAndBlankLines)
{
    const auto result = BuildProgramText("// header\n/* two\nlines */\n\n  #version 330 compatibility\nX", ProgramStage::kFragment,
                                         nullptr, {});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.text, "#version 330 compatibility\n#define QEL_FRAGMENT_PROGRAM 1\n#line 6\nX");
}

TEST(CgProgramText, RefusesTextsThatAreNotGlslOrTooLarge)
{
    // Valid apart from its size: the spaces alone fill 1 MiB and the version line takes it over.
    const std::string tooLarge = "#version 330 compatibility\n" + std::string(1024 * 1024, ' ');
    struct Case
    {
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"void main(){}", "port/cg: program text must be GLSL (#version …)"},
        {"", "port/cg: program text must be GLSL (#version …)"},
        {"/* unterminated #version 330", "port/cg: program text must be GLSL (#version …)"},
        {"// #version 330 compatibility", "port/cg: program text must be GLSL (#version …)"},
        {"#versio", "port/cg: program text must be GLSL (#version …)"},
        {tooLarge, "port/cg: program text is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        const auto result = BuildProgramText(c.text, ProgramStage::kVertex, nullptr, {});
        EXPECT_EQ(result.error, c.error) << c.text.substr(0, 40);
        // A refusal leaves no partial text; the fuzzer aborts on the same condition.
        EXPECT_EQ(result.text, "");
    }
}

TEST(CgProgramText, OnlyWellFormedDefinesBecomeText)
{
    struct Case
    {
        const char* arg;
        bool bKept;
        const char* name;
        const char* value;
    };
    // "-DA=" keeps an empty value, while "-DA" means 1. A line break in a name or value must
    // refuse the argument, or its remainder would become a directive of its own.
    const Case cases[] = {
        {"-DA", true, "A", "1"},
        {"-D_x9=a b(c)", true, "_x9", "a b(c)"},
        {"-DA=", true, "A", ""},
        {"-D", false, "", ""},
        {"-D9A", false, "", ""},
        {"-DA B=1", false, "", ""},
        {"-DA=1\n#define B 2", false, "", ""},
        {"-DA=\x7f", false, "", ""},
        {"-DA\n=1", false, "", ""},
        {"-UA", false, "", ""},
        {"DA", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto define = ParseDefineArgument(c.arg);
        ASSERT_EQ(define.has_value(), c.bKept) << c.arg;
        // Refused rows hold no pair to read.
        if (!define) continue;
        EXPECT_EQ(define->first, c.name);
        EXPECT_EQ(define->second, c.value);
    }
    // The same line-break case through the whole builder: the refused argument must not reach the
    // text.
    const char* args[] = {"-DA=1\n#define B 2", nullptr};
    const auto result = BuildProgramText("#version 330 compatibility\n", ProgramStage::kVertex, args, {});
    EXPECT_EQ(result.text.find("B 2"), std::string::npos);
}

TEST(CgProgramText, TheFlatColourCgTextBecomesItsGlslForm)
{
    const char* kCgText =
        "struct v2p {\tfloat4 Position     : POSITION;};struct p2f{\tfloat4 Color : COLOR;};uniform float4 "
        "ConstantColor =float4(1,0,1,1);void main(in v2p IN , out p2f OUT ){\tfloat4 fragColour = "
        "ConstantColor;\tOUT.Color = fragColour;}";
    const auto result = BuildProgramText(kCgText, ProgramStage::kFragment, nullptr, {});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.text.rfind("#version 330 compatibility\n", 0), 0u);
    EXPECT_NE(result.text.find("gl_FragColor = ConstantColor;"), std::string::npos);

    // Blanks around the known text are tolerated, but one extra semicolon is refused: this is a
    // match of one text, not a translation of Cg.
    const std::string respaced = "  " + std::string(kCgText) + "\n";
    EXPECT_EQ(BuildProgramText(respaced, ProgramStage::kFragment, nullptr, {}).error, "");
    EXPECT_NE(BuildProgramText(std::string(kCgText) + ";", ProgramStage::kFragment, nullptr, {}).error, "");
}

}  // namespace
