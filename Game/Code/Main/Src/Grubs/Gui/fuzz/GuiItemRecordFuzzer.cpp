// Item records of any bytes, built into items as the shipped "data:/FrontEnd.gui" would have
// them built (the GUI's classes and the front end's screen, button, panel, creature, scroll list and entries). The first byte picks a registered item class (its low seven bits) and the file's
// byte order (its top bit); the remaining bytes are the record's content after its type and
// handler ids, in a one-record file written by the GUI file writer. Each input starts the GUI;
// the item is created, shown, sized and drawn at the headless screen (a form after navigating
// from each of its pages), then lives under "GuiMain" for two pumps with user 0 enabled. A scroll
// list is first filled with 0, 1 or 12 entries (by the input's length), as screens fill it. No
// read of any factory, nested ones included, leaves the record; every entry of a list ends in a
// cell of its grid or unplaced; and the GUI's end leaves nothing.

#include "Grubs/FrontEnd/FeAnimMeshImpl.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeMenuUniformItem.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/FrontEnd/FeReplayButton.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/FrontEnd/FeTextButton.h"
#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeGrubOpButtonImpl.h"
#include "Grubs/FrontEnd/FeItemButton.h"
#include "Grubs/FrontEnd/GadgetButton.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiKillImpl.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiPumpImpl.h"
#include "Grubs/Gui/GuiScreenImpl.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextTableWriter.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// The id of the record made from the input's bytes, used both when the record is written and when
// its item is created. The file also carries the entry record, so the two ids have to differ.
const uint32_t kGuiFuzzItemId = Gui::Hash::Of("FuzzedItem");
// The entry every fuzzed scroll list is filled with.
const uint32_t kGuiFuzzEntryId = Gui::Hash::Of("FuzzedEntry");

// The factory, checked: whatever it reads stays inside the record it was given.
template <Gui::TypeLibImpl::Factory pfnFactory>
Gui::ObjectImpl* GuiFuzzChecked(Gui::DataCursor& Cursor)
{
    // Both ends are taken before the call because the factory moves the cursor as it reads.
    // Reading n bytes must move m_Data forward by n and shrink m_Size by n, so their sum stays
    // put: of a 20-byte record at p, reading 8 leaves p + 8 and 12, still ending at p + 20.
    const uint8_t* pStart = Cursor.m_Data;
    const uint8_t* pEnd = Cursor.m_Data + Cursor.m_Size;
    // The wrapped factory is a template argument, so each wrapper is a plain function of the
    // Factory type and fits the type library with no state of its own.
    Gui::ObjectImpl* pObject = pfnFactory(Cursor);
    QelFuzzRequire(pStart <= Cursor.m_Data && Cursor.m_Data + Cursor.m_Size == pEnd, "no read leaves the record");
    return pObject;
}

// A row of the class table. Its index is what an input's first byte selects, so moving or
// inserting rows changes which class a stored input builds. Seven bits reach 128 rows at most.
struct GuiFuzzClass
{
    // The key the checked factory is registered under, and the type id given to the input's
    // record.
    uint32_t TypeId;
    Gui::TypeLibImpl::Factory pfnFactory;
};

// Every item class with a factory; the item classes add theirs here.
const GuiFuzzClass kGuiFuzzClasses[] = {
    {Gui::BaseItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::BaseItemImpl::Factory>},
    {Gui::ListItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::ListItemImpl::Factory>},
    {Gui::GridItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::GridItemImpl::Factory>},
    {Gui::FormItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::FormItemImpl::Factory>},
    {Gui::TextItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::TextItemImpl::Factory>},
    {Gui::IconItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::IconItemImpl::Factory>},
    {Gui::MeshItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::MeshItemImpl::Factory>},
    {Gui::FlowItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::FlowItemImpl::Factory>},
    {Gui::VideoItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::VideoItemImpl::Factory>},
    {Gui::TextEditItemImpl::g_TypeId, &GuiFuzzChecked<&Gui::TextEditItemImpl::Factory>},
    {FeBaseScreen::g_TypeId, &GuiFuzzChecked<&FeBaseScreen::Factory>},
    {FeButtonItemImpl::g_TypeId, &GuiFuzzChecked<&FeButtonItemImpl::Factory>},
    {FeMultiStateButton::g_TypeId, &GuiFuzzChecked<&FeMultiStateButton::Factory>},
    {Gui::Hash::Of("FeWeaponPanelScreen"), &GuiFuzzChecked<&FeWeaponPanelScreen::Factory>},
    {FeAnimMeshImpl::g_TypeId, &GuiFuzzChecked<&FeAnimMeshImpl::Factory>},
    {FeGrubItemImpl::g_TypeId, &GuiFuzzChecked<&FeGrubItemImpl::Factory>},
    {FeScrollParent::g_TypeId, &GuiFuzzChecked<&FeScrollParent::Factory>},
    {FeScrollSpeechbankItem::g_TypeId, &GuiFuzzChecked<&FeScrollSpeechbankItem::Factory>},
    {FeScrollUniformItem::g_TypeId, &GuiFuzzChecked<&FeScrollUniformItem::Factory>},
    {FeMenuUniformItem::g_TypeId, &GuiFuzzChecked<&FeMenuUniformItem::Factory>},
    {FeTeamButton::g_TypeId, &GuiFuzzChecked<&FeTeamButton::Factory>},
    {FeTextButton::g_TypeId, &GuiFuzzChecked<&FeTextButton::Factory>},
    {FeReplayButton::g_TypeId, &GuiFuzzChecked<&FeReplayButton::Factory>},
    {GadgetButton::g_TypeId, &GuiFuzzChecked<&GadgetButton::Factory>},
    {Gui::Hash::Of("FeItemButton"), &GuiFuzzChecked<&FeItemButton::Factory>},
    {FeAudioButton::g_TypeId, &GuiFuzzChecked<&FeAudioButton::Factory>},
    {FeGrubOpButtonImpl::g_TypeId, &GuiFuzzChecked<&FeGrubOpButtonImpl::Factory>},
};
// The divisor that folds the selector's low seven bits into the table. With the present 27 rows, a
// first byte of 0x1F is 31, and 31 % 27 picks row 4, the text item. Adding a row changes what such
// larger selectors pick.
constexpr size_t kGuiFuzzClassCount = sizeof(kGuiFuzzClasses) / sizeof(kGuiFuzzClasses[0]);

// Lays a seed out as the test function reads it: the selector, then the record's content. The
// content is already in its writer's byte order, so the selector's top bit has to agree with that
// order or the fields are read with their bytes swapped.
std::string GuiFuzzSeed(uint8_t uSelector, const Gui::DataFileWriter::Record& content)
{
    // The count-and-character constructor keeps a selector of 0 as a real byte; a C string would
    // end there and lose it.
    return std::string(1, static_cast<char>(uSelector)) + content.GetContent();
}

