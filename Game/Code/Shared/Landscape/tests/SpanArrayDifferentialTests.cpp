// The span array against the reference commit (ReferenceSpanArray.h): the same seeded sequences of
// mixed edits, copies and packed round trips must leave both with the same spans in every column,
// the same node count, the same edit marks and the same packed bytes after every step. Every query
// reads the spans of its columns, so equal spans give equal answers.

#include "Landscape/SpanArray.h"
#include "ReferenceSpanArray.h"
#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using LandscapeTest::ReferenceSpanArray;

// The two arrays, edited alike.
struct Pair
{
    std::unique_ptr<SpanArray> spans = std::make_unique<SpanArray>();
    std::unique_ptr<ReferenceSpanArray> reference = std::make_unique<ReferenceSpanArray>();

    template <class Fn>
    void Both(Fn fn)
    {
        fn(*spans);
        fn(*reference);
    }
};

struct Scenario
{
    const char* what;
    int width;
    int height;
    // Whether pixel (x, y) is land in the starting landscape.
    std::function<bool(int, int)> isLand;
    uint32_t seed;
    int steps;
    // The chance in a hundred that a step builds the starting landscape again.
    uint32_t rebuildPercent;
};

// The starting landscape: each column's runs of land, first and last row.
using Runs = std::vector<std::vector<std::pair<int, int>>>;

Runs RunsOf(const Scenario& scenario)
{
    Runs runs(static_cast<size_t>(scenario.width));
    for (int x = 0; x < scenario.width; ++x) {
        int start = -1;
        for (int y = 0; y <= scenario.height; ++y) {
            const bool land = y < scenario.height && scenario.isLand(x, y);
            if (land && start < 0) start = y;
            if (!land && start >= 0) {
                runs[static_cast<size_t>(x)].push_back({start, y - 1});
                start = -1;
            }
        }
    }
    return runs;
}

template <class Spans>
void Build(Spans& spans, int height, const Runs& runs)
{
    spans.Reset(static_cast<uint16_t>(height));
    for (uint32_t x = 0; x < runs.size(); ++x) {
        spans.StartLine(x);
        for (const auto& [start, end] : runs[x]) {
            if (!spans.StartSpan(static_cast<uint16_t>(start))) return;
            spans.EndSpan(static_cast<uint16_t>(end));
        }
    }
}

class Driver
{
public:
    explicit Driver(const Scenario& scenario) : m_scenario(scenario), m_runs(RunsOf(scenario)), m_random(scenario.seed)
    {
        BuildAfresh();
    }

