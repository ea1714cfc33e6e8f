/*
 * Checks how ThemeMan finds the current theme, reads its keys, and loads and releases its bundles,
 * sounds and colours. Rendering and bundle loading are fakes that write their calls into one
 * shared log, and a test compares that log with the sequence it expects. The fixture parks the
 * live match, installs hooks and a log stream, and undoes the match swap and the logging in
 * TearDown. A test usually feeds group text to UseGroups, which rebuilds the group manager, names
 * the land's theme and empties the logs, and then calls ThemeMan. ThemeMan is called through
 * static functions and remembers which theme fills which slot, so steps inside a test build on the
 * ones before.
 */
#include "Grubs/tests/CallLog.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/tests/RenderDoubles.h"
#include "Grubs/tests/ResourceGroupTestSupport.h"
#include "Grubs/tests/SoundTestSupport.h"

#include "Grubs/Match/MatchSpec.h"
#include "Grubs/Landscape/PreviewLandData.h"
#include "Grubs/Match/UserTeamData.h"

#include "QelScript/QelScript.h"
#include "XBase/QelLoggingHooks.h"
#include "XBase/XMemStorage.h"
#include "app/TaskManager.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace GrubsTest;
using QelScript::HashName;

// A theme with every key; its texts carry the theme's name.
std::string FullTheme(const std::string& name, const std::string& extra = "")
{
    // An @ stands for the theme's name, the group's own name at the very start included: for
    // "Beach", "bundles:/@Land.bdl" becomes "bundles:/BeachLand.bdl". The extra text goes in just
    // before the Theme block closes, ahead of the replacement, so an @ in it is replaced too.
    std::string text = R"(@ { Type = Theme; Theme {
        BundleName = "bundles:/@.bdl"; ExtrasBundleName = "bundles:/@Extras.bdl";
        LandscapeBundleName = "bundles:/@Land.bdl"; PreviewBundle = "bundles:/@Preview.bdl";
        Skylight = @Sky; WaterReflection = @Water; WaterReflectionCavern = @Cave; RippleColour = @Ripples;
        ColourAdjustGrid = @Grade; MusicTrack = "@Music/Tune"; MusicSoundGroup = @Music; AmbientTrack = @Waves;
        AmbientReverb = @Reverb; AmbientSoundGroup = @Ambience; PhysicsSoundGroup = @Thuds; IntroTrack = @Intro;
        ShadowColor { red = 51; green = 102; blue = 153; alpha = 255; }
        WaterColour { red = 0; green = 0; blue = 255; alpha = 51; }
        DynamicWaterColour { red = 1; green = 2; blue = 3; alpha = 4; }
        BackgroundColour { red = 5; green = 6; blue = 7; alpha = 8; }
        ThemeColour { red = 9; green = 10; blue = 11; alpha = 12; }
        LandscapeColourTop { red = 255; green = 0; blue = 0; alpha = 255; }
        LandscapeColourBottom { red = 0; green = 255; blue = 0; alpha = 255; }
        FastShaderColourScale = 2.5; NativeWidth = 1920; NativeHeight = 1080; ForegroundUniform = 0.25;
        BarrierType = Water; CrustMappedPath = "crust:/@"; LandscapeDrownParticle = @Splash;
        Physics { Objects { Barrel { } } Friction = 0.5; GravityFactor = 1; Restitution = 0.2; }
        Dof { Near = 1; } Debris = @Debris;
        FrontendResource = @Fe; MappedPath = "themes:/@"; DrawingResource = @Drawing; PreviewBorder = @Border;
        Title = "@ title";
        )" + extra + "} }\n";
    // The search resumes behind the inserted name: with "Beach" put in at 0 it goes on from 5. A
    // name that itself held an @ would therefore not be expanded again, and the loop still ends.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + name.size()))
        text.replace(at, 1, name);
    return text;
}

// A match in plain values, turned into the live specification by UseMatch. Left at its defaults it
// has no teams, no alliances, no fort, no cavern and no campaign.
struct MatchFacts
{
    uint32_t uLandscapeType = 0;
    bool bFort = false;
    bool bCavern = false;
    // The index is the team and the value its alliance, and the length is the number of teams. {1,
    // 0, 1} puts teams 0 and 2 in alliance 1 and team 1 in alliance 0.
    std::vector<uint32_t> teamAlliances;
    // Kept apart from teamAlliances, so that a test can ask for an alliance that no team belongs
    // to.
    uint32_t uAlliances = 0;
    std::vector<std::string> teamForts;
    std::string campaign;
    std::string mission;
};

// Makes the live match specification one that holds just these facts, in one current round.
void UseMatch(const MatchFacts& m)
{
    auto pFresh = std::make_unique<MatchSpecImage>();  // large: kept off the stack
    // The former live match ends up in pFresh and is destroyed on return. A match that must
    // survive has to be swapped out beforehand, as SetUp does.
    MatchSpec::Swap(*pFresh);
    MatchSpec::SetNumRounds(1);
    g_Ms.CurrentRound = 0;
    MatchSpec::SetPlayMode(0, m.uLandscapeType);
    MatchSpec::SetLandFlag1(m.bFort);
    MatchSpec::SetLandFlag5(m.bCavern);
    MatchSpec::SetNumTeams(static_cast<uint32_t>(m.teamAlliances.size()));
    // The fort list may be shorter than the team list; a team without an entry keeps what the
    // fresh image holds.
    for (uint32_t uTeam = 0; uTeam < m.teamForts.size(); ++uTeam) MatchSpec::SetFortGID(uTeam, m.teamForts[uTeam].c_str());
    MatchSpec::SetNumAlliances(m.uAlliances);
    // Turns the team-to-alliance list round. For {1, 0, 1} and two alliances, alliance 0 gets {1}
    // and alliance 1 gets {0, 2}, so slots run in rising team order. A team whose alliance number
    // is not below uAlliances lands in none.
    for (uint32_t uAlliance = 0; uAlliance < m.uAlliances; ++uAlliance) {
        std::vector<uint32_t> members;
        for (uint32_t uTeam = 0; uTeam < m.teamAlliances.size(); ++uTeam)
            if (m.teamAlliances[uTeam] == uAlliance) members.push_back(uTeam);
        MatchSpec::SetNumAllianceTeams(uAlliance, static_cast<uint32_t>(members.size()));
        for (uint32_t uSlot = 0; uSlot < members.size(); ++uSlot) MatchSpec::SetAllianceTeam(uAlliance, uSlot, members[uSlot]);
    }
    MatchSpec::SetCampaignName(m.campaign.c_str());
    MatchSpec::SetMissionName(m.mission.c_str());
}

