/*
 * Lists one device's bindings in scrolling rows, captures new inputs for them and puts the result
 * into use when the player leaves. Edits go to m_WorkingBinder, a tree of Get nodes (one input of
 * a source), Xor nodes (alternatives) and Map nodes (an input range turned into an output range);
 * the player's live binder changes in ApplyBinder. A press runs StartRemap, which picks a capture
 * stage and its target nodes; the dialog is then polled through m_pfnPending on pump events, and
 * ApplyCapture writes the input. CountRemappable, RefreshRows and UpdateArrows run in that order,
 * because each reads what the one before it worked out.
 */
#include "Grubs/Menus/ScreenControlsHandler.h"

#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/FrontEnd/FeScreenManager.h"
#include "Grubs/FrontEnd/FeSoundCues.h"
#include "Grubs/Menus/SettingsScreens.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSource.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/PCControlTextHelper.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using QelScript::Datum;

// Named, not anonymous: the unity build joins this file with the other screens'.
namespace ControlsScreen {

// A walk starts at depth 0 and gives up once its depth exceeds this, so nodes at exactly this
// depth are still read. The limit bounds the recursion when a saved tree nests very deeply.
constexpr uint32_t kMaxDepth = InputBinder::kMaxMapperDepth;
constexpr const char* kInvalidType = "Controls screen failure, invalid mapper type";
// A Map's children by position: the input and output ranges, then the inner mapper.
constexpr uint32_t kImin = 0;
constexpr uint32_t kImax = 1;
constexpr uint32_t kOmin = 2;
constexpr uint32_t kOmax = 3;
constexpr uint32_t kInner = 4;

// A null node reads as an empty string, so callers can hand the result straight to strcmp or
// strstr.
const char* ValueOf(const Datum* pNode)
{
    return pNode ? pNode->GetValue().CStr() : "";
}

// Null passes through, which lets calls be chained: ValueOf(Child(p, "Action")) gives an empty
// string when either the node or the child is absent.
const Datum* Child(const Datum* pNode, const char* pszName)
{
    return pNode ? pNode->FindNext(pszName) : nullptr;
}

Datum* Child(Datum* pNode, const char* pszName)
{
    return pNode ? pNode->FindNext(pszName) : nullptr;
}

// A missing Action reads the same as one cleared by a conflict: both give an empty string.
const char* ActionOf(const Datum* pGet)
{
    return ValueOf(Child(pGet, "Action"));
}

// A substring test, so a source that carries a pad number, such as "GamePad1", still counts as
// "GamePad".
bool SourceHas(const Datum* pGet, const char* pszDevice)
{
    return std::strstr(ValueOf(Child(pGet, "Source")), pszDevice) != nullptr;
}

// A Map with its four numbers and its inner mapper; anything less matches nothing.
bool IsWholeMap(const Datum* pNode)
{
    return pNode && pNode->GetCount() > kInner;
}

// Text that holds no number reads as 0. The exact float comparisons made on these values work
// because the screen writes whole values such as 0, 1 and -1.
float NumberAt(const Datum* pMap, uint32_t uIndex)
{
    return std::strtof(ValueOf(pMap->GetAt(uIndex)), nullptr);
}

void SetNumberAt(Datum* pMap, uint32_t uIndex, float fValue)
{
    char szValue[32];
    // Six decimals are enough here: -1 is stored as "-1.000000" and strtof reads back exactly -1,
    // so later tests with == still match.
    std::snprintf(szValue, sizeof(szValue), "%f", static_cast<double>(fValue));
    pMap->GetAt(uIndex)->SetValue(szValue);
}

void SwapValues(Datum* pMap, uint32_t uA, uint32_t uB)
{
    // Copied into a string of its own, because the next line overwrites the node this value came
    // from.
    const XString a = ValueOf(pMap->GetAt(uA));
    pMap->GetAt(uA)->SetValue(ValueOf(pMap->GetAt(uB)));
    pMap->GetAt(uB)->SetValue(a.CStr());
}

// The table's text of the key; a key the table lacks (a key or button without a name of its own)
// shows the fallback.
std::string Localised(const std::string& key, const std::string& fallback = std::string())
{
    Gui::Text text;
    if (!text.SetFromId(Gui::Hash::Of(key.c_str())) || text.IsEmpty()) return fallback;
    return text.GetChars();
}

Gui::Ref<Gui::BaseItemImpl> RowItem(const Gui::Ref<Gui::GridItemImpl>& Screen, const char* pszFormat, uint32_t uRow)
{
    char szName[64];
    // The row is passed twice because one of the formats names both an item and its child; a
    // format with a single number ignores the second. Row 3 turns "PCMapped%.2uLeft" into
    // "PCMapped03Left".
    std::snprintf(szName, sizeof(szName), pszFormat, uRow, uRow);
    return Screen.FindPath(szName);
}

void Show(const Gui::Ref<Gui::BaseItemImpl>& Item, bool bShow)
{
    // A layout without the item is accepted. SetFlags takes the flags to set first and the flags
    // to clear second, and Shown and Active change together, so a hidden row is inactive too.
    if (!Item) return;
    if (bShow) Item->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
    else Item->SetFlags(0, Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active);
}

}  // namespace ControlsScreen

using namespace ControlsScreen;

// A null device name becomes an empty one. The event function is attached here only when the base
// class has a screen item to attach it to.
ScreenControlsHandler::ScreenControlsHandler(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName, const char* pszDevice)
    : FeBaseScreenHandler(Parent, uName), m_Device(pszDevice ? pszDevice : "")
{
    if (m_Screen) m_Screen->SetHandler(&EventFunctionOf<ScreenControlsHandler>);
}

// Both dialogs are opened on the root grid and not below this screen, so they are closed here
// explicitly.
ScreenControlsHandler::~ScreenControlsHandler()
{
    m_RemapDialog.Close();
    m_Dialog.Close(true);
}

FeBaseScreenHandler* ScreenControlsHandler::Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                   const FeScreenArgs& Args)
{
    // The screen arguments carry the device name as their text. It selects the page: it is matched
    // against source names and forms part of the text keys and of the rule list's name.
    return new ScreenControlsHandler(Parent, uName, Args.pszText);
}

// ---- Opening ------------------------------------------------------------------------------

void ScreenControlsHandler::Initialise()
{
    m_TopIndex = 0;
    m_LastRemappable = 0;
    m_pHelperScriptDatum = Datum::Load(kHelperScript);
    if (!m_pHelperScriptDatum) QelAssertFailed(__FILE__, __LINE__, "m_pHelperScriptDatum != 0");
    // For the device "GamePad" this looks up "GamePadNotRemappableList". Without the script or
    // without the list the pointer stays null, and IsRemappable then accepts every entry in the
    // tree.
    const std::string listName = std::string(m_Device.CStr()) + "NotRemappableList";
    m_NotRemappableList = m_pHelperScriptDatum ? m_pHelperScriptDatum->FindNext(listName.c_str()) : nullptr;
    for (int32_t& slot : m_SlotEntries) slot = kNoEntry;
    m_WorkingBinder = LoadBinder();
    CountRemappable();
    RefreshRows();
    UpdateArrows();
}

QelPtr<Datum> ScreenControlsHandler::LoadBinder() const
{
    const int32_t nUser = static_cast<int32_t>(m_GuiUser);
    const Sibling sibling = UserMan::GuiUserToSibling(nUser);
    if (sibling.GetGamer()) {
        // A deep copy: the saved tree is not edited in place.
        QelPtr<Datum> saved = SaveGameHelper::GetBinderData(sibling);
        // A saved tree without entries falls through to the defaults, since it would leave the
        // list with no rows at all.
        if (saved && saved->GetCount() > 0) return saved;
    }
    return ExportDefaults();
}

// Builds a new default binder on each call and exports it, so callers receive a tree apart from
// the working one and can compare or copy from it. The result is null when no default binder could
// be made.
QelPtr<Datum> ScreenControlsHandler::ExportDefaults() const
{
    const QelPtr<InputBinder> defaults = UserMan::CreateDefaultBinder(UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser)));
    return defaults ? InputSystem::ExportBinders(defaults) : QelPtr<Datum>();
}

// New rules can change which entries may be remapped, so the count, the rows and the arrows are
// worked out again. The scroll position is kept, unlike in SetWorkingBinder.
void ScreenControlsHandler::SetHelperScript(Datum* pRules)
{
    m_pHelperScriptDatum = pRules;
    const std::string listName = std::string(m_Device.CStr()) + "NotRemappableList";
    m_NotRemappableList = pRules ? pRules->FindNext(listName.c_str()) : nullptr;
    CountRemappable();
    RefreshRows();
    UpdateArrows();
}

void ScreenControlsHandler::SetWorkingBinder(const Datum* pBinder)
{
    // Cloned, so that captures and resets on this screen do not write into the caller's tree.
    m_WorkingBinder = pBinder ? pBinder->Clone() : QelPtr<Datum>();
    m_TopIndex = 0;
    m_LastRemappable = 0;
    for (int32_t& slot : m_SlotEntries) slot = kNoEntry;
    CountRemappable();
    RefreshRows();
    UpdateArrows();
}

// ---- The list -----------------------------------------------------------------------------

