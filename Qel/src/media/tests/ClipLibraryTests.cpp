/*
 * Checks how an animation clip library is sorted, culled, read and written. The tests either build
 * a small unsorted library or script the values of a stream, run Optimise or Read, and compare the
 * result with expected lists or with a snapshot taken earlier. Curves point at attributes by
 * index, so most checks follow a marked curve to see that it still belongs to the right attribute
 * after sorting and culling. A library must be culled, by Optimise or by being read, before Write
 * accepts it.
 */
#include "AnimRuntimeSupport.h"
#include "MediaTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace MediaTest;

// A copy by value of what a library holds, so that it can be compared after the library has
// changed or with another library. The entry curves[c] belongs to clips[c].
struct LibrarySnapshot
{
    std::string name;
    std::vector<std::string> attributes;
    std::vector<std::string> clips;
    std::vector<std::vector<XAnimCurve>> curves;

    bool operator==(const LibrarySnapshot&) const = default;
};

// Works through the interface, so built libraries and those returned by an archive reader are
// captured alike.
LibrarySnapshot Snapshot(IXAnimClipLibrary* pLibrary)
{
    LibrarySnapshot s;
    const AnimLibInfo* pInfo = pLibrary->GetLibInfo();
    s.name = pInfo->name.CStr();
    for (uint32_t a = 0; a < pInfo->m_nAttributeCount; ++a) {
        const AnimAttributeInfo* p = pLibrary->GetAttribute(a);
        // Flattened as path/field/sub-entry/flags with decimal numbers: flags of 0x11 end the text
        // as "/17".
        s.attributes.push_back(std::string(p->nodePath.CStr()) + "/" + std::to_string(p->uField) + "/" +
                               std::to_string(p->uSubEntry) + "/" + std::to_string(p->uFlags));
    }
    for (uint32_t c = 0; c < pInfo->m_nClipCount; ++c) {
        const AnimClipInfo* p = pLibrary->GetClipInfo(c);
        s.clips.push_back(std::string(p->name.CStr()) + "@" + std::to_string(p->fDuration));
        uint32_t n = 0;
        const XAnimCurve* pCurves = pLibrary->GetClipChannels(c, &n);
        // The count comes from the clip, not from the attribute list, because a culled clip may
        // hold fewer curves than there are attributes.
        s.curves.emplace_back(pCurves, pCurves + n);
    }
    return s;
}

// Keys whose value tells the curve's original attribute, with unusual bits in every field.
XAnimCurve MarkedCurve(float fMark, uint8_t uExtraFlags = 0)
{
    // The first key carries the mark and the second its negative, so a lost or swapped key shows
    // as well.
    XAnimCurve curve = LinearCurve({{0.0f, fMark}, {1.0f, -fMark}});
    curve.uFlags |= uExtraFlags;
    curve.ePreInfinity = kInfinityCycle;
    curve.ePostInfinity = kInfinityOscillate;
    // Small enough to vanish in fixed six-decimal text, so the XML round trip succeeds only if
    // floats are written with their full precision.
    curve.keys[1].fInTanX = 1.0e-30f;
    return curve;
}

// (B, 1), (A, 2), (A, 1) and an attribute with no path; clips out of name order; curves without
// keys or blending.
QelPtr<XAnimClipLibrary> UnsortedLibrary(const char* pszName)
{
    XAnimCurve noKeys = MarkedCurve(9.0f);
    noKeys.keys.clear();
    XAnimCurve noBlend = MarkedCurve(8.0f);
    // Clearing the flags makes this curve one that culling must remove although it has keys.
    noBlend.uFlags = 0;
    // Before culling, a clip's curves pair with the attributes by position: Walk's mark 1 belongs
    // to (B, 1) and its mark 3 to (A, 1).
    return BuildClipLibrary(pszName, {{"B", 1, 0, 0x01}, {"A", 2, 0, 0x08}, {"A", 1, 2, 0x11}, {"", 3, 0, 0x01}},
                            {{"Walk", 2.0f, {MarkedCurve(1.0f), MarkedCurve(2.0f), MarkedCurve(3.0f), noKeys}},
                             {"Idle", 1.5f, {noBlend, MarkedCurve(12.0f, XAnimCurve::kIsWeighted), MarkedCurve(13.0f), MarkedCurve(14.0f)}}});
}

