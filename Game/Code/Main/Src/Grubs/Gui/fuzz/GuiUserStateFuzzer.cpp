// Saved GUI users of any bytes, loaded as snapshots and replays load them: the bytes follow a
// byte-order mark of either kind and go through LoadUser against a small fixed tree. Every input
// ends with a result, and a user that loads holds only items of the tree, runs a frame, and
// saves to bytes that load back to the same bytes.

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"

#include "XBase/QelPtr.h"
#include "XBase/StreamReader.h"
#include "XBase/StreamWriter.h"
#include "XBase/XMemStorage.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr int32_t kGuiStateUser = 1;

struct GuiStateTree
{
    Gui::Ref<Gui::GridItemImpl> Root;
    Gui::Ref<Gui::FormItemImpl> Menu;
    Gui::Ref<Gui::GridItemImpl> Sub;
    Gui::Ref<Gui::BaseItemImpl> Play;
    Gui::Ref<Gui::BaseItemImpl> Deep;
};

GuiStateTree& GuiStateFuzzTree()
{
    static GuiStateTree tree;
    return tree;
}

// An item of the class with a name, from a record of its base fields and empty lists.
template <class Item>
Gui::Ref<Item> GuiStateItem(const char* pszName, uint32_t Flags, uint32_t Trailing)
{
    Gui::DataFileWriter writer(std::endian::native);
    Gui::DataFileWriter::Record& record =
        writer.AddRecord(1).U32(Gui::Hash::Of(pszName)).U32(Flags).Byte(255).Byte(255).Float(100.0f).Float(50.0f).U32(5381);
    for (uint32_t i = 0; i < Trailing; ++i) record.U32(0);
    const std::string& bytes = record.GetContent();
    Gui::DataCursor cursor{reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), false};
    return Gui::Ref<Item>(new Item(cursor));
}

Gui::CoreSettings GuiStateSettings()
{
    Gui::CoreSettings settings;
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    settings.SelectMask = 1;
    settings.PointerXChannel = 84;
    settings.PointerYChannel = 85;
    settings.NavigateUpChannel = 10;
    settings.NavigateDownChannel = 11;
    settings.NavigateLeftChannel = 12;
    settings.NavigateRightChannel = 13;
    return settings;
}

// GuiRoot > Menu (a form) > Play, Sub > Deep.
void GuiStateBuildTree()
{
    GuiStateTree& tree = GuiStateFuzzTree();
    tree.Root = GuiStateItem<Gui::GridItemImpl>("GuiRoot", 0x43, 2);
    tree.Menu = GuiStateItem<Gui::FormItemImpl>("Menu", 0x8043, 3);
    tree.Sub = GuiStateItem<Gui::GridItemImpl>("Sub", 0x43, 2);
    tree.Play = GuiStateItem<Gui::BaseItemImpl>("Play", 0x7, 0);
    tree.Deep = GuiStateItem<Gui::BaseItemImpl>("Deep", 0x7, 0);
    tree.Root->Add(tree.Menu.Get());
    tree.Menu->Add(tree.Play.Get());
    tree.Menu->Add(tree.Sub.Get());
    tree.Sub->Add(tree.Deep.Get());
}

// Every input starts from the same core and the same selections.
void GuiStateRestart()
{
    GuiStateTree& tree = GuiStateFuzzTree();
    Gui::CoreImpl::Init(GuiStateSettings(), tree.Root.Get());
    for (int32_t u = 0; u < Gui::kMaxUsers; ++u) {
        tree.Root->SetUserIndex(u, -1);
        tree.Menu->SetUserIndex(u, -1);
        tree.Sub->SetUserIndex(u, -1);
    }
}

bool GuiStateInTree(const Gui::Ref<Gui::BaseItemImpl>& Item)
{
    const Gui::TreeItemImpl* p = Item.Get();
    while (p && p != GuiStateFuzzTree().Root.Get()) p = p->GetParent();
    return Item.IsEmpty() || p != nullptr;
}