void GuiFuzzWriteBaseSeeds()
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        Gui::DataFileWriter writer(order);
        // The class bits stay 0 here, so these seeds rely on the base item being the first row of
        // the table. The other seed writers look their row up.
        const uint8_t uOrderBit = order == std::endian::big ? 0x80 : 0x00;
        const char* pszOrder = order == std::endian::big ? "big" : "little";
        // Id, flags, two bytes, width, height and a text id: the same order of fields that
        // GuiFuzzBase writes.
        const Gui::DataFileWriter::Record& shown =
            writer.AddRecord(1).U32(kGuiFuzzItemId).U32(0x33).Byte(255).Byte(3).Float(200.0f).Float(100.0f).TextId("Gui.Prompt");
        QelFuzzWriteSeed(std::string("base-") + pszOrder, GuiFuzzSeed(uOrderBit, shown));
        // Extreme values in the same fields: no name, all flags set, a negative width and a height
        // of 1e30. The last number lies past the base fields and leaves four bytes over.
        const Gui::DataFileWriter::Record& odd =
            writer.AddRecord(2).U32(0).U32(0xFFFFFFFF).Byte(0).Byte(255).Float(-1.0f).Float(1e30f).U32(5381).U32(7);
        QelFuzzWriteSeed(std::string("base-odd-") + pszOrder, GuiFuzzSeed(uOrderBit, odd));
    }
    Gui::DataFileWriter writer;
    // The content stops after the id and the flags, eight bytes in, so the remaining base fields
    // have nothing to read.
    QelFuzzWriteSeed("base-short", GuiFuzzSeed(0, writer.AddRecord(3).U32(kGuiFuzzItemId).U32(0x3)));
}

// The selector of a class of the table.
uint8_t GuiFuzzSelector(uint32_t TypeId, std::endian order)
{
    // The search has no end test, so TypeId must be one the table holds. A seed for a new class
    // needs its row added first.
    size_t i = 0;
    while (kGuiFuzzClasses[i].TypeId != TypeId) ++i;
    // The reverse of the test function's decoding. The grid item is row 2, so a big-endian grid
    // seed starts with 0x82; masking with 0x7F gives 2 again and the top bit gives the order.
    return static_cast<uint8_t>(i | (order == std::endian::big ? 0x80 : 0x00));
}

// Writes the 22 bytes of base fields an item's content begins with, at a fixed size of 40 x 20,
// and returns the record so the class's own fields can follow. Calls nest, since an inner call has
// appended its bytes before the outer one starts.
Gui::DataFileWriter::Record& GuiFuzzBase(Gui::DataFileWriter::Record& record, const char* pszName, uint32_t Flags)
{
    return record.U32(Gui::Hash::Of(pszName)).U32(Flags).Byte(255).Byte(255).Float(40.0f).Float(20.0f).U32(5381);
}

// A child inside a list carries its type and handler ids in the parent's content, ahead of its
// base fields. The top record gets its ids from AddItem instead, which is why seeds of a leaf
// class start with GuiFuzzBase and not with this.
Gui::DataFileWriter::Record& GuiFuzzLeaf(Gui::DataFileWriter::Record& record, const char* pszName)
{
    return GuiFuzzBase(record.U32(Gui::BaseItemImpl::g_TypeId).U32(5381), pszName, 0x7);
}

void GuiFuzzWriteListSeeds()
{
    // A list's content is its base fields, the number of children, the children one after another,
    // the number of layouts and then three floats for each layout. A form adds a navigation map
    // after the layouts. The seeds below follow this order, and the odd ones break one count at a
    // time.
    const uint32_t kList = Gui::ListItemImpl::g_TypeId;
    const uint32_t kGrid = Gui::GridItemImpl::g_TypeId;
    const uint32_t kForm = Gui::FormItemImpl::g_TypeId;
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        const std::string suffix = order == std::endian::big ? "-big" : "-little";
        Gui::DataFileWriter writer(order);
        // A stacking grid holding a grid and a leaf, both placed.
        Gui::DataFileWriter::Record& nested = GuiFuzzBase(writer.AddRecord(1), "Outer", 0x443).U32(2);
        // Children are written depth first. "Inner" announces one child, writes "Deep" and closes
        // with its own single layout before the next child of "Outer" starts; a missing layout
        // count here would make the reader take the following child's type id for it.
        GuiFuzzLeaf(GuiFuzzBase(nested.U32(kGrid).U32(5381), "Inner", 0x243).U32(1), "Deep").U32(1).Float(1.0f).Float(2.0f).Float(45.0f);
        // The second child of "Outer", then the two layouts that belong to "Outer" itself, six
        // floats in all.
        GuiFuzzLeaf(nested, "Leaf").U32(2).Float(0.0f).Float(0.0f).Float(0.0f).Float(5.0f).Float(6.0f).Float(90.0f);
        QelFuzzWriteSeed("grid-nested" + suffix, GuiFuzzSeed(GuiFuzzSelector(kGrid, order), nested));
        // More layout entries than children.
        Gui::DataFileWriter::Record& over = GuiFuzzLeaf(GuiFuzzBase(writer.AddRecord(2), "Over", 0x3).U32(1), "Only").U32(3);
        // Nine floats are exactly the three layouts announced, so the record's length is right and
        // only the match with the single child is off.
        for (int i = 0; i < 9; ++i) over.Float(static_cast<float>(i));
        QelFuzzWriteSeed("list-layouts-over" + suffix, GuiFuzzSeed(GuiFuzzSelector(kList, order), over));
        // A form whose map links its two pages and a target that is no descendant.
        Gui::DataFileWriter::Record& form = GuiFuzzBase(writer.AddRecord(3), "Form", 0x3).U32(2);
        GuiFuzzLeaf(form, "PageA");
        // After the last page come zero layouts and then the number of map entries, two.
        GuiFuzzLeaf(form, "PageB").U32(0).U32(2);
        // A map entry is six ids: the page it is for, then five targets. "PageA" leads to "PageB",
        // to a name no item in the record has, and to the form itself.
        form.U32(Gui::Hash::Of("PageA")).U32(0).U32(Gui::Hash::Of("PageB")).U32(5381).U32(Gui::Hash::Of("Nowhere")).U32(Gui::Hash::Of("Form"));
        // The way back: "PageB" names "PageA" as its first target and leaves the other four at
        // zero.
        form.U32(Gui::Hash::Of("PageB")).U32(Gui::Hash::Of("PageA")).U32(0).U32(0).U32(0).U32(0);
        QelFuzzWriteSeed("form-map" + suffix, GuiFuzzSeed(GuiFuzzSelector(kForm, order), form));
    }
    Gui::DataFileWriter writer;
    const uint8_t uList = GuiFuzzSelector(kList, std::endian::little);
    // Announces 0xFFFFFFFF children and supplies one, so a reader cannot trust the count to size
    // storage or to end its loop.
    QelFuzzWriteSeed("list-hostile-children", GuiFuzzSeed(uList, GuiFuzzLeaf(GuiFuzzBase(writer.AddRecord(1), "L", 0x3).U32(0xFFFFFFFF), "C")));
    // Announces 0x7FFFFFFF layouts but holds a single float, less than one layout. At 12 bytes a
    // layout the announced size does not fit in 32 bits.
    QelFuzzWriteSeed("list-hostile-layouts", GuiFuzzSeed(uList, GuiFuzzLeaf(GuiFuzzBase(writer.AddRecord(2), "L", 0x3).U32(1), "C").U32(0x7FFFFFFF).Float(1.0f)));
    // The child's type id is one without a factory. The list around it still has to build, as the
    // test function requires an item from any record.
    QelFuzzWriteSeed("list-unknown-class",
                     GuiFuzzSeed(uList, GuiFuzzBase(GuiFuzzBase(writer.AddRecord(3), "L", 0x3).U32(1).U32(0x12345678).U32(5381), "C", 0).U32(0)));
    Gui::DataFileWriter::Record& deep = GuiFuzzBase(writer.AddRecord(4), "L", 0x3).U32(1);
    // With the list before the loop this makes 71 lists, one inside the other, and the leaf below
    // them is level 72. No layout counts follow the leaf, so the record ends at the deepest point.
    for (int i = 0; i < 70; ++i) GuiFuzzBase(deep.U32(kList).U32(5381), "L", 0x3).U32(1);
    QelFuzzWriteSeed("list-too-deep", GuiFuzzSeed(uList, GuiFuzzLeaf(deep, "C")));
    // The map announces 0xFFFFFFF0 entries and nothing follows. At 24 bytes an entry the product
    // overflows 32 bits.
    QelFuzzWriteSeed("form-hostile-entries",
                     GuiFuzzSeed(GuiFuzzSelector(kForm, std::endian::little), GuiFuzzLeaf(GuiFuzzBase(writer.AddRecord(5), "F", 0x3).U32(1), "C").U32(0).U32(0xFFFFFFF0)));
}

