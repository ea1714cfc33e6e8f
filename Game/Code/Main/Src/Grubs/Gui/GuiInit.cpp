/*
 * Brings the GUI up and down in a fixed order. Init starts the kill and pump lists, builds the
 * root items in code and hands them to the core, then prepares the text, data and type libraries
 * and finally the screen. Done takes the core, pump and kill parts down in the reverse of their
 * start, and after them the type, data and text libraries.
 */
#include "Grubs/Gui/GuiInit.h"

#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiKillImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiPumpImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTestItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include <iterator>

namespace {

// Pairs a type id with the function that builds that class from a record. Both are compile-time
// constants, so the table needs no start-up code. TestItemImpl has no row, as Init builds it
// directly.
struct GuiFactoryRow
{
    uint32_t TypeId;
    Gui::TypeLibImpl::Factory pfnFactory;
};

// The item classes the GUI file may name, in the order they are registered (and removed
// backwards).
constexpr GuiFactoryRow kGuiFactories[] = {
    {Gui::BaseItemImpl::g_TypeId, &Gui::BaseItemImpl::Factory},
    {Gui::TextItemImpl::g_TypeId, &Gui::TextItemImpl::Factory},
    {Gui::IconItemImpl::g_TypeId, &Gui::IconItemImpl::Factory},
    {Gui::MeshItemImpl::g_TypeId, &Gui::MeshItemImpl::Factory},
    {Gui::ListItemImpl::g_TypeId, &Gui::ListItemImpl::Factory},
    {Gui::GridItemImpl::g_TypeId, &Gui::GridItemImpl::Factory},
    {Gui::FlowItemImpl::g_TypeId, &Gui::FlowItemImpl::Factory},
    {Gui::FormItemImpl::g_TypeId, &Gui::FormItemImpl::Factory},
};

// A root built in code: named, no cursor, the flags, the screen's full size.
void GuiNameRoot(Gui::BaseItemImpl& Item, const char* pszName, uint32_t Set, uint32_t Clear, Gui::Vector2 Size)
{
    Item.SetId(Gui::Hash::Of(pszName));
    Item.SetCursorIndex(-1);
    Item.SetFlags(Set, Clear);
    Item.SetSize(Size.x, Size.y);
}

}  // namespace

namespace Gui {

void Init(const CoreSettings& Settings)
{
    KillImpl::Init();
    PumpImpl::Init();

    // The local references hold the new items while they are named, linked and passed to the core.
    Ref<GridItemImpl> Root(new GridItemImpl);
    GuiNameRoot(*Root.Get(), "GuiRoot", kRootFlags, 0, Settings.Size);
    Ref<GridItemImpl> Main(new GridItemImpl);
    GuiNameRoot(*Main.Get(), "GuiMain", kRootFlags, 0, Settings.Size);
    Root->Add(Main.Get());
    Ref<TestItemImpl> Test(new TestItemImpl);
    GuiNameRoot(*Test.Get(), "GuiTest", kTestRootFlagsSet, kTestRootFlagsClear, Settings.Size);
    Root->Add(Test.Get());
    // Comes after both Add calls, so the core receives a tree that is already linked.
    CoreImpl::Init(Settings, Root.Get(), Main.Get(), Test.Get());
    ChatImpl::Init();
    TestItemImpl::SetChannels(Settings.NavigateUpChannel, Settings.NavigateDownChannel, Settings.NavigateLeftChannel,
                              Settings.NavigateRightChannel, Settings.SelectChannel, Settings.CancelChannel);

    TextLibImpl::Init();
    DataLibImpl::Init();
    // Emptied first, so the type library starts with just the rows added below, even if something
    // was registered earlier.
    TypeLibImpl::Clear();
    for (const GuiFactoryRow& Row : kGuiFactories) TypeLibImpl::Add(Row.TypeId, Row.pfnFactory);

    ScreenImpl::Init(Settings.Size, Settings.HalfSize);
}

void Done()
{
    ScreenImpl::FreeHitRegions();
    // Takes out the rows of this table only; the Clear further down drops types registered from
    // elsewhere.
    for (auto Row = std::rbegin(kGuiFactories); Row != std::rend(kGuiFactories); ++Row) TypeLibImpl::Remove(Row->TypeId);
    CoreImpl::Done();
    PumpImpl::Done();
    KillImpl::Done();
    // Repeated now that the core, pump and kill parts are down, so regions registered since the
    // first call go too.
    ScreenImpl::FreeHitRegions();
    TypeLibImpl::Clear();
    DataLibImpl::Done();
    TextLibImpl::Done();
}

}  // namespace Gui

Gui::Ref<Gui::GridItemImpl> FeGetGuiRootGrid()
{
    // Asks the core each time, so the result follows the current Init.
    return Gui::Ref<Gui::GridItemImpl>(Gui::CoreImpl::GetMain());
}