bool ScreenControlsHandler::IsRemappable(uint32_t uEntry) const
{
    const Datum* pEntry = m_WorkingBinder && uEntry < EntryCount() ? m_WorkingBinder->GetAt(uEntry) : nullptr;
    if (!pEntry) return false;
    if (!m_NotRemappableList) return true;
    // The list holds entry names as the values of its children, and the comparison is
    // case-sensitive. The shareable groups differ on both points: there the child's own name
    // counts and case is ignored.
    for (uint32_t i = 0; i < m_NotRemappableList->GetCount(); ++i)
        if (std::strcmp(ValueOf(m_NotRemappableList->GetAt(i)), pEntry->GetName().CStr()) == 0) return false;
    return true;
}

const Datum* ScreenControlsHandler::FindShareableGroup(const char* pszEntry) const
{
    if (!m_pHelperScriptDatum || !pszEntry) return nullptr;
    uint32_t uCursor = 0;
    // The cursor makes each call continue after the group found before. The first group that
    // contains the entry wins, so an entry listed in two groups shares only with the members of
    // the first.
    while (const Datum* pGroup = m_pHelperScriptDatum->FindNext(kShareableGroup, &uCursor)) {
        for (uint32_t i = 0; i < pGroup->GetCount(); ++i)
            if (QelStricmp(pGroup->GetAt(i)->GetName().CStr(), pszEntry) == 0) return pGroup;
    }
    return nullptr;
}

// Also finds the last remappable index, which RefreshRows compares with the last drawn row to
// decide whether more lies below. With nothing remappable that index is 0, the same as when entry
// 0 is the only one.
void ScreenControlsHandler::CountRemappable()
{
    m_RemappableCount = 0;
    m_LastRemappable = 0;
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        if (!IsRemappable(i)) continue;
        ++m_RemappableCount;
        m_LastRemappable = static_cast<uint8_t>(i);
    }
}

// Fills the rows from m_TopIndex downwards and steps over entries that may not be remapped. If
// entry 1 is fixed and the top is 0, the first three rows hold entries 0, 2 and 3. m_SlotEntries
// records the entry behind each row, which is how a press finds its binding later.
void ScreenControlsHandler::RefreshRows()
{
    const uint32_t uCount = EntryCount();
    uint32_t i = m_TopIndex;
    int32_t nLastDrawn = kNoEntry;
    for (uint32_t r = 0; r < kNumVisibleSlots; ++r) {
        while (i < uCount && !IsRemappable(i)) ++i;
        // A row without an entry is hidden and its press starts nothing.
        const bool bFilled = i < uCount;
        m_SlotEntries[r] = bFilled ? static_cast<int32_t>(i) : kNoEntry;
        Show(RowItem(m_Screen, "TextPCName%.2u", r), bFilled);
        Show(RowItem(m_Screen, "PCMapped%.2uLeft", r), bFilled);
        if (bFilled) {
            DrawRow(m_WorkingBinder->GetAt(i), r);
            nLastDrawn = static_cast<int32_t>(i);
        }
        // Once the tree has run out, the index keeps growing past its end, so the remaining rows
        // stay empty and are hidden.
        ++i;
    }
    // More below: the last row holds an entry before the last remappable one.
    m_bMoreBelow = m_SlotEntries[kNumVisibleSlots - 1] != kNoEntry && nLastDrawn < static_cast<int32_t>(m_LastRemappable);
}

void ScreenControlsHandler::DrawRow(const Datum* pEntry, uint32_t uRow)
{
    if (!pEntry) {
        QelAssertFailed(__FILE__, __LINE__, "Control Screen dealing with NULL mapping data");
        return;
    }
    if (uRow >= kNumVisibleSlots) {
        QelAssertFailed(__FILE__, __LINE__, "Control Screen has out-of-range button index");
        return;
    }
    const std::string nameKey = std::string("Gui.Controls.") + pEntry->GetName().CStr();
    // The shown name is a table text whose id is the hash of "Gui.Controls." followed by the
    // entry's name, so an entry's name also serves as a text key.
    Gui::Ref<Gui::TextItemImpl>(RowItem(m_Screen, "TextPCName%.2u", uRow)).SetTextId(Gui::Hash::Of(nameKey.c_str()));
    std::string text;
    bool bConflict = false;
    bool bAxis = false;
    std::string axisKey;
    BuildMappingText(pEntry, text, bConflict, bAxis, axisKey);
    const Gui::Ref<Gui::TextItemImpl> binding(RowItem(m_Screen, "PCMapped%.2uLeft.TextPCMapped%.2uLeft", uRow));
    binding.SetColour(Gui::Colour::FromValue(bConflict ? kConflictColour : kNormalColour));
    binding.SetTextString(text.c_str());
}

// Returns true when it appended text. A Get adds its own text, except for a stick axis: that leaf
// only reports its key through axisKey and bAxis, and the nearest Map around it adds the text once
// it knows which half of the stick is meant.
bool ScreenControlsHandler::BuildMappingText(const Datum* pNode, std::string& text, bool& bConflict, bool& bAxis,
                                             std::string& axisKey, uint32_t uDepth) const
{
    if (uDepth > kMaxDepth) return false;
    switch (TypeOf(pNode)) {
    case kMapper_Get: {
        if (!BelongsToPage(pNode)) return false;
        // Two spaces part the alternatives of one binding, which share a single text item.
        if (!text.empty()) text += "  ";
        const std::string action = ActionOf(pNode);
        // Both marks of a lost input are recognised: the empty action left on the keyboard page
        // and kDuplicate left on the pad page. Either one turns the row to the conflict colour.
        if (action.empty() || action == kDuplicate) {
            bConflict = true;
            text += Localised("Gui.Control.NoControl");
            return true;
        }
        // A one-character action stands for a printable key, so its label comes from the key text
        // helper; the character itself is shown when the helper has none. Longer names such as
        // those of special keys go through the text table below.
        if (IsKeyboardPage() && action.size() == 1) {
            const XString key = PCControlTextHelper::KeyTextForAction(action.c_str());
            text += key.IsEmpty() ? action : std::string(key.CStr());
            return true;
        }
        // On the pad page the axis LeftX gives the key "Gui.GamePad.LeftX".
        const std::string key = std::string("Gui.") + m_Device.CStr() + "." + action;
        if (IsAnalogAxis(action.c_str())) {
            // The enclosing Map says which half of the stick.
            bAxis = true;
            axisKey = key;
            return false;
        }
        text += Localised(key, action);
        return true;
    }
    case kMapper_Xor: {
        // The |= in the loop does not stop at the first success, so the text of each alternative
        // is appended and not just that of the first.
        bool bAny = false;
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            bAny |= BuildMappingText(pNode->GetAt(i), text, bConflict, bAxis, axisKey, uDepth + 1);
        return bAny;
    }
    case kMapper_Map: {
        if (!IsWholeMap(pNode)) return false;
        const bool bAppended = BuildMappingText(pNode->GetAt(kInner), text, bConflict, bAxis, axisKey, uDepth + 1);
        // Nothing below was a waiting axis, so the inner mapper's result is already complete.
        if (!bAxis) return bAppended;
        const float fImin = NumberAt(pNode, kImin);
        const float fImax = NumberAt(pNode, kImax);
        std::string key = axisKey;
        // An input range of 0 to 1 gives ".Positive" and -1 to 0 gives ".Negative". The full range
        // of -1 to 1 matches neither test and keeps the plain axis name.
        if (fImin != -1.0f && fImax == 1.0f) key += ".Positive";
        else if (fImin == -1.0f && fImax != 1.0f) key += ".Negative";
        // The fallback drops the leading "Gui.", the device and the dot. For "GamePad" that is 4 +
        // 7 + 1 = 12 characters, so "Gui.GamePad.LeftX.Positive" falls back to "LeftX.Positive".
        const size_t uPrefix = std::strlen("Gui.") + m_Device.GetLength() + 1;
        text += Localised(key, key.size() > uPrefix ? key.substr(uPrefix) : key);
        // The axis has been dealt with. Left set, the flag would make the next alternative or an
        // outer Map add the same axis text again.
        bAxis = false;
        return true;
    }
    default: return false;
    }
}

// Reads m_bMoreBelow, so it has to follow RefreshRows whenever the rows have changed.
void ScreenControlsHandler::UpdateArrows()
{
    const Gui::Ref<Gui::BaseItemImpl> up = m_Screen.FindPath("ArrowUp");
    const Gui::Ref<Gui::BaseItemImpl> down = m_Screen.FindPath("ArrowDown");
    const bool bUp = m_TopIndex > 0;
    Show(up, bUp);
    Show(down, m_bMoreBelow);
    if (!m_Screen) return;
    // A user on an arrow that goes moves to the other one.
    const int32_t nUp = up ? m_Screen->IndexOf(up.Get()) : -1;
    const int32_t nDown = down ? m_Screen->IndexOf(down.Get()) : -1;
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) {
        const int32_t nSelected = m_Screen->GetUserIndex(u);
        if (!bUp && nUp >= 0 && nSelected == nUp && nDown >= 0) m_Screen.SetUserIndex(u, nDown);
        else if (!m_bMoreBelow && nDown >= 0 && nSelected == nDown && nUp >= 0) m_Screen.SetUserIndex(u, nUp);
    }
}