// The leaf items' records and a flow, in both byte orders, and names longer than their records.
void GuiFuzzWriteLeafSeeds()
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        const std::string suffix = order == std::endian::big ? "-big" : "-little";
        Gui::DataFileWriter writer(order);
        // Names in these records are a 32-bit length followed by that many characters, with no
        // terminator, so each number given before Bytes has to match the characters written.
        Gui::DataFileWriter::Record& text = GuiFuzzBase(writer.AddRecord(1), "Label", 0xC3).U32(4).Bytes("Font", 4);
        text.TextId("Gui.Prompt").Byte(24).Colour(255, 1, 2, 3).Colour(255, 4, 5, 6).Colour(128, 0, 0, 0).U32(Gui::g_LeftAlignId);
        QelFuzzWriteSeed("text" + suffix, GuiFuzzSeed(GuiFuzzSelector(Gui::TextItemImpl::g_TypeId, order), text));
        Gui::DataFileWriter::Record& icon = GuiFuzzBase(writer.AddRecord(2), "Icon", 0x13).U32(4).Bytes("Flag", 4);
        icon.Float(0.5f).Float(2.0f).U32(0x102).Colour(255, 10, 20, 30);
        QelFuzzWriteSeed("icon" + suffix, GuiFuzzSeed(GuiFuzzSelector(Gui::IconItemImpl::g_TypeId, order), icon));
        Gui::DataFileWriter::Record& mesh = GuiFuzzBase(writer.AddRecord(3), "Mesh", 0x10003).Float(2.0f).Float(0.0f);
        // A mesh holds two names after its two floats. The second may be empty, as in the button
        // seeds below, where a length of 0 stands in its place.
        mesh.U32(5).Bytes("Crate", 5).U32(4).Bytes("Spin", 4);
        QelFuzzWriteSeed("mesh" + suffix, GuiFuzzSeed(GuiFuzzSelector(Gui::MeshItemImpl::g_TypeId, order), mesh));
        // A flow is a list followed by a text id. The child's name matters: the "Gui.Flow" text in
        // GuiFuzzTextTable refers to "Corner" twice, and renaming either side would leave those
        // references without an item.
        Gui::DataFileWriter::Record& flow = GuiFuzzLeaf(GuiFuzzBase(writer.AddRecord(4), "Flow", 0x3).U32(1), "Corner").U32(0);
        flow.TextId("Gui.Flow");
        QelFuzzWriteSeed("flow" + suffix, GuiFuzzSeed(GuiFuzzSelector(Gui::FlowItemImpl::g_TypeId, order), flow));
        Gui::DataFileWriter::Record& video = GuiFuzzBase(writer.AddRecord(5), "Video", 0x3).U32(5).Bytes("Intro", 5);
        video.U32(640).U32(360).Byte(1).Byte(0);
        QelFuzzWriteSeed("video" + suffix, GuiFuzzSeed(GuiFuzzSelector(Gui::VideoItemImpl::g_TypeId, order), video));
        Gui::DataFileWriter::Record& edit = GuiFuzzBase(writer.AddRecord(6), "Edit", 0x47).TextId("Gui.Prompt").Byte(18);
        edit.Colour(255, 1, 2, 3).Colour(0, 0, 0, 0).U32(Gui::g_RightAlignId).U32(16);
        QelFuzzWriteSeed("text-edit" + suffix, GuiFuzzSeed(GuiFuzzSelector(Gui::TextEditItemImpl::g_TypeId, order), edit));
    }
    Gui::DataFileWriter writer;
    // The length is 0xFFFFFFF0 with four characters behind it. The characters begin at byte 26 of
    // the content, and 26 + 0xFFFFFFF0 wraps to 10 in 32 bits, which would look like a position
    // inside the record. A bounds test therefore has to compare the length with what is left.
    QelFuzzWriteSeed("text-long-name", GuiFuzzSeed(GuiFuzzSelector(Gui::TextItemImpl::g_TypeId, std::endian::little),
                                                   GuiFuzzBase(writer.AddRecord(1), "Label", 0x3).U32(0xFFFFFFF0).Bytes("Font", 4)));
}

// A screen's own fields after an empty form: dialog flag, background name, focus, placement, then
// the fragment room M, the count N and as many bounds and records as given.
Gui::DataFileWriter::Record& GuiFuzzScreen(Gui::DataFileWriter::Record& record, uint32_t uNameLength, uint32_t uMax,
                                           uint32_t uCount, uint32_t uBounds, uint32_t uRecords)
{
    // The form part: one child, "Focus", then zero layouts and zero map entries. The screen's own
    // fields can only be found if both of these zeros are present.
    GuiFuzzBase(record, "Screen", 0x8003).U32(1);
    GuiFuzzLeaf(record, "Focus").U32(0).U32(0);
    // Five characters are written whatever uNameLength says, so a length other than 5 makes the
    // name run on into the fields after it. The id names the child written above.
    record.Byte(1).U32(uNameLength).Bytes("Scene", 5).U32(Gui::Hash::Of("Focus"));
    record.Float(1.0f).Float(2.0f).Float(3.0f).Float(90.0f).Float(-45.0f).U32(uMax).U32(uCount);
    // The bounds rise in steps of 100 from 0. How many are written is set apart from uMax and
    // uCount, so a seed can announce more than it holds. The well-formed seeds write one bound
    // more than the room and as many records as the room, even when the count is lower.
    for (uint32_t i = 0; i < uBounds; ++i) record.Float(100.0f * static_cast<float>(i));
    for (uint32_t i = 0; i < uRecords; ++i) record.Float(1.0f).Float(2.0f).Float(3.0f).Float(30.0f);
    return record;
}