TEST(ClipLibrary, OptimiseSortsAttributesAndClipsWithTheirCurves)
{
    QelPtr<XAnimClipLibrary> pLibrary = UnsortedLibrary("Lib");
    ASSERT_EQ(pLibrary->Optimise(), S_OK);
    EXPECT_TRUE(pLibrary->IsCulled());
    const LibrarySnapshot s = Snapshot(pLibrary);
    // The empty path sorts first and takes no earlier path; the others sort by path, field, sub-entry.
    EXPECT_EQ(s.attributes, (std::vector<std::string>{"/3/0/1", "A/1/2/17", "A/2/0/8", "B/1/0/1"}));
    EXPECT_EQ(s.clips, (std::vector<std::string>{"Idle@1.500000", "Walk@2.000000"}));
    // Each kept curve names its attribute's new position; curves without keys or blending are gone.
    const auto marks = [](const std::vector<XAnimCurve>& curves) {
        // The first key's value is enough to identify a curve, so each pair reads as new index and
        // mark.
        std::vector<std::pair<uint16_t, float>> out;
        for (const XAnimCurve& c : curves) out.push_back({c.uAttributeIndex, c.keys[0].fValue});
        return out;
    };
    // Idle lost its curve for (B, 1), which had no blending. Its marks 12, 13 and 14 belonged to
    // old positions 1, 2 and 3, which sorting moved to 2, 1 and 0.
    EXPECT_EQ(marks(s.curves[0]), (std::vector<std::pair<uint16_t, float>>{{0, 14.0f}, {1, 13.0f}, {2, 12.0f}}));
    // Walk lost the curve without keys on the empty path, so index 0 is missing here. Mark 1 moved
    // with (B, 1) from position 0 to 3.
    EXPECT_EQ(marks(s.curves[1]), (std::vector<std::pair<uint16_t, float>>{{1, 3.0f}, {2, 2.0f}, {3, 1.0f}}));
}

TEST(ClipLibrary, EmptyPathTakesThePreviousOne)
{
    // Read libraries are culled but keep their stored order, so an empty path can follow another.
    QelTest::ScriptedInputStream in;
    // Three attributes, each as three numbers and a path, then a clip count of zero. Two empty
    // paths follow "A", so the path has to carry over more than one step.
    in.values = {"XCULLED", "3", "1", "0", "0", "A", "2", "0", "0", "", "1", "0", "0", "", "0"};
    QelPtr<XAnimClipLibrary> pLibrary = NewClipLibrary();
    ASSERT_EQ(pLibrary->Read(&in), S_OK);
    ASSERT_EQ(pLibrary->Optimise(), S_OK);
    for (uint32_t a = 0; a < 3; ++a) EXPECT_STREQ(pLibrary->GetAttribute(a)->nodePath.CStr(), "A");
}

// Writes the library with Writer and reads it back with Reader from a second stream that holds
// only the bytes. The text form is read without an object name, the binary form by the name
// "root". A failed read can return null, which the caller has to check.
template <class Reader, class Writer>
QelPtr<IXAnimClipLibrary> RoundTrip(IXAnimClipLibrary* pLibrary, bool bText)
{
    QelPtr<XMemoryStream> out = XMemoryStream::Create();
    QelPtr<Writer> writer = new Writer;
    writer->SetStream(out);
    EXPECT_EQ(writer->WriteObject(pLibrary, "root"), S_OK);
    const std::string bytes = StreamBytes(out);
    QelPtr<XMemoryStream> in = XMemoryStream::Create();
    in->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    QelPtr<Reader> reader = new Reader;
    reader->SetStream(in);
    IXAnimClipLibrary* pRead = nullptr;
    EXPECT_EQ(reader->ReadObjectAs(reinterpret_cast<void**>(&pRead), IID_IXAnimClipLibrary, bText ? nullptr : "root"),
              S_OK);
    QelPtr<IXAnimClipLibrary> pResult;
    // Attached rather than assigned, since the reader hands the object over to the caller.
    pResult.Attach(pRead);
    return pResult;
}