// Moves the top by one remappable entry in the given direction. From 4 with a delta of -1 and
// entry 3 fixed, it goes to 3 and then on to 2. It stops at 0 even if that entry is fixed, which
// keeps the unsigned index from wrapping; RefreshRows skips forward from there by itself.
void ScreenControlsHandler::StepTopIndex(int32_t nDelta)
{
    m_TopIndex = static_cast<uint8_t>(m_TopIndex + nDelta);
    while (m_TopIndex < EntryCount() && m_TopIndex != 0 && !IsRemappable(m_TopIndex))
        m_TopIndex = static_cast<uint8_t>(m_TopIndex + nDelta);
}

// Returns whether the list moved. The rows are redrawn here but the arrows are not, so a caller
// that gets true runs UpdateArrows.
bool ScreenControlsHandler::ScrollDown()
{
    if (!m_bMoreBelow) return false;
    StepTopIndex(+1);
    RefreshRows();
    return true;
}

bool ScreenControlsHandler::ScrollUp()
{
    if (m_TopIndex == 0) return false;
    StepTopIndex(-1);
    RefreshRows();
    return true;
}

void ScreenControlsHandler::ScrollToEntry(uint32_t uIndex)
{
    m_TopIndex = static_cast<uint8_t>(uIndex);
    for (int32_t& slot : m_SlotEntries) slot = kNoEntry;
    if (m_LastRemappable >= kNumVisibleSlots && m_TopIndex > m_LastRemappable - kNumVisibleSlots)
        m_TopIndex = static_cast<uint8_t>(m_LastRemappable - kNumVisibleSlots);
    RefreshRows();
    // Back up until the last row is filled (at the latest at the first entry).
    while (m_SlotEntries[kNumVisibleSlots - 1] == kNoEntry && m_TopIndex > 0) {
        // Both calls belong in the loop: its condition tests the last slot, and only the redraw
        // fills the slots again for the new top.
        StepTopIndex(-1);
        RefreshRows();
    }
}

// Changes the working tree alone; the live binder keeps its bindings until the player leaves. The
// exported tree lives only as long as this call, so ResetFrom must not hold on to the pointer.
void ScreenControlsHandler::ResetToDefaults()
{
    ResetFrom(ExportDefaults());
}

void ScreenControlsHandler::ResetFrom(const Datum* defaults)
{
    if (!defaults || !m_WorkingBinder) return;
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        // Fixed entries are left as they are, just as captures leave them.
        if (!IsRemappable(i)) continue;
        Datum* pTarget = m_WorkingBinder->GetAt(i);
        // The default export lists the entries in the working binder's order; an older save's
        // entry is found by its name.
        const Datum* pSource = i < defaults->GetCount() ? defaults->GetAt(i) : nullptr;
        if (!pSource || std::strcmp(pSource->GetName().CStr(), pTarget->GetName().CStr()) != 0) pSource = defaults->FindNext(pTarget->GetName().CStr());
        if (pSource) CopyDeviceBindings(pTarget, pSource, m_Device.CStr());
    }
    RefreshRows();
    UpdateArrows();
}

// Copies one device's inputs between two trees of the same shape and leaves the other device's
// untouched. The result tells an enclosing Map whether its own inner Get was copied. A Xor copies
// its children in pairs but returns false, so a Map around a Xor keeps its ranges.
bool ScreenControlsHandler::CopyDeviceBindings(Datum* pTarget, const Datum* pSource, const char* pszDevice)
{
    const MapperType eType = TypeOf(pTarget);
    // Where the shapes differ there is no matching node to copy from, so this part of the target
    // stays as it is.
    if (eType == kMapper_Invalid || eType != TypeOf(pSource)) return false;
    switch (eType) {
    case kMapper_Get: {
        if (!SourceHas(pTarget, pszDevice)) return false;
        Datum* pAction = Child(pTarget, "Action");
        if (pAction) pAction->SetValue(ActionOf(pSource));
        return pAction != nullptr;
    }
    case kMapper_Xor:
        for (uint32_t i = 0; i < pTarget->GetCount() && i < pSource->GetCount(); ++i)
            CopyDeviceBindings(pTarget->GetAt(i), pSource->GetAt(i), pszDevice);
        return false;
    default:
        if (!IsWholeMap(pTarget) || !IsWholeMap(pSource)) return false;
        // The inner mapper goes first because it decides whether this Map belongs to the device.
        // Copying the ranges without that answer would let a reset of the pad page alter a
        // keyboard binding's Map.
        if (!CopyDeviceBindings(pTarget->GetAt(kInner), pSource->GetAt(kInner), pszDevice)) return false;
        for (uint32_t k = kImin; k <= kOmax; ++k) pTarget->GetAt(k)->SetValue(ValueOf(pSource->GetAt(k)));
        return true;
    }
}

// ---- Capture ------------------------------------------------------------------------------

void ScreenControlsHandler::StartCapture(int32_t nStage, int32_t nEntry, Datum* pSlot0, Datum* pSlot1, Datum* pSlot2,
                                         bool bInvertAxis)
{
    const Datum* pEntry = m_WorkingBinder && nEntry >= 0 && static_cast<uint32_t>(nEntry) < EntryCount()
                              ? m_WorkingBinder->GetAt(static_cast<uint32_t>(nEntry))
                              : nullptr;
    // The range test relies on the capture stages being consecutive values from
    // kStage_PadFullRange to kStage_Single; a new stage has to be placed between them.
    if (!pEntry || nStage < kStage_PadFullRange || nStage > kStage_Single) {
        QelAssertFailed(__FILE__, __LINE__, "ScreenControls: a capture needs an entry and a stage");
        return;
    }
    m_SelectedEntry = nEntry;
    m_Stage = nStage;
    m_bInvertAxis = bInvertAxis;
    m_FirstCapture = "";
    // The slots are nodes of the working tree: Maps on the pad page, Action nodes on the keyboard
    // page. Slot 2 takes a whole stick axis, slots 0 and 1 take the two directions or a single
    // input.
    m_pPendingDataToChange[0] = pSlot0;
    m_pPendingDataToChange[1] = pSlot1;
    m_pPendingDataToChange[2] = pSlot2;
    // Kept in a member because a capture with two inputs opens the dialog again and needs the
    // control's name for the second prompt.
    m_ControlTextId = (std::string("Gui.Controls.") + pEntry->GetName().CStr()).c_str();
    OpenRemapDialog();
}

void ScreenControlsHandler::OpenRemapDialog()
{
    // The dialog object is used again for each prompt, so the sources and the choice of the one
    // before are dropped first.
    m_RemapDialog.Clear();
    // The page's sources (at most the dialog's eight).
    for (uint32_t i = 0; i < InputSystem::GetSourceCount(); ++i) {
        const InputSource* pSource = InputSystem::GetSource(i);
        if (pSource && std::strstr(pSource->GetNameText(), m_Device.CStr())) m_RemapDialog.AddScanSource(pSource->GetNameText());
    }
    const std::string title = std::string("Gui.Control.") + m_Device.CStr() + "RemapTitle";
    // One bit per GUI user: user 2 gives 1 << 2 = 4. Without a valid user the mask 0xFF covers the
    // first eight.
    const uint32_t uMask = m_GuiUser < static_cast<uint32_t>(Gui::kMaxUsers) ? 1u << m_GuiUser : 0xFFu;
    m_RemapDialog.Open(FeGetGuiRootGrid(), uMask, title.c_str(), "Gui.Controls.EnterNew", m_ControlTextId.CStr());
    // A set m_pfnPending does two jobs: the pump event runs the step, and OnGuiEvent ignores row
    // presses and the back action while it is there.
    m_pfnPending = &ScreenControlsHandler::OnRemapCaptured;
    m_Screen.QueuePump();
}

void ScreenControlsHandler::OnRemapCaptured()
{
    if (m_RemapDialog.IsOpen()) {
        m_Screen.QueuePump();
        return;
    }
    if (!m_RemapDialog.HasChosenAction()) {
        // Closed without an input: the capture ends and nothing changes.
        m_Stage = kStage_Idle;
        FinishCapture();
        return;
    }
    ApplyCapture(m_RemapDialog.GetChosenAction().CStr(), m_RemapDialog.GetChosenValue());
}