std::string GuiStateBytes(XMemoryStream* pStream)
{
    XStreamStats stats{};
    XStreamMapping mapping{};
    pStream->Stat(&stats);
    pStream->GetMapping(&mapping);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

// The user's state, mark included.
std::string GuiStateSave(int32_t User, bool bSwap)
{
    const QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    StreamWriter writer;
    writer.Attach(pStream, bSwap);
    QelFuzzRequire(Gui::CoreImpl::SaveUser(User, writer) == S_OK, "a user saves to memory");
    return GuiStateBytes(pStream);
}

HRESULT GuiStateLoad(int32_t User, const std::string& bytes)
{
    const QelPtr<XMemoryStream> pStream(XMemoryStream::Create());
    pStream->SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    StreamReader reader;
    const HRESULT hr = reader.Attach(pStream);
    return XSUCCEEDED(hr) ? Gui::CoreImpl::LoadUser(User, reader) : hr;
}

void GuiStateWriteSeeds()
{
    if (!QelFuzzSeedsWanted()) return;
    GuiStateTree& tree = GuiStateFuzzTree();
    Gui::CoreImpl::Enable(0, true);
    Gui::CoreImpl::SetInput(0, 11, 1.0f);
    Gui::CoreImpl::SetInput(0, 84, 0.5f);
    Gui::CoreImpl::DigitiseInput(0);
    Gui::CoreImpl::SetFocus(0, tree.Play.Get());
    Gui::CoreImpl::SetHover(0, tree.Deep.Get());
    for (const bool bSwap : {false, true}) {
        const std::string saved = GuiStateSave(0, bSwap).substr(2);
        const std::string suffix = bSwap ? "-swapped" : "";
        QelFuzzWriteSeed("user" + suffix, saved);
        QelFuzzWriteSeed("user-cut" + suffix, saved.substr(0, saved.size() - 7));
    }
    // A hover path far too deep, and one whose top item has no parent.
    std::string deep = GuiStateSave(0, false).substr(2, 1475);
    for (int i = 0; i < 70; ++i) deep += std::string("\x01\x44\x33\x22\x11", 5);
    QelFuzzWriteSeed("user-path-too-deep", deep + std::string(1, '\0'));
    QelFuzzWriteSeed("user-path-parentless", deep.substr(0, 1475 + 5) + std::string(2, '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    Gui::ScreenImpl::Init({1024.0f, 576.0f}, {512.0f, 288.0f});
    GuiStateBuildTree();
    GuiStateRestart();
    GuiStateWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    for (const char* pszMark : {"\xFF\x00", "\x00\xFF"}) {
        GuiStateRestart();
        const std::string bytes = std::string(pszMark, 2) + std::string(reinterpret_cast<const char*>(pData), nSize);
        const HRESULT hr = GuiStateLoad(kGuiStateUser, bytes);
        QelFuzzRequire(hr == S_OK || hr == E_FAIL, "a load ends with success or the general failure");
        QelFuzzRequire(GuiStateInTree(Gui::CoreImpl::GetHoverItem(kGuiStateUser)), "a loaded hover item is in the tree");
        QelFuzzRequire(GuiStateInTree(Gui::CoreImpl::GetFocusItem(kGuiStateUser)), "a loaded focus item is in the tree");
        if (hr != S_OK) continue;

        const std::string saved = GuiStateSave(kGuiStateUser, false);
        QelFuzzRequire(GuiStateLoad(kGuiStateUser + 1, saved) == S_OK, "a saved user loads");
        QelFuzzRequire(GuiStateSave(kGuiStateUser + 1, false) == saved, "a loaded user saves to the same bytes");

        // A frame of the loaded user, whatever its counts, states and held channels.
        Gui::CoreImpl::SetInputTime(33);
        Gui::CoreImpl::SetInput(kGuiStateUser, 11, 1.0f);
        Gui::CoreImpl::DigitiseInput(kGuiStateUser);
        Gui::CoreImpl::UpdatePointer(kGuiStateUser);
        Gui::CoreImpl::UpdateDefaultFocus(kGuiStateUser);
        Gui::CoreImpl::DispatchInput(kGuiStateUser);
        Gui::CoreImpl::DrawCursor(kGuiStateUser);
        Gui::CoreImpl::FlipInput(kGuiStateUser);
        QelFuzzRequire(GuiStateInTree(Gui::CoreImpl::GetFocusItem(kGuiStateUser)), "the focus stays in the tree");
    }
    return 0;
}
