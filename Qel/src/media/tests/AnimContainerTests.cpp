/*
 * Checks that animation data survives its containers: keys and flags moving between a channel and
 * a curve, and whole clip and flip-book libraries written and read back as binary and as XML.
 * Objects are made empty, filled through their Set, Edit and Append calls, and compared after the
 * conversion or the reading. Two of the tests watch for engine assertions with a capture, which
 * has to exist before the call that may raise one.
 */
#include "MediaTestSupport.h"

#include "media/XAnimChannel.h"
#include "media/XAnimClip.h"
#include "media/XAnimClipLibraryData.h"
#include "media/XAttributeMap.h"
#include "media/XPaperClip.h"
#include "media/XPaperClipLibrary.h"
#include "media/XPaperNode.h"
#include "media/XSAnimLibrary.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace {

using namespace MediaTest;

TEST(AnimContainers, AnimInfoFlagNamesArePositional)
{
    // A name stands at the index of its flag, so the PAD entries have to stay: without kAI_PAD3
    // the name at index 4 would slide to 3. A null at index 5 ends the list.
    const char* const expected[] = {"kAI_PAD0", "kAIHasAnimatedColor", "kAIHasAnimatedAlpha", "kAI_PAD3",
                                    "kAIHasAnimatedPlacement"};
    for (int n = 0; n < 5; ++n) EXPECT_STREQ(kAnimInfoFlagsParams.ppszNames[n], expected[n]) << n;
    EXPECT_EQ(kAnimInfoFlagsParams.ppszNames[5], nullptr);
}

TEST(AnimContainers, NewChannelHasInvalidInfinitiesThatTheEvaluatorReports)
{
    QelPtr<XAnimChannel> pChannel = New<XAnimChannel>();
    ASSERT_TRUE(pChannel);
    EXPECT_EQ(pChannel->GetPreInfinity(), kInfinityInvalid);
    EXPECT_EQ(pChannel->GetPostInfinity(), kInfinityInvalid);
    // One key is six floats: time, value, in-tangent, out-tangent. This one sits at time 1 with
    // value 2, so evaluating at time 0 falls before it and consults the pre-infinity: the invalid
    // rule is reported, and the key's value 2 still comes back.
    const float afKey[] = {1, 2, 0, 0, 1, 1};
    std::memcpy(pChannel->EditKeyArray(6), afKey, sizeof afKey);
    XAnimCurve curve;
    pChannel->ToCurve(curve);
    QelAssertCapture capture;
    XAnimSegmentCache cache;
    EXPECT_EQ(EvaluateAnimCurve(&curve, 0.0f, cache), 2.0f);
    EXPECT_TRUE(capture.Saw("pCurve->ePreInfinity != kInfinityInvalid"));
}