PreviewLandData g_ThemeTestLand;
// The hook's lambda captures nothing, so a test steers its answer through this flag and the hash
// below. Both outlive a test, which is why SetUp clears the flag.
bool g_bEditor = false;
uint32_t g_uEditorTheme = 0;

void InstallThemeHooks()
{
    g_LandData = &g_ThemeTestLand;
    GameHooks& hooks = GetGameHooks();
    // The return value says whether the editor's theme counts. The hash is written in both cases,
    // so a caller has to look at the result first.
    hooks.pfnGetEditorThemeHash = [](uint32_t* puHash) {
        *puHash = g_uEditorTheme;
        return g_bEditor;
    };
}

// The game's log, as the engine channel's information stream.
XMemoryStream* g_pLogCapture = nullptr;
// Only the information output gets a stream; the other outputs get null. The stream is looked up
// on each call, so a null g_pLogCapture simply means nothing is captured.
const QelLoggingHooks kThemeLogHooks = {
    [] { return S_OK; }, [] { return S_OK; }, [](bool, XLogOutput, const char*) -> IXSequentialStream* { return nullptr; },
    [](IXSequentialStream*) {},
    [](XLogOutput output) -> IXSequentialStream* { return output == kLogOutput_Information ? g_pLogCapture : nullptr; },
};

// Fixture for the theme tests, built on the resource group one. It adds the themes' sound, a fake
// graphics manager, fake texture descriptors and a captured log, and it keeps the match that was
// live before the test so that it can be put back.
class ThemeManTest : public ResourceGroupTest
{
protected:
    void SetUp() override
    {
        ResourceGroupTest::SetUp();
        // Parks the match that was live before the test. This has to come before UseMatch, which
        // destroys whatever it swaps out.
        MatchSpec::Swap(*m_pOutsideMatch);
        UseMatch(MatchFacts());
        // The test land is a global shared by the tests, so a theme chosen by an earlier one must
        // not leak into this one.
        g_ThemeTestLand.m_ThemeHash = 0;
        g_bEditor = false;
        InstallThemeHooks();
        sound = ThemeSound();
        // The raw pointer is kept so that a test can fill failingBundles and make chosen loads
        // fail.
        grm = Provide(CLSID_XGraphicalResourceManager, new FakeGraphicalResourceManager);
        // These names have to match the ones ThemeMan looks up letter for letter, because a
        // texture whose descriptor is not found is left alone without a report.
        for (const char* pszTexture : {"ThemeSkylight", "WaterRefection", "ThemeRipplesColour", "ColourAdjustGrid"})
            rendering.descriptors[pszTexture] = new FakeDescriptor;
        // Setting a colour uniform never creates it, so both are made here, as zeros. Without them
        // the colours that a load writes would have nowhere to go.
        ThemeMan::CreateWaterColourUniform(0, 0, 0, 0);
        ThemeMan::CreateShadowColourUniform(0, 0, 0, 0);
        logCapture = XMemoryStream::Create();
        // The pointer is set before the hooks go in, and TearDown takes the hooks out before
        // clearing it, so the hooks hand out a live stream for as long as they are installed.
        g_pLogCapture = logCapture;
        m_pOldLogHooks = QelSetLoggingHooks(&kThemeLogHooks);
        // Drops whatever the setup itself logged, so that a test's expected list starts with its
        // own first call.
        CallLog().clear();
    }

    void TearDown() override
    {
        QelSetLoggingHooks(m_pOldLogHooks);
        g_pLogCapture = nullptr;
        // The second swap brings the parked match back; the test's own image goes into
        // m_pOutsideMatch and is freed with the fixture.
        MatchSpec::Swap(*m_pOutsideMatch);
        g_LandData = nullptr;
        // The sound was set up after the base fixture, so it is taken down before it.
        sound.reset();
        ResourceGroupTest::TearDown();
    }

    // The themes' sound: their music events, ambient and physics groups and reverbs, none loaded.
    static std::unique_ptr<SoundTestScope> ThemeSound()
    {
        SoundTestScope::Options options;
        options.bSoundMan = false;
        options.bRegisterSoundClass = false;
        // The music groups start unloaded, so that a test can see ThemeMan load them.
        options.unloadedGroups = {"BeachMusic", "ArcticMusic"};
        // The names built here, such as BeachAmbience, BeachThuds and BeachReverb, are the ones
        // FullTheme writes into its sound keys. Just Beach and Arctic have them, so a test that
        // loads sound for a theme of another name needs its sounds added here.
        for (const char* pszTheme : {"Beach", "Arctic"})
            options.extra += std::string("Group { Path = \"") + pszTheme + "Ambience\"; } Group { Path = \"" + pszTheme +
                             "Thuds\"; } Reverb { Name = \"" + pszTheme + "Reverb\"; Environment = 1; }\n";
        // The events carry the names that FullTheme gives as MusicTrack, "Beach" giving
        // "BeachMusic/Tune".
        return std::make_unique<SoundTestScope>(
            std::vector<SoundTestEvent>{{"BeachMusic/Tune", 0, true}, {"ArcticMusic/Tune", 0, true}}, options);
    }
    bool IsLoaded(const char* pszGroup) const { return sound->Resources().IsGroupLoaded(pszGroup); }
    std::string Reverb() const { return sound->Audio().GetEventSystem()->GetAmbientReverb().name.CStr(); }
    // Music plays on track 0; the name is empty until the music part has been loaded.
    std::string MusicEvent() const { return sound->Resources().GetTrack(0).event.CStr(); }

    // A manager holding only this file's groups; the land's theme is the first theme named.
    void UseGroups(const std::string& groupsText, const char* pszLandTheme)
    {
        // The old manager is let go before the new one is built, so the fixture does not hold two
        // at once.
        groups = nullptr;
        groups = new ResourceGroupMan();
        // A failed assertion leaves only this helper, not the calling test; the land's theme and
        // the logs then stay as they were.
        ASSERT_EQ(Load("Groups { " + groupsText + " }"), S_OK);
        // The land may name a theme that is not among the groups. The test without a theme relies
        // on that.
        g_ThemeTestLand.m_ThemeHash = HashName(pszLandTheme);
        // Cleared after loading, so that checks, failures and calls counted later come from
        // ThemeMan and not from parsing the groups.
        asserts.Clear();
        QelScript::ClearFailures();
        CallLog().clear();
    }

