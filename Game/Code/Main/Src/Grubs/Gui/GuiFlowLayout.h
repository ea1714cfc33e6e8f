#pragma once
// The flow item's text model and layout: the book of atoms a tagged text parses into, the view of
// pages the layout makes of it, and the best-first search over partial layouts between them.
//
// The book's atoms sit in one array in text order (an atom's next is the following element), so
// the layout names atoms by index (-1 for none) and nothing in it depends on addresses. Layout
// space has x from 0 at the left edge to W, y from 0 at the bottom edge to H; lines fill down from
// y = H.
//
// The search keeps every state until it ends and hostile text (chat reaches flows) could make it
// grow without end: it leaves out the states that cannot beat a layout it knows from the start, and
// gives up, reported, after kMaxStates states.

#include "Grubs/Gui/GuiColour.h"
#include "Grubs/Gui/GuiObjectImpl.h"

#include "app/IXResourceManagers.h"

#include "XBase/QelPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Gui {

class BaseItemImpl;

enum FlowAtomType : int32_t
{
    kAtom_Space = 1,
    kAtom_Word = 2,
    kAtom_Para = 3,
    kAtom_Page = 4,
    kAtom_Font = 5,
    kAtom_Item = 6,
};

// The corner items, in the book's order.
enum FlowCorner : int32_t
{
    kCorner_BottomLeft = 0,
    kCorner_BottomRight = 1,
    kCorner_TopLeft = 2,
    kCorner_TopRight = 3,
    kCorner_Count = 4,
};

struct FlowAtom
{
    int32_t Type = kAtom_Space;
    // Word: its bytes [Begin, End) in the book's text.
    uint32_t Begin = 0;
    uint32_t End = 0;
    // Word and item: the placed left and bottom edges (layout) and the measured size.
    float X = 0.0f;
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
    // Paragraph: alignment, line spacing and the unused byte. Page: vertical alignment and
    // paragraph spacing.
    uint32_t Alignment = 0xffffffff;
    uint8_t Spacing = 0;
    uint8_t Extra = 0;
    // Font.
    std::string FontName;
    float Size = 30.0f;
    Colour FontColour;
    uint8_t MinSpace = 0;
    uint8_t NormalSpace = 0;
    uint8_t MaxSpace = 0;
    QelPtr<IXTextInstance> pInstance;  // while the page showing it is loaded
    // Item.
    Ref<BaseItemImpl> Item;
};

// A parsed text: its atoms (starting and ending with a space) and the corner items.
class FlowBook
{
public:
    // Style records found by the hash of their names.
    static constexpr uint32_t kStdPageId = Hash::Of("StdPage");
    static constexpr uint32_t kStdParaId = Hash::Of("StdPara");
    static constexpr uint32_t kStdFontId = Hash::Of("StdFont");

    // Scans the text into atoms: styles and items come from the records of the GUI file; a tag
    // whose record is missing or makes no item is kept as a word of its own text.
    void Parse(const char* pszText);
    // Words take their width from the font in effect (descriptor width x size) and its size as
    // height; items their stored size. A font whose descriptor is missing is reported ("pDesc &&
    // \"Font has not been found\"") and its words measure 0 x 0; headless, everything measures
    // 0 x 0 unreported.
    void Measure();

    const std::string& GetText() const { return m_Text; }
    std::vector<FlowAtom>& GetAtoms() { return m_Atoms; }
    const std::vector<FlowAtom>& GetAtoms() const { return m_Atoms; }
    const Ref<BaseItemImpl>& GetCorner(FlowCorner Corner) const { return m_Corners[Corner]; }
    // Index of the atom after Atom; -1 after the last.
    int32_t Next(int32_t Atom) const { return Atom + 1 < static_cast<int32_t>(m_Atoms.size()) ? Atom + 1 : -1; }

private:
    struct Scanner;
    void AddSpace();
    void AddWord(uint32_t Begin, uint32_t End);
    void AddPage(uint32_t RecordId, bool bNamed);
    void AddPara(uint32_t RecordId, bool bNamed);
    // False for a named font whose record is missing or cannot be used (the tag becomes a word).
    bool AddFont(uint32_t RecordId, bool bNamed);
    void AddStylesBefore(int32_t Type);
    // False when the tag is to become a word.
    bool AddItem(uint32_t RecordId, int32_t Corner);
    bool HasRecord(uint32_t RecordId) const;

    std::string m_Text;
    std::vector<FlowAtom> m_Atoms;
    Ref<BaseItemImpl> m_Corners[kCorner_Count];
    // The styles in effect while parsing (atom indices, -1 unset).
    int32_t m_Page = -1;
    int32_t m_Para = -1;
    int32_t m_Font = -1;
    bool m_bLastWasSpace = false;
};

// One laid-out page: its atoms [First, End) (-1 for none and for the end of the book), the font
// in effect at its start, the fonts whose instance this page made, and its items (in reverse
// order of placement).
struct FlowPage
{
    int32_t First = -1;
    int32_t End = -1;
    int32_t Font = -1;
    std::vector<int32_t> Instances;
    std::vector<int32_t> Items;
};

struct FlowView
{
    std::vector<FlowPage> Pages;
};

class FlowLayout
{
public:
    static constexpr uint32_t kMaxStates = 1000000;

    struct Result
    {
        bool bFound = false;
        float Cost = 0.0f;      // of the layout found
        uint32_t States = 0;    // states the search made
    };

    // Lays the measured book out on pages of Width x Height into the view, placing words and
    // items. Not found: a word or item fits no line, or the search ran out of states (reported,
    // "States < kMaxStates"); the view is then left empty. A budget above 16,777,215 states
    // counts as that many.
    static Result Run(FlowBook& Book, float Width, float Height, FlowView& View, uint32_t MaxStates = kMaxStates);
};

// Removes the markup tags from a text for places that show it plainly; false when the text is
// (or becomes) empty.
bool StripFlowTags(std::string& Text);

}  // namespace Gui
