/*
 * Routes GUI events and game-time ticks to handlers that gameplay objects attach to logical nodes.
 * All state sits in one LinkerState: a map of registrations by identity, and per node an item, an
 * enabled flag and a list of links. A handler is registered first; Link then copies its function
 * and data into a node, and Dispatch offers events to those copies. Setup builds the items whose
 * handlers lead into Dispatch, and Load rebuilds links from saved identities by looking them up in
 * the registrations.
 */
#include "Grubs/Users/LogicalGuiInput.h"

#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiInit.h"

#include "XBase/QelAssert.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

using namespace LogicalGuiInput;

namespace {

struct LinkRegistration
{
    Gui::ItemHandler pfnHandler;
    uintptr_t uData;
};

// Holds copies of the registration's handler and data, so dispatching needs no map lookup and a
// link keeps working after its registration is dropped.
struct NodeLink
{
    uint32_t uKey;
    uint32_t uHash;
    Gui::ItemHandler pfnHandler;
    uintptr_t uData;
    // Tells a link apart from a later one with the same identity during a dispatch.
    uint64_t uSerial;

    uint64_t Identity() const { return (static_cast<uint64_t>(uHash) << 32) | uKey; }
};

struct LinkNode
{
    uint8_t bEnabled = 0;
    Gui::Ref<Gui::BaseItemImpl> Item;
    std::vector<NodeLink> Links;
};

// Indexed by node. The null entries are the nodes without an item; Setup hashes a name only for
// the nodes in its own order list.
constexpr const char* kLinkNodeNames[kNode_Count] = {"kNode_Game", "kNode_Turn", "kNode_CameraMan", "kNode_GrubMan",
                                                 "kNode_Grub", "kNode_Gadget", nullptr, nullptr, nullptr, nullptr,
                                                 "kNode_Payload"};

struct LinkerState
{
    std::map<uint64_t, LinkRegistration> g_Links;
    std::array<LinkNode, kNode_Count> g_Nodes;
    // Only ever counts up, and Clear does not reset it, so a link held by a running dispatch
    // cannot be mistaken for a later one. Load uses 0 as a placeholder, which no link in a node
    // carries.
    uint64_t g_NextSerial = 1;
    bool bTicked = false;
    uint32_t uLastTick = 0;
};

// A function-local static is built on first use, so a registration made during static
// initialisation of another source finds it ready.
LinkerState& LinkerGlobals()
{
    static LinkerState s_State;
    return s_State;
}

bool CheckLinkNode(uint32_t uNode)
{
    if (uNode < kNode_Count) return true;
    QelAssertFailed(__FILE__, __LINE__, "uNode < kNode_Count");
    return false;
}

// Items carry 0x2 exactly while their node is enabled.
void SetLinkNodeEnabled(LinkNode& node, bool bEnabled)
{
    node.bEnabled = bEnabled ? 1 : 0;
    if (!node.Item) return;
    if (bEnabled)
        node.Item->SetFlags(Gui::kBaseFlag_Active, 0);
    else
        node.Item->SetFlags(0, Gui::kBaseFlag_Active);
}

void ClearLinkNodes()
{
    for (LinkNode& node : LinkerGlobals().g_Nodes) {
        // The kill is queued while the reference is still held; releasing first would leave
        // nothing to queue. The links below go without a detach event, unlike in Unlink.
        node.Item.QueueKill();
        node.Item.Release();
        node.bEnabled = 0;
        node.Links.clear();
    }
}

// If a handler unlinks an identity and links it again during a dispatch, the new link has a new
// serial. The old copy is then skipped, and the new link waits for the next event.
bool IsStillLinked(const LinkNode& node, uint64_t uSerial)
{
    return std::any_of(node.Links.begin(), node.Links.end(), [uSerial](const NodeLink& l) { return l.uSerial == uSerial; });
}

// Each node item's handler: the dispatcher of its node. Node 5's item dispatches the gadget's
// aids first, then the gadget.
template <uint32_t Node>
bool LinkNodeHandler(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    // Keeps the item alive until the handlers return, since one of them may call RemoveNodes or
    // Clear.
    const Gui::Ref<Gui::BaseItemImpl> hold(pItem);
    if constexpr (Node == kNode_Gadget) {
        // Runs 9, 8, 7, 6, 5. The unsigned countdown ends because the lower bound is 5; with a
        // bound of 0 it would wrap and never stop.
        for (uint32_t uNode = kNode_SelectAid; uNode >= kNode_Gadget; --uNode)
            if (Linker::Dispatch(uNode, pItem, pEvent)) return true;
        return false;
    } else {
        return Linker::Dispatch(Node, pItem, pEvent);
    }
}

// A handler is given no node index, so each node with an item needs its own instance of the
// template. This turns the runtime index into that instance.
Gui::ItemHandler LinkNodeHandlerOf(uint32_t uNode)
{
    switch (uNode) {
    case kNode_Game: return &LinkNodeHandler<kNode_Game>;
    case kNode_Turn: return &LinkNodeHandler<kNode_Turn>;
    case kNode_CameraMan: return &LinkNodeHandler<kNode_CameraMan>;
    case kNode_GrubMan: return &LinkNodeHandler<kNode_GrubMan>;
    case kNode_Grub: return &LinkNodeHandler<kNode_Grub>;
    case kNode_Gadget: return &LinkNodeHandler<kNode_Gadget>;
    case kNode_Payload: return &LinkNodeHandler<kNode_Payload>;
    default: return nullptr;
    }
}

void AddLinkNodeChild(Gui::BaseItemImpl* pParent, Gui::BaseItemImpl* pChild)
{
    if (!pParent || !pChild) return;
    if (pParent->IsKindOf(Gui::ListItemImpl::g_TypeId))
        static_cast<Gui::ListItemImpl*>(pParent)->Add(pChild);
    else
        pChild->SetParent(pParent);
}

}  // namespace

