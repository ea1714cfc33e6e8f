// The multi-index action: each attribute of indexed geometry compacted to its distinct referenced
// values, with an index list of its own.
#include "ActionGraphSupport.h"

#include "XS/XIndexArray.h"
#include "XS/XIndexedGeoSet.h"
#include "XS/XMultiIndexSetAction.h"
#include "XS/XWeightSet.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace XSTest;

// Element defaults to the set's own type, so a caller can pass a braced list, from which nothing
// can be deduced, and name only the set.
template <class Set, class Element = typename Set::ElementType>
QelPtr<Set> MultiIndexValues(const std::vector<Element>& values)
{
    QelPtr<Set> set = New<Set>();
    // The set is sized first; the loop then writes exactly that many values through the pointer.
    Element* pOut = set->EditData(static_cast<uint32_t>(values.size()));
    for (const Element& v : values) *pOut++ = v;
    return set;
}

// The indices always start out as a 16-bit XIndexSet. The coordinate set is attached as passed, so
// two calls with the same one give it two holders, which the sharing test relies on. Taking the
// base class also lets a quantised set through.
QelPtr<XIndexedTriangleSet> IndexedSet(const std::vector<uint16_t>& indices, XCoordSet* pCoords)
{
    QelPtr<XIndexSet> indexSet = New<XIndexSet>();
    std::copy(indices.begin(), indices.end(), indexSet->EditData(static_cast<uint32_t>(indices.size())));
    QelPtr<XIndexedTriangleSet> set = New<XIndexedTriangleSet>();
    set->SetIndexSet(indexSet);
    set->SetCoordSet(pCoords);
    return set;
}

// The entries of an 8- or 16-bit index list; empty for anything else.
std::vector<uint32_t> IndexEntries(XIndexArray* pArray)
{
    // Both widths are widened to 32 bits so one expected list serves either. An empty result does
    // not tell an empty list from another class, so tests that care about the width cast the array
    // themselves.
    std::vector<uint32_t> entries;
    if (auto* p8 = QelDynamicCast<XIndexSet8>(pArray)) entries.assign(p8->GetData(), p8->GetData() + p8->GetCount());
    if (auto* p16 = QelDynamicCast<XIndexSet>(pArray)) entries.assign(p16->GetData(), p16->GetData() + p16->GetCount());
    return entries;
}

// The cast is unchecked: the set must really be an XCoord3fSet. Each value becomes three floats in
// a row. A vector holding a NaN never equals another, so the pairwise test compares its values one
// by one.
std::vector<float> CoordValues(XCoordSet* pSet)
{
    std::vector<float> values;
    auto* p = static_cast<XCoord3fSet*>(pSet);
    for (uint32_t n = 0; n < p->GetCount(); ++n) values.insert(values.end(), {p->GetData()[n].x, p->GetData()[n].y, p->GetData()[n].z});
    return values;
}

// Uses a new action for each call and answers E_FAIL when none could be made. A temporary group
// passed as the root lives until the whole call expression ends, so it outlasts the walk.
HRESULT ApplyMultiIndex(XContainer* pRoot)
{
    QelPtr<XMultiIndexSetAction> action = NewAction<XMultiIndexSetAction>();
    return action ? action->Apply(pRoot) : E_FAIL;
}

// Null while the set still has a plain index set, so the result also tells whether the set was
// converted.
XMultiIndexSet* MultiOf(XIndexedGeoSet* pSet)
{
    return QelDynamicCast<XMultiIndexSet>(pSet->GetIndexSet());
}

