/*
 * These tests check who hears a chat topic, in what order, and what happens when handlers change
 * the subscriptions while a send is running. The items share one reaction, which adds the
 * receiver's letter to a string and then runs that letter's extra actions. A test sends on a topic
 * and compares the string, which is emptied on reading, so each check covers just the sends since
 * the one before. Topic, item and lock counts are read from the chat itself to show that nothing
 * stays behind.
 */
#include "Grubs/Gui/tests/GuiItemTestSupport.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using GuiTest::ItemTest;

const uint32_t kScrollTopic = Gui::Hash::Of("Scroll");
const uint32_t kLobbyTopic = Gui::Hash::Of("Lobby");

// Items named by a letter that log the chat events they get; m_extra gives some of them more to
// do on each event.
class GuiChatTest : public ItemTest
{
protected:
    // The returned pointer owns nothing. The entry in m_items keeps the item alive, and releasing
    // that entry is how a test kills it.
    Gui::BaseItemImpl* MakeItem(char name)
    {
        Gui::BaseItemImpl* Item = new Gui::BaseItemImpl;
        m_items.emplace_back(Item);
        m_names.push_back(name);
        GuiTest::React(Item, m_log);
        return Item;
    }

    // Items are told apart by address, so a new item placed in an old slot of m_items answers to
    // that slot's letter.
    std::string NameOf(const Gui::BaseItemImpl* Item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].Get() == Item) return std::string(1, m_names[i]);
        return "?";
    }

    // The receivers since the last call, in order.
    std::string Deliveries() { return std::exchange(m_delivered, std::string()); }

    // This list and m_names run in parallel: index i in both belongs to the same item, so anything
    // added to one must be added to the other.
    std::vector<Gui::Ref<Gui::BaseItemImpl>> m_items;
    std::vector<char> m_names;
    std::string m_delivered;
    std::vector<std::pair<char, std::function<void()>>> m_extra;
    // The loop holds references into m_extra while an action runs, so an action must not add to
    // that list or clear it.
    GuiTest::Reaction m_log = [this](Gui::BaseItemImpl* Item, Gui::BaseEventImpl* Event) {
        const auto* pChat = Gui::Ref<Gui::ChatEventImpl>::CheckType(Event);
        EXPECT_NE(pChat, nullptr);
        EXPECT_EQ(Event->GetKind(), Gui::kEvent_Chat);
        m_delivered += NameOf(Item);
        for (auto& [name, action] : m_extra)
            if (NameOf(Item)[0] == name) action();
        return true;  // handled: delivery goes on regardless
    };
};

TEST_F(GuiChatTest, SubscribersHearASendInTheOrderTheySubscribed)
{
    Gui::BaseItemImpl* A = MakeItem('A');
    Gui::BaseItemImpl* B = MakeItem('B');
    Gui::BaseItemImpl* C = MakeItem('C');
    for (Gui::BaseItemImpl* Item : {A, B, C}) Gui::ChatImpl::Subscribe(kScrollTopic, Item);
    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    EXPECT_EQ(Deliveries(), "ABC");

    // Leaving and joining again puts B at the end, so ABC becomes ACB.
    Gui::ChatImpl::Unsubscribe(kScrollTopic, B);
    Gui::ChatImpl::Subscribe(kScrollTopic, B);
    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    EXPECT_EQ(Deliveries(), "ACB");

    // The empty topics do nothing at all.
    for (const uint32_t uEmpty : {5381u, 0u}) {
        Gui::ChatImpl::Subscribe(uEmpty, A);
        Gui::ChatImpl::Send(uEmpty, nullptr);
        Gui::ChatImpl::Unsubscribe(uEmpty, B);
    }
    EXPECT_EQ(Deliveries(), "");
    // The one topic left is Scroll with its three items, so the calls with the empty topics made
    // no entry and removed none.
    EXPECT_EQ(Gui::ChatImpl::GetTopicCount(), 1u);
    EXPECT_EQ(Gui::ChatImpl::GetItemCount(), 3u);
    Gui::ChatImpl::Send(kLobbyTopic, nullptr);
    EXPECT_EQ(Deliveries(), "");
    EXPECT_EQ(Gui::ChatImpl::GetLocks(), 0);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiChatTest, HandlersNestSendsAndChangeSubscriptionsFromTheNextSend)
{
    Gui::BaseItemImpl* A = MakeItem('A');
    Gui::BaseItemImpl* D = MakeItem('D');
    Gui::BaseItemImpl* N = MakeItem('N');
    Gui::ChatImpl::Subscribe(kScrollTopic, A);
    Gui::ChatImpl::Subscribe(kLobbyTopic, D);
    // The start value differs from the expected 2, so the check also fails if D's handler never
    // runs.
    int32_t nInnerLocks = -1;
    m_extra.emplace_back('A', [&] {
        Gui::ChatImpl::Send(kLobbyTopic, nullptr);
        Gui::ChatImpl::Subscribe(kScrollTopic, N);
    });
    m_extra.emplace_back('D', [&] { nInnerLocks = Gui::ChatImpl::GetLocks(); });

    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    EXPECT_EQ(Deliveries(), "AD");  // N subscribed during the send: not this one
    // The outer send holds one lock and the nested send a second, and D reads the count inside
    // both.
    EXPECT_EQ(nInnerLocks, 2);
    EXPECT_EQ(Gui::ChatImpl::GetLocks(), 0);
    // Left in place, A's action would send to the lobby again and subscribe N a second time.
    m_extra.clear();
    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    EXPECT_EQ(Deliveries(), "AN");
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GuiChatTest, ADuplicateSubscriptionIsReportedAndHeardTwice)
{
    Gui::BaseItemImpl* A = MakeItem('A');
    Gui::ChatImpl::Subscribe(kScrollTopic, A);
    Gui::ChatImpl::Subscribe(kScrollTopic, A);
    EXPECT_TRUE(m_asserts.Saw("!Tlist.IsIn(Topic)"));
    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    EXPECT_EQ(Deliveries(), "AA");
    // One call takes out one of the two entries, so A is still heard once.
    Gui::ChatImpl::Unsubscribe(kScrollTopic, A);
    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    EXPECT_EQ(Deliveries(), "A");
}