uint32_t Linker::HashName(const char* pszName)
{
    return Gui::Hash::Of(pszName ? pszName : "");
}

// The hash fills the high half and the key the low half: hash 0x12345678 with key 5 gives
// 0x1234567800000005. Two names with equal hashes and the same key are one identity.
uint64_t Linker::MakeIdentity(const char* pszName, uint32_t uKey)
{
    return (static_cast<uint64_t>(HashName(pszName)) << 32) | uKey;
}

void Linker::Register(const char* pszName, uint32_t uKey, Gui::ItemHandler pfnHandler, uintptr_t uData)
{
    // try_emplace leaves an existing entry alone, so after a duplicate the first handler and data
    // stay in force.
    const bool bInserted = LinkerGlobals().g_Links.try_emplace(MakeIdentity(pszName, uKey), LinkRegistration{pfnHandler, uData}).second;
    if (!bInserted) QelAssertFailed(__FILE__, __LINE__, "g_Links.Search(Key, 0) == Linker::kResult_KeyNotFound");
}

void Linker::Unregister(const char* pszName, uint32_t uKey)
{
    // An unknown identity is ignored. Links keep their copied data, so an object that goes away
    // has to be unlinked from its nodes as well, and a snapshot that names the identity no longer
    // loads.
    LinkerGlobals().g_Links.erase(MakeIdentity(pszName, uKey));
}

bool Linker::IsRegistered(const char* pszName, uint32_t uKey)
{
    return LinkerGlobals().g_Links.count(MakeIdentity(pszName, uKey)) != 0;
}

