#include "Grubs/Gui/GuiFlowLayout.h"

#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFlowFinishBound.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <tuple>

namespace {

bool GuiFlowIsSpace(unsigned char c)
{
    return c >= 1 && c <= 32;
}

bool GuiFlowIsWordChar(unsigned char c)
{
    return c >= 33 && c != '{';
}

bool GuiFlowIsNameChar(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// What the scanner read at a "{".
enum GuiFlowTagKind
{
    kGuiFlowTag_Word,  // it broke off: the bytes read so far are a word
    kGuiFlowTag_Page,
    kGuiFlowTag_Para,
    kGuiFlowTag_Font,
    kGuiFlowTag_Item,
    kGuiFlowTag_Icon,
};

struct GuiFlowTag
{
    GuiFlowTagKind Kind = kGuiFlowTag_Word;
    uint32_t Length = 0;  // bytes taken
    bool bNamed = false;
    uint32_t NameBegin = 0;
    uint32_t NameEnd = 0;
    int32_t Corner = -1;
};

// Follows the tag grammar from the "{" at s[0] as far as it goes; there is no backing up.
GuiFlowTag GuiFlowScanTag(const unsigned char* s)
{
    static const char* const kKeywords[] = {"Page", "Para", "font", "item", "icon"};
    static const GuiFlowTagKind kKinds[] = {kGuiFlowTag_Page, kGuiFlowTag_Para, kGuiFlowTag_Font, kGuiFlowTag_Item,
                                            kGuiFlowTag_Icon};
    GuiFlowTag Tag;
    uint32_t n = 1;
    int Match = -1;
    bool Alive[5] = {true, true, true, true, true};
    for (uint32_t k = 0; k < 4; ++k, ++n) {
        bool bAny = false;
        for (int c = 0; c < 5; ++c) {
            Alive[c] = Alive[c] && s[n] == static_cast<unsigned char>(kKeywords[c][k]);
            bAny = bAny || Alive[c];
        }
        if (!bAny) {
            Tag.Length = n;
            return Tag;
        }
    }
    for (int c = 0; c < 5; ++c)
        if (Alive[c]) Match = c;
    const GuiFlowTagKind Kind = kKinds[Match];
    Tag.Length = n;
    if ((Kind == kGuiFlowTag_Page || Kind == kGuiFlowTag_Para) && s[n] == '}') {
        Tag.Kind = Kind;
        Tag.Length = n + 1;
        return Tag;
    }
    if (s[n] != ' ') return Tag;
    Tag.Length = ++n;
    if (Kind == kGuiFlowTag_Icon) {
        if (s[n] != 'b' && s[n] != 't') return Tag;
        const bool bTop = s[n] == 't';
        Tag.Length = ++n;
        if (s[n] != 'l' && s[n] != 'r') return Tag;
        const bool bRight = s[n] == 'r';
        Tag.Length = ++n;
        if (s[n] != ' ') return Tag;
        Tag.Length = ++n;
        Tag.Corner = (bTop ? Gui::kCorner_TopLeft : Gui::kCorner_BottomLeft) + (bRight ? 1 : 0);
    }
    const uint32_t NameBegin = n;
    while (GuiFlowIsNameChar(s[n])) ++n;
    Tag.Length = n;
    if (n == NameBegin || s[n] != '}') return Tag;
    Tag.Kind = Kind;
    Tag.Length = n + 1;
    Tag.bNamed = true;
    Tag.NameBegin = NameBegin;
    Tag.NameEnd = n;
    return Tag;
}

}  // namespace

namespace Gui {

bool FlowBook::HasRecord(uint32_t RecordId) const
{
    DataCursor Cursor;
    return DataLibImpl::Open(Cursor, RecordId);
}

void FlowBook::Parse(const char* pszText)
{
    m_Text = pszText ? pszText : "";
    m_Atoms.clear();
    m_Page = m_Para = m_Font = -1;
    m_bLastWasSpace = false;
    m_Atoms.emplace_back();  // the leading space

    const auto* s = reinterpret_cast<const unsigned char*>(m_Text.c_str());
    uint32_t i = 0;
    while (s[i] != 0) {
        const uint32_t Start = i;
        if (GuiFlowIsSpace(s[i])) {
            while (GuiFlowIsSpace(s[i])) ++i;
            AddSpace();
            continue;
        }
        if (s[i] != '{') {
            while (GuiFlowIsWordChar(s[i])) ++i;
            AddWord(Start, i);
            continue;
        }
        const GuiFlowTag Tag = GuiFlowScanTag(s + i);
        i += Tag.Length;
        const uint32_t NameId = Tag.bNamed ? Hash::Of(m_Text.c_str() + Start + Tag.NameBegin, Tag.NameEnd - Tag.NameBegin) : 0;
        bool bDone = true;
        switch (Tag.Kind) {
        case kGuiFlowTag_Word:
            bDone = false;
            break;
        case kGuiFlowTag_Page:
            bDone = !Tag.bNamed || HasRecord(NameId);
            if (bDone) AddPage(NameId, Tag.bNamed);
            break;
        case kGuiFlowTag_Para:
            bDone = !Tag.bNamed || HasRecord(NameId);
            if (bDone) AddPara(NameId, Tag.bNamed);
            break;
        case kGuiFlowTag_Font:
            bDone = AddFont(NameId, true);
            break;
        case kGuiFlowTag_Item:
        case kGuiFlowTag_Icon:
            bDone = AddItem(NameId, Tag.Corner);
            break;
        }
        if (!bDone) AddWord(Start, i);
    }
    m_Atoms.emplace_back();  // the closing space
}

void FlowBook::AddSpace()
{
    if (m_bLastWasSpace) return;
    m_Atoms.emplace_back();
    m_bLastWasSpace = true;
}

void FlowBook::AddWord(uint32_t Begin, uint32_t End)
{
    AddStylesBefore(kAtom_Word);
    FlowAtom& Atom = m_Atoms.emplace_back();
    Atom.Type = kAtom_Word;
    Atom.Begin = Begin;
    Atom.End = End;
    m_bLastWasSpace = false;
}

void FlowBook::AddStylesBefore(int32_t Type)
{
    if (m_Page < 0) AddPage(kStdPageId, false);
    if (Type == kAtom_Page || Type == kAtom_Para) return;
    if (m_Para < 0) AddPara(kStdParaId, false);
    if (Type == kAtom_Font) return;
    if (m_Font < 0) AddFont(kStdFontId, false);
}

// A named style's record, or the current style's copy, or the standard record; a missing
// standard record leaves the atom's defaults.
void FlowBook::AddPage(uint32_t RecordId, bool bNamed)
{
    FlowAtom Atom;
    Atom.Type = kAtom_Page;
    DataCursor Cursor;
    if (!bNamed && m_Page >= 0) {
        Atom.Alignment = m_Atoms[m_Page].Alignment;
        Atom.Spacing = m_Atoms[m_Page].Spacing;
    } else if (DataLibImpl::Open(Cursor, bNamed ? RecordId : kStdPageId)) {
        uint32_t Unused = 0;
        Cursor.Read(Unused);
        Cursor.Read(Atom.Alignment);
        Cursor.ReadBytes(1, &Atom.Spacing);
    }
    m_Page = static_cast<int32_t>(m_Atoms.size());
    m_Atoms.push_back(std::move(Atom));
    m_bLastWasSpace = true;
}

void FlowBook::AddPara(uint32_t RecordId, bool bNamed)
{
    AddStylesBefore(kAtom_Para);
    FlowAtom Atom;
    Atom.Type = kAtom_Para;
    DataCursor Cursor;
    if (!bNamed && m_Para >= 0) {
        Atom.Alignment = m_Atoms[m_Para].Alignment;
        Atom.Spacing = m_Atoms[m_Para].Spacing;
        Atom.Extra = m_Atoms[m_Para].Extra;
    } else if (DataLibImpl::Open(Cursor, bNamed ? RecordId : kStdParaId)) {
        uint32_t Unused = 0;
        Cursor.Read(Unused);
        Cursor.Read(Atom.Alignment);
        Cursor.ReadBytes(1, &Atom.Spacing);
        Cursor.ReadBytes(1, &Atom.Extra);
    }
    m_Para = static_cast<int32_t>(m_Atoms.size());
    m_Atoms.push_back(std::move(Atom));
    m_bLastWasSpace = true;
}

// A record that is no whole font style (another style's record read as one, a short one, a size
// that is not a finite positive number) cannot be used: a named tag becomes a word, and the
// standard font keeps the defaults.
bool FlowBook::AddFont(uint32_t RecordId, bool bNamed)
{
    FlowAtom Atom;
    Atom.Type = kAtom_Font;
    DataCursor Cursor;
    if (DataLibImpl::Open(Cursor, RecordId)) {
        FlowAtom Read = Atom;
        uint32_t Unused = 0;
        Cursor.Read(Unused);
        Text Name;
        Cursor.ReadName(Name);
        constexpr uint32_t kFieldsAfterName = 4 + 4 + 3;  // size, colour, three space widths
        const bool bWhole = Cursor.m_Size >= kFieldsAfterName;
        Read.FontName = Name.GetChars();
        Cursor.Read(Read.Size);
        Read.FontColour = Colour::Read(Cursor);
        Cursor.ReadBytes(1, &Read.MinSpace);
        Cursor.ReadBytes(1, &Read.NormalSpace);
        Cursor.ReadBytes(1, &Read.MaxSpace);
        if (bWhole && std::isfinite(Read.Size) && Read.Size > 0.0f) Atom = std::move(Read);
        else if (bNamed) return false;
    } else if (bNamed) {
        return false;
    }
    AddStylesBefore(kAtom_Font);
    m_Font = static_cast<int32_t>(m_Atoms.size());
    m_Atoms.push_back(std::move(Atom));
    return true;
}

bool FlowBook::AddItem(uint32_t RecordId, int32_t Corner)
{
    DataCursor Cursor;
    if (!DataLibImpl::Open(Cursor, RecordId)) return false;
    uint32_t TypeId = 0;
    uint32_t HandlerId = 0;
    Cursor.Read(TypeId);
    Cursor.Read(HandlerId);  // flow items get no handler
    const TypeLibImpl::Factory pfnFactory = TypeLibImpl::Find(TypeId);
    if (!pfnFactory) return false;
    ObjectImpl* pObject = pfnFactory(Cursor);
    if (!pObject) return false;
    if (!pObject->IsKindOf(BaseItemImpl::g_TypeId)) {
        Ref<ObjectImpl> Drop(pObject);
        return false;
    }
    Ref<BaseItemImpl> Item(pObject);
    if (Corner >= 0) {
        m_Corners[Corner] = std::move(Item);
        return true;
    }
    // An item needs the styles as a word does (its spaces and alignment), and adding them later
    // would break the page after it.
    AddStylesBefore(kAtom_Item);
    FlowAtom& Atom = m_Atoms.emplace_back();
    Atom.Type = kAtom_Item;
    Atom.Item = std::move(Item);
    m_bLastWasSpace = false;
    return true;
}

void FlowBook::Measure()
{
    QelPtr<IXTextDescriptor> pDesc;
    float Size = 0.0f;
    for (FlowAtom& Atom : m_Atoms) {
        switch (Atom.Type) {
        case kAtom_Font:
            Size = Atom.Size;
            if (RenderAccess::FindTextDescriptor(Atom.FontName.c_str(), pDesc) == RenderResult::kNotMade)
                QelAssertFailed(__FILE__, __LINE__, "pDesc && \"Font has not been found\"");
            break;
        case kAtom_Word:
            Atom.Width = pDesc ? pDesc->MeasureText(m_Text.c_str() + Atom.Begin, m_Text.c_str() + Atom.End) * Size : 0.0f;
            Atom.Height = pDesc ? Size : 0.0f;
            break;
        case kAtom_Item:
            Atom.Width = Atom.Item->GetWidth();
            Atom.Height = Atom.Item->GetHeight();
            break;
        default:
            break;
        }
    }
}

namespace {

// One partial layout. The key is Atom, Hmax, Vmin, Font, Para and Page.
struct FlowState
{
    float Cost = 0.0f;
    uint64_t Sequence = 0;  // order of queueing, for the queue's ties
    bool bQueued = false;
    int32_t LineStart = -1;
    int32_t Atom = -1;
    int32_t Parent = -1;
    float Hmin = 0.0f;
    float Hmax = 0.0f;
    float Vmin = 0.0f;
    float Vmax = 0.0f;
    int32_t Font = -1;
    int32_t Para = -1;
    int32_t Page = -1;