    // A theme of one block body, made current.
    void UseThemeBody(const std::string& body) { UseGroups("Only { Type = Theme; Theme { " + body + " } }", "Only"); }

    // The uniform must already exist. SetUp makes both colour uniforms, and a test that empties
    // the container must not ask here afterwards.
    std::vector<float> Uniform(const char* pszName) { return rendering.context->uniforms[pszName].value->value; }

    std::string LoggedText()
    {
        uint32_t uEnd = 0;
        // Seeking by 0 from the current place moves nothing and yields the position, which after
        // writing is the length of the text. The buffer needs no terminating zero, as the string
        // is built from that length.
        logCapture->Seek(0, kSeekCurrent, &uEnd);
        XStreamMapping mapping{};
        logCapture->GetMapping(&mapping);
        return std::string(reinterpret_cast<const char*>(mapping.pData), uEnd);
    }

    std::unique_ptr<SoundTestScope> sound;
    FakeGraphicalResourceManager* grm = nullptr;
    FakeGameRendering rendering;
    QelPtr<XMemoryStream> logCapture;

private:
    const QelLoggingHooks* m_pOldLogHooks = nullptr;
    std::unique_ptr<MatchSpecImage> m_pOutsideMatch = std::make_unique<MatchSpecImage>();
};

// ---- Lookup ----------------------------------------------------------------------------------

TEST_F(ThemeManTest, TheCurrentThemeFollowsTheEditorOrTheLand)
{
    UseGroups(FullTheme("Beach") + FullTheme("Arctic"), "Beach");
    EXPECT_STREQ(ThemeMan::GetThemeName(), "Beach");
    // The group is called Arctic, so finding it by the hash of "ARCTIC" shows that names are
    // hashed without regard to case.
    g_ThemeTestLand.m_ThemeHash = HashName("ARCTIC");
    EXPECT_STREQ(ThemeMan::GetThemeName(), "Arctic");
    g_ThemeTestLand.m_ThemeHash = 0;
    EXPECT_STREQ(ThemeMan::GetThemeName(), "Arctic") << "no land theme keeps the cached one";

    g_bEditor = true;
    g_uEditorTheme = HashName("Beach");
    // Land and editor name different themes here, so Beach can only be the editor's answer.
    g_ThemeTestLand.m_ThemeHash = HashName("Arctic");
    EXPECT_STREQ(ThemeMan::GetThemeName(), "Beach");
    g_bEditor = false;
    // Nothing has been reported so far: a land without a theme is a normal state, while an unknown
    // theme, tried next, raises a check.
    EXPECT_TRUE(Checks().empty());

    g_ThemeTestLand.m_ThemeHash = HashName("Jungle");
    EXPECT_STREQ(ThemeMan::GetThemeName(), "Beach") << "an unknown theme falls back to the first";
    EXPECT_EQ(Checks(), std::vector<std::string>{"Could not find the theme group"});
}

// The only group is a fort, so the manager is not empty and yet holds no theme. Readers must then
// give fixed values instead of touching a missing tree.
TEST_F(ThemeManTest, WithoutAThemeEveryReaderAnswersItsDefault)
{
    UseGroups("Castle { Type = Fort; }", "Beach");
    EXPECT_EQ(ThemeMan::FindTheme(), nullptr);
    EXPECT_STREQ(ThemeMan::GetThemeName(), "");
    EXPECT_EQ(ThemeMan::GetFastShaderColourScale(), 1.7f);
    EXPECT_EQ(ThemeMan::GetNativeWidth(), 2048u);
    EXPECT_EQ(ThemeMan::GetWindParticleGap(), 7000u);
    EXPECT_TRUE(ThemeMan::GetWindParticleSolid());
    EXPECT_FALSE(ThemeMan::IsCloudBarrier());
    EXPECT_TRUE(ThemeMan::GetBarrierType().IsEmpty());
    EXPECT_EQ(ThemeMan::GetWaterColour().b, 0.0f);
    // The readers above have raised checks of their own; dropping them leaves exactly what the
    // next two calls raise.
    asserts.Clear();
    EXPECT_EQ(ThemeMan::GetPhysicsObjects(), nullptr);
    EXPECT_EQ(ThemeMan::GetDofTweaks(), nullptr);
    const std::string noThemes = "g_pTheme != 0 && \"No Theme Descriptions have been loaded!\"";
    // Each of the two calls reports twice: first the lookup that finds no themes, then the reader
    // that gets a null theme.
    EXPECT_EQ(Checks(), (std::vector<std::string>{noThemes, "pTheme", noThemes, "pTheme"}));
}

// A newer file replaces the theme's group; the cache never points at the freed tree.
TEST_F(ThemeManTest, AReplacedThemeGroupIsFoundAgain)
{
    UseGroups(FullTheme("Beach"), "Beach");
    EXPECT_EQ(ThemeMan::GetNativeWidth(), 1920u);
    // The newer version number makes this group replace the Beach loaded before. Reading 640
    // instead of 1920 shows that the value comes from the new tree.
    Load("Newer { Header { Version = 5; } Beach { Type = Theme; Theme { NativeWidth = 640; } } }");
    EXPECT_EQ(ThemeMan::GetNativeWidth(), 640u);
    // With no land theme the lookup would normally keep the cached one. A null result after the
    // manager is replaced therefore shows that the cache did not outlive the old groups.
    g_ThemeTestLand.m_ThemeHash = 0;
    groups = nullptr;
    groups = new ResourceGroupMan();
    EXPECT_EQ(ThemeMan::FindTheme(), nullptr);
}

