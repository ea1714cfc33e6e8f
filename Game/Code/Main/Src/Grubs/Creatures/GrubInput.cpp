// The creature's logical input node: registered at set-up under the creature index, linked to the
// creature's node while it is the active creature, and its handler, which keeps the input block
// of the run (per creature channel a value and a state byte) for the controls.

#include "Grubs/Creatures/Grub.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelAssert.h"

#include <array>

namespace {

// Logical channel -> creature channel, 0xFF for a channel that is not the creature's. Built on
// the first input event of any creature; the channel registry does not change during a match.
struct GrubChannelMap
{
    std::array<uint8_t, InputSystem::g_ChannelLimit> auChannel{};
    bool bBuilt = false;
};

GrubChannelMap& GrubChannels()
{
    static GrubChannelMap s_map;
    return s_map;
}

GrubChannelMap& GrubChannelsBuilt()
{
    GrubChannelMap& s_map = GrubChannels();
    if (s_map.bBuilt) return s_map;
    s_map.auChannel.fill(0xFF);
    static constexpr const char* s_apszChannels[GrubLive::kInputChannels] = {
        "WalkLeftRight", "Jump", "EquipPanel", "ToggleGadget1", "ToggleGadget2", "ToggleGadget3", "ToggleGadget4",
        "ToggleGadget5", "ToggleGadget6", "ToggleGadget7", "ToggleGadget8", "ToggleGadget9", "ToggleGadget10",
        "ToggleGadget11", "ToggleGadget12"};
    for (uint8_t uChannel = 0; uChannel < GrubLive::kInputChannels; ++uChannel) {
        const uint32_t uLogical = InputSystem::FindChannel(s_apszChannels[uChannel]);
        if (uLogical < InputSystem::g_ChannelLimit) {
            s_map.auChannel[uLogical] = uChannel;
        } else {
            QelAssertFailed(__FILE__, __LINE__, "Channel < LOGICAL_GUI_INPUT_LIMIT");
        }
    }
    s_map.bBuilt = true;
    return s_map;
}

// The frame edges (pressed, released, repeated this frame) go; down, up and repeating stay.
constexpr uint8_t kGrubInputHeldBits = 0x07;

}  // namespace

void Grub::ForgetInputChannels()
{
    GrubChannels().bBuilt = false;
}

void Grub::RegisterInput()
{
    ReleaseInput();
    if (m_live.m_GrubIndex < 0) return;
    m_uInputKey = static_cast<uint32_t>(m_live.m_GrubIndex);
    Linker::Register(kInputName, m_uInputKey, &InputHandler, reinterpret_cast<uintptr_t>(this));
    m_bInputRegistered = true;
}

// A creature that goes while linked must not leave the linker its address.
void Grub::ReleaseInput()
{
    if (!m_bInputRegistered) return;
    Linker::UnlinkByName(kInputName, kInputGroup, m_uInputKey);
    Linker::Unregister(kInputName, m_uInputKey);
    m_bInputRegistered = false;
}

bool Grub::InputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    Grub* pGrub = pItem ? reinterpret_cast<Grub*>(pItem->GetHandlerData()) : nullptr;
    if (!pGrub || !pEvent) return false;
    if (!pEvent->IsKindOf(Gui::InputEventImpl::g_TypeId)) {
        pGrub->HandleInput(pEvent->GetKind(), -1, 0.0f);
        return false;
    }
    const auto* pInput = static_cast<const Gui::InputEventImpl*>(pEvent);
    const int32_t nLogical = pInput->GetChannel();
    if (nLogical < 0 || nLogical >= static_cast<int32_t>(InputSystem::g_ChannelLimit)) return false;
    const uint8_t uChannel = GrubChannelsBuilt().auChannel[static_cast<uint32_t>(nLogical)];
    if (uChannel == 0xFF) return false;
    pGrub->HandleInput(pInput->GetKind(), uChannel, pInput->GetValue());
    return true;
}

void Grub::ResetControls()
{
    for (uint8_t& uState : m_live.m_InputStates) uState &= kGrubInputHeldBits;
    m_live.m_InputValues[0] = 0.0f;
    m_live.m_fWalkStep = 0.0f;
}

void Grub::HandleInput(int32_t nKind, int32_t nChannel, float fValue)
{
    switch (nKind) {
    case 7: m_live.m_bInputEnabled = 1; return;
    case 8:
        for (uint8_t& uState : m_live.m_InputStates) uState &= kGrubInputHeldBits;
        m_live.m_bInputEnabled = 0;
        return;
    case -1:
        for (uint8_t& uState : m_live.m_InputStates) uState &= kGrubInputHeldBits;
        return;
    case -2:
        m_live.m_bInputEnabled = 0;
        for (float& fInput : m_live.m_InputValues) fInput = 0.0f;
        for (uint8_t& uState : m_live.m_InputStates) uState = 0;
        return;
    default: break;
    }
    if (nKind < 12 || nKind > 17) return;
    if (nChannel < 0 || nChannel >= static_cast<int32_t>(GrubLive::kInputChannels)) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= Input) && (Input < (sizeof(m_Values) / sizeof(m_Values[0])))");
        return;
    }
    uint8_t& uState = m_live.m_InputStates[nChannel];
    switch (nKind) {
    case 15: uState = static_cast<uint8_t>((uState & 0xF9) | 0x21); break;
    case 14: uState = static_cast<uint8_t>((uState & 0xFA) | 0x42); break;
    case 13: uState = static_cast<uint8_t>((uState & 0xFC) | 0x84); break;
    case 16: uState |= 0x08; break;
    case 17: uState |= 0x10; break;
    default: break;
    }
    m_live.m_InputValues[nChannel] = fValue;
}
