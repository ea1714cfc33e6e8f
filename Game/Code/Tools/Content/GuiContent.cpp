#include "Content/GuiContent.h"

#include "Content/BundleContent.h"
#include "Content/ContentSourceFile.h"
#include "Content/TextContent.h"

#include "Grubs/Flow/RoundResults.h"
#include "Grubs/FrontEnd/FeAnimMeshImpl.h"
#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeButtonItemImpl.h"
#include "Grubs/FrontEnd/FeCredits.h"
#include "Grubs/FrontEnd/FeGrubItemImpl.h"
#include "Grubs/FrontEnd/FeMultiStateButton.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/FrontEnd/FeScreenNames.h"
#include "Grubs/FrontEnd/FeMenuUniformItem.h"
#include "Grubs/FrontEnd/FeScrollChildImpl.h"
#include "Grubs/FrontEnd/FeScrollParent.h"
#include "Grubs/FrontEnd/FeScrollUniformItem.h"
#include "Grubs/FrontEnd/FeStandardDialog.h"
#include "Grubs/FrontEnd/FeAudioButton.h"
#include "Grubs/FrontEnd/FeGrubOpButtonImpl.h"
#include "Grubs/FrontEnd/FeItemButton.h"
#include "Grubs/FrontEnd/FeReplayButton.h"
#include "Grubs/FrontEnd/FeTeamButton.h"
#include "Grubs/FrontEnd/FeTextButton.h"
#include "Grubs/FrontEnd/GadgetButton.h"

#include "Grubs/Game/LoadingScreen.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiBaseItemImpl.h"
#include "Grubs/Gui/GuiData.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiGridItemImpl.h"
#include "Grubs/Gui/GuiHash.h"
#include "Grubs/Gui/GuiIconItemImpl.h"
#include "Grubs/Gui/GuiListItemImpl.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiObjectImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Gui/GuiTextLibImpl.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiTypeLibImpl.h"
#include "Grubs/Gui/GuiVideoItemImpl.h"
#include "Grubs/Users/UserMan.h"

#include "Grubs/Game/GameServices.h"

#include "XRm/XGraphicalResourceManager.h"
#include "XS/IXCullSortAction.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <span>
#include <vector>

namespace {

using QelScript::Datum;

enum class GuiFieldKind : uint8_t
{
    kTypeId,      // the hash of the class name (no source field)
    kItemId,      // the hash of the item's name (no source field)
    kHook,        // a hook name: its hash; none 5381
    kTextKey,     // a text key: its text id; none 5381
    kWord,        // uint32
    kByte,        // uint8
    kCursor,      // uint8: a cursor 0..15, or none (255)
    kFloat,       // float32, finite
    kModelSize,   // float32, finite and not 0: the mesh item keeps its inverse
    kName,        // uint32 length, then the bytes without a terminator
    kKeyName,     // a text key written as a name (the item looks its text up itself)
    kColour,      // { red; green; blue; alpha; }: the bytes a, r, g, b
    kAlign,       // Left, Right or Centre: the hash of the word
    kChildren,    // a list's child blocks, then its layout entries
    kNavigation,  // a form's navigation entries
    kRawBytes,    // the values of a Raw record, in order
    kHashedName,  // a name (a child's, say): its hash; none 5381
    kVector2,     // { x; y; }: two float32
    kVector3,     // { x; y; z; }: three float32
    kFragmentSlots,  // uint32 0..2: the fragments the record makes room for
    kFragments,   // { Bound ...; Fragment { X; Y; Z; Angle; } ... }: the count, the bounds, the records
    kUnusedWord,  // uint32 0 (no source field)
    kUnusedByte,  // uint8 0 (no source field)
};

struct GuiField
{
    const char* pszName;  // null: no source field
    GuiFieldKind eKind;
    uint32_t uDefault = 0;  // numbers, and colours as 0xAARRGGBB
    float fDefault = 0.0f;
    bool bRequired = false;  // the block must give it
};

enum class GuiRecordKind : uint8_t
{
    kItem,   // type id, handler id, the base item's fields, the class's
    kList,   // as an item, with the list's children between the base fields and the class's
    kStyle,  // a flow style: the class's fields only
    kRaw,    // values that no class row describes yet
};

struct GuiClassRow
{
    const char* pszName;
    GuiRecordKind eKind;
    std::span<const GuiField> fields;      // the class's own, after the base item's and the list's
    Gui::TypeLibImpl::Factory pfnFactory;  // null until the class is built
};

constexpr uint32_t kGuiWhite = 0xFFFFFFFF;
constexpr uint32_t kGuiOpaqueBlack = 0xFF000000;
constexpr uint32_t kGuiNoStyleAlign = 0xFFFFFFFF;
// Names are read into a Gui::Text.
constexpr uint32_t kGuiMaxNameBytes = 65535;
// Child blocks nest no deeper than the source tree can.
constexpr uint32_t kGuiMaxDepth = Datum::kMaxDepth;
// The focus reaches the input linker's nodes only through a root that is shown, active and lets
// the focus search descend.
constexpr uint32_t kGuiBlankScreenFlags = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | 0x40;
constexpr const char* kGuiBlankScreen = "BlankScreen";

constexpr GuiField kGuiBaseItemFields[] = {
    {nullptr, GuiFieldKind::kTypeId},
    {"Handler", GuiFieldKind::kHook},
    {nullptr, GuiFieldKind::kItemId},
    {"Flags", GuiFieldKind::kWord},
    {"UserMask", GuiFieldKind::kByte, 255},
    {"Cursor", GuiFieldKind::kCursor, 255},
    {"Width", GuiFieldKind::kFloat},
    {"Height", GuiFieldKind::kFloat},
    {"Prompt", GuiFieldKind::kTextKey},
};
constexpr GuiField kGuiListFields[] = {{"Children", GuiFieldKind::kChildren}};
constexpr GuiField kGuiFormFields[] = {{"Navigation", GuiFieldKind::kNavigation}};
constexpr GuiField kGuiFlowFields[] = {{"Text", GuiFieldKind::kTextKey}};
constexpr GuiField kGuiTextFields[] = {
    {"Font", GuiFieldKind::kName},
    {"Text", GuiFieldKind::kTextKey},
    {"Size", GuiFieldKind::kByte, 15},
    {"Colour", GuiFieldKind::kColour, kGuiWhite},
    {"SecondColour", GuiFieldKind::kColour, kGuiWhite},
    {"ShadowColour", GuiFieldKind::kColour, kGuiOpaqueBlack},
    {"Align", GuiFieldKind::kAlign},
};
constexpr GuiField kGuiIconFields[] = {
    {"Icon", GuiFieldKind::kName},
    {"WidthFactor", GuiFieldKind::kFloat, 0, 1.0f},
    {"HeightFactor", GuiFieldKind::kFloat, 0, 1.0f},
    {"Frame", GuiFieldKind::kWord},
    {"Colour", GuiFieldKind::kColour, kGuiWhite},
};
constexpr GuiField kGuiMeshFields[] = {
    {"ModelWidth", GuiFieldKind::kModelSize, 0, 1.0f},
    {"ModelHeight", GuiFieldKind::kModelSize, 0, 1.0f},
    {"Mesh", GuiFieldKind::kName},
    {"Animation", GuiFieldKind::kName},
};
// A front-end panel: the mesh item's fields, then its two poses (clip names and their times).
constexpr GuiField kGuiFeAnimMeshFields[] = {
    {"ModelWidth", GuiFieldKind::kModelSize, 0, 1.0f},
    {"ModelHeight", GuiFieldKind::kModelSize, 0, 1.0f},
    {"Mesh", GuiFieldKind::kName},
    {"Animation", GuiFieldKind::kName},
    {"PoseAnimation", GuiFieldKind::kName},
    {"IdleAnimation", GuiFieldKind::kName},
    {"AnimationTime", GuiFieldKind::kFloat},
    {"IdleTime", GuiFieldKind::kFloat},
};
// A front-end creature: its two scales (kept as their inverses), its text and its turn about y.
constexpr GuiField kGuiFeGrubFields[] = {
    {"ScaleX", GuiFieldKind::kModelSize, 0, 1.0f},
    {"ScaleY", GuiFieldKind::kModelSize, 0, 1.0f},
    {"Class", GuiFieldKind::kName},
    {"AngleY", GuiFieldKind::kFloat},
};
// The front end's credits: the two text sizes, the blank line's height, the text's key.
constexpr GuiField kGuiFeCreditsFields[] = {
    {"HeadingSize", GuiFieldKind::kFloat, 0, 30.0f},
    {"BodySize", GuiFieldKind::kFloat, 0, 20.0f},
    {"BlankHeight", GuiFieldKind::kFloat, 0, 50.0f},
    {"Text", GuiFieldKind::kKeyName},
};
constexpr GuiField kGuiVideoFields[] = {
    {"Movie", GuiFieldKind::kName},
    {"FrameWidth", GuiFieldKind::kWord},
    {"FrameHeight", GuiFieldKind::kWord},
    {"Loop", GuiFieldKind::kByte},
    {"SecondOption", GuiFieldKind::kByte},
};
constexpr GuiField kGuiTextEditFields[] = {
    {"Placeholder", GuiFieldKind::kTextKey},
    {"FontSize", GuiFieldKind::kByte, 15},
    {"Colour", GuiFieldKind::kColour, kGuiWhite},
    {"ShadowColour", GuiFieldKind::kColour, kGuiOpaqueBlack},
    {"Align", GuiFieldKind::kAlign},
    {"MaxLength", GuiFieldKind::kWord, 32},
};
constexpr GuiField kGuiPageStyleFields[] = {
    {nullptr, GuiFieldKind::kUnusedWord},
    {"VerticalAlign", GuiFieldKind::kWord, kGuiNoStyleAlign},
    {"ParagraphSpacing", GuiFieldKind::kByte},
};
constexpr GuiField kGuiParagraphStyleFields[] = {
    {nullptr, GuiFieldKind::kUnusedWord},
    {"Align", GuiFieldKind::kWord, kGuiNoStyleAlign},
    {"LineSpacing", GuiFieldKind::kByte},
    {nullptr, GuiFieldKind::kUnusedByte},
};
constexpr GuiField kGuiFontStyleFields[] = {
    {nullptr, GuiFieldKind::kUnusedWord},
    {"Font", GuiFieldKind::kName},
    {"Size", GuiFieldKind::kFloat, 0, 30.0f},
    {"Colour", GuiFieldKind::kColour, kGuiWhite},
    {"MinSpace", GuiFieldKind::kByte},
    {"NormalSpace", GuiFieldKind::kByte},
    {"MaxSpace", GuiFieldKind::kByte},
};
constexpr GuiField kGuiRawFields[] = {{"Bytes", GuiFieldKind::kRawBytes}};
// A front-end screen: the form's navigation, then the screen's own fields.
constexpr GuiField kGuiFeBaseScreenFields[] = {
    {"Navigation", GuiFieldKind::kNavigation},
    {"Dialog", GuiFieldKind::kByte},
    {"Background", GuiFieldKind::kName},
    {"InitialFocus", GuiFieldKind::kHashedName},
    {"BackgroundPosition", GuiFieldKind::kVector3},
    {"BackgroundRotation", GuiFieldKind::kVector2},
    {"MaxFragments", GuiFieldKind::kFragmentSlots, FeBaseScreen::kMaxFragments},
    {"Fragments", GuiFieldKind::kFragments, 0, 0.0f, true},
};
// A front-end button: the grid's children, then the button's own fields.
constexpr GuiField kGuiFeButtonFields[] = {
    {"Target", GuiFieldKind::kHashedName},
    {"NoNavigate", GuiFieldKind::kByte},
    {"ChatTopic", GuiFieldKind::kHashedName},
    {"Silent", GuiFieldKind::kByte},
};
// A text button: the grid's children, then one word the class reads and drops.
constexpr GuiField kGuiFeTextButtonFields[] = {{nullptr, GuiFieldKind::kUnusedWord}};
// A gadget button: the front-end button's fields, then one word the class reads and drops.
constexpr GuiField kGuiGadgetButtonFields[] = {
    {"Target", GuiFieldKind::kHashedName},
    {"NoNavigate", GuiFieldKind::kByte},
    {"ChatTopic", GuiFieldKind::kHashedName},
    {"Silent", GuiFieldKind::kByte},
    {nullptr, GuiFieldKind::kUnusedWord},
};
// An item button: the grid's children, then the item value the screens read.
constexpr GuiField kGuiFeItemButtonFields[] = {{"ItemValue", GuiFieldKind::kWord}};
// A front-end scroll list: the form's navigation, then the list's own fields. Its children come
// from code; the entries' classes read a grid's fields only.
constexpr GuiField kGuiFeScrollParentFields[] = {
    {"Navigation", GuiFieldKind::kNavigation},
    {"Horizontal", GuiFieldKind::kByte},
    {"TopicUp", GuiFieldKind::kHashedName},
    {"TopicDown", GuiFieldKind::kHashedName},
    {"TopicLeft", GuiFieldKind::kHashedName},
    {"TopicRight", GuiFieldKind::kHashedName},
    {"MinimumGapX", GuiFieldKind::kFloat},
    {"MinimumGapY", GuiFieldKind::kFloat},
    {"ForcedColumns", GuiFieldKind::kByte},
};

// The classes the compiler knows, by the name the source's Type gives. Item classes add their
// factory when they are built; the lint builds the records of those classes through it.
constexpr GuiClassRow kGuiClassRows[] = {
    {"BaseItemImpl", GuiRecordKind::kItem, {}, &Gui::BaseItemImpl::Factory},
    {"ListItemImpl", GuiRecordKind::kList, {}, &Gui::ListItemImpl::Factory},
    {"GridItemImpl", GuiRecordKind::kList, {}, &Gui::GridItemImpl::Factory},
    {"FormItemImpl", GuiRecordKind::kList, kGuiFormFields, &Gui::FormItemImpl::Factory},
    {"FlowItemImpl", GuiRecordKind::kList, kGuiFlowFields, &Gui::FlowItemImpl::Factory},
    {"TextItemImpl", GuiRecordKind::kItem, kGuiTextFields, &Gui::TextItemImpl::Factory},
    {"IconItemImpl", GuiRecordKind::kItem, kGuiIconFields, &Gui::IconItemImpl::Factory},
    {"MeshItemImpl", GuiRecordKind::kItem, kGuiMeshFields, &Gui::MeshItemImpl::Factory},
    {"VideoItemImpl", GuiRecordKind::kItem, kGuiVideoFields, &Gui::VideoItemImpl::Factory},
    {"TextEditItemImpl", GuiRecordKind::kItem, kGuiTextEditFields, &Gui::TextEditItemImpl::Factory},
    {"FeBaseScreen", GuiRecordKind::kList, kGuiFeBaseScreenFields, &FeBaseScreen::Factory},
    {"FeWeaponPanelScreen", GuiRecordKind::kList, kGuiFeBaseScreenFields, &FeWeaponPanelScreen::Factory},
    {"FeButtonItemImpl", GuiRecordKind::kList, kGuiFeButtonFields, &FeButtonItemImpl::Factory},
    {"FeMultiStateButton", GuiRecordKind::kList, kGuiFeButtonFields, &FeMultiStateButton::Factory},
    {"FeTeamButton", GuiRecordKind::kList, kGuiFeButtonFields, &FeTeamButton::Factory},
    {"FeTextButton", GuiRecordKind::kList, kGuiFeTextButtonFields, &FeTextButton::Factory},
    {"FeReplayButton", GuiRecordKind::kList, kGuiFeButtonFields, &FeReplayButton::Factory},
    {"GadgetButton", GuiRecordKind::kList, kGuiGadgetButtonFields, &GadgetButton::Factory},
    {"FeItemButton", GuiRecordKind::kList, kGuiFeItemButtonFields, &FeItemButton::Factory},
    {"FeAudioButton", GuiRecordKind::kList, kGuiFeButtonFields, &FeAudioButton::Factory},
    {"FeGrubOpButtonImpl", GuiRecordKind::kList, {}, &FeGrubOpButtonImpl::Factory},
    {"FeAnimMeshImpl", GuiRecordKind::kItem, kGuiFeAnimMeshFields, &FeAnimMeshImpl::Factory},
    {"FeGrubItemImpl", GuiRecordKind::kItem, kGuiFeGrubFields, &FeGrubItemImpl::Factory},
    {"FeCredits", GuiRecordKind::kItem, kGuiFeCreditsFields, &FeCredits::Factory},
    {"FeScrollParent", GuiRecordKind::kList, kGuiFeScrollParentFields, &FeScrollParent::Factory},
    {"FeScrollSpeechbankItem", GuiRecordKind::kList, {}, &FeScrollSpeechbankItem::Factory},
    {"FeScrollUniformItem", GuiRecordKind::kList, {}, &FeScrollUniformItem::Factory},
    {"FeMenuUniformItem", GuiRecordKind::kList, {}, &FeMenuUniformItem::Factory},
    {"PageStyle", GuiRecordKind::kStyle, kGuiPageStyleFields, nullptr},
    {"ParagraphStyle", GuiRecordKind::kStyle, kGuiParagraphStyleFields, nullptr},
    {"FontStyle", GuiRecordKind::kStyle, kGuiFontStyleFields, nullptr},
    {"Raw", GuiRecordKind::kRaw, kGuiRawFields, nullptr},
};

bool IsGuiItemKind(GuiRecordKind eKind)
{
    return eKind == GuiRecordKind::kItem || eKind == GuiRecordKind::kList;
}

const GuiClassRow* FindGuiClassByName(std::string_view name)
{
    for (const GuiClassRow& row : kGuiClassRows)
        if (name == row.pszName) return &row;
    return nullptr;
}

const GuiClassRow* FindGuiItemClass(uint32_t uTypeId)
{
    for (const GuiClassRow& row : kGuiClassRows)
        if (IsGuiItemKind(row.eKind) && Gui::Hash::Of(row.pszName) == uTypeId) return &row;
    return nullptr;
}

// The parts of an item's record in the order the classes read them: the base item's, the list's,
// then the class's own.
template <class Visit>
bool ForEachGuiItemPart(const GuiClassRow& row, Visit visit)
{
    if (!visit(std::span<const GuiField>(kGuiBaseItemFields))) return false;
    if (row.eKind == GuiRecordKind::kList && !visit(std::span<const GuiField>(kGuiListFields))) return false;
    return visit(row.fields);
}

std::string_view GuiValueOf(const Datum& node)
{
    return {node.GetValue().CStr(), node.GetValue().GetLength()};
}

std::string_view GuiNameOf(const Datum& node)
{
    return {node.GetName().CStr(), node.GetName().GetLength()};
}

uint32_t GuiHashOf(std::string_view name)
{
    return Gui::Hash::Of(name.data(), name.size());
}

// Decimal, or hexadecimal after "0x"; no sign.
bool ParseGuiUnsigned(std::string_view text, uint32_t uMax, uint32_t& uOut)
{
    int nBase = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        nBase = 16;
        text.remove_prefix(2);
    }
    uint64_t uValue = 0;
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), uValue, nBase);
    if (text.empty() || ec != std::errc() || pEnd != text.data() + text.size() || uValue > uMax) return false;
    uOut = static_cast<uint32_t>(uValue);
    return true;
}

