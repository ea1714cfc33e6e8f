/*
 * Keeps at most one linker registration per object and moves it in and out of the gadget node.
 * Register must come first; until then Link, Unlink and Leave do nothing.
 */
#include "Grubs/Gadgets/GadgetInputLink.h"

#include "Grubs/Gadgets/BaseGadget.h"
#include "Grubs/Users/LogicalGuiInput.h"

void GadgetInputLink::Register(uint32_t uKey, Gui::ItemHandler pfnHandler, uintptr_t uData)
{
    // Leave needs the old m_uKey, so it runs before the new key is stored.
    Leave();
    Linker::Register(m_pszName, uKey, pfnHandler, uData);
    m_uKey = uKey;
    m_bRegistered = true;
}

void GadgetInputLink::Link()
{
    if (!m_bRegistered) return;
    Linker::UnlinkByName(m_pszName, BaseGadget::kNode_Gadget, m_uKey);
    Linker::Link(m_pszName, BaseGadget::kNode_Gadget, m_uKey);
}

void GadgetInputLink::Unlink()
{
    if (m_bRegistered) Linker::Unlink(BaseGadget::kNode_Gadget, m_uKey, Linker::HashName(m_pszName));
}

void GadgetInputLink::Leave()
{
    if (!m_bRegistered) return;
    Linker::UnlinkByName(m_pszName, BaseGadget::kNode_Gadget, m_uKey);
    Linker::Unregister(m_pszName, m_uKey);
    m_bRegistered = false;
}