// Works in two parts. The stage and the kind of input choose a slot and the next stage; then the
// slot's ranges are set, the input is taken away from conflicting entries and its name is written.
// An input the stage does not accept leaves nSlot at -1 and the stage unchanged, which makes
// FinishCapture prompt again.
void ScreenControlsHandler::ApplyCapture(const char* pszAction, float fValue)
{
    const std::string name = pszAction ? pszAction : "";
    const bool bAxis = IsAnalogAxis(name.c_str());
    int32_t nSlot = -1;
    bool bAsAxis = false;
    switch (m_Stage) {
    case kStage_PadFullRange:
        if (bAxis) {
            nSlot = 2;
            bAsAxis = true;
            m_Stage = kStage_Idle;
        }
        break;
    // A stick settles the whole control at once through slot 2. A button can serve just one
    // direction, so it goes to slot 1 and kStage_Single then asks for the input of slot 0.
    case kStage_PadRangeAndHalves:
        if (bAxis) {
            nSlot = 2;
            bAsAxis = true;
            m_Stage = kStage_Idle;
        } else {
            // Remembered so that the second prompt can refuse the same input for the opposite
            // direction.
            m_FirstCapture = name.c_str();
            nSlot = 1;
            m_Stage = kStage_Single;
        }
        break;
    case kStage_PadPositiveOrAxis:
        // Without a full-range binding a stick takes the half binding, by its direction.
        nSlot = bAxis && m_pPendingDataToChange[2] ? 2 : 0;
        bAsAxis = bAxis;
        m_Stage = kStage_Idle;
        break;
    case kStage_PadPositive:
        nSlot = 0;
        bAsAxis = bAxis;
        m_Stage = kStage_Idle;
        break;
    // The first key goes to slot 1 and the second, taken by kStage_Single, to slot 0. An axis is
    // refused and the prompt comes back.
    case kStage_KeyboardTwoKeys:
        if (!bAxis) {
            m_FirstCapture = name.c_str();
            nSlot = 1;
            m_Stage = kStage_Single;
        }
        break;
    // Takes a button or key that differs from the first one. When the capture began in this stage
    // m_FirstCapture is empty, so the comparison refuses no named input.
    case kStage_Single:
        if (!bAxis && name != m_FirstCapture.CStr()) {
            nSlot = 0;
            m_Stage = kStage_Idle;
        }
        break;
    default: break;
    }

    // These describe the part of a stick the new binding covers. The full range is the starting
    // value; a half binding replaces it with the input range ApplyToSlot has just written, so the
    // slot must be set before it is read.
    float fNewMin = -1.0f;
    float fNewMax = 1.0f;
    if (nSlot >= 0 && !name.empty() && ApplyToSlot(static_cast<uint32_t>(nSlot), bAsAxis, fValue)) {
        Datum* pSlot = m_pPendingDataToChange[nSlot];
        if (bAsAxis && nSlot < 2) {
            fNewMin = NumberAt(pSlot, kImin);
            fNewMax = NumberAt(pSlot, kImax);
        }
        // Conflicts: every other remappable entry that takes the input, unless it shares with
        // the selected one.
        const Datum* pSelected = m_SelectedEntry >= 0 && static_cast<uint32_t>(m_SelectedEntry) < EntryCount()
                                     ? m_WorkingBinder->GetAt(static_cast<uint32_t>(m_SelectedEntry))
                                     : nullptr;
        // The selected entry's group is found once and compared by address below. Entries of the
        // same group may hold one input together, for example controls that the rules list as
        // shareable, and are not marked.
        const Datum* pGroup = pSelected ? FindShareableGroup(pSelected->GetName().CStr()) : nullptr;
        for (uint32_t i = 0; i < EntryCount(); ++i) {
            Datum* pEntry = m_WorkingBinder->GetAt(i);
            if (pGroup && FindShareableGroup(pEntry->GetName().CStr()) == pGroup) continue;
            if (!IsRemappable(i)) continue;
            MarkDuplicates(pEntry, name.c_str(), fNewMin, fNewMax);
        }
        // A keyboard slot already is the Action node, while a pad slot is a Map whose Action has
        // to be found below it. The write comes after the marking because the loop also visits the
        // selected entry when it has no group; in the other order the new input could be marked as
        // its own duplicate.
        Datum* pAction = IsKeyboardPage() ? pSlot : FindActionForDevice(pSlot, m_Device.CStr());
        if (pAction) pAction->SetValue(name.c_str());
    }
    FinishCapture();
}

// Prepares the ranges of the target Map for the input; ApplyCapture writes the input's name
// afterwards. False means that the slot is missing or is not a whole Map, and the tree is then
// left unchanged.
bool ScreenControlsHandler::ApplyToSlot(uint32_t uSlot, bool bAsAxis, float fValue)
{
    Datum* pSlot = m_pPendingDataToChange[uSlot];
    if (!pSlot) {
        QelAssertFailed(__FILE__, __LINE__, "m_pPendingDataToChange[uThingToChange] != 0");
        return false;
    }
    // On the keyboard page the slot is the binding's "Action" node itself.
    if (IsKeyboardPage()) return true;
    if (TypeOf(pSlot) != kMapper_Map || !IsWholeMap(pSlot)) {
        QelAssertFailed(__FILE__, __LINE__, kInvalidType);
        return false;
    }
    // The value gives the direction the stick was pushed while the dialog was open. Anything not
    // above zero counts as negative.
    float d = fValue > 0.0f ? 1.0f : -1.0f;
    // The whole axis keeps its input range and gets its direction from the outputs. A push to 0.8
    // gives d = 1 and outputs from 1 to -1, so the pushed side yields -1; with m_bInvertAxis set
    // it yields 1.
    if (bAsAxis && uSlot == 2) {
        if (m_bInvertAxis) d = -d;
        SetNumberAt(pSlot, kOmin, d);
        SetNumberAt(pSlot, kOmax, -d);
        return true;
    }
    // Positive half: the input runs from 0 to 1, so a stick at rest sits at the lower end and the
    // output there has to be 0. Outputs stored as 1 to 0 are therefore swapped to 0 to 1.
    if (bAsAxis && d > 0.0f) {
        SetNumberAt(pSlot, kImin, 0.0f);
        SetNumberAt(pSlot, kImax, 1.0f);
        if (NumberAt(pSlot, kOmin) != 0.0f) SwapValues(pSlot, kOmin, kOmax);
        return true;
    }
    // Negative half: the input runs from -1 to 0 and rest is at the upper end, so the zero output
    // belongs there. Outputs of 0 to 1 become 1 to 0, and a full push to -1 gives 1.
    if (bAsAxis) {
        SetNumberAt(pSlot, kImin, -1.0f);
        SetNumberAt(pSlot, kImax, 0.0f);
        if (NumberAt(pSlot, kOmax) != 0.0f) SwapValues(pSlot, kOmin, kOmax);
        return true;
    }
    // A button uses the same ranges as a positive half. They are written again each time because
    // the Map may still hold the -1 to 0 range of a stick bound to it earlier.
    SetNumberAt(pSlot, kImin, 0.0f);
    SetNumberAt(pSlot, kImax, 1.0f);
    if (NumberAt(pSlot, kOmin) != 0.0f) SwapValues(pSlot, kOmin, kOmax);
    return true;
}

// Decides by the stage: anything but idle opens the dialog again, either for the second input or
// after a refusal, and keeps the slots. Idle clears the capture's state and redraws the rows.
void ScreenControlsHandler::FinishCapture()
{
    m_RemapDialog.Close();
    // Cleared before the stage test, since OpenRemapDialog sets it again when another prompt
    // follows. On the idle path this is what lets the list accept presses again.
    m_pfnPending = nullptr;
    // A refused input asks again for the same control: its stick keeps its inversion.
    if (m_Stage != kStage_Idle) {
        OpenRemapDialog();
        return;
    }
    m_bInvertAxis = false;
    m_FirstCapture = "";
    m_SelectedEntry = kNoEntry;
    for (QelPtr<Datum>& slot : m_pPendingDataToChange) slot = nullptr;
    RefreshRows();
    UpdateArrows();
}

// ---- Tree operations ----------------------------------------------------------------------

ScreenControlsHandler::MapperType ScreenControlsHandler::TypeOf(const Datum* pNode)
{
    // A null node is an ordinary answer and reports nothing, while an unknown type text raises an
    // assertion. Walks can therefore pass on a child that may be missing.
    if (!pNode) return kMapper_Invalid;
    const char* pszType = pNode->GetValue().CStr();
    if (std::strcmp(pszType, "Get") == 0) return kMapper_Get;
    if (std::strcmp(pszType, "Xor") == 0) return kMapper_Xor;
    if (std::strcmp(pszType, "Map") == 0) return kMapper_Map;
    QelAssertFailed(__FILE__, __LINE__, kInvalidType);
    return kMapper_Invalid;
}

bool ScreenControlsHandler::IsAnalogAxis(const char* pszAction)
{
    static constexpr const char* kAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "ZAxis", "RZAxis"};
    for (const char* pszAxis : kAxes)
        if (pszAction && std::strcmp(pszAction, pszAxis) == 0) return true;
    return false;
}

bool ScreenControlsHandler::BelongsToPage(const Datum* pGet) const
{
    return SourceHas(pGet, m_Device.CStr());
}

void ScreenControlsHandler::MarkDuplicates(Datum* pNode, const char* pszAction, float fNewMin, float fNewMax)
{
    bool bFound = false;
    MarkDuplicatesAt(pNode, pszAction, fNewMin, fNewMax, bFound, 0);
}