TEST(MultiIndexSetAction, CompactsPositionsToTheirDistinctReferencedValues)
{
    const struct
    {
        const char* pszWhat;
        std::vector<XCoord3f> coords;
        std::vector<uint16_t> indices;
        // Kept values as flat x, y, z triples, in the order of their places in the input, not in
        // the order the indices use them. With indices 3, 0, 3 the value at place 0 still comes
        // first.
        std::vector<float> expectedCoords;
        // The same list after renumbering. When places 1 and 3 are equal, index 3 becomes 1; when
        // only places 0 and 3 are used, 3 becomes 1 because two places drop out. Minus zero equals
        // zero as a number, so both indices become 0.
        std::vector<uint32_t> expectedIndices;
    } cases[] = {
        {"1 and 3 equal", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}}, {0, 1, 2, 2, 3, 0}, {0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 2, 2, 1, 0}},
        {"unreferenced dropped", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {3, 0, 3}, {0, 0, 0, 3, 0, 0}, {1, 0, 1}},
        {"zero and minus zero", {{0, 0, 0}, {-0.0f, 0, 0}}, {1, 0}, {0, 0, 0}, {0, 0}},
        {"no indices", {{0, 0, 0}}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        QelPtr<XIndexedTriangleSet> set = IndexedSet(c.indices, MultiIndexValues<XCoord3fSet>(c.coords));
        QelPtr<XShape> shape = New<XShape>();
        shape->SetGeometry(set);
        ASSERT_EQ(ApplyMultiIndex(MakeGroup(nullptr, {shape})), S_OK) << c.pszWhat;
        XMultiIndexSet* pMulti = MultiOf(set);
        ASSERT_TRUE(pMulti) << c.pszWhat;
        // Holds for the case without indices too: that set is still converted, and gets an empty
        // 8-bit list and no coordinates.
        EXPECT_TRUE(QelDynamicCast<XIndexSet8>(pMulti->GetPositionIndices())) << c.pszWhat;
        EXPECT_EQ(IndexEntries(pMulti->GetPositionIndices()), c.expectedIndices) << c.pszWhat;
        EXPECT_EQ(CoordValues(set->GetCoordSet()), c.expectedCoords) << c.pszWhat;
        EXPECT_EQ(pMulti->GetNormalIndices(), nullptr) << c.pszWhat << ": no normal set";
        // This time the walk starts at the set itself, without group or shape, and must find it
        // already converted.
        EXPECT_EQ(ApplyMultiIndex(set), S_OK);
        EXPECT_EQ(MultiOf(set), pMulti) << c.pszWhat << ": a converted set is never converted again";
    }
}

TEST(MultiIndexSetAction, ListsAre8BitBelow256Values)
{
    // The two sides of the switch. With 256 values the highest index, 255, would still fit a byte,
    // but the action goes to 16 bits at that count already.
    for (const uint32_t nDistinct : {255u, 256u}) {
        std::vector<XCoord3f> coords;
        std::vector<uint16_t> indices;
        for (uint32_t n = 0; n < nDistinct; ++n) {
            coords.push_back({static_cast<float>(n), 0, 0});
            // The indices run backwards over distinct values that are all used, so compaction must
            // leave them as they are: 254 or 255 first, 0 last. Places numbered by first use would
            // put 0 at the front instead.
            indices.push_back(static_cast<uint16_t>(nDistinct - 1 - n));
        }
        QelPtr<XIndexedTriangleSet> set = IndexedSet(indices, MultiIndexValues<XCoord3fSet>(coords));
        ASSERT_EQ(ApplyMultiIndex(set), S_OK);
        XIndexArray* pPositions = MultiOf(set)->GetPositionIndices();
        EXPECT_EQ(QelDynamicCast<XIndexSet8>(pPositions) != nullptr, nDistinct == 255) << nDistinct;
        // Both classes are tested at both counts, so a list of neither class fails as well.
        EXPECT_EQ(QelDynamicCast<XIndexSet>(pPositions) != nullptr, nDistinct == 256) << nDistinct;
        const std::vector<uint32_t> entries = IndexEntries(pPositions);
        EXPECT_EQ(entries.front(), nDistinct - 1);
        EXPECT_EQ(entries.back(), 0u);
    }
}

// Normals, colours (byte by byte) and texture coordinates get lists of their own from the same
// input list; a quantised position set has no pass and no list.
TEST(MultiIndexSetAction, EachAttributeGetsItsOwnList)
{
    // The coordinates are of the quantised class, for which no position list is expected; the
    // other three attributes all start from the indices 0, 1, 2, 1.
    QelPtr<XIndexedTriangleSet> set = IndexedSet({0, 1, 2, 1}, New<XCoord3sSet>());
    // Each attribute has its own equal pair. Normals 0 and 1 are equal, giving 0, 0, 1, 0; colours
    // 0 and 2 are equal while 1 differs in its last byte, giving 0, 1, 0, 1; texture coordinates 1
    // and 2 are equal, giving 0, 1, 1, 1.
    set->SetNormalSet(MultiIndexValues<XNormal3fSet>({{0, 0, 1}, {0, 0, 1}, {0, 1, 0}}));
    set->SetColorSet(MultiIndexValues<XColor4ubSet>({{1, 2, 3, 4}, {1, 2, 3, 5}, {1, 2, 3, 4}}));
    set->SetTexCoordSet(MultiIndexValues<XTexCoord2fSet>({{0, 0}, {1, 1}, {1, 1}}));
    ASSERT_EQ(ApplyMultiIndex(set), S_OK);
    XMultiIndexSet* pMulti = MultiOf(set);
    ASSERT_TRUE(pMulti);
    EXPECT_EQ(pMulti->GetPositionIndices(), nullptr);
    EXPECT_EQ(IndexEntries(pMulti->GetNormalIndices()), std::vector<uint32_t>({0, 0, 1, 0}));
    EXPECT_EQ(IndexEntries(pMulti->GetColorIndices()), std::vector<uint32_t>({0, 1, 0, 1}));
    EXPECT_EQ(IndexEntries(pMulti->GetTexCoordIndices()), std::vector<uint32_t>({0, 1, 1, 1}));
    EXPECT_EQ(static_cast<XColor4ubSet*>(set->GetColorSet())->GetCount(), 2u);
}

