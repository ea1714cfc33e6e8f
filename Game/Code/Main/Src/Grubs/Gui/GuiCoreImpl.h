#pragma once
// The GUI's users: up to five local players work the GUI at once, each with 86 logical input
// channels, a pointer, a focus item that receives the user's input, a hover item under the
// pointer and a cursor item drawn at the pointer.
//
// Every logical frame the input system writes each user's channel values (SetInput); the core
// turns them into digital states with hysteresis (-1, 0, +1), repeats held navigation presses,
// and sends the changes as input events to the focus item. The focus is no setting of its own:
// each frame it is found again by following the lists' per-user selections down from the root
// (FindFocusable), so screens move it by selecting children and the pointer by selecting the
// item under it. Locks and disables are counts, so independent parts of the game can stack them.
//
// A frame runs, per user or for all five: DigitiseInput, UpdatePointer, UpdateDefaultFocus,
// UpdatePrompt, DispatchInput (users 0 to 4), DrawCursor, then FlipInput. The GUI pump calls them in this
// order; the core keeps no clock of its own: the pump advances the logical input time by one
// logical frame, and the auto-repeat compares against it, so a replay or a peer repeats at the
// same frames.
//
// Bad user or channel indexes are reported ("(0 <= UserIndex) && (UserIndex < kMaxUsers)",
// "(0 <= Channel) && (Channel < kCoreInput_Limit)") and then touch nothing: getters answer null,
// -1 or zeros, setters do nothing.
//
// Module state, main thread only; Init and Done start and stop it.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiGeometry.h"
#include "Grubs/Gui/GuiObjectImpl.h"

#include "XBase/QelTypes.h"

#include <cstdint>

class StreamReader;
class StreamWriter;

namespace Gui {

inline constexpr int32_t kMaxUsers = 5;
inline constexpr int32_t kCoreInput_Limit = 86;

// What the game gives the GUI at start-up. Channel numbers are the logical input channels the
// game binds to these actions; -1 is none. The names are not owned and must outlive the core.
struct CoreSettings
{
    // Half the GUI coordinate size (512 x 288) and the size (1024 x 576): the size of the root
    // items and the scale of pointer movement.
    Vector2 HalfSize;
    Vector2 Size;
    // Channels whose press moves the focus to the item under the pointer; bit channel mod 32.
    uint32_t SelectMask = 0;
    // Normalised pointer position 0..1; without both there is no pointer, no hit-testing and no
    // cursor.
    int32_t PointerXChannel = -1;
    int32_t PointerYChannel = -1;
    int32_t PushToTalkChannel = -1;
    // The channels that auto-repeat.
    int32_t NavigateUpChannel = -1;
    int32_t NavigateDownChannel = -1;
    int32_t NavigateLeftChannel = -1;
    int32_t NavigateRightChannel = -1;
    int32_t SelectChannel = -1;
    int32_t CancelChannel = -1;
    // The name of the text item that shows the focus item's prompt ("AutoPrompt").
    const char* PromptName = nullptr;
    // The GUI file record of each user's cursor of each kind; null for none.
    const char* CursorNames[kMaxUsers][kMaxCursors] = {};
};

class CoreImpl
{
public:
    // Repeated navigation presses: the first repeat after 500 ms, then every 150 ms.
    static constexpr uint32_t kRepeatDelay = 500;
    static constexpr uint32_t kRepeatInterval = 150;
    // Item paths of saved users hold at most this many items below the root.
    static constexpr int32_t kMaxPathDepth = 64;
    static constexpr const char* kCursorLayerName = "PostProcess:Gui2";

    // Copies the settings, keeps a reference to the root (and to the library's main and test
    // roots below it, when given), and starts every user disabled and locked (counts 1), cursor
    // shown, no repeat, no items; no channel is analog; input time 0; pointer mode off.
    static void Init(const CoreSettings& Settings, BaseItemImpl* Root, BaseItemImpl* Main = nullptr,
                     BaseItemImpl* Test = nullptr);
    // Disables every user (4 to 0) and unloads its cursor item, releases the chat maps, lets go
    // of the users' items and of the test, main and root items, then flushes the kill and pump
    // lists from their last entries: each item is unloaded and released without kind 1 or 2.
    static void Done();
    static bool IsInitialised();
    static const CoreSettings& GetSettings();
    static BaseItemImpl* GetRoot();
    static BaseItemImpl* GetMain();
    static BaseItemImpl* GetTest();

