#pragma once
// The logical GUI input linker: during a match, input reaches gameplay objects through the GUI.
// The linker puts a chain of invisible GUI items into that path, one per logical node (game,
// turn, camera man, creature manager, creature, gadget, payload), each the child of the one
// before, and lets gameplay objects attach handlers to the nodes. A handler registers once under
// a name and a key and is then linked to nodes; while linked it receives the node's events, the
// most recently linked first, until one handles the event. An event no handler of the payload
// node takes travels up the chain: payloads, gadgets (and their aids), creature, creature
// manager, turn, camera man, game.
//
// The linker also ticks the nodes once per game-time step and saves and restores its links in
// game-state snapshots. Its state is ordered (an ordered map by identity, links in link order),
// so a snapshot is the same bytes on every run.
//
// Identity of a registration: (hash of the name) << 32 | key. Misuse is reported and refused: a
// second registration of an identity, a link of an unregistered identity, a 17th link on a node,
// a user mask of 256 or more. Main thread only.

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiListItemImpl.h"

#include "XBase/QelTypes.h"

#include <cstdint>

class StreamReader;
class StreamWriter;

namespace LogicalGuiInput {

// The node indices. Nodes 6 to 9 have no item of their own: node 5's item dispatches them.
enum Node : uint32_t
{
    kNode_Game = 0,
    kNode_Turn = 1,
    kNode_CameraMan = 2,
    kNode_GrubMan = 3,
    kNode_Grub = 4,
    kNode_Gadget = 5,
    kNode_AimAid = 6,
    kNode_FuseAid = 7,
    kNode_TargetAid = 8,
    kNode_SelectAid = 9,
    kNode_Payload = 10,
    kNode_Count = 11
};

}  // namespace LogicalGuiInput

class Linker
{
public:
    enum Result : int32_t
    {
        kResult_Success = 0,
        kResult_KeyNotFound = 1,
    };

    static constexpr uint32_t kMaxLinks = 16;
    // The kinds of the linker's own base events.
    static constexpr int32_t kEvent_Tick = -1;
    static constexpr int32_t kEvent_Detach = -2;

    // The name hash of identities: h = 5381, then h = c XOR (h * 33) per byte.
    static uint32_t HashName(const char* pszName);
    static uint64_t MakeIdentity(const char* pszName, uint32_t uKey);

    static void Register(const char* pszName, uint32_t uKey, Gui::ItemHandler pfnHandler, uintptr_t uData);
    // Drops a registration when its object goes; links already made stay until unlinked.
    static void Unregister(const char* pszName, uint32_t uKey);
    static bool IsRegistered(const char* pszName, uint32_t uKey);

    static void Link(const char* pszName, uint32_t uNode, uint32_t uKey);
    // Calls the handler once more with a detach event (when the node has an item), then removes
    // the first link of the node with the key and hash. Nothing happens when there is none.
    static void Unlink(uint32_t uNode, uint32_t uKey, uint32_t uNameHash);
    static void UnlinkByName(const char* pszName, uint32_t uNode, uint32_t uKey);

    // Offers the event to the node's links, last linked first; true when one handled it. The
    // walk is over the links present when it starts; a link removed meanwhile is skipped.
    static bool Dispatch(uint32_t uNode, Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent);
    // A tick of kind -1 to nodes 0, 1, 3, 4, then 9 down to 5 (until one takes it), then 10,
    // once per game time; the first call always ticks.
    static void Tick(uint32_t uGameTime);

    // Builds the node items from the GUI record "BlankScreen" under the root (by default the
    // front end's root grid), keeping the registrations; the next tick goes whatever its time.
    // RemoveNodes drops the items (killed at the GUI's next frame) and their links, keeping the
    // registrations; Clear drops the items and the registrations.
    static void Setup();
    static void Setup(Gui::BaseItemImpl* pRoot);
    static void RemoveNodes();
    static void Clear();

    static void SetUserMask(uint32_t uNode, uint32_t uMask);
    static void AttachNodeItem(uint32_t uNode, Gui::BaseItemImpl* pItem);
    static Gui::Ref<Gui::BaseItemImpl> GetNodeItem(uint32_t uNode);
    static void AddGrubManItemTo(Gui::ListItemImpl* pList);
    static bool IsNodeEnabled(uint32_t uNode);
    static uint32_t GetLinkCount(uint32_t uNode);

    // Per node: enabled (1 byte), link count (u32), each link's identity (u64), in the stream's
    // byte order. Load reads the whole state first and applies it only when every count is at
    // most 16 and every identity is registered; otherwise it answers E_FAIL and changes nothing.
    static HRESULT Save(StreamWriter& Writer);
    static HRESULT Load(StreamReader& Reader);
};