// Sets that are not converted keep their index set, and their attribute sets are not visited.
TEST(MultiIndexSetAction, LeavesOtherGeometryAlone)
{
    // The first two values are equal, so a conversion would leave two; a count of three shows the
    // set was not touched.
    const std::vector<XCoord3f> duplicated = {{1, 0, 0}, {1, 0, 0}, {5, 0, 0}};
    enum class Kind { kWeights, kIndexSet8, kMultiIndexSet, kNoIndexSet, kNotIndexed };
    for (const Kind kind : {Kind::kWeights, Kind::kIndexSet8, Kind::kMultiIndexSet, Kind::kNoIndexSet, Kind::kNotIndexed}) {
        QelPtr<XCoord3fSet> coords = MultiIndexValues<XCoord3fSet>(duplicated);
        QelPtr<XGeometry> geometry;
        QelPtr<XIndexArray> indexSet;
        if (kind == Kind::kNotIndexed) {
            QelPtr<XTriangleSet> triangles = New<XTriangleSet>();
            triangles->SetCoordSet(coords);
            // The raw pointer is asked for by name to get from the derived holder to the base one.
            // The geometry pointer then keeps the object alive after this branch ends.
            geometry = triangles.operator XTriangleSet*();
        } else {
            QelPtr<XIndexedTriangleSet> triangles = IndexedSet({0, 1, 2}, coords);
            // Each kind changes one thing on a set that would otherwise be converted, so that one
            // thing must be what stops the action.
            if (kind == Kind::kWeights) triangles->SetWeightSet(New<XWeightSet>());
            if (kind == Kind::kIndexSet8) triangles->SetIndexSet(New<XIndexSet8>());
            if (kind == Kind::kMultiIndexSet) triangles->SetIndexSet(New<XMultiIndexSet>());
            if (kind == Kind::kNoIndexSet) triangles->SetIndexSet(nullptr);
            // Read after the kind's change, so the comparison below is with the replaced set, or
            // with null when there is none.
            indexSet = triangles->GetIndexSet();
            geometry = triangles.operator XIndexedTriangleSet*();
        }
        QelPtr<XShape> shape = New<XShape>();
        shape->SetGeometry(geometry);
        ASSERT_EQ(ApplyMultiIndex(MakeGroup(nullptr, {shape})), S_OK) << static_cast<int>(kind);
        EXPECT_EQ(coords->GetCount(), 3u) << static_cast<int>(kind);
        if (kind != Kind::kNotIndexed) {
            EXPECT_EQ(static_cast<XIndexedGeoSet*>(static_cast<XGeometry*>(geometry))->GetIndexSet(), indexSet)
                << static_cast<int>(kind);
        }
    }
}