TEST(ClipLibrary, CulledLibraryRoundTripsBitForBitThroughBothArchives)
{
    // The stored name of a culled library begins with "XCULLED". An empty name, and one that
    // equals this marker, must therefore come back exactly as they were.
    for (const char* pszName : {"Creature", "", "XCULLED"}) {
        SCOPED_TRACE(pszName);
        QelPtr<XAnimClipLibrary> pLibrary = UnsortedLibrary(pszName);
        // Needed before writing: Write refuses a library that is not culled.
        pLibrary->Optimise();
        const LibrarySnapshot before = Snapshot(pLibrary);
        for (bool bText : {false, true}) {
            QelPtr<IXAnimClipLibrary> pRead = bText ? RoundTrip<XXmlObjectIn, XXmlObjectOut>(pLibrary, true)
                                                    : RoundTrip<XBinaryObjectIn, XBinaryObjectOut>(pLibrary, false);
            ASSERT_TRUE(pRead);
            EXPECT_EQ(Snapshot(pRead), before) << (bText ? "xml" : "binary");
        }
    }
}

TEST(ClipLibrary, UnculledLibraryIsNotWritten)
{
    QelPtr<XAnimClipLibrary> pLibrary = UnsortedLibrary("Lib");
    QelTest::RecordingOutputStream out;
    EXPECT_EQ(pLibrary->Write(&out), E_NOTIMPL);
    // The refusal must come before the first call on the stream, or a partial object would be left
    // in it.
    EXPECT_TRUE(out.calls.empty());
}

// The older form: one curve per attribute in every clip, u32 infinities, no attribute index.
std::vector<std::string> OlderCurve(bool bMust, int nKeys, float fValue)
{
    // The flag, three zeros, the two infinities and the key count, then six floats for each key,
    // of which the last two are its time and value.
    std::vector<std::string> v = {bMust ? "1" : "0", "0", "0", "0", "1", "2", std::to_string(nKeys)};
    for (int k = 0; k < nKeys; ++k)
        for (float f : {0.0f, 0.0f, 1.0f, 0.0f, static_cast<float>(k), fValue}) v.push_back(std::to_string(f));
    return v;
}

TEST(ClipLibrary, OlderFormIsCulledWhileRead)
{
    QelTest::ScriptedInputStream in;
    // Name, attribute count, two attributes with their paths last, then the clip count. A name
    // without the "XCULLED" marker selects the older form.
    in.values = {"Old", "2", "1", "1", "0", "Root|A", "2", "0", "1", "Root|B", "3"};
    const auto clip = [&](const char* pszName, std::vector<std::vector<std::string>> curves) {
        in.values.push_back("1.0");
        in.values.push_back(pszName);
        for (const auto& c : curves) in.values.insert(in.values.end(), c.begin(), c.end());
    };
    // A curve survives only with its flag set and at least one key. Kept retains its first curve,
    // Emptied has none left and disappears as a clip, and Later retains its second.
    clip("Kept", {OlderCurve(true, 2, 5.0f), OlderCurve(false, 1, 6.0f)});
    clip("Emptied", {OlderCurve(true, 0, 0.0f), OlderCurve(false, 3, 7.0f)});
    clip("Later", {OlderCurve(false, 1, 8.0f), OlderCurve(true, 1, 9.0f)});

    QelPtr<XAnimClipLibrary> pLibrary = NewClipLibrary();
    ASSERT_EQ(pLibrary->Read(&in), S_OK);
    const LibrarySnapshot s = Snapshot(pLibrary);
    EXPECT_EQ(s.name, "Old");
    EXPECT_EQ(s.clips, (std::vector<std::string>{"Kept@1.000000", "Later@1.000000"}));
    ASSERT_EQ(s.curves[0].size(), 1u);
    EXPECT_EQ(s.curves[0][0].uAttributeIndex, 0);
    EXPECT_EQ(s.curves[0][0].ePostInfinity, kInfinityLinear);
    EXPECT_EQ(s.curves[0][0].ePreInfinity, kInfinityCycle);
    ASSERT_EQ(s.curves[1].size(), 1u);
    // This form stores no index, so 1 comes from the curve's position in the clip before culling.
    EXPECT_EQ(s.curves[1][0].uAttributeIndex, 1);
    EXPECT_EQ(s.curves[1][0].keys[0].fValue, 9.0f);
    EXPECT_TRUE(pLibrary->IsCulled());
}

