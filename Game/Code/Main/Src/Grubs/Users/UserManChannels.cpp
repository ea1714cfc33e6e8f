// The user channel table, its per-channel bytes (recorded in replays and network turns, counts
// for AnyInput, blocked), the input selections that scripts and game code block, and the
// operations that bind one channel of a peep's current binder.

#include "Grubs/Users/UserMan.h"

#include "Grubs/Users/UserManState.h"

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Users/InputMapper.h"
#include "Grubs/Users/InputSystem.h"

#include "QelScript/QelScript.h"
#include "QelScript/Stack.h"
#include "QelScript/Text.h"

#include "XBase/QelAssert.h"
#include "XBase/StandardWrappers.h"

#include <initializer_list>

using namespace UserManState;

namespace {

// One row of the table. Initialise hands the name and the two bytes to RegisterUserChannel, which
// stores the bytes under whatever index the name has in the registry.
struct UserChannelEntry
{
    const char* pszName;
    uint8_t uRecorded;
    uint8_t uAnyInput;
};

// In registration order: a channel's index is its place here when the registry starts empty.
constexpr UserChannelEntry kUserChannels[] = {
    {"UserMenu", 0, 0}, {"CameraLeft", 0, 1}, {"CameraRight", 0, 1}, {"CameraUp", 0, 1}, {"CameraDown", 0, 1},
    {"CameraZoomIn", 0, 1}, {"CameraZoomOut", 0, 1}, {"CameraAxisX", 0, 1}, {"CameraAxisY", 0, 1},
    {"WalkLeftRight", 1, 1}, {"AimUpDown", 1, 1}, {"FuseNext", 1, 1}, {"FusePrev", 1, 1}, {"TargetSelect", 1, 1},
    {"TargetDirection", 1, 1}, {"TargetCancel", 1, 1}, {"TargetUpDown", 1, 1}, {"TargetLeftRight", 1, 1},
    {"Jump", 1, 1}, {"EquipPanel", 1, 1}, {"EquipPanelBuy", 0, 1}, {"FuseTime", 1, 1}, {"ToggleHealth", 0, 1},
    {"Fire", 1, 1}, {"AltFire", 1, 1}, {"RotateCW", 1, 1}, {"Select", 0, 1}, {"Cancel", 0, 0},
    {"NavigateUp", 0, 1}, {"NavigateDown", 0, 1}, {"NavigateLeft", 0, 1}, {"NavigateRight", 0, 1},
    {"PointerPosHudX", 0, 0}, {"PointerPosHudY", 0, 0}, {"PointerPosGuiX", 0, 0}, {"PointerPosGuiY", 0, 0},
    {"PointerWorldX", 1, 0}, {"PointerWorldY", 1, 0}, {"Next", 0, 1}, {"Prior", 0, 1}, {"Ready", 0, 0},
    {"CameraCentre", 0, 1}, {"SkipCutscene", 0, 1}, {"Draw", 0, 1}, {"Background", 0, 1}, {"Erase", 0, 1},
    {"Plus", 0, 1}, {"Minus", 0, 1}, {"Toggle", 0, 1}, {"LandEdRotateCW", 0, 1}, {"LandEdRotateCCW", 0, 1},
    {"AnyInput", 1, 0}, {"PointerDeltaX", 0, 0}, {"PointerDeltaY", 0, 0}, {"IncreaseAmmo", 0, 0},
    {"IncreaseDelay", 0, 0}, {"TargetDeltaX", 1, 0}, {"TargetDeltaY", 1, 0}, {"FuseTime1", 1, 1},
    {"FuseTime2", 1, 1}, {"FuseTime3", 1, 1}, {"FuseTime4", 1, 1}, {"FuseTime5", 1, 1}, {"ToggleGadget1", 0, 1},
    {"ToggleGadget2", 0, 1}, {"ToggleGadget3", 0, 1}, {"ToggleGadget4", 0, 1}, {"ToggleGadget5", 0, 1},
    {"ToggleGadget6", 0, 1}, {"ToggleGadget7", 0, 1}, {"ToggleGadget8", 0, 1}, {"ToggleGadget9", 0, 1},
    {"ToggleGadget10", 0, 1}, {"ToggleGadget11", 0, 1}, {"ToggleGadget12", 0, 1}, {"CameraMouseZoomIn", 0, 1},
    {"CameraMouseZoomOut", 0, 1}, {"ToggleTextChat", 0, 0}, {"ChangeTeam", 0, 0}, {"NavigatePageUp", 0, 1},
    {"NavigatePageDown", 0, 1}, {"NavigateScrollUp", 0, 0}, {"NavigateScrollDown", 0, 0}, {"PushToTalk", 0, 0},
    {"LeftClick", 0, 0}, {"OpenCloseChat", 0, 0}};
// The table must fill the channel limit exactly, so adding or removing a row without changing
// g_ChannelLimit stops the build.
static_assert(std::size(kUserChannels) == InputSystem::g_ChannelLimit);

// MarkAnalogChannels looks these names up and skips one that is not registered without reporting
// it, so a name changed in kUserChannels has to be changed here too.
constexpr const char* kPointerChannels[] = {"PointerPosHudX", "PointerPosHudY", "PointerPosGuiX",
                                            "PointerPosGuiY", "PointerWorldX",  "PointerWorldY"};

// Shared by kInputSelections and kGameInputChannels, so the equip_panel selection and the
// whole-game block cover the same gadget channels. Both macros are undefined again below the
// lists.
#define QEL_TOGGLE_GADGETS                                                                                       \
    "ToggleGadget1", "ToggleGadget2", "ToggleGadget3", "ToggleGadget4", "ToggleGadget5", "ToggleGadget6",       \
        "ToggleGadget7", "ToggleGadget8", "ToggleGadget9", "ToggleGadget10", "ToggleGadget11", "ToggleGadget12"
#define QEL_FUSE_TIMES "FuseTime1", "FuseTime2", "FuseTime3", "FuseTime4", "FuseTime5"

// A named group of channels that scripts switch together. Groups may overlap kGameInputChannels,
// and both write the same blocked byte, so the last write wins: enabling "camera" after
// BlockGameInput frees the camera channels while "Fire" stays blocked.
struct InputSelection
{
    const char* pszName;
    // An initializer_list does not own its elements. The arrays behind these lists live as long as
    // the table because it sits at namespace scope; a list assigned later from a temporary would
    // dangle.
    std::initializer_list<const char*> channels;
};

// Searched in this order.
const InputSelection kInputSelections[] = {
    {"walking", {"WalkLeftRight"}},
    {"aiming", {"AimUpDown"}},
    {"deployment", {"Fire", "AltFire"}},
    {"fuse_time", {"FuseTime", QEL_FUSE_TIMES, "FuseNext", "FusePrev"}},
    {"camera",
     {"CameraAxisX", "CameraAxisY", "CameraZoomIn", "CameraZoomOut", "CameraUp", "CameraDown", "CameraLeft",
      "CameraRight", "CameraCentre", "PointerDeltaX", "PointerDeltaY", "CameraMouseZoomIn", "CameraMouseZoomOut"}},
    {"equip_panel", {"EquipPanel", QEL_TOGGLE_GADGETS}},
    {"health_toggle", {"ToggleHealth"}},
    {"jumping", {"Jump"}},
};

// Blocked and unblocked as a whole between turns and by camera locks.
const std::initializer_list<const char*> kGameInputChannels = {
    "CameraLeft", "CameraRight", "CameraUp", "CameraDown", "CameraZoomIn", "CameraZoomOut", "CameraAxisX",
    "CameraAxisY", "CameraCentre", "WalkLeftRight", "AimUpDown", "FuseNext", "FusePrev", "TargetSelect",
    "TargetDirection", "TargetCancel", "TargetUpDown", "TargetLeftRight", "Jump", "EquipPanel", "FuseTime",
    "ToggleHealth", "Fire", "AltFire", "RotateCW", "PointerDeltaX", "PointerDeltaY", QEL_FUSE_TIMES,
    QEL_TOGGLE_GADGETS, "CameraMouseZoomIn", "CameraMouseZoomOut", "ToggleTextChat", "OpenCloseChat", "PushToTalk"};

#undef QEL_TOGGLE_GADGETS
#undef QEL_FUSE_TIMES

// Names are resolved to indexes at the time of the call, so the lists do not depend on
// registration order.
void SetChannelsBlocked(std::initializer_list<const char*> channels, uint8_t uValue)
{
    std::vector<uint8_t>& blocked = Get().g_Blocked;
    for (const char* pszChannel : channels) {
        const uint32_t uIndex = InputSystem::FindChannel(pszChannel);
        // An unregistered name comes back as ~0u and fails this test, as does any name before
        // Initialise has sized the table. Both are skipped in silence.
        if (uIndex < blocked.size()) blocked[uIndex] = uValue;
    }
}

// An index past the table reads as 0, which means not blocked and not counted for AnyInput.
uint8_t ChannelByteAt(const std::vector<uint8_t>& table, uint32_t uChannel)
{
    return uChannel < table.size() ? table[uChannel] : 0;
}

// The channel's index, reported when it is not registered.
uint32_t FindUserChannel(const char* pszChannel)
{
    const uint32_t uIndex = InputSystem::FindChannel(pszChannel);
    // The string is always true and only puts text into the assertion. Callers still test for ~0u
    // themselves, so an unknown name changes no binder.
    QELASSERT(uIndex != ~0u&&"Input channel not created");
    return uIndex;
}

// The argument is called "channel" but holds the name of a selection, such as "camera". A uValue
// of 1 blocks its channels and 0 frees them. An unknown name is reported under pszFunction and
// fails the call.
HRESULT ScriptSetSelection(QelScript::Stack& stack, uint8_t uValue, const char* pszFunction)
{
    static const uint32_t c_uChannel = QelScript::HashName("channel");
    QelScript::Text name;
    const HRESULT hr = stack[c_uChannel].GetText(name);
    if (XFAILED(hr)) return hr;
    if (UserMan::SetSelectionBlocked(name.CStr(), uValue)) return S_OK;
    QelScript::ReportFailure("%s : *** FAILURE ***\n\t...the identifier '%s' is not a input selection\n", pszFunction,
                             name.CStr());
    return E_FAIL;
}

// Gives the first stack argument the name "channel" for the length of the call, which is how
// ScriptSetSelection finds it by hash. The result is kept in hr so that the names are detached
// whether pfn succeeds or fails.
HRESULT WithSelectionArgument(QelScript::Stack& stack, HRESULT (*pfn)(QelScript::Stack&))
{
    static const uint32_t c_names[] = {QelScript::HashName("channel")};
    stack.AttachNames(c_names, 1);
    const HRESULT hr = pfn(stack);
    stack.DetachNames();
    return hr;
}

}  // namespace