bool ParseGuiSigned(std::string_view text, int32_t& nOut)
{
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), nOut);
    return !text.empty() && ec == std::errc() && pEnd == text.data() + text.size();
}

bool ParseGuiFloat(std::string_view text, float& fOut)
{
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), fOut);
    return !text.empty() && ec == std::errc() && pEnd == text.data() + text.size() && std::isfinite(fOut);
}

std::string GuiHex(uint32_t uValue)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", uValue);
    return text;
}

// Turns a source tree into the file's bytes. Each record, and each child, is written value by value
// in its class's order; the first fault ends the compile with its reason.
class GuiSourceCompiler
{
public:
    GuiSourceCompiler(std::endian order, std::string& error) : m_writer(order), m_error(error) {}

    bool Compile(const Datum& tree, GuiCompiledSource& out);

private:
    using Record = Gui::DataFileWriter::Record;
    using FieldMap = std::map<std::string, const Datum*, std::less<>>;

    // Where a block stands: its path for errors, whether it is a list's child or a top-level record.
    struct Place
    {
        std::string path;
        bool bChild = false;
    };

    bool CompileRecord(const Datum& node, GuiSourceRecord& record);
    const GuiClassRow* FindType(const Datum& node, const std::string& path);
    bool CollectFields(const Datum& node, const GuiClassRow& row, const Place& place, FieldMap& fields);
    bool WriteItem(const Datum& node, const GuiClassRow& row, uint32_t uId, const Place& place, Record& out,
                   GuiSourceRecord& record);
    // The fields of one part of a class, each from the block or its default.
    bool WritePart(std::span<const GuiField> part, const FieldMap& fields, uint32_t uTypeId, uint32_t uId,
                   const Place& place, Record& out, GuiSourceRecord& record);
    bool WriteField(const GuiField& field, const Datum* pNode, uint32_t uTypeId, uint32_t uId, const Place& place,
                    Record& out, GuiSourceRecord& record);
    bool WriteChildren(const Datum& node, const Place& place, Record& out, GuiSourceRecord& record);
    bool WriteNavigation(const Datum& node, const Place& place, Record& out);
    bool WriteRawBytes(const Datum& node, const Place& place, Record& out, GuiSourceRecord& record);
    bool WriteColour(const Datum& node, const Place& place, Record& out);
    // The axes x, y (and z) of a block, each at most once, 0 when left out.
    bool WriteVector(const Datum& node, const Place& place, uint32_t uAxes, Record& out);
    bool WriteFragments(const Datum& node, const Place& place, Record& out);
    bool ReadFragmentValues(const Datum& node, const Place& place, float (&values)[4]);
    bool ReadFloat(const Datum& node, const Place& place, float& fOut);
    bool ReadUnsigned(const Datum& node, const Place& place, uint32_t uMax, uint32_t& uOut);
    // The node must hold a value (bBlock false) or a block (true).
    bool ExpectShape(const Datum& node, const Place& place, bool bBlock);
    bool Fail(const Datum& node, const std::string& path, const std::string& reason);

    Gui::DataFileWriter m_writer;
    std::string& m_error;
    // The room for fragments the screen field written last asked for.
    uint32_t m_uFragmentSlots = FeBaseScreen::kMaxFragments;
};

bool GuiSourceCompiler::Compile(const Datum& tree, GuiCompiledSource& out)
{
    out = {};
    struct Named
    {
        std::string name;
        uint32_t line;
    };
    std::map<uint32_t, Named> names;
    for (uint32_t i = 0; i < tree.GetCount(); ++i) {
        const Datum& node = *tree.GetAt(i);
        const std::string name(GuiNameOf(node));
        const uint32_t uId = GuiHashOf(name);
        if (Gui::Hash::IsEmpty(uId)) return Fail(node, name, "the name's id " + GuiHex(uId) + " stands for no record");
        const auto it = names.find(uId);
        if (it != names.end()) {
            const std::string first = " (line " + std::to_string(it->second.line) + ")";
            if (it->second.name == name) return Fail(node, name, "the record name is given twice, first" + first);
            return Fail(node, name, "has the id " + GuiHex(uId) + " of the record '" + it->second.name + "'" + first +
                                        ": one of them must be renamed");
        }
        names[uId] = {name, node.GetLine()};

        GuiSourceRecord& record = out.records.emplace_back();
        record.name = name;
        record.id = uId;
        record.line = node.GetLine();
        if (!CompileRecord(node, record)) return false;
    }
    out.bytes = m_writer.Write();
    return true;
}