// A Get marks a key or button itself. A stick axis is only reported through bFound, because two
// bindings may share an axis as long as they use opposite halves, and just the Map around it knows
// its half.
void ScreenControlsHandler::MarkDuplicatesAt(Datum* pNode, const char* pszAction, float fNewMin, float fNewMax, bool& bFound,
                                             uint32_t uDepth)
{
    if (uDepth > kMaxDepth) return;
    switch (TypeOf(pNode)) {
    case kMapper_Get: {
        // Only the page's own bindings conflict: a key and a pad button may share a name.
        Datum* pAction = Child(pNode, "Action");
        if (!pAction || !BelongsToPage(pNode) || std::strcmp(ValueOf(pAction), pszAction) != 0) return;
        // A lost key becomes an empty action and a lost pad button becomes kDuplicate.
        // IsEntryInvalidAt tests for the same two marks by device, so both places have to change
        // together.
        if (IsKeyboardPage()) pAction->SetValue("");
        else if (IsAnalogAxis(pszAction)) bFound = true;
        else pAction->SetValue(kDuplicate);
        return;
    }
    case kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            MarkDuplicatesAt(pNode->GetAt(i), pszAction, fNewMin, fNewMax, bFound, uDepth + 1);
        return;
    case kMapper_Map: {
        if (!IsWholeMap(pNode)) return;
        // A fresh flag, so that an axis found in an earlier alternative does not make this Map
        // look like a match.
        bool bInner = false;
        MarkDuplicatesAt(pNode->GetAt(kInner), pszAction, fNewMin, fNewMax, bInner, uDepth + 1);
        if (!bInner) return;
        // A binding on 0 to 1 survives a new one on -1 to 0, since their halves differ, but is
        // marked by a new 0 to 1 or by the full -1 to 1. An existing full-range binding conflicts
        // with either half.
        const float fImin = NumberAt(pNode, kImin);
        const float fImax = NumberAt(pNode, kImax);
        // The two input ranges cover the same half of the stick.
        if ((fImin != 0.0f || fNewMax == fImax) && (fNewMin == fImin || fImax != 0.0f))
            if (Datum* pAction = FindActionForDevice(pNode->GetAt(kInner), m_Device.CStr())) pAction->SetValue(kDuplicate);
        return;
    }
    default: return;
    }
}

bool ScreenControlsHandler::IsEntryInvalid(const Datum* pNode, const char* pszDevice) const
{
    return IsEntryInvalidAt(pNode, pszDevice, 0);
}

bool ScreenControlsHandler::IsEntryInvalidAt(const Datum* pNode, const char* pszDevice, uint32_t uDepth) const
{
    if (!pNode || uDepth > kMaxDepth) return false;
    // Nodes with "Mapper" in their name are inner parts of a binding and are not looked up in the
    // list. An entry the list names is passed as valid, since the player could not repair it here.
    if (!std::strstr(pNode->GetName().CStr(), "Mapper") && m_NotRemappableList) {
        for (uint32_t i = 0; i < m_NotRemappableList->GetCount(); ++i)
            if (std::strcmp(ValueOf(m_NotRemappableList->GetAt(i)), pNode->GetName().CStr()) == 0) return false;
    }
    switch (TypeOf(pNode)) {
    case kMapper_Get:
        if (!SourceHas(pNode, pszDevice)) return false;
        // Each device has its own mark for a lost input, matching what MarkDuplicatesAt writes.
        // For a device of another name nothing is reported.
        if (std::strcmp(pszDevice, "GamePad") == 0) return std::strcmp(ActionOf(pNode), kDuplicate) == 0;
        if (std::strcmp(pszDevice, "Keyboard") == 0) return *ActionOf(pNode) == '\0';
        return false;
    case kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            if (IsEntryInvalidAt(pNode->GetAt(i), pszDevice, uDepth + 1)) return true;
        return false;
    case kMapper_Map: return IsWholeMap(pNode) && IsEntryInvalidAt(pNode->GetAt(kInner), pszDevice, uDepth + 1);
    default: return false;
    }
}

namespace ControlsScreen {

// Walks the current and the default tree side by side, pairing children by position, and stops
// wherever the node types differ. Inputs lost to a conflict are left out, so the list holds just
// the inputs the player has actually gained.
void CollectChanged(const char* pszDevice, const Datum* pCurrent, const Datum* pDefault, std::vector<XString>& actions,
                    uint32_t uDepth)
{
    if (uDepth > kMaxDepth) return;
    const ScreenControlsHandler::MapperType eType = ScreenControlsHandler::TypeOf(pCurrent);
    if (eType == ScreenControlsHandler::kMapper_Invalid || eType != ScreenControlsHandler::TypeOf(pDefault)) return;
    switch (eType) {
    case ScreenControlsHandler::kMapper_Get: {
        const char* pszAction = ActionOf(pCurrent);
        if (SourceHas(pCurrent, pszDevice) && std::strcmp(pszAction, ActionOf(pDefault)) != 0 &&
            std::strcmp(pszAction, ScreenControlsHandler::kDuplicate) != 0 && *pszAction != '\0')
            actions.emplace_back(pszAction);
        return;
    }
    case ScreenControlsHandler::kMapper_Xor:
        for (uint32_t i = 0; i < pCurrent->GetCount() && i < pDefault->GetCount(); ++i)
            CollectChanged(pszDevice, pCurrent->GetAt(i), pDefault->GetAt(i), actions, uDepth + 1);
        return;
    default:
        if (IsWholeMap(pCurrent) && IsWholeMap(pDefault))
            CollectChanged(pszDevice, pCurrent->GetAt(kInner), pDefault->GetAt(kInner), actions, uDepth + 1);
        return;
    }
}

// One body serves const and non-const trees, because Child has an overload for each. It returns
// the Action node of the first matching Get, depth first, and not the Get itself.
template <class Node>
Node* FindActionIn(Node* pNode, const char* pszDevice, uint32_t uDepth)
{
    if (uDepth > kMaxDepth) return nullptr;
    switch (ScreenControlsHandler::TypeOf(pNode)) {
    case ScreenControlsHandler::kMapper_Get: return SourceHas(pNode, pszDevice) ? Child(pNode, "Action") : nullptr;
    case ScreenControlsHandler::kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            if (Node* pFound = FindActionIn(pNode->GetAt(i), pszDevice, uDepth + 1)) return pFound;
        return nullptr;
    case ScreenControlsHandler::kMapper_Map:
        return IsWholeMap(pNode) ? FindActionIn(pNode->GetAt(kInner), pszDevice, uDepth + 1) : nullptr;
    default: return nullptr;
    }
}

bool HasMapFor(const Datum* pNode, const char* pszDevice, uint32_t uDepth)
{
    if (uDepth > kMaxDepth) return false;
    switch (ScreenControlsHandler::TypeOf(pNode)) {
    case ScreenControlsHandler::kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            if (HasMapFor(pNode->GetAt(i), pszDevice, uDepth + 1)) return true;
        return false;
    case ScreenControlsHandler::kMapper_Map: {
        // Counts a Map only when a Get of the device sits directly inside it. A Map wrapped around
        // a Xor gives false, even if the device appears further down.
        const Datum* pInner = IsWholeMap(pNode) ? pNode->GetAt(kInner) : nullptr;
        return ScreenControlsHandler::TypeOf(pInner) == ScreenControlsHandler::kMapper_Get && SourceHas(pInner, pszDevice);
    }
    default: return false;
    }
}

bool HasAxisFor(const Datum* pNode, const char* pszDevice, uint32_t uDepth)
{
    if (uDepth > kMaxDepth) return false;
    switch (ScreenControlsHandler::TypeOf(pNode)) {
    case ScreenControlsHandler::kMapper_Get:
        return SourceHas(pNode, pszDevice) && ScreenControlsHandler::IsAnalogAxis(ActionOf(pNode));
    case ScreenControlsHandler::kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            if (HasAxisFor(pNode->GetAt(i), pszDevice, uDepth + 1)) return true;
        return false;
    case ScreenControlsHandler::kMapper_Map:
        return IsWholeMap(pNode) && HasAxisFor(pNode->GetAt(kInner), pszDevice, uDepth + 1);
    default: return false;
    }
}

// A dotted path looks each segment up as the first child of that name: a child without a name of
// its own, with a dot in it, or after a sibling of the same name cannot be reached by one.
bool IsNamedByPath(const Datum* pParent, uint32_t uIndex)
{
    const Datum* pChild = pParent->GetAt(uIndex);
    const char* pszName = pChild->GetName().CStr();
    return *pszName && !std::strchr(pszName, '.') && pParent->FindNext(pszName) == pChild;
}

// Use kNodeOnly when the caller wants the node and drops the path, and kPathNamesIt when the path
// will be looked up in another tree.
enum class PathUse { kNodeOnly, kPathNamesIt };

// The Map the test accepts, with the dotted path of the Xor children that lead to it. A search
// whose path is looked up again skips the Maps no path can name, so the path leads back to its Map.
template <class Accept>
const Datum* FindMapPath(const Datum* pNode, const Accept& accept, PathUse use, std::string& path, uint32_t uDepth)
{
    if (uDepth > kMaxDepth) return nullptr;
    switch (ScreenControlsHandler::TypeOf(pNode)) {
    case ScreenControlsHandler::kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i) {
            if (use == PathUse::kPathNamesIt && !IsNamedByPath(pNode, i)) continue;
            std::string inner;
            if (const Datum* pFound = FindMapPath(pNode->GetAt(i), accept, use, inner, uDepth + 1)) {
                // The path grows from the inside out as the recursion returns: a Map found as
                // "MapperB" below "MapperA" gives "MapperA.MapperB".
                path = std::string(pNode->GetAt(i)->GetName().CStr()) + (inner.empty() ? "" : "." + inner);
                return pFound;
            }
        }
        return nullptr;
    case ScreenControlsHandler::kMapper_Map:
        if (!IsWholeMap(pNode) || !accept(pNode)) return nullptr;
        // An empty path means that the starting node itself is the Map, and NodeAtPath reads it
        // that way. A Map is accepted or refused as a whole; the search does not go on inside it.
        path.clear();
        return pNode;
    default: return nullptr;
    }
}

