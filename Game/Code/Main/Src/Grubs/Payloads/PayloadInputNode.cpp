/*
 * Maps input channels to a payload's own input numbers, and ties a named GUI node to the payload
 * node of the logical input. The channel tables are built on demand and go stale together when the
 * generation moves on. A node is registered before it is linked, and its destructor undoes both.
 */
#include "Grubs/Payloads/PayloadInputNode.h"

#include "Grubs/Users/LogicalGuiInput.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <iterator>

namespace {

// Tables built before the last ForgetAll are built again; the first generation is 1, so a new
// table (0) is built at its first message.
uint32_t g_uChannelGeneration = 1;

}  // namespace

PayloadInputChannels::PayloadInputChannels(const char* pszFirst, const char* pszSecond)
    : m_apszNames{pszFirst, pszSecond}
{
}

// Touches no table itself; each one notices the new generation at its next FindInput.
void PayloadInputChannels::ForgetAll()
{
    ++g_uChannelGeneration;
}

void PayloadInputChannels::Build()
{
    std::fill(std::begin(m_auInput), std::end(m_auInput), kUnmapped);
    // The input number is the name's position, 0 or 1, and a null name ends the list. If both
    // names resolve to one channel, the second wins.
    for (uint32_t i = 0; i < kMaxNames && m_apszNames[i]; ++i) {
        const uint32_t Channel = InputSystem::FindChannel(m_apszNames[i]);
        if (Channel < InputSystem::g_ChannelLimit) {
            m_auInput[Channel] = static_cast<uint8_t>(i);
        } else {
            QelAssertFailed(__FILE__, __LINE__, "Channel < LOGICAL_GUI_INPUT_LIMIT");
        }
    }
    // Marked as built even when a name was not found, so the failure is reported once per
    // generation and not at every message.
    m_uBuiltGeneration = g_uChannelGeneration;
}

int32_t PayloadInputChannels::FindInput(int32_t nChannel)
{
    if (m_uBuiltGeneration != g_uChannelGeneration) Build();
    if (nChannel < 0 || nChannel >= static_cast<int32_t>(InputSystem::g_ChannelLimit)) return -1;
    const uint8_t uInput = m_auInput[nChannel];
    return uInput == kUnmapped ? -1 : uInput;
}

PayloadInputNode::~PayloadInputNode()
{
    if (!m_bRegistered) return;
    Linker::UnlinkByName(m_pszName, LogicalGuiInput::kNode_Payload, static_cast<uint32_t>(m_nNodeId));
    Linker::Unregister(m_pszName, static_cast<uint32_t>(m_nNodeId));
}

void PayloadInputNode::Register(int32_t nNodeId, Gui::ItemHandler pfnHandler, uintptr_t uData)
{
    // The old identifier is unregistered before m_nNodeId is overwritten, since afterwards it
    // could no longer be named.
    if (m_bRegistered) Linker::Unregister(m_pszName, static_cast<uint32_t>(m_nNodeId));
    m_nNodeId = nNodeId;
    Linker::Register(m_pszName, static_cast<uint32_t>(nNodeId), pfnHandler, uData);
    m_bRegistered = true;
}

void PayloadInputNode::Link() const
{
    Linker::Link(m_pszName, LogicalGuiInput::kNode_Payload, static_cast<uint32_t>(m_nNodeId));
}

void PayloadInputNode::Unlink() const
{
    Linker::Unlink(LogicalGuiInput::kNode_Payload, static_cast<uint32_t>(m_nNodeId), Linker::HashName(m_pszName));
}
