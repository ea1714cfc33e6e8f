/*
 * Checks how Gui objects answer for their class and how handles count references to them. One
 * table-driven test builds an object of each listed class and asks it about every id in a shared
 * list, so wrong matches show up as well as missing ones. The handle tests follow the count
 * through assigning, copying, moving and releasing, with a fixture that captures asserts so that
 * both expected reports and silence can be checked. Heap objects that record their destruction
 * show when the last handle frees them, while events on the stack show that a count of zero leaves
 * those alone.
 */
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiObjectImpl.h"
#include "Grubs/Gui/GuiTreeItemImpl.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A heap object that tells when it is destroyed.
class TrackedObject : public Gui::ObjectImpl
{
public:
    // The counter belongs to the test and must outlive the object. The class has no type id of its
    // own, so it answers as ObjectImpl.
    explicit TrackedObject(int* pnDestroyed) : m_pnDestroyed(pnDestroyed) {}
    ~TrackedObject() override { ++*m_pnDestroyed; }

private:
    int* m_pnDestroyed;
};

// Holds the ids that each object in the table test is asked about. A class left out here is never
// tried, even if a row names it among its kinds. The list is built on the first call, so it does
// not depend on the order in which static objects are initialised.
const std::vector<std::pair<std::string, uint32_t>>& GuiKnownTypeIds()
{
    static const std::vector<std::pair<std::string, uint32_t>> s_ids = {
        {"ObjectImpl", Gui::ObjectImpl::g_TypeId},
        {"TreeItemImpl", Gui::TreeItemImpl::g_TypeId},
        {"BaseItemImpl", Gui::BaseItemImpl::g_TypeId},
        {"BaseEventImpl", Gui::BaseEventImpl::g_TypeId},
        {"ItemEventImpl", Gui::ItemEventImpl::g_TypeId},
        {"UserEventImpl", Gui::UserEventImpl::g_TypeId},
        {"InputEventImpl", Gui::InputEventImpl::g_TypeId},
        {"PositionalEventImpl", Gui::PositionalEventImpl::g_TypeId},
        {"DataEventImpl", Gui::DataEventImpl::g_TypeId},
        {"ChatEventImpl", Gui::ChatEventImpl::g_TypeId},
    };
    return s_ids;
}

TEST(GuiObjectImpl, EachClassIsKindOfItselfAndItsBasesOnly)
{
    struct Row
    {
        // A factory, because the constructors take different arguments and each object should live
        // only for its own row.
        std::function<std::unique_ptr<Gui::ObjectImpl>()> make;
        std::vector<std::string> kinds;  // its own name first
    };
    const std::vector<Row> rows = {
        {[] { return std::make_unique<Gui::ObjectImpl>(); }, {"ObjectImpl"}},
        {[] { return std::make_unique<Gui::TreeItemImpl>(); }, {"TreeItemImpl", "ObjectImpl"}},
        // Built on the tree item, but no TreeItemImpl in the type tree.
        {[] { return std::make_unique<Gui::BaseItemImpl>(); }, {"BaseItemImpl", "ObjectImpl"}},
        {[] { return std::make_unique<Gui::BaseEventImpl>(0); }, {"BaseEventImpl", "ObjectImpl"}},
        {[] { return std::make_unique<Gui::ItemEventImpl>(1, nullptr); }, {"ItemEventImpl", "BaseEventImpl", "ObjectImpl"}},
        {[] { return std::make_unique<Gui::UserEventImpl>(7, nullptr, 0); },
         {"UserEventImpl", "ItemEventImpl", "BaseEventImpl", "ObjectImpl"}},
        {[] { return std::make_unique<Gui::InputEventImpl>(13, nullptr, 0, 4, 1, 1.0f); },
         {"InputEventImpl", "UserEventImpl", "ItemEventImpl", "BaseEventImpl", "ObjectImpl"}},
        {[] { return std::make_unique<Gui::PositionalEventImpl>(9, nullptr, 0, 1.0f, 2.0f); },
         {"PositionalEventImpl", "UserEventImpl", "ItemEventImpl", "BaseEventImpl", "ObjectImpl"}},
        {[] { return std::make_unique<Gui::DataEventImpl>(3, nullptr, 0); },
         {"DataEventImpl", "ItemEventImpl", "BaseEventImpl", "ObjectImpl"}},
        {[] { return std::make_unique<Gui::ChatEventImpl>(24, 0, nullptr); }, {"ChatEventImpl", "BaseEventImpl", "ObjectImpl"}},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<Gui::ObjectImpl> pObject = row.make();
        uint32_t uOwn = 0;
        pObject->GetTypeId(uOwn);
        // A type id is the hash of the class name without its namespace, so renaming a class
        // changes its id.
        EXPECT_EQ(uOwn, Gui::Hash::Of(row.kinds[0].c_str())) << row.kinds[0];
        const std::set<std::string> kinds(row.kinds.begin(), row.kinds.end());
        // Asks about all ten ids, not just the expected ones. The UserEventImpl row, for example,
        // must answer yes to four names and no to the other six.
        for (const auto& [name, uId] : GuiKnownTypeIds()) {
            EXPECT_EQ(uId, Gui::Hash::Of(name.c_str())) << name;
            EXPECT_EQ(pObject->IsKindOf(uId), kinds.count(name) != 0) << row.kinds[0] << " as " << name;
        }
    }
}

