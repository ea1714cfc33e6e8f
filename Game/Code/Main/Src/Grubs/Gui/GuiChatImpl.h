#pragma once
// GUI chat: publish and subscribe between items. An item subscribes to a topic (a Gui::Hash);
// any code may send on a topic, and every item subscribed to it receives a Gui::ChatEventImpl
// (kind 24) through its HandleEvent, in the order of subscription. The topics 5381 and 0 mean
// none: every operation ignores them.
//
// Subscriptions count no reference: every item unsubscribes itself when it dies. The item map is
// keyed by the item's full address and is only looked up, never walked for delivery.
//
// A send walks the topic's subscribers as they stood when it began: subscriptions made or ended
// by a handler count from the next send on, so an item that only unsubscribes still gets the
// send in progress. An item destroyed during a send is skipped by every send in progress: its
// UnsubscribeAll (reported there, "g_Locks == 0") records its address until the outermost send
// ends, and a new Subscribe of the same address takes it off that record.
//
// Module state, main thread only; g_Locks counts the sends in progress (they may nest).

#include <cstddef>
#include <cstdint>

namespace Gui {

class BaseItemImpl;

class ChatImpl
{
public:
    // Both release the two maps and set g_Locks to 0.
    static void Init();
    static void Done();

    // A pair already subscribed is reported ("!Tlist.IsIn(Topic)") and recorded again: the item
    // then gets each send on the topic twice until it unsubscribes twice.
    static void Subscribe(uint32_t Topic, BaseItemImpl* Item);
    static void Unsubscribe(uint32_t Topic, BaseItemImpl* Item);
    // Every subscription of the item: what its destructor calls.
    static void UnsubscribeAll(BaseItemImpl* Item);
    // Delivers a chat event with the data (passed through unread) to each subscriber of the
    // topic; their answers do not stop the delivery.
    static void Send(uint32_t Topic, void* Data);

    static int32_t GetLocks();
    // The keys of each map; 0 once released.
    static size_t GetItemCount();
    static size_t GetTopicCount();
};

}  // namespace Gui
