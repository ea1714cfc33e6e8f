// Particle effect descriptions: the graph a description makes as the game's effect entities find
// it, the effect it runs, the descriptions refused with the file, the line and the rule, and the
// effect names the code and the data play.

#include "Content/ParticleEffectChecks.h"
#include "Content/ContentSourceFile.h"
#include "Content/ParticleEffectGraph.h"
#include "Content/ParticleEffectNames.h"
#include "Content/ParticleEffectSource.h"

#include "media/XPfxBasicEmission.h"
#include "media/XPfxEmitterGeom.h"
#include "media/XPfxGravityModule.h"
#include "media/XPfxParticleEffect.h"
#include "media/XPfxRandom.h"

#include "QelScript/QelScript.h"

#include "XS/XImage.h"
#include "XS/XPsProg.h"
#include "XS/XPsShaderInstance.h"
#include "XS/XPsShape.h"
#include "XS/XPsTextureReference.h"
#include "XS/XRenderAttributes.h"
#include "XS/XTextureMap.h"

#include "ContentEngineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes small effect descriptions to a scratch folder, builds their graphs and checks them both
// at rest and running. Build is the path through it: the text goes to Test.pfx.txt, is read into a
// ParticleEffectSource and becomes a MeshGraph, or leaves an error naming the fault. Tests then
// walk the graph's shapes and shaders, or step the effect with RunParticleEffect and look at its
// particles. SetUp must come first, since the emitters made by the Emitter helper draw from the
// sheet it writes and the random seed is fixed there.
class ParticleEffectContentTest : public ContentEngineTest
{
protected:
    void SetUp() override
    {
        // The string is changed in place by mkdtemp, which puts the unique name where the X's
        // stand; folder is taken from it only after that.
        std::string pattern = (fs::path(testing::TempDir()) / "pfxcontentXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // A 4 x 4 sheet of 2 x 2 cells: only the top right cell is red.
        Write("Sheet.image.txt", "Image { Width = 4; Height = 4; "
                                 "Layer { Shape = \"Polygon\"; Points = \"2 0 4 0 4 2 2 2\"; Colour = \"FFFF0000\"; } }");
        // A constant clock gives the random numbers the same seed on each run, so particle counts
        // and positions can be tested. The clock is static, which is why TearDown has to take it
        // out again.
        XPfxRandom::SetSeedClock([] { return 77u; });
    }
    void TearDown() override
    {
        XPfxRandom::SetSeedClock(nullptr);
        fs::remove_all(folder);
    }

    void Write(const std::string& name, const std::string& text) const
    {
        // Makes the folders in front of the name as well, so a name may hold a path; a stream
        // alone would not create them.
        fs::create_directories((folder / name).parent_path());
        std::ofstream(folder / name) << text;
    }

    bool Build(const std::string& text, MeshGraph& graph, std::string& error)
    {
        // Each call overwrites the same file, so a test may build many texts in turn, and the
        // expected messages can all start with this name.
        Write("Test.pfx.txt", text);
        std::vector<std::string> inputs;
        ParticleEffectSource effect;
        // The graph is built only if the reading succeeded, so error comes from the first step
        // that failed and effect is filled in before it is used.
        return ReadParticleEffectSourceFile("Test.pfx.txt", folder, inputs, effect, error) &&
               BuildParticleEffectGraph(effect, "TestFX", folder, inputs, textures, graph, error);
    }

    static std::string Emitter(const std::string& name, const std::string& entries)
    {
        return "Emitter { Name = \"" + name + "\"; Texture = \"Sheet.image.txt\"; " + entries + " }\n";
    }

    fs::path folder;
    // A member rather than a local of Build, so the cache is still there while a test inspects the
    // graph made with it.
    MeshTextureCache textures;
};

// The root is the effect the game's entities look for, each emitter drawn by a shape of its own
// with the particle programs, its blend and its cell of the sheet; the effect runs: a burst fills
// its emitter and falls under its gravity, while a rising emitter keeps to its offsets.
TEST_F(ParticleEffectContentTest, ADescriptionMakesAnEffectThatRunsAsTheGameDrawsIt)
{
    MeshGraph graph;
    std::string error;
    ASSERT_TRUE(Build("Effect { Layers = \"Main:3DAlpha\"; Duration = 2.5;\n" +
                          Emitter("Sparks", "Frame = 1; Blend = \"Add\"; MaxParticles = 12; LifeSpan = 0.1; "
                                            "Rate = \"0 600\"; Life = \"2 2\"; Gravity = \"0 -100 0\";") +
                          Emitter("Smoke", "Rate = \"0 40\"; MaxParticles = 8; LifeSpan = -1; Life = \"5 5\"; "
                                           "Offset = \"-2 0 0 2 1 0\"; Size = \"3 3\";") +
                          "}",
                      graph, error))
        << error;
    // The dynamic cast gives null for a root of another class, so the assertion below also checks
    // the root's type.
    auto* pEffect = QelDynamicCast<XPfxParticleEffect>(static_cast<XContainer*>(graph.pRoot));
    ASSERT_NE(pEffect, nullptr);
    EXPECT_STREQ(pEffect->GetName().CStr(), "TestFX");
    EXPECT_STREQ(pEffect->GetLayerNames().CStr(), "Main:3DAlpha");
    EXPECT_FLOAT_EQ(pEffect->GetMaxDuration(), 2.5f);
    ASSERT_EQ(pEffect->GetEmitterCount(), 2u);
    ASSERT_EQ(pEffect->GetChildCount(), 2u);
    for (uint32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        auto* pShape = QelDynamicCast<XPsShape>(static_cast<XContainer*>(pEffect->GetChild(n)));
        ASSERT_NE(pShape, nullptr);
        // Child n must draw emitter n: the checks below tell sparks from smoke by this index
        // alone.
        EXPECT_EQ(pShape->GetGeometry(), static_cast<XContainer*>(pEffect->GetEmitterAt(n)));
        auto* pShader = QelDynamicCast<XPsShaderInstance>(pShape->GetShader());
        ASSERT_NE(pShader, nullptr);
        XPsShaderPrototype* pPrototype = pShader->GetPrototype();
        ASSERT_NE(pPrototype, nullptr);
        ASSERT_EQ(pPrototype->GetProgramCount(), 2u);
        EXPECT_STREQ(pPrototype->GetProgram(0)->GetName().CStr(), kParticleVertexProgram);
        EXPECT_STREQ(pPrototype->GetProgram(1)->GetName().CStr(), kParticleFragmentProgram);
        // The result is an index, negative when the shader has no such attribute, so it is checked
        // before the cast to unsigned.
        const int32_t nBlend = XShader::FindAttribute(pShader, &XBlendModeGL::c_class);
        ASSERT_GE(nBlend, 0);
        auto* pBlend = QelDynamicCast<XBlendModeGL>(pShader->GetShaderAttribute(static_cast<uint32_t>(nBlend)));
        ASSERT_NE(pBlend, nullptr);
        // Sparks ask for "Add", which keeps the whole background (factor one); Smoke names no
        // Blend and gets the alpha blend.
        EXPECT_EQ(pBlend->GetDestFactor(), n == 0 ? kBlendFactorOne : kBlendFactorOneMinusSrcAlpha);
        ASSERT_EQ(pShader->GetTextureCount(), 1u);
        XImage* pImage = pShader->GetTexture(0)->GetTextureMap()->GetTexture();
        ASSERT_NE(pImage, nullptr);
        // The sheet is 4 texels wide, so a width of 2 shows that the emitter was given its own
        // cell and not the whole sheet.
        EXPECT_EQ(pImage->GetWidth(), 2u);
        // The sparks' cell is the red one, the smoke's (cell 0) the clear one; texels are R, G, B, A.
        uint32_t nBytes = 0;
        const uint8_t* pTexel = pImage->GetData(&nBytes);
        // 2 x 2 texels of 4 bytes are 16 bytes; this guards the reads of pTexel below.
        ASSERT_GE(nBytes, 16u);
        // Cells count from the top left along the row, so Frame 1 is the top right, red cell, and
        // cell 0 next to it has zero red and zero alpha.
        EXPECT_EQ(pTexel[0], n == 0 ? 0xFF : 0x00);
        EXPECT_EQ(pTexel[3], n == 0 ? 0xFF : 0x00);
    }

    // Sparks are due 600 * 0.1 = 60 particles but stop at MaxParticles, 12; at least 5 more must
    // come from Smoke.
    EXPECT_GE(RunParticleEffect(*pEffect, 15), 12 + 5);
    const XPfxEmitterGeom* pSparks = pEffect->GetEmitterAt(0);
    const XPfxEmitterGeom* pSmoke = pEffect->GetEmitterAt(1);
    ASSERT_EQ(pSparks->GetLastActiveParticle(), 11) << "the burst fills its emitter and no more";
    // An index, not a count, so the loop includes it: 11 means twelve particles. Gravity of -100
    // along y must have taken each of them below zero.
    for (int32_t i = 0; i <= pSparks->GetLastActiveParticle(); ++i) EXPECT_LT(pSparks->GetPositions()[i].y, 0.0f);
    // Index 4 or more is five particles, the same least number as in the total above, and keeps
    // the loop below from passing with nothing to look at.
    ASSERT_GE(pSmoke->GetLastActiveParticle(), 4);
    for (int32_t i = 0; i <= pSmoke->GetLastActiveParticle(); ++i) {
        const XCoord4f& p = pSmoke->GetPositions()[i];
        // Offset gives the least x, y, z and then the greatest, so "-2 0 0 2 1 0" is x from -2 to
        // 2 and y from 0 to 1. Smoke sets no gravity, so its particles must still be inside that
        // box after the run.
        EXPECT_TRUE(p.x >= -2.0f && p.x <= 2.0f && p.y >= 0.0f && p.y <= 1.0f) << p.x << " " << p.y;
    }
}

// A rate holds until the next key: 30 a second for half a second, then none, whatever the frames.
TEST_F(ParticleEffectContentTest, RateKeysAreStepsInTime)
{
    MeshGraph graph;
    std::string error;
    // Rate is read as pairs of time and rate: 30 from 0 s, 0 from 0.5 s. The other entries are
    // kept out of the way: 100 particles are never reached, LifeSpan -1 does not end the emitter,
    // and a life of 9 s outlasts the rate's keys.
    ASSERT_TRUE(Build("Effect {\n" + Emitter("Puffs", "Rate = \"0 30 0.5 0\"; MaxParticles = 100; LifeSpan = -1; Life = \"9 9\";") +
                          "}",
                      graph, error))
        << error;
    auto* pEffect = QelDynamicCast<XPfxParticleEffect>(static_cast<XContainer*>(graph.pRoot));
    ASSERT_NE(pEffect, nullptr);
    const int32_t nMade = RunParticleEffect(*pEffect, 45);
    // 30 * 0.5 = 15, with one particle of play on either side for where the steps fall around the
    // key. A rate that slid from 30 towards 0 instead of holding would make about half as many.
    EXPECT_GE(nMade, 14);
    EXPECT_LE(nMade, 16);
}

// Each text breaks one rule, and its message must place the fault as file(line): owner: rule.
// Faults of the effect as a whole carry the owner "effect", others the emitter's name. Some of the
// arithmetic: "0 5 1" is three numbers and so no list of pairs; "0 5 0 6" has the time 0 twice;
// Frame 4 is one past the four cells 0 to 3; a sheet 4 texels wide does not divide by a grid of 3
// columns.
TEST_F(ParticleEffectContentTest, DescriptionsThatBreakARuleAreRefusedNamingFileLineAndRule)
{
    const struct
    {
        std::string text;
        // Matched as a part of the message, so a case may stop early where the rest of the wording
        // does not matter, as with the unknown entry Colour.
        std::string fault;
    } cases[] = {
        {"Effect { Layers = \"Main:3DAlpha\"; }", "Test.pfx.txt(1): effect: an effect has 1 to 8 emitters"},
        {"Effect { Layers = \"3DAlpha\";\n" + Emitter("A", "Rate = \"0 1\";") + "}",
         "Test.pfx.txt(1): effect: Layers names \"Pass:Layer\" pairs"},
        {"Effect { Colour = 1;\n" + Emitter("A", "Rate = \"0 1\";") + "}", "Test.pfx.txt(1): effect: "},
        {"Effect {\n" + Emitter("A", "") + "}", "Test.pfx.txt(2): emitter A: needs Rate"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5 0 6\";") + "}",
         "Test.pfx.txt(2): emitter A: the rate's times rise from 0"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5 1\";") + "}", "Test.pfx.txt(2): emitter A: Rate is 1 to 16 pairs"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 -5\";") + "}", "Test.pfx.txt(2): emitter A: a rate lies between"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5\"; Life = \"2 1\";") + "}",
         "Test.pfx.txt(2): emitter A: Life gives its least value first"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5\"; Frame = 4;") + "}",
         "Test.pfx.txt(2): emitter A: Frame lies beyond the texture's grid"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5\"; LifeSpan = -0.5;") + "}",
         "Test.pfx.txt(2): emitter A: LifeSpan is -1 (for ever) or at least 0"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5\"; MaxParticles = 5000;") + "}", "Test.pfx.txt(2): emitter A: MaxParticles"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5\";") + Emitter("A", "Rate = \"0 5\";") + "}",
         "Test.pfx.txt(3): effect: two emitters are named A"},
        {"Effect {\nEmitter { Name = \"A\"; Texture = \"../Sheet.image.txt\"; Rate = \"0 5\"; }\n}",
         "emitter A: ../Sheet.image.txt"},
        {"Effect {\n" + Emitter("A", "Rate = \"0 5\"; Grid = \"3 2\";") + "}",
         "Test.pfx.txt(2): emitter A: the texture does not divide into its grid"},
    };
    for (const auto& c : cases) {
        // The text itself is the trace, since the cases have no names; a failure prints the
        // description that caused it.
        SCOPED_TRACE(c.text);
        // Graph and error are new for each case, so no message from an earlier one can satisfy the
        // search below.
        MeshGraph graph;
        std::string error;
        EXPECT_FALSE(Build(c.text, graph, error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

}  // namespace

namespace {

// The names a tree of code and data plays: texts written as effect names or handed to the effects
// manager, formats for each barrier type, and data keys of effects; never tuning keys, sound
// banks, comments, locators or what the tests play. Each missing one is reported with its place.
TEST(ParticleEffectNames, TheCodeAndTheDataNameTheEffectsTheyPlay)
{
    // This test has no fixture, so it makes its own folder here and has to remove it, and clear
    // the recorded failures, at its end.
    std::string pattern = (fs::path(testing::TempDir()) / "pfxnamesXXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // Paths are given relative to root, and the folders on the way are made, so the small tree
    // below can mirror the real layout that the search walks.
    const auto write = [&](const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    };
    write("Game/Code/Main/Src/Grubs/World/Blast.cpp",
          "constexpr const char* kFire = \"FireBlastFX\";  // and \"CommentFX\"\n"
          "    ReadTweak(\"HoldFX\", out.m_HoldFX);\n"
          "    pEffects->PlayEffect(\"poisonpuff\", at);\n"
          "    SoundMan::Play(\"SoundBankMisc_EXITFX\");\n"
          "    snprintf(name, size, \"SplashFX%sSmall\", barrier);\n"
          "    const char* p = \"NotAnEffect\"; const char* q = \"BangFX12\";\n");
    // The name has the form of an effect, so only its place in a tests folder keeps it out of the
    // result.
    write("Game/Code/Main/Src/Grubs/World/tests/BlastTests.cpp", "Play(\"TestOnlyFX\");\n");
    write("content/scripts/Scripts/Themes.txt",
          "Themes { Orchard { BarrierType = Water; Drown = \"x\"; LandscapeDrownParticle = \"Splash_Orchard\"; }\n"
          "         Volcano { BarrierType = Lava; } }\n");
    // The key has Effect in its middle and not at its end, and still counts as a key of effects.
    write("content/scripts/Scripts/GameOptions.txt", "GameOptions { ClassPerkEffectScout = \"ClassPerkScoutFX\"; }\n");
    write("content/scripts/Scripts/equip/Bazooka.txt",
          "Bazooka {\n  Gadget { FireFX = \"\"; FireFXLocator = \"Muzzle\"; }\n"
          "  Payload { TrailEffect = \"BazookaTrailFX\"; ExplosionEffect = \"ExplosionMediumFX\"; "
          "SparkEffect = \"FieldSpark\"; }\n}\n");

    std::vector<std::string> found;
    for (const PlayedEffectName& name : FindCodeEffectNames(root / "Game/Code/Main/Src", root, {"Lava", "Water"}))
        found.push_back(name.name + " " + name.file + ":" + std::to_string(name.uLine));
    // Compared as a whole vector, so order counts too: by line, and within a line in the order of
    // the barrier types passed in.
    EXPECT_EQ(found, (std::vector<std::string>{"FireBlastFX Game/Code/Main/Src/Grubs/World/Blast.cpp:1",
                                               "poisonpuff Game/Code/Main/Src/Grubs/World/Blast.cpp:3",
                                               "SplashFXLavaSmall Game/Code/Main/Src/Grubs/World/Blast.cpp:5",
                                               "SplashFXWaterSmall Game/Code/Main/Src/Grubs/World/Blast.cpp:5"}));
    std::string themes;
    ASSERT_TRUE(ReadContentFile((root / "content/scripts/Scripts/Themes.txt").string(), themes));
    // The file has Water before Lava; the values come back sorted.
    EXPECT_EQ(FindDataValues(themes, "Themes.txt", "BarrierType"), (std::vector<std::string>{"Lava", "Water"}));

    // Holds both barrier variants of the splash and the names from the data, so that exactly one
    // played name is without an effect.
    const std::vector<std::string> held = {"FireBlastFX", "poisonpuff", "SplashFXWaterSmall", "SplashFXLavaSmall",
                                           "Splash_Orchard", "ClassPerkScoutFX", "BazookaTrailFX"};
    // The reports are read from the static failure list below, so anything left there by an
    // earlier test must go first.
    QelScript::ClearFailures();
    EXPECT_EQ(CheckPlayedEffectNames(root / "content", held), 1u)
        << "the medium explosion is missing; the spark names a mesh";
    std::string reports;
    // All reports are joined, so the search does not depend on their order and a failed check
    // prints every one of them.
    for (uint32_t i = 0; i < QelScript::GetFailureCount(); ++i) reports += QelScript::GetFailure(i).CStr();
    // The place is given relative to the content folder that was passed in, not to root.
    EXPECT_NE(reports.find("scripts/Scripts/equip/Bazooka.txt line 3 plays the particle effect 'ExplosionMediumFX'"),
              std::string::npos)
        << reports;
    QelScript::ClearFailures();
    fs::remove_all(root);
}

}  // namespace