class GuiRefTest : public ::testing::Test
{
protected:
    QelAssertCapture m_asserts;
    int m_nDestroyed = 0;
};

TEST_F(GuiRefTest, HandlesCountTheirObjectAndTheLastOneDestroysIt)
{
    Gui::Ref<Gui::ObjectImpl> a;
    // An empty handle must stand a release and answer questions about its type without an object
    // behind it.
    a.Release();  // empty: nothing
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_FALSE(a.IsKindOf(Gui::ObjectImpl::g_TypeId));
    EXPECT_EQ(a.GetTypeId(), 0u);

    TrackedObject* pObject = new TrackedObject(&m_nDestroyed);
    a.Assign(pObject);  // a fresh object gets its first reference from the handle
    EXPECT_EQ(pObject->GetRefs(), 1);
    // The count must not touch zero on the way, or the object would be destroyed before the handle
    // took it again.
    a.Assign(pObject);  // the object already held stays alive
    EXPECT_EQ(pObject->GetRefs(), 1);
    {
        // The copy raises the count from 1 to 2. The move passes b's reference to c, so it stays
        // 2, and assigning c to a gives a the object it already holds. At the end of the block
        // only c has a reference to drop, which leaves 1.
        Gui::Ref<Gui::ObjectImpl> b = a;
        EXPECT_EQ(pObject->GetRefs(), 2);
        Gui::Ref<Gui::ObjectImpl> c = std::move(b);
        EXPECT_EQ(pObject->GetRefs(), 2);
        EXPECT_TRUE(b.IsEmpty());
        a = c;
    }
    EXPECT_EQ(pObject->GetRefs(), 1);
    EXPECT_EQ(a.GetTypeId(), Gui::ObjectImpl::g_TypeId);
    EXPECT_EQ(m_nDestroyed, 0);
    a.Release();
    EXPECT_EQ(m_nDestroyed, 1);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiRefTest, ACheckOfTheWrongClassIsReportedAndAnswersNothing)
{
    // Null passes the check for any class and is not reported.
    EXPECT_EQ(Gui::Ref<Gui::UserEventImpl>::CheckType(nullptr), nullptr);
    EXPECT_EQ(m_asserts.Count(), 0u);

    Gui::ChatEventImpl chat(Gui::kEvent_Chat, Gui::Hash::Of("Topic"), nullptr);
    Gui::InputEventImpl input(Gui::kEvent_InputPressed, nullptr, 1, 5, 1, 0.5f);
    EXPECT_EQ(Gui::Ref<Gui::UserEventImpl>::CheckType(&input), &input);
    EXPECT_EQ(m_asserts.Count(), 0u);

    // A chat event is a BaseEventImpl but no ItemEventImpl. This is the first of the four reports
    // counted at the end of the test.
    EXPECT_EQ(Gui::Ref<Gui::ItemEventImpl>::CheckType(&chat), nullptr);
    Gui::Ref<Gui::UserEventImpl> user(&input);
    // The second report. The handle does not keep its old object when the new one is refused: it
    // ends up empty and input's count falls back to 0.
    user.Assign(&chat);
    EXPECT_TRUE(user.IsEmpty());
    EXPECT_EQ(input.GetRefs(), 0);
    // Declared after chat, so it is destroyed first and chat's count is back at 0 when chat itself
    // goes.
    Gui::Ref<Gui::BaseEventImpl> base(&chat);
    // The third report. The source handle keeps its reference, so chat's count stays 1.
    user.CopyFrom(base);
    EXPECT_TRUE(user.IsEmpty());
    EXPECT_EQ(chat.GetRefs(), 1);

    // A handed-in reference is released when the check fails.
    int nDestroyed = 0;
    // This handle is the sole owner, so the failed move below, the fourth report, has to destroy
    // the object. Otherwise the reference would be lost with nobody left to release it.
    Gui::Ref<Gui::ObjectImpl> plain(new TrackedObject(&nDestroyed));
    Gui::Ref<Gui::ItemEventImpl> item(&input);
    item.Assign(std::move(plain));
    EXPECT_TRUE(item.IsEmpty());
    EXPECT_TRUE(plain.IsEmpty());
    EXPECT_EQ(nDestroyed, 1);
    EXPECT_EQ(input.GetRefs(), 0);

    const std::vector<QelAssertCapture::Entry> reports = m_asserts.Entries();
    ASSERT_EQ(reports.size(), 4u);
    for (const QelAssertCapture::Entry& report : reports) {
        // The text is compared literally, so rewording the asserted expression breaks this test.
        EXPECT_EQ(report.condition, "(Item == 0) || Item->IsKindOf(type::g_TypeId)");
        EXPECT_EQ(report.file, "GuiObjectImpl");
    }
}

