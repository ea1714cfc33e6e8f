#pragma once
// Screen names to screen handlers, and the front end's item types to their factories.
//
// The screen table is fixed: one row per screen name the front end knows, in registration order,
// each with the handler class it gets, the values its constructor takes after the parent and the
// name, and the creator that makes it. A row whose class is not built yet has no creator: its
// screen gets a plain FeBaseScreenHandler, after one report per row ("FeScreenFactory: the screen
// handler <Class> of <Screen> is not part of this build"). A screen the GUI file holds but the table
// does not name gets a plain FeBaseScreenHandler too, so that screens made only of data need no
// code. The item type table lists the front-end classes of the GUI file by type name; rows without
// a factory are skipped.
//
// The run-time screen table is filled by RegisterScreens (emptied first, so rows never double) and
// emptied by UnregisterItemTypes. Module state, main thread only.

#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include <cstdint>
#include <span>

class FeBaseScreenHandler;

// The values a row passes to its class's constructor after the parent and the name.
struct FeScreenArgs
{
    int32_t nFirst = 0;
    int32_t nSecond = 0;
    const char* pszText = nullptr;
};

using FeScreenCreator = FeBaseScreenHandler* (*)(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName,
                                                 const FeScreenArgs& Args);

struct FeScreenRow
{
    const char* pszScreen;
    const char* pszHandlerClass;
    FeScreenCreator pfnCreator;  // null until the class is built
    FeScreenArgs Args;
};

struct FeItemTypeRow
{
    const char* pszType;
    Gui::TypeLibImpl::Factory pfnFactory;  // null until the class is built
};

namespace FeScreenFactory {

inline constexpr uint32_t kScreenRowCount = 72;
inline constexpr uint32_t kItemTypeRowCount = 19;

std::span<const FeScreenRow> GetScreenRows();
std::span<const FeItemTypeRow> GetItemTypeRows();

// The handler of the named screen, its item made under the parent: the first run-time row of the
// name, else a plain handler when the GUI file holds the record, else null after the report
// "false && \"attempt to create a screen that does't exist in the gui data file\"". A handler whose
// item did not build is deleted and the answer is null.
FeBaseScreenHandler* Create(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t uName);

// The item types with a factory join the GUI's type library in table order, then RegisterScreens.
void RegisterItemTypes();
void RegisterScreens();
// Empties the run-time table, then the item types leave the type library.
void UnregisterItemTypes();
uint32_t GetScreenCount();
// The creator of the run-time row of the name (tests give a row a creator of their own); nothing
// when no row has the name.
void SetCreator(uint32_t uName, FeScreenCreator pfnCreator);
// Whether the run-time row of the name has a creator: its screen gets its own handler. Entries
// that lead to screens of classes not built yet ask it to show themselves disabled.
bool HasHandler(uint32_t uName);

}  // namespace FeScreenFactory