bool GuiSourceCompiler::CompileRecord(const Datum& node, GuiSourceRecord& record)
{
    const Place place{record.name, false};
    if (!ExpectShape(node, place, true)) return false;
    const GuiClassRow* pRow = FindType(node, place.path);
    if (!pRow) return false;
    record.type = pRow->pszName;
    Record& out = m_writer.AddRecord(record.id);
    if (IsGuiItemKind(pRow->eKind)) return WriteItem(node, *pRow, record.id, place, out, record);

    FieldMap fields;
    return CollectFields(node, *pRow, place, fields) &&
           WritePart(pRow->fields, fields, 0, record.id, place, out, record);
}

const GuiClassRow* GuiSourceCompiler::FindType(const Datum& node, const std::string& path)
{
    uint32_t uCursor = 0;
    const Datum* pType = node.FindNext("Type", &uCursor);
    if (!pType) {
        Fail(node, path, "has no Type");
        return nullptr;
    }
    const GuiClassRow* pRow = FindGuiClassByName(GuiValueOf(*pType));
    if (!pRow) Fail(*pType, path, "'" + std::string(GuiValueOf(*pType)) + "' is no type of record");
    return pRow;
}

bool GuiSourceCompiler::CollectFields(const Datum& node, const GuiClassRow& row, const Place& place,
                                      FieldMap& fields)
{
    const bool bItem = IsGuiItemKind(row.eKind);
    const auto known = [&](std::string_view name) {
        if (name == "Type") return true;
        if (bItem && place.bChild && (name == "X" || name == "Y" || name == "Rotation")) return true;
        if (bItem && !place.bChild && name == "Hotspot") return true;
        bool bFound = false;
        const auto find = [&](std::span<const GuiField> part) {
            for (const GuiField& field : part) bFound = bFound || (field.pszName && name == field.pszName);
            return true;
        };
        if (bItem) ForEachGuiItemPart(row, find);
        else find(row.fields);
        return bFound;
    };
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& field = *node.GetAt(i);
        const std::string_view name = GuiNameOf(field);
        if (!known(name))
            return Fail(field, place.path, std::string(row.pszName) + " has no field '" + std::string(name) + "'");
        const auto [it, bNew] = fields.emplace(std::string(name), &field);
        if (!bNew)
            return Fail(field, place.path, std::string(name) + " is given twice, first at line " +
                                                std::to_string(it->second->GetLine()));
    }
    return true;
}

bool GuiSourceCompiler::WriteItem(const Datum& node, const GuiClassRow& row, uint32_t uId, const Place& place,
                                  Record& out, GuiSourceRecord& record)
{
    FieldMap fields;
    if (!CollectFields(node, row, place, fields)) return false;
    for (const GuiField& field : row.fields)
        if (field.bRequired && !fields.count(field.pszName))
            return Fail(node, place.path, std::string(row.pszName) + " needs " + field.pszName);
    const uint32_t uTypeId = Gui::Hash::Of(row.pszName);
    const bool bWritten = ForEachGuiItemPart(row, [&](std::span<const GuiField> part) {
        return WritePart(part, fields, uTypeId, uId, place, out, record);
    });
    if (!bWritten) return false;
    const auto hotspot = fields.find("Hotspot");
    if (hotspot == fields.end()) return true;
    record.bHotspot = true;
    return ExpectShape(*hotspot->second, place, true) && WriteVector(*hotspot->second, place, 2, out);
}

bool GuiSourceCompiler::WritePart(std::span<const GuiField> part, const FieldMap& fields, uint32_t uTypeId,
                                  uint32_t uId, const Place& place, Record& out, GuiSourceRecord& record)
{
    for (const GuiField& field : part) {
        const auto it = field.pszName ? fields.find(field.pszName) : fields.end();
        if (!WriteField(field, it == fields.end() ? nullptr : it->second, uTypeId, uId, place, out, record))
            return false;
    }
    return true;
}

bool GuiSourceCompiler::WriteField(const GuiField& field, const Datum* pNode, uint32_t uTypeId, uint32_t uId,
                                   const Place& place, Record& out, GuiSourceRecord& record)
{
    const bool bBlock = field.eKind == GuiFieldKind::kColour || field.eKind == GuiFieldKind::kChildren ||
                        field.eKind == GuiFieldKind::kNavigation || field.eKind == GuiFieldKind::kRawBytes ||
                        field.eKind == GuiFieldKind::kVector2 || field.eKind == GuiFieldKind::kVector3 ||
                        field.eKind == GuiFieldKind::kFragments;
    if (pNode && !ExpectShape(*pNode, place, bBlock)) return false;
    const std::string_view value = pNode ? GuiValueOf(*pNode) : std::string_view();
    uint32_t uValue = field.uDefault;
    float fValue = field.fDefault;
    switch (field.eKind) {
    case GuiFieldKind::kTypeId:
        out.U32(uTypeId);
        return true;
    case GuiFieldKind::kItemId:
        out.U32(uId);
        return true;
    case GuiFieldKind::kHook:
        out.U32(GuiHashOf(value));
        return true;
    case GuiFieldKind::kTextKey:
        if (!value.empty()) record.textKeys.emplace_back(value);
        out.U32(GuiHashOf(value));
        return true;
    case GuiFieldKind::kWord:
        if (pNode && !ReadUnsigned(*pNode, place, 0xFFFFFFFF, uValue)) return false;
        out.U32(uValue);
        return true;
    case GuiFieldKind::kByte:
        if (pNode && !ReadUnsigned(*pNode, place, 255, uValue)) return false;
        out.Byte(static_cast<uint8_t>(uValue));
        return true;
    case GuiFieldKind::kCursor:
        if (pNode && value != "none" && !ParseGuiUnsigned(value, 15, uValue))
            return Fail(*pNode, place.path,
                        "'" + std::string(value) + "' of Cursor is no cursor from 0 to 15, nor none");
        out.Byte(static_cast<uint8_t>(pNode && value == "none" ? 255 : uValue));
        return true;
    case GuiFieldKind::kFloat:
        if (pNode && !ReadFloat(*pNode, place, fValue)) return false;
        out.Float(fValue);
        return true;
    case GuiFieldKind::kModelSize:
        if (pNode && !ReadFloat(*pNode, place, fValue)) return false;
        if (fValue == 0.0f)
            return Fail(*pNode, place.path, std::string(field.pszName) + " is 0: the mesh is scaled by its inverse");
        out.Float(fValue);
        return true;
    case GuiFieldKind::kKeyName:
        if (!value.empty()) record.textKeys.emplace_back(value);
        [[fallthrough]];
    case GuiFieldKind::kName:
        if (value.size() > kGuiMaxNameBytes)
            return Fail(*pNode, place.path, std::string(field.pszName) + " is longer than 65,535 bytes");
        out.U32(static_cast<uint32_t>(value.size())).Bytes(value.data(), value.size());
        return true;
    case GuiFieldKind::kColour:
        if (pNode) return WriteColour(*pNode, place, out);
        out.Colour(uValue >> 24, (uValue >> 16) & 0xFF, (uValue >> 8) & 0xFF, uValue & 0xFF);
        return true;
    case GuiFieldKind::kAlign:
        if (!pNode || value == "Centre") uValue = Gui::g_CentreAlignId;
        else if (value == "Left") uValue = Gui::g_LeftAlignId;
        else if (value == "Right") uValue = Gui::g_RightAlignId;
        else return Fail(*pNode, place.path, "'" + std::string(value) + "' of Align is none of Left, Right and Centre");
        out.U32(uValue);
        return true;
    case GuiFieldKind::kChildren:
        if (pNode) return WriteChildren(*pNode, place, out, record);
        out.U32(0).U32(0);
        return true;
    case GuiFieldKind::kNavigation:
        if (pNode) return WriteNavigation(*pNode, place, out);
        out.U32(0);
        return true;
    case GuiFieldKind::kRawBytes:
        return !pNode || WriteRawBytes(*pNode, place, out, record);
    case GuiFieldKind::kHashedName:
        out.U32(GuiHashOf(value));
        return true;
    case GuiFieldKind::kVector2:
    case GuiFieldKind::kVector3: {
        const uint32_t uAxes = field.eKind == GuiFieldKind::kVector2 ? 2 : 3;
        if (pNode) return WriteVector(*pNode, place, uAxes, out);
        for (uint32_t i = 0; i < uAxes; ++i) out.Float(0.0f);
        return true;
    }
    case GuiFieldKind::kFragmentSlots:
        if (pNode && !ReadUnsigned(*pNode, place, FeBaseScreen::kMaxFragments, uValue)) return false;
        m_uFragmentSlots = uValue;
        out.U32(uValue);
        return true;
    case GuiFieldKind::kFragments:
        return WriteFragments(*pNode, place, out);
    case GuiFieldKind::kUnusedWord:
        out.U32(0);
        return true;
    case GuiFieldKind::kUnusedByte:
        out.Byte(0);
        return true;
    }
    return false;
}

bool GuiSourceCompiler::WriteChildren(const Datum& node, const Place& place, Record& out, GuiSourceRecord& record)
{
    struct Layout
    {
        float fX = 0.0f, fY = 0.0f, fRotation = 0.0f;
    };
    std::vector<Layout> layouts;
    bool bAnyLayout = false;
    out.U32(node.GetCount());
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& child = *node.GetAt(i);
        const Place inner{place.path + "." + std::string(GuiNameOf(child)), true};
        if (!ExpectShape(child, inner, true)) return false;
        const GuiClassRow* pRow = FindType(child, inner.path);
        if (!pRow) return false;
        if (!IsGuiItemKind(pRow->eKind))
            return Fail(child, inner.path, std::string(pRow->pszName) + " is no item class");
        if (!WriteItem(child, *pRow, GuiHashOf(GuiNameOf(child)), inner, out, record)) return false;

        Layout& layout = layouts.emplace_back();
        const std::pair<const char*, float*> fields[] = {
            {"X", &layout.fX}, {"Y", &layout.fY}, {"Rotation", &layout.fRotation}};
        for (const auto& [pszName, pValue] : fields) {
            uint32_t uCursor = 0;
            const Datum* pField = child.FindNext(pszName, &uCursor);
            if (!pField) continue;
            if (!ExpectShape(*pField, inner, false) || !ReadFloat(*pField, inner, *pValue)) return false;
            bAnyLayout = true;
        }
    }
    if (!bAnyLayout) {
        out.U32(0);
        return true;
    }
    out.U32(static_cast<uint32_t>(layouts.size()));
    for (const Layout& layout : layouts) out.Float(layout.fX).Float(layout.fY).Float(layout.fRotation);
    return true;
}

bool GuiSourceCompiler::WriteNavigation(const Datum& node, const Place& place, Record& out)
{
    static constexpr const char* kLinks[] = {"Item", "Up", "Down", "Left", "Right", "Fifth"};
    out.U32(node.GetCount());
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& entry = *node.GetAt(i);
        if (GuiNameOf(entry) != "Link")
            return Fail(entry, place.path, "Navigation holds '" + std::string(GuiNameOf(entry)) + "', no Link");
        if (!ExpectShape(entry, place, true)) return false;
        uint32_t ids[6] = {Gui::Hash::kSeed, Gui::Hash::kSeed, Gui::Hash::kSeed,
                           Gui::Hash::kSeed, Gui::Hash::kSeed, Gui::Hash::kSeed};
        bool bGiven[6] = {};
        for (uint32_t j = 0; j < entry.GetCount(); ++j) {
            const Datum& link = *entry.GetAt(j);
            const auto* pLink = std::find_if(std::begin(kLinks), std::end(kLinks),
                                             [&](const char* pszLink) { return GuiNameOf(link) == pszLink; });
            if (pLink == std::end(kLinks))
                return Fail(link, place.path, "a Link has no field '" + std::string(GuiNameOf(link)) + "'");
            const size_t n = static_cast<size_t>(pLink - std::begin(kLinks));
            if (bGiven[n]) return Fail(link, place.path, std::string(kLinks[n]) + " is given twice in a Link");
            if (!ExpectShape(link, place, false)) return false;
            bGiven[n] = true;
            ids[n] = GuiHashOf(GuiValueOf(link));
        }
        if (Gui::Hash::IsEmpty(ids[0])) return Fail(entry, place.path, "a Link names no Item");
        for (const uint32_t uId : ids) out.U32(uId);
    }
    return true;
}