void Linker::Link(const char* pszName, uint32_t uNode, uint32_t uKey)
{
    if (!CheckLinkNode(uNode)) return;
    const auto it = LinkerGlobals().g_Links.find(MakeIdentity(pszName, uKey));
    // A link without a registration would call no handler.
    if (it == LinkerGlobals().g_Links.end()) {
        QelAssertFailed(__FILE__, __LINE__, "Result == Linker::kResult_Success");
        return;
    }
    LinkNode& node = LinkerGlobals().g_Nodes[uNode];
    if (node.Links.size() >= kMaxLinks) {
        QelAssertFailed(__FILE__, __LINE__, "Size < 16");
        return;
    }
    // Nothing looks for duplicates: an identity linked twice to a node is offered each event
    // twice, unless a handler takes it first.
    node.Links.push_back({uKey, HashName(pszName), it->second.pfnHandler, it->second.uData, LinkerGlobals().g_NextSerial++});
    // This is what wakes the gadget and payload nodes, which Setup leaves disabled. Unlink does
    // not disable a node again, even when its last link goes.
    SetLinkNodeEnabled(node, true);
}

void Linker::Unlink(uint32_t uNode, uint32_t uKey, uint32_t uNameHash)
{
    if (!CheckLinkNode(uNode)) return;
    LinkNode& node = LinkerGlobals().g_Nodes[uNode];
    const auto Find = [&]() {
        return std::find_if(node.Links.begin(), node.Links.end(),
                            [&](const NodeLink& l) { return l.uKey == uKey && l.uHash == uNameHash; });
    };
    auto it = Find();
    if (it == node.Links.end()) return;
    // A copy, because the handler may link or unlink on this node, which can invalidate the
    // iterator.
    const NodeLink link = *it;
    if (const Gui::Ref<Gui::BaseItemImpl> pItem = node.Item) {
        // An item has one data slot shared by all links of its node, so the slot is set just
        // before each handler call.
        pItem->SetHandlerData(link.uData);
        Gui::BaseEventImpl detach(kEvent_Detach);
        if (link.pfnHandler) link.pfnHandler(pItem.Get(), &detach);
    }
    // The handler may have unlinked itself meanwhile.
    it = std::find_if(node.Links.begin(), node.Links.end(),
                      [&](const NodeLink& l) { return l.uSerial == link.uSerial; });
    if (it != node.Links.end()) node.Links.erase(it);
}

void Linker::UnlinkByName(const char* pszName, uint32_t uNode, uint32_t uKey)
{
    Unlink(uNode, uKey, HashName(pszName));
}

bool Linker::Dispatch(uint32_t uNode, Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    if (!CheckLinkNode(uNode)) return false;
    const LinkNode& node = LinkerGlobals().g_Nodes[uNode];
    if (!node.bEnabled) return false;
    // The mask belongs to the node's own item, so nodes 6 to 9, which Setup gives none, do no user
    // check here.
    if (node.Item && pEvent && pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId)) {
        const int32_t nUser = static_cast<const Gui::UserEventImpl*>(pEvent)->GetUser();
        // The range test comes first so that the shift stays within bits 0 to 7. A mask of 0x05
        // lets users 0 and 2 through and refuses user 1.
        if (nUser < 0 || nUser >= 8 || !(node.Item->GetUserMask() & (1u << nUser))) return false;
    }
    // Handlers may link and unlink while the walk runs, which would invalidate iterators into the
    // live list.
    const std::vector<NodeLink> links = node.Links;
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        if (!IsStillLinked(LinkerGlobals().g_Nodes[uNode], it->uSerial)) continue;
        if (pItem) pItem->SetHandlerData(it->uData);
        // Ticks pass through here too, so a handler that answers true to a tick keeps it from the
        // links made before its own.
        if (it->pfnHandler && it->pfnHandler(pItem, pEvent)) return true;
    }
    return false;
}