TEST_F(ThemeManTest, ThemesAreDescribedListedAndPicked)
{
    UseGroups(FullTheme("Beach") + FullTheme("Arctic") + "Castle { Type = Fort; }", "Beach");
    ThemeInfo info;
    ASSERT_EQ(ThemeMan::GetThemeInfoByName("arctic", info), S_OK);
    EXPECT_STREQ(info.GroupName, "Arctic");
    EXPECT_EQ(info.NameHash, HashName("Arctic"));
    EXPECT_EQ(info.GroupIndex, 1u);
    EXPECT_STREQ(info.MappedPath, "themes:/Arctic");
    EXPECT_STREQ(info.Title, "Arctic title");
    EXPECT_STREQ(info.PreviewBorder, "ArcticBorder");

    // Castle exists but is a fort, so the lookup fails without a check. The info still holds
    // Arctic from the call above, and the failure has to wipe it rather than leave stale pointers.
    EXPECT_EQ(ThemeMan::GetThemeInfoByHash(HashName("Castle"), info), E_FAIL);
    EXPECT_EQ(info.GroupName, nullptr);
    EXPECT_EQ(info.NameHash, 0u);
    EXPECT_EQ(info.Title, nullptr);
    EXPECT_EQ(info.GroupIndex, 0u);
    EXPECT_TRUE(Checks().empty());
    // The index counts themes only: three groups are loaded, yet 2 is already past the end.
    EXPECT_EQ(ThemeMan::GetThemeInfo(info, 2), E_FAIL);
    EXPECT_EQ(Checks(), std::vector<std::string>{"uResourceGroupIndex < rGroups.size()"});

    UserTeamData team;
    // Themes are added in the order they were loaded, and the fort is passed over.
    ThemeMan::AddAllThemes(team);
    ASSERT_EQ(team.GetNumThemeHashes(), 2u);
    EXPECT_EQ(team.GetThemeHash(0), HashName("Beach"));
    EXPECT_EQ(team.GetThemeHash(1), HashName("Arctic"));

    const QelPtr<TaskManager> taskManager = new TaskManager();
    taskManager->SetUpdateType(kUpdateTypeGraphical);
    // The next logical number is noted before the picks and compared after them; a pick that drew
    // from that generator would shift it and could put the game's logic out of step.
    const uint32_t uLogicalBefore = taskManager->GetLogicalRandomState().Next();
    std::set<uint32_t> picked;
    // If both themes are equally likely, 40 picks miss one of them with a chance of 2 in 2 to the
    // power 40, about two in a million million, so the test does not fail by bad luck in practice.
    for (int i = 0; i < 40; ++i) picked.insert(ThemeMan::PickRandomTheme());
    EXPECT_EQ(picked, (std::set<uint32_t>{HashName("Beach"), HashName("Arctic")}));
    EXPECT_EQ(taskManager->GetLogicalRandomState().Next(), uLogicalBefore) << "the logical generator is not used";
}

// ---- Keys ------------------------------------------------------------------------------------

TEST_F(ThemeManTest, WindParticleKeysAreBoundedAndDefaulted)
{
    // One theme body and the four values its readers must give.
    struct Case
    {
        const char* pszBody;
        uint32_t uGap, uMax;
        bool bSolid;
        float fTilt;
    };
    // The gap is held between 1000 and 7000, so 500 becomes 1000 and 9000 becomes 7000, and a
    // missing gap gives 7000. The particle count is capped at 20, so 50 becomes 20 while 7 stays,
    // and a missing count gives 3. Solid is true for a value other than 0, as the 2 shows, and
    // also when the key is missing.
    const Case cases[] = {
        {"", 7000, 3, true, 1.0f},
        {"WindParticleGap = 500; MaxWindParticles = 50; WindParticleSolid = 0; WindParticleTilt = 0.5;", 1000, 20, false, 0.5f},
        {"WindParticleGap = 9000; MaxWindParticles = 7; WindParticleSolid = 2;", 7000, 7, true, 1.0f},
        {"WindParticleGap = 4000; MaxWindParticles = 20;", 4000, 20, true, 1.0f},
    };
    for (const Case& c : cases) {
        UseThemeBody(c.pszBody);
        EXPECT_EQ(ThemeMan::GetWindParticleGap(), c.uGap) << c.pszBody;
        EXPECT_EQ(ThemeMan::GetMaxWindParticles(), c.uMax) << c.pszBody;
        EXPECT_EQ(ThemeMan::GetWindParticleSolid(), c.bSolid) << c.pszBody;
        EXPECT_EQ(ThemeMan::GetWindParticleTilt(), c.fTilt) << c.pszBody;
        EXPECT_TRUE(Checks().empty());
        EXPECT_EQ(QelScript::GetFailureCount(), 0u) << "the wind keys are optional";
    }
}

TEST_F(ThemeManTest, MissingKeysAreReportedAndGiveTheirDefaults)
{
    // The one colour given lacks its alpha. It then counts as missing as a whole: red reads 0, not
    // 1.
    UseThemeBody("DynamicWaterColour { red = 1; green = 2; blue = 3; }");
    EXPECT_EQ(ThemeMan::GetNativeWidth(), 2048u);
    EXPECT_EQ(ThemeMan::GetNativeHeight(), 1024u);
    EXPECT_EQ(ThemeMan::GetForegroundUniform(), 0.0f);
    EXPECT_EQ(ThemeMan::GetFastShaderColourScale(), 1.7f);
    EXPECT_TRUE(ThemeMan::GetCrustMappedPath().IsEmpty());
    EXPECT_EQ(ThemeMan::GetDynamicWaterColour().r, 0u);
    EXPECT_EQ(ThemeMan::GetThemeColour().a, 0u);
    EXPECT_EQ(ThemeMan::GetPhysicsObjects(), nullptr);
    EXPECT_EQ(ThemeMan::GetDofTweaks(), nullptr);
    // The checks appear in the order of the calls above. Nine readers were called but eight checks
    // are listed, so not every missing key raises one; the tree's own failure count below is
    // separate again, at seven.
    EXPECT_EQ(Checks(), (std::vector<std::string>{"XSUCCEEDED(hRes)", "XSUCCEEDED(hRes)", "XSUCCEEDED(hRes)",
                                                  "XSUCCEEDED(hRes)", "XSUCCEEDED(hRet)", "XSUCCEEDED(hRes)",
                                                  "pPhysics", "Theme does not contain a DOF block"}));
    EXPECT_EQ(QelScript::GetFailureCount(), 7u) << "each missing key is named by the tree";
}