void GuiFuzzWriteScreenSeeds()
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        const std::string suffix = order == std::endian::big ? "-big" : "-little";
        Gui::DataFileWriter writer(order);
        // Room for two fragments with one in use: three bounds and two records are still written,
        // since the unused place takes up bytes too.
        QelFuzzWriteSeed("screen" + suffix,
                         GuiFuzzSeed(GuiFuzzSelector(FeBaseScreen::g_TypeId, order), GuiFuzzScreen(writer.AddRecord(1), 5, 2, 1, 3, 2)));
    }
    Gui::DataFileWriter writer;
    const uint8_t uScreen = GuiFuzzSelector(FeBaseScreen::g_TypeId, std::endian::little);
    // The count, 9, exceeds the room, 7, while the bounds and records match the room. A reader
    // that loops to the count would go two past what the room allows.
    QelFuzzWriteSeed("screen-counts-beyond", GuiFuzzSeed(uScreen, GuiFuzzScreen(writer.AddRecord(1), 5, 7, 9, 8, 7)));
    // The room is 0xFFFFFFFF, so the number of bounds, one more than the room, wraps to 0 in 32
    // bits.
    QelFuzzWriteSeed("screen-huge-room", GuiFuzzSeed(uScreen, GuiFuzzScreen(writer.AddRecord(2), 5, 0xFFFFFFFF, 1, 2, 1)));
    QelFuzzWriteSeed("screen-no-fragment", GuiFuzzSeed(uScreen, GuiFuzzScreen(writer.AddRecord(3), 5, 1, 0, 2, 1)));
    QelFuzzWriteSeed("screen-name-beyond", GuiFuzzSeed(uScreen, GuiFuzzScreen(writer.AddRecord(4), 0x7FFFFFF0, 1, 1, 2, 1)));
    // The panel's seeds reuse the plain screen's layout with nothing added after it; the selector
    // alone makes them panels.
    const uint8_t uPanel = GuiFuzzSelector(Gui::Hash::Of("FeWeaponPanelScreen"), std::endian::little);
    QelFuzzWriteSeed("weapon-panel", GuiFuzzSeed(uPanel, GuiFuzzScreen(writer.AddRecord(5), 5, 1, 1, 2, 1)));
    QelFuzzWriteSeed("weapon-panel-two", GuiFuzzSeed(uPanel, GuiFuzzScreen(writer.AddRecord(6), 5, 2, 2, 3, 2)));
}

// A button's grid part holding a "BoxButton" and a "TextDescriptive" of the given classes (a mesh
// and a text are the right ones), no layouts; its own four fields follow.
Gui::DataFileWriter::Record& GuiFuzzButton(Gui::DataFileWriter::Record& record, uint32_t BoxType, uint32_t TextType)
{
    GuiFuzzBase(record, "Button", 0x7).U32(2);
    // Picks the fields by the type id: a mesh gets a mesh's fields, and any other id gets a
    // text's. Children of swapped classes are thus still well formed, and just their names no
    // longer suit their kind. The closing zero is the mesh's empty second name or the text's
    // alignment.
    const auto child = [&](uint32_t TypeId, const char* pszName) {
        GuiFuzzBase(record.U32(TypeId).U32(5381), pszName, 0x3);
        if (TypeId == Gui::MeshItemImpl::g_TypeId) record.Float(1.0f).Float(1.0f).U32(14).Bytes("FE_Arrow_Small", 14).U32(0);
        else record.U32(4).Bytes("Font", 4).TextId("Gui.Prompt").Byte(15).Colour(255, 1, 2, 3).Colour(255, 4, 5, 6).Colour(255, 7, 8, 9).U32(0);
    };
    child(BoxType, "BoxButton");
    child(TextType, "TextDescriptive");
    return record.U32(0);
}