void Linker::Tick(uint32_t uGameTime)
{
    LinkerState& state = LinkerGlobals();
    // Only an equal time is held back: calls with 100, 100, 120 tick twice, and a smaller time
    // ticks as well. The flag lets a first call at time 0 through.
    if (state.bTicked && state.uLastTick == uGameTime) return;
    Gui::BaseEventImpl tick(kEvent_Tick);
    // The item is chosen apart from the node because nodes 6 to 9 are ticked with the gadget's
    // item. Without an item there is no tick, so nothing happens before Setup.
    const auto TickNode = [&](uint32_t uNode, uint32_t uItemNode) {
        const Gui::Ref<Gui::BaseItemImpl> pItem = state.g_Nodes[uItemNode].Item;
        return pItem && Dispatch(uNode, pItem.Get(), &tick);
    };
    for (uint32_t uNode : {kNode_Game, kNode_Turn, kNode_GrubMan, kNode_Grub}) TickNode(uNode, uNode);
    for (uint32_t uNode = kNode_SelectAid; uNode >= kNode_Gadget; --uNode)
        if (TickNode(uNode, kNode_Gadget)) break;
    TickNode(kNode_Payload, kNode_Payload);
    state.bTicked = true;
    state.uLastTick = uGameTime;
}

void Linker::Setup()
{
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    Setup(root.Get());
}

void Linker::Setup(Gui::BaseItemImpl* pRoot)
{
    ClearLinkNodes();
    // A new round's first tick goes, whatever time the last round ticked at.
    LinkerGlobals().bTicked = false;
    // This is the parent chain from the root down, not the index order: camera man comes before
    // turn. Events travel up it, so reordering it changes who is offered an event first.
    static constexpr uint32_t kOrder[] = {kNode_Game,  kNode_CameraMan, kNode_Turn,   kNode_GrubMan,
                                          kNode_Grub, kNode_Gadget,    kNode_Payload};
    static constexpr uint32_t c_uBlankScreen = Gui::Hash::Of("BlankScreen");
    Gui::BaseItemImpl* pParent = pRoot;
    for (uint32_t uNode : kOrder) {
        Gui::Ref<Gui::BaseItemImpl> pItem;
        Gui::BaseItem::Create(LinkNodeHandlerOf(uNode), pItem, c_uBlankScreen);
        // The parent stays as it was, so the next item joins the last one created and the chain
        // has no gap.
        if (!pItem) continue;
        AddLinkNodeChild(pParent, pItem.Get());
        pItem->SetId(Gui::Hash::Of(kLinkNodeNames[uNode]));
        pItem->SetFlags(0x84, 0);
        if (uNode != kNode_Game) pItem->SetCursorIndex(-1);
        LinkNode& node = LinkerGlobals().g_Nodes[uNode];
        node.Item = pItem;
        SetLinkNodeEnabled(node, uNode != kNode_Gadget && uNode != kNode_Payload);
        pParent = pItem.Get();
    }
}

void Linker::RemoveNodes()
{
    ClearLinkNodes();
}

void Linker::Clear()
{
    ClearLinkNodes();
    LinkerGlobals().g_Links.clear();
    LinkerGlobals().bTicked = false;
}

// One bit for each of eight users, so 255 is the highest mask. It is stored in the item alone:
// without an item it is dropped, and a mask set before Setup does not carry over to the new items.
void Linker::SetUserMask(uint32_t uNode, uint32_t uMask)
{
    if (!CheckLinkNode(uNode)) return;
    if (uMask >= 256) {
        QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
        return;
    }
    if (Gui::BaseItemImpl* pItem = LinkerGlobals().g_Nodes[uNode].Item.Get()) pItem->SetUserMask(uMask);
}

// Puts an item made elsewhere on a node. The node's links stay, the item it replaces is not queued
// for a kill, and null disables the node.
void Linker::AttachNodeItem(uint32_t uNode, Gui::BaseItemImpl* pItem)
{
    if (!CheckLinkNode(uNode)) return;
    LinkNode& node = LinkerGlobals().g_Nodes[uNode];
    node.Item.Assign(pItem);
    node.bEnabled = pItem ? 1 : 0;
}