    bool SameKey(const FlowState& o) const
    {
        return Atom == o.Atom && Hmax == o.Hmax && Vmin == o.Vmin && Font == o.Font && Para == o.Para && Page == o.Page;
    }
};

uint32_t GuiFlowHash(const FlowState& s)
{
    // Atoms count from 1 so that none hashes as 0.
    const uint32_t Values[] = {uint32_t(s.Atom + 1), std::bit_cast<uint32_t>(s.Hmax), std::bit_cast<uint32_t>(s.Vmin),
                               uint32_t(s.Font + 1), uint32_t(s.Para + 1), uint32_t(s.Page + 1)};
    // Mixed as it goes: many states share most of their key, and a plain sum of the fields
    // would crowd them into a few buckets.
    uint32_t Hash = 0;
    for (uint32_t v : Values) {
        Hash = (Hash ^ v) * 0x9E3779B1u;
        Hash ^= Hash >> 15;
    }
    return Hash;
}

// How a partial layout goes on past an atom.
enum FlowMove : int32_t
{
    kFlowMove_On,    // the line goes on
    kFlowMove_Line,  // a new line on the same page
    kFlowMove_Page,  // a new page
};

// The partial layouts one atom leads to, in the order the search adds them.
struct FlowSuccessors
{
    FlowState States[3];
    FlowMove Moves[3] = {};
    int32_t Count = 0;

