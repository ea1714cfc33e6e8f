#pragma once
// The logical input node of a payload class that reads the player's buttons: one node per payload
// named after its class (the timed payloads', the walking animals'), registered under a node id
// from the run, linked into the payload slot while the payload is in play and unlinked at its end.
//
// PayloadInputChannels is the class's channel table: which input of the payload's record each
// logical channel feeds. It is built at the first message from the input registry's names; a name
// the registry does not have below 86 is reported ("Channel < LOGICAL_GUI_INPUT_LIMIT") and stays
// unmapped. Messages that carry a value (kinds 12 to 17) reach their input only from a mapped
// channel inside the table and with a finite value: remote peers and replays may carry any
// channel. Every other kind acts on the whole record.

#include "Grubs/Game/PropertyInput.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Users/InputSystem.h"

#include "XMath/QelMath.h"

#include <cstdint>

class PayloadInputChannels
{
public:
    static constexpr uint32_t kMaxNames = 2;

    // The names feed inputs 0, 1, ... in their order.
    PayloadInputChannels(const char* pszFirst, const char* pszSecond = nullptr);

    template <uint32_t N>
    void Apply(PropertyInput<N>& input, int32_t nKind, int32_t nChannel, float fValue)
    {
        if (nKind < 12 || nKind > 17) {
            input.Apply(nKind, 0, 0.0f);
            return;
        }
        const int32_t nInput = FindInput(nChannel);
        if (nInput >= 0 && QelFinite(fValue)) input.Apply(nKind, static_cast<uint32_t>(nInput), fValue);
    }

    // Every table is built again at its next message (tests start from new ones).
    static void ForgetAll();

private:
    // The input the channel feeds; -1 for a channel outside the table or not mapped.
    int32_t FindInput(int32_t nChannel);
    void Build();

    static constexpr uint8_t kUnmapped = 0xFF;
    const char* m_apszNames[kMaxNames];
    uint32_t m_uBuiltGeneration = 0;
    uint8_t m_auInput[InputSystem::g_ChannelLimit] = {};
};

class PayloadInputNode
{
public:
    explicit PayloadInputNode(const char* pszName) : m_pszName(pszName) {}
    // A node still registered is unlinked and unregistered: the linker must not keep the address
    // of a payload that is gone.
    ~PayloadInputNode();

    PayloadInputNode(const PayloadInputNode&) = delete;
    PayloadInputNode& operator=(const PayloadInputNode&) = delete;

    // Registers the node under the id (an earlier registration of this node goes first).
    void Register(int32_t nNodeId, Gui::ItemHandler pfnHandler, uintptr_t uData);
    void Link() const;
    // The detach event resets the payload's input record before the link goes.
    void Unlink() const;
    int32_t GetNodeId() const { return m_nNodeId; }

    // The handler of a payload class T: every event of the node goes to T::ApplyInput(kind,
    // channel, value), with channel -1 and value 0 for events that are not input events; the
    // event goes on to the nodes behind.
    template <class T>
    static bool Handler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
    {
        T* pPayload = pItem ? reinterpret_cast<T*>(pItem->GetHandlerData()) : nullptr;
        if (!pPayload || !pEvent) return false;
        if (pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
            const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
            pPayload->ApplyInput(pInput->GetKind(), pInput->GetChannel(), pInput->GetValue());
        } else {
            pPayload->ApplyInput(pEvent->GetKind(), -1, 0.0f);
        }
        return false;
    }

private:
    const char* m_pszName;
    int32_t m_nNodeId = 0;
    bool m_bRegistered = false;
};