Gui::Ref<Gui::BaseItemImpl> Linker::GetNodeItem(uint32_t uNode)
{
    return CheckLinkNode(uNode) ? LinkerGlobals().g_Nodes[uNode].Item : Gui::Ref<Gui::BaseItemImpl>();
}

void Linker::AddGrubManItemTo(Gui::ListItemImpl* pList)
{
    Gui::BaseItemImpl* pItem = LinkerGlobals().g_Nodes[kNode_GrubMan].Item.Get();
    if (pList && pItem) pList->Add(pItem);
}

bool Linker::IsNodeEnabled(uint32_t uNode)
{
    return CheckLinkNode(uNode) && LinkerGlobals().g_Nodes[uNode].bEnabled != 0;
}

uint32_t Linker::GetLinkCount(uint32_t uNode)
{
    return CheckLinkNode(uNode) ? static_cast<uint32_t>(LinkerGlobals().g_Nodes[uNode].Links.size()) : 0;
}

// Writes 5 bytes for each of the 11 nodes plus 8 for each link: 55 bytes with no links, 79 with
// three. Handler and data are left out because pointers mean nothing to another run.
HRESULT Linker::Save(StreamWriter& Writer)
{
    for (const LinkNode& node : LinkerGlobals().g_Nodes) {
        HRESULT hr = Writer.WriteValue(node.bEnabled);
        const uint32_t uCount = static_cast<uint32_t>(node.Links.size());
        if (XSUCCEEDED(hr)) hr = Writer.WriteValue(uCount);
        for (const NodeLink& link : node.Links) {
            const uint64_t uIdentity = link.Identity();
            if (XSUCCEEDED(hr)) hr = Writer.WriteValue(uIdentity);
        }
        if (XFAILED(hr)) return hr;
    }
    return S_OK;
}

// The objects named in the snapshot have to be registered before this runs, since handler and data
// come from their registrations.
HRESULT Linker::Load(StreamReader& Reader)
{
    struct LoadedNode
    {
        uint8_t bEnabled = 0;
        std::vector<NodeLink> Links;
    };
    // The whole state is read and checked before any node changes.
    std::array<LoadedNode, kNode_Count> loaded;
    for (LoadedNode& node : loaded) {
        uint32_t uCount = 0;
        if (XFAILED(Reader.ReadValue(node.bEnabled)) || XFAILED(Reader.ReadValue(uCount))) return E_FAIL;
        // Checked before the loop, so a damaged count cannot drive a long run of reads.
        if (uCount > kMaxLinks) return E_FAIL;
        for (uint32_t i = 0; i < uCount; ++i) {
            uint64_t uIdentity = 0;
            if (XFAILED(Reader.ReadValue(uIdentity))) return E_FAIL;
            const auto it = LinkerGlobals().g_Links.find(uIdentity);
            if (it == LinkerGlobals().g_Links.end()) return E_FAIL;
            // Splits the identity back into key (low half) and hash (high half).
            node.Links.push_back({static_cast<uint32_t>(uIdentity), static_cast<uint32_t>(uIdentity >> 32),
                                  it->second.pfnHandler, it->second.uData, 0});
        }
    }
    for (uint32_t uNode = 0; uNode < kNode_Count; ++uNode) {
        LinkNode& node = LinkerGlobals().g_Nodes[uNode];
        node.Links.clear();
        // Links go back in saved order, oldest first, so the newest is still offered events first.
        // The links they replace get no detach event.
        for (NodeLink& link : loaded[uNode].Links) {
            link.uSerial = LinkerGlobals().g_NextSerial++;
            node.Links.push_back(link);
        }
        SetLinkNodeEnabled(node, loaded[uNode].bEnabled != 0);
        // The call above reduces the flag to 0 or 1. Storing the loaded byte again means the next
        // Save writes the same byte that was read.
        node.bEnabled = loaded[uNode].bEnabled;
    }
    return S_OK;
}