bool GuiSourceCompiler::WriteRawBytes(const Datum& node, const Place& place, Record& out, GuiSourceRecord& record)
{
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& entry = *node.GetAt(i);
        if (!ExpectShape(entry, place, false)) return false;
        const std::string_view kind = GuiNameOf(entry);
        const std::string_view value = GuiValueOf(entry);
        uint32_t uValue = 0;
        int32_t nValue = 0;
        float fValue = 0.0f;
        if (kind == "U8" || kind == "U16" || kind == "U32") {
            const uint32_t uMax = kind == "U8" ? 0xFF : kind == "U16" ? 0xFFFF : 0xFFFFFFFF;
            if (!ReadUnsigned(entry, place, uMax, uValue)) return false;
            if (kind == "U8") out.Byte(static_cast<uint8_t>(uValue));
            else if (kind == "U16") out.U16(static_cast<uint16_t>(uValue));
            else out.U32(uValue);
        } else if (kind == "I32") {
            if (!ParseGuiSigned(value, nValue))
                return Fail(entry, place.path, "'" + std::string(value) + "' of I32 is no 32-bit whole number");
            out.I32(nValue);
        } else if (kind == "F32") {
            if (!ReadFloat(entry, place, fValue)) return false;
            out.Float(fValue);
        } else if (kind == "Hash") {
            out.U32(GuiHashOf(value));
        } else if (kind == "TextId") {
            if (!value.empty()) record.textKeys.emplace_back(value);
            out.U32(GuiHashOf(value));
        } else if (kind == "Chars") {
            out.Bytes(value.data(), value.size());
        } else {
            return Fail(entry, place.path, "Bytes has no kind of value '" + std::string(kind) + "'");
        }
    }
    return true;
}

bool GuiSourceCompiler::WriteColour(const Datum& node, const Place& place, Record& out)
{
    static constexpr const char* kChannels[] = {"red", "green", "blue", "alpha"};
    uint32_t channels[4] = {};
    bool bGiven[4] = {};
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& channel = *node.GetAt(i);
        const auto* pName = std::find_if(std::begin(kChannels), std::end(kChannels),
                                         [&](const char* pszName) { return GuiNameOf(channel) == pszName; });
        if (pName == std::end(kChannels))
            return Fail(channel, place.path, "a colour has no channel '" + std::string(GuiNameOf(channel)) + "'");
        const size_t n = static_cast<size_t>(pName - std::begin(kChannels));
        if (bGiven[n]) return Fail(channel, place.path, std::string(kChannels[n]) + " is given twice in a colour");
        if (!ExpectShape(channel, place, false) || !ReadUnsigned(channel, place, 255, channels[n])) return false;
        bGiven[n] = true;
    }
    for (size_t n = 0; n < 4; ++n)
        if (!bGiven[n]) return Fail(node, place.path, std::string(GuiNameOf(node)) + " has no " + kChannels[n]);
    out.Colour(static_cast<uint8_t>(channels[3]), static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
               static_cast<uint8_t>(channels[2]));
    return true;
}

bool GuiSourceCompiler::WriteVector(const Datum& node, const Place& place, uint32_t uAxes, Record& out)
{
    static constexpr const char* kAxes[] = {"x", "y", "z"};
    float values[3] = {};
    bool bGiven[3] = {};
    const std::string what(GuiNameOf(node));
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& axis = *node.GetAt(i);
        const std::string_view name = GuiNameOf(axis);
        uint32_t n = 0;
        while (n < uAxes && name != kAxes[n]) ++n;
        if (n == uAxes) return Fail(axis, place.path, what + " has no field '" + std::string(name) + "'");
        if (bGiven[n]) return Fail(axis, place.path, std::string(name) + " is given twice in " + what);
        if (!ExpectShape(axis, place, false) || !ReadFloat(axis, place, values[n])) return false;
        bGiven[n] = true;
    }
    for (uint32_t n = 0; n < uAxes; ++n) out.Float(values[n]);
    return true;
}

bool GuiSourceCompiler::ReadFragmentValues(const Datum& node, const Place& place, float (&values)[4])
{
    static constexpr const char* kValues[] = {"X", "Y", "Z", "Angle"};
    bool bGiven[4] = {};
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& value = *node.GetAt(i);
        const std::string_view name = GuiNameOf(value);
        uint32_t n = 0;
        while (n < 4 && name != kValues[n]) ++n;
        if (n == 4) return Fail(value, place.path, "a Fragment has no field '" + std::string(name) + "'");
        if (bGiven[n]) return Fail(value, place.path, std::string(name) + " is given twice in a Fragment");
        if (!ExpectShape(value, place, false) || !ReadFloat(value, place, values[n])) return false;
        bGiven[n] = true;
    }
    return true;
}

// N fragments need N + 1 bounds; the room left up to MaxFragments is written as zeros, which the
// screen reads past.
bool GuiSourceCompiler::WriteFragments(const Datum& node, const Place& place, Record& out)
{
    std::vector<float> bounds;
    std::vector<std::array<float, 4>> fragments;
    for (uint32_t i = 0; i < node.GetCount(); ++i) {
        const Datum& entry = *node.GetAt(i);
        const std::string_view name = GuiNameOf(entry);
        if (name == "Bound") {
            float fBound = 0.0f;
            if (!ExpectShape(entry, place, false) || !ReadFloat(entry, place, fBound)) return false;
            bounds.push_back(fBound);
        } else if (name == "Fragment") {
            float values[4] = {};
            if (!ExpectShape(entry, place, true) || !ReadFragmentValues(entry, place, values)) return false;
            fragments.push_back({values[0], values[1], values[2], values[3]});
        } else {
            return Fail(entry, place.path, "Fragments holds '" + std::string(name) + "', neither Bound nor Fragment");
        }
    }
    const uint32_t uCount = static_cast<uint32_t>(fragments.size());
    if (uCount == 0) return Fail(node, place.path, "Fragments holds no Fragment");
    if (uCount > m_uFragmentSlots)
        return Fail(node, place.path, "Fragments holds " + std::to_string(uCount) + " fragments, more than MaxFragments (" +
                                          std::to_string(m_uFragmentSlots) + ")");
    if (bounds.size() != uCount + 1)
        return Fail(node, place.path, "Fragments gives " + std::to_string(bounds.size()) + " bounds for " +
                                          std::to_string(uCount) + " fragments, not " + std::to_string(uCount + 1));
    out.U32(uCount);
    for (float fBound : bounds) out.Float(fBound);
    for (uint32_t i = uCount; i < m_uFragmentSlots; ++i) out.Float(0.0f);
    for (const auto& fragment : fragments)
        for (float fValue : fragment) out.Float(fValue);
    for (uint32_t i = uCount; i < m_uFragmentSlots; ++i) out.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f);
    return true;
}

bool GuiSourceCompiler::ReadFloat(const Datum& node, const Place& place, float& fOut)
{
    if (ParseGuiFloat(GuiValueOf(node), fOut)) return true;
    return Fail(node, place.path, "'" + std::string(GuiValueOf(node)) + "' of " + std::string(GuiNameOf(node)) +
                                      " is no finite 32-bit number");
}

bool GuiSourceCompiler::ReadUnsigned(const Datum& node, const Place& place, uint32_t uMax, uint32_t& uOut)
{
    if (ParseGuiUnsigned(GuiValueOf(node), uMax, uOut)) return true;
    return Fail(node, place.path, "'" + std::string(GuiValueOf(node)) + "' of " + std::string(GuiNameOf(node)) +
                                      " is no whole number from 0 to " + std::to_string(uMax));
}

bool GuiSourceCompiler::ExpectShape(const Datum& node, const Place& place, bool bBlock)
{
    const bool bHasValue = node.GetValue().GetLength() != 0;
    const std::string name(GuiNameOf(node));
    if (bBlock && bHasValue) return Fail(node, place.path, name + " takes a block, not a value");
    if (!bBlock && node.GetCount() != 0) return Fail(node, place.path, name + " takes a value, not a block");
    return true;
}

bool GuiSourceCompiler::Fail(const Datum& node, const std::string& path, const std::string& reason)
{
    m_error = std::string(node.GetSource().CStr()) + "(" + std::to_string(node.GetLine()) + "): " + path + ": " +
              reason;
    return false;
}

// Walks a written record through a cursor as the classes read it. Every value is checked to lie
// inside the record before the cursor reads it, so a short record is a reason, never a report.
class GuiRecordReader
{
public:
    explicit GuiRecordReader(Gui::DataCursor& cursor) : m_cursor(cursor) {}

    bool Read(const GuiSourceRecord& record, std::string& error);

private:
    bool ReadItem(uint32_t uDepth);
    bool ReadField(const GuiField& field, uint32_t uDepth);
    bool ReadChildren(uint32_t uDepth);
    bool TakeWord(uint32_t& uValue, const char* pszWhat);
    bool Skip(uint32_t nBytes, const char* pszWhat);
    bool Fail(const std::string& reason)
    {
        m_error = reason;
        return false;
    }

    Gui::DataCursor& m_cursor;
    std::string m_error;
    uint32_t m_uFragmentSlots = 0;
};

bool GuiRecordReader::Read(const GuiSourceRecord& record, std::string& error)
{
    const GuiClassRow* pRow = FindGuiClassByName(record.type);
    bool bRead = pRow != nullptr;
    if (!pRow) {
        m_error = "'" + record.type + "' is no type of record";
    } else if (IsGuiItemKind(pRow->eKind)) {
        bRead = ReadItem(0);
    } else if (pRow->eKind == GuiRecordKind::kStyle) {
        for (const GuiField& field : pRow->fields) bRead = bRead && ReadField(field, 0);
    } else {
        uint32_t uTypeId = 0;
        Gui::DataCursor peek = m_cursor;
        if (peek.m_Size >= 4) peek.Read(uTypeId);
        bRead = FindGuiItemClass(uTypeId) ? ReadItem(0) : Skip(m_cursor.m_Size, "its bytes");
    }
    if (bRead && record.bHotspot) bRead = Skip(8, "the hotspot");
    if (bRead && m_cursor.m_Size != 0)
        bRead = Fail(std::to_string(m_cursor.m_Size) + " bytes follow what its class reads");
    if (!bRead) error = m_error;
    return bRead;
}

bool GuiRecordReader::ReadItem(uint32_t uDepth)
{
    if (uDepth > kGuiMaxDepth) return Fail("its children nest deeper than " + std::to_string(kGuiMaxDepth));
    uint32_t uTypeId = 0;
    if (!TakeWord(uTypeId, "a type id")) return false;
    const GuiClassRow* pRow = FindGuiItemClass(uTypeId);
    if (!pRow) return Fail("the type id " + GuiHex(uTypeId) + " is no item class");
    return ForEachGuiItemPart(*pRow, [&](std::span<const GuiField> part) {
        for (const GuiField& field : part)
            if (field.eKind != GuiFieldKind::kTypeId && !ReadField(field, uDepth)) return false;
        return true;
    });
}

bool GuiRecordReader::ReadField(const GuiField& field, uint32_t uDepth)
{
    const char* pszWhat = field.pszName ? field.pszName : "an unused value";
    uint32_t uValue = 0;
    switch (field.eKind) {
    case GuiFieldKind::kByte:
    case GuiFieldKind::kCursor:
    case GuiFieldKind::kUnusedByte:
        return Skip(1, pszWhat);
    case GuiFieldKind::kColour:
        return Skip(4, pszWhat);
    case GuiFieldKind::kName:
    case GuiFieldKind::kKeyName:
        return TakeWord(uValue, pszWhat) && Skip(uValue, pszWhat);
    case GuiFieldKind::kChildren:
        return ReadChildren(uDepth);
    case GuiFieldKind::kNavigation:
        if (!TakeWord(uValue, "the navigation count")) return false;
        if (uValue > m_cursor.m_Size / 24)
            return Fail(std::to_string(uValue) + " navigation entries lie beyond its end");
        return Skip(uValue * 24, "the navigation entries");
    case GuiFieldKind::kRawBytes:
        return Skip(m_cursor.m_Size, pszWhat);
    case GuiFieldKind::kVector2:
        return Skip(8, pszWhat);
    case GuiFieldKind::kVector3:
        return Skip(12, pszWhat);
    case GuiFieldKind::kFragmentSlots:
        return TakeWord(m_uFragmentSlots, pszWhat);
    case GuiFieldKind::kFragments:
        if (!TakeWord(uValue, "the fragment count")) return false;
        if (m_uFragmentSlots > FeBaseScreen::kMaxFragments || uValue > m_uFragmentSlots)
            return Fail(std::to_string(uValue) + " fragments in room for " + std::to_string(m_uFragmentSlots));
        // The bounds and the records, the room left up to the slots included.
        return Skip((m_uFragmentSlots + 1) * 4 + m_uFragmentSlots * 16, "the fragments");
    default:
        return TakeWord(uValue, pszWhat);
    }
}