    void Push(const FlowState& s, FlowMove Move)
    {
        States[Count] = s;
        Moves[Count] = Move;
        ++Count;
    }
};

// The widest lines the flow can have: corners narrow the lines that reach into them, unless a
// hostile item record gives one a negative width, counted here as widening every line. A line
// holding something h tall reaches from its top down by h at least, and the corners that reach
// that stretch narrow it, so the widest such line is the widest over the tops it can have. No
// finite numbers when a corner's width is none.
struct FlowLineWidths
{
    float Widest = 0.0f;
    float Top = 0.0f;  // of a line at the top of a page
};

class FlowCornerWidths
{
public:
    FlowCornerWidths(const Gui::FlowBook& Book, float Width, float Height) : m_Book(Book), m_Width(Width), m_Height(Height)
    {
        for (int32_t c = 0; c < Gui::kCorner_Count; ++c) {
            if (Corner(c).IsEmpty()) continue;
            m_bAny = true;
            const float w = Corner(c)->GetWidth();
            if (!std::isfinite(w)) m_Widening = std::numeric_limits<float>::quiet_NaN();
            if (w < 0.0f) m_Widening -= w;
        }
    }

    bool Any() const { return m_bAny; }
    FlowLineWidths Lines() const { return {WidestFor(0.0f), At(m_Height, 0.0f) + m_Widening}; }

    // The widest line that holds a word or item h tall.
    float WidestFor(float h) const
    {
        float Widest = At(m_Height, h);
        if (!std::isfinite(m_Height) || !std::isfinite(h)) return Widest + m_Widening;
        // Which corners reach a line changes only where its top passes their edges: between them
        // one top stands for all.
        float Tops[2 + Gui::kCorner_Count] = {h, m_Height};
        size_t n = 2;
        for (int32_t c = 0; c < Gui::kCorner_Count; ++c) {
            if (Corner(c).IsEmpty()) continue;
            const float v = IsTop(c) ? m_Height - Corner(c)->GetHeight() : Corner(c)->GetHeight() + h;
            if (v > h && v < m_Height) Tops[n++] = v;
        }
        // An insertion sort of at most six tops: std::sort on an array this short draws a false
        // bounds warning from g++ (its first step sorts sixteen).
        for (size_t i = 1; i < n; ++i)
            for (size_t j = i; j > 0 && Tops[j] < Tops[j - 1]; --j) std::swap(Tops[j], Tops[j - 1]);
        for (size_t i = 0; i < n; ++i) {
            Widest = std::max(Widest, At(Tops[i], h));
            if (i + 1 < n) Widest = std::max(Widest, At(Tops[i] + (Tops[i + 1] - Tops[i]) * 0.5f, h));
        }
        return Widest + m_Widening;
    }

private:
    const Gui::Ref<Gui::BaseItemImpl>& Corner(int32_t c) const { return m_Book.GetCorner(static_cast<Gui::FlowCorner>(c)); }
    static bool IsTop(int32_t c) { return c == Gui::kCorner_TopLeft || c == Gui::kCorner_TopRight; }
    // The width of a line with its top at v, reaching down by h, less the corners of a positive
    // width that reach it (as the available width takes them).
    float At(float v, float h) const
    {
        float Width = m_Width;
        for (int32_t c = 0; c < Gui::kCorner_Count; ++c) {
            if (Corner(c).IsEmpty()) continue;
            const float w = Corner(c)->GetWidth();
            const float ch = Corner(c)->GetHeight();
            const bool bReaches = IsTop(c) ? v > m_Height - ch : v - h < ch;
            if (bReaches && w > 0.0f) Width -= w;
        }
        return Width;
    }