TEST(AnimContainers, ChannelAndCurveConvertBitForBit)
{
    QelPtr<XAnimChannel> pChannel = New<XAnimChannel>();
    pChannel->SetIsWeighted(true);
    pChannel->SetIsLinear(true);
    pChannel->SetPreInfinity(kInfinityCycleRelative);
    pChannel->SetPostInfinity(kInfinityOscillate);
    // Two keys, one with a negative zero and a NaN payload, then three floats of no key.
    const float afKeys[] = {0, -0.0f, 1, 2, 3, 4, 1.5f, std::bit_cast<float>(0x7FC01234u), 5, 6, 7, 8, 9, 10, 11};
    // Fifteen floats make two whole keys of six; the three left over are dropped, which is why 12
    // floats are compared below. memcmp is needed because == would call -0.0 and 0 equal and a NaN
    // unequal to itself.
    std::memcpy(pChannel->EditKeyArray(15), afKeys, sizeof afKeys);

    XAnimCurve curve;
    curve.uAttributeIndex = 42;
    pChannel->ToCurve(curve);
    EXPECT_EQ(curve.uFlags, XAnimCurve::kIsWeighted | XAnimCurve::kIsLinear);
    EXPECT_EQ(curve.ePreInfinity, kInfinityCycleRelative);
    EXPECT_EQ(curve.ePostInfinity, kInfinityOscillate);
    EXPECT_EQ(curve.uAttributeIndex, 42);
    ASSERT_EQ(curve.keys.size(), 2u);
    EXPECT_EQ(std::memcmp(curve.keys.data(), afKeys, 12 * sizeof(float)), 0);

    QelPtr<XAnimChannel> pBack = New<XAnimChannel>();
    pBack->FromCurve(curve);
    EXPECT_EQ(pBack->GetIsWeighted(), true);
    EXPECT_EQ(pBack->GetIsLinear(), true);
    EXPECT_FALSE(pBack->GetIsStatic() || pBack->GetMustContribute());
    EXPECT_EQ(pBack->GetPreInfinity(), kInfinityCycleRelative);
    ASSERT_EQ(pBack->GetKeyArrayCount(), 12u);
    EXPECT_EQ(std::memcmp(pBack->GetKeyArray(), afKeys, 12 * sizeof(float)), 0);

    // An infinity beyond three bits is no rule at all.
    pChannel->SetPostInfinity(9);
    // Cut to three bits, 9 would turn into 1, so the range has to be checked before the value is
    // narrowed. The curve still holds the oscillate rule of the first conversion, which this one
    // must overwrite.
    pChannel->ToCurve(curve);
    EXPECT_EQ(curve.ePostInfinity, kInfinityInvalid);
}

TEST(AnimContainers, PaperLibraryWritesBothNameFields)
{
    QelPtr<XPaperClipLibrary> pLibrary = New<XPaperClipLibrary>();
    // The landed writer goes from the own class up: the library's eleven, then the node's four.
    const std::vector<std::string> expected = {"Name", "Shader", "Axis", "Status", "NumNodes", "NumTexFrames",
                                               "NumPaperClips", "FrameTimeLength", "FrameUVs", "PaperNodes",
                                               "PaperClips", "Bounds", "BoundBox", "BoundMode", "Name"};
    // The order counts as well as the names: "Name" comes twice, and its position is what tells
    // the library's own from the node's.
    EXPECT_EQ(WrittenFieldNames(pLibrary), expected);
}