TEST_F(ThemeManTest, PresentKeysReadAsTheirKinds)
{
    UseGroups(FullTheme("Beach"), "Beach");
    EXPECT_EQ(ThemeMan::GetNativeWidth(), 1920u);
    EXPECT_EQ(ThemeMan::GetNativeHeight(), 1080u);
    EXPECT_EQ(ThemeMan::GetForegroundUniform(), 0.25f);
    EXPECT_EQ(ThemeMan::GetFastShaderColourScale(), 2.5f);
    EXPECT_STREQ(ThemeMan::GetCrustMappedPath().CStr(), "crust:/Beach");
    EXPECT_STREQ(ThemeMan::GetLandscapeDrownParticle().CStr(), "BeachSplash");
    ASSERT_NE(ThemeMan::GetPhysicsObjects(), nullptr);
    // FullTheme lists a single object, Barrel.
    EXPECT_EQ(ThemeMan::GetPhysicsObjects()->GetCount(), 1u);
    ASSERT_NE(ThemeMan::GetDofTweaks(), nullptr);

    // Colours of this type keep the bytes as written in the theme, 1 to 4 here.
    const XColor4ub dynamic = ThemeMan::GetDynamicWaterColour();
    EXPECT_EQ(dynamic.r, 1u);
    EXPECT_EQ(dynamic.a, 4u);
    EXPECT_EQ(ThemeMan::GetBackgroundColour().g, 6u);
    EXPECT_EQ(ThemeMan::GetThemeColour().b, 11u);
    // Colours of this type are scaled to the range 0 to 1 by dividing by 255: 51 gives 0.2 and an
    // alpha of 255 gives exactly 1.
    const XColor4f shadow = ThemeMan::GetShadowColour();
    EXPECT_EQ(shadow.r, 51 / 255.0f);
    EXPECT_EQ(shadow.g, 102 / 255.0f);
    EXPECT_EQ(shadow.a, 1.0f);
    EXPECT_EQ(ThemeMan::GetWaterColour().a, 51 / 255.0f);
    XColor4f top{}, bottom{};
    // The top is pure red and the bottom pure green in FullTheme, so swapped results would show at
    // once.
    ThemeMan::GetLandscapeColours(top, bottom);
    EXPECT_EQ(top.r, 1.0f);
    EXPECT_EQ(bottom.g, 1.0f);
    EXPECT_EQ(bottom.r, 0.0f);
    EXPECT_TRUE(Checks().empty());
}

// The comparison ignores case, but the name itself is handed back as written: "CLOUD" counts as
// cloud and still reads "CLOUD".
TEST_F(ThemeManTest, OnlyACloudBarrierIsCloudInAnyCase)
{
    for (const auto& [pszBarrier, bCloud] : {std::pair{"cloud", true}, std::pair{"CLOUD", true},
                                             std::pair{"Water", false}, std::pair{"Lava", false}}) {
        UseThemeBody(std::string("BarrierType = ") + pszBarrier + ";");
        EXPECT_EQ(ThemeMan::IsCloudBarrier(), bCloud) << pszBarrier;
        EXPECT_STREQ(ThemeMan::GetBarrierType().CStr(), pszBarrier);
    }
    EXPECT_TRUE(Checks().empty());
}

TEST_F(ThemeManTest, TracksNeedTheThemesSoundsLoaded)
{
    UseGroups(FullTheme("Beach"), "Beach");
    EXPECT_STREQ(ThemeMan::GetIntroTrack().CStr(), "BeachIntro");
    // Asking before the sound part is loaded still returns the name, but raises one check.
    EXPECT_EQ(Checks().size(), 1u);
    // Loading the sound part fills the sound slot with Beach, and from then on the track readers
    // are quiet.
    ASSERT_EQ(ThemeMan::LoadResources(ThemeMan::kMask_Sound, HashName("Beach")), S_OK);
    asserts.Clear();
    EXPECT_STREQ(ThemeMan::GetAmbientTrack().CStr(), "BeachWaves");
    EXPECT_STREQ(ThemeMan::GetIntroTrack().CStr(), "BeachIntro");
    EXPECT_TRUE(Checks().empty());
}

// ---- Resources -------------------------------------------------------------------------------

TEST_F(ThemeManTest, ARoundsLoadsTakeEachPartOnceAndAlwaysRefreshTheColours)
{
    UseGroups(FullTheme("Beach"), "Beach");
    const uint32_t uBeach = HashName("Beach");
    // The mask 0xB is the sum of 1 for the landscape, 2, which loads nothing, and 8 for sound.
    // Music, bit 4, is left out on purpose and tested further down.
    ASSERT_EQ(ThemeMan::LoadResources(0xB, uBeach), S_OK);
    // The bundles come first, then the four textures, each a surface followed by its proxies.
    // Loading sound leaves no entry in this log, so it is checked through the groups and the
    // reverb.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{
                             "load bundles:/Beach.bdl", "load bundles:/BeachExtras.bdl", "load bundles:/BeachLand.bdl",
                             "surface BeachSky", "proxies", "surface BeachWater", "proxies", "surface BeachRipples",
                             "proxies", "surface BeachGrade", "proxies"}));
    EXPECT_TRUE(IsLoaded("BeachAmbience"));
    EXPECT_TRUE(IsLoaded("BeachThuds"));
    EXPECT_EQ(Reverb(), "BeachReverb");
    EXPECT_EQ(rendering.ImageOf("ThemeSkylight"), "BeachSky");
    EXPECT_EQ(rendering.ImageOf("ColourAdjustGrid"), "BeachGrade");
    EXPECT_EQ(Uniform("Themeshadowcolour"), (std::vector<float>{51 / 255.0f, 102 / 255.0f, 153 / 255.0f, 1.0f}));
    EXPECT_EQ(Uniform("ThemeWaterColour"), (std::vector<float>{0.0f, 0.0f, 1.0f, 51 / 255.0f}));
    EXPECT_EQ(ThemeMan::GetLoadedTheme(ThemeMan::kLoadedType_Landscape), uBeach);
    EXPECT_EQ(ThemeMan::GetLoadedTheme(ThemeMan::kLoadedType_Sound), uBeach);
    // The hash of an empty name marks a slot that no theme fills.
    EXPECT_EQ(ThemeMan::GetLoadedTheme(ThemeMan::kLoadedType_Music), HashName(""));
    // Each part is released before it is loaded, even when its slot is empty. That writes one line
    // per part, with the part's mask and the theme's hash, although no bundle is unloaded.
    EXPECT_EQ(LoggedText(), "ThemeMan::UnloadResources: 1 " + std::to_string(uBeach) +
                                "\nThemeMan::UnloadResources: 8 " + std::to_string(uBeach) + "\n");

    CallLog().clear();
    // Both uniforms are spoilt with 9s. The second load finds its parts already held and makes no
    // calls, so the right colours can only return if they are written on every load.
    rendering.context->uniforms["ThemeWaterColour"].value->SetValue(9, 9, 9, 9);
    rendering.context->uniforms["Themeshadowcolour"].value->SetValue(9, 9, 9, 9);
    ASSERT_EQ(ThemeMan::LoadResources(0xB, uBeach), S_OK);
    EXPECT_TRUE(CallLog().empty());
    EXPECT_EQ(Uniform("ThemeWaterColour")[2], 1.0f);
    EXPECT_EQ(Uniform("Themeshadowcolour")[0], 51 / 255.0f);

    EXPECT_TRUE(MusicEvent().empty());
    ASSERT_EQ(ThemeMan::LoadResources(ThemeMan::kMask_Music, uBeach), S_OK);
    EXPECT_EQ(MusicEvent(), "BeachMusic/Tune");
    EXPECT_TRUE(IsLoaded("BeachMusic"));
    EXPECT_TRUE(sound->Playing().empty()) << "made on track 0, not started";
    // Bit 2 by itself is accepted and succeeds.
    EXPECT_EQ(ThemeMan::LoadResources(0x2, uBeach), S_OK);
    EXPECT_TRUE(CallLog().empty()) << "mask bit 0x2 loads nothing";
    EXPECT_TRUE(Checks().empty());
}

