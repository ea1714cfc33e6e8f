/*
 * Runs a pop-up that watches input sources until an action has been pushed and let go. The owner
 * calls Clear, adds the sources and calls Open, which creates the item, sizes the arrays and
 * queues the first pump. Each pump reaches HandleEvent, which finds the dialog through the item's
 * user data and calls Scan; Scan queues the next pump until there is a choice. Close cuts the link
 * to the dialog before it lets go of the item.
 */
#include "Grubs/Users/FeControlRemapDialog.h"

#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Users/InputDevice.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputSystem.h"

#include "XBase/QelAssert.h"

#include <cmath>
#include <string>

namespace {

constexpr int32_t kEvent_Pump = 0;
constexpr int32_t kEvent_Back = 31;

Gui::Text LookedUp(const char* pszKey)
{
    Gui::Text text;
    text.FromString(Gui::TextLibImpl::Lookup(pszKey));
    return text;
}

}  // namespace

FeControlRemapDialog::~FeControlRemapDialog()
{
    Close();
}

void FeControlRemapDialog::Reset()
{
    m_uNumScanSources = 0;
    for (XString& name : m_ScanSources) name = XString();
    m_ChosenAction = XString();
    m_bChosen = false;
}

void FeControlRemapDialog::Clear()
{
    m_ChosenValue = 0.0f;
    FreeArrays();
    Reset();
}

void FeControlRemapDialog::FreeArrays()
{
    // Empties all eight slots rather than the counted ones, since Reset can set the count to 0
    // while the arrays still hold values.
    for (uint32_t s = 0; s < kMaxScanSources; ++s) {
        m_Peaks[s].clear();
        m_Values[s].clear();
        m_uNumValues[s] = 0;
    }
    m_bArrays = false;
}

void FeControlRemapDialog::AddScanSource(const char* pszName)
{
    if (m_uNumScanSources >= kMaxScanSources) return;
    m_ScanSources[m_uNumScanSources++] = XString(pszName ? pszName : "");
}

bool FeControlRemapDialog::IsOpen() const
{
    return m_Item && m_Item.AreAnyFlags(Gui::kBaseFlag_Shown);
}

void FeControlRemapDialog::Open(const Gui::Ref<Gui::GridItemImpl>& Root, uint32_t UserMask, const char* pszTitle,
                                const char* pszBodyA, const char* pszBodyB)
{
    // Ends an earlier pop-up first, so a dialog holds at most one item.
    Close();
    Gui::Ref<Gui::BaseItemImpl> item;
    // The item carries the address of this dialog as its user data, so the dialog must stay in
    // place while the pop-up is open; the deleted copy operations help to keep that.
    Root.CreateChild(item, Gui::Hash::Of(kLayout), &HandleEvent, reinterpret_cast<uintptr_t>(this));
    m_Item = item;
    // A layout of another kind is reported by the checked handle and goes again.
    if (item && !m_Item) item.QueueKill();

    if (pszTitle && *pszTitle)
        if (const Gui::Ref<Gui::TextItemImpl> title = m_Item.FindPath("Title")) title->SetText(LookedUp(pszTitle));
    // A null body text is only reported; the lookup below then gets an empty key instead.
    if (!pszBodyA || !pszBodyB) QelAssertFailed(__FILE__, __LINE__, "pBodyTextA != 0 && pBodyTextB != 0");
    if (const Gui::Ref<Gui::FlowItemImpl> body = m_Item.FindPath("Body")) {
        const std::string text = std::string(Gui::TextLibImpl::Lookup(pszBodyA ? pszBodyA : "")) + "\n" +
                                 Gui::TextLibImpl::Lookup(pszBodyB ? pszBodyB : "");
        Gui::Text bodyText;
        bodyText.FromString(text.c_str());
        body->SetText(bodyText);
    }
    if (UserMask >= 256) QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
    m_Item.SetUserMask(UserMask);

    if (m_uNumScanSources == 0) QelAssertFailed(__FILE__, __LINE__, "0 && \"Control Remapping dialog doesn't have any sources to scan\"");
    // The arrays must be ready before the first pump, because Scan indexes them by source and
    // action.
    PrepareArrays();
    m_Item.QueuePump();
}