bool GuiRecordReader::ReadChildren(uint32_t uDepth)
{
    uint32_t nChildren = 0;
    uint32_t nLayouts = 0;
    if (!TakeWord(nChildren, "the child count")) return false;
    for (uint32_t i = 0; i < nChildren; ++i)
        if (!ReadItem(uDepth + 1)) return false;
    if (!TakeWord(nLayouts, "the layout count")) return false;
    if (nLayouts > nChildren)
        return Fail(std::to_string(nLayouts) + " layouts for " + std::to_string(nChildren) + " children");
    if (nLayouts > m_cursor.m_Size / 12) return Fail(std::to_string(nLayouts) + " layouts lie beyond its end");
    return Skip(nLayouts * 12, "the layouts");
}

bool GuiRecordReader::TakeWord(uint32_t& uValue, const char* pszWhat)
{
    if (m_cursor.m_Size < 4) return Fail(std::string(pszWhat) + " lies beyond its end");
    m_cursor.Read(uValue);
    return true;
}

bool GuiRecordReader::Skip(uint32_t nBytes, const char* pszWhat)
{
    if (m_cursor.m_Size < nBytes) return Fail(std::string(pszWhat) + " lies beyond its end");
    std::string bytes(nBytes, '\0');
    m_cursor.ReadBytes(nBytes, bytes.data());
    return true;
}

void ReportFrontEndGui(const std::string& record, const std::string& what)
{
    QelScript::ReportFailure("ContentCheck::FrontEndGui : *** FAILURE ***\n\t...'%s' %s\n", record.c_str(),
                             what.c_str());
}

// Counts the check reports raised while it lives and passes each on to the sink it replaced.
class GuiLintReportCounter
{
public:
    GuiLintReportCounter()
    {
        s_nReports = 0;
        s_pfnPrevious = QelSetAssertSink(&Count);
    }
    ~GuiLintReportCounter() { QelSetAssertSink(s_pfnPrevious); }
    GuiLintReportCounter(const GuiLintReportCounter&) = delete;
    GuiLintReportCounter& operator=(const GuiLintReportCounter&) = delete;

    uint32_t Get() const { return s_nReports; }

private:
    static void Count(const QelAssertReport& report)
    {
        ++s_nReports;
        s_pfnPrevious(report);
    }

    static inline uint32_t s_nReports = 0;
    static inline QelAssertSink s_pfnPrevious = nullptr;
};

// Builds the record through item creation, then reads it once more with its class's factory alone,
// which must stop at the record's end (before a cursor's hotspot).
void CheckGuiItemFactory(const GuiSourceRecord& record, Gui::TypeLibImpl::Factory pfnFactory)
{
    const GuiLintReportCounter reports;
    {
        Gui::Ref<Gui::BaseItemImpl> item;
        Gui::BaseItem::Create(nullptr, item, record.id);
        if (item.IsEmpty()) ReportFrontEndGui(record.name, "does not build into an item");
    }
    Gui::DataCursor cursor;
    Gui::DataLibImpl::Open(cursor, record.id);
    uint32_t uTypeId = 0, uHandlerId = 0;
    cursor.Read(uTypeId);
    cursor.Read(uHandlerId);
    const Gui::Ref<Gui::ObjectImpl> object(pfnFactory(cursor));
    const uint32_t uLeft = record.bHotspot ? 8 : 0;
    if (reports.Get() != 0)
        ReportFrontEndGui(record.name, "does not build without reports (" + std::to_string(reports.Get()) + ")");
    else if (cursor.m_Size != uLeft)
        ReportFrontEndGui(record.name, "is left with " + std::to_string(cursor.m_Size) +
                                           " bytes unread by the factory of its class, not " + std::to_string(uLeft));
}

// A bundle loaded for the lint's checks, with the graphical resource manager set up as the render
// manager sets it up (once for the lint's run). Flow items lay their text out, with their fonts, as
// they are built, so the records are built with the font bundle loaded.
class GuiLintBundle
{
public:
    explicit GuiLintBundle(const char* pszBundle) : m_pszBundle(pszBundle)
    {
        m_pHeld = Qelmo::Get()->GetInstance(CLSID_XGraphicalResourceManager);
        m_pManager = XGraphicalResourceManager::GetInstancePtr();
        if (!m_pManager) return;
        if (!m_pManager->IsInitialised()) {
            static QelPtr<IXCullSortAction> s_pCullSort =
                CreateGameObject<IXCullSortAction>(CLSID_XCullSortAction, IID_IXCullSortAction);
            if (s_pCullSort) m_pManager->Initialise(s_pCullSort);
        }
        m_bLoaded = m_pManager->IsInitialised() && XSUCCEEDED(m_pManager->LoadBundleByName(m_pszBundle));
    }
    ~GuiLintBundle()
    {
        if (m_bLoaded) m_pManager->UnloadBundle(m_pszBundle);
    }
    GuiLintBundle(const GuiLintBundle&) = delete;
    GuiLintBundle& operator=(const GuiLintBundle&) = delete;

    bool IsLoaded() const { return m_bLoaded; }

private:
    const char* m_pszBundle;
    QelPtr<IXUnknown> m_pHeld;
    XGraphicalResourceManager* m_pManager = nullptr;
    bool m_bLoaded = false;
};

constexpr const char* kGuiLintFontBundle = "bundles:/font.bdl";
constexpr const char* kGuiLintButtonBundle = "bundles:/Gui.bdl";

// Every style of the button table finds, in the GUI bundle, its rig with the node and the three
// clips a button plays, and its mesh with the material's float that the highlight goes to.
void CheckGuiButtonStyles(const GuiLintBundle& gui)
{
    if (!gui.IsLoaded()) {
        ReportFrontEndGui(kGuiLintButtonBundle, "does not load: the buttons' meshes and rigs are in it");
        return;
    }
    for (const FeButtonStyle& style : FeButtonItemImpl::GetStyles()) {
        const std::string styleName = style.pszMesh ? style.pszMesh : "the default";
        QelPtr<IXMeshInstance> pRig;
        Gui::RenderAccess::CreateInstanceIn(style.pszRig, FeButtonItemImpl::kRigLayers, IID_IXMeshInstance, pRig);
        if (!pRig) {
            ReportFrontEndGui(styleName, std::string("has the rig ") + style.pszRig + ", which is no mesh of the GUI bundle");
        } else {
            XMatrix43f locator;
            if (XFAILED(pRig->GetNodeMatrix("locator1", locator)))
                ReportFrontEndGui(styleName, std::string("has the rig ") + style.pszRig + " without the node locator1");
            for (const char* pszClip : {"Start", "Idle", "End"}) {
                int32_t nClip = -1;
                if (XFAILED(pRig->GetAnimIndex(pszClip, &nClip)))
                    ReportFrontEndGui(styleName, std::string("has the rig ") + style.pszRig + " without the clip " + pszClip);
            }
        }
        if (!style.pszMesh) continue;
        QelPtr<IXMeshInstance> pMesh;
        Gui::RenderAccess::CreateInstanceIn(style.pszMesh, FeButtonItemImpl::kRigLayers, IID_IXMeshInstance, pMesh);
        if (!pMesh) {
            ReportFrontEndGui(styleName, "is no mesh of the GUI bundle");
            continue;
        }
        IXUniformFloat* pHighlight = nullptr;
        if (XFAILED(pMesh->FindShaderFloat(style.pszMaterial, style.pszUniform, &pHighlight)) || !pHighlight)
            ReportFrontEndGui(styleName, std::string("has no material ") + style.pszMaterial + " with the float " +
                                             style.pszUniform);
        if (pHighlight) pHighlight->Release();
    }
}

// The pop-ups' rig with its node and the two clips a pop-up plays, the dimmed screens' cover with
// its clips and fade, the crews' dialog panel and the animated panel with its blueprint vector, all
// in the GUI bundle.
void CheckGuiPopupMeshes(const GuiLintBundle& gui)
{
    if (!gui.IsLoaded()) return;  // reported by the button styles' check
    const auto create = [](const char* pszMesh, QelPtr<IXMeshInstance>& pMesh) {
        Gui::RenderAccess::CreateInstanceIn(pszMesh, FeButtonItemImpl::kRigLayers, IID_IXMeshInstance, pMesh);
        if (!pMesh) ReportFrontEndGui(pszMesh, "is no mesh of the GUI bundle: the front end's pop-ups show it");
        return static_cast<bool>(pMesh);
    };
    const auto requireClips = [](IXMeshInstance& mesh, const char* pszMesh, std::span<const char* const> clips) {
        for (const char* pszClip : clips) {
            int32_t nClip = -1;
            if (XFAILED(mesh.GetAnimIndex(pszClip, &nClip)))
                ReportFrontEndGui(pszMesh, std::string("has no clip ") + pszClip);
        }
    };
    if (QelPtr<IXMeshInstance> pRig; create(FeStandardDialog::kRig, pRig)) {
        XMatrix43f locator;
        if (XFAILED(pRig->GetNodeMatrix(FeStandardDialog::kRig, locator)))
            ReportFrontEndGui(FeStandardDialog::kRig, std::string("has no node ") + FeStandardDialog::kRig);
        static const char* const c_popupClips[] = {"In", "Out"};
        requireClips(*pRig, FeStandardDialog::kRig, c_popupClips);
    }
    if (QelPtr<IXMeshInstance> pCover; create(FeBaseScreen::kCoverupMesh, pCover)) {
        requireClips(*pCover, FeBaseScreen::kCoverupMesh, FeBaseScreen::kCoverupClips);
        IXUniformFloat* pFade = nullptr;
        if (XFAILED(pCover->FindShaderFloat(FeBaseScreen::kCoverupMaterial, FeBaseScreen::kCoverupFade, &pFade)) || !pFade)
            ReportFrontEndGui(FeBaseScreen::kCoverupMesh, std::string("has no material ") + FeBaseScreen::kCoverupMaterial +
                                                              " with the float " + FeBaseScreen::kCoverupFade);
        if (pFade) pFade->Release();
    }
    QelPtr<IXMeshInstance> pPanel;
    create(FeStandardDialog::kBattlegroundPanel, pPanel);
    if (QelPtr<IXMeshInstance> pAnimPanel; create(FeAnimMeshImpl::kPanelMesh, pAnimPanel)) {
        IXUniformVector4f* pScale = nullptr;
        if (XFAILED(pAnimPanel->FindShaderVector4(FeAnimMeshImpl::kPanelMaterial, FeAnimMeshImpl::kPanelScale, &pScale)) ||
            !pScale)
            ReportFrontEndGui(FeAnimMeshImpl::kPanelMesh, std::string("has no material ") + FeAnimMeshImpl::kPanelMaterial +
                                                              " with the vector " + FeAnimMeshImpl::kPanelScale);
        if (pScale) pScale->Release();
    }
}