TEST(ClipLibrary, HostileInputFailsAndLeavesTheLibraryEmpty)
{
    const std::vector<std::string> oneAttribute = {"XCULLEDLib", "1", "0", "0", "0", "A"};
    const auto withClip = [&](std::vector<std::string> curve) {
        std::vector<std::string> v = oneAttribute;
        // Adds one clip to the single attribute: clip count, duration, name and curve count,
        // followed by the curve's own values.
        v.insert(v.end(), {"1", "1.0", "Clip", "1"});
        v.insert(v.end(), curve.begin(), curve.end());
        return v;
    };
    const struct
    {
        const char* pszCase;
        std::vector<std::string> values;
        // Where the scripted stream starts to fail; -1 for the cases whose values are wrong in
        // themselves.
        int nFailAt;
    } cases[] = {
        {"attribute count above 65535", {"XCULLED", "65536"}, -1},
        {"clip count above 65535", {"XCULLED", "0", "65536"}, -1},
        {"curve names an attribute beyond the list", withClip({"1", "0", "0", "0", "1", "0", "0", "0"}), -1},
        {"stream ends inside the keys", withClip({"1", "0", "0", "0", "0", "0", "0", "1000000"}), 20},
        {"older form stream ends", {"Old", "1", "0", "0", "0", "A", "1", "1.0", "C", "1"}, 9},
    };
    // The third case names attribute 1 in a list whose only index is 0. The fourth announces
    // 1000000 keys, so reading has to stop at the stream's failure and not run on to the count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        QelTest::ScriptedInputStream in;
        in.values.assign(c.values.begin(), c.values.end());
        in.failAt = c.nFailAt;
        // Starts out filled, so that an empty snapshot afterwards proves the failed read cleared
        // the old contents too.
        QelPtr<XAnimClipLibrary> pLibrary = UnsortedLibrary("Before");
        EXPECT_EQ(pLibrary->Read(&in), E_FAIL);
        EXPECT_EQ(Snapshot(pLibrary), LibrarySnapshot{});
    }
}

TEST(ClipLibrary, UnknownInfinityIsStoredAsInvalid)
{
    QelTest::ScriptedInputStream in;
    // The values -3 and 77 stand for the two infinities, one below and one above the known range.
    // The curve has no keys, yet one curve is expected: reading the culled form does not cull
    // again.
    in.values = {"XCULLED", "1", "0", "0", "0", "A", "1", "1.0", "Clip", "1", "1", "0", "0", "0", "0", "-3", "77", "0"};
    QelPtr<XAnimClipLibrary> pLibrary = NewClipLibrary();
    ASSERT_EQ(pLibrary->Read(&in), S_OK);
    uint32_t n = 0;
    const XAnimCurve* pCurve = pLibrary->GetClipChannels(0, &n);
    ASSERT_EQ(n, 1u);
    EXPECT_EQ(pCurve->ePostInfinity, kInfinityInvalid);
    EXPECT_EQ(pCurve->ePreInfinity, kInfinityInvalid);
}

TEST(ClipLibrary, MisuseChangesNothing)
{
    QelPtr<XAnimClipLibrary> pLibrary = UnsortedLibrary("Lib");
    EXPECT_EQ(pLibrary->GetAttribute(4), nullptr);
    EXPECT_EQ(pLibrary->GetClipInfo(2), nullptr);
    // Clips name attributes by index: the list stays.
    EXPECT_EQ(pLibrary->SetAttributeCount(1), E_FAIL);
    EXPECT_EQ(pLibrary->GetLibInfo()->m_nAttributeCount, 4);

    QelPtr<XAnimClipLibrary> pEmpty = NewClipLibrary();
    // Starts as a non-null value to show that the failing call itself sets the result to null.
    XAnimCurve* pCurves = reinterpret_cast<XAnimCurve*>(1);
    // Three curves are asked for in a library without attributes, so there is nothing for them to
    // pair with.
    EXPECT_EQ(pEmpty->AddClipWithChannels({XString("C"), 1.0f}, &pCurves, 3), E_FAIL);
    EXPECT_EQ(pCurves, nullptr);
    EXPECT_EQ(pEmpty->GetLibInfo()->m_nClipCount, 0);

    // Culled clips hold fewer curves than attributes: sorting would pair them wrongly.
    pLibrary->Optimise();
    // Puts "B" ahead of the "A" paths, so a sort that did run would have something to move.
    // SortAttributes must refuse, while Optimise succeeds and leaves an already culled library as
    // it is.
    std::swap(pLibrary->GetAttribute(1)->nodePath, pLibrary->GetAttribute(3)->nodePath);
    const LibrarySnapshot before = Snapshot(pLibrary);
    EXPECT_EQ(pLibrary->SortAttributes(), E_FAIL);
    EXPECT_EQ(pLibrary->Optimise(), S_OK);
    EXPECT_EQ(Snapshot(pLibrary), before);
}

}  // namespace
