/*
 * Exercises the public handle types, both empty and attached to an implementation. Empty handles
 * must answer fixed defaults, while attached ones forward to dictionary-made pages or to the root
 * matron. The root is shared static state, so the fixture releases it after each of its tests. Its
 * life runs in a fixed order: create, update until running, post pages, kill, then update until it
 * is no longer busy.
 */
#include "MatronTestSupport.h"

#include "QelPlatform/Block.h"
#include "QelPlatform/DataPage.h"
#include "QelPlatform/Gopher.h"
#include "QelPlatform/Match.h"
#include "QelPlatform/Matron.h"
#include "QelPlatform/Method.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace QelPlatform;

TEST(PublicHandleTest, NullHandlesDoNothingAndAnswerTheirDefaults)
{
    const Method method;
    EXPECT_EQ(method.GetResult(), kResult_Success);
    EXPECT_FALSE(method.IsBusy());
    method.Kill();
    EXPECT_EQ(method.GetState(), 0u);

    const Gopher gopher;
    EXPECT_EQ(gopher.GetResult(), kResult_Success);
    EXPECT_FALSE(gopher.GetAnswer(0));

    DataPage page;
    // Starts at 7 so that the check after Get can tell an untouched output from one set to zero: a
    // failed read leaves the caller's value alone.
    uint32_t uValue = 7;
    EXPECT_EQ(page.Set("Result", uint32_t{1}), kResult_Failure);
    EXPECT_EQ(page.Get("Result", uValue), kResult_Failure);
    EXPECT_EQ(uValue, 7u);
    std::vector<DataPage> pages;
    EXPECT_FALSE(page.ReadDocket("Answer", pages));
    EXPECT_FALSE(page.IsKind("Probe"));
    EXPECT_TRUE(page.Describe().IsEmpty());

    EXPECT_EQ(Match().GetConfabCode(), 0u);
    EXPECT_FALSE(Match().GetTargetMatchData());
    EXPECT_STREQ(Block().GetName().CStr(), "[Invalid Block]");
    EXPECT_FALSE(Matron().IsAutoBridge());
    EXPECT_TRUE(Method() == Method()) << "two null handles hold the same nothing";
}

class PublicMatronTest : public ::testing::Test
{
protected:
    // Runs before the members below are destroyed, so the root goes while the datum pools and the
    // served files still exist. Without it the static root would carry over into the next test.
    ~PublicMatronTest() override { Matron::ReleaseRoot(); }

    const PlatformTest::DatumPools m_Pools;
    PlatformTest::PlatformFileScope m_Files;
};

TEST_F(PublicMatronTest, WithoutARootMatronPagesAreReleasedAndNothingIsTaken)
{
    // The first call makes sure there is no root; the next two must then do nothing.
    Matron::ReleaseRoot();
    Matron::UpdateRoot();
    Matron::KillRoot();
    EXPECT_FALSE(Matron::CreateRootPage("Probe"));
    DataPage out;
    EXPECT_FALSE(Matron::TakeAppletPage("DialogReq", out));

    std::atomic<int> destroyed{0};
    const Handle<DataDictImpl> dict = PlatformTest::DictOf("data_forms { Holder { Things = kClassId_Vector; } }");
    HandleVector things;
    things.PushBack(Handle<ObjectImpl>(new PlatformTest::CountedObject(destroyed)));
    DataPage page(dict->CreatePage("Holder"));
    page.Set("Things", things);
    // Drops the test's own reference, which leaves the page as the object's last holder. With the
    // vector still filled, the count after Post would stay 0.
    things = HandleVector();
    Matron::Post(page);
    EXPECT_FALSE(page);
    EXPECT_EQ(destroyed.load(), 1) << "the page was released";
}

TEST_F(PublicMatronTest, TheRootRunsThroughItsHandlesAndASecondCreateReleasesTheFirst)
{
    m_Files.Serve(PlatformTest::PlatformFiles());
    const Matron first = Matron::Create(PlatformTest::kAppletConfigName);
    EXPECT_EQ(first.GetResult(), kResult_Pending);
    EXPECT_TRUE(first.IsBusy());
    EXPECT_EQ(first.GetImpl()->GetRefCount(), 2u) << "the test's handle and the root";

    const Matron second = Matron::Create(PlatformTest::kAppletConfigName);
    EXPECT_EQ(first.GetImpl()->GetRefCount(), 1u) << "the root let go of the first";
    EXPECT_TRUE(Matron::GetRoot() == second);

    // The first update alone is not relied on: after two the root has gone from pending to
    // running, and only then are pages created and posted.
    Matron::UpdateRoot();
    Matron::UpdateRoot();
    EXPECT_EQ(second.GetResult(), kResult_Running);
    EXPECT_TRUE(second.IsAutoBridge());
    DataPage page = Matron::CreateRootPage("Probe");
    EXPECT_TRUE(page.IsKind("Probe"));
    page.Set("Serial", uint32_t{12});
    EXPECT_STRNE(page.Describe().CStr(), "");
    Matron::Post(page);
    EXPECT_FALSE(page) << "moved to the worker";

    // Read before and after the first kill, so that the second can be shown to leave the state
    // where the first put it.
    const uint32_t uState = second.GetState();
    Matron::KillRoot();
    const uint32_t uKilled = second.GetState();
    Matron::KillRoot();
    EXPECT_NE(uKilled, uState);
    EXPECT_EQ(second.GetState(), uKilled) << "a second kill changes nothing";
    // The kill alone does not finish the root. It has to be updated until it is no longer busy,
    // and its result is read after that.
    EXPECT_TRUE(PlatformTest::WaitUntil([&] {
        Matron::UpdateRoot();
        return !second.IsBusy();
    }));
    EXPECT_EQ(second.GetResult(), kResult_Success);
}

TEST(PublicHandleTest, APageHandleForwardsFieldsDocketsAndItsAppearance)
{
    const PlatformTest::DatumPools pools;
    const Handle<DataDictImpl> dict = PlatformTest::DictOf(
        "data_forms { Item { Name = kClassId_String; } Look { Colour = kClassId_Uint32; } "
        "Card { Items = kClassId_Vector; Appearance = kClassId_DataPage; } }");
    DataPage card(dict->CreatePage("Card"));
    DataPage item(dict->CreatePage("Item"));
    EXPECT_EQ(item.Set("Name", "Bob"), kResult_Success);
    // The second item is left without a name, so only the first one's field is read back.
    EXPECT_TRUE(card.WriteDocket("Items", {item, DataPage(dict->CreatePage("Item"))}));
    std::vector<DataPage> items;
    ASSERT_TRUE(card.ReadDocket("Items", items));
    ASSERT_EQ(items.size(), 2u);
    XString name;
    EXPECT_EQ(items[0].Get("Name", name), kResult_Success);
    EXPECT_STREQ(name.CStr(), "Bob");

    DataPage look;
    EXPECT_FALSE(item.GetAppearance(look)) << "a kind without an appearance";
    card.Set("Appearance", DataPage(dict->CreatePage("Look")));
    EXPECT_TRUE(card.GetAppearance(look));
    EXPECT_TRUE(look.IsKind("Look"));

    EXPECT_TRUE(DataPage::FromObject(card.GetImpl()));
    EXPECT_FALSE(DataPage::FromObject(dict->GetForms().At(0))) << "a form is no page";
}

}  // namespace