TEST(AnimContainers, ClipLibraryAndFlipBookRoundTrip)
{
    QelPtr<XAnimClipLibraryData> pData = New<XAnimClipLibraryData>();
    pData->SetName("library");
    QelPtr<XAttributeMap> pMap = New<XAttributeMap>();
    pMap->EditNodePaths(2)[1] = "Root|Arm";
    pMap->EditFields(2)[1] = 7;
    pMap->EditSubEntries(2)[0] = 3;
    pMap->EditFlags(2)[1] = 0x1234;
    pData->SetAttributeMap(pMap);
    QelPtr<XAnimClip> pClip = New<XAnimClip>();
    pClip->SetName("walk");
    pClip->SetDuration(1.25f);
    QelPtr<XAnimChannel> pChannel = New<XAnimChannel>();
    pChannel->SetPreInfinity(kInfinityCycle);
    pChannel->EditKeyArray(6)[0] = 0.5f;
    pClip->AppendChannel(pChannel);
    pData->AppendClip(pClip);

    QelPtr<XPaperClipLibrary> pPaper = New<XPaperClipLibrary>();
    // The two names differ so that a reader mixing up the two "Name" fields is caught.
    pPaper->SetName("node");
    pPaper->SetLibraryName("flip");
    pPaper->SetAxis(kPaperAxis_Z);
    pPaper->SetStatus(kPaperLib_Complete);
    pPaper->SetFrameTimeLength(0.1f);
    pPaper->EditFrameUVs(1)[0] = {0.5f, 0.25f, 0.5f, 0.75f};
    QelPtr<XPaperNode> pNode = New<XPaperNode>();
    pNode->SetName("sprite");
    pNode->EditPositions(3)[2] = {1, 2, 3};
    pNode->EditUVs(3)[1] = {1, 0};
    pPaper->AppendPaperNode(pNode);
    QelPtr<XPaperClip> pFlip = New<XPaperClip>();
    pFlip->SetNumFrames(2);
    pFlip->EditActiveNodeElements(1)[0] = XPaperClip::kElementTextureFrame;
    pFlip->EditNodeOffsets(1);
    pFlip->SetFrameNodeSize(1);
    pFlip->EditNodeOrder(1);
    // -128 is the lowest signed byte; read back as unsigned it would be 128 and fail the check.
    pFlip->EditFrameData(9)[8] = -128;
    pPaper->AppendPaperClip(pFlip);

    for (bool bXml : {false, true}) {
        QelPtr<XAnimClipLibraryData> pReadData =
            bXml ? RoundTripXml<XAnimClipLibraryData>(pData) : ReadBinary<XAnimClipLibraryData>(WriteBinary(pData));
        ASSERT_TRUE(pReadData) << bXml;
        EXPECT_STREQ(pReadData->GetName().CStr(), "library");
        ASSERT_TRUE(pReadData->GetAttributeMap());
        EXPECT_STREQ(pReadData->GetAttributeMap()->GetNodePaths()[1].CStr(), "Root|Arm");
        EXPECT_EQ(pReadData->GetAttributeMap()->GetFlags()[1], 0x1234);
        ASSERT_EQ(pReadData->GetClipCount(), 1u);
        EXPECT_EQ(pReadData->GetClip(0)->GetDuration(), 1.25f);
        ASSERT_EQ(pReadData->GetClip(0)->GetChannelCount(), 1u);
        EXPECT_EQ(pReadData->GetClip(0)->GetChannel(0)->GetPreInfinity(), kInfinityCycle);
        // Only the pre-infinity was set, so the post-infinity has to travel as the invalid default
        // and not turn into a valid rule on the way.
        EXPECT_EQ(pReadData->GetClip(0)->GetChannel(0)->GetPostInfinity(), kInfinityInvalid);

        QelPtr<XPaperClipLibrary> pReadPaper =
            bXml ? RoundTripXml<XPaperClipLibrary>(pPaper) : ReadBinary<XPaperClipLibrary>(WriteBinary(pPaper));
        ASSERT_TRUE(pReadPaper) << bXml;
        EXPECT_STREQ(pReadPaper->GetName().CStr(), "node");
        EXPECT_STREQ(pReadPaper->GetLibraryName().CStr(), "flip");
        EXPECT_EQ(pReadPaper->GetAxis(), kPaperAxis_Z);
        EXPECT_EQ(pReadPaper->GetStatus(), kPaperLib_Complete);
        EXPECT_EQ(pReadPaper->GetFrameUVs()[0].w, 0.75f);
        ASSERT_EQ(pReadPaper->GetPaperNodeCount(), 1u);
        EXPECT_EQ(pReadPaper->GetPaperNode(0)->GetPositions()[2].z, 3.0f);
        ASSERT_EQ(pReadPaper->GetPaperClipCount(), 1u);
        EXPECT_EQ(pReadPaper->GetPaperClip(0)->GetFrameData()[8], -128);
    }
}

TEST(AnimContainers, ReferenceFieldsRefuseAnotherClass)
{
    // A clip whose channel list holds a clip: the reader refuses the stranger.
    QelPtr<XAnimClip> pClip = New<XAnimClip>();
    // Going through the base XContainer gives the list a real container address under the wrong
    // type, so the data written is a well-formed clip standing where a channel belongs.
    pClip->AppendChannel(reinterpret_cast<XAnimChannel*>(static_cast<XContainer*>(New<XAnimClip>())));
    QelAssertCapture capture;
    QelPtr<XAnimClip> pRead = ReadBinary<XAnimClip>(WriteBinary(pClip));
    // Refusing may mean no object, an empty list or a null entry; the one wrong result is a clip
    // handed out as a channel.
    EXPECT_TRUE(!pRead || pRead->GetChannelCount() == 0 || pRead->GetChannel(0) == nullptr);
}

}  // namespace