// Every mesh a mesh item of the file names is a mesh of the GUI bundle, at any depth of children.
// Each name is instanced once (`instanced` answers the names met before): the file's 1,600 mesh
// items show 43 meshes, and an instance apiece was close to half of the front end's check.
void CheckGuiItemMeshes(const QelScript::Datum& blocks, std::map<std::string, bool>& instanced, uint32_t uDepth = 0)
{
    if (uDepth > kGuiMaxDepth) return;
    for (uint32_t i = 0; i < blocks.GetCount(); ++i) {
        const QelScript::Datum& block = *blocks.GetAt(i);
        const QelScript::Datum* pType = block.FindNext("Type");
        const QelScript::Datum* pMesh = block.FindNext("Mesh");
        if (pType && pMesh && (GuiValueOf(*pType) == "MeshItemImpl" || GuiValueOf(*pType) == "FeAnimMeshImpl")) {
            const std::string mesh(GuiValueOf(*pMesh));
            auto [found, bNew] = instanced.try_emplace(mesh, false);
            if (bNew) {
                QelPtr<IXMeshInstance> pInstance;
                Gui::RenderAccess::CreateInstanceIn(mesh.c_str(), FeButtonItemImpl::kRigLayers, IID_IXMeshInstance, pInstance);
                found->second = static_cast<bool>(pInstance);
            }
            if (!found->second)
                ReportFrontEndGui(std::string(GuiNameOf(block)), "shows the mesh '" + mesh + "', which is no mesh of the GUI bundle");
        }
        if (const QelScript::Datum* pChildren = block.FindNext("Children"))
            CheckGuiItemMeshes(*pChildren, instanced, uDepth + 1);
    }
}

void CheckGuiMeshItems(const QelScript::Datum& tree, const GuiLintBundle& gui)
{
    std::map<std::string, bool> instanced;
    if (gui.IsLoaded()) CheckGuiItemMeshes(tree, instanced);
}

// Each creature the loading screen may show names a mesh of the GUI bundle (which stays loaded
// through a match's loading) that has the clip the screen plays it with.
void CheckGuiLoadingCreatures(const QelScript::Datum& tree, const GuiLintBundle& gui)
{
    const QelScript::Datum* pScreen = tree.FindNext(LoadingScreen::kScreenName);
    const QelScript::Datum* pChildren = pScreen ? pScreen->FindNext("Children") : nullptr;
    if (!pChildren || !gui.IsLoaded()) return;  // reported by the flow screens' and button styles' checks
    for (const LoadingScreen::Creature& creature : LoadingScreen::kCreatures) {
        const QelScript::Datum* pItem = pChildren->FindNext(creature.pszItem);
        const QelScript::Datum* pMeshName = pItem ? pItem->FindNext("Mesh") : nullptr;
        const std::string where = std::string(LoadingScreen::kScreenName) + "." + creature.pszItem;
        if (!pMeshName) {
            if (pItem) ReportFrontEndGui(where, "names no mesh: the loading screen shows its creature");
            continue;
        }
        const std::string mesh(GuiValueOf(*pMeshName));
        QelPtr<IXMeshInstance> pMesh;
        Gui::RenderAccess::CreateInstanceIn(mesh.c_str(), FeButtonItemImpl::kRigLayers, IID_IXMeshInstance, pMesh);
        int32_t nClip = -1;
        if (pMesh && XFAILED(pMesh->GetAnimIndex(creature.pszClip, &nClip)))
            ReportFrontEndGui(where, "shows '" + mesh + "', which has no clip " + creature.pszClip);
    }
}

// The name of the front end's item type of that id when the type is not built yet; null otherwise.
const char* FindUnbuiltFrontEndType(uint32_t uTypeId)
{
    for (const FeItemTypeRow& row : FeScreenFactory::GetItemTypeRows())
        if (!row.pfnFactory && Gui::Hash::Of(row.pszType) == uTypeId) return row.pszType;
    return nullptr;
}

void CheckGuiRecords(const GuiCompiledSource& source)
{
    const GuiLintBundle fonts(kGuiLintFontBundle);
    if (Gui::DataLibImpl::GetRecordCount() != source.records.size())
        ReportFrontEndGui("FrontEnd", "holds " + std::to_string(Gui::DataLibImpl::GetRecordCount()) +
                                          " records, its source " + std::to_string(source.records.size()));
    for (const GuiClassRow& row : kGuiClassRows)
        if (row.pfnFactory) Gui::TypeLibImpl::Add(Gui::Hash::Of(row.pszName), row.pfnFactory);

    for (const GuiSourceRecord& record : source.records) {
        Gui::DataCursor cursor;
        if (!Gui::DataLibImpl::Open(cursor, record.id)) {
            ReportFrontEndGui(record.name, "does not open");
            continue;
        }
        // The class itself reads the record where it is built; the class table where it is not yet.
        uint32_t uTypeId = 0;
        Gui::DataCursor peek = cursor;
        if (peek.m_Size >= 4) peek.Read(uTypeId);
        const Gui::TypeLibImpl::Factory pfnFactory =
            FindGuiItemClass(uTypeId) ? Gui::TypeLibImpl::Find(uTypeId) : nullptr;
        if (const char* pszUnbuilt = FindUnbuiltFrontEndType(uTypeId))
            ReportFrontEndGui(record.name, std::string("is of the front end's type ") + pszUnbuilt +
                                               ", which this build does not make");
        std::string error;
        if (pfnFactory) CheckGuiItemFactory(record, pfnFactory);
        else if (!ReadGuiRecord(cursor, record, error))
            ReportFrontEndGui(record.name, "does not read as its class reads it: " + error);
        for (const std::string& key : record.textKeys)
            if (!Gui::TextLibImpl::LookupId(Gui::Hash::Of(key.c_str())))
                ReportFrontEndGui(record.name, "names the text key '" + key + "', which the English table lacks");
    }
    Gui::TypeLibImpl::Clear();
}

void CheckGuiBlankScreen()
{
    Gui::DataCursor cursor;
    if (!Gui::DataLibImpl::Open(cursor, Gui::Hash::Of(kGuiBlankScreen))) {
        ReportFrontEndGui(kGuiBlankScreen, "is missing: the input linker builds its nodes from it");
        return;
    }
    uint32_t uTypeId = 0, uHandlerId = 0, uId = 0, uFlags = 0;
    if (cursor.m_Size >= 16) {
        cursor.Read(uTypeId);
        cursor.Read(uHandlerId);
        cursor.Read(uId);
        cursor.Read(uFlags);
    }
    if ((uFlags & kGuiBlankScreenFlags) != kGuiBlankScreenFlags)
        ReportFrontEndGui(kGuiBlankScreen, "has the flags " + GuiHex(uFlags) +
                                               ": without 0x1, 0x2 and 0x40 no user's input gets past it");
}

// The in-game menu builds one of these screens and finds its buttons by name.
void CheckGuiPauseScreens(const QelScript::Datum& tree)
{
    static const char* const c_screens[] = {"ScreenPause", "ScreenPauseOnline", "ScreenPauseOfflineMultiplayer"};
    static const char* const c_buttons[] = {"ResumeGame",  "Checkpoint",           "MutePlayer",
                                            "RestartGame", "HelpAndOptionsButton", "ExitGame"};
    for (const char* pszScreen : c_screens) {
        const QelScript::Datum* pScreen = tree.FindNext(pszScreen);
        if (!pScreen) {
            ReportFrontEndGui(pszScreen, "is missing: the in-game menu shows it");
            continue;
        }
        const QelScript::Datum* pChildren = pScreen->FindNext("Children");
        for (const char* pszButton : c_buttons)
            if (!pChildren || !pChildren->FindNext(pszButton))
                ReportFrontEndGui(pszScreen, std::string("lacks the button ") + pszButton + " of the in-game menu");
    }
}

// The game flow builds the boot video's screen and the loading screen by name, shows each on its
// own under the GUI root, and finds their items by name. Each is a screen: a plain grid there is
// drawn in the GUI's base mode, on the cameras' own plane, and shows nothing.
void CheckGuiFlowScreens(const QelScript::Datum& tree)
{
    struct FlowScreen
    {
        const char* pszScreen;
        std::vector<const char*> items;
    };
    std::vector<const char*> loadingItems = {LoadingScreen::kBackgroundItem};
    for (const LoadingScreen::Creature& creature : LoadingScreen::kCreatures) loadingItems.push_back(creature.pszItem);
    const FlowScreen screens[] = {{LoadingScreen::kScreenName, loadingItems}, {"BootVideo", {"bootVideo43", "bootVideo"}}};
    for (const FlowScreen& screen : screens) {
        const QelScript::Datum* pScreen = tree.FindNext(screen.pszScreen);
        if (!pScreen) {
            ReportFrontEndGui(screen.pszScreen, "is missing: the game flow shows it");
            continue;
        }
        const QelScript::Datum* pType = pScreen->FindNext("Type");
        if (!pType || GuiValueOf(*pType) != "FeBaseScreen")
            ReportFrontEndGui(screen.pszScreen, "must be a screen (FeBaseScreen): the game flow shows it on its own");
        const QelScript::Datum* pChildren = pScreen->FindNext("Children");
        for (const char* pszItem : screen.items)
            if (!pChildren || !pChildren->FindNext(pszItem))
                ReportFrontEndGui(screen.pszScreen, std::string("lacks the item ") + pszItem + " the game flow shows");
    }
}

// The round's end shows these screens and finds their items by path.
void CheckGuiRoundEndScreens(const QelScript::Datum& tree)
{
    for (const RoundResults::ScreenItems& screen : RoundResults::RequiredScreenItems()) {
        const QelScript::Datum* pScreen = tree.FindNext(screen.pszScreen);
        if (!pScreen) {
            ReportFrontEndGui(screen.pszScreen, "is missing: the round's end shows it");
            continue;
        }
        for (const std::string& path : screen.items) {
            const QelScript::Datum* pItem = pScreen;
            for (size_t uStart = 0; pItem && uStart <= path.size();) {
                const size_t uDot = std::min(path.find('.', uStart), path.size());
                const QelScript::Datum* pChildren = pItem->FindNext("Children");
                pItem = pChildren ? pChildren->FindNext(path.substr(uStart, uDot - uStart).c_str()) : nullptr;
                uStart = uDot + 1;
            }
            if (!pItem) ReportFrontEndGui(screen.pszScreen, "lacks the item " + path + " the round's end shows");
        }
    }
}

// The block's entry of that name, letter case and all (ids are hashes of names as written).
const QelScript::Datum* FindGuiBlockExactly(const QelScript::Datum* pBlock, std::string_view name)
{
    for (uint32_t i = 0; pBlock && i < pBlock->GetCount(); ++i)
        if (GuiNameOf(*pBlock->GetAt(i)) == name) return pBlock->GetAt(i);
    return nullptr;
}

// The front end's screens: the child each one's focus starts on is one of its children; the
// background scene each names is a mesh of the GUI bundle (the front end makes it by name there);
// and every screen the code opens by name is there.
void CheckGuiFrontEndScreens(const QelScript::Datum& tree)
{
    std::set<std::string> guiMeshes;
    bool bMeshesRead = false;
    const auto valueOf = [](const QelScript::Datum& record, const char* pszField) {
        const QelScript::Datum* pField = record.FindNext(pszField);
        return pField ? std::string(GuiValueOf(*pField)) : std::string();
    };
    for (uint32_t i = 0; i < tree.GetCount(); ++i) {
        const QelScript::Datum& record = *tree.GetAt(i);
        if (valueOf(record, "Type") != "FeBaseScreen") continue;
        const std::string name(GuiNameOf(record));
        const std::string focus = valueOf(record, "InitialFocus");
        const QelScript::Datum* pChildren = record.FindNext("Children");
        if (!focus.empty() && !FindGuiBlockExactly(pChildren, focus))
            ReportFrontEndGui(name, "starts the focus on '" + focus + "', which is none of its children");
        const std::string background = valueOf(record, "Background");
        if (background.empty()) continue;
        if (!bMeshesRead) guiMeshes = ReadMeshNames(kGuiLintButtonBundle);
        bMeshesRead = true;
        if (!guiMeshes.contains(background))
            ReportFrontEndGui(name, "names the background '" + background + "', which is no mesh of " +
                                        kGuiLintButtonBundle);
    }
    for (const char* pszScreen : kFeScreensOpenedByName) {
        const QelScript::Datum* pRecord = FindGuiBlockExactly(&tree, pszScreen);
        if (!pRecord || valueOf(*pRecord, "Type") != "FeBaseScreen")
            ReportFrontEndGui(pszScreen, "must be a screen (FeBaseScreen): the front end opens it by name");
    }
}