// A saved tree may nest without end: deeper nodes are skipped, reported once per walk.
Datum* FindActionByOutputAt(Datum* pNode, const char* pszDevice, float fOmin, float fOmax, uint32_t uDepth)
{
    if (uDepth > kMaxDepth) {
        QelAssertFailed(__FILE__, __LINE__, "Controls screen: a binding nests beyond the depth limit");
        return nullptr;
    }
    switch (ScreenControlsHandler::TypeOf(pNode)) {
    // A Get reached without passing a Map has no output range to compare, so the device alone
    // decides.
    case ScreenControlsHandler::kMapper_Get: return SourceHas(pNode, pszDevice) ? Child(pNode, "Action") : nullptr;
    case ScreenControlsHandler::kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            if (Datum* pFound = FindActionByOutputAt(pNode->GetAt(i), pszDevice, fOmin, fOmax, uDepth + 1)) return pFound;
        return nullptr;
    case ScreenControlsHandler::kMapper_Map:
        // The outputs have to match exactly, in this order: 0 to -1 and -1 to 0 are different Maps
        // here. Past this test the device's first action inside the Map is taken.
        if (!IsWholeMap(pNode) || NumberAt(pNode, kOmin) != fOmin || NumberAt(pNode, kOmax) != fOmax) return nullptr;
        return FindActionIn(pNode->GetAt(kInner), pszDevice, uDepth + 1);
    default: return nullptr;
    }
}

bool UsesStickAt(const Datum* pNode, const char* pszDevice, uint32_t uDepth)
{
    if (uDepth > kMaxDepth) return false;
    switch (ScreenControlsHandler::TypeOf(pNode)) {
    case ScreenControlsHandler::kMapper_Get: {
        const char* pszInput = ActionOf(pNode);
        return SourceHas(pNode, pszDevice) &&
               (std::strcmp(pszInput, "LeftX") == 0 || ScreenControlsHandler::IsSecondaryAxis(pszInput));
    }
    case ScreenControlsHandler::kMapper_Xor:
        for (uint32_t i = 0; i < pNode->GetCount(); ++i)
            if (UsesStickAt(pNode->GetAt(i), pszDevice, uDepth + 1)) return true;
        return false;
    case ScreenControlsHandler::kMapper_Map: return IsWholeMap(pNode) && UsesStickAt(pNode->GetAt(kInner), pszDevice, uDepth + 1);
    default: return false;
    }
}

}  // namespace ControlsScreen

void ScreenControlsHandler::CollectChangedActions(const char* pszDevice, const Datum* pCurrent, const Datum* pDefault,
                                                  std::vector<XString>& actions)
{
    CollectChanged(pszDevice, pCurrent, pDefault, actions, 0);
}

Datum* ScreenControlsHandler::FindActionForDevice(Datum* pNode, const char* pszDevice)
{
    return FindActionIn(pNode, pszDevice, 0);
}

bool ScreenControlsHandler::HasMapForDevice(const Datum* pNode, const char* pszDevice)
{
    return HasMapFor(pNode, pszDevice, 0);
}

bool ScreenControlsHandler::HasAnalogAxis(const Datum* pNode, const char* pszDevice)
{
    return HasAxisFor(pNode, pszDevice, 0);
}

Datum* ScreenControlsHandler::FindMapByInput(Datum* pNode, float fMin, float fMax)
{
    std::string path;
    const auto accept = [&](const Datum* pMap) { return NumberAt(pMap, kImin) == fMin && NumberAt(pMap, kImax) == fMax; };
    // The cast only gives back the access the caller already had, because the node found lies in
    // the non-const tree passed in.
    return const_cast<Datum*>(FindMapPath(pNode, accept, PathUse::kNodeOnly, path, 0));
}

Datum* ScreenControlsHandler::FindActionByOutput(Datum* pNode, const char* pszDevice, float fOmin, float fOmax)
{
    return FindActionByOutputAt(pNode, pszDevice, fOmin, fOmax, 0);
}

bool ScreenControlsHandler::FindMapPathByInput(const Datum* pNode, float fMin, float fMax, std::string& path)
{
    const auto accept = [&](const Datum* pMap) { return NumberAt(pMap, kImin) == fMin && NumberAt(pMap, kImax) == fMax; };
    return FindMapPath(pNode, accept, PathUse::kPathNamesIt, path, 0) != nullptr;
}

bool ScreenControlsHandler::FindMapPathByOutput(const Datum* pNode, float fOmin, float fOmax, std::string& path)
{
    const auto accept = [&](const Datum* pMap) { return NumberAt(pMap, kOmin) == fOmin && NumberAt(pMap, kOmax) == fOmax; };
    return FindMapPath(pNode, accept, PathUse::kPathNamesIt, path, 0) != nullptr;
}

bool ScreenControlsHandler::FindAnalogMapPath(const Datum* pNode, const char* pszDevice, std::string& path)
{
    const auto accept = [&](const Datum* pMap) { return HasAxisFor(pMap->GetAt(kInner), pszDevice, 0); };
    return FindMapPath(pNode, accept, PathUse::kPathNamesIt, path, 0) != nullptr;
}

// ---- Events and leaving -------------------------------------------------------------------

namespace ControlsScreen {

constexpr uint32_t kArrowUpId = Gui::Hash::Of("ArrowUp");
constexpr uint32_t kArrowDownId = Gui::Hash::Of("ArrowDown");
constexpr uint32_t kResetId = Gui::Hash::Of("PCReset");

// The row of a "PCMapped%.2dLeft" item; -1 for another item.
int32_t RowOfItem(uint32_t uId)
{
    for (uint32_t r = 0; r < ScreenControlsHandler::kNumVisibleSlots; ++r) {
        char szName[32];
        std::snprintf(szName, sizeof(szName), "PCMapped%.2uLeft", r);
        if (Gui::Hash::Of(szName) == uId) return static_cast<int32_t>(r);
    }
    return -1;
}

// The first whole Map of the device's binding (depth first through Xor nodes) whose input or
// output range reads from and to, with its dotted path below the entry.
bool FindDeviceMapPath(const Datum* pNode, const char* pszDevice, bool bInput, float fFrom, float fTo, std::string& path)
{
    // Relies on the upper bound following the lower one in the child order: kImin + 1 is kImax and
    // kOmin + 1 is kOmax.
    const uint32_t uFirst = bInput ? kImin : kOmin;
    const auto accept = [&](const Datum* pMap) {
        return NumberAt(pMap, uFirst) == fFrom && NumberAt(pMap, uFirst + 1) == fTo &&
               FindActionIn(pMap->GetAt(kInner), pszDevice, 0) != nullptr;
    };
    return FindMapPath(pNode, accept, PathUse::kPathNamesIt, path, 0) != nullptr;
}

// The working entry's node at a path found in the default's entry; null when the working tree
// has none there.
Datum* NodeAtPath(Datum* pEntry, const std::string& path)
{
    if (!pEntry) return nullptr;
    Datum* pNode = path.empty() ? pEntry : pEntry->FindPath(path.c_str());
    // Checked again because the path comes from the default tree, and an older saved entry can
    // hold another kind of node at that place. ApplyToSlot requires a whole Map.
    return ScreenControlsHandler::TypeOf(pNode) == ScreenControlsHandler::kMapper_Map && IsWholeMap(pNode) ? pNode : nullptr;
}

// A copy of the binding without what lost its input (a key cleared by a conflict, a pad input
// marked "DUPLICATE"): the input system refuses a whole channel for one unknown input, which
// would throw away the channel's other bindings. Null when nothing of the binding is left.
QelPtr<Datum> WithoutLostInputs(const Datum* pNode, uint32_t uDepth)
{
    if (!pNode || uDepth > kMaxDepth) return nullptr;
    switch (ScreenControlsHandler::TypeOf(pNode)) {
    case ScreenControlsHandler::kMapper_Get: {
        const char* pszAction = ActionOf(pNode);
        // A Get with an empty Source is deliberately unbound and is kept; ApplyBinder builds that
        // very form for a channel with nothing left. A lost input is one that still names a source
        // but has no usable action.
        const bool bLost = *ValueOf(Child(pNode, "Source")) != '\0' &&
                           (*pszAction == '\0' || std::strcmp(pszAction, ScreenControlsHandler::kDuplicate) == 0);
        return bLost ? QelPtr<Datum>() : pNode->Clone();
    }
    case ScreenControlsHandler::kMapper_Xor: {
        const Datum* pA = Child(pNode, "MapperA");
        const Datum* pB = Child(pNode, "MapperB");
        QelPtr<Datum> a = WithoutLostInputs(pA, uDepth + 1);
        QelPtr<Datum> b = WithoutLostInputs(pB, uDepth + 1);
        if (!a || !b) {
            // One side left stands for the pair.
            QelPtr<Datum> side = a ? a : b;
            // The surviving side takes over the pair's name, because the level above finds it by
            // that name: "MapperA" or "MapperB" inside another Xor, or the channel's name at the
            // top.
            if (side) side->SetName(pNode->GetName());
            return side;
        }
        // The replacements go into a clone, so the working tree keeps its marks.
        QelPtr<Datum> copy = pNode->Clone();
        copy->ReplaceChild(copy->GetChild("MapperA"), a);
        copy->ReplaceChild(copy->GetChild("MapperB"), b);
        return copy;
    }
    case ScreenControlsHandler::kMapper_Map: {
        if (!IsWholeMap(pNode)) return pNode->Clone();
        QelPtr<Datum> inner = WithoutLostInputs(pNode->GetAt(kInner), uDepth + 1);
        // A Map without an input has nothing to convert, so it disappears and the level above sees
        // that side as lost.
        if (!inner) return nullptr;
        QelPtr<Datum> copy = pNode->Clone();
        copy->ReplaceChild(copy->GetAt(kInner), inner);
        return copy;
    }
    default: return pNode->Clone();
    }
}

// Cut at the statistic's name length; names are data, never formats.
std::string StatName(const char* pszName)
{
    const std::string name = pszName ? pszName : "";
    return name.substr(0, ScreenControlsHandler::kMaxStatName);
}

}  // namespace ControlsScreen