void GuiFuzzWriteButtonSeeds()
{
    const uint32_t kMesh = Gui::MeshItemImpl::g_TypeId;
    const uint32_t kText = Gui::TextItemImpl::g_TypeId;
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        const std::string suffix = order == std::endian::big ? "-big" : "-little";
        Gui::DataFileWriter writer(order);
        Gui::DataFileWriter::Record& button = GuiFuzzButton(writer.AddRecord(1), kMesh, kText);
        // The four fields are two pairs of an id and a byte, ten bytes together.
        button.U32(Gui::Hash::Of("BACK")).Byte(0).U32(Gui::Hash::Of("Options")).Byte(1);
        QelFuzzWriteSeed("button" + suffix, GuiFuzzSeed(GuiFuzzSelector(FeButtonItemImpl::g_TypeId, order), button));
        // The same content serves three button classes; the seeds differ in the selector byte.
        QelFuzzWriteSeed("multistate" + suffix, GuiFuzzSeed(GuiFuzzSelector(FeMultiStateButton::g_TypeId, order), button));
        QelFuzzWriteSeed("teambutton" + suffix, GuiFuzzSeed(GuiFuzzSelector(FeTeamButton::g_TypeId, order), button));
    }
    Gui::DataFileWriter writer;
    // A team button whose class button and quadrant are of the wrong kinds, the quadrant last.
    Gui::DataFileWriter::Record& team = GuiFuzzBase(writer.AddRecord(9), "Button", 0x7).U32(3);
    GuiFuzzBase(team.U32(kText).U32(5381), "ClassButton1", 0x3)
        .U32(4).Bytes("Font", 4).TextId("Gui.Prompt").Byte(15).Colour(255, 1, 2, 3).Colour(255, 4, 5, 6).Colour(255, 7, 8, 9).U32(0);
    GuiFuzzBase(team.U32(kMesh).U32(5381), "ClassButton8", 0x3).Float(1.0f).Float(1.0f).U32(7).Bytes("Soldier", 7).U32(0);
    GuiFuzzBase(team.U32(kMesh).U32(5381), "BoxActiveQuadrant1", 0x3).Float(1.0f).Float(1.0f).U32(0).U32(0);
    // Zero layouts for the grid part, then the button's two pairs.
    team.U32(0).U32(5381).Byte(0).U32(5381).Byte(0);
    // A gadget button with its four children, one of them the wrong kind; a text button with its
    // "Title"; a replay button whose "Image" is a mesh.
    for (const uint32_t TypeId : {kMesh, kText}) {
        // The comparison adds 0 or 1, which gives the two passes the record ids 10 and 11 in the
        // one writer.
        Gui::DataFileWriter::Record& gadget = GuiFuzzBase(writer.AddRecord(10 + (TypeId == kText)), "Button", 0x7).U32(4);
        for (const char* pszChild : {"BoxButton", "BoxItem"})
            GuiFuzzBase(gadget.U32(kMesh).U32(5381), pszChild, 0x3).Float(1.0f).Float(1.0f).U32(4).Bytes("Icon", 4).U32(0);
        // In the mesh pass these children are typed as meshes but keep a text's fields. The mesh
        // factory then reads by its own layout, taking the length 4 and the characters "Font" as
        // its two floats, and whatever follows is shifted as well.
        for (const char* pszChild : {"TextAmmo", "TextDelay"})
            GuiFuzzBase(gadget.U32(TypeId).U32(5381), pszChild, 0x3)
                .U32(4).Bytes("Font", 4).TextId("Gui.Prompt").Byte(15).Colour(255, 1, 2, 3).Colour(255, 4, 5, 6).Colour(255, 7, 8, 9).U32(0);
        // Zero layouts, the two pairs of a button, and one number more for the gadget button.
        gadget.U32(0).U32(5381).Byte(0).U32(5381).Byte(0).U32(7);
        QelFuzzWriteSeed(TypeId == kText ? "gadget" : "gadget-mesh-numbers",
                         GuiFuzzSeed(GuiFuzzSelector(GadgetButton::g_TypeId, std::endian::little), gadget));
    }
    Gui::DataFileWriter::Record& text = GuiFuzzBase(writer.AddRecord(12), "Button", 0x7).U32(1);
    GuiFuzzBase(text.U32(kText).U32(5381), "Title", 0x3)
        .U32(4).Bytes("Font", 4).TextId("Gui.Prompt").Byte(15).Colour(255, 1, 2, 3).Colour(255, 4, 5, 6).Colour(255, 7, 8, 9).U32(0);
    // Zero layouts and a single number, without the two pairs that the other buttons' records
    // have.
    text.U32(0).U32(99);
    QelFuzzWriteSeed("textbutton", GuiFuzzSeed(GuiFuzzSelector(FeTextButton::g_TypeId, std::endian::little), text));
    Gui::DataFileWriter::Record& audio = GuiFuzzBase(writer.AddRecord(20), "Button", 0x7).U32(11);
    // The bound is inclusive: passes 0 to 9 write the numbered segments and pass 10 writes the
    // mute box, which makes up the 11 children announced above.
    for (int32_t i = 0; i <= 10; ++i) {
        const std::string name = i < 10 ? "BoxMusicSegment" + std::to_string(i) : std::string("BoxMusicMute");
        GuiFuzzBase(audio.U32(kMesh).U32(5381), name.c_str(), 0x3).Float(1.0f).Float(1.0f).U32(4).Bytes("Mesh", 4).U32(0);
    }
    audio.U32(0).U32(5381).Byte(0).U32(5381).Byte(0);
    QelFuzzWriteSeed("audiobutton", GuiFuzzSeed(GuiFuzzSelector(FeAudioButton::g_TypeId, std::endian::little), audio));
    Gui::DataFileWriter::Record& op = GuiFuzzBase(writer.AddRecord(21), "Button", 0x7).U32(2);
    for (const char* pszEntry : {"Entry0", "Entry3"}) {
        GuiFuzzBase(op.U32(Gui::GridItemImpl::g_TypeId).U32(5381), pszEntry, 0x3).U32(1);
        GuiFuzzBase(op.U32(kMesh).U32(5381), "BoxButton", 0x3).Float(1.0f).Float(1.0f).U32(14).Bytes("FE_Arrow_Small", 14).U32(0);
        // Closes this entry's grid with zero layouts. The same zero after the loop closes the
        // button's own grid, so both are needed.
        op.U32(0);
    }
    op.U32(0);
    QelFuzzWriteSeed("grubopbutton", GuiFuzzSeed(GuiFuzzSelector(FeGrubOpButtonImpl::g_TypeId, std::endian::little), op));
    Gui::DataFileWriter::Record& item = GuiFuzzBase(writer.AddRecord(22), "Button", 0x7).U32(1);
    GuiFuzzBase(item.U32(kMesh).U32(5381), "Item", 0x3).Float(1.0f).Float(1.0f).U32(4).Bytes("Item", 4).U32(0);
    item.U32(0).U32(42);
    QelFuzzWriteSeed("itembutton", GuiFuzzSeed(GuiFuzzSelector(Gui::Hash::Of("FeItemButton"), std::endian::little), item));
    Gui::DataFileWriter::Record& replay = GuiFuzzButton(writer.AddRecord(13), kMesh, kText);
    replay.U32(5381).Byte(0).U32(5381).Byte(0);
    QelFuzzWriteSeed("replaybutton", GuiFuzzSeed(GuiFuzzSelector(FeReplayButton::g_TypeId, std::endian::little), replay));
    // The box is a text and the text a mesh, each with fields fitting its class, so a replay
    // button that casts its children by name meets the wrong kind.
    QelFuzzWriteSeed("replaybutton-swapped", GuiFuzzSeed(GuiFuzzSelector(FeReplayButton::g_TypeId, std::endian::little),
                                                         GuiFuzzButton(writer.AddRecord(14), kText, kMesh).U32(5381).Byte(0).U32(5381).Byte(0)));
    // This record was begun first and is used after eight more have been added to the same writer,
    // so references from AddRecord have to stay valid as the writer grows.
    QelFuzzWriteSeed("teambutton-odd-children", GuiFuzzSeed(GuiFuzzSelector(FeTeamButton::g_TypeId, std::endian::little), team));
    const uint8_t uButton = GuiFuzzSelector(FeButtonItemImpl::g_TypeId, std::endian::little);
    // The second id is cut after two of its four bytes, and its byte is absent.
    QelFuzzWriteSeed("button-cut", GuiFuzzSeed(uButton, GuiFuzzButton(writer.AddRecord(1), kMesh, kText).U32(5381).Byte(1).U16(7)));
    QelFuzzWriteSeed("button-topic-none",
                     GuiFuzzSeed(uButton, GuiFuzzButton(writer.AddRecord(2), kMesh, kText).U32(5381).Byte(1).U32(5381).Byte(0)));
    QelFuzzWriteSeed("button-children-swapped", GuiFuzzSeed(uButton, GuiFuzzButton(writer.AddRecord(3), kText, kMesh)
                                                                          .U32(Gui::Hash::Of("Screen")).Byte(0).U32(Gui::Hash::Of("Options")).Byte(0)));
}

// The front end's own leaf items: a record as shipped in both byte orders, then names longer than
// the record and times that are no numbers.
void GuiFuzzWriteFrontEndLeafSeeds()
{
    // A mesh's fields, then two clip names and two times. The first name is five characters long
    // whatever uClipLength says, so 5 gives a sound record and anything larger reaches into the
    // next fields or past the end.
    const auto animMesh = [](Gui::DataFileWriter::Record& record, uint32_t uClipLength, float fTime) -> Gui::DataFileWriter::Record& {
        GuiFuzzBase(record, "Panel", 0x3).Float(1.0f).Float(1.0f).U32(8).Bytes("FE_Panel", 8).U32(0);
        return record.U32(uClipLength).Bytes("Width", 5).U32(6).Bytes("Height", 6).Float(fTime).Float(1.5f);
    };
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        const std::string suffix = order == std::endian::big ? "-big" : "-little";
        Gui::DataFileWriter writer(order);
        QelFuzzWriteSeed("anim-mesh" + suffix,
                         GuiFuzzSeed(GuiFuzzSelector(FeAnimMeshImpl::g_TypeId, order), animMesh(writer.AddRecord(1), 5, 2.0f)));
    }
    // This writer keeps the default byte order and also serves the creature seeds below, which is
    // why their record ids go on from 4.
    Gui::DataFileWriter writer;
    const uint8_t uAnimMesh = GuiFuzzSelector(FeAnimMeshImpl::g_TypeId, std::endian::little);
    QelFuzzWriteSeed("anim-mesh-clip-beyond", GuiFuzzSeed(uAnimMesh, animMesh(writer.AddRecord(1), 0x7FFFFFF0, 2.0f)));
    QelFuzzWriteSeed("anim-mesh-time-nan",
                     GuiFuzzSeed(uAnimMesh, animMesh(writer.AddRecord(2), 5, std::numeric_limits<float>::quiet_NaN())));
    QelFuzzWriteSeed("anim-mesh-time-infinite",
                     GuiFuzzSeed(uAnimMesh, animMesh(writer.AddRecord(3), 5, std::numeric_limits<float>::infinity())));

    // The creature's fields are two floats, a class name and an angle. The class name has five
    // characters regardless of the length passed, as with the clip name above.
    const auto grub = [](Gui::DataFileWriter::Record& record, uint32_t uClassLength, float fScale, float fAngle) -> Gui::DataFileWriter::Record& {
        GuiFuzzBase(record, "Preview", 0x3).Float(fScale).Float(2.0f);
        return record.U32(uClassLength).Bytes("Scout", 5).Float(fAngle);
    };
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        Gui::DataFileWriter orderWriter(order);
        QelFuzzWriteSeed(std::string("grub-") + (order == std::endian::big ? "big" : "little"),
                         GuiFuzzSeed(GuiFuzzSelector(FeGrubItemImpl::g_TypeId, order), grub(orderWriter.AddRecord(1), 5, 4.0f, 0.5f)));
    }
    const uint8_t uGrub = GuiFuzzSelector(FeGrubItemImpl::g_TypeId, std::endian::little);
    QelFuzzWriteSeed("grub-class-beyond", GuiFuzzSeed(uGrub, grub(writer.AddRecord(4), 0x7FFFFFF0, 4.0f, 0.5f)));
    // The first float is zero here, which matters wherever it is used as a divisor.
    QelFuzzWriteSeed("grub-scale-zero", GuiFuzzSeed(uGrub, grub(writer.AddRecord(5), 5, 0.0f, 0.5f)));
    QelFuzzWriteSeed("grub-angle-nan", GuiFuzzSeed(uGrub, grub(writer.AddRecord(6), 5, 4.0f, std::numeric_limits<float>::quiet_NaN())));
}