void FeControlRemapDialog::PrepareArrays()
{
    // Close leaves the arrays in place and only FreeArrays drops the flag, so opening again
    // without Clear is reported here. The old arrays are then replaced.
    if (m_bArrays)
        QelAssertFailed(__FILE__, __LINE__, "0 && \"Control remap trying to create a value array when one already exists\"");
    FreeArrays();
    for (uint32_t s = 0; s < m_uNumScanSources; ++s) {
        const InputSource* pSource = InputSystem::FindSource(m_ScanSources[s].CStr());
        if (!pSource) {
            QelAssertFailed(__FILE__, __LINE__, "0 && \"Control remap unable to find source device\"");
            // The count stays 0 from FreeArrays, so Scan reads no values for this slot even if the
            // source is registered later.
            continue;
        }
        const InputDevice* pDevice = pSource->GetDevice();
        const uint32_t uActions = pDevice ? pDevice->GetActionCount() : 0;
        if (uActions == 0) QelAssertFailed(__FILE__, __LINE__, "0 && \"Control remap doesn't have a device with any actions\"");
        m_uNumValues[s] = uActions;
        m_Peaks[s].assign(uActions, 0.0f);
        m_Values[s].assign(uActions, kState_Unseen);
    }
    m_bArrays = true;
}

bool FeControlRemapDialog::HandleEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    if (!pItem || !pEvent) return false;
    const int32_t nKind = pEvent->GetKind();
    if (nKind == kEvent_Back) return true;
    if (nKind != kEvent_Pump) return false;
    const Gui::Ref<Gui::BaseItemImpl> item(pItem);
    // The user data is 0 once Close has run, so a pump that still arrives is consumed without
    // touching the dialog.
    if (auto* pDialog = reinterpret_cast<FeControlRemapDialog*>(item.GetUserData())) pDialog->Scan();
    return true;
}

void FeControlRemapDialog::Scan()
{
    if (m_uNumScanSources == 0) QelAssertFailed(__FILE__, __LINE__, "0 && \"Control Remap dialog has no sources to scan on!\"");
    bool bChosen = false;
    for (uint32_t s = 0; s < m_uNumScanSources; ++s) {
        const InputSource* pSource = InputSystem::FindSource(m_ScanSources[s].CStr());
        if (!pSource) {
            QelAssertFailed(__FILE__, __LINE__, "0 && \"Control Remap has invalid input source\"");
            continue;
        }
        std::vector<int32_t>& states = m_Values[s];
        std::vector<float>& peaks = m_Peaks[s];
        if (pSource->GetStatus() != InputSource::kStatusConnected) {
            // Forgets pushes under way: a button held when its pad disconnects does not count as
            // let go when the pad returns at 0.
            std::fill(states.begin(), states.end(), kState_Unseen);
            continue;
        }
        // The source's value count can differ from the action count taken at Open; the smaller one
        // keeps the index inside both the arrays and the source.
        const uint32_t uActions = std::min<uint32_t>(m_uNumValues[s], pSource->GetValueCount());
        for (uint32_t i = 0; i < uActions; ++i) {
            const float x = pSource->GetValue(i);
            // Values between the threshold and 0 change nothing, so a push lasts until exact rest.
            // The readings 0.5, 0.9, 0.3, 0 give a peak of 0.9 and choose the action at the last
            // one.
            if (x > kPushThreshold || x < -kPushThreshold) {
                states[i] = kState_Pushed;
                // A later push replaces a negative peak, as the comparison takes the stored value
                // with its sign.
                if (peaks[i] < std::fabs(x)) peaks[i] = x;
            } else if (x == 0.0f) {
                if (states[i] == kState_Pushed) {
                    const InputDevice* pDevice = pSource->GetDevice();
                    m_ChosenAction = pDevice ? pDevice->GetActionName(i) : XString();
                    m_ChosenValue = peaks[i];
                    m_bChosen = true;
                    bChosen = true;
                    // The loops run on after this. Another action let go in the same scan replaces
                    // the choice, and its call to Close returns at once because the handle is
                    // already empty.
                    Close();
                }
                states[i] = kState_AtRest;
            }
        }
    }
    // Each scan asks for the next one, so without this call the pop-up would stop watching after a
    // single pump.
    if (!bChosen && m_Item) m_Item.QueuePump();
}

void FeControlRemapDialog::Close()
{
    // Lets Open, Scan and the destructor call this whether or not a pop-up exists.
    if (!m_Item) return;
    if (const Gui::Ref<Gui::TextEditItemImpl> input = m_Item.FindPath("TextInput")) input->SetEditing(false);
    // Cleared before the kill is queued, because the item lives on until the GUI's kill step and
    // may get events after this dialog is gone.
    m_Item.SetUserData(0);
    m_Item.QueueKill();
    m_Item.Release();
}
