/*
 * Keeps the input state of each GUI user and turns raw channel values into events for the item in
 * focus. A frame runs in order: SetInput stores values, DigitiseInput reduces them to -1, 0 or 1,
 * DispatchInput compares them with the last frame and sends events, and FlipInput makes this frame
 * the last one. Locks, disables and focus changes go through EndInput, which releases active
 * channels and keeps them quiet until they return to rest. All of it works on the one CoreState,
 * which SaveUser and LoadUser write and read for a single user.
 */
#include "Grubs/Gui/GuiCoreImpl.h"

#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiCoreState.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Writes or reads values in order until one fails; the first failure is the result.
template <class Stream>
class GuiCoreValues
{
public:
    explicit GuiCoreValues(Stream& stream) : m_stream(stream) {}

    template <class T>
    void Put(const T& value)
    {
        // After a failure later calls do nothing, so a run of values needs a single check at its
        // end.
        if (XSUCCEEDED(m_hr)) m_hr = m_stream.WriteValue(sizeof(T), &value);
    }
    template <class T>
    void Get(T& value)
    {
        // A read skipped after a failure leaves the value as it was, which is why callers set a
        // default first.
        if (XSUCCEEDED(m_hr)) m_hr = m_stream.ReadValue(sizeof(T), &value);
    }
    void PutFlag(bool bFlag) { Put(static_cast<uint8_t>(bFlag ? 1 : 0)); }
    void GetFlag(bool& bFlag)
    {
        uint8_t byte = 0;
        Get(byte);
        bFlag = byte != 0;
    }

    // Bytes as they stand, for a record packed in the stream's byte order.
    void PutBytes(const void* pBytes, uint32_t nBytes)
    {
        if (XSUCCEEDED(m_hr)) m_hr = m_stream.Write(pBytes, nBytes);
    }
    void GetBytes(void* pBytes, uint32_t nBytes)
    {
        if (XSUCCEEDED(m_hr)) m_hr = m_stream.Read(pBytes, nBytes);
    }
    // Values sent through WriteValue and ReadValue need no care, but whoever fills a raw block
    // must reverse the bytes itself when this is true.
    bool IsSwapping() const { return m_stream.IsSwapping(); }

    HRESULT Result() const { return m_hr; }
    bool Ok() const { return XSUCCEEDED(m_hr); }
    // For data that was read correctly but names no valid item; it stops the reads that follow as
    // a stream error would.
    void Fail(HRESULT hr) { m_hr = hr; }

private:
    Stream& m_stream;
    HRESULT m_hr = S_OK;
};

// The channels of a user, each as Put and PutFlag would write it value by value: this frame's
// analog and digital states, the last frame's, the held flag. The block goes through the stream
// in one call: the computer's think step saves and loads its team's GUI user every step, and a
// call for each of the 430 values was 3 % of a sanitized match of computers.
constexpr size_t kChannelRecordBytes = 2 * sizeof(float) + 2 * sizeof(int32_t) + 1;
using GuiChannelBlock = std::array<uint8_t, kChannelRecordBytes * Gui::kCoreInput_Limit>;

// Returns the position after the value, so calls chain through the block. A channel takes 4 + 4 +
// 4 + 4 + 1 = 17 bytes, so the second one starts at byte 17; the copy is bytewise because such
// positions are not aligned.
template <class T>
uint8_t* GuiPackValue(uint8_t* pOut, const T& value, bool bSwap)
{
    std::memcpy(pOut, &value, sizeof value);
    if (bSwap) std::reverse(pOut, pOut + sizeof value);
    return pOut + sizeof value;
}

// The exact reverse of GuiPackValue. Bytes are reversed in a copy, so the block itself is not
// changed.
template <class T>
const uint8_t* GuiUnpackValue(const uint8_t* pIn, T& value, bool bSwap)
{
    uint8_t bytes[sizeof value];
    std::copy_n(pIn, sizeof value, bytes);
    if (bSwap) std::reverse(bytes, bytes + sizeof value);
    std::memcpy(&value, bytes, sizeof value);
    return pIn + sizeof value;
}