// A scroll list (330 wide, 120 high unless given; room for three columns and two rows of entries)
// with its own fields after an empty form: horizontal, the four topics, the gaps and the forced
// columns.
Gui::DataFileWriter::Record& GuiFuzzScrollList(Gui::DataFileWriter::Record& record, uint8_t uHorizontal, float fGapX,
                                               float fGapY, uint8_t uForced, float fWidth = 330.0f)
{
    // The base fields are written by hand because GuiFuzzBase fixes the size at 40 x 20. Their
    // order and their 22 bytes must stay the same as there.
    record.U32(Gui::Hash::Of("List")).U32(0x8003).Byte(255).Byte(255).Float(fWidth).Float(120.0f).U32(5381);
    // Zero children, zero layouts and zero map entries make the empty form; then comes the first
    // field of the list's own.
    record.U32(0).U32(0).U32(0).Byte(uHorizontal);
    record.U32(Gui::Hash::Of("Up")).U32(Gui::Hash::Of("Down")).U32(5381).U32(Gui::Hash::Of("Down"));
    return record.Float(fGapX).Float(fGapY).Byte(uForced);
}

void GuiFuzzWriteScrollSeeds()
{
    for (const std::endian order : {std::endian::little, std::endian::big}) {
        const std::string suffix = order == std::endian::big ? "-big" : "-little";
        Gui::DataFileWriter writer(order);
        const uint8_t uList = GuiFuzzSelector(FeScrollParent::g_TypeId, order);
        QelFuzzWriteSeed("scroll-list" + suffix, GuiFuzzSeed(uList, GuiFuzzScrollList(writer.AddRecord(1), 0, 4.0f, 2.0f, 0)));
        QelFuzzWriteSeed("scroll-list-across" + suffix, GuiFuzzSeed(uList, GuiFuzzScrollList(writer.AddRecord(2), 1, 0.0f, 0.0f, 0)));
        // One entry record, a list with a single leaf and no layouts, is shared by the three entry
        // classes. The type id goes into each seed's name to keep the three apart.
        Gui::DataFileWriter::Record& entry = GuiFuzzLeaf(GuiFuzzBase(writer.AddRecord(3), "Entry", 0x7).U32(1), "Button").U32(0);
        for (const uint32_t uType : {FeScrollSpeechbankItem::g_TypeId, FeScrollUniformItem::g_TypeId, FeMenuUniformItem::g_TypeId})
            QelFuzzWriteSeed("scroll-entry-" + std::to_string(uType) + suffix, GuiFuzzSeed(GuiFuzzSelector(uType, order), entry));
        // A uniform template: "Button" holding the preview mesh and icon, the overlay and the lock.
        Gui::DataFileWriter::Record& uniform = GuiFuzzBase(writer.AddRecord(4), "Uniform", 0x7).U32(1);
        // The outer list has one child, "Button", and the four items that follow are children of
        // that grid. Its count has to be kept in step with them.
        GuiFuzzBase(uniform.U32(Gui::GridItemImpl::g_TypeId).U32(5381), "Button", 0x7).U32(4);
        GuiFuzzBase(uniform.U32(Gui::MeshItemImpl::g_TypeId).U32(5381), "ContentsMesh", 0x3).Float(1.0f).Float(1.0f).U32(4).Bytes("Hats", 4).U32(0);
        for (const char* pszIcon : {"ContentsIcon", "OverlayIcon"})
            GuiFuzzBase(uniform.U32(Gui::IconItemImpl::g_TypeId).U32(5381), pszIcon, 0x3).U32(0).Float(1.0f).Float(1.0f).U32(0).Colour(255, 1, 2, 3);
        // The last of the four, then a single layout for the inner grid, fewer than its children,
        // and zero layouts for the outer list.
        GuiFuzzLeaf(uniform, "Locked").U32(1).Float(0.0f).Float(10.0f).Float(0.0f).U32(0);
        for (const uint32_t uType : {FeScrollUniformItem::g_TypeId, FeMenuUniformItem::g_TypeId})
            QelFuzzWriteSeed("uniform-template-" + std::to_string(uType) + suffix, GuiFuzzSeed(GuiFuzzSelector(uType, order), uniform));
    }
    Gui::DataFileWriter writer;
    const uint8_t uList = GuiFuzzSelector(FeScrollParent::g_TypeId, std::endian::little);
    QelFuzzWriteSeed("scroll-list-forced-255", GuiFuzzSeed(uList, GuiFuzzScrollList(writer.AddRecord(1), 1, 0.0f, 0.0f, 255)));
    QelFuzzWriteSeed("scroll-list-forced-1", GuiFuzzSeed(uList, GuiFuzzScrollList(writer.AddRecord(2), 0, 0.0f, 0.0f, 1)));
    // NaN compares false with everything, so a test such as "gap < 0" lets it through, and a
    // column count worked out from it is not a usable number.
    QelFuzzWriteSeed("scroll-list-nan-gaps", GuiFuzzSeed(uList, GuiFuzzScrollList(writer.AddRecord(3), 0, NAN, NAN, 0)));
    QelFuzzWriteSeed("scroll-list-huge-gaps",
                     GuiFuzzSeed(uList, GuiFuzzScrollList(writer.AddRecord(4), 1, INFINITY, -INFINITY, 3)));
    Gui::DataFileWriter::Record& cut = GuiFuzzBase(writer.AddRecord(5), "List", 0x8003).U32(0).U32(0).U32(0).Byte(1);
    // The record ends two bytes into the second of the four topics, leaving the gaps and the
    // forced columns without data.
    QelFuzzWriteSeed("scroll-list-cut-in-topics", GuiFuzzSeed(uList, cut.U32(Gui::Hash::Of("Up")).U16(7)));
    QelFuzzWriteSeed("scroll-list-no-room", GuiFuzzSeed(uList, GuiFuzzScrollList(writer.AddRecord(6), 0, 0.0f, 0.0f, 0, 40.0f)));
}