namespace UserManState {

// g_Blocked is left alone here; Initialise overwrites it separately once the channel count is
// known.
void ResetChannelTables()
{
    State& state = Get();
    state.g_Recorded.clear();
    state.g_AnyInput.clear();
}

}  // namespace UserManState

void UserMan::MarkAnalogChannels()
{
    for (const char* pszChannel : kPointerChannels) {
        const uint32_t uIndex = InputSystem::FindChannel(pszChannel);
        if (uIndex != InputSystem::kNoChannel) Gui::CoreImpl::MarkAnalog(static_cast<int32_t>(uIndex));
    }
}

// The order matters: the tables are cleared before registration fills them, and the analog marks
// and the blocked table come after it because they need the channel indexes and the final count.
void UserMan::Initialise()
{
    State& state = Get();
    ResetChannelTables();
    for (const UserChannelEntry& entry : kUserChannels) RegisterUserChannel(entry.pszName, entry.uRecorded, entry.uAnyInput);
    MarkAnalogChannels();
    // Sized from the channels registered so far. A channel registered later lies past the end, so
    // it reads as unblocked and SetChannelsBlocked passes over it.
    state.g_Blocked.assign(InputSystem::GetChannelCount(), 0);
    for (uint32_t i = 0; i < kMaxPeeps; ++i) {
        state.g_Peeps[i] = Peep();
        state.g_Keys[i] = -1;
    }
    state.g_DiscoveryBinder = nullptr;
    // The pool reference is held while the node tree is in use. The inner braces make pTree let go
    // of its node before ReleasePoolRef gives the reference back.
    QelScript::Datum::AddPoolRef();
    {
        const QelPtr<QelScript::Datum> pTree = QelScript::Datum::AllocNode();
        pTree->SetName("AnyInput");
        pTree->InsertNumber("AnyInput", InputSystem::FindChannel("AnyInput"));
        state.g_AnyInputDevice = new InputDevice(pTree);
    }
    QelScript::Datum::ReleasePoolRef();
    // -1 means no principal; DiscoverUser gives the role to the first person it finds.
    state.g_Principal = -1;
    state.g_GamerListChanged = 0;
}