    const Gui::FlowBook& m_Book;
    float m_Width;
    float m_Height;
    bool m_bAny = false;
    float m_Widening = 0.0f;
};

FlowFinishBound GuiFlowBound(const Gui::FlowBook& Book, float Width, float Height)
{
    const FlowLineWidths Lines = FlowCornerWidths(Book, Width, Height).Lines();
    // Where corners leave no width, no word with a width fits.
    return FlowFinishBound(Book.GetAtoms(), std::max(Lines.Widest, 0.0f), Height, std::max(Lines.Top, 0.0f));
}

// Walks a page's atoms in order, telling the paragraphs that count no spacing.
struct FlowPageTop
{
    bool SkipsParagraph(const FlowAtom& Atom);

    bool bPlaced = false;     // a word or item has come
    bool bParagraph = false;  // a paragraph has come
};

class FlowWork
{
public:
    // The table starts with this many slots and doubles whenever the states fill half of them, so
    // that a look-up probes about two slots however many states the search makes.
    static constexpr uint32_t kFirstSlots = 4096;
    // A slot holds a state's index + 1 in its low 24 bits: no search makes more states.
    static constexpr uint32_t kIndexBits = 24;
    static constexpr uint32_t kMostStates = (1u << kIndexBits) - 1;
    static_assert(FlowLayout::kMaxStates <= kMostStates);

    FlowWork(FlowBook& Book, float Width, float Height, uint32_t MaxStates)
        : m_Book(Book), m_Atoms(Book.GetAtoms()), m_Width(Width), m_Height(Height), m_MaxStates(std::min(MaxStates, kMostStates)),
          m_Bound(GuiFlowBound(Book, Width, Height))
    {
        m_Slots.assign(kFirstSlots, 0);
    }

    FlowLayout::Result Search(std::vector<FlowState>& Chain);
    void BuildPages(const std::vector<FlowState>& Chain, FlowView& View);

private:
    float Available(float Vmin, float Vmax) const;
    float CornerWidth(FlowCorner Corner) const { return m_Book.GetCorner(Corner)->GetWidth(); }
    float CornerHeight(FlowCorner Corner) const { return m_Book.GetCorner(Corner)->GetHeight(); }
    bool HasCorner(FlowCorner Corner) const { return !m_Book.GetCorner(Corner).IsEmpty(); }
    void Add(const FlowState& New);
    void GrowSlots();
    // A key's hash with its bits mixed once more: a power-of-two table takes the first slot to
    // probe from the low bits (float fields vary in their high bits) and the slot's tag from the
    // top ones.
    static uint32_t MixForSlots(uint32_t Hash)
    {
        Hash ^= Hash >> 16;
        Hash *= 0x85EBCA6Bu;
        Hash ^= Hash >> 13;
        Hash *= 0xC2B2AE35u;
        Hash ^= Hash >> 16;
        return Hash;
    }
    static uint32_t TagOf(uint32_t Mixed) { return Mixed & ~kMostStates; }
    // What the state at Index leads to; a state of no index names none as its parent.
    void Successors(const FlowState& s, int32_t Index, FlowSuccessors& Out) const;
    void Expand(int32_t Index);
    // The cost of one complete layout, made before the search by going on with a line while the
    // next run of words fits it, across and down, and to a new page when the tallest word to come
    // would not fit below; infinite when it ends before the text does. The search leaves out what
    // cannot beat it, which keeps its own layout wherever that costs no more. The tallest word to
    // come is the paragraph's (a paragraph keeps to a page where it can) or the next run's (long
    // paragraphs with one tall word fill their pages); the cheaper complete layout counts.
    // *pRunDiffers (when given) is set where the next run's height would have made another move.
    double Dive(const FlowState& Start, bool bParagraphTallest, bool* pRunDiffers = nullptr) const;
    int32_t DiveMove(const FlowState& s, const FlowSuccessors& Next, bool bParagraphTallest, bool* pRunDiffers) const;
    void SetCeiling(double Ceiling);
    // A state no finish can take to a complete layout at most the ceiling's cost.
    bool Beyond(const FlowState& s) const;
    // False when a run of words and items with no space between fits no line the corners leave at
    // its height: then there is no layout at all.
    bool EveryRunFits() const;
    // Searches from Start: the index of the complete layout it takes, -1 when there is none.
    int32_t Run(const FlowState& Start);
    // The queue: the cheapest state first, newer before older among equal costs. A binary heap
    // whose entries a state leaves behind when it is queued again; they are passed over when they
    // come to the top.
    void Enqueue(int32_t Index);
    int32_t PopFirst();
    float Spacing(int32_t Atom) const { return Atom >= 0 ? m_Atoms[Atom].Spacing : 0.0f; }
    void PlaceLine(const FlowState& Line, FlowPage& Page);
    void PlacePageLines(const FlowState* pFirst, const FlowState* pEnd);
    // Lowers Y from the top of a page's lines by their heights and the spacing they take, the
    // spacing scaled by c; words and items get the y of their line when bPlace. Answers the end.
    float WalkPageLines(const FlowState* pFirst, const FlowState* pEnd, float Y, float c, bool bPlace);
    // The atoms of a line: [LineStart, Atom), none when it starts at the end.
    std::pair<int32_t, int32_t> LineAtoms(const FlowState& Line) const
    {
        if (Line.LineStart < 0) return {0, 0};
        return {Line.LineStart, Line.Atom < 0 ? static_cast<int32_t>(m_Atoms.size()) : Line.Atom};
    }

