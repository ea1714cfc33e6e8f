/*
 * Runs the same three tests on the type library and on the hook library, two static tables that
 * map an id to a function. TypeLibrary and HookLibrary give each library's function kind, limit
 * and assertion texts under the same names, and the typed fixture hands them to the test bodies.
 * Together the tests fix the search order: the entry nearest the end wins.
 */
#include "Grubs/Gui/GuiHookLibImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Distinct functions of each library's kind, told apart by their address (their bodies differ,
// so no linker folds them into one).
int g_nNumberedCalled = 0;

template <int N>
Gui::ObjectImpl* NumberedFactory(Gui::DataCursor&)
{
    g_nNumberedCalled = N;
    return nullptr;
}

template <int N>
bool NumberedHandler(Gui::BaseItemImpl*, Gui::BaseEventImpl*)
{
    g_nNumberedCalled = N;
    return true;
}

struct TypeLibrary
{
    using Lib = Gui::TypeLibImpl;
    using Function = Lib::Factory;
    static constexpr Function kFunctions[] = {&NumberedFactory<1>, &NumberedFactory<2>, &NumberedFactory<3>};
    static constexpr int32_t kLimit = Lib::kTypeRef_Limit;
    // Compared word for word with the captured condition, as is kRepeated, so renaming something
    // inside those conditions in the library means changing the texts here.
    static constexpr const char* kFull = "g_Count != kTypeRef_Limit";
    static constexpr const char* kRepeated = "TypeLibImplFind(Id) == 0";
    static constexpr const char* kFile = "GuiTypeLibImpl";
};

struct HookLibrary
{
    using Lib = Gui::HookLibImpl;
    using Function = Lib::Handler;
    static constexpr Function kFunctions[] = {&NumberedHandler<1>, &NumberedHandler<2>, &NumberedHandler<3>};
    static constexpr int32_t kLimit = Lib::kMaxHookRefs;
    static constexpr const char* kFull = "g_Count != kMaxHookRefs";
    static constexpr const char* kRepeated = "HookLibImplFind(Id) == 0";
    static constexpr const char* kFile = "GuiHookLibImpl";
};

template <class L>
class GuiLibraryTableTest : public ::testing::Test
{
protected:
    using Lib = typename L::Lib;

    // The tables are static and outlast a test, so entries are cleared on both sides of it.
    void SetUp() override { Lib::Clear(); }
    void TearDown() override { Lib::Clear(); }

    static typename L::Function F(int i) { return L::kFunctions[i]; }

    QelAssertCapture m_asserts;
};

using GuiLibraries = ::testing::Types<TypeLibrary, HookLibrary>;
TYPED_TEST_SUITE(GuiLibraryTableTest, GuiLibraries);

TYPED_TEST(GuiLibraryTableTest, AFullTableReportsAndWritesNothing)
{
    using Lib = typename TestFixture::Lib;
    // The ids are distinct, since a repeated one would report as well and spoil the count of 0.
    for (int32_t i = 0; i < TypeParam::kLimit; ++i) Lib::Add(1000u + i, this->F(0));
    EXPECT_EQ(this->m_asserts.Count(), 0u);
    Lib::AddByName("OneTooMany", this->F(1));
    EXPECT_EQ(Lib::GetCount(), TypeParam::kLimit);
    EXPECT_EQ(Lib::Find(Gui::Hash::Of("OneTooMany")), nullptr);
    ASSERT_EQ(this->m_asserts.Count(), 1u);
    EXPECT_EQ(this->m_asserts.Entries()[0].condition, TypeParam::kFull);
    EXPECT_EQ(this->m_asserts.Entries()[0].file, TypeParam::kFile);
    // The last slot still holds its own entry, id 1000 + limit - 1.
    EXPECT_EQ(Lib::Find(1000u + TypeParam::kLimit - 1), this->F(0));
}

TYPED_TEST(GuiLibraryTableTest, ARepeatedIdShadowsTheEarlierEntryUntilRemoved)
{
    using Lib = typename TestFixture::Lib;
    Lib::AddByName("Button", this->F(0));
    Lib::Add(Gui::Hash::Of("Button"), this->F(1));
    // A repeated id is reported but still stored: [Button:F(0), Button:F(1)]. Removing takes the
    // later one, so the earlier one is found again.
    ASSERT_EQ(this->m_asserts.Count(), 1u);
    EXPECT_EQ(this->m_asserts.Entries()[0].condition, TypeParam::kRepeated);
    EXPECT_EQ(Lib::GetCount(), 2);
    EXPECT_EQ(Lib::Find(Gui::Hash::Of("Button")), this->F(1));
    Lib::RemoveByName("Button");
    EXPECT_EQ(Lib::Find(Gui::Hash::Of("Button")), this->F(0));
    Lib::Remove(Gui::Hash::Of("Button"));
    EXPECT_EQ(Lib::Find(Gui::Hash::Of("Button")), nullptr);
    Lib::Remove(Gui::Hash::Of("Button"));  // absent: nothing
    EXPECT_EQ(Lib::GetCount(), 0);
}

TYPED_TEST(GuiLibraryTableTest, RemovingMovesTheLastEntryIntoTheFreedSlot)
{
    using Lib = typename TestFixture::Lib;
    // [A:0, B:0, A:1, A:2]: removing B moves A:2 before A:1, which then shadows it.
    Lib::Add(1, this->F(0));
    Lib::Add(2, this->F(0));
    Lib::Add(1, this->F(1));
    Lib::Add(1, this->F(2));
    Lib::Remove(2);
    EXPECT_EQ(Lib::GetCount(), 3);
    // The table is now [1:F(0), 1:F(2), 1:F(1)]. Before the removal id 1 found F(2), so removing
    // one id can change which repeat of another is found.
    EXPECT_EQ(Lib::Find(1), this->F(1));
    Lib::Clear();
    EXPECT_EQ(Lib::GetCount(), 0);
    EXPECT_EQ(Lib::Find(1), nullptr);
}

}  // namespace