// The entry of every fuzzed file: a speech bank entry of 40 x 20 holding nothing.
void GuiFuzzAddEntryRecord(Gui::DataFileWriter& writer)
{
    // The two zeros are the children and the layouts. The record is added for every input, though
    // just a scroll list creates items from it, and it goes through the same writer so that it
    // shares the input's byte order.
    GuiFuzzBase(writer.AddItem(kGuiFuzzEntryId, FeScrollSpeechbankItem::g_TypeId), "FuzzedEntry", 0x7).U32(0).U32(0);
}

// A scroll list gets 0, 1 or 12 entries, each with an id of its own, as a screen fills it.
void GuiFuzzFillScrollList(Gui::BaseItemImpl* Item, size_t nSize)
{
    // The kind test is what makes the cast below valid, and it lets the caller pass an item of any
    // class.
    if (!Item->IsKindOf(FeScrollParent::g_TypeId)) return;
    static constexpr uint32_t c_Counts[] = {0, 1, 12};
    auto* List = static_cast<FeScrollParent*>(Item);
    // The input's length picks the number: 99 bytes give 0 entries, 100 give 1 and 101 give 12.
    // Twelve is more than the six cells a seed's list has room for, so some entries fall outside
    // the first view.
    for (uint32_t i = 0; i < c_Counts[nSize % 3]; ++i) {
        Gui::Ref<Gui::BaseItemImpl> Entry;
        Gui::BaseItem::Create(nullptr, Entry, kGuiFuzzEntryId);
        // The entry's record does not depend on the input, so no input excuses a failure here.
        QelFuzzRequire(!Entry.IsEmpty(), "the entry record builds");
        // Items created from one record would otherwise share its id. The ids run from one above
        // the record's own to at most twelve above it.
        Entry->SetId(kGuiFuzzEntryId + 1 + i);
        List->Add(Entry.Get());
    }
}

// Uniform entries are driven as their screens drive them: a control type and a value by the
// input's length, an index, and the window's nearness.
void GuiFuzzDriveUniform(Gui::BaseItemImpl* Item, size_t nSize)
{
    if (Item->IsKindOf(FeScrollUniformItem::g_TypeId)) {
        auto* Entry = static_cast<FeScrollUniformItem*>(Item);
        // The remainder keeps the type from 0 to kControlType_Num - 1. The type is set before the
        // value, so the value always arrives at an entry that has one.
        Entry->SetControlType(static_cast<int32_t>(nSize % FeScrollUniformItem::kControlType_Num));
        // Values run from 0 to 79; an input of 165 bytes gives 5.
        Entry->SetValue(static_cast<int32_t>(nSize % 80));
        Entry->SetIndex(0);
        Entry->SetViewDistance(0);
    } else if (Item->IsKindOf(FeMenuUniformItem::g_TypeId)) {
        auto* Entry = static_cast<FeMenuUniformItem*>(Item);
        Entry->SetControlType(static_cast<int32_t>(nSize % 5));
        Entry->SetIndex(0);
        Entry->SetViewDistance(1);
    }
}

// The buttons the screens fill in code: a gadget button through every view mode, a replay
// button full, empty and highlighted.
void GuiFuzzDriveButtons(Gui::BaseItemImpl* Item, size_t nSize)
{
    if (Item->IsKindOf(GadgetButton::g_TypeId)) {
        auto* pButton = static_cast<GadgetButton*>(Item);
        const auto uValue = static_cast<uint32_t>(nSize);
        // The remainders reach one past a byte's range on purpose of coverage: 770 bytes give 50
        // for the first number and 256 for both of the others, with the flag off.
        pButton->SetEquipment((nSize & 1) != 0, uValue % 80, uValue % 257, (uValue / 3) % 257);
        // The bound is inclusive, so the count itself is passed as a mode as well, and the flag
        // alternates from one mode to the next.
        for (int32_t nMode = 0; nMode <= GadgetButton::kViewModeCount; ++nMode) pButton->SetViewMode(nMode, (nMode & 1) != 0);
        pButton->Activate(0);
    } else if (Item->IsKindOf(FeReplayButton::g_TypeId)) {
        auto* pButton = static_cast<FeReplayButton*>(Item);
        // An odd length gives an empty image name, an even one a name.
        pButton->SetImage((nSize & 1) ? "" : "ReplayPlaceholder3", static_cast<uint32_t>(nSize));
        pButton->SetDescription("2026-12-29 11:12");
        // Empty comes before full, and highlighting before restoring, so the button is drawn full
        // with its plain description.
        pButton->ShowEmpty();
        pButton->ShowFull();
        pButton->HighlightDescription();
        pButton->RestoreDescription();
    } else if (Item->IsKindOf(FeTextButton::g_TypeId)) {
        static_cast<FeTextButton*>(Item)->HighlightTitle();
    } else if (Item->IsKindOf(FeAudioButton::g_TypeId)) {
        auto* pButton = static_cast<FeAudioButton*>(Item);
        // Levels from 0 to 15 are tried before the level goes back to 0, which is the state later
        // drawn.
        pButton->SetLevel(static_cast<uint32_t>(nSize % 16));
        pButton->SetLevel(0);
        QelFuzzRequire(pButton->GetLevel() <= FeAudioButton::kMaxLevel, "the level is one the segments show");
    } else if (Item->IsKindOf(FeGrubOpButtonImpl::g_TypeId)) {
        auto* pButton = static_cast<FeGrubOpButtonImpl*>(Item);
        pButton->ShowFocused(0);
        pButton->ShowUnfocused(0);
        pButton->Refresh();
        pButton->ApplyVisualState();
    }
}

// Every entry of a scroll list lies in a cell of the list's grid, or is unplaced.
void GuiFuzzCheckScrollList(const Gui::BaseItemImpl* Item)
{
    if (!Item->IsKindOf(FeScrollParent::g_TypeId)) return;
    const auto* List = static_cast<const FeScrollParent*>(Item);
    for (int32_t i = 0; i < List->GetCount(); ++i) {
        const Gui::BaseItemImpl* Child = List->GetChild(i);
        // The record may bring children of any class into a list, and those have no cell to check.
        if (!Child->IsKindOf(FeScrollChildImpl::g_TypeId)) continue;
        const auto* Entry = static_cast<const FeScrollChildImpl*>(Child);
        // Unplaced means both coordinates are -1; a single -1 matches neither case and fails.
        const bool bUnplaced = Entry->GetGridX() == -1 && Entry->GetGridY() == -1;
        // The sign is tested before the cast, since -1 cast to unsigned becomes 4294967295. In a
        // grid of 3 columns and 2 rows, (2, 1) passes and (3, 0) fails. With no columns or no
        // rows, an entry can pass only as unplaced.
        const bool bInGrid = Entry->GetGridX() >= 0 && static_cast<uint32_t>(Entry->GetGridX()) < List->GetGridColumns() &&
                             Entry->GetGridY() >= 0 && static_cast<uint32_t>(Entry->GetGridY()) < List->GetGridRows();
        QelFuzzRequire(bUnplaced || bInGrid, "every entry lies in a cell of the grid");
    }
}