// The theme's own two bundles are loaded for every match here; which landscape bundles follow
// depends on the match. Each row loads under its own match, compares, and unloads again.
TEST_F(ThemeManTest, TheLandscapeBundlesFollowTheMatch)
{
    UseGroups(FullTheme("Beach") + R"(
        Keep { Type = Fort; Fort { GameName = KeepFort; } }
        Tower { Type = Fort; Fort { GameName = TowerFort; } }
        Isle { Type = Campaign; CampaignData { } CampaignGuiData { }
               CampaignGroupDisplayData { Landing { LandscapeTextures = "bundles:/Landing.bdl";
                                                    Medals { Bronze { Time = 1; } Silver { Time = 1; } Gold { Time = 1; } } } }
               CampaignToyData { ToyGID = ""; } })",
              "Beach");
    const uint32_t uBeach = HashName("Beach");
    struct Case
    {
        const char* pszWhat;
        std::function<void(MatchFacts&)> set;
        std::vector<std::string> bundles;
    };
    // The first row also sets the fort flag, which shows that landscape type 4 wins over it.
    // Campaign and mission are found in any case: "isle" and "LANDING" match Isle and Landing. The
    // mission's bundle is loaded ahead of the theme's landscape bundle, and a mission without a
    // campaign changes nothing.
    const Case cases[] = {
        {"playable intro", [](MatchFacts& m) { m.uLandscapeType = 4; m.bFort = true; },
         {"load bundles:/PlayableIntro.bdl"}},
        {"fort match",
         [](MatchFacts& m) {
             m.bFort = true;
             m.uAlliances = 2;
             // Alliance 0 holds team 1 with Tower, and alliance 1 holds teams 0 and 2, both with
             // Keep. One fort is loaded for each alliance, the first in its _R form, and the
             // general bundle comes last.
             m.teamAlliances = {1, 0, 1};
             m.teamForts = {"Keep", "Tower", "Keep"};
         },
         {"load bundles:/TowerFort_R.bdl", "load bundles:/KeepFort.bdl", "load bundles:/FortGeneral.bdl"}},
        {"campaign mission", [](MatchFacts& m) { m.campaign = "isle"; m.mission = "LANDING"; },
         {"load bundles:/Landing.bdl", "load bundles:/BeachLand.bdl"}},
        {"mission without a campaign", [](MatchFacts& m) { m.mission = "Landing"; }, {"load bundles:/BeachLand.bdl"}},
    };
    for (const Case& c : cases) {
        MatchFacts facts;
        c.set(facts);
        UseMatch(facts);
        CallLog().clear();
        ASSERT_EQ(ThemeMan::LoadResources(ThemeMan::kMask_Landscape, uBeach), S_OK) << c.pszWhat;
        // Skips the theme's own two bundles and takes as many entries as the row lists; the
        // texture calls after them are not compared.
        std::vector<std::string> bundles(CallLog().begin() + 2, CallLog().begin() + 2 + c.bundles.size());
        EXPECT_EQ(bundles, c.bundles) << c.pszWhat;

        CallLog().clear();
        // Without this unload the slot would still hold Beach, and the next row's load would find
        // its part in place and log nothing.
        ThemeMan::UnloadResources(uBeach, ThemeMan::kMask_All);
        std::vector<std::string> expected{"unload bundles:/Beach.bdl", "unload bundles:/BeachExtras.bdl"};
        // Putting "un" before "load bundles:/Landing.bdl" gives the matching unload entry. This
        // route releases bundles in the order they were loaded.
        for (const std::string& load : c.bundles) expected.push_back("un" + load);
        std::vector<std::string> unloaded(CallLog().begin(), CallLog().begin() + expected.size());
        EXPECT_EQ(unloaded, expected) << c.pszWhat;
    }
    EXPECT_TRUE(Checks().empty());

    MatchFacts allianceWithoutTeam;
    // One alliance and no teams, so the alliance is stored with zero members.
    allianceWithoutTeam.uAlliances = 1;
    UseMatch(allianceWithoutTeam);
    CallLog().clear();
    EXPECT_EQ(ThemeMan::LoadFortBundles(), S_OK);
    // The empty alliance is reported and passed over; the general bundle is still loaded and the
    // call succeeds.
    EXPECT_EQ(Checks(), std::vector<std::string>{"false && \"the fort match has an alliance without a team\""});
    EXPECT_EQ(CallLog(), std::vector<std::string>{"load bundles:/FortGeneral.bdl"});
}