    // One random step; false (with a failure) at the first difference.
    bool Step(int step)
    {
        const uint32_t pick = Below(100);
        std::string what;
        if (Below(100) < m_scenario.rebuildPercent) {
            what = "build afresh";
            BuildAfresh();
        } else if (pick < 40) {
            what = Crater();
        } else if (pick < 52) {
            what = Rect();
        } else if (pick < 80) {
            what = ColumnEdits();
        } else if (pick < 86) {
            what = "pack and unpack";
            Repack(Packed());
        } else if (pick < 90) {
            what = "unpack a block with its columns out of order";
            Repack(Scrambled(Packed()));
        } else if (pick < 96) {
            what = CopyAndCarryOn();
        } else {
            what = "add a column";
            AddColumn();
        }
        return Same(m_pair, std::string(m_scenario.what) + ", step " + std::to_string(step) + ": " + what);
    }

private:
    void BuildAfresh()
    {
        m_pair.Both([&](auto& s) { Build(s, m_scenario.height, m_runs); });
    }

    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(m_random() % n); }
    int32_t Between(int32_t low, int32_t high) { return low + static_cast<int32_t>(Below(static_cast<uint32_t>(high - low + 1))); }
    int32_t AnyColumn() { return Between(-40, m_scenario.width + 40); }
    int32_t AnyRow() { return Between(-40, m_scenario.height + 40); }

    // A crater, mostly as the landscape carves it: refused while the node buffer is nearly full.
    std::string Crater()
    {
        static const int32_t kRadii[] = {0, 1, 2, 5, 20, 50, 50, 300, 100000};
        int32_t radius = Below(4) == 0 ? Between(0, 80) : kRadii[Below(std::size(kRadii))];
        int32_t cx = Below(20) == 0 ? Between(-100000, 100000) : AnyColumn();
        int32_t cy = AnyRow();
        if (!m_targets.empty() && Below(8) == 0) {
            const auto& [column, row] = m_targets[Below(static_cast<uint32_t>(m_targets.size()))];
            cx = column;
            cy = row + Between(-1, 1);
            radius = Between(0, 2);
        }
        const bool erase = Below(6) != 0;
        const bool force = Below(5) == 0;
        const bool landscapeRule = Below(4) != 0;
        m_pair.Both([&](auto& s) {
            if (landscapeRule && s.GetNumNodes() > SpanArray::kEditNodeLimit)
                s.DiscardEdits();
            else
                s.EraseCircle(cx, cy, radius, erase, force);
        });
        return std::string(erase ? "crater" : "filled disc") + " of radius " + std::to_string(radius) + " at " +
               std::to_string(cx) + ", " + std::to_string(cy);
    }

    std::string Rect()
    {
        const int32_t x0 = AnyColumn();
        const int32_t x1 = x0 + Between(-2, 60);
        const int32_t y0 = AnyRow();
        const int32_t y1 = y0 + Between(0, 80);
        const bool erase = Below(2) == 0;
        const bool force = Below(2) == 0;
        m_pair.Both([&](auto& s) { s.EraseRect(x0, x1, y0, y1, erase, force); });
        return "rectangle " + std::to_string(x0) + ".." + std::to_string(x1);
    }

    // A few column edits, held pending (queries must not see them), then committed or dropped.
    std::string ColumnEdits()
    {
        const uint32_t count = 1 + Below(8);
        std::vector<int32_t> columns;
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t x = Below(30) == 0 ? Between(2040, 2060) : AnyColumn();
            const int32_t y0 = AnyRow();
            const int32_t y1 = Below(30) == 0 ? y0 - 1 : y0 + Between(0, 40);
            const uint32_t kind = Below(3);
            const bool flag = Below(2) == 0;
            columns.push_back(x);
            m_pair.Both([&](auto& s) {
                if (kind == 0) s.EraseSpan(x, y0, y1, flag);
                if (kind == 1) s.AddSpan(x, y0, y1);
                if (kind == 2) s.SetSpanKind(x, y0, y1, flag);
            });
        }
        if (!Same(m_pair, std::string(m_scenario.what) + ": pending column edits")) return "pending column edits";
        for (const int32_t x : columns) {
            const uint32_t column = static_cast<uint32_t>(x);
            EXPECT_EQ(m_pair.spans->IsColumnEdited(column), m_pair.reference->IsColumnEdited(column)) << x;
        }
        const bool commit = Below(4) != 0;
        const bool landscapeRule = Below(4) != 0;
        m_pair.Both([&](auto& s) {
            // The landscape's rule for kind changes: no commit while the buffer is nearly full.
            if (commit && (!landscapeRule || s.GetNumNodes() <= SpanArray::kEditNodeLimit))
                s.CommitUpdateLines();
            else
                s.DiscardEdits();
        });
        return std::to_string(count) + (commit ? " column edits committed" : " column edits dropped");
    }

    std::vector<uint8_t> Packed()
    {
        std::vector<uint8_t> bytes(m_pair.spans->GetPackedSize());
        m_pair.spans->Pack(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return bytes;
    }

    void Repack(const std::vector<uint8_t>& bytes)
    {
        m_pair.Both([&](auto& s) { EXPECT_TRUE(s.Unpack(bytes.data(), static_cast<uint32_t>(bytes.size()))); });
    }

    // The same columns with their nodes in a shuffled order, a column that shares another's nodes,
    // a node that no column uses, a column whose line runs on over the nodes after it (spans out of
    // order and overlapping) and one of odd spans: all that a packed block may hold.
    std::vector<uint8_t> Scrambled(const std::vector<uint8_t>& bytes)
    {
        const auto word = [&bytes](size_t offset) { return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8)); };
        const uint32_t lines = word(0);
        std::vector<uint32_t> order(lines);
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), m_random);
        std::vector<uint8_t> nodes;
        std::vector<std::pair<uint16_t, uint16_t>> placed(lines);
        for (const uint32_t x : order) {
            const uint16_t index = word(4 + 4 * x);
            const uint16_t count = word(4 + 4 * x + 2);
            placed[x] = {static_cast<uint16_t>(nodes.size() / 4), count};
            const size_t first = 4 + 4 * lines + 4 * size_t(index);
            nodes.insert(nodes.end(), bytes.begin() + first, bytes.begin() + first + 4 * size_t(count));
        }
        const auto putNode = [&nodes](uint32_t startWord, uint32_t end, uint32_t kind) {
            const uint32_t endWord = end | kind << 11;
            nodes.insert(nodes.end(), {static_cast<uint8_t>(startWord), static_cast<uint8_t>(startWord >> 8),
                                       static_cast<uint8_t>(endWord), static_cast<uint8_t>(endWord >> 8)});
        };
        const uint32_t h = static_cast<uint32_t>(m_scenario.height);
        if (lines >= 2 && nodes.size() / 4 + 11 <= SpanArray::kMaxSpanNodes) {
            placed[Below(lines)] = placed[Below(lines)];
            putNode(3, 4, 1);
            // Touching spans of one kind, a span upside down, protected kinds and bits carried
            // above a start row.
            placed[Below(lines)] = {static_cast<uint16_t>(nodes.size() / 4), 6};
            putNode(h / 8 | 0x2800, h / 4, 1);
            putNode(h / 4 + 1, h / 2, 1);
            putNode(h / 2 + 3, h / 2, 1);
            putNode(h / 2 + 2, 5 * h / 8, 3);
            putNode(5 * h / 8 + 1, 3 * h / 4, 3);
            putNode(3 * h / 4 + 2, h, 2);
            // Spans that come to touch a neighbour upside down when row h / 2 or 5h / 8 is cut
            // from them; small craters aim at those rows.
            const uint32_t odd = Below(lines);
            placed[odd] = {static_cast<uint16_t>(nodes.size() / 4), 4};
            putNode(h / 4, h / 2, 1);
            putNode(h / 2, h / 2 - 3, 1);
            putNode(5 * h / 8 + 2, 5 * h / 8, 1);
            putNode(5 * h / 8, 3 * h / 4, 1);
            m_targets = {{static_cast<int32_t>(odd), static_cast<int32_t>(h / 2)},
                         {static_cast<int32_t>(odd), static_cast<int32_t>(5 * h / 8)}};
            auto& [index, count] = placed[Below(lines)];
            count = static_cast<uint16_t>(std::min<size_t>(count + Below(6), nodes.size() / 4 - index));
        }
        std::vector<uint8_t> block;
        const auto put = [&block](uint16_t value) {
            block.push_back(static_cast<uint8_t>(value));
            block.push_back(static_cast<uint8_t>(value >> 8));
        };
        put(static_cast<uint16_t>(lines));
        put(static_cast<uint16_t>(nodes.size() / 4));
        for (const auto& [index, count] : placed) {
            put(index);
            put(count);
        }
        block.insert(block.end(), nodes.begin(), nodes.end());
        return block;
    }

    // Copies both over the arrays used before, which carry on in their place after one edit of
    // the copy.
    std::string CopyAndCarryOn()
    {
        m_pair.spans->CopyTo(m_spare.spans.get());
        m_pair.reference->CopyTo(*m_spare.reference);
        std::swap(m_pair, m_spare);
        if (!Same(m_pair, std::string(m_scenario.what) + ": the copy")) return "copy";
        return "copy, then " + Crater();
    }

    void AddColumn()
    {
        const uint32_t x = m_pair.spans->GetNumLines();
        const int32_t top = Between(0, m_scenario.height - 1);
        m_pair.Both([&](auto& s) {
            s.StartLine(x);
            if (s.StartSpan(static_cast<uint16_t>(top))) s.EndSpan(static_cast<uint16_t>(m_scenario.height - 1));
        });
    }

    // Spans compared as bytes (a node is its two words) and packed into the driver's own two
    // buffers: a fresh pair of buffers a step, their pages mapped, zeroed and given back, and the
    // unoptimised comparison a node at a time, were a third of the test.
    bool Same(Pair& pair, const std::string& what)
    {
        static_assert(sizeof(SpanNode) == 2 * sizeof(uint16_t));
        const SpanArray& spans = *pair.spans;
        const ReferenceSpanArray& reference = *pair.reference;
        EXPECT_EQ(spans.GetNumNodes(), reference.GetNumNodes()) << what;
        EXPECT_EQ(spans.GetNumLines(), reference.GetNumLines()) << what;
        for (uint32_t x = 0; x <= SpanArray::kMaxSpanLines; ++x) {
            const auto a = spans.GetSpans(x);
            const auto b = reference.GetSpans(x);
            if (a.size() != b.size() || (!a.empty() && std::memcmp(a.data(), b.data(), a.size_bytes()) != 0)) {
                ADD_FAILURE() << what << ": column " << x;
                return false;
            }
        }
        m_packed.resize(spans.GetPackedSize());
        m_referencePacked.resize(reference.GetPackedSize());
        EXPECT_EQ(spans.Pack(m_packed.data(), static_cast<uint32_t>(m_packed.size())), m_packed.size()) << what;
        reference.Pack(m_referencePacked.data(), static_cast<uint32_t>(m_referencePacked.size()));
        EXPECT_EQ(m_packed, m_referencePacked) << what << ": packed bytes";
        return !::testing::Test::HasFailure();
    }

    const Scenario& m_scenario;
    const Runs m_runs;
    std::mt19937 m_random;
    Pair m_pair;
    Pair m_spare;
    // Columns and rows of the last odd spans unpacked.
    std::vector<std::pair<int32_t, int32_t>> m_targets;
    std::vector<uint8_t> m_packed;
    std::vector<uint8_t> m_referencePacked;
};