TEST_F(GuiChatTest, MapsAreReleasedWithTheirLastKeyAndAnItemLeavesEveryTopicWhenItDies)
{
    Gui::BaseItemImpl* A = MakeItem('A');
    Gui::BaseItemImpl* B = MakeItem('B');
    Gui::ChatImpl::Subscribe(kScrollTopic, A);
    Gui::ChatImpl::Subscribe(kLobbyTopic, A);
    Gui::ChatImpl::Subscribe(kLobbyTopic, B);
    EXPECT_EQ(Gui::ChatImpl::GetTopicCount(), 2u);

    // A was alone on Scroll and shared Lobby with B. Its death therefore removes the Scroll topic
    // whole and leaves one topic with one item.
    m_items[0].Release();  // A dies
    EXPECT_EQ(Gui::ChatImpl::GetTopicCount(), 1u);
    EXPECT_EQ(Gui::ChatImpl::GetItemCount(), 1u);
    Gui::ChatImpl::Send(kLobbyTopic, nullptr);
    EXPECT_EQ(Deliveries(), "B");

    Gui::ChatImpl::Unsubscribe(kLobbyTopic, B);
    EXPECT_EQ(Gui::ChatImpl::GetTopicCount(), 0u);
    EXPECT_EQ(Gui::ChatImpl::GetItemCount(), 0u);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// An item living in a buffer of the test, so that another can be built at its address.
class GuiChatInPlaceItem : public Gui::BaseItemImpl
{
public:
    // The memory belongs to the test, so the destructor runs but nothing is freed.
    void Destroy() override { this->~GuiChatInPlaceItem(); }
};

TEST_F(GuiChatTest, ASendSkipsItemsDestroyedDuringItButNotThoseThatOnlyLeft)
{
    Gui::BaseItemImpl* A = MakeItem('A');
    Gui::BaseItemImpl* B = MakeItem('B');
    Gui::BaseItemImpl* C = MakeItem('C');
    alignas(GuiChatInPlaceItem) unsigned char buffer[sizeof(GuiChatInPlaceItem)];
    // E and the entry in m_items both hold this item, so both must let go before it dies.
    Gui::Ref<Gui::BaseItemImpl> E(new (buffer) GuiChatInPlaceItem);
    GuiTest::React(E.Get(), m_log);
    m_items.emplace_back(E);
    m_names.push_back('E');
    for (Gui::BaseItemImpl* Item : {A, B, C, E.Get()}) Gui::ChatImpl::Subscribe(kScrollTopic, Item);

    m_extra.emplace_back('A', [&] {
        m_items[1].Release();  // B's last reference
        Gui::ChatImpl::Unsubscribe(kScrollTopic, C);
        // E dies too, and a new item takes its address and subscribes: that one is alive.
        m_items[3].Release();
        // This is the last reference. The old item must be gone before another is built in the
        // same bytes.
        E.Release();
        Gui::Ref<Gui::BaseItemImpl> F(new (buffer) GuiChatInPlaceItem);
        GuiTest::React(F.Get(), m_log);
        // The entry keeps the new item alive after F goes out of scope, and gives it the letter E
        // in the log.
        m_items[3] = F;
        Gui::ChatImpl::Subscribe(kScrollTopic, F.Get());
    });
    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    // B is dead and skipped, C has left but still hears this send, and the last letter comes from
    // the new item at E's address.
    EXPECT_EQ(Deliveries(), "ACE");
    EXPECT_EQ(m_asserts.Count(), 2u);
    EXPECT_TRUE(m_asserts.Saw("g_Locks == 0"));

    m_extra.clear();
    Gui::ChatImpl::Send(kScrollTopic, nullptr);
    EXPECT_EQ(Deliveries(), "AE");
    // The buffer ends with this function but m_items lives on in the fixture, so the item has to
    // die here.
    m_items[3].Release();
}

}  // namespace