// Navigation from every child of a form, as its widgets would raise it.
void GuiFuzzNavigate(Gui::BaseItemImpl* Item)
{
    // Classes derived from a form are taken too, such as a screen. The cast below goes to the list
    // part, which is where the children are.
    if (!Item->IsKindOf(Gui::FormItemImpl::g_TypeId)) return;
    const Gui::ListItemImpl* Form = static_cast<Gui::ListItemImpl*>(Item);
    for (int32_t i = 0; i < Form->GetCount(); ++i) {
        // Walks the navigation kinds as consecutive numbers, so they have to stay together in the
        // enumeration.
        for (int32_t Kind = Gui::kEvent_NavigateUp; Kind <= Gui::kEvent_NavigateFifth; ++Kind) {
            Gui::UserEventImpl Event(Kind, Form->GetChildren()[i], 0);
            // The event is given to the child, not to the form, and comes from user 0. The child
            // is looked up again for each event, so no pointer is carried over from one call to
            // the next.
            Form->GetChildren()[i]->HandleEvent(&Event);
        }
    }
}

// What the game's input set-up gives the GUI, cut to what the items read.
Gui::CoreSettings GuiFuzzSettings()
{
    Gui::CoreSettings settings;
    // Has to stay half of Size, since nothing here derives one from the other.
    settings.HalfSize = {512.0f, 288.0f};
    settings.Size = {1024.0f, 576.0f};
    settings.NavigateUpChannel = 10;
    settings.NavigateDownChannel = 11;
    // The same channel that the test function presses with SetInput before the pumps; changing one
    // without the other would leave the select press unseen.
    settings.SelectChannel = 20;
    return settings;
}

const std::string& GuiFuzzTextTable()
{
    // Built at the first call and kept for the whole run, so the bytes handed to the text library
    // outlive the GUI of every input.
    static const std::string table = [] {
        Gui::TextTableWriter texts;
        texts.Add("Gui.Prompt", "Press to play");
        // The markup names a font, places "Corner" both as an item and as an icon, and starts a
        // paragraph. "Corner" is the child of the flow seeds; in a flow without it the names have
        // nothing to refer to.
        texts.Add("Gui.Flow", "Hi {font Big}there {item Corner}{icon tl Corner} {Para}x");
        return texts.Write();
    }();
    return table;
}

}  // namespace

// libFuzzer calls this once, before the first input. The seed writers fill records and look up
// type ids without a started GUI, and their order does not matter. A class without a seed is still
// reachable, by a change to the first byte.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    GuiFuzzWriteBaseSeeds();
    GuiFuzzWriteListSeeds();
    GuiFuzzWriteLeafSeeds();
    GuiFuzzWriteScreenSeeds();
    GuiFuzzWriteButtonSeeds();
    GuiFuzzWriteFrontEndLeafSeeds();
    GuiFuzzWriteScrollSeeds();
    return 0;
}

// Runs one input from start to end: the file is built, the GUI started, the factories replaced,
// the tables loaded, the item driven and released, and the GUI ended. The order is fixed:
// factories and tables must be in place before the item is created, and the item must be let go
// before Gui::Done.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // An empty input has no selector byte. One byte is enough, and gives a record with no content.
    if (nSize == 0) return 0;
    const GuiFuzzClass& entry = kGuiFuzzClasses[(pData[0] & 0x7F) % kGuiFuzzClassCount];
    Gui::DataFileWriter writer((pData[0] & 0x80) ? std::endian::big : std::endian::little);
    // The input's bytes go in unchanged after the ids. The top bit does not convert them; it sets
    // the order in which the reader will take them.
    writer.AddItem(kGuiFuzzItemId, entry.TypeId).Bytes(pData + 1, nSize - 1);
    GuiFuzzAddEntryRecord(writer);
    // Lives until the function returns, so the bytes are still there when Gui::Done runs.
    const std::string file = writer.Write();

    // The GUI's start registers its own factories; the checked ones replace them.
    Gui::Init(GuiFuzzSettings());
    Gui::TypeLibImpl::Clear();
    // Children are created through the same library, which is how a nested factory comes under the
    // check too. A class missing from the table has no factory during the run.
    for (const GuiFuzzClass& fuzzClass : kGuiFuzzClasses) Gui::TypeLibImpl::Add(fuzzClass.TypeId, fuzzClass.pfnFactory);
    const std::string& table = GuiFuzzTextTable();
    Gui::TextLibImpl::ParseMain(0, reinterpret_cast<const uint8_t*>(table.data()), table.size());
    // The writer makes everything around the input's bytes, so the file as a whole is well formed
    // whatever they are, and a refusal is an error in the reader or the writer.
    QelFuzzRequire(Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()), "a written file loads");
    {
        // The inner block ends this reference before Gui::Done. Held any longer, it would keep the
        // item alive past the GUI's end and upset the counts checked there.
        Gui::Ref<Gui::BaseItemImpl> item;
        Gui::BaseItem::Create(nullptr, item, kGuiFuzzItemId);
        // Holds for a record of any length, an empty one included: fields that cannot be read must
        // not stop the item from being made.
        QelFuzzRequire(!item.IsEmpty(), "a registered class builds its item");
        // The three helpers test the item's kind themselves and leave other items alone. They run
        // before the first draw, so that it meets a filled list and buttons already set.
        GuiFuzzFillScrollList(item.Get(), nSize);
        GuiFuzzDriveUniform(item.Get(), nSize);
        GuiFuzzDriveButtons(item.Get(), nSize);
        // The record's own flags are arbitrary, so these two are set here and drawing and input do
        // not depend on the input having them.
        item->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
        Gui::Vector2 size;
        // The result is not used; the call is made to run the item's measuring.
        item->GetSize(size);
        item->Draw(0, Gui::ChildLayout::Identity());
        GuiFuzzNavigate(item.Get());
        // Drawn a second time because navigation may have changed the form's state.
        item->Draw(0, Gui::ChildLayout::Identity());
        Gui::ScreenImpl::HitTest({0.0f, 0.0f});
        Gui::ScreenImpl::RecycleHitRegions();
        FeGetGuiRootGrid().AddChild(item);
        // The user is enabled before the input is set. The select channel goes to 1 and is not
        // released, so the first pump meets a new press and the second a held one.
        Gui::CoreImpl::Enable(0, true);
        Gui::CoreImpl::SetInput(0, 20, 1.0f);
        Gui::CoreImpl::Pump();
        Gui::CoreImpl::Pump();
        // The local reference still holds the item here, whatever the pumps did with it under the
        // root. The check comes after them so that it sees the grid as the pumps left it.
        GuiFuzzCheckScrollList(item.Get());
    }
    Gui::Done();
    // These libraries keep their state for the whole process. Anything left would pass into the
    // next input, and a failure could then no longer be repeated from one input alone.
    QelFuzzRequire(Gui::KillImpl::GetCount() == 0 && Gui::PumpImpl::GetCount() == 0, "no list entry is left");
    // The type library must be empty as well, which shows that the factories added above went with
    // the GUI's end and not just those its start had registered.
    QelFuzzRequire(!FeGetGuiRootGrid() && Gui::TypeLibImpl::GetCount() == 0 && !Gui::DataLibImpl::HasBody() &&
                       !Gui::TextLibImpl::HasMainTable() && Gui::ChatImpl::GetItemCount() == 0,
                   "no item or table is left");
    QelFuzzRequire(FeBaseScreen::GetDimRegistryCount() == 0, "every screen left the dim registry");
    return 0;
}