    // One GUI frame for all users, once per logical frame: the pump list (kind 0), the kill
    // list's two steps (kind 1, detach; kind 2, release), the layout, the input steps of all
    // users (the logical input time advances by kLogicalFrame first), the layout again and the
    // flip. Nothing before the core starts or after it stops. A pump started inside a pump is
    // reported ("!g_Pump && \"The gui is not re-entrant\"") and does nothing: the outer one walks
    // the lists by index.
    static void Pump();
    // The input steps of one frame for one user, without the lists, the layout or the input
    // time. A bad user is reported and nothing runs.
    static void PumpUser(int32_t UserIndex);
    // The kill list's two steps for the items queued now, as a pump runs them: a program that
    // stops between pumps calls this before Done, so that each killed item's handler gets its
    // final event and lets go of it.
    static void KillQueued();
    // Lays the tree out and registers its hit regions when something invalidated the layout.
    static void Relayout();

    // Pointer mode (true: the pointer moved last; false: navigation by buttons), for the GUI
    // and for each of the five users at once. The front end's FeSetPointerMode and
    // FeIsPointerMode call these.
    static void SetPointerMode(bool bPointerMode);
    static bool IsPointerMode();
    // False for a bad user.
    static bool IsPointerMode(int32_t UserIndex);

    // One logical frame of the input time.
    static constexpr uint32_t kLogicalFrame = 33;

    // The logical input time in milliseconds, which the auto-repeat reads.
    static void SetInputTime(uint32_t Milliseconds);
    static void AdvanceInputTime(uint32_t Milliseconds);
    static uint32_t GetInputTime();

    // The user whose row the front end's screen reads (0 after Init); the user manager writes its
    // discovery input there while nobody has joined.
    static void SetInputUser(int32_t UserIndex);
    static int32_t GetInputUser();

    // This frame's value of one channel of one user.
    static void SetInput(int32_t UserIndex, int32_t Channel, float Value);
    // Marks the channel analog for every user: it only ever sends value changes (kind 12).
    static void MarkAnalog(int32_t Channel);
    static bool IsAnalog(int32_t Channel);
    static void SetCursorVisible(int32_t UserIndex, bool bVisible);
    // True lowers the pointer hide count, false raises it; the pointer hits and draws while the
    // count is 0 or less.
    static void ShowPointer(int32_t UserIndex, bool bShow);
    // Raises or lowers the input lock count; the lock that makes it 1 ends the user's input.
    // A count below 0 is reported ("g_Users[UserIndex].m_InputLocks >= 0") and kept.
    static void LockInput(int32_t UserIndex, bool bLock);
    // LockInput for users 4 to 0.
    static void LockAllInput(bool bLock);
    // Disabling raises the disable count and locks the input when it becomes 1; enabling lowers
    // it and unlocks when it becomes 0. A count below 0 is reported
    // ("g_Users[UserIndex].m_Disable >= 0") and kept.
    static void Enable(int32_t UserIndex, bool bEnable);
    static bool IsEnabled(int32_t UserIndex);
    static bool IsInputLocked(int32_t UserIndex);

    static Ref<BaseItemImpl> GetHoverItem(int32_t UserIndex);
    static Ref<BaseItemImpl> GetFocusItem(int32_t UserIndex);
    static Ref<BaseItemImpl> GetCursorItem(int32_t UserIndex);
    static Vector2 GetCursorPosition(int32_t UserIndex);
    // The digital state (-1, 0, +1) this frame's DigitiseInput gave the channel.
    static int32_t GetState(int32_t UserIndex, int32_t Channel);