// Mended: an attribute set that another holder shares is copied before it is compacted, so the
// other holder's indices still fit; and a set whose indices reach beyond its values stays whole.
TEST(MultiIndexSetAction, SharedSetsAreCopiedAndStrayIndicesRefused)
{
    QelPtr<XCoord3fSet> shared = MultiIndexValues<XCoord3fSet>({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    QelPtr<XIndexedTriangleSet> first = IndexedSet({3, 3, 0}, shared);
    // Both sets use the one coordinate set. Were it compacted in place for the first, only two
    // values would remain and index 2 here would point past them.
    QelPtr<XIndexedTriangleSet> second = IndexedSet({2, 1, 2}, shared);
    ASSERT_EQ(ApplyMultiIndex(first), S_OK);
    EXPECT_NE(first->GetCoordSet(), shared) << "the converted set has a copy of its own";
    EXPECT_EQ(CoordValues(first->GetCoordSet()), std::vector<float>({0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(CoordValues(shared), std::vector<float>({0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}));
    ASSERT_EQ(ApplyMultiIndex(second), S_OK);
    // Values 1 and 2 are used and move to places 0 and 1, so 2, 1, 2 becomes 1, 0, 1.
    EXPECT_EQ(IndexEntries(MultiOf(second)->GetPositionIndices()), std::vector<uint32_t>({1, 0, 1}));
    EXPECT_EQ(CoordValues(second->GetCoordSet()), std::vector<float>({1, 0, 0, 2, 0, 0}));

    // Index 4 is one past the last of four values. The first two values are equal, so even a
    // partial compaction would lower the count checked at the end.
    QelPtr<XIndexedTriangleSet> stray = IndexedSet({0, 4, 1}, MultiIndexValues<XCoord3fSet>({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    XIndexArray* pIndices = stray->GetIndexSet();
    QelAssertCapture capture;
    ASSERT_EQ(ApplyMultiIndex(stray), S_OK);
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(stray->GetIndexSet(), pIndices);
    EXPECT_EQ(static_cast<XCoord3fSet*>(stray->GetCoordSet())->GetCount(), 4u);
}

// The new places match what comparing every pair of places in turn gives (the first place of
// each value, in order), on lists with many repeats; a NaN, equal to nothing, keeps its own place
// and its indices stay inside the compacted values.
TEST(MultiIndexSetAction, MatchesThePairwiseComparison)
{
    uint32_t uSeed = 12345;
    // A fixed seed and wrapping 32-bit arithmetic give the same lists on every run. The lowest
    // eight bits are dropped because they repeat soonest in this kind of generator.
    const auto next = [&](uint32_t uRange) {
        uSeed = uSeed * 1664525u + 1013904223u;
        return (uSeed >> 8) % uRange;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    for (int nRound = 0; nRound < 8; ++nRound) {
        std::vector<XCoord3f> coords;
        // With six x values, two z values and y either 0 or NaN, at most twelve distinct values
        // without a NaN exist among the forty places, so repeats are certain or NaNs are
        // plentiful.
        for (uint32_t n = 0; n < 40; ++n)
            coords.push_back({static_cast<float>(next(6)), next(9) == 0 ? fNaN : 0.0f, static_cast<float>(next(2))});
        std::vector<uint16_t> indices;
        for (uint32_t n = 0; n < 60; ++n) indices.push_back(static_cast<uint16_t>(next(40)));

        // The pairwise loop, a value always being the same as itself.
        std::vector<uint16_t> expected = indices;
        std::vector<std::vector<float>> kept;
        std::vector<bool> replaced(expected.size(), false);
        for (uint32_t j = 0; j < coords.size(); ++j) {
            bool bFlag = false;
            // The place this value gets if an index still needs it. A value no index uses never
            // sets bFlag and takes up no place, and neither does a repeat, since its entries were
            // rewritten at the first equal value.
            const uint32_t u = static_cast<uint32_t>(kept.size());
            for (uint32_t k = j; k < coords.size(); ++k) {
                const XCoord3f& a = coords[j];
                const XCoord3f& b = coords[k];
                // The test for k != j keeps a NaN value matched to its own place, though it does
                // not compare equal even to itself.
                if (k != j && !(a.x == b.x && a.y == b.y && a.z == b.z)) continue;
                for (size_t e = 0; e < expected.size(); ++e)
                    if (!replaced[e] && expected[e] == k) expected[e] = static_cast<uint16_t>(u), replaced[e] = bFlag = true;
            }
            if (bFlag) kept.push_back({coords[j].x, coords[j].y, coords[j].z});
        }

        QelPtr<XIndexedTriangleSet> set = IndexedSet(indices, MultiIndexValues<XCoord3fSet>(coords));
        ASSERT_EQ(ApplyMultiIndex(set), S_OK);
        const std::vector<uint32_t> entries = IndexEntries(MultiOf(set)->GetPositionIndices());
        EXPECT_EQ(entries, std::vector<uint32_t>(expected.begin(), expected.end())) << nRound;
        auto* pCoords = static_cast<XCoord3fSet*>(set->GetCoordSet());
        // Must stop the test on a mismatch, because the loop below reads kept with the same index.
        ASSERT_EQ(pCoords->GetCount(), kept.size()) << nRound;
        for (uint32_t n = 0; n < pCoords->GetCount(); ++n) {
            EXPECT_EQ(pCoords->GetData()[n].x, kept[n][0]);
            // NaN cannot be compared with EXPECT_EQ directly, so only whether both sides are NaN
            // is compared.
            EXPECT_EQ(std::isnan(pCoords->GetData()[n].y), std::isnan(kept[n][1]));
        }
        for (uint32_t uEntry : entries) EXPECT_LT(uEntry, pCoords->GetCount());
    }
}

}  // namespace
