/*
 * Checks how attachment records are read from a group file, by index and by name, and what a miss
 * leaves behind. The fixture loads the same two groups before each test: one with its keys filled
 * in and one with several left out, which shows the defaults. The tests look at the recorded
 * checks as well as the results, to tell a quiet failure from a reported one.
 */
#include "Grubs/tests/ResourceGroupTestSupport.h"

#include <string>

namespace {

using namespace GrubsTest;

// The order matters: TopHat is read as index 0. Medal has no MappedPath, FEScaleMultiplier,
// FEOffset or ProgressRequired.
const char* const kAttachmentContent = R"(Content {
    Header { Version = 1; }
    TopHat { Type = GrubAttachment; Attachment { Name = "Top hat"; Desc = D; Resource = TopHatMesh;
             MappedPath = "hats:/"; MappedPath_HD = "hats:/hd/"; Locator = HatLocator; CoversHead = true;
             CoversEyes = false; CoversMouth = false; FEScaleMultiplier = 2; FEOffset { x = 1; y = 2; z = 3; }
             FEToyLocator = Shelf; ProgressRequired = Win1; } }
    Medal { Type = GrubAttachment; Attachment { Name = Medal; Desc = D; Resource = MedalMesh; Locator = Trinket1Locator;
            CoversHead = false; CoversEyes = false; CoversMouth = false; FEToyLocator = Shelf; } }
})";

class AttachmentGroupTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        ASSERT_EQ(Load(kAttachmentContent), S_OK);
        // Starts the count afresh after loading, so a failure count of 0 at the end of a test
        // speaks for the reads alone.
        QelScript::ClearFailures();
    }
};

TEST_F(AttachmentGroupTest, ARecordReadsItsKeysAndPrefersTheVariantsMappedPath)
{
    EXPECT_EQ(ResourceGroupMan::GetAttachmentCount(), 2u);
    const struct
    {
        const char* pszVariant;
        // Only "HD" has a key of its own, MappedPath_HD; "SD", null and the empty variant all fall
        // back to the plain MappedPath.
        const char* pszMappedPath;
    } cases[] = {{"HD", "hats:/hd/"}, {"SD", "hats:/"}, {nullptr, "hats:/"}, {"", "hats:/"}};
    for (const auto& c : cases) {
        GrubAttachmentInfo info;
        ASSERT_EQ(ResourceGroupMan::ReadAttachment(0, c.pszVariant, info), S_OK);
        EXPECT_STREQ(info.MappedPath, c.pszMappedPath) << (c.pszVariant ? c.pszVariant : "null");
        EXPECT_STREQ(info.GroupName, "TopHat");
        EXPECT_STREQ(info.Name, "Top hat");
        EXPECT_STREQ(info.Resource, "TopHatMesh");
        EXPECT_STREQ(info.Locator, "HatLocator");
        EXPECT_TRUE(info.CoversHead);
        EXPECT_FALSE(info.CoversEyes);
        EXPECT_EQ(info.FEScaleMultiplier, 2.0f);
        EXPECT_EQ(info.FEOffset.z, 3.0f);
        EXPECT_STREQ(info.ProgressRequired, "Win1");
    }

    GrubAttachmentInfo medal;
    // The group is called "Medal", so finding it as "MEDAL" shows that names match whatever their
    // case.
    ASSERT_EQ(ResourceGroupMan::FindEntryByName("MEDAL", "HD", medal), S_OK);
    EXPECT_EQ(medal.MappedPath, nullptr) << "the mapped path may be left out";
    EXPECT_EQ(medal.FEScaleMultiplier, 1.0f);
    EXPECT_FALSE(medal.CoversHead || medal.CoversEyes || medal.CoversMouth);
    EXPECT_EQ(QelScript::GetFailureCount(), 0u);
    EXPECT_TRUE(Checks().empty());
}

TEST_F(AttachmentGroupTest, AnUnknownNameFailsQuietlyAndAnIndexPastTheTableIsReported)
{
    GrubAttachmentInfo info;
    // A leftover name shows that a failed lookup still clears the record.
    info.Name = "stale";
    EXPECT_EQ(ResourceGroupMan::FindEntryByName("Monocle", "SD", info), E_FAIL);
    EXPECT_EQ(info.Name, nullptr);
    EXPECT_EQ(ResourceGroupMan::FindEntryByName(nullptr, "SD", info), E_FAIL);
    EXPECT_TRUE(Checks().empty());

    // The two groups have indices 0 and 1, so 2 is the first past the end.
    EXPECT_EQ(ResourceGroupMan::ReadAttachment(2, "SD", info), E_FAIL);
    // Compares the check's expression letter for letter, so rewording it in the reader means
    // changing it here too.
    EXPECT_EQ(Checks(), (std::vector<std::string>{"false && \"Attachment index it too high\""}));
}

}  // namespace