    // The user's counts, cursor flag, both frames of every channel (this frame's first) and the
    // paths of the hover and focus items, 4-byte values through the writer's byte order: 1,475
    // bytes and the two paths. A path is, from the item up: 1 and the item's id, until the root
    // or a 0 for a missing parent; a lone 0 is no item. The first failed write ends it.
    static HRESULT SaveUser(int32_t UserIndex, StreamWriter& Writer);
    // Reads what SaveUser wrote. Both frames come back in order, the repeat is cleared and the
    // items are found again by id from the root; a path whose top item has no parent is no item.
    // A failed read, a path naming a missing child or one deeper than kMaxPathDepth fails
    // (E_FAIL) and leaves the user as it was.
    static HRESULT LoadUser(int32_t UserIndex, StreamReader& Reader);

    // The frame's steps. Each takes one user, or runs for users 0 to 4.
    //
    // Channel values to states (-1, 0, +1), channels 85 to 0, and the cursor position from the
    // pointer channels, clamped to the pointer rectangle.
    static void DigitiseInput(int32_t UserIndex);
    static void DigitiseInput();
    // Hit-tests the cursor position; a new item under the pointer becomes the hover item and
    // takes the focus unless the focus keeps it (kind 4) or the item declines it (kind 5).
    static void UpdatePointer(int32_t UserIndex);
    static void UpdatePointer();
    // An enabled, unlocked user's focus goes to FindFocusable from the root; anyone else's to
    // none.
    static void UpdateDefaultFocus(int32_t UserIndex);
    static void UpdateDefaultFocus();
    // The user's prompt item (the text item named by the settings' PromptName, found in the
    // lists above the focus when it changes) shows the focus item's prompt text while the focus
    // has kBaseFlag_Prompt and the user is enabled; otherwise the empty text.
    static void UpdatePrompt(int32_t UserIndex);
    static void UpdatePrompt();
    // Sends the changes of channels 0 to 85 to the focus item as input events.
    static void DispatchInput(int32_t UserIndex);
    static void DispatchInput();
    // Draws the cursor item of the hover item's cursor kind at the cursor position, on the
    // cursor layer and without hit regions.
    static void DrawCursor(int32_t UserIndex);
    static void DrawCursor();
    // Ends the frame: this frame's states become the previous ones, and the values not written
    // next frame read 0.
    static void FlipInput(int32_t UserIndex);
    static void FlipInput();

    // Focus and hover.
    //
    // The item within Item's subtree that the user's focus should be on, or null: the first
    // focusable item found by following the lists' selections (from the selected child to the
    // last, then back down to the first).
    static BaseItemImpl* FindFocusable(int32_t UserIndex, BaseItemImpl* Item);
    // Moves the user's focus (null: none). Refused while the focus holds it (kBaseFlag_HoldFocus);
    // ignored for an item that cannot take the user's focus (it and every ancestor shown, active
    // and the user's; the item focusable). Ends the input at the old focus (kind 14 to active
    // channels), sends kind 8 to the old focus and kind 7 to the new one, and selects the path to
    // it in every list above.
    static void SetFocus(int32_t UserIndex, BaseItemImpl* Item);
    // Kind 11 to the old hover item, kind 9 to the new one.
    static void SetHover(int32_t UserIndex, BaseItemImpl* Item);

private:
    // Reported and false for a bad user.
    static bool CheckUser(int32_t UserIndex);
    static bool CheckChannel(int32_t Channel);
    // Releases to the focus item every active channel, makes the channels that are not analog
    // held until they come back near 0, and zeroes both frames' states.
    static void EndInput(int32_t UserIndex);
    static bool HasPointer();
    static bool IsNavigationChannel(int32_t Channel);
    // The select of the item under the pointer that comes with a press of a select-mask channel.
    static void SelectHover(int32_t UserIndex, int32_t Channel, int32_t State, float Value);
    static void SendInput(int32_t UserIndex, int32_t Kind, int32_t Channel, int32_t State, float Value);
    static void StartRepeat(int32_t UserIndex, int32_t Channel);
    static bool CanTakeFocus(int32_t UserIndex, BaseItemImpl* Item);
    static void SelectPathTo(int32_t UserIndex, BaseItemImpl* Item);
    static void ChangeCursor(int32_t UserIndex, int32_t Kind);
    // The pump's list steps.
    static void PumpListStep();
    static void AskKillStep(int32_t Count);
    static void FlushLists();
};

}  // namespace Gui
