#include "XBase/QelAssertCapture.h"
#include "XBase/QelAutoObject.h"
#include "XBase/QelPtr.h"
#include "TestDoubles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace QelTest;

class Tracker : public QelAutoObject
{
public:
    explicit Tracker(int& destroyed) : m_destroyed(destroyed) {}
    ~Tracker() override { ++m_destroyed; }
    int Refs() const { return m_Refs; }

private:
    int& m_destroyed;
};

// The shape of a configuration node: a virtual deleting destructor and a plain count in the
// word after the virtual table, with no AddRef or Release of its own.
class FakeDatum
{
public:
    explicit FakeDatum(int& destroyed) : m_destroyed(destroyed) {}
    virtual ~FakeDatum() { ++m_destroyed; }

    uint32_t m_nRefs = 0;

private:
    int& m_destroyed;
};

}  // namespace

template <>
struct QelPtrTraits<const FakeDatum>
{
    static void AddRef(const FakeDatum* p) { ++const_cast<FakeDatum*>(p)->m_nRefs; }
    static void Release(const FakeDatum* p)
    {
        if (--const_cast<FakeDatum*>(p)->m_nRefs == 0) delete p;
    }
};

namespace {

TEST(QelPtr, EngineObjectsAreCountedThroughTheirInterface)
{
    CountedObject obj;
    {
        QelPtr<IXUnknown> a(&obj);
        EXPECT_EQ(obj.Count(), 1);
        QelPtr<IXUnknown> b = a;
        EXPECT_EQ(obj.Count(), 2);
        b = b;
        b = static_cast<IXUnknown*>(b);
        EXPECT_EQ(obj.Count(), 2) << "assigning the held object keeps the count";
        b = nullptr;
        EXPECT_EQ(static_cast<IXUnknown*>(b), nullptr);
        EXPECT_EQ(obj.Count(), 1);
    }
    EXPECT_EQ(obj.Count(), 0);
}

TEST(QelPtr, AutoObjectsDieWithTheirLastHolder)
{
    int destroyed = 0;
    auto* t = new Tracker(destroyed);
    {
        QelPtr<Tracker> a(t);
        QelPtr<Tracker> b(a);
        EXPECT_EQ(t->Refs(), 2);
        a = b;
        EXPECT_EQ(t->Refs(), 2);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(QelPtr, ConfigurationNodesAreCountedThroughTheirTraits)
{
    int destroyed = 0;
    auto* node = new FakeDatum(destroyed);
    {
        QelPtr<const FakeDatum> a(node);
        QelPtr<const FakeDatum> b(a);
        EXPECT_EQ(node->m_nRefs, 2u);
        b = a;
        EXPECT_EQ(node->m_nRefs, 2u);
        EXPECT_EQ(a->m_nRefs, 2u);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(QelPtr, ReplacingAnObjectTakesTheNewReferenceFirst)
{
    std::vector<int> releases;
    CountedObject first(1, &releases), second(2, &releases);
    QelPtr<IXUnknown> p(&first);
    p = &second;
    EXPECT_EQ(first.Count(), 0);
    EXPECT_EQ(second.Count(), 1);
    EXPECT_EQ(releases, std::vector<int>{1});

    first.AddRef();
    p.Attach(&first);  // the reference just taken, handed over as it is
    EXPECT_EQ(second.Count(), 0);
    IXUnknown* raw = p.Detach();
    EXPECT_EQ(raw, &first);
    EXPECT_EQ(first.Count(), 1);
    raw->Release();
}

TEST(QelPtr, MovesHandTheReferenceOverWithoutCounting)
{
    std::vector<int> releases;
    CountedObject obj(1, &releases), other(2, &releases);
    {
        // A growing vector moves its elements: the object is never released on the way.
        std::vector<QelPtr<IXUnknown>> holders;
        for (int i = 0; i < 1000; ++i) holders.emplace_back(&obj);
        EXPECT_EQ(obj.Count(), 1000);
        EXPECT_TRUE(releases.empty());

        QelPtr<IXUnknown> moved(std::move(holders.back()));
        EXPECT_EQ(static_cast<IXUnknown*>(holders.back()), nullptr);
        EXPECT_EQ(obj.Count(), 1000);

        QelPtr<IXUnknown> target(&other);
        target = std::move(moved);
        EXPECT_EQ(static_cast<IXUnknown*>(target), &obj);
        EXPECT_EQ(static_cast<IXUnknown*>(moved), nullptr);
        EXPECT_EQ(releases, std::vector<int>{2}) << "only the replaced object is released";
        EXPECT_EQ(obj.Count(), 1000);

        QelPtr<IXUnknown>& self = target;
        target = std::move(self);
        EXPECT_EQ(static_cast<IXUnknown*>(target), &obj) << "a move onto itself keeps the reference";
        EXPECT_EQ(obj.Count(), 1000);
    }
    EXPECT_EQ(obj.Count(), 0);
    EXPECT_EQ(other.Count(), 0);
}

TEST(QelPtr, DeleteArrayReleasesFromTheLastElement)
{
    std::vector<int> releases;
    CountedObject a(1, &releases), c(3, &releases);
    QelPtr<IXUnknown>* array = QelPtr<IXUnknown>::NewArray(3);
    EXPECT_EQ(static_cast<IXUnknown*>(array[1]), nullptr);
    array[0] = &a;
    array[2] = &c;
    QelPtr<IXUnknown>::DeleteArray(array);
    EXPECT_EQ(releases, (std::vector<int>{3, 1}));
    EXPECT_EQ(a.Count(), 0);
    QelPtr<IXUnknown>::DeleteArray(nullptr);
}

TEST(QelPtr, MemberAccessThroughNullIsReported)
{
    QelAssertCapture capture;
    QelPtr<Tracker> p;
    EXPECT_EQ(p.operator->(), nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].condition, "m_p != 0");
    EXPECT_EQ(capture.Entries()[0].file, "QelPtr");
}

}  // namespace
