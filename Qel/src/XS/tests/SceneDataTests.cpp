/*
 * Checks the scene data classes on their own, without a renderer: the defaults of new objects, the
 * length rules of sprite arrays, which fields reach an archive, and whether values survive being
 * written and read. The tests build objects, change them through setters and Edit calls, and then
 * either question them directly or pass them through recording streams or a binary archive. The
 * largest test hangs one object of many kinds below a container selector and finds them again by
 * position, so the order of its choices ties its two halves together.
 */
#include "SceneTestSupport.h"

#include "XS/XBinSelector.h"
#include "XS/XContainerSelector.h"
#include "XS/XDisplayList.h"
#include "XS/XExportAttribute.h"
#include "XS/XExternalReference.h"
#include "XS/XGroup.h"
#include "XS/XImage.h"
#include "XS/XMatrixEntry.h"
#include "XS/XPfxEffectBase.h"
#include "XS/XPfxEmitterBase.h"
#include "XS/XPfxModuleBase.h"
#include "XS/XPlatformSelector.h"
#include "XS/XProxy.h"
#include "XS/XQelInfoNode.h"
#include "XS/XRenderEffectShapes.h"
#include "XS/XSceneCamera.h"
#include "XS/XShape.h"
#include "XS/XSpriteSets.h"

#include "XBase/tests/RecordingObjectStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace XSTest;
using QelTest::RecordingOutputStream;
using QelTest::ScriptedInputStream;

