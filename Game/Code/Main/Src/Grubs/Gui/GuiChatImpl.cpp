#include "Grubs/Gui/GuiChatImpl.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiHash.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct GuiChatState
{
    // Item address to its topics, and topic to its items, each in subscription order.
    std::map<uintptr_t, std::vector<uint32_t>> Items;
    std::map<uint32_t, std::vector<Gui::BaseItemImpl*>> Topics;
    // Items destroyed while a send runs; the sends in progress skip them.
    std::vector<const Gui::BaseItemImpl*> Dead;
    int32_t Locks = 0;
};

GuiChatState& GuiChat()
{
    static GuiChatState state;
    return state;
}

uintptr_t GuiChatKey(const Gui::BaseItemImpl* Item)
{
    return reinterpret_cast<uintptr_t>(Item);
}

// Takes the first element equal to the value out of the map's array under the key, and the key
// out of the map when the array is left empty.
template <class Map, class Value>
void GuiChatRemoveFirst(Map& map, const typename Map::key_type& Key, const Value& value)
{
    const auto it = map.find(Key);
    if (it == map.end()) return;
    auto& list = it->second;
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) list.erase(found);
    if (list.empty()) map.erase(it);
}

}  // namespace

namespace Gui {

void ChatImpl::Init()
{
    GuiChat() = GuiChatState();
}

void ChatImpl::Done()
{
    Init();
}

void ChatImpl::Subscribe(uint32_t Topic, BaseItemImpl* Item)
{
    if (Hash::IsEmpty(Topic)) return;
    GuiChatState& chat = GuiChat();
    std::erase(chat.Dead, Item);
    std::vector<uint32_t>& Tlist = chat.Items[GuiChatKey(Item)];
    if (std::find(Tlist.begin(), Tlist.end(), Topic) != Tlist.end()) QelAssertFailed(__FILE__, __LINE__, "!Tlist.IsIn(Topic)");
    Tlist.push_back(Topic);
    chat.Topics[Topic].push_back(Item);
}

void ChatImpl::Unsubscribe(uint32_t Topic, BaseItemImpl* Item)
{
    if (Hash::IsEmpty(Topic)) return;
    GuiChatState& chat = GuiChat();
    GuiChatRemoveFirst(chat.Items, GuiChatKey(Item), Topic);
    GuiChatRemoveFirst(chat.Topics, Topic, Item);
}

void ChatImpl::UnsubscribeAll(BaseItemImpl* Item)
{
    GuiChatState& chat = GuiChat();
    const int32_t g_Locks = chat.Locks;
    if (!(g_Locks == 0)) {
        QelAssertFailed(__FILE__, __LINE__, "g_Locks == 0");
        // It may be in a send's list even without subscriptions left (it unsubscribed first).
        if (std::find(chat.Dead.begin(), chat.Dead.end(), Item) == chat.Dead.end()) chat.Dead.push_back(Item);
    }
    const auto it = chat.Items.find(GuiChatKey(Item));
    if (it == chat.Items.end()) return;
    const std::vector<uint32_t> Tlist = std::move(it->second);
    chat.Items.erase(it);
    for (const uint32_t Topic : Tlist) GuiChatRemoveFirst(chat.Topics, Topic, Item);
}

void ChatImpl::Send(uint32_t Topic, void* Data)
{
    if (Hash::IsEmpty(Topic)) return;
    GuiChatState& chat = GuiChat();
    ++chat.Locks;
    const auto it = chat.Topics.find(Topic);
    if (it != chat.Topics.end()) {
        const std::vector<BaseItemImpl*> Subscribers = it->second;
        ChatEventImpl Event(kEvent_Chat, Topic, Data);
        for (BaseItemImpl* Item : Subscribers) {
            if (std::find(chat.Dead.begin(), chat.Dead.end(), Item) != chat.Dead.end()) continue;
            Item->HandleEvent(&Event);
        }
    }
    if (--chat.Locks == 0) chat.Dead.clear();
}

int32_t ChatImpl::GetLocks()
{
    return GuiChat().Locks;
}

size_t ChatImpl::GetItemCount()
{
    return GuiChat().Items.size();
}

size_t ChatImpl::GetTopicCount()
{
    return GuiChat().Topics.size();
}

}  // namespace Gui