TEST_F(ThemeManTest, UnloadingEverythingResetsTheLookAndEmptiesEverySlot)
{
    UseGroups(FullTheme("Beach"), "Beach");
    const uint32_t uBeach = HashName("Beach");
    // The mask 0xF adds music to the parts, so there is a track to stop as well.
    ASSERT_EQ(ThemeMan::LoadResources(0xF, uBeach), S_OK);
    MatchSpec::SetLandFlag5(true);  // a cavern: the water reflection is left alone
    CallLog().clear();
    // Both calls are needed: the size drops the old text, and the seek puts the position back to
    // 0, from which LoggedText takes its length.
    logCapture->SetSize(0);
    logCapture->Seek(0, kSeekSet, nullptr);

    ThemeMan::UnloadCurrentTheme();
    // The number is a mask with all 32 bits set, so the whole theme is released in one call and
    // logged as one line.
    EXPECT_EQ(LoggedText(), "ThemeMan::UnloadResources: 4294967295 " + std::to_string(uBeach) + "\n");
    for (uint32_t uType : {0u, 1u, 2u, 3u, 4u}) EXPECT_EQ(ThemeMan::GetLoadedTheme(uType), HashName(""));
    // Skylight and colour grid go back to fixed images that belong to no theme, and the shadow
    // goes to a grey of 0.6.
    EXPECT_EQ(rendering.ImageOf("ThemeSkylight"), "Skylight_RandomLandscape");
    EXPECT_EQ(rendering.ImageOf("ColourAdjustGrid"), "ColourAdjustGrid_Frontend");
    EXPECT_EQ(rendering.ImageOf("WaterRefection"), "BeachWater");
    EXPECT_EQ(Uniform("Themeshadowcolour"), (std::vector<float>{0.6f, 0.6f, 0.6f, 0.0f}));
    // The water colour is not reset: Beach's blue of 255 still reads as 1.
    EXPECT_EQ(Uniform("ThemeWaterColour")[2], 1.0f);
    EXPECT_TRUE(sound->Resources().GetTrack(0).bStopping) << "the music fades";
    EXPECT_FALSE(IsLoaded("BeachAmbience"));
    EXPECT_FALSE(IsLoaded("BeachThuds"));

    CallLog().clear();
    // The theme is named outright this time, but its slots are empty, so the bundles are not
    // unloaded twice.
    ThemeMan::UnloadResources(uBeach, ThemeMan::kMask_All);
    EXPECT_TRUE(CallLog().empty()) << "nothing is loaded any more";
    EXPECT_TRUE(Checks().empty());
}

// Loads Beach as a cavern and then Dull in the open, which covers both water reflections and a
// theme whose ripple image is empty.
TEST_F(ThemeManTest, TexturesAreRepointedAsTheMatchAndKeysSay)
{
    UseGroups(FullTheme("Beach") + "Dull { Type = Theme; Theme { BundleName = a; ExtrasBundleName = b; "
                                   "LandscapeBundleName = c; Skylight = DullSky; WaterReflection = DullWater; "
                                   "WaterReflectionCavern = DullCave; RippleColour = \"\"; ColourAdjustGrid = DullGrade; "
                                   "ShadowColor { red = 0; green = 0; blue = 0; alpha = 0; } "
                                   "WaterColour { red = 0; green = 0; blue = 0; alpha = 0; } } }",
              "Beach");
    MatchSpec::SetLandFlag5(true);
    ASSERT_EQ(ThemeMan::LoadResources(ThemeMan::kMask_Landscape, HashName("Beach")), S_OK);
    EXPECT_EQ(rendering.ImageOf("WaterRefection"), "BeachCave");
    EXPECT_EQ(rendering.ImageOf("ThemeRipplesColour"), "BeachRipples");

    // The land and the load argument change together: the load is told its theme by hash, while
    // readers such as GetThemeName follow the land.
    g_ThemeTestLand.m_ThemeHash = HashName("Dull");
    MatchSpec::SetLandFlag5(false);
    ASSERT_EQ(ThemeMan::LoadResources(ThemeMan::kMask_Landscape, HashName("Dull")), S_OK);
    EXPECT_EQ(rendering.ImageOf("WaterRefection"), "DullWater");
    EXPECT_EQ(rendering.ImageOf("ThemeRipplesColour"), "BeachRipples") << "an empty ripple image leaves the texture";
    EXPECT_EQ(rendering.ImageOf("ThemeSkylight"), "DullSky");

    // Only a bitmap descriptor has a texture to repoint; an unknown one is left alone.
    rendering.descriptors["Mesh"] = new FakeDescriptor(3);
    ThemeMan::LoadTexture("Mesh", "Anything");
    ThemeMan::LoadTexture("Nowhere", "Anything");
    // Only the descriptor of the wrong type raises a check; the unknown name passes silently.
    EXPECT_EQ(Checks(), std::vector<std::string>{"RequiredDescriptor::GetStaticType() == pOriginalDescriptor->GetType()"});
    EXPECT_EQ(rendering.ImageOf("Mesh"), "");
}

// A part loaded for one theme is released under that theme's names before another theme's
// part is loaded.
TEST_F(ThemeManTest, LoadingAnotherThemeReleasesThePreviousThemesParts)
{
    UseGroups(FullTheme("Beach") + FullTheme("Arctic"), "Beach");
    ASSERT_EQ(ThemeMan::LoadResources(0xF, HashName("Beach")), S_OK);
    CallLog().clear();
    // The land already says Arctic when the load begins, so Beach's bundle names can only be found
    // through the slots that remember Beach.
    g_ThemeTestLand.m_ThemeHash = HashName("Arctic");
    ASSERT_EQ(ThemeMan::LoadResources(0xF, HashName("Arctic")), S_OK);
    const std::vector<std::string> log = CallLog();
    // Looks for single entries instead of comparing the whole list, so this test does not depend
    // on how the parts' calls are interleaved.
    const auto has = [&](const std::string& entry) { return std::find(log.begin(), log.end(), entry) != log.end(); };
    for (const char* pszEntry : {"unload bundles:/Beach.bdl", "unload bundles:/BeachExtras.bdl",
                                 "unload bundles:/BeachLand.bdl", "load bundles:/Arctic.bdl"})
        EXPECT_TRUE(has(pszEntry)) << pszEntry;
    EXPECT_EQ(MusicEvent(), "ArcticMusic/Tune");
    EXPECT_FALSE(IsLoaded("BeachMusic")) << "the beach's music went with its track";
    EXPECT_FALSE(IsLoaded("BeachAmbience"));
    EXPECT_FALSE(IsLoaded("BeachThuds"));
    EXPECT_TRUE(IsLoaded("ArcticAmbience"));
    EXPECT_EQ(Reverb(), "ArcticReverb");
    // Guards against releasing the theme being loaded instead of the one that filled the slot.
    EXPECT_FALSE(has("unload bundles:/Arctic.bdl"));
    EXPECT_EQ(ThemeMan::GetLoadedTheme(ThemeMan::kLoadedType_Landscape), HashName("Arctic"));
    EXPECT_TRUE(Checks().empty());
}