// All four channels must match, alpha included.
bool SameColour(const XColor4ub& a, const XColor4ub& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(SceneData, NewObjectsHoldTheirDefaults)
{
    QelPtr<XBinSelector> bins = New<XBinSelector>();
    EXPECT_EQ(bins->GetOpaqueBin(), 1);
    EXPECT_EQ(bins->GetTransparentBin(), 2);
    EXPECT_EQ(bins->GetVisible(), 1);
    QelPtr<XBinModifier> modifier = New<XBinModifier>();
    EXPECT_EQ(modifier->GetOpaqueModifier(), 0);
    EXPECT_EQ(modifier->GetTransparentModifier(), 0);
    // The expected defaults are part of what callers and archives rely on, so a changed
    // constructor shows up here first.
    EXPECT_EQ(New<XPlatformSelector>()->GetPlatform(), kPlatformAll);
    QelPtr<XContainerSelector> selector = New<XContainerSelector>();
    EXPECT_EQ(selector->GetCurrentChoice(), 0u);
    EXPECT_EQ(selector->GetChoiceCount(), 0u);
    QelPtr<XExternalReference> reference = New<XExternalReference>();
    EXPECT_STREQ(reference->GetResourceName().CStr(), "");
    EXPECT_EQ(reference->GetResolvedTarget(), nullptr);

    QelPtr<XSceneCamera> lens = New<XSceneCamera>();
    EXPECT_EQ(lens->GetFocalLength(), 0.0f);
    EXPECT_EQ(lens->GetNearClip(), 0.0f);
    EXPECT_EQ(lens->GetFarClip(), 0.0f);
    EXPECT_EQ(lens->GetAperture().x, 0.0f);
    EXPECT_EQ(lens->GetAperture().y, 0.0f);
    QelPtr<XBlurEffect> blur = New<XBlurEffect>();
    EXPECT_TRUE(SameColour(blur->GetBlendColour(), {255, 255, 255, 96}));
    EXPECT_EQ(blur->GetBlurSeparation(), 1u);
    EXPECT_TRUE(SameColour(blur->GetFeedbackColour(), {255, 255, 255, 255}));
    EXPECT_EQ(New<XRenderCopy>()->GetImage(), nullptr);

    // The entry is made as a view matrix but held as the base class, where the matrix lives. Its
    // default is the identity: ones where row and column agree, zeros elsewhere.
    QelPtr<XMatrixEntry> entry(New<XViewMatrixEntry>());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(entry->GetMatrix().m[r][c], r == c ? 1.0f : 0.0f);

    QelPtr<XPfxEffectBase> effect = New<XPfxEffectBase>();
    EXPECT_TRUE(effect->IsActive());
    EXPECT_FALSE(effect->WantsDraw());
    // Time is advanced to show that the answer does not depend on whether an update has run.
    effect->Update(1.5f);
    EXPECT_FALSE(effect->WantsDraw()) << "the base never has anything to draw";
    // The default rotation is the identity quaternion, with w at one and the vector part at zero.
    EXPECT_EQ(effect->GetEffectWsRotation().w, 1.0f);
    EXPECT_EQ(effect->GetEffectWsRotation().x, 0.0f);
    EXPECT_EQ(effect->GetEffectPosition().z, 0.0f);
    QelPtr<XPfxEmitterBase> emitter = New<XPfxEmitterBase>();
    EXPECT_TRUE(emitter->GetEnabled());
    EXPECT_EQ(emitter->GetPassTag(), 0u);
    EXPECT_EQ(emitter->GetChildCount(), 0u);
    EXPECT_TRUE(New<XPfxModuleBase>()->GetEnabled());
    // The first character lands in the lowest byte: "NORM" is 4E, 4F, 52, 4D in order, which reads
    // as 0x4D524F4E. Tags are written to archives as numbers, so another packing order would no
    // longer match stored ones. The static_assert also requires MakePassTag to stay usable at
    // compile time.
    static_assert(XPfxEmitterBase::MakePassTag("NORM") == 0x4D524F4Eu);
    static_assert(XPfxEmitterBase::MakePassTag("POST") == 0x54534F50u);

    QelPtr<XMultiPageSpriteSet> pages = New<XMultiPageSpriteSet>();
    EXPECT_EQ(pages->GetGradientSettings(), kGradientNone);
    EXPECT_TRUE(SameColour(pages->GetTopColor(), {0, 0, 0, 0}));
    EXPECT_EQ(pages->GetFirstGradientCharacter(), 0u);
    EXPECT_EQ(pages->GetRenderHints(), 0);
    // A new set counts as changed although it has no sprites yet.
    EXPECT_TRUE(pages->IsGeometryChanged());
    EXPECT_EQ(pages->GetSpriteCount(), 0u);
    QelPtr<XPlaneAlignedSpriteSet> plane = New<XPlaneAlignedSpriteSet>();
    EXPECT_EQ(plane->GetPlaneXAxis().x, 0.0f);
    EXPECT_EQ(plane->GetCurrentMaxSpriteCount(), 0u);
    EXPECT_EQ(plane->GetGeometryClass(), 0u);

    QelPtr<XExportAttributeString> text = New<XExportAttributeString>();
    EXPECT_STREQ(text->GetAttributeName().CStr(), "");
    EXPECT_STREQ(text->GetQelObjectName().CStr(), "");
    EXPECT_STREQ(text->GetStringAttribute().CStr(), "");
    EXPECT_EQ(text->GetAttributeType(), kExportAttributeNone);
    // A bool attribute does not set its own type: the type is a separate field that stays at none
    // until someone sets it.
    EXPECT_EQ(New<XExportAttributeBool>()->GetAttributeType(), kExportAttributeNone) << "value forms leave the type";
}

// One row of the length table: how many elements each array gets, and whether the set should then
// be valid. The name labels a failure.
struct SpriteCounts
{
    const char* name;
    uint32_t nFrames, nPositions, nRotations, nSizes, nColors, nEnables;
    bool bValid;
};

// Gives each array of a new set its length and asks the set for its verdict. Being a template, it
// lets one table cover several sprite classes. The elements are not filled in, since IsValid
// without an argument is asked about lengths here.
template <class T>
bool SpriteCountsAreValid(const SpriteCounts& c)
{
    QelPtr<T> set = New<T>();
    set->EditFrameNumbers(c.nFrames);
    set->EditPositions(c.nPositions);
    set->EditRotations(c.nRotations);
    set->EditSizes(c.nSizes);
    set->EditColors(c.nColors);
    set->EditEnables(c.nEnables);
    return set->IsValid();
}

// With n frame numbers: n positions; 0 or n rotations and enables; 0, 1 or n sizes and colours.
TEST(SceneData, SpriteArraysKeepTheirLengthRules)
{
    // The short rows show where the rules part: one size or one colour may serve three sprites,
    // but one rotation or one enable may not. Two sizes for three sprites fit neither the shared
    // form nor the one-for-each form.
    const SpriteCounts cases[] = {
        {"three of each", 3, 3, 3, 3, 3, 3, true},
        {"positions only", 3, 3, 0, 0, 0, 0, true},
        {"one size and one colour for all", 3, 3, 0, 1, 1, 0, true},
        {"no sprites", 0, 0, 0, 0, 0, 0, true},
        {"a position short", 3, 2, 0, 0, 0, 0, false},
        {"a position over", 3, 4, 0, 0, 0, 0, false},
        {"two sizes of three", 3, 3, 0, 2, 0, 0, false},
        {"two colours of three", 3, 3, 0, 0, 2, 0, false},
        {"one rotation", 3, 3, 1, 0, 0, 0, false},
        {"one enable", 3, 3, 0, 0, 0, 1, false},
        {"an enable over", 3, 3, 0, 0, 0, 4, false},
    };
    for (const SpriteCounts& c : cases) {
        EXPECT_EQ(SpriteCountsAreValid<XSpriteSet>(c), c.bValid) << c.name;
        EXPECT_EQ(SpriteCountsAreValid<XDepthSpriteSet>(c), c.bValid) << c.name;
        EXPECT_EQ(SpriteCountsAreValid<XMultiPageSpriteSet>(c), c.bValid) << c.name;
    }
}

TEST(SceneData, SpriteFramesMustExistInTheFont)
{
    QelPtr<XBillboardSpriteSet> set = New<XBillboardSpriteSet>();
    const uint8_t frames[] = {0, 5, 2};
    // EditFrameNumbers sets the length and returns where to write, so the copy fills exactly the
    // three elements just made.
    std::copy(std::begin(frames), std::end(frames), set->EditFrameNumbers(3));
    set->EditPositions(3);
    // The highest frame used is 5. Frames count from zero, so a font needs at least six of them: 6
    // passes and 5 fails.
    EXPECT_TRUE(set->IsValid(6));
    EXPECT_FALSE(set->IsValid(5));
    // Two positions no longer match three frame numbers, and so even a font with enough frames
    // does not help.
    set->EditPositions(2);
    EXPECT_FALSE(set->IsValid(6)) << "the lengths first";

    QelPtr<XMultiPageSpriteSet> pages = New<XMultiPageSpriteSet>();
    // A frame number of 300 would not fit in the 8 bits that the billboard set's frames are copied
    // from. The same bound holds here: 301 frames include number 300, and 300 do not.
    pages->EditFrameNumbers(2)[1] = 300;
    pages->EditPositions(2);
    EXPECT_TRUE(pages->IsValid(301));
    EXPECT_FALSE(pages->IsValid(300));
    EXPECT_TRUE(New<XSpriteSet>()->IsValid(0)) << "no sprites need no frames";
}

TEST(SceneData, SpriteEditsMarkTheGeometryChanged)
{
    QelPtr<XSpriteSet> set = New<XSpriteSet>();
    EXPECT_TRUE(set->IsGeometryChanged());
    // The flag starts out set, so it has to be cleared before an edit can be seen to set it.
    set->SetGeometryChanged(false);
    EXPECT_FALSE(set->IsGeometryChanged());
    set->EditColors(1)[0] = {1, 2, 3, 4};
    EXPECT_TRUE(set->IsGeometryChanged());
    set->SetGeometryChanged(false);
    // The stride is set after the flag was cleared again; had it counted as an edit, the flag
    // would have come back.
    set->SetCurrentVBStride(24);
    EXPECT_FALSE(set->IsGeometryChanged()) << "renderer state is no geometry";
}

// Returns the new object as its base class, so that one table can hold objects of different
// classes.
template <class T>
QelPtr<XContainer> NewContainer()
{
    return QelPtr<XContainer>(New<T>());
}

// Writes the object to a recording stream and collects the field names. Each recorded call is text
// with the name between its first and second space: in "Kind Size 3" the spaces are at 4 and 9, so
// 4 characters are taken from position 5. Without a second space the length wraps to a huge value
// and substr stops at the end of the text. Repeated names fold into one.
std::set<std::string> NamesWritten(XContainer* pObject)
{
    RecordingOutputStream out;
    // EXPECT is used because an ASSERT returns without a value, which a function with a result
    // does not allow.
    EXPECT_EQ(pObject->Write(&out), S_OK);
    std::set<std::string> names;
    for (const std::string& call : out.calls) {
        const size_t first = call.find(' ');
        names.insert(call.substr(first + 1, call.find(' ', first + 1) - first - 1));
    }
    return names;
}

// Transient fields and the world-space results are never written; RenderHints is stored by the
// multi-page set only.
TEST(SceneData, ArchivesCarryTheStoredFieldsOnly)
{
    // The objects are new and their arrays empty, so a stored field is expected to be written even
    // when there is nothing in it. The rows list chosen names, not complete sets: a field in
    // neither list goes unchecked.
    const struct
    {
        const char* name;
        QelPtr<XContainer> object;
        std::vector<std::string> written;
        std::vector<std::string> notWritten;
    } cases[] = {
        {"sprite set", NewContainer<XSpriteSet>(), {"FrameNumber", "Position", "Rotation", "Size", "Color", "Enable"},
         {"CurrentVBStride", "IndexAPIHandle", "CurrentMaxSpriteCount", "RenderHints"}},
        {"plane-aligned sprite set", NewContainer<XPlaneAlignedSpriteSet>(), {"Enable"}, {"PlaneXAxis", "PlaneYAxis"}},
        {"depth sprite set", NewContainer<XDepthSpriteSet>(), {"DepthImage", "Size"}, {"RenderHints", "IndexAPIHandle"}},
        {"multi-page sprite set", NewContainer<XMultiPageSpriteSet>(),
         {"RenderHints", "GradientSettings", "TopColor", "BottomColor", "FirstGradientCharacter"}, {}},
        {"matrix entry", NewContainer<XMatrixEntry>(), {"Matrix"}, {"FrustumIntersectionMask"}},
        {"effect", NewContainer<XPfxEffectBase>(), {"EffectPosition", "EffectRotation", "Children"},
         {"EffectWsPosition", "EffectWsRotation"}},
        {"emitter", NewContainer<XPfxEmitterBase>(), {"Enabled", "Children", "PassTag"}, {}},
    };
    for (const auto& c : cases) {
        const std::set<std::string> names = NamesWritten(c.object);
        for (const std::string& name : c.written) EXPECT_TRUE(names.count(name)) << c.name << ": " << name;
        for (const std::string& name : c.notWritten) EXPECT_FALSE(names.count(name)) << c.name << ": " << name;
    }
}

// Reading into a set that the renderer has used leaves its run-time state.
TEST(SceneData, ReadingASpriteSetKeepsItsRendererState)
{
    QelPtr<XSpriteSet> source = New<XSpriteSet>();
    // Element 1 is set in both arrays, so the check after reading also covers the second element
    // and not just the start.
    source->EditFrameNumbers(2)[1] = 9;
    source->EditPositions(2)[1] = {1, 2, 3};
    // The hints differ on the two sides, 4 here and 2 in the target. The target must still have 2
    // afterwards, because a plain sprite set does not store them.
    source->SetRenderHints(4);
    RecordingOutputStream out;
    ASSERT_EQ(source->Write(&out), S_OK);

    QelPtr<XSpriteSet> target = New<XSpriteSet>();
    // These values stand for a set already in use. None of them is in the archive, so reading must
    // leave them alone.
    target->SetCurrentVBStride(24);
    target->SetIndexAPIHandle(5);
    target->SetCurrentMaxSpriteCount(64);
    target->SetRenderHints(2);
    ScriptedInputStream in;
    // The recorded values are played back as they are, which works because Read asks for the
    // fields in the order in which Write gave them.
    in.values = out.values;
    ASSERT_EQ(target->Read(&in), S_OK);
    ASSERT_EQ(target->GetSpriteCount(), 2u);
    EXPECT_EQ(target->GetFrameNumbers()[1], 9);
    EXPECT_EQ(target->GetPositions()[1].z, 3.0f);
    EXPECT_EQ(target->GetCurrentVBStride(), 24u);
    EXPECT_EQ(target->GetIndexAPIHandle(), 5u);
    EXPECT_EQ(target->GetCurrentMaxSpriteCount(), 64u);
    EXPECT_EQ(target->GetRenderHints(), 2);
}

// One archive holding every kind of object of these classes, below a container selector.
TEST(SceneData, TheNewClassesSurviveABinaryArchive)
{
    QelPtr<XContainerSelector> root = New<XContainerSelector>();
    root->SetCurrentChoice(3);

    QelPtr<XBlurEffect> blur = New<XBlurEffect>();
    // One image is used in three places: by the render copy, the external reference and the depth
    // sprite set. After reading, all three must again point to a single object.
    QelPtr<XImage> sky = New<XImage>();
    sky->SetImageName("Sky");
    QelPtr<XRenderCopy> copy = New<XRenderCopy>();
    copy->SetImage(sky);
    QelPtr<XSceneCamera> lens = New<XSceneCamera>();
    lens->SetFocalLength(35.0f);
    lens->SetFarClip(1000.0f);
    lens->SetAperture({1.0f, 0.75f});
    QelPtr<XPlatformSelector> platform = New<XPlatformSelector>();
    platform->SetPlatform(kPlatformPC_PS2);
    platform->AppendChild(New<XProxy>());
    QelPtr<XExternalReference> reference = New<XExternalReference>();
    reference->SetResourceName("Textures/Sky");
    reference->SetResolvedTarget(sky);
    QelPtr<XBinSelector> bins = New<XBinSelector>();
    bins->SetOpaqueBin(5);
    bins->SetTransparentBin(6);
    QelPtr<XBinModifier> modifier = New<XBinModifier>();
    // A negative value shows that the sign survives the archive.
    modifier->SetOpaqueModifier(-2);
    modifier->SetTransparentModifier(3);
    bins->AppendChild(modifier);

    QelPtr<XQelInfoNode> info = New<XQelInfoNode>();
    QelPtr<XExportAttributeInt> count = New<XExportAttributeInt>();
    count->SetAttributeName("Count");
    count->SetIntAttribute(-7);
    // The type is set on the count and the flag but not on the label or the weight, which lets the
    // reading half show that it is stored as it was and not worked out from the class.
    count->SetAttributeType(kExportAttributeInt);
    QelPtr<XExportAttributeString> label = New<XExportAttributeString>();
    label->SetAttributeName("Label");
    label->SetQelObjectName("Crate01");
    label->SetStringAttribute("wood");
    QelPtr<XExportAttributeBool> flag = New<XExportAttributeBool>();
    flag->SetBoolAttribute(true);
    flag->SetAttributeType(kExportAttribureBool);
    QelPtr<XExportAttributeFloat> weight = New<XExportAttributeFloat>();
    weight->SetFloatAttribute(2.5f);
    for (XExportAttribute* pAttribute : std::initializer_list<XExportAttribute*>{count, label, flag, weight})
        info->AppendAttribute(pAttribute);

    QelPtr<XPfxEffectBase> effect = New<XPfxEffectBase>();
    effect->SetEffectPosition({1, 2, 3});
    effect->SetEffectRotation({0.5f, 0, 0});
    // A value other than the default, so that finding zero after reading proves the field was left
    // out of the archive.
    effect->SetEffectWsPosition({9, 9, 9});
    QelPtr<XPfxEmitterBase> emitter = New<XPfxEmitterBase>();
    emitter->SetEnabled(false);
    emitter->SetPassTag(XPfxEmitterBase::MakePassTag("SMOP"));
    emitter->AppendChild(New<XGroup>());
    effect->AppendChild(emitter);
    QelPtr<XPfxModuleBase> module = New<XPfxModuleBase>();
    module->SetEnabled(false);

    QelPtr<XMatrixEntry> entry(New<XProjectionMatrixEntry>());
    XMatrix4f matrix;
    // The three parts differ, so a mix-up of the axes would be noticed.
    matrix.SetTranslation(4, 5, 6);
    entry->SetMatrix(matrix);
    QelPtr<XDisplayList> list = New<XDisplayList>();
    // The display list refers to two objects that are also choices of the root. They come back as
    // choices, but not as children of the list.
    list->AppendChild(entry);
    list->AppendChild(blur);
    QelPtr<XUnfilteredDisplayList> stream = New<XUnfilteredDisplayList>();
    uint32_t* pWords = stream->EditStream(3);
    pWords[0] = 1;
    // All 32 bits are set, to catch a word that is narrowed or treated as signed on its way
    // through.
    pWords[2] = 0xFFFFFFFF;

    QelPtr<XSpriteSet> sprites = New<XSpriteSet>();
    // The arrays use different lengths on purpose: two of most, but a single size shared by both
    // sprites, so the reading half can check that each array keeps its own length and the set is
    // still valid.
    sprites->EditFrameNumbers(2)[1] = 7;
    sprites->EditPositions(2)[0] = {1, 2, 3};
    sprites->EditSizes(1)[0] = {0.5f, 0.25f};
    sprites->EditColors(2)[1] = {10, 20, 30, 40};
    sprites->EditEnables(2)[0] = 1;
    sprites->EditRotations(2)[1] = -1.0f;
    QelPtr<XDepthSpriteSet> depth = New<XDepthSpriteSet>();
    depth->SetDepthImage(sky);
    // Sizes have three components in a depth set, unlike the two of a plain sprite set.
    depth->EditSizes(1)[0] = {1, 2, 3};
    QelPtr<XMultiPageSpriteSet> pages = New<XMultiPageSpriteSet>();
    // Too large for 8 bits, so the wider frame numbers of this class must be kept whole.
    pages->EditFrameNumbers(1)[0] = 700;
    pages->SetRenderHints(3);
    pages->SetGradientSettings(kGradientBoth);
    pages->SetTopColor({1, 2, 3, 4});
    pages->SetBottomColor({5, 6, 7, 8});
    pages->SetFirstGradientCharacter(65);

    // The position in this list is the index used for reading back, from 0 for the blur effect to
    // 14 for the multi-page set. A choice added in the middle moves all later indices and changes
    // the expected count.
    for (XContainer* pChoice : std::initializer_list<XContainer*>{
             blur, copy, lens, platform, reference, bins, info, effect, module, entry, list, stream, sprites, depth, pages})
        root->AppendChoice(pChoice);

    QelPtr<XContainerSelector> read = RoundTrip<XContainerSelector>(root);
    ASSERT_NE(static_cast<XContainerSelector*>(read), nullptr);
    EXPECT_EQ(read->GetCurrentChoice(), 3u);
    ASSERT_EQ(read->GetChoiceCount(), 15u);
    // Fetches a choice and compares its class by address, so a derived or base class does not pass
    // for the one expected. The callers cast the result to that class.
    const auto pfnChoice = [&read](uint32_t n, XContainerClass& cls) {
        XContainer* pChoice = read->GetChoice(n);
        EXPECT_EQ(pChoice->GetClass(), &cls) << n;
        return pChoice;
    };

    auto* pBlur = static_cast<XBlurEffect*>(pfnChoice(0, XBlurEffect::c_class));
    // The blur effect was written with its defaults untouched; they must come back the same.
    EXPECT_TRUE(SameColour(pBlur->GetBlendColour(), {255, 255, 255, 96}));
    EXPECT_EQ(pBlur->GetBlurSeparation(), 1u);
    EXPECT_TRUE(SameColour(pBlur->GetFeedbackColour(), {255, 255, 255, 255}));
    auto* pCopy = static_cast<XRenderCopy*>(pfnChoice(1, XRenderCopy::c_class));
    ASSERT_NE(pCopy->GetImage(), nullptr);
    EXPECT_STREQ(pCopy->GetImage()->GetImageName().CStr(), "Sky");
    auto* pLens = static_cast<XSceneCamera*>(pfnChoice(2, XSceneCamera::c_class));
    EXPECT_EQ(pLens->GetFocalLength(), 35.0f);
    EXPECT_EQ(pLens->GetFarClip(), 1000.0f);
    EXPECT_EQ(pLens->GetAperture().y, 0.75f);
    auto* pPlatform = static_cast<XPlatformSelector*>(pfnChoice(3, XPlatformSelector::c_class));
    EXPECT_EQ(pPlatform->GetPlatform(), kPlatformPC_PS2);
    ASSERT_EQ(pPlatform->GetChildCount(), 1u);
    EXPECT_EQ(pPlatform->GetChild(0)->GetClass(), &XProxy::c_class);
    auto* pReference = static_cast<XExternalReference*>(pfnChoice(4, XExternalReference::c_class));
    EXPECT_STREQ(pReference->GetResourceName().CStr(), "Textures/Sky");
    // Comparing addresses, not names, is what shows that the image was read once and not copied
    // for each user.
    EXPECT_EQ(pReference->GetResolvedTarget(), static_cast<XContainer*>(pCopy->GetImage())) << "one image, shared";
    auto* pBins = static_cast<XBinSelector*>(pfnChoice(5, XBinSelector::c_class));
    EXPECT_EQ(pBins->GetOpaqueBin(), 5);
    EXPECT_EQ(pBins->GetTransparentBin(), 6);
    auto* pModifier = static_cast<XBinModifier*>(pBins->GetChild(0));
    EXPECT_EQ(pModifier->GetOpaqueModifier(), -2);
    EXPECT_EQ(pModifier->GetTransparentModifier(), 3);

    auto* pInfo = static_cast<XQelInfoNode*>(pfnChoice(6, XQelInfoNode::c_class));
    ASSERT_EQ(pInfo->GetAttributeCount(), 4u);
    // The classes in the order in which the attributes were appended; the casts further down rely
    // on it.
    XContainerClass* const attributeClasses[] = {&XExportAttributeInt::c_class, &XExportAttributeString::c_class,
                                                 &XExportAttributeBool::c_class, &XExportAttributeFloat::c_class};
    for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(pInfo->GetAttribute(n)->GetClass(), attributeClasses[n]) << n;
    auto* pCount = static_cast<XExportAttributeInt*>(pInfo->GetAttribute(0));
    EXPECT_STREQ(pCount->GetAttributeName().CStr(), "Count");
    EXPECT_EQ(pCount->GetIntAttribute(), -7);
    EXPECT_EQ(pCount->GetAttributeType(), kExportAttributeInt);
    auto* pLabel = static_cast<XExportAttributeString*>(pInfo->GetAttribute(1));
    EXPECT_STREQ(pLabel->GetQelObjectName().CStr(), "Crate01");
    EXPECT_STREQ(pLabel->GetStringAttribute().CStr(), "wood");
    // The type was not set before writing, so it stays at none although the object is a string
    // attribute.
    EXPECT_EQ(pLabel->GetAttributeType(), kExportAttributeNone);
    EXPECT_TRUE(static_cast<XExportAttributeBool*>(pInfo->GetAttribute(2))->GetBoolAttribute());
    EXPECT_EQ(pInfo->GetAttribute(2)->GetAttributeType(), kExportAttribureBool);
    EXPECT_EQ(static_cast<XExportAttributeFloat*>(pInfo->GetAttribute(3))->GetFloatAttribute(), 2.5f);

    auto* pEffect = static_cast<XPfxEffectBase*>(pfnChoice(7, XPfxEffectBase::c_class));
    EXPECT_EQ(pEffect->GetEffectPosition().y, 2.0f);
    EXPECT_EQ(pEffect->GetEffectRotation().x, 0.5f);
    EXPECT_EQ(pEffect->GetEffectWsPosition().x, 0.0f) << "world-space results are not stored";
    EXPECT_TRUE(pEffect->IsActive());
    ASSERT_EQ(pEffect->GetChildCount(), 1u);
    auto* pEmitter = static_cast<XPfxEmitterBase*>(pEffect->GetChild(0));
    EXPECT_FALSE(pEmitter->GetEnabled());
    EXPECT_EQ(pEmitter->GetPassTag(), XPfxEmitterBase::MakePassTag("SMOP"));
    ASSERT_EQ(pEmitter->GetChildCount(), 1u);
    EXPECT_EQ(pEmitter->GetChild(0)->GetClass(), &XGroup::c_class);
    EXPECT_FALSE(static_cast<XPfxModuleBase*>(pfnChoice(8, XPfxModuleBase::c_class))->GetEnabled());

    auto* pEntry = static_cast<XMatrixEntry*>(pfnChoice(9, XProjectionMatrixEntry::c_class));
    // The translation sits in row 3, so column 1 holds the y part of (4, 5, 6).
    EXPECT_EQ(pEntry->GetMatrix().m[3][1], 5.0f);
    auto* pList = static_cast<XDisplayList*>(pfnChoice(10, XDisplayList::c_class));
    // The list had two children when it was written.
    EXPECT_EQ(pList->GetChildCount(), 0u) << "a list takes no addresses from an archive";
    auto* pStream = static_cast<XUnfilteredDisplayList*>(pfnChoice(11, XUnfilteredDisplayList::c_class));
    ASSERT_EQ(pStream->GetStreamCount(), 3u);
    EXPECT_EQ(pStream->GetStream()[2], 0xFFFFFFFFu);

    auto* pSprites = static_cast<XSpriteSet*>(pfnChoice(12, XSpriteSet::c_class));
    ASSERT_EQ(pSprites->GetSpriteCount(), 2u);
    EXPECT_EQ(pSprites->GetFrameNumbers()[1], 7);
    EXPECT_EQ(pSprites->GetPositions()[0].y, 2.0f);
    // The single shared size stays single and is not spread over the two sprites.
    ASSERT_EQ(pSprites->GetSizeCount(), 1u);
    EXPECT_EQ(pSprites->GetSizes()[0].y, 0.25f);
    EXPECT_TRUE(SameColour(pSprites->GetColors()[1], {10, 20, 30, 40}));
    EXPECT_EQ(pSprites->GetRotations()[1], -1.0f);
    EXPECT_EQ(pSprites->GetEnables()[0], 1);
    EXPECT_TRUE(pSprites->IsValid());
    auto* pDepth = static_cast<XDepthSpriteSet*>(pfnChoice(13, XDepthSpriteSet::c_class));
    // Both sides are brought to the same base type, so the addresses can be compared. It is the
    // image that the render copy holds as well.
    EXPECT_EQ(static_cast<XContainer*>(pDepth->GetDepthImage()), static_cast<XContainer*>(pCopy->GetImage()));
    EXPECT_EQ(pDepth->GetSizes()[0].z, 3.0f);
    auto* pPages = static_cast<XMultiPageSpriteSet*>(pfnChoice(14, XMultiPageSpriteSet::c_class));
    EXPECT_EQ(pPages->GetFrameNumbers()[0], 700);
    // The multi-page set does store its hints, unlike the plain sprite set in the test before.
    EXPECT_EQ(pPages->GetRenderHints(), 3);
    EXPECT_EQ(pPages->GetGradientSettings(), kGradientBoth);
    EXPECT_TRUE(SameColour(pPages->GetTopColor(), {1, 2, 3, 4}));
    EXPECT_TRUE(SameColour(pPages->GetBottomColor(), {5, 6, 7, 8}));
    EXPECT_EQ(pPages->GetFirstGradientCharacter(), 65u);
}

}  // namespace
