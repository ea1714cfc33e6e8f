#pragma once
// The content build's front-end GUI file: the compiler that writes "data:/FrontEnd.gui" from its
// readable source (data/FrontEnd.gui.txt), the reader that walks a written record as its class
// reads it, and the lint's checker.
//
//     FrontEnd
//     {
//         BlankScreen { Type = GridItemImpl; Flags = 0x43; Width = 1024; Height = 576; }
//         StdPage { Type = PageStyle; }
//     }
//
// One block per record, named as the record: its id is the Gui::Hash of the name exactly as
// written. Type names the record's class (a row of the class table in GuiContent.cpp), a flow
// style (PageStyle, ParagraphStyle, FontStyle) or Raw; every other field is optional and takes the
// value of an item built without data. Fields are written in the order the class reads them,
// whatever their order in the source; names of fields and classes are matched as written.
// content/README.md describes every field.
//
// The compiler refuses, naming the file, the line and the record ("<file>(<line>): <record>:
// <reason>"; a child is named "<record>.<child>"): an unknown type or field, a field given twice, a
// value out of its range or not finite, a record name given twice, and two record names with one
// id, naming both, since a record found by a 32-bit id alone would hide the other.

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace QelScript {
class Datum;
}
namespace Gui {
class DataCursor;
}

// One top-level record as the source gave it.
struct GuiSourceRecord
{
    std::string name;
    uint32_t id = 0;
    uint32_t line = 0;
    std::string type;                   // a class of the table, a style or "Raw"
    std::vector<std::string> textKeys;  // every text key the record names, its children's too
    bool bHotspot = false;              // two floats follow the item: a cursor's hotspot
};

struct GuiCompiledSource
{
    std::string bytes;                     // the whole file
    std::vector<GuiSourceRecord> records;  // in source order
};

// The file of the tree's records in the byte order; false with the reason in error.
bool CompileGuiSource(const QelScript::Datum& tree, std::endian order, GuiCompiledSource& out, std::string& error);
// The same from the source's text; a text that does not parse fails with the parser's reason.
bool CompileGuiSourceText(std::string_view text, const char* pszSourceName, std::endian order,
                          GuiCompiledSource& out, std::string& error);

// Reads the record the cursor stands on (as DataLibImpl::Open leaves it) value by value in its
// class's order, as the classes of the table read it, and never past the record's end: an item by
// its type id, a style by the source's type; a Raw record that starts with an item class's type id
// is read as that item, any other Raw record is taken as it stands. A cursor record's hotspot
// follows its item. False with the reason when a value would lie beyond the record, a type id has
// no class, or bytes are left over.
bool ReadGuiRecord(Gui::DataCursor& cursor, const GuiSourceRecord& record, std::string& error);

bool ProduceFrontEndGui(const std::string& source, const std::string& folder, std::string& error,
                        std::vector<std::string>& inputs);

// The staged file loads through the GUI's data library without a report and matches its source
// record by record: every record opens and reads to its end as its class reads it, and every item
// record whose class has a factory builds through Gui::BaseItem::Create, its factory stopping at the
// record's end. Every text key a record names is in the English table, and "BlankScreen" is shown,
// active and lets the focus search descend (flags 0x1, 0x2, 0x40), without which no user's input
// gets past the root grid; likewise every record or child that holds an item able to take the
// focus lets the search descend, or no key or pad reaches that item.
void CheckFrontEndGui(const char* pszName, const char* pszSource);
