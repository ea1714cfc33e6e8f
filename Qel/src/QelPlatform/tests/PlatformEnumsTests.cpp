/*
 * Checks enum names and lookups, matches built from invitation pages, and the name of a null
 * block. The enum checks are rows of a table: each holds a function that produces a string, and
 * one parameterised test compares it with the expected text, so looked-up values are turned into
 * decimal text first. The match test builds its forms from script text, fills a page and reads the
 * fields back through the match, with a capture collecting the reports raised meanwhile.
 */
#include "PlatformTestSupport.h"

#include "QelPlatform/ClassId.h"
#include "QelPlatform/Impl/BlockImpl.h"
#include "QelPlatform/Impl/MatchImpl.h"
#include "QelPlatform/PlatformEnums.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace QelPlatform;
using PlatformTest::DictOf;
using PlatformTest::Reports;
using PlatformTest::ReportsOf;

struct EnumCase
{
    const char* pszCase;
    // Called in the test body and not while the table is built, so a failure belongs to its own
    // case. Returning text lets rows for different enum types share one struct.
    std::function<std::string()> answer;
    std::string expected;
};

class PlatformEnumTest : public ::testing::TestWithParam<EnumCase>
{
};

TEST_P(PlatformEnumTest, NamesAndValuesMatch)
{
    EXPECT_EQ(GetParam().answer(), GetParam().expected);
}

// Text that matches no name gives a fixed value per enum: 6 for MicModeEnum, which itself has no
// name. For BanTypeEnum it is 7, although 6 has no name either. Lookup ignores case, and a bare
// prefix such as "kBanType_" does not match.
const EnumCase kEnumCases[] = {
    {"MicModeName", [] { return std::string(Name(kMicMode_PushToTalk)); }, "kMicMode_PushToTalk"},
    {"MicModeLimitName", [] { return std::string(Name(static_cast<MicModeEnum>(6))); }, "[Invalid MicModeEnum]"},
    {"BanTypeWithoutAName", [] { return std::string(Name(static_cast<BanTypeEnum>(6))); }, "[Invalid BanTypeEnum]"},
    {"BanTypeName", [] { return std::string(Name(kBanType_TooYoung)); }, "kBanType_TooYoung"},
    {"InvolvedTypeName", [] { return std::string(Name(kInvolvedType_SinglePlayer_Match)); },
     "kInvolvedType_SinglePlayer_Match"},
    {"InvolvedTypeBeyond", [] { return std::string(Name(static_cast<InvolvedTypeEnum>(99))); },
     "[Invalid InvolvedTypeEnum]"},
    {"ClassIdName", [] { return std::string(Name(kClassId_Awarder)); }, "kClassId_Awarder"},
    {"ReservedClassId", [] { return std::string(Name(static_cast<ClassIdEnum>(23))); }, "[Invalid ClassIdEnum]"},
    {"LimitClassId", [] { return std::string(Name(kClassId_Limit)); }, "[Invalid ClassIdEnum]"},
    {"MicModeInLowerCase", [] { return std::to_string(Value<MicModeEnum>("kmicmode_pushtotalk")); }, "4"},
    {"MicModeOfNoName", [] { return std::to_string(Value<MicModeEnum>("loud")); }, "6"},
    {"BanTypeOfNoName", [] { return std::to_string(Value<BanTypeEnum>("kBanType_")); }, "7"},
    {"InvolvedTypeOfNull", [] { return std::to_string(Value<InvolvedTypeEnum>(nullptr)); }, "4"},
    {"ClassIdOfAKind", [] { return std::to_string(Value<ClassIdEnum>("KCLASSID_DATAPAGE")); }, "19"},
};

// The case text becomes part of the test's name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Enums, PlatformEnumTest, ::testing::ValuesIn(kEnumCases),
                         [](const ::testing::TestParamInfo<EnumCase>& info) { return info.param.pszCase; });

// BadInvite gives TargetMatchData the wrong kind and leaves out AppletMatchData and
// InvitedGamerCode.
const char* const kInviteForms = R"(data_forms {
    Invite {
        ConfabCode = kClassId_Uint64; TargetMatchData = kClassId_DataPage;
        AppletMatchData = kClassId_DataPage; InvitedGamerCode = kClassId_Uint64;
    }
    BadInvite { ConfabCode = kClassId_Uint64; TargetMatchData = kClassId_Uint32; }
    MatchData { n = kClassId_Uint32; }
})";

TEST(MatchTest, AMatchFromAnInvitationTakesItsFields)
{
    const Handle<DataDictImpl> dict = DictOf(kInviteForms);
    const Handle<DataPageImpl> invite = dict->CreatePage("Invite");
    const Handle<DataPageImpl> applet = dict->CreatePage("MatchData");
    // TargetMatchData is left unset on purpose: a field that exists but is empty must give a null
    // page without a report.
    invite->Set("ConfabCode", uint64_t{0x0110000100000042u});
    invite->Set("AppletMatchData", applet);
    invite->Set("InvitedGamerCode", uint64_t{77});

    QelAssertCapture capture;
    const Handle<MatchImpl> match = MatchImpl::FromPage(invite);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->GetConfabCode(), 0x0110000100000042u);
    EXPECT_FALSE(match->GetTargetMatchData()) << "the empty field gives no page";
    EXPECT_EQ(match->GetAppletMatchData().Get(), applet.Get());
    EXPECT_EQ(match->GetInvitedGamerCode(), 77u);
    EXPECT_TRUE(capture.Entries().empty());

    // The same capture is still open and was empty until here, so the three reports below all come
    // from this page: one for the field of the wrong kind and two for the absent ones. A match is
    // still made, with null or zero in those fields.
    const Handle<MatchImpl> bad = MatchImpl::FromPage(dict->CreatePage("BadInvite"));
    EXPECT_FALSE(bad->GetTargetMatchData());
    EXPECT_EQ(bad->GetInvitedGamerCode(), 0u);
    EXPECT_EQ(ReportsOf(capture), (Reports(3, {"Res == kResult_Success", "DataPageImpl"})));
    EXPECT_FALSE(MatchImpl::FromPage(Handle<DataPageImpl>()));
}

TEST(BlockTest, ANullBlockHasTheInvalidName)
{
    EXPECT_STREQ(BlockImpl::NameOf(Handle<BlockImpl>()).CStr(), "[Invalid Block]");
}

}  // namespace