// How far from a screen's middle a 4:3 display (the program's default window, 1024 x 768) shows
// the screens' plane: it is filled from top to bottom, so of the 1024 x 576 layout only the middle
// 768 across are seen.
constexpr float kGuiShownHalfWidth = 384.0f;

// The items of the blocks (a screen's children, their children ...) that reach past the shown
// width, placed from their list's middle by X and spanning Width. What is drawn are the items
// without children: a list only places what it holds (a screen-wide group is no fault).
void CheckGuiShownWidth(const std::string& path, const QelScript::Datum& blocks, float fParentX, uint32_t uDepth = 0)
{
    if (uDepth > kGuiMaxDepth) return;
    const auto numberOf = [](const QelScript::Datum& block, const char* pszField) {
        const QelScript::Datum* pField = block.FindNext(pszField);
        return pField ? std::strtof(pField->GetValue().CStr(), nullptr) : 0.0f;
    };
    for (uint32_t i = 0; i < blocks.GetCount(); ++i) {
        const QelScript::Datum& block = *blocks.GetAt(i);
        const float fX = fParentX + numberOf(block, "X");
        const std::string name = path + "." + std::string(GuiNameOf(block));
        if (const QelScript::Datum* pChildren = block.FindNext("Children")) {
            CheckGuiShownWidth(name, *pChildren, fX, uDepth + 1);
            continue;
        }
        const float fReach = std::fabs(fX) + numberOf(block, "Width") * 0.5f;
        if (fReach > kGuiShownHalfWidth + 0.5f) {
            char szReach[32];
            std::snprintf(szReach, sizeof szReach, "%.0f", fReach);
            ReportFrontEndGui(name, std::string("reaches ") + szReach +
                                        " from the screen's middle, past the 384 a 4:3 display shows");
        }
    }
}

// The front end's menus (the factory's screens and those the code opens by name) lie inside the
// width every display shows. The screens of a match stand elsewhere and are not held to it.
void CheckGuiMenuWidths(const QelScript::Datum& tree)
{
    std::vector<std::string> names(std::begin(kFeScreensOpenedByName), std::end(kFeScreensOpenedByName));
    for (const FeScreenRow& row : FeScreenFactory::GetScreenRows()) names.emplace_back(row.pszScreen);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        const QelScript::Datum* pRecord = FindGuiBlockExactly(&tree, name);
        const QelScript::Datum* pType = pRecord ? pRecord->FindNext("Type") : nullptr;
        if (!pType || GuiValueOf(*pType) != "FeBaseScreen") continue;
        if (const QelScript::Datum* pChildren = pRecord->FindNext("Children")) CheckGuiShownWidth(name, *pChildren, 0.0f);
    }
}

// Pop-ups (a screen with "Dialog" not 0) are laid over the screen below them: their fragments
// must stand nearer the GUI cameras (which look along +Z) than every other screen's, or the two
// lie in one plane and the screen below shows through the pop-up's panel where their depths meet.
void CheckGuiPopupPlanes(const QelScript::Datum& tree)
{
    struct Plane
    {
        std::string name;
        bool bDialog = false;
        std::vector<float> depths;
    };
    std::vector<Plane> planes;
    for (uint32_t i = 0; i < tree.GetCount(); ++i) {
        const QelScript::Datum& record = *tree.GetAt(i);
        const QelScript::Datum* pType = record.FindNext("Type");
        const QelScript::Datum* pFragments = record.FindNext("Fragments");
        if (!pType || GuiValueOf(*pType) != "FeBaseScreen" || !pFragments) continue;
        Plane plane;
        plane.name = std::string(GuiNameOf(record));
        const QelScript::Datum* pDialog = record.FindNext("Dialog");
        plane.bDialog = pDialog && GuiValueOf(*pDialog) != "0";
        for (uint32_t f = 0; f < pFragments->GetCount(); ++f) {
            const QelScript::Datum& fragment = *pFragments->GetAt(f);
            const QelScript::Datum* pZ = GuiNameOf(fragment) == "Fragment" ? fragment.FindNext("Z") : nullptr;
            if (pZ) plane.depths.push_back(std::strtof(std::string(GuiValueOf(*pZ)).c_str(), nullptr));
        }
        planes.push_back(std::move(plane));
    }
    float fNearestScreen = std::numeric_limits<float>::infinity();
    for (const Plane& plane : planes)
        if (!plane.bDialog)
            for (const float fZ : plane.depths) fNearestScreen = std::min(fNearestScreen, fZ);
    for (const Plane& plane : planes)
        if (plane.bDialog)
            for (const float fZ : plane.depths)
                if (!(fZ < fNearestScreen))
                    ReportFrontEndGui(plane.name, "is a pop-up at Z " + std::to_string(static_cast<int>(fZ)) +
                                                      ": it must stand nearer the cameras than the screens (below Z " +
                                                      std::to_string(static_cast<int>(fNearestScreen)) + ")");
}

// The standard dialog's layouts: screens holding the items the dialog binds by name, with as many
// buttons as the layout's number, each with its text.
void CheckGuiDialogLayouts(const QelScript::Datum& tree)
{
    const auto typeOf = [](const QelScript::Datum* pBlock) {
        const QelScript::Datum* pType = pBlock ? pBlock->FindNext("Type") : nullptr;
        return pType ? std::string(GuiValueOf(*pType)) : std::string();
    };
    struct Bound
    {
        const char* pszChild;
        const char* pszType;
    };
    static const Bound c_bound[] = {{"Title", "TextItemImpl"}, {"Body", "FlowItemImpl"}, {"BoxBackground", "MeshItemImpl"}};
    for (uint32_t uButtons = 0; uButtons < std::size(FeStandardDialog::kLayouts); ++uButtons) {
        const char* pszLayout = FeStandardDialog::kLayouts[uButtons];
        const QelScript::Datum* pLayout = FindGuiBlockExactly(&tree, pszLayout);
        if (typeOf(pLayout) != "FeBaseScreen") {
            ReportFrontEndGui(pszLayout, "must be a screen (FeBaseScreen): the standard dialog shows it");
            continue;
        }
        const QelScript::Datum* pChildren = pLayout->FindNext("Children");
        for (const Bound& bound : c_bound)
            if (typeOf(FindGuiBlockExactly(pChildren, bound.pszChild)) != bound.pszType)
                ReportFrontEndGui(pszLayout, std::string("needs the child ") + bound.pszChild + ", a " + bound.pszType);
        for (uint32_t b = 0; b < std::size(FeStandardDialog::kButtons); ++b) {
            const QelScript::Datum* pButton = FindGuiBlockExactly(pChildren, FeStandardDialog::kButtons[b]);
            if (b >= uButtons) {
                if (pButton)
                    ReportFrontEndGui(pszLayout, std::string("holds ") + FeStandardDialog::kButtons[b] + ", past its " +
                                                     std::to_string(uButtons) + " buttons");
                continue;
            }
            if (typeOf(pButton) != "FeButtonItemImpl" ||
                typeOf(FindGuiBlockExactly(pButton->FindNext("Children"), "TextDescriptive")) != "TextItemImpl")
                ReportFrontEndGui(pszLayout, std::string("needs the button ") + FeStandardDialog::kButtons[b] +
                                                 " (FeButtonItemImpl) with its TextDescriptive");
        }
    }
}

// The uniform lists' templates: uniform entries whose "Button" (a front-end button) holds the
// children the entries bind by path, of the kinds they bind.
void CheckGuiUniformTemplates(const QelScript::Datum& tree)
{
    const auto typeOf = [](const QelScript::Datum* pBlock) {
        const QelScript::Datum* pType = pBlock ? pBlock->FindNext("Type") : nullptr;
        return pType ? std::string(GuiValueOf(*pType)) : std::string();
    };
    struct Bound
    {
        const char* pszChild;
        const char* pszType;  // null: any item
    };
    static const Bound c_bound[] = {{"TickBox", "MeshItemImpl"},      {"TextDescriptive", "TextItemImpl"},
                                    {"ContentsMesh", "MeshItemImpl"}, {"ContentsIcon", "IconItemImpl"},
                                    {"OverlayIcon", "IconItemImpl"},  {"Locked", "IconItemImpl"},
                                    {"BoxXBoxA", nullptr}};
    for (const char* pszTemplate : kFeUniformTemplates) {
        const QelScript::Datum* pTemplate = FindGuiBlockExactly(&tree, pszTemplate);
        if (typeOf(pTemplate) != "FeScrollUniformItem") {
            ReportFrontEndGui(pszTemplate, "must be a uniform entry (FeScrollUniformItem): the uniform lists build from it");
            continue;
        }
        const QelScript::Datum* pButton = FindGuiBlockExactly(pTemplate->FindNext("Children"), "Button");
        if (typeOf(pButton) != "FeButtonItemImpl") {
            ReportFrontEndGui(pszTemplate, "needs the child Button, an FeButtonItemImpl");
            continue;
        }
        const QelScript::Datum* pChildren = pButton->FindNext("Children");
        for (const Bound& bound : c_bound) {
            const QelScript::Datum* pChild = FindGuiBlockExactly(pChildren, bound.pszChild);
            if (!pChild || (bound.pszType && typeOf(pChild) != bound.pszType))
                ReportFrontEndGui(pszTemplate, std::string("needs Button.") + bound.pszChild +
                                                   (bound.pszType ? std::string(" (") + bound.pszType + ")" : std::string()));
        }
    }
}

// The team button the set-up screens' slots are made from: a team button with every child it binds,
// of the kinds it binds.
void CheckGuiTeamButtonTemplate(const QelScript::Datum& tree)
{
    const auto typeOf = [](const QelScript::Datum* pBlock) {
        const QelScript::Datum* pType = pBlock ? pBlock->FindNext("Type") : nullptr;
        return pType ? std::string(GuiValueOf(*pType)) : std::string();
    };
    const QelScript::Datum* pTemplate = FindGuiBlockExactly(&tree, FeTeamButton::kTemplate);
    if (typeOf(pTemplate) != "FeTeamButton") {
        ReportFrontEndGui(FeTeamButton::kTemplate, "must be a team button (FeTeamButton): the set-up screens' slots are made from it");
        return;
    }
    const QelScript::Datum* pChildren = pTemplate->FindNext("Children");
    const auto need = [&](const char* pszChild, const char* pszType) {
        const QelScript::Datum* pChild = FindGuiBlockExactly(pChildren, pszChild);
        if (!pChild || (pszType && typeOf(pChild) != pszType))
            ReportFrontEndGui(FeTeamButton::kTemplate,
                              std::string("needs ") + pszChild + (pszType ? std::string(" (") + pszType + ")" : std::string()));
    };
    for (const char* pszChild : FeTeamButton::kTextChildren) need(pszChild, "TextItemImpl");
    for (const char* pszChild : FeTeamButton::kMeshChildren) need(pszChild, "MeshItemImpl");
    need(FeTeamButton::kQuadrantChild, nullptr);
    // The quadrant shows the mark of the team's person, the record the local users name by the
    // person's input: "DigiMeshPC" for the keyboard and mouse, "DigiMesh<pad>" for a pad.
    std::vector<std::string> marks = {"DigiMeshPC"};
    for (uint32_t uPad = 0; uPad < kMaxPeeps; ++uPad) marks.push_back("DigiMesh" + std::to_string(uPad));
    for (const std::string& mark : marks)
        if (!FindGuiBlockExactly(&tree, mark)) ReportFrontEndGui(mark, "is missing: a team button shows it as its person's mark");
}