// The stick axes apart from LeftX; the callers here test LeftX separately beside it.
bool ScreenControlsHandler::IsSecondaryAxis(const char* pszInput)
{
    static constexpr const char* kAxes[] = {"LeftY", "RightX", "RightY", "ZAxis", "RZAxis"};
    for (const char* pszAxis : kAxes)
        if (pszInput && std::strcmp(pszInput, pszAxis) == 0) return true;
    return false;
}

bool ScreenControlsHandler::UsesStickAxis(const Datum* pNode, const char* pszDevice)
{
    return UsesStickAt(pNode, pszDevice, 0);
}

// Chooses what the capture may accept and which nodes it will change. On the pad page the default
// binding's Maps tell the stage, because the working entry's ranges may have been changed by
// earlier captures. On the keyboard page the two keys are told apart by their output ranges in the
// working entry itself.
void ScreenControlsHandler::StartRemap(int32_t nEntry)
{
    if (nEntry < 0 || static_cast<uint32_t>(nEntry) >= EntryCount() || !IsRemappable(static_cast<uint32_t>(nEntry))) return;
    Datum* pEntry = m_WorkingBinder->GetAt(static_cast<uint32_t>(nEntry));
    const char* pszDevice = m_Device.CStr();
    // For a name with "Up" in it the first direction is the one with negative output, which swaps
    // the nodes given to slots 0 and 1 below.
    const bool bUp = std::strstr(pEntry->GetName().CStr(), "Up") != nullptr;
    Datum* apSlots[3] = {nullptr, nullptr, nullptr};
    int32_t nStage = kStage_Idle;
    bool bInvert = false;
    if (HasMapForDevice(pEntry, pszDevice) && !IsKeyboardPage()) {
        // The default's Maps say which inputs the control takes; the working entry's nodes at
        // the same paths are the ones the capture changes.
        const QelPtr<Datum> defaults = ExportDefaults();
        const Datum* pDefault = defaults ? defaults->FindNext(pEntry->GetName().CStr()) : nullptr;
        std::string halfPath;
        std::string fullPath;
        const bool bHalf = FindDeviceMapPath(pDefault, pszDevice, true, 0.0f, 1.0f, halfPath);
        const bool bFull = FindDeviceMapPath(pDefault, pszDevice, true, -1.0f, 1.0f, fullPath);
        // A Map reading 0 to 1 means that one direction can be bound. If the default also uses a
        // stick somewhere in the entry, the capture accepts an axis as well as a button.
        if (bHalf) nStage = UsesStickAxis(pDefault, pszDevice) ? kStage_PadPositiveOrAxis : kStage_PadPositive;
        // A full-range Map beside a stick half gives the stage that takes one stick or two
        // buttons. Without that half the control accepts nothing but a stick.
        if (bFull) nStage = nStage == kStage_PadPositiveOrAxis ? kStage_PadRangeAndHalves : kStage_PadFullRange;
        std::string path;
        switch (nStage) {
        case kStage_PadFullRange: apSlots[2] = NodeAtPath(pEntry, fullPath); break;
        case kStage_PadRangeAndHalves:
            // For "AimUpDown" slot 0 gets the Map with outputs 0 to -1 and slot 1 the one with 0
            // to 1; a name without "Up" gets them the other way round.
            if (FindDeviceMapPath(pDefault, pszDevice, false, 0.0f, bUp ? -1.0f : 1.0f, path)) apSlots[0] = NodeAtPath(pEntry, path);
            if (FindDeviceMapPath(pDefault, pszDevice, false, 0.0f, bUp ? 1.0f : -1.0f, path)) apSlots[1] = NodeAtPath(pEntry, path);
            apSlots[2] = NodeAtPath(pEntry, fullPath);
            // For these two controls the direction pushed during the capture is turned around, so
            // a positive push ends up as output 1 and not -1.
            bInvert = std::strcmp(pEntry->GetName().CStr(), "AimUpDown") == 0 ||
                      std::strcmp(pEntry->GetName().CStr(), "TargetUpDown") == 0;
            break;
        case kStage_PadPositiveOrAxis:
        case kStage_PadPositive: apSlots[0] = NodeAtPath(pEntry, halfPath); break;
        default: break;
        }
    } else if (IsKeyboardPage() && HasMapForDevice(pEntry, pszDevice)) {
        apSlots[0] = FindActionByOutput(pEntry, pszDevice, 0.0f, bUp ? -1.0f : 1.0f);
        apSlots[1] = FindActionByOutput(pEntry, pszDevice, 0.0f, bUp ? 1.0f : -1.0f);
        nStage = kStage_KeyboardTwoKeys;
    }
    // A keyboard control without its two keys, or any other, takes one input.
    if (nStage == kStage_Idle || (nStage == kStage_KeyboardTwoKeys && (!apSlots[0] || !apSlots[1]))) {
        // The fallback asks for one input. Slot 0 is the device's first Action node, and slot 1 is
        // cleared because this stage never writes to it.
        nStage = kStage_Single;
        apSlots[0] = FindActionForDevice(pEntry, pszDevice);
        apSlots[1] = nullptr;
        // On the pad page a button is written through its Map.
        if (!IsKeyboardPage()) apSlots[0] = nullptr;
    }
    // A stage whose bindings the working tree does not have starts nothing.
    const bool bReady = nStage == kStage_PadFullRange || nStage == kStage_PadRangeAndHalves ? apSlots[2] != nullptr
                                                                                             : apSlots[0] != nullptr;
    // The stages that accept a whole stick axis need slot 2 and the others slot 0. Without this
    // test the dialog would open and the captured input would have nowhere to go.
    if (!bReady) return;
    StartCapture(nStage, nEntry, apSlots[0], apSlots[1], apSlots[2], bInvert);
}

int32_t ScreenControlsHandler::FindInvalidEntry() const
{
    for (uint32_t i = 0; i < EntryCount(); ++i)
        if (IsRemappable(i) && IsEntryInvalid(m_WorkingBinder->GetAt(i), m_Device.CStr())) return static_cast<int32_t>(i);
    return kNoEntry;
}

// Scrolls first, because the row to select is read from the slots the redraw fills. If no row
// holds the entry, the users' selection stays where it is.
void ScreenControlsHandler::SelectAction(uint32_t uEntry)
{
    ScrollToEntry(uEntry);
    UpdateArrows();
    for (uint32_t r = 0; r < kNumVisibleSlots; ++r) {
        if (m_SlotEntries[r] != static_cast<int32_t>(uEntry)) continue;
        if (m_GuiUser < static_cast<uint32_t>(Gui::kMaxUsers))
            m_Screen.SelectChild(static_cast<int32_t>(m_GuiUser), RowItem(m_Screen, "PCMapped%.2uLeft", r));
        return;
    }
}

// Shown both for a key lost to a conflict and when ApplyBinder fails. WaitForDialog holds
// m_pfnPending until the message is closed, so row presses start no capture behind it.
void ScreenControlsHandler::ShowInvalidControls()
{
    const auto text = [](const char* pszKey) {
        Gui::Text key;
        key.FromString(pszKey);
        return key;
    };
    const uint32_t uMask = m_GuiUser < static_cast<uint32_t>(Gui::kMaxUsers) ? 1u << m_GuiUser : 0xFFu;
    m_Dialog.Show(FeGetGuiRootGrid(), uMask, text("Gui.InvalidControls.Title"), text("Gui.InvalidControls.Body"),
                  text("Gui.Common.Accept"), Gui::Text(), Gui::Text(), true, FeStandardDialog::kHighlight_Default);
    m_pfnPending = &ScreenControlsHandler::WaitForDialog;
    m_Screen.QueuePump();
}

void ScreenControlsHandler::WaitForDialog()
{
    if (m_Dialog.IsActive()) {
        m_Screen.QueuePump();
        return;
    }
    m_pfnPending = nullptr;
}