int CaveGround(int x)
{
    return 520 + static_cast<int>(150.0 * std::sin(x * 0.01) + 60.0 * std::sin(x * 0.037));
}

bool CaveLand(int x, int y)
{
    const int top = CaveGround(x);
    if (y < top) return false;
    for (int layer = 0; layer < 3; ++layer) {
        const double cx = (x % 300) - 150.0 + layer * 40.0;
        const double cy = y - (top + 60.0 + layer * 90.0);
        const double rx = 70.0 - layer * 15.0;
        if ((cx / rx) * (cx / rx) + (cy / 18.0) * (cy / 18.0) < 1.0) return false;
    }
    return true;
}

TEST(SpanArrayDifferentialTest, EditsCopiesAndPackedFormsMatchTheReferenceCommit)
{
    const Scenario scenarios[] = {
        {"caves", 2048, 1024, CaveLand, 20240601, 3500, 1},
        // Thin layers a few rows apart, with a column of 150 spans: splits, joins and full columns.
        {"layers", 97, 1200,
         [](int x, int y) { return x == 40 ? y % 8 < 3 : (y / (3 + x % 5)) % 3 != 0 && (x * 7 + y) % 29 != 0; }, 77,
         4000, 1},
        // 32 spans of three rows a column, 31 in the last: every node in use, beyond the edit limit.
        // Edits that grow it are dropped, erases and fills shrink it below the limits; it is often
        // built again.
        {"full node buffer", 2048, 128, [](int x, int y) { return y < (x == 2047 ? 124 : 128) && y % 4 != 3; }, 5,
         1500, 10},
        {"small", 12, 40, [](int x, int y) { return (x + y) % 7 > 2; }, 99, 1500, 1},
    };
    QelAssertCapture quiet;
    int steps = 0;
    for (const Scenario& scenario : scenarios) {
        const auto driver = std::make_unique<Driver>(scenario);
        for (int step = 0; step < scenario.steps; ++step, ++steps)
            if (!driver->Step(step)) return;
    }
    EXPECT_GE(steps, 10000);
}

}  // namespace