// Registering a name twice is allowed: the channel keeps its index and the new bytes replace the
// old ones.
void UserMan::RegisterUserChannel(const char* pszName, uint8_t uRecorded, uint8_t uAnyInput)
{
    uint32_t uIndex = InputSystem::FindChannel(pszName);
    if (uIndex == InputSystem::kNoChannel) {
        InputSystem::RegisterChannel(pszName);
        uIndex = InputSystem::FindChannel(pszName);
    }
    // The name is looked up again after registration, so a channel the registry did not take ends
    // here and leaves the tables untouched.
    if (uIndex == InputSystem::kNoChannel) return;
    State& state = Get();
    // Both tables grow together in steps of 64 with zeroed bytes, and the loop tests only
    // g_Recorded, so their sizes must stay equal. Index 70 on empty tables takes two steps, 0 to
    // 64 to 128.
    while (uIndex >= state.g_Recorded.size()) {
        state.g_Recorded.resize(state.g_Recorded.size() + 64, 0);
        state.g_AnyInput.resize(state.g_AnyInput.size() + 64, 0);
    }
    state.g_Recorded[uIndex] = uRecorded;
    state.g_AnyInput[uIndex] = uAnyInput;
}

// Unlike the two queries below, an index past the table raises an assertion before 0 is returned.
// The limit is the grown size, so an unused index inside the last step of 64 gives 0 quietly.
uint8_t UserMan::IsChannelRecorded(uint32_t uChannel)
{
    if (uChannel < Get().g_Recorded.size()) return Get().g_Recorded[uChannel];
    QelAssertFailed(__FILE__, __LINE__, "g_RecordHead + InputChannel < g_RecordTail");
    return 0;
}