// From the item up: 1 and its id, until the root; a 0 stands for a missing item or parent.
void GuiCoreWritePath(GuiCoreValues<StreamWriter>& values, const Gui::BaseItemImpl* Item, const Gui::BaseItemImpl* Root)
{
    // For an item 30 in a list 20 under a root 10 this writes 1 30, 1 20, 1 10 with no closing 0,
    // as the root's id ends the path. A null item is a single 0.
    for (const Gui::BaseItemImpl* p = Item;;) {
        values.PutFlag(p != nullptr);
        if (!p) return;
        values.Put(p->GetId());
        if (p == Root) return;
        p = Gui::Ref<Gui::BaseItemImpl>::CheckType(p->GetParent());
    }
}

// Reads the ids up to the root's, then finds them from the root down. A path that ends in a 0
// before the root is no item: its top item had no parent, and none of its children is looked up.
Gui::BaseItemImpl* GuiCoreReadPath(GuiCoreValues<StreamReader>& values, Gui::BaseItemImpl* Root)
{
    // Filled from the item upwards, so the last id stored is that of the root's direct child.
    uint32_t Ids[Gui::CoreImpl::kMaxPathDepth];
    int32_t Depth = 0;
    for (;;) {
        bool bMore = false;
        values.GetFlag(bMore);
        // Null comes back both for a path without an item and for a failed read; the caller tells
        // them apart with Ok.
        if (!values.Ok() || !bMore) return nullptr;
        uint32_t Id = 0;
        values.Get(Id);
        if (!values.Ok()) return nullptr;
        // Tested before the depth, so a path may have kMaxPathDepth ids below the root. The next
        // one fails, which keeps bad data from running past the array.
        if (Root && Id == Root->GetId()) break;
        if (Depth == Gui::CoreImpl::kMaxPathDepth) {
            values.Fail(E_FAIL);
            return nullptr;
        }
        Ids[Depth++] = Id;
    }
    // The root is not null here, because the loop above is left only on a match with its id. With
    // no ids stored the root itself is the answer.
    Gui::BaseItemImpl* Item = Root;
    // Takes the ids backwards: for 30 and 20 it finds 20 in the root, then 30 in that list.
    while (Depth-- > 0) {
        const Gui::ListItemImpl* List = Item->IsKindOf(Gui::ListItemImpl::g_TypeId) ? static_cast<Gui::ListItemImpl*>(Item) : nullptr;
        Item = List ? List->FindById(Ids[Depth]) : nullptr;
        // A tree that no longer has the saved item fails the load instead of quietly dropping the
        // hover or the focus.
        if (!Item) {
            values.Fail(E_FAIL);
            return nullptr;
        }
    }
    return Item;
}

// Looks at both frames, so a channel that has just gone back to rest still counts and gets its
// release from EndInput.
bool GuiCoreIsActive(Gui::CoreUser& User, int32_t c)
{
    return User.Digital()[c] != 0 || User.LastDigital()[c] != 0 || std::fabs(User.Analog()[c]) > 0.00001f ||
           std::fabs(User.LastAnalog()[c]) > 0.00001f;
}

// The hysteresis: a state changes only when the value passes well beyond the middle.
int32_t GuiCoreDigitise(int32_t Previous, float v)
{
    // From 0, a value of 0.5 stays 0 and 0.95 gives 1; from 1, a fall to 0.5 stays 1 and 0.05
    // gives 0. A jump from 1 to -0.95 goes straight to -1 without passing through 0.
    if (Previous < 0) return v >= 0.9f ? 1 : v < -0.1f ? -1 : 0;
    if (Previous == 0) return v <= -0.9f ? -1 : v >= 0.9f ? 1 : 0;
    return v <= -0.9f ? -1 : v > 0.1f ? 1 : 0;
}

bool GuiCoreValueChanged(Gui::CoreUser& User, int32_t c)
{
    const float Delta = User.Analog()[c] - User.LastAnalog()[c];
    // The square of 0.0001: smaller changes between two frames count as none and send no value
    // event.
    return Delta * Delta >= 1e-8f;
}

}  // namespace