bool ScreenControlsHandler::ApplyBinder()
{
    const uint32_t uPeep = UserMan::GuiUserToPeepIndex(static_cast<int32_t>(m_GuiUser));
    if (!(uPeep < kMaxPeeps)) {
        QelAssertFailed(__FILE__, __LINE__, "uPeepIndex < kMaxPeeps");
        return false;
    }
    InputBinder* pBinder = UserMan::GetBinder(uPeep);
    if (!pBinder || !m_WorkingBinder) return false;
    // The tree to import is built apart from m_WorkingBinder, because lost inputs are removed and
    // pad sources changed on the way, and neither belongs in the player's saved settings.
    QelPtr<Datum> tree = Datum::AllocNode();
    tree->SetName(m_WorkingBinder->GetName());
    const int32_t nPad = UserMan::GetPadIndex(uPeep);
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        const Datum* pEntry = m_WorkingBinder->GetAt(i);
        QelPtr<Datum> binding = WithoutLostInputs(pEntry, 0);
        if (!binding) {
            // Nothing left: the channel is unbound.
            binding = Datum::AllocNode();
            binding->SetName(pEntry->GetName());
            // A Get with an empty Source stands for an unbound channel. The channel stays in the
            // tree under its name instead of being left out.
            binding->SetValue("Get");
            binding->InsertChild("Source", "");
        }
        // Runs on the copied binding, and only when the player has a pad, since the index is
        // negative otherwise.
        if (nPad >= 0) SaveGameMan::RetargetPadSources(binding, "GamePad", static_cast<uint32_t>(nPad));
        tree->AppendChild(binding);
    }
    // The player's own source is in no registry.
    InputSource* pOwn = UserMan::GetAnyInput(uPeep);
    // Compares with the player's own source first and falls back to the registered ones. The
    // lambda is passed to both imports, so the trial resolves names just as the real import does.
    const auto resolve = [pOwn](const char* pszName) {
        return pOwn && std::strcmp(pszName, pOwn->GetNameText()) == 0 ? pOwn : InputSystem::FindSource(pszName);
    };
    // Tried on a scratch binder first: a refused tree leaves the player's bindings as they were.
    const QelPtr<InputBinder> trial = new InputBinder();
    if (XFAILED(InputSystem::ImportBinders(trial, tree, resolve))) {
        QelAssertFailed(__FILE__, __LINE__, "Controls screen: the input system refused the edited bindings");
        return false;
    }
    // The same tree and the same resolver have just passed on the scratch binder, so the result is
    // not tested a second time.
    InputSystem::ImportBinders(pBinder, tree, resolve);
    const Sibling sibling = UserMan::GuiUserToSibling(static_cast<int32_t>(m_GuiUser));
    // Saves the working tree and not the imported one, so entries that lost their input are stored
    // with their marks and show up as conflicts the next time the screen opens.
    if (sibling.GetGamer()) SaveGameHelper::SetBinder(sibling, m_WorkingBinder);
    return true;
}

std::vector<std::string> ScreenControlsHandler::RemapStatistics(const char* pszAction, const std::vector<XString>& inputs)
{
    const std::string stem = StatName(pszAction) + "_remapped_to_";
    std::vector<std::string> stats;
    if (inputs.size() == 1) {
        // With "AimUpDown" and the single input "LeftY" this gives "AimUpDown_remapped_to_LeftY".
        stats.push_back(stem + StatName(inputs[0].CStr()));
        return stats;
    }
    // Sticks each their own; the other inputs in pairs, a third one added to the pair's text.
    std::string paired;
    for (const XString& input : inputs) {
        const char* pszInput = input.CStr();
        if (std::strcmp(pszInput, "LeftX") == 0 || IsSecondaryAxis(pszInput)) {
            stats.push_back(stem + StatName(pszInput));
        } else if (paired.empty()) {
            // The first key or button waits for a partner: "W" followed by "S" gives a text ending
            // in "_remapped_to_W_and_S", which is stored once the second input arrives.
            paired = stem + StatName(pszInput) + "_and_";
        } else {
            paired += StatName(pszInput);
            stats.push_back(paired);
        }
    }
    return stats;
}

void ScreenControlsHandler::ReportRemappedControls()
{
    const QelPlatform::Gamer gamer = UserMan::GuiUserToGamer(static_cast<int32_t>(m_GuiUser));
    IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager();
    const QelPtr<Datum> defaults = ExportDefaults();
    if (!gamer || !pAnalytics || !defaults || !m_WorkingBinder) return;
    const std::string group = std::string(m_Device.CStr()) + "Controls";
    uint32_t uChanged = 0;
    for (uint32_t i = 0; i < EntryCount(); ++i) {
        const Datum* pEntry = m_WorkingBinder->GetAt(i);
        const Datum* pDefault = i < defaults->GetCount() ? defaults->GetAt(i) : nullptr;
        if (!pDefault || std::strcmp(pDefault->GetName().CStr(), pEntry->GetName().CStr()) != 0)
            pDefault = defaults->FindNext(pEntry->GetName().CStr());
        // Equal digests mean that the entry is unchanged, which saves walking both trees. An entry
        // the defaults do not know is skipped, as there is nothing to compare it with.
        if (!pDefault || pEntry->GetDigest().Compare(pDefault->GetDigest().CStr()) == 0) continue;
        ++uChanged;
        std::vector<XString> inputs;
        CollectChangedActions(m_Device.CStr(), pEntry, pDefault, inputs);
        for (const std::string& stat : RemapStatistics(pEntry->GetName().CStr(), inputs))
            pAnalytics->Metric(gamer.GetGamerCode(), stat.c_str(), group.c_str(), 1, IXAnalyticsManager::kStorage_Increment);
    }
    if (uChanged == 0) return;
    uint32_t uStored = 0;
    const bool bStored = XSUCCEEDED(SaveGameHelper::ReadStatistic(gamer, "NumReconfigControls", uStored));
    // The total is sent when it differs from the stored number, so saving again with the same
    // number of changes adds no second count. A failed read counts as different.
    if (bStored && uStored == uChanged) return;
    const std::string stat = std::to_string(uChanged) + "_ControlsReconfigured";
    pAnalytics->Metric(gamer.GetGamerCode(), stat.c_str(), "ReconfiguredControls", 1, IXAnalyticsManager::kStorage_Increment);
    SaveGameHelper::SetNumReconfigControls(gamer, uChanged);
}

void ScreenControlsHandler::SaveAndExit()
{
    // While another save is still running the request is dropped, and the player has to press back
    // again.
    if (!SettingsScreens::IsSaveIdle()) return;
    if (!ApplyBinder()) {
        // The old bindings stay; the player is told and stays on the screen.
        ShowInvalidControls();
        return;
    }
    ReportRemappedControls();
    // From here on OnGuiEvent swallows everything but pumps and the item's own end-of-life events,
    // so nothing can edit the bindings while they are being saved.
    m_bExitPending = true;
    SettingsScreens::SaveGamerList();
    m_Screen.QueuePump();
}

bool ScreenControlsHandler::OnGuiEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    if (nKind == Gui::kEvent_Pump) {
        // The pending step is run through a copy of the member's value, so the step may clear it
        // or set the next one while it runs.
        if (m_pfnPending) (this->*m_pfnPending)();
        if (!m_bExitPending) {
            m_Screen.QueuePump();
            return true;
        }
        SettingsScreens::PumpUntilSaved(m_bExitPending, m_Screen, m_GuiUser);
        return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
    }
    // The item's own life events still reach the base, which deletes the handler with its item.
    if (m_bExitPending && nKind != Gui::kEvent_Kill && nKind != Gui::kEvent_KillFinal) return true;
    switch (nKind) {
    case kGuiEvent_Activated: {
        const uint32_t uId = SettingsScreens::ItemIdOf(pEvent);
        if (uId == kArrowUpId || uId == kArrowDownId) {
            // The conditional picks the direction, and the scroll's result decides the rest: new
            // arrows if the list moved, the reject sound if it was already at its end.
            if (uId == kArrowUpId ? ScrollUp() : ScrollDown()) UpdateArrows();
            else FePlaySoundCue(kFeCue_Reject);
            return true;
        }
        if (uId == kResetId) {
            ResetToDefaults();
            return true;
        }
        const int32_t nRow = RowOfItem(uId);
        if (nRow < 0) break;
        // A row without an entry, or a press while a capture or the message runs, starts nothing.
        if (!m_pfnPending) StartRemap(m_SlotEntries[nRow]);
        return true;
    }
    // The capture is dropped together with its dialog. With the pending step cleared, a later pump
    // cannot apply an input to a screen that is no longer active.
    case kGuiEvent_ScreenDeactivated:
        m_RemapDialog.Close();
        m_pfnPending = nullptr;
        return true;
    case kGuiEvent_BackActivated: {
        // During a capture or a message the back action belongs to the dialog in front, so it is
        // consumed here and does not leave the screen.
        if (m_pfnPending) return true;
        const int32_t nInvalid = FindInvalidEntry();
        if (nInvalid != kNoEntry) SelectAction(static_cast<uint32_t>(nInvalid));
        // A pad left with a duplicate never keeps the player here.
        if (nInvalid != kNoEntry && IsKeyboardPage()) ShowInvalidControls();
        else SaveAndExit();
        return true;
    }
    case Gui::kEvent_InputPressed:
        // Scroll input is consumed even when the list cannot move. Unlike a press on an arrow, it
        // then plays no reject sound.
        if (SettingsScreens::IsChannel(pEvent, "NavigateScrollUp")) {
            if (ScrollUp()) UpdateArrows();
            return true;
        }
        if (SettingsScreens::IsChannel(pEvent, "NavigateScrollDown")) {
            if (ScrollDown()) UpdateArrows();
            return true;
        }
        break;
    default: break;
    }
    return FeBaseScreenHandler::OnGuiEvent(this, pItem, pEvent);
}