uint8_t UserMan::CountsForAnyInput(uint32_t uChannel)
{
    return ChannelByteAt(Get().g_AnyInput, uChannel);
}

bool UserMan::IsChannelBlocked(uint32_t uChannel)
{
    return ChannelByteAt(Get().g_Blocked, uChannel) != 0;
}

// The comparison ignores case and the first matching selection is applied. A null or unknown name
// returns false and changes nothing.
bool UserMan::SetSelectionBlocked(const char* pszSelection, uint8_t uValue)
{
    if (!pszSelection) return false;
    for (const InputSelection& selection : kInputSelections) {
        if (QelStricmp(pszSelection, selection.pszName) != 0) continue;
        SetChannelsBlocked(selection.channels, uValue);
        return true;
    }
    return false;
}

// Blocks are not counted. Two calls are undone by one UnblockGameInput, which also frees channels
// that a script had blocked through a selection in this list.
void UserMan::BlockGameInput()
{
    SetChannelsBlocked(kGameInputChannels, 1);
}

void UserMan::UnblockGameInput()
{
    SetChannelsBlocked(kGameInputChannels, 0);
}

HRESULT UserMan::ScriptEnable(QelScript::Stack& stack)
{
    return ScriptSetSelection(stack, 0, "UserMan::ScriptEnable");
}

HRESULT UserMan::ScriptDisable(QelScript::Stack& stack)
{
    return ScriptSetSelection(stack, 1, "UserMan::ScriptDisable");
}