// A button goes back or to a screen of the file, and the children it binds by name are of the kinds
// it binds: "BoxButton" a mesh, "TextDescriptive" a text.
void CheckGuiButtonBlock(const QelScript::Datum& tree, const QelScript::Datum& block)
{
    const auto typeOf = [](const QelScript::Datum* pBlock) {
        const QelScript::Datum* pType = pBlock ? pBlock->FindNext("Type") : nullptr;
        return pType ? std::string(GuiValueOf(*pType)) : std::string();
    };
    const std::string name(GuiNameOf(block));
    const QelScript::Datum* pTarget = block.FindNext("Target");
    const std::string target = pTarget ? std::string(GuiValueOf(*pTarget)) : std::string();
    if (!target.empty() && target != "BACK" && typeOf(FindGuiBlockExactly(&tree, target)) != "FeBaseScreen")
        ReportFrontEndGui(name, "goes to '" + target + "', which is neither BACK nor a screen (FeBaseScreen)");
    const QelScript::Datum* pChildren = block.FindNext("Children");
    struct Bound
    {
        const char* pszChild;
        const char* pszType;
    };
    for (const Bound& bound : {Bound{"BoxButton", "MeshItemImpl"}, Bound{"TextDescriptive", "TextItemImpl"}}) {
        const QelScript::Datum* pChild = FindGuiBlockExactly(pChildren, bound.pszChild);
        if (pChild && typeOf(pChild) != bound.pszType)
            ReportFrontEndGui(name, std::string("has a ") + bound.pszChild + " that is no " + bound.pszType);
    }
}

// The flags a block gives its item (0 when it gives none; the compile has checked the value).
uint32_t GuiFlagsOf(const QelScript::Datum& block)
{
    const QelScript::Datum* pFlags = block.FindNext("Flags");
    return pFlags ? static_cast<uint32_t>(std::strtoul(pFlags->GetValue().CStr(), nullptr, 0)) : 0u;
}

// The first item of the blocks, or under them, that could take a user's focus (shown, active and
// focusable; "" for none). The focus search descends only into lists with 0x40, so each block that
// holds such an item, lacks 0x40 and cannot take the focus itself is reported: no key or pad ever
// reaches what it holds. (A block that takes the focus keeps it; what it holds is its own.)
std::string CheckGuiFocusSearch(const QelScript::Datum& blocks, const std::string& prefix, uint32_t uDepth = 0)
{
    constexpr uint32_t kTakesFocus = Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active | Gui::kBaseFlag_Focusable;
    std::string first;
    if (uDepth > kGuiMaxDepth) return first;
    for (uint32_t i = 0; i < blocks.GetCount(); ++i) {
        const QelScript::Datum& block = *blocks.GetAt(i);
        const std::string path = prefix + std::string(GuiNameOf(block));
        const uint32_t uFlags = GuiFlagsOf(block);
        std::string below;
        if (const QelScript::Datum* pChildren = block.FindNext("Children"))
            below = CheckGuiFocusSearch(*pChildren, path + ".", uDepth + 1);
        const bool bTakesFocus = (uFlags & kTakesFocus) == kTakesFocus;
        if (!below.empty() && !bTakesFocus && !(uFlags & Gui::kListFlag_FocusChildren)) {
            ReportFrontEndGui(path, "holds '" + below + "', which can take the focus, but its flags " + GuiHex(uFlags) +
                                        " lack 0x40: the focus search never reaches it, so no key or pad does");
            below.clear();
        }
        if (first.empty()) first = bTakesFocus ? path : below;
    }
    return first;
}

// The children the equipment and replay buttons use without testing for them, of the kinds they
// bind ("Image" of a replay button may be left out).
void CheckGuiSlotButtonBlock(const QelScript::Datum& block, std::string_view type)
{
    struct Bound
    {
        const char* pszChild;
        const char* pszType;
        bool bRequired;
    };
    static const Bound c_gadget[] = {{"BoxButton", "MeshItemImpl", true},
                                     {"BoxItem", "MeshItemImpl", true},
                                     {"TextAmmo", "TextItemImpl", true},
                                     {"TextDelay", "TextItemImpl", true}};
    static const Bound c_replay[] = {{"TextDescriptive", "TextItemImpl", true}, {"Image", "IconItemImpl", false}};
    const std::span<const Bound> bounds = type == "GadgetButton" ? std::span<const Bound>(c_gadget) : std::span<const Bound>(c_replay);
    const QelScript::Datum* pChildren = block.FindNext("Children");
    for (const Bound& bound : bounds) {
        const QelScript::Datum* pChild = FindGuiBlockExactly(pChildren, bound.pszChild);
        const QelScript::Datum* pType = pChild ? pChild->FindNext("Type") : nullptr;
        if ((pChild || bound.bRequired) && !(pType && GuiValueOf(*pType) == bound.pszType))
            ReportFrontEndGui(std::string(GuiNameOf(block)), std::string("needs ") + bound.pszChild + " (" + bound.pszType + ")");
    }
}

// A multi-state button shows its value through a child made for it; no button mesh has the
// number icons, so one without such a child shows its title alone (and reports at every change).
void CheckGuiMultiStateBlock(const QelScript::Datum& block)
{
    const QelScript::Datum* pChildren = block.FindNext("Children");
    for (const char* pszChild : {"TextValue", "BoxValue", "IconValue", "ColourValue"})
        if (FindGuiBlockExactly(pChildren, pszChild)) return;
    ReportFrontEndGui(std::string(GuiNameOf(block)),
                      "shows no value: it has none of TextValue, BoxValue, IconValue and ColourValue, and no button "
                      "mesh has the number icons");
}

// Every button of the file, at any depth of children.
void CheckGuiButtons(const QelScript::Datum& tree, const QelScript::Datum& blocks, uint32_t uDepth = 0)
{
    if (uDepth > kGuiMaxDepth) return;
    for (uint32_t i = 0; i < blocks.GetCount(); ++i) {
        const QelScript::Datum& block = *blocks.GetAt(i);
        const QelScript::Datum* pType = block.FindNext("Type");
        const std::string_view type = pType ? GuiValueOf(*pType) : std::string_view();
        if (type == "FeButtonItemImpl") CheckGuiButtonBlock(tree, block);
        if (type == "FeMultiStateButton") CheckGuiMultiStateBlock(block);
        if (type == "GadgetButton" || type == "FeReplayButton") {
            CheckGuiButtonBlock(tree, block);
            CheckGuiSlotButtonBlock(block, type);
        }
        if (const QelScript::Datum* pChildren = block.FindNext("Children")) CheckGuiButtons(tree, *pChildren, uDepth + 1);
    }
}

// Every creature item of the file, at any depth of children, says how many of the creature
// mesh's units its item spans (ScaleX): without it the creature is drawn at one mesh unit per
// layout unit, tens of times its item's size, around the GUI camera (the title's creatures too,
// until they stand on their locators).
void CheckGuiCreatureItems(const QelScript::Datum& blocks, uint32_t uDepth = 0)
{
    if (uDepth > kGuiMaxDepth) return;
    for (uint32_t i = 0; i < blocks.GetCount(); ++i) {
        const QelScript::Datum& block = *blocks.GetAt(i);
        const QelScript::Datum* pType = block.FindNext("Type");
        if (pType && GuiValueOf(*pType) == "FeGrubItemImpl" && !block.FindNext("ScaleX"))
            ReportFrontEndGui(std::string(GuiNameOf(block)),
                              "is a creature item without ScaleX: its creature is drawn at its item's size in mesh units");
        if (const QelScript::Datum* pChildren = block.FindNext("Children")) CheckGuiCreatureItems(*pChildren, uDepth + 1);
    }
}

}  // namespace

bool CompileGuiSource(const QelScript::Datum& tree, std::endian order, GuiCompiledSource& out, std::string& error)
{
    GuiSourceCompiler compiler(order, error);
    return compiler.Compile(tree, out);
}

bool CompileGuiSourceText(std::string_view text, const char* pszSourceName, std::endian order,
                          GuiCompiledSource& out, std::string& error)
{
    const ContentSourceTree tree(text, pszSourceName);
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    return CompileGuiSource(*tree.Get(), order, out, error);
}

namespace {

// The front end's source as the producer writes it, little-endian. The compile of the text last
// compiled is kept: a lint whose stage made the file from an edited source compiled the same text
// again for its check (a fifth of the check under the sanitizers), and the compile reads nothing
// but the tree of its text. A text that does not compile is compiled again, so that each reports.
bool CompileFrontEndGui(const std::string& text, const QelScript::Datum& tree, GuiCompiledSource& out,
                        std::string& error)
{
    struct Compiled
    {
        std::string text;
        GuiCompiledSource source;
    };
    static Compiled s_last;
    if (!s_last.text.empty() && s_last.text == text) {
        out = s_last.source;
        return true;
    }
    if (!CompileGuiSource(tree, std::endian::little, out, error)) return false;
    s_last = {text, out};
    return true;
}

}  // namespace

bool ReadGuiRecord(Gui::DataCursor& cursor, const GuiSourceRecord& record, std::string& error)
{
    GuiRecordReader reader(cursor);
    return reader.Read(record, error);
}

bool ProduceFrontEndGui(const std::string& source, const std::string& folder, std::string& error,
                        std::vector<std::string>&)
{
    std::string text;
    if (!ReadContentFile(source, text)) {
        error = source + ": cannot be read";
        return false;
    }
    const ContentSourceTree tree(text, source.c_str());
    if (!tree.Get()) {
        error = tree.GetError();
        return false;
    }
    // "FrontEnd.gui.txt" makes "FrontEnd.gui" and wraps its records in "FrontEnd".
    const std::string output = std::filesystem::path(source).stem().string();
    const std::string wrapping = output.substr(0, output.find('.'));
    if (std::strcmp(tree.Get()->GetName().CStr(), wrapping.c_str()) != 0) {
        error = source + "(" + std::to_string(tree.Get()->GetLine()) + "): the records must be wrapped in " + wrapping;
        return false;
    }
    GuiCompiledSource compiled;
    return CompileFrontEndGui(text, *tree.Get(), compiled, error) && WriteContentOutput(folder, output, compiled.bytes, error);
}

void CheckFrontEndGui(const char* pszName, const char* pszSource)
{
    QELASSERT(std::strcmp(pszName, Gui::DataLibImpl::kPath) == 0);
    std::string text, error;
    GuiCompiledSource source;
    // One parse serves the compiler and the checks of the tree: the file is the largest text of
    // the tree, and its parses were a third of the check.
    const bool bRead = ReadContentFile(pszSource, text);
    const ContentSourceTree tree(text, pszSource);
    if (bRead && !tree.Get()) error = tree.GetError();
    if (!bRead || !tree.Get() || !CompileFrontEndGui(text, *tree.Get(), source, error)) {
        ReportFrontEndGui(pszSource, "does not compile: " + error);
        return;
    }
    Gui::DataLibImpl::Init();
    Gui::TextLibImpl::Init();
    Gui::DataLibImpl::Load();
    Gui::TextLibImpl::Load(0, kEnglishTextTable);
    if (Gui::DataLibImpl::HasBody()) {
        CheckGuiRecords(source);
        CheckGuiBlankScreen();
        // Loaded once for the checks that visit its meshes (the screens' backgrounds too, through
        // ReadMeshNames): each loaded the GUI bundle, the largest but the forts', on its own.
        const GuiLintBundle gui(kGuiLintButtonBundle);
        CheckGuiButtonStyles(gui);
        CheckGuiPopupMeshes(gui);
        const QelScript::Datum& root = *tree.Get();
        CheckGuiPauseScreens(root);
        CheckGuiFlowScreens(root);
        CheckGuiRoundEndScreens(root);
        CheckGuiFrontEndScreens(root);
        CheckGuiMenuWidths(root);
        CheckGuiButtons(root, root);
        CheckGuiCreatureItems(root);
        CheckGuiFocusSearch(root, "");
        CheckGuiDialogLayouts(root);
        CheckGuiPopupPlanes(root);
        CheckGuiUniformTemplates(root);
        CheckGuiTeamButtonTemplate(root);
        CheckGuiMeshItems(root, gui);
        CheckGuiLoadingCreatures(root, gui);
    }
    Gui::TextLibImpl::Done();
    Gui::DataLibImpl::Done();
}