TEST_F(GuiRefTest, AnEventCountedAndReleasedIsNotFreed)
{
    {
        Gui::InputEventImpl input(Gui::kEvent_InputReleased, nullptr, 2, 40, 0, 0.0f);
        Gui::InputEvent handle(&input);
        EXPECT_EQ(input.GetRefs(), 1);
        handle.Release();
        EXPECT_EQ(input.GetRefs(), 0);
        // Reading a field after the count reached 0 shows that the release left the stack object
        // intact.
        EXPECT_EQ(input.GetChannel(), 40);
    }
    EXPECT_EQ(m_asserts.Count(), 0u);

    // An object destroyed while counted is reported.
    TrackedObject* pObject = new TrackedObject(&m_nDestroyed);
    // Counted directly instead of through a handle, so that nothing tries to release the object
    // after the delete.
    Gui::ObjectImpl::AddRef(pObject);
    delete pObject;
    EXPECT_TRUE(m_asserts.Saw("m_Refs == 0"));
}

TEST_F(GuiRefTest, EventHandlesReadTheirFields)
{
    Gui::BaseItemImpl* pItem = new Gui::BaseItemImpl;
    // The owner of the item. It is declared before the events that point to the item and so
    // outlives them.
    Gui::Ref<Gui::BaseItemImpl> itemHandle(pItem);
    // Each argument has a different value, so getters that mixed up user, channel, state and value
    // would be caught.
    Gui::InputEventImpl input(Gui::kEvent_InputPressed, pItem, 3, 85, -1, -0.75f);
    EXPECT_EQ(input.GetKind(), Gui::kEvent_InputPressed);
    EXPECT_EQ(input.GetState(), -1);

    const Gui::InputEvent asInput(&input);
    EXPECT_EQ(asInput.GetChannel(), 85);
    EXPECT_EQ(asInput.GetValue(), -0.75f);
    EXPECT_EQ(Gui::UserEvent(&input).GetUser(), 3);
    {
        const Gui::Ref<Gui::BaseItemImpl> item = Gui::ItemEvent(&input).GetItem();
        EXPECT_EQ(item.GetObject(), pItem);
        // The two references are itemHandle and the returned handle. The event adds none for the
        // item it points to, which is why the count is 1 again after the block.
        EXPECT_EQ(pItem->GetRefs(), 2);
    }
    EXPECT_EQ(pItem->GetRefs(), 1);

    // Empty handles answer nothing.
    EXPECT_EQ(Gui::InputEvent().GetChannel(), 0);
    EXPECT_EQ(Gui::InputEvent().GetValue(), 0.0f);
    EXPECT_EQ(Gui::UserEvent().GetUser(), 0);
    EXPECT_TRUE(Gui::ItemEvent().GetItem().IsEmpty());

    int nChatData = 0;
    const Gui::ChatEventImpl chat(Gui::kEvent_Chat, Gui::Hash::Of("Scroll"), &nChatData);
    EXPECT_EQ(chat.GetData(), &nChatData);
    EXPECT_EQ(chat.GetTopic(), Gui::Hash::Of("Scroll"));
    // The same address goes through a chat event as a pointer and through a data event as an
    // integer, and must come back unchanged from both.
    const Gui::DataEventImpl data(Gui::kEvent_Data, pItem, reinterpret_cast<uintptr_t>(&nChatData));
    EXPECT_EQ(data.GetData(), reinterpret_cast<uintptr_t>(&nChatData));
    const Gui::PositionalEventImpl moved(Gui::kEvent_PointerMoved, pItem, 4, 10.5f, -3.0f);
    EXPECT_EQ(moved.GetX(), 10.5f);
    EXPECT_EQ(moved.GetY(), -3.0f);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

}  // namespace