HRESULT UserMan::ScriptEnableThunk(QelScript::Stack& stack)
{
    return WithSelectionArgument(stack, &ScriptEnable);
}

HRESULT UserMan::ScriptDisableThunk(QelScript::Stack& stack)
{
    return WithSelectionArgument(stack, &ScriptDisable);
}

// Replaces the mapper of one channel in the peep's first binder and leaves the other channels as
// they were.
void UserMan::BindChannel(uint32_t uPeepIndex, const char* pszChannel, const char* pszSource, const char* pszAction)
{
    if (!CheckPeep(uPeepIndex)) return;
    InputBinder* pBinder = Get().g_Peeps[uPeepIndex].m_Binders[0];
    InputSource* pSource = InputSystem::FindSource(pszSource);
    uint32_t uAction = InputMapGet::kNoAction;
    // A missing source is turned into E_FAIL, so it takes the same assertion and early return as
    // an unknown action.
    const HRESULT hResult = pSource ? pSource->FindActionByName(pszAction, uAction) : E_FAIL;
    QELASSERT(XSUCCEEDED(hResult));
    const uint32_t uChannel = FindUserChannel(pszChannel);
    // A leaf with no action would read past the source's values every frame.
    if (XFAILED(hResult) || uChannel == ~0u || !pBinder) return;
    pBinder->SetMapper(uChannel, QelPtr<InputMapper>(new InputMapGet(pSource, uAction)));
}

void UserMan::UnbindChannel(uint32_t uPeepIndex, const char* pszChannel)
{
    if (!CheckPeep(uPeepIndex)) return;
    InputBinder* pBinder = Get().g_Peeps[uPeepIndex].m_Binders[0];
    const uint32_t uChannel = FindUserChannel(pszChannel);
    // A null mapper takes the binding away.
    if (uChannel != ~0u && pBinder) pBinder->SetMapper(uChannel, nullptr);
}

// The new binder is not attached to the peep; it belongs to the caller through the returned
// pointer. The index only selects which defaults are set, and a bad one gives null.
QelPtr<InputBinder> UserMan::CreateDefaultBinder(uint32_t uPeepIndex)
{
    if (!CheckPeep(uPeepIndex)) return nullptr;
    QelPtr<InputBinder> pBinder(new InputBinder());
    SetDefaultBindings(uPeepIndex, pBinder);
    return pBinder;
}

void UserMan::ResetBinder(uint32_t uPeepIndex)
{
    if (!CheckPeep(uPeepIndex)) return;
    InputBinder* pBinder = Get().g_Peeps[uPeepIndex].m_Binders[0];
    if (!pBinder) return;
    // Cleared first, so a channel that has no default does not keep its old mapper.
    pBinder->ClearMappers();
    SetDefaultBindings(uPeepIndex, pBinder);
}

void UserMan::ResetAllBinders()
{
    for (uint32_t i = 0; i < kMaxPeeps; ++i)
        if (Get().g_Peeps[i].m_Binders[0]) ResetBinder(i);
}

// Leaves the binder in place with no mappers, so the peep's channels stay unbound until something
// such as ResetBinder fills them again.
void UserMan::ClearBinder(uint32_t uPeepIndex)
{
    if (!CheckPeep(uPeepIndex)) return;
    if (InputBinder* pBinder = Get().g_Peeps[uPeepIndex].m_Binders[0]) pBinder->ClearMappers();
}

void UserMan::ReleaseAllMappers()
{
    for (Peep& peep : Get().g_Peeps)
        if (peep.m_Binders[0]) peep.m_Binders[0]->ClearMappers();
}

void UserMan::SetActionValue(InputSource* pSource, uint32_t uIndex, float fValue)
{
    if (!pSource) return;
    // A source without a device counts as having no actions, so any index is refused with the
    // assertion.
    const uint32_t uCount = pSource->GetDevice() ? pSource->GetDevice()->GetActionCount() : 0;
    if (uIndex >= uCount) {
        QelAssertFailed(__FILE__, __LINE__, "Index < GetDevice()->GetActionCount()");
        return;
    }
    pSource->SetValue(uIndex, fValue);
}
