#pragma once
// The input handler of a gadget kind with an input record of its own (the mole and magnet toss,
// the secondary drop, the explosion tool): registered with the input linker under the kind's
// name and a key, linked into the gadget node while the kind holds the controls.
//
// The link keeps the key it registered under outside the gadget's run, so that a restore which
// brings another value never leaves the linker holding a gone gadget's registration.

#include "Grubs/Gadgets/HelperSupport.h"
#include "Grubs/Gui/GuiEvents.h"

#include <cstdint>

class GadgetInputLink
{
public:
    explicit GadgetInputLink(const char* pszName) : m_pszName(pszName) {}
    ~GadgetInputLink() { Leave(); }

    GadgetInputLink(const GadgetInputLink&) = delete;
    GadgetInputLink& operator=(const GadgetInputLink&) = delete;

    // The handler under the key; an earlier registration goes first.
    void Register(uint32_t uKey, Gui::ItemHandler pfnHandler, uintptr_t uData);
    // Into the gadget node, once however often it is called.
    void Link();
    // Out of the gadget node by the key and the hash of the name.
    void Unlink();
    // Unlinked and unregistered.
    void Leave();

    const char* GetName() const { return m_pszName; }
    uint32_t GetKey() const { return m_uKey; }

private:
    const char* m_pszName;
    bool m_bRegistered = false;
    uint32_t m_uKey = 0;
};

// The handler a kind registers: the item's handler data is the gadget, which gets the message
// through its HandleOwnInput(HelperEvent). The event is never taken.
template <class TGadget>
bool GadgetOwnInputHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    TGadget* pGadget = pItem ? reinterpret_cast<TGadget*>(pItem->GetHandlerData()) : nullptr;
    if (!pGadget || !pEvent) return false;
    pGadget->HandleOwnInput(ReadHelperEvent(pEvent));
    return false;
}