// What a failed load had loaded is unloaded again; nothing is left behind an empty slot.
TEST_F(ThemeManTest, AFailedBundleLoadUnloadsWhatItLoaded)
{
    UseGroups(FullTheme("Beach") + "Keep { Type = Fort; Fort { GameName = KeepFort; } }", "Beach");
    // The third of the three landscape bundles fails, so two have to be undone.
    grm->failingBundles = {"bundles:/BeachLand.bdl"};
    EXPECT_EQ(ThemeMan::LoadResources(0xB, HashName("Beach")), E_FAIL);
    // The failing bundle is logged as a load but not unloaded, and the two before it go in reverse
    // order.
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"load bundles:/Beach.bdl", "load bundles:/BeachExtras.bdl",
                                                   "load bundles:/BeachLand.bdl", "unload bundles:/BeachExtras.bdl",
                                                   "unload bundles:/Beach.bdl"}));
    EXPECT_EQ(ThemeMan::GetLoadedTheme(ThemeMan::kLoadedType_Landscape), HashName(""));
    EXPECT_EQ(ThemeMan::GetLoadedTheme(ThemeMan::kLoadedType_Sound), HashName("")) << "a failed load stops there";

    // Replaces the list, so BeachLand loads again and now the last fort bundle fails.
    grm->failingBundles = {"bundles:/FortGeneral.bdl"};
    MatchFacts fort;
    fort.bFort = true;
    fort.uAlliances = 1;
    fort.teamAlliances = {0};
    fort.teamForts = {"Keep"};
    UseMatch(fort);
    CallLog().clear();
    EXPECT_EQ(ThemeMan::LoadFortBundles(), E_FAIL);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"load bundles:/KeepFort.bdl", "load bundles:/FortGeneral.bdl",
                                                   "unload bundles:/KeepFort.bdl"}));

    CallLog().clear();
    // An unknown theme is refused before a bundle is touched, and the current theme stays as it
    // was.
    EXPECT_EQ(ThemeMan::LoadResources(0xB, HashName("Jungle")), E_FAIL);
    EXPECT_TRUE(CallLog().empty());
    EXPECT_STREQ(ThemeMan::GetThemeName(), "Beach");
}

// Each theme's preview bundle is loaded in group order, then the common one, and then the
// reflection texture is repointed.
TEST_F(ThemeManTest, PreviewBundlesCoverEveryTheme)
{
    UseGroups(FullTheme("Beach") + FullTheme("Arctic"), "Beach");
    ASSERT_EQ(ThemeMan::LoadPreviewBundles(), S_OK);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"load bundles:/BeachPreview.bdl", "load bundles:/ArcticPreview.bdl",
                                                   "load bundles:/CommonPreview.bdl", "surface Reflection_RandomLandscape",
                                                   "proxies"}));
    CallLog().clear();
    ThemeMan::UnloadPreviewBundles();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"unload bundles:/BeachPreview.bdl", "unload bundles:/ArcticPreview.bdl",
                                                   "unload bundles:/CommonPreview.bdl"}));
    // The unload above ended the only hold, so this call really tries to load again and meets the
    // failure.
    grm->failingBundles = {"bundles:/CommonPreview.bdl"};
    EXPECT_EQ(ThemeMan::LoadPreviewBundles(), E_FAIL);
}

// The round that opens the landscape screen and the screen itself both hold the preview bundles,
// which the resource manager loads only once: the first hold loads them, the last hold's end
// unloads them. A load that fails unloads what it had loaded and holds nothing.
TEST_F(ThemeManTest, PreviewBundlesLoadForTheirFirstHolderAndUnloadAfterTheirLast)
{
    UseGroups(FullTheme("Beach"), "Beach");
    const std::vector<std::string> loads = {"load bundles:/BeachPreview.bdl", "load bundles:/CommonPreview.bdl",
                                            "surface Reflection_RandomLandscape", "proxies"};
    ASSERT_EQ(ThemeMan::LoadPreviewBundles(), S_OK);
    EXPECT_EQ(CallLog(), loads);
    CallLog().clear();
    // The holds go from one to two here and back to one with the next line, so neither call
    // touches a bundle. Only the unload after the check brings them to none.
    ASSERT_EQ(ThemeMan::LoadPreviewBundles(), S_OK);
    ThemeMan::UnloadPreviewBundles();
    EXPECT_TRUE(CallLog().empty()) << "the second holder came and went: " << ::testing::PrintToString(CallLog());
    ThemeMan::UnloadPreviewBundles();
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"unload bundles:/BeachPreview.bdl", "unload bundles:/CommonPreview.bdl"}));

    CallLog().clear();
    grm->failingBundles = {"bundles:/CommonPreview.bdl"};
    // The theme's bundle is taken back and the number of holds stays at none. If the failure
    // counted as a hold, the next load would log nothing.
    EXPECT_EQ(ThemeMan::LoadPreviewBundles(), E_FAIL);
    EXPECT_EQ(CallLog(), (std::vector<std::string>{"load bundles:/BeachPreview.bdl", "load bundles:/CommonPreview.bdl",
                                                   "unload bundles:/BeachPreview.bdl"}));
    CallLog().clear();
    grm->failingBundles.clear();
    ASSERT_EQ(ThemeMan::LoadPreviewBundles(), S_OK);
    EXPECT_EQ(CallLog(), loads) << "the failed load held nothing";
    // Gives back the hold taken above, so that a later test starts without one.
    ThemeMan::UnloadPreviewBundles();
}

TEST_F(ThemeManTest, ColourUniformsAreGlobalProxiesOfFourFloats)
{
    // This refers into the uniform container, so it must not be used once the container is cleared
    // below.
    const FakeRenderContext::Uniform& water = rendering.context->uniforms["ThemeWaterColour"];
    EXPECT_EQ(water.node, "NoName");
    EXPECT_EQ(water.flags, 2u);
    EXPECT_EQ(rendering.context->uniforms.count("Themeshadowcolour"), 1u);
    ThemeMan::SetWaterColourUniform(0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_EQ(Uniform("ThemeWaterColour"), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));

    // With both uniforms gone, the setter has to do nothing; only the Create functions make one.
    rendering.context->uniforms.clear();
    ThemeMan::SetShadowColourUniform(1, 1, 1, 1);
    EXPECT_TRUE(rendering.context->uniforms.empty()) << "setting never makes a uniform";
}

}  // namespace