    FlowBook& m_Book;
    std::vector<FlowAtom>& m_Atoms;
    float m_Width;
    float m_Height;
    uint32_t m_MaxStates;
    FlowFinishBound m_Bound;
    // The known layout's cost, and the least a finish adds per atom and per break at a space where
    // the costs' float sums may have rounded (each addition by up to 2^-24 of the cost).
    double m_Ceiling = std::numeric_limits<double>::infinity();
    double m_StepLeast = 0.0;
    double m_BreakLeast = 0.0;
    std::deque<FlowState> m_States;  // no state moves or is copied as it grows
    // The table of states by key: open addressing with linear probing, each slot the top 8 bits
    // of the key's mixed hash and the state's index + 1 (0 for an empty slot), so that a probe
    // reads a state only when the tags agree.
    std::vector<uint32_t> m_Slots;
    // Each state's mixed hash, by index: the table grows from these in one pass through memory
    // instead of reading and hashing every state again.
    std::vector<uint32_t> m_Mixed;
    // 16 bytes, the heap's entries packed as densely as their fields allow: the heap of a long
    // search is far larger than the caches, and each entry a pop moves is a miss.
    struct Queued
    {
        float Cost;
        int32_t Index;
        uint64_t Order;  // ~sequence: newer first among equal costs
        // The heap keeps its greatest entry on top: the greatest here is the first to come out.
        bool operator<(const Queued& o) const { return std::tie(o.Cost, o.Order, o.Index) < std::tie(Cost, Order, Index); }
    };
    static_assert(sizeof(Queued) == 16);
    std::vector<Queued> m_Queue;
    uint64_t m_Sequence = 0;
    uint32_t m_Spent = 0;  // states made by a search given up, counted against the budget
    bool m_bOutOfStates = false;
};

float FlowWork::Available(float Vmin, float Vmax) const
{
    if (Vmin > m_Height || Vmax < 0.0f) return 0.0f;
    float Width = m_Width;
    if (HasCorner(kCorner_TopRight) && Vmax > m_Height - CornerHeight(kCorner_TopRight)) Width -= CornerWidth(kCorner_TopRight);
    if (HasCorner(kCorner_TopLeft) && Vmax > m_Height - CornerHeight(kCorner_TopLeft)) Width -= CornerWidth(kCorner_TopLeft);
    if (HasCorner(kCorner_BottomRight) && Vmin < CornerHeight(kCorner_BottomRight)) Width -= CornerWidth(kCorner_BottomRight);
    if (HasCorner(kCorner_BottomLeft) && Vmin < CornerHeight(kCorner_BottomLeft)) Width -= CornerWidth(kCorner_BottomLeft);
    return Width;
}

void FlowWork::Enqueue(int32_t Index)
{
    FlowState& s = m_States[Index];
    s.bQueued = true;
    s.Sequence = ++m_Sequence;
    m_Queue.push_back({s.Cost, Index, ~s.Sequence});
    std::push_heap(m_Queue.begin(), m_Queue.end());
}

int32_t FlowWork::PopFirst()
{
    while (!m_Queue.empty()) {
        std::pop_heap(m_Queue.begin(), m_Queue.end());
        const Queued Top = m_Queue.back();
        m_Queue.pop_back();
        FlowState& s = m_States[Top.Index];
        if (!s.bQueued || ~s.Sequence != Top.Order) continue;
        s.bQueued = false;
        return Top.Index;
    }
    return -1;
}

void FlowWork::Add(const FlowState& New)
{
    if (New.Hmin < 0.0f || New.Hmax > m_Width) QelAssertFailed(__FILE__, __LINE__, "(Hmin >= 0.0f) && (Hmax <= Work->m_Width)");
    if (New.Vmin < 0.0f || New.Vmax > m_Height)
        QelAssertFailed(__FILE__, __LINE__, "(Vmin >= 0.0f) && (Vmax <= Work->m_Height)");
    if (Beyond(New)) return;
    const uint32_t Mixed = MixForSlots(GuiFlowHash(New));
    const uint32_t Tag = TagOf(Mixed);
    const size_t Mask = m_Slots.size() - 1;
    size_t Slot = Mixed & Mask;
    for (; m_Slots[Slot] != 0; Slot = (Slot + 1) & Mask) {
        if (TagOf(m_Slots[Slot]) != Tag) continue;
        const int32_t i = int32_t((m_Slots[Slot] & kMostStates) - 1);
        FlowState& Old = m_States[i];
        if (!Old.SameKey(New)) continue;
        if (!(New.Cost < Old.Cost)) return;
        Old = New;
        Enqueue(i);
        return;
    }
    if (m_Spent + m_States.size() >= m_MaxStates) {
        m_bOutOfStates = true;
        return;
    }
    const int32_t Index = static_cast<int32_t>(m_States.size());
    m_States.push_back(New);
    m_Mixed.push_back(Mixed);
    m_Slots[Slot] = Tag | uint32_t(Index + 1);
    Enqueue(Index);
    if (m_States.size() * 2 > m_Slots.size()) GrowSlots();
}

// Keys are unique in the table, so where a state lands in it never matters.
void FlowWork::GrowSlots()
{
    m_Slots.assign(m_Slots.size() * 2, 0);
    const size_t Mask = m_Slots.size() - 1;
    for (int32_t i = 0; i < static_cast<int32_t>(m_States.size()); ++i) {
        const uint32_t Mixed = m_Mixed[size_t(i)];
        size_t Slot = Mixed & Mask;
        while (m_Slots[Slot] != 0) Slot = (Slot + 1) & Mask;
        m_Slots[Slot] = TagOf(Mixed) | uint32_t(i + 1);
    }
}

void FlowWork::Successors(const FlowState& s, int32_t Index, FlowSuccessors& Out) const
{
    Out.Count = 0;
    const FlowAtom& Atom = m_Atoms[s.Atom];
    const float F = s.Cost + 1.0f;
    const int32_t Next = m_Book.Next(s.Atom);
    FlowState On = s;  // the line goes on
    On.Cost = F;
    On.Atom = Next;
    On.Parent = s.Parent;
    FlowState Break = s;  // a new line or page starts after this atom
    Break.Parent = Index;
    Break.Hmin = Break.Hmax = 0.0f;
    Break.Atom = Next;
    switch (Atom.Type) {
    case kAtom_Space: {
        if (s.Hmax == 0.0f) {
            Out.Push(On, kFlowMove_On);
            break;
        }
        const float A = Available(s.Vmin, s.Vmax);
        const float Space = s.Font >= 0 ? m_Atoms[s.Font].NormalSpace : 0.0f;
        if (A > s.Hmax + Space) {
            On.Hmax = s.Hmax + Space;
            Out.Push(On, kFlowMove_On);
        }
        const float N = F + (A - s.Hmax) * (A - s.Hmax) + 10000.0f;
        Break.LineStart = Next;
        const float V = s.Vmin - Spacing(s.Para);
        if (V > 0.0f) {
            Break.Cost = N;
            Break.Vmin = Break.Vmax = V;
            Out.Push(Break, kFlowMove_Line);
        }
        Break.Cost = N + s.Vmin * s.Vmin + 10000.0f;
        Break.Vmin = Break.Vmax = m_Height;
        Out.Push(Break, kFlowMove_Page);
        break;
    }
    case kAtom_Word:
    case kAtom_Item: {
        const float K = std::min(s.Vmin, s.Vmax - Atom.Height);
        const float L = s.Hmax + Atom.Width;
        if (L > Available(K, s.Vmax) || s.Vmax - Atom.Height < 0.0f) break;
        On.Hmax = L;
        On.Vmin = K;
        Out.Push(On, kFlowMove_On);
        break;
    }
    case kAtom_Para: {
        On.Para = Break.Para = s.Atom;
        if (s.Vmin == m_Height) {
            Out.Push(On, kFlowMove_On);
            break;
        }
        Break.LineStart = s.Atom;
        const float V = s.Vmin - Spacing(s.Page);
        if (V > 0.0f) {
            Break.Cost = F;
            Break.Vmin = Break.Vmax = V;
            Out.Push(Break, kFlowMove_Line);
        }
        Break.Cost = s.Cost + s.Vmin * s.Vmin + 10000.0f;
        Break.Vmin = Break.Vmax = m_Height;
        Out.Push(Break, kFlowMove_Page);
        break;
    }
    case kAtom_Page:
        On.Page = Break.Page = s.Atom;
        if (s.Vmin == m_Height) {
            Out.Push(On, kFlowMove_On);
            break;
        }
        Break.LineStart = s.Atom;
        Break.Cost = F;
        Break.Vmin = Break.Vmax = m_Height;
        Out.Push(Break, kFlowMove_Page);
        break;
    case kAtom_Font:
        On.Font = s.Atom;
        Out.Push(On, kFlowMove_On);
        break;
    default:
        Out.Push(On, kFlowMove_On);
        break;
    }
}

void FlowWork::Expand(int32_t Index)
{
    FlowSuccessors Next;
    Successors(m_States[Index], Index, Next);
    for (int32_t i = 0; i < Next.Count; ++i) Add(Next.States[i]);
}

double FlowWork::Dive(const FlowState& Start, bool bParagraphTallest, bool* pRunDiffers) const
{
    FlowState s = Start;
    FlowSuccessors Next;
    while (s.Atom >= 0) {
        Successors(s, -1, Next);
        if (Next.Count == 0) return std::numeric_limits<double>::infinity();
        s = Next.States[DiveMove(s, Next, bParagraphTallest, pRunDiffers)];
    }
    return s.Cost;
}

int32_t FlowWork::DiveMove(const FlowState& s, const FlowSuccessors& Next, bool bParagraphTallest, bool* pRunDiffers) const
{
    const int32_t After = m_Book.Next(s.Atom);
    const float RunHeight = m_Bound.RunHeight(After);
    const float Tallest = bParagraphTallest ? m_Bound.TallestToParagraphEnd(After) : RunHeight;
    for (int32_t i = 0; i < Next.Count; ++i) {
        const FlowState& t = Next.States[i];
        if (Next.Moves[i] == kFlowMove_On && t.Hmax + m_Bound.RunWidth(After) <= Available(s.Vmin, s.Vmax) &&
            s.Vmax - RunHeight >= 0.0f)
            return i;
        if (Next.Moves[i] != kFlowMove_Line) continue;
        if (t.Vmin >= Tallest) return i;
        if (pRunDiffers && t.Vmin >= RunHeight) *pRunDiffers = true;
    }
    return Next.Count - 1;
}

// A float sum at most the ceiling rounds by at most half a unit in its last place, e: a step (one
// addition of 1) adds at least 1 - e, a break at a space (two additions beyond its step's) at least
// 9,999 - 2e, and a page break at a paragraph, which adds no step's 1, at least both together.
// Beyond 2^32 only a finish that fits no line is left out.
void FlowWork::SetCeiling(double Ceiling)
{
    m_Ceiling = Ceiling;
    if (!(Ceiling < 4294967296.0)) {
        m_Ceiling = std::numeric_limits<double>::infinity();
        return;
    }
    int Exponent = 0;
    std::frexp(Ceiling, &Exponent);  // the ceiling is below 2^Exponent
    const double Rounding = std::ldexp(1.0, Exponent - 25);
    m_StepLeast = std::max(0.0, 1.0 - Rounding);
    m_BreakLeast = 9999.0 - 2.0 * Rounding;
}

bool FlowWork::Beyond(const FlowState& s) const
{
    const int32_t Breaks = m_Bound.Breaks(s.Atom, s.Hmax);
    if (Breaks == FlowFinishBound::kNoFinish) return true;
    if (!(m_Ceiling < std::numeric_limits<double>::infinity()) || s.Atom < 0) return false;
    const double Steps = double(int32_t(m_Atoms.size()) - s.Atom);
    const double Least = double(s.Cost) + m_StepLeast * Steps + m_BreakLeast * double(Breaks);
    if (Least > m_Ceiling) return true;
    // A page break adds at least a break's cost beyond the line break at a space it takes the place
    // of, and more than that at a paragraph.
    return Least + m_BreakLeast * double(m_Bound.PageBreaks(s.Atom, s.Hmax, s.Vmax)) > m_Ceiling;
}

int32_t FlowWork::Run(const FlowState& Start)
{
    Add(Start);
    while (!m_bOutOfStates) {
        const int32_t Index = PopFirst();
        if (Index < 0) return -1;
        if (m_States[Index].Atom < 0) return Index;
        Expand(Index);
    }
    return -1;
}

bool FlowWork::EveryRunFits() const
{
    const FlowCornerWidths Corners(m_Book, m_Width, m_Height);
    if (!Corners.Any()) return true;  // the finish bound tells the runs wider than the flow
    double Width = 0.0;
    float Tallest = 0.0f;
    float WidestHeight = 0.0f;  // runs mostly share their height: the widest line is kept for it
    double Widest = Corners.WidestFor(0.0f);
    // The line's width is a float sum, which can come out a little short of the exact one.
    const double Slack = std::fabs(double(m_Width)) / 128.0 + 1.0 / 1024.0;
    const auto Fits = [&] {
        if (!(Width > 0.0)) return true;
        if (!(Tallest == WidestHeight)) {
            WidestHeight = Tallest;
            Widest = Corners.WidestFor(Tallest);
        }
        return !(Width > Widest + Slack);
    };
    for (const FlowAtom& Atom : m_Atoms) {
        if (Atom.Type == kAtom_Word || Atom.Type == kAtom_Item) {
            if (!std::isfinite(Atom.Width) || Atom.Width < 0.0f) return true;
            Width += Atom.Width;
            Tallest = std::max(Tallest, Atom.Height);
        } else if (Atom.Type == kAtom_Space || Atom.Type == kAtom_Para || Atom.Type == kAtom_Page) {
            if (!Fits()) return false;
            Width = 0.0;
            Tallest = 0.0f;
        }
    }
    return Fits();
}

FlowLayout::Result FlowWork::Search(std::vector<FlowState>& Chain)
{
    FlowLayout::Result Result;
    if (!EveryRunFits()) return Result;
    FlowState Start;
    Start.LineStart = Start.Atom = m_Book.Next(0);
    Start.Vmin = Start.Vmax = m_Height;
    // The run's dive takes the paragraph's moves wherever the paragraph's takes a new line.
    bool bRunDiffers = false;
    const double ByParagraph = Dive(Start, true, &bRunDiffers);
    const bool bFailed = !(ByParagraph < std::numeric_limits<double>::infinity());
    SetCeiling(bRunDiffers || bFailed ? std::min(ByParagraph, Dive(Start, false)) : ByParagraph);
    int32_t Final = Run(Start);
    // Nothing at most the dive's cost: the cheapest layout the search reaches costs more (a state
    // it merged had another line top than the dive's), so it searches again without the ceiling.
    if (Final < 0 && !m_bOutOfStates && m_Ceiling < std::numeric_limits<double>::infinity()) {
        m_Spent = static_cast<uint32_t>(m_States.size());
        m_States.clear();
        m_Mixed.clear();
        m_Slots.assign(kFirstSlots, 0);
        m_Queue.clear();
        m_Ceiling = std::numeric_limits<double>::infinity();
        Final = Run(Start);
    }
    Result.States = m_Spent + static_cast<uint32_t>(m_States.size());
    if (m_bOutOfStates) {
        QelAssertFailed(__FILE__, __LINE__, "States < kMaxStates");
        return Result;
    }
    if (Final < 0) return Result;
    Result.bFound = true;
    Result.Cost = m_States[Final].Cost;
    for (int32_t i = Final; i >= 0; i = m_States[i].Parent) Chain.push_back(m_States[i]);
    std::reverse(Chain.begin(), Chain.end());
    return Result;
}

void FlowWork::PlaceLine(const FlowState& Line, FlowPage& Page)
{
    const auto [First, End] = LineAtoms(Line);
    int32_t Spaces = 0;
    float Used = 0.0f;
    for (int32_t i = First; i < End; ++i) {
        if (m_Atoms[i].Type == kAtom_Space) ++Spaces;
        else if (m_Atoms[i].Type == kAtom_Word || m_Atoms[i].Type == kAtom_Item) Used += m_Atoms[i].Width;
    }
    float Right = Available(Line.Vmin, Line.Vmax);
    float Left = 0.0f;
    if (HasCorner(kCorner_BottomLeft) && CornerHeight(kCorner_BottomLeft) > Line.Vmin) {
        Left += CornerWidth(kCorner_BottomLeft);
        Right += CornerWidth(kCorner_BottomLeft);
    }
    if (HasCorner(kCorner_TopLeft) && m_Height - CornerHeight(kCorner_TopLeft) < Line.Vmax) {
        Left += CornerWidth(kCorner_TopLeft);
        Right += CornerWidth(kCorner_TopLeft);
    }
    const float Free = Right - Left - Used;
    const float n = static_cast<float>(Spaces);
    const float f = Spaces ? Free / n : 0.0f;
    const FlowAtom* pFont = Line.Font >= 0 ? &m_Atoms[Line.Font] : nullptr;
    float g = 0.0f;
    if (Spaces) {
        g = f;
        const float Min = pFont ? pFont->MinSpace : 0.0f;
        const float Max = pFont ? pFont->MaxSpace : 0.0f;
        if (f < Min) g = Min;
        else if (f > Max) g = Max;
    }
    switch (Line.Para >= 0 ? m_Atoms[Line.Para].Alignment : 0xffffffffu) {
    case 4:
        break;
    case 8:
        Left = Right - Used - n * g;
        break;
    case 12:
        g = Spaces ? f : (pFont ? pFont->NormalSpace : 0.0f);
        break;
    default:
        Left += (Free - n * g) / 2;
        break;
    }
    float x = Left;
    for (int32_t i = First; i < End; ++i) {
        FlowAtom& Atom = m_Atoms[i];
        if (Atom.Type == kAtom_Space) {
            x += g;
        } else if (Atom.Type == kAtom_Word || Atom.Type == kAtom_Item) {
            Atom.X = x;
            Atom.Y = Line.Vmin;
            x += Atom.Width;
            if (Atom.Type == kAtom_Item) Page.Items.insert(Page.Items.begin(), i);
        }
    }
}

// The search sets paragraphs at the top of a page without spacing, so paragraph atoms that follow
// the page's first one before any word or item count none here either: several of them would
// otherwise push the lines out of the flow.
bool FlowPageTop::SkipsParagraph(const FlowAtom& Atom)
{
    if (Atom.Type == kAtom_Word || Atom.Type == kAtom_Item) bPlaced = true;
    if (Atom.Type != kAtom_Para) return false;
    const bool bSkip = !bPlaced && bParagraph;
    bParagraph = true;
    return bSkip;
}

float FlowWork::WalkPageLines(const FlowState* pFirst, const FlowState* pEnd, float Y, float c, bool bPlace)
{
    float L1 = 0.0f;
    float L2 = 0.0f;
    FlowPageTop Top;
    for (const FlowState* q = pFirst; q != pEnd; ++q) {
        Y -= q->Vmax - q->Vmin;
        const auto [First, End] = LineAtoms(*q);
        for (int32_t i = First; i < End; ++i) {
            FlowAtom& Atom = m_Atoms[i];
            if (Top.SkipsParagraph(Atom)) continue;
            if (Atom.Type == kAtom_Word || Atom.Type == kAtom_Item) {
                if (bPlace) Atom.Y = Y;
                L1 = Spacing(q->Page);
            } else if (Atom.Type == kAtom_Para) {
                Y -= (L1 - L2) * c;
                L1 = Spacing(q->Page);
            }
        }
        L2 = Spacing(q->Para) * c;
        Y -= L2;
    }
    return Y;
}

// The spacing to align by is what placing the lines spends (down to the last line's line
// spacing), so that centred and bottom-aligned lines take the room the search gave them.
void FlowWork::PlacePageLines(const FlowState* pFirst, const FlowState* pEnd)
{
    float Hl = 0.0f;
    for (const FlowState* q = pFirst; q != pEnd; ++q) Hl += q->Vmax - q->Vmin;
    const float T = -WalkPageLines(pFirst, pEnd, 0.0f, 1.0f, false) - Hl;
    float c = 1.0f;
    float Y = m_Height;
    switch (pFirst->Page >= 0 ? m_Atoms[pFirst->Page].Alignment : 0xffffffffu) {
    case 1:
        break;
    case 2:
        Y = Hl + T;
        break;
    case 3:
        // Lines that fill the page leave no room to share out, nor do lines that leave so little
        // that the scale has no finite value.
        if (m_Height - Hl > 0.0f && std::isfinite(T / (m_Height - Hl))) c = T / (m_Height - Hl);
        break;
    default:
        Y = m_Height - (m_Height - Hl - T) * 0.5f;
        break;
    }
    WalkPageLines(pFirst, pEnd, Y, c, true);
}

void FlowWork::BuildPages(const std::vector<FlowState>& Chain, FlowView& View)
{
    size_t p = 0;
    // The font in effect where the page starts, carried forward: pages start in text order, and
    // looking back from each one cost the whole text again per page.
    int32_t Scanned = 0;
    int32_t Font = -1;
    while (p < Chain.size()) {
        FlowPage& Page = View.Pages.emplace_back();
        Page.First = Chain[p].LineStart;
        const int32_t From = Page.First < 0 ? static_cast<int32_t>(m_Atoms.size()) : Page.First;
        for (; Scanned < From; ++Scanned)
            if (m_Atoms[Scanned].Type == kAtom_Font) Font = Scanned;
        Page.Font = Font;
        float V = m_Height;
        size_t q = p;
        // Every page takes at least one line.
        do {
            V = Chain[q].Vmin;
            Page.End = Chain[q].Atom;
            PlaceLine(Chain[q], Page);
            ++q;
        } while (q < Chain.size() && V >= Chain[q].Vmax);
        PlacePageLines(&Chain[p], Chain.data() + q);
        p = q;
    }
    // A text that ends exactly at the bottom of a page breaks to an empty last line on a page of
    // its own, which would only show nothing.
    if (View.Pages.size() > 1 && View.Pages.back().First < 0) View.Pages.pop_back();
}

}  // namespace

FlowLayout::Result FlowLayout::Run(FlowBook& Book, float Width, float Height, FlowView& View, uint32_t MaxStates)
{
    View.Pages.clear();
    FlowWork Work(Book, Width, Height, MaxStates);
    std::vector<FlowState> Chain;
    const Result Found = Work.Search(Chain);
    if (Found.bFound) Work.BuildPages(Chain, View);
    return Found;
}

namespace {

bool GuiFlowStripSubstring(std::string& Text, const char* pszSubstring)
{
    const size_t At = Text.find(pszSubstring);
    if (At == std::string::npos) return false;
    Text.erase(At, std::strlen(pszSubstring));
    return true;
}

bool GuiFlowStripBetween(std::string& Text, const char* pszStart, const char* pszEnd)
{
    const size_t At = Text.find(pszStart);
    const size_t After = At + std::strlen(pszStart);
    if (At == std::string::npos || After >= Text.size()) return false;
    const size_t EndAt = Text.find(pszEnd, After);
    if (EndAt == std::string::npos) return false;
    Text.erase(At, EndAt + std::strlen(pszEnd) - At);
    return true;
}

}  // namespace

bool StripFlowTags(std::string& Text)
{
    static const char* const kTags[] = {"{Page", "{Para", "{font", "{icon", "{item"};
    for (;;) {
        if (Text.empty()) return false;
        bool bRemoved = false;
        for (const char* pszTag : kTags) {
            const std::string Plain = std::string(pszTag) + "}";
            const std::string Named = std::string(pszTag) + " ";
            for (int Pass = 0; Pass < 2; ++Pass) {
                const bool b = Pass == 0 ? GuiFlowStripSubstring(Text, Plain.c_str())
                                         : GuiFlowStripBetween(Text, Named.c_str(), "}");
                if (!b) continue;
                bRemoved = true;
                if (Text.empty()) return false;
            }
        }
        if (!bRemoved) return true;
    }
}

}  // namespace Gui