namespace Gui {

// The state is built at the first call and shared by all the core's functions.
CoreState& GetCoreState()
{
    static CoreState state;
    return state;
}

// Reports a bad index and answers false; execution may go on after the report, so callers must act
// on the answer.
bool CoreImpl::CheckUser(int32_t UserIndex)
{
    if ((0 <= UserIndex) && (UserIndex < kMaxUsers)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= UserIndex) && (UserIndex < kMaxUsers)");
    return false;
}

bool CoreImpl::CheckChannel(int32_t Channel)
{
    if ((0 <= Channel) && (Channel < kCoreInput_Limit)) return true;
    QelAssertFailed(__FILE__, __LINE__, "(0 <= Channel) && (Channel < kCoreInput_Limit)");
    return false;
}

// Starts afresh: users get default state, which drops items they still held, and analog marks are
// cleared, so MarkAnalog has to be called after this.
void CoreImpl::Init(const CoreSettings& Settings, BaseItemImpl* Root, BaseItemImpl* Main, BaseItemImpl* Test)
{
    CoreState& core = GetCoreState();
    core.Settings = Settings;
    core.bInitialised = true;
    core.bPump = false;
    core.Root.Assign(Root);
    core.Main.Assign(Main);
    core.Test.Assign(Test);
    for (CoreUser& User : core.Users) User = CoreUser();
    for (bool& bAnalog : core.Analog) bAnalog = false;
    core.InputTime = 0;
    core.InputUser = 0;
    core.bPointerMode = false;
    for (bool& bMode : core.UserPointerMode) bMode = false;
}

// Shuts down in an order that lets items hear their last events: input ends first, then the
// subscriptions go, and the references are released after that.
void CoreImpl::Done()
{
    CoreState& core = GetCoreState();
    core.bInitialised = false;
    for (int32_t u = kMaxUsers; u-- > 0;) {
        // The first disable locks the input, and that sends releases to the focused item. It must
        // run while the focus and the tree are still held.
        Enable(u, false);
        if (BaseItemImpl* Cursor = core.Users[u].m_CursorItem.Get()) Cursor->Unload();
    }
    // Done before the items are released, so an item that dies below finds no subscriptions left
    // to remove.
    ChatImpl::Done();
    for (CoreUser& User : core.Users) {
        User.m_Hover.Release();
        User.m_Focus.Release();
        User.m_Prompt.Release();
        User.m_CursorItem.Release();
        User.m_CursorKind = -1;
    }
    core.Test.Release();
    core.Main.Release();
    core.Root.Release();
    FlushLists();
}

bool CoreImpl::IsInitialised()
{
    return GetCoreState().bInitialised;
}

const CoreSettings& CoreImpl::GetSettings()
{
    return GetCoreState().Settings;
}

BaseItemImpl* CoreImpl::GetRoot()
{
    return GetCoreState().Root.Get();
}

BaseItemImpl* CoreImpl::GetMain()
{
    return GetCoreState().Main.Get();
}

BaseItemImpl* CoreImpl::GetTest()
{
    return GetCoreState().Test.Get();
}

void CoreImpl::SetInputTime(uint32_t Milliseconds)
{
    GetCoreState().InputTime = Milliseconds;
}

// Key repeat depends on this time alone, so it advances at the pace the caller sets and not with a
// real clock.
void CoreImpl::AdvanceInputTime(uint32_t Milliseconds)
{
    GetCoreState().InputTime += Milliseconds;
}

uint32_t CoreImpl::GetInputTime()
{
    return GetCoreState().InputTime;
}

void CoreImpl::SetInputUser(int32_t UserIndex)
{
    if (CheckUser(UserIndex)) GetCoreState().InputUser = UserIndex;
}

int32_t CoreImpl::GetInputUser()
{
    return GetCoreState().InputUser;
}

void CoreImpl::SetInput(int32_t UserIndex, int32_t Channel, float Value)
{
    // Checked ahead of the channel so that a call with both indices wrong reports both.
    const bool bUser = CheckUser(UserIndex);
    if (!CheckChannel(Channel) || !bUser) return;
    // Writes this frame's buffer. The value lasts until FlipInput, so a channel still pressed must
    // be set again in the next frame.
    GetCoreState().Users[UserIndex].Analog()[Channel] = Value;
}

// An analog channel sends value events instead of presses and releases, and EndInput does not hold
// it. Only Init takes the mark away.
void CoreImpl::MarkAnalog(int32_t Channel)
{
    if (CheckChannel(Channel)) GetCoreState().Analog[Channel] = true;
}

bool CoreImpl::IsAnalog(int32_t Channel)
{
    return CheckChannel(Channel) && GetCoreState().Analog[Channel];
}

void CoreImpl::SetCursorVisible(int32_t UserIndex, bool bVisible)
{
    if (CheckUser(UserIndex)) GetCoreState().Users[UserIndex].m_bCursorVisible = bVisible;
}

void CoreImpl::ShowPointer(int32_t UserIndex, bool bShow)
{
    // A count, not a flag: after two hides it takes two shows to bring the pointer back. It takes
    // part while the count is 0 or less.
    if (CheckUser(UserIndex)) GetCoreState().Users[UserIndex].m_PointerHides += bShow ? -1 : 1;
}

// Locks nest, and only the first one ends the input. Unlocking sends nothing: channels held by
// EndInput stay quiet until their values come back near 0.
void CoreImpl::LockInput(int32_t UserIndex, bool bLock)
{
    if (!CheckUser(UserIndex)) return;
    CoreUser* g_Users = GetCoreState().Users;
    if (bLock) {
        // The count is raised before EndInput, so handlers of its release events already see the
        // input as locked.
        if (++g_Users[UserIndex].m_InputLocks == 1) EndInput(UserIndex);
    } else {
        --g_Users[UserIndex].m_InputLocks;
        QELASSERT(g_Users[UserIndex].m_InputLocks >= 0);
    }
}

void CoreImpl::LockAllInput(bool bLock)
{
    for (int32_t u = kMaxUsers; u-- > 0;) LockInput(u, bLock);
}

// Disables nest, but together they take a single input lock: on the step from 0 to 1, given back
// on the step from 1 to 0. After two disables and one enable the user is still disabled and
// locked.
void CoreImpl::Enable(int32_t UserIndex, bool bEnable)
{
    if (!CheckUser(UserIndex)) return;
    CoreUser* g_Users = GetCoreState().Users;
    if (bEnable) {
        if (--g_Users[UserIndex].m_Disable == 0) LockInput(UserIndex, false);
        QELASSERT(g_Users[UserIndex].m_Disable >= 0);
    } else {
        if (++g_Users[UserIndex].m_Disable == 1) LockInput(UserIndex, true);
    }
}

bool CoreImpl::IsEnabled(int32_t UserIndex)
{
    return CheckUser(UserIndex) && GetCoreState().Users[UserIndex].IsEnabled();
}

bool CoreImpl::IsInputLocked(int32_t UserIndex)
{
    return CheckUser(UserIndex) && GetCoreState().Users[UserIndex].IsLocked();
}

// Hands out a counted reference, so the item outlives a change of hover made while the caller uses
// it.
Ref<BaseItemImpl> CoreImpl::GetHoverItem(int32_t UserIndex)
{
    return CheckUser(UserIndex) ? GetCoreState().Users[UserIndex].m_Hover : Ref<BaseItemImpl>();
}

Ref<BaseItemImpl> CoreImpl::GetFocusItem(int32_t UserIndex)
{
    return CheckUser(UserIndex) ? GetCoreState().Users[UserIndex].m_Focus : Ref<BaseItemImpl>();
}

Ref<BaseItemImpl> CoreImpl::GetCursorItem(int32_t UserIndex)
{
    return CheckUser(UserIndex) ? GetCoreState().Users[UserIndex].m_CursorItem : Ref<BaseItemImpl>();
}

Vector2 CoreImpl::GetCursorPosition(int32_t UserIndex)
{
    return CheckUser(UserIndex) ? GetCoreState().Users[UserIndex].m_CursorPosition : Vector2{};
}

int32_t CoreImpl::GetState(int32_t UserIndex, int32_t Channel)
{
    const bool bUser = CheckUser(UserIndex);
    if (!CheckChannel(Channel) || !bUser) return 0;
    return GetCoreState().Users[UserIndex].Digital()[Channel];
}

// Writes the counters, the cursor flag, the channel block and then the hover and focus paths;
// LoadUser must read them in just this order. The pending repeat, the prompt and the cursor item
// are not saved.
HRESULT CoreImpl::SaveUser(int32_t UserIndex, StreamWriter& Writer)
{
    if (!CheckUser(UserIndex)) return E_FAIL;
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    GuiCoreValues<StreamWriter> values(Writer);
    values.Put(User.m_Disable);
    values.Put(User.m_InputLocks);
    values.Put(User.m_PointerHides);
    values.PutFlag(User.m_bCursorVisible);
    // This frame first: a core that loads it takes it as its own current frame, whatever the
    // parity of its buffers.
    GuiChannelBlock block;
    uint8_t* pOut = block.data();
    // The block goes out as raw bytes, so the swap that the stream does for single values has to
    // be done while packing.
    const bool bSwap = values.IsSwapping();
    for (int32_t c = 0; c < kCoreInput_Limit; ++c) {
        pOut = GuiPackValue(pOut, User.Analog()[c], bSwap);
        pOut = GuiPackValue(pOut, User.Digital()[c], bSwap);
        pOut = GuiPackValue(pOut, User.LastAnalog()[c], bSwap);
        pOut = GuiPackValue(pOut, User.LastDigital()[c], bSwap);
        *pOut++ = User.m_Held[c] ? 1 : 0;
    }
    values.PutBytes(block.data(), static_cast<uint32_t>(block.size()));
    GuiCoreWritePath(values, User.m_Hover.Get(), core.Root.Get());
    GuiCoreWritePath(values, User.m_Focus.Get(), core.Root.Get());
    return values.Result();
}

// Fills a copy and moves it in at the end, so a failed load leaves the user as it was. What the
// record lacks, such as the prompt and the cursor item, carries over from the present user. No
// focus or hover events are sent.
HRESULT CoreImpl::LoadUser(int32_t UserIndex, StreamReader& Reader)
{
    if (!CheckUser(UserIndex)) return E_FAIL;
    CoreState& core = GetCoreState();
    CoreUser Loaded = core.Users[UserIndex];
    // With both toggles at 0, buffer 0 is this frame and buffer 1 the last, which matches the
    // order in which SaveUser packed them.
    Loaded.m_AnalogToggle = 0;
    Loaded.m_DigitalToggle = 0;
    GuiCoreValues<StreamReader> values(Reader);
    values.Get(Loaded.m_Disable);
    values.Get(Loaded.m_InputLocks);
    values.Get(Loaded.m_PointerHides);
    values.GetFlag(Loaded.m_bCursorVisible);
    GuiChannelBlock block;
    values.GetBytes(block.data(), static_cast<uint32_t>(block.size()));
    // Must come before unpacking, because after a failed read the block may hold no defined
    // values.
    if (!values.Ok()) return values.Result();
    const uint8_t* pIn = block.data();
    const bool bSwap = values.IsSwapping();
    for (int32_t c = 0; c < kCoreInput_Limit; ++c) {
        pIn = GuiUnpackValue(pIn, Loaded.m_Analog[0][c], bSwap);
        pIn = GuiUnpackValue(pIn, Loaded.m_Digital[0][c], bSwap);
        pIn = GuiUnpackValue(pIn, Loaded.m_Analog[1][c], bSwap);
        pIn = GuiUnpackValue(pIn, Loaded.m_Digital[1][c], bSwap);
        Loaded.m_Held[c] = *pIn++ != 0;
    }
    // Both paths are read even when the first names no item, since the second lies behind it in
    // the stream.
    BaseItemImpl* Hover = GuiCoreReadPath(values, core.Root.Get());
    BaseItemImpl* Focus = GuiCoreReadPath(values, core.Root.Get());
    if (!values.Ok()) return values.Result();

    // The record has no repeat, so a held navigation channel starts again only after it has been
    // let go.
    Loaded.m_RepeatChannel = -1;
    Loaded.m_RepeatTime = 0;
    Loaded.m_Hover.Assign(Hover);
    Loaded.m_Focus.Assign(Focus);
    core.Users[UserIndex] = std::move(Loaded);
    return S_OK;
}

void CoreImpl::DigitiseInput(int32_t UserIndex)
{
    if (!CheckUser(UserIndex)) return;
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    for (int32_t c = kCoreInput_Limit; c-- > 0;) {
        // A locked user or a held channel reads as 0 however far the value goes.
        const bool bBlocked = User.IsLocked() || User.m_Held[c];
        // The last frame's state feeds the hysteresis, so FlipInput must have run since the
        // previous frame.
        User.Digital()[c] = bBlocked ? 0 : GuiCoreDigitise(User.LastDigital()[c], User.Analog()[c]);
    }
    if (!HasPointer()) return;
    const Rect& Area = ScreenImpl::GetPointerRect();
    // Maps 0 to 1 across the pointer area, even while the user's input is locked.
    float x = Area.x0 + (Area.x1 - Area.x0) * User.Analog()[core.Settings.PointerXChannel];
    float y = Area.y0 + (Area.y1 - Area.y0) * User.Analog()[core.Settings.PointerYChannel];
    if (x < Area.x0) x = Area.x0;
    // The far edge lies outside the area: for 0 to 640, a value of 1.0 gives 640 and is brought
    // back to 639.
    if (x >= Area.x1) x = Area.x1 - 1.0f;
    if (y < Area.y0) y = Area.y0;
    if (y >= Area.y1) y = Area.y1 - 1.0f;
    User.m_CursorPosition = {x, y};
}

void CoreImpl::DigitiseInput()
{
    for (int32_t u = 0; u < kMaxUsers; ++u) DigitiseInput(u);
}

// Sends what changed since the last frame to the focus. It needs the states from DigitiseInput and
// must run before FlipInput.
void CoreImpl::DispatchInput(int32_t UserIndex)
{
    if (!CheckUser(UserIndex)) return;
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    const int32_t Repeat = User.m_RepeatChannel;
    // When the repeat time has passed, the hold that a focus change put on the channel is lifted.
    // If the value is still high, the next DigitiseInput goes from 0 to 1 again and a new press
    // follows.
    if (Repeat >= 0 && Repeat < kCoreInput_Limit && User.m_Held[Repeat] && core.InputTime > User.m_RepeatTime)
        User.m_Held[Repeat] = false;

    for (int32_t c = 0; c < kCoreInput_Limit; ++c) {
        const float Value = User.Analog()[c];
        // Read in the channel's own turn, because a handler of an earlier channel may have moved
        // the focus, and EndInput then zeroes the states and holds the channels.
        const int32_t State = User.Digital()[c];
        const int32_t Previous = User.LastDigital()[c];
        if (core.Analog[c]) {
            if (GuiCoreValueChanged(User, c)) SendInput(UserIndex, kEvent_InputValue, c, State, Value);
        } else if (User.m_Held[c]) {
            // A held channel is freed without an event once its value lies within 0.1 of rest.
            if (-0.1f < Value && Value < 0.1f) {
                User.m_Held[c] = false;
                if (IsNavigationChannel(c) && c == User.m_RepeatChannel) {
                    // Forgetting the channel makes its next press wait the full first delay again.
                    User.m_RepeatChannel = -1;
                    User.m_RepeatTime = 0;
                }
            }
        } else if (State == Previous) {
            // A partial move that does not change the state, such as 0.2 to 0.5 from rest, is
            // still reported as a value.
            if (GuiCoreValueChanged(User, c)) SendInput(UserIndex, kEvent_InputValue, c, State, Value);
        } else if (State == -1) {
            // Comes before the event, since it may move the focus to the hovered item, which then
            // receives the press.
            SelectHover(UserIndex, c, State, Value);
            SendInput(UserIndex, kEvent_InputNegative, c, State, Value);
        } else if (State == 1) {
            SelectHover(UserIndex, c, State, Value);
            // Set before the press goes out, because its handler may move the focus and so hold
            // the channel; the time set here is what ends that hold.
            if (User.m_Focus) StartRepeat(UserIndex, c);
            SendInput(UserIndex, kEvent_InputPressed, c, State, Value);
        } else {
            SendInput(UserIndex, kEvent_InputReleased, c, State, Value);
            // The lock is tested again because the handler of the release may have locked the
            // input. The second event tells which side the channel came back from.
            if (!User.IsLocked() && Previous != 0)
                SendInput(UserIndex, Previous > 0 ? kEvent_InputPressReleased : kEvent_InputNegativeReleased, c, State, Value);
        }
    }
}

void CoreImpl::DispatchInput()
{
    for (int32_t u = 0; u < kMaxUsers; ++u) DispatchInput(u);
}

// Swaps the two buffers, so this frame's values become the last ones without a copy.
void CoreImpl::FlipInput(int32_t UserIndex)
{
    if (!CheckUser(UserIndex)) return;
    CoreUser& User = GetCoreState().Users[UserIndex];
    User.m_AnalogToggle ^= 1;
    User.m_DigitalToggle ^= 1;
    // A channel that nobody sets in the new frame thus reads as at rest. The digital states need
    // no clearing, as DigitiseInput writes each of them.
    for (int32_t c = 0; c < kCoreInput_Limit; ++c) User.Analog()[c] = 0.0f;
}

void CoreImpl::FlipInput()
{
    for (int32_t u = 0; u < kMaxUsers; ++u) FlipInput(u);
}

// Ends the input for the present focus. Callers have checked the index, and must call this while
// m_Focus still names the item that should get the releases.
void CoreImpl::EndInput(int32_t UserIndex)
{
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    for (int32_t c = kCoreInput_Limit; c-- > 0;) {
        const bool bAnalog = core.Analog[c];
        // The focus is tested for each channel, since a handler may clear it midway.
        if (User.m_Focus && !bAnalog && GuiCoreIsActive(User, c)) SendInput(UserIndex, kEvent_InputReleased, c, 0, 0.0f);
        if (!bAnalog) User.m_Held[c] = true;
        // Both frames are cleared so that the next dispatch sees no change of state and sends no
        // second release.
        User.Digital()[c] = 0;
        User.LastDigital()[c] = 0;
    }
}

// Either channel out of range, such as -1, turns off the pointer steps, so the channel lookups
// behind this test stay within the arrays.
bool CoreImpl::HasPointer()
{
    const CoreSettings& Settings = GetCoreState().Settings;
    const auto IsChannel = [](int32_t c) { return 0 <= c && c < kCoreInput_Limit; };
    return IsChannel(Settings.PointerXChannel) && IsChannel(Settings.PointerYChannel);
}

bool CoreImpl::IsNavigationChannel(int32_t Channel)
{
    const CoreSettings& Settings = GetCoreState().Settings;
    return Channel == Settings.NavigateUpChannel || Channel == Settings.NavigateDownChannel ||
           Channel == Settings.NavigateLeftChannel || Channel == Settings.NavigateRightChannel;
}

// Lets a press on a channel in SelectMask move the focus to the hovered item before the press is
// delivered.
void CoreImpl::SelectHover(int32_t UserIndex, int32_t Channel, int32_t State, float Value)
{
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    const Ref<BaseItemImpl> Hover = User.m_Hover;
    if (!Hover || Hover.Get() == User.m_Focus.Get() || !((core.Settings.SelectMask >> (Channel % 32)) & 1u)) return;
    if (!User.m_Focus) {
        // With no focus there is nobody to ask. The focus change leaves the channel held, so its
        // return to rest is not sent as a release.
        SetFocus(UserIndex, Hover.Get());
        return;
    }
    const Ref<BaseItemImpl> Focus = User.m_Focus;
    InputEventImpl Event(kEvent_SelectElsewhere, Focus.Get(), UserIndex, Channel, State, Value);
    // The item in focus may answer true to keep the focus, and the press then goes to it.
    if (Focus->HandleEvent(&Event)) return;
    SetFocus(UserIndex, Hover.Get());
    // The focus change held this channel through EndInput; freeing it keeps it live, so the new
    // item also gets its release.
    User.m_Held[Channel] = false;
}

void CoreImpl::SendInput(int32_t UserIndex, int32_t Kind, int32_t Channel, int32_t State, float Value)
{
    // Counted for the send: the handler may move the focus away.
    const Ref<BaseItemImpl> Focus = GetCoreState().Users[UserIndex].m_Focus;
    if (!Focus) return;
    InputEventImpl Event(Kind, Focus.Get(), UserIndex, Channel, State, Value);
    Focus->HandleEvent(&Event);
}

// The first press sets the longer wait and a further press of the same channel the interval.
// Pressing another navigation channel starts over with the delay.
void CoreImpl::StartRepeat(int32_t UserIndex, int32_t Channel)
{
    if (!IsNavigationChannel(Channel)) return;
    CoreState& core = GetCoreState();
    CoreUser& User = core.Users[UserIndex];
    if (Channel != User.m_RepeatChannel) {
        User.m_RepeatChannel = Channel;
        User.m_RepeatTime = core.InputTime + kRepeatDelay;
    } else {
        User.m_RepeatTime = core.InputTime + kRepeatInterval;
    }
}

}  // namespace Gui
