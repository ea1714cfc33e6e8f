/*
 * Makes the "data_forms" section of the matron configuration from a line-based table, and checks a
 * finished configuration against that table. Each line is split into words, read into a row and
 * tested against the rows before it; the accepted rows are then hung as a tree under the other
 * settings and written out as text. The checkers work from the other end: they load the
 * configuration through the platform's own dictionary and matron and report what does not resolve.
 * Trees live in pools, so the functions that make them hold a pool reference for longer than the
 * trees last.
 */
#include "Content/PlatformFormsContent.h"

#include "Content/ContentSourceFile.h"

#include "Grubs/Menus/ScreenLeaderboardsHandler.h"

#include "QelPlatform/DataCode.h"
#include "QelPlatform/Impl/BoundKinds.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/MatronImpl.h"

#include "QelScript/Datum.h"
#include "QelScript/QelScript.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"
#include "XBase/XMemStorage.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <sstream>

namespace {

using QelScript::Datum;

constexpr const char* kFormsOutput = "MatronConfig.txt";
constexpr const char* kSettingsSource = "Matron.txt";
constexpr const char* kGameBase = "AppletMsg";

// The short field kinds of the table and the kind names the forms are written with.
constexpr std::pair<const char*, const char*> kFieldKinds[] = {
    {"Bool", "kClassId_Bool"},       {"Uint8", "kClassId_Uint8"},     {"Uint16", "kClassId_Uint16"},
    {"Uint32", "kClassId_Uint32"},   {"Uint64", "kClassId_Uint64"},   {"Sint8", "kClassId_Sint8"},
    {"Sint16", "kClassId_Sint16"},   {"Sint32", "kClassId_Sint32"},   {"Sint64", "kClassId_Sint64"},
    {"Float32", "kClassId_Float32"}, {"Float64", "kClassId_Float64"}, {"String", "kClassId_String"},
    {"Buffer", "kClassId_Buffer"},   {"Vector", "kClassId_Vector"},   {"Page", "kClassId_DataPage"},
};

// The kinds the game side takes by name, which the matron hands it only when they derive from
// "AppletMsg". The game-side pump, once built, names them itself.
constexpr const char* kGameTakenKinds[] = {
    "DialogReq",     "PriDialogReq",       "PendingDialogReq",  "DialogRst",  "TranslationReq", "PauseReq",
    "UnPauseReq",    "MainMenuReq",        "InGameMenuReq",     "QelPlatformSaveReq", "DLC_DownloadedReq", "PadBinding",
};

// The kinds the bridge, the portal, their gamers and the storage resolve when they open.
constexpr const char* kBridgeAndPortalKinds[] = {
    "BridgeOpenAck",     "BridgeKillAck",        "BridgeStopRst",      "BridgeInsertLogin",
    "BridgeUpdateLogin", "BridgeRemoveLogin",    "PortalOpenAck",      "PortalKillAck",
    "PortalStopRst",     "PortalInsertGamer",    "PortalUpdateGamer",  "PortalRemoveGamer",
    "PortalInsertBan",   "PortalRemoveBan",      "PortalResendAchievements", "PortalResendAwards",
    "PortalPartyMembers", "PortalSocialNetworkCaps", "PortalLoginData", "AwardDataItem",
    "TargetGamerData",   "TextVerify",           "StorageFileData",
};

// The corners a target's "overlay" names.
constexpr const char* kOverlayPositionNames[] = {"top_left", "top_right", "bottom_left", "bottom_right"};

// Null means an unknown kind, and ReadTableRow uses that as its test. FormsTree passes the result
// on untested, which holds only because its rows have come through that test. Case counts:
// "uint32" is not found.
const char* KindNameOf(const std::string& shortKind)
{
    for (const auto& [pszShort, pszKind] : kFieldKinds)
        if (shortKind == pszShort) return pszKind;
    return nullptr;
}

// Plain ASCII ranges keep the answer independent of the locale. The empty word is refused here as
// well, which is what catches a field such as ":Bool" with nothing before its colon.
bool IsTableName(const std::string& word)
{
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// One line's words, its comment dropped.
std::vector<std::string> TableWords(std::string line)
{
    // The cut comes before the split into words, so a '#' ends the line even inside a word:
    // "Id:Uint32#key" leaves "Id:Uint32". A line that is all comment leaves no words.
    const size_t nComment = line.find('#');
    if (nComment != std::string::npos) line.erase(nComment);
    std::istringstream in(line);
    // Extraction skips any run of white space, so tabs, aligned columns and a carriage return at
    // the line's end leave no trace in the words.
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The row of one line's words; false with the reason.
bool ReadTableRow(const std::vector<std::string>& words, PlatformFormRow& row, std::string& reason)
{
    // There must be at least one word, because the kind is taken below without a test;
    // ReadPlatformFormsTable skips lines that have none.
    size_t i = 0;
    // "game" is a mark only when another word follows. Alone on its line it is read as the name of
    // a kind.
    if (words.size() > 1 && words[0] == "game") {
        row.bGameMessage = true;
        ++i;
    }
    row.kind = words[i++];
    if (!IsTableName(row.kind)) {
        reason = "'" + row.kind + "' is no kind name";
        return false;
    }
    // The colon before a base has to be a word of its own. "Foo : Bar" gives the base Bar, while
    // "Foo: Bar" has already failed above, since "Foo:" is no name, and "Foo :Bar" fails below as
    // a field without a name.
    if (i < words.size() && words[i] == ":") {
        // The end is tested before the word is read, so a line that stops at the colon never
        // indexes past the words.
        if (++i == words.size() || !IsTableName(words[i])) {
            reason = "':' names no base kind";
            return false;
        }
        row.base = words[i++];
    }
    for (; i < words.size(); ++i) {
        // The first colon divides the word: "Id:Uint32" gives "Id" and "Uint32". Without a colon
        // the name is the whole word and the kind is empty; "A:B:C" gives the kind "B:C".
        // KindNameOf finds neither, so both are refused below.
        const size_t nColon = words[i].find(':');
        const std::string name = words[i].substr(0, nColon);
        const std::string kind = nColon == std::string::npos ? std::string() : words[i].substr(nColon + 1);
        if (!IsTableName(name) || !KindNameOf(kind)) {
            reason = "'" + words[i] + "' is no field (Name:Kind, with Kind one of Bool ... Vector, Page)";
            return false;
        }
        row.fields.emplace_back(name, kind);
    }
    return true;
}

// The pointer leads into the vector and is good only until a row is added. ReadPlatformFormsTable
// keeps to this by finishing all checks of a row before it appends it.
const PlatformFormRow* FindRow(const std::vector<PlatformFormRow>& rows, const std::string& kind)
{
    for (const PlatformFormRow& row : rows)
        if (row.kind == kind) return &row;
    return nullptr;
}

// Every field of the row's kind, inherited ones first.
void CollectFieldNames(const std::vector<PlatformFormRow>& rows, const PlatformFormRow& row,
                       std::vector<std::string>& names)
{
    // The recursion ends because an accepted row's base is always an earlier row, so the chain
    // only climbs the table and cannot come round. CheckTableRow therefore tests the base before
    // it calls this.
    if (const PlatformFormRow* pBase = row.base.empty() ? nullptr : FindRow(rows, row.base))
        CollectFieldNames(rows, *pBase, names);
    for (const auto& field : row.fields) names.push_back(field.first);
}

// A base must come earlier and a kind and a field only once: the dictionary would take the first
// of each and let the rest pass unseen.
bool CheckTableRow(const std::vector<PlatformFormRow>& rows, const PlatformFormRow& row, std::string& reason)
{
    // The row under test is not among the rows yet, so a match here is a different line. For the
    // same reason a kind that names itself as its base is refused by the next test.
    if (FindRow(rows, row.kind)) {
        reason = "the kind '" + row.kind + "' is given twice";
        return false;
    }
    if (!row.base.empty() && !FindRow(rows, row.base)) {
        reason = "the base '" + row.base + "' is no kind of an earlier line";
        return false;
    }
    std::vector<std::string> names;
    CollectFieldNames(rows, row, names);
    std::set<std::string> seen;
    // With "A Id:Uint32" accepted, the line "B : A Id:Bool" collects Id twice; the second insert
    // fails and B is refused. A field may thus not redefine an inherited one, even with another
    // kind.
    for (const std::string& name : names) {
        if (seen.insert(name).second) continue;
        reason = "the field '" + name + "' is given twice in '" + row.kind + "'";
        return false;
    }
    return true;
}

// The settings are cloned, so the caller's tree stays as it was and the forms are added to the
// copy alone. The result is one root entry in either case, with "data_forms" as the last child
// added.
QelPtr<Datum> FormsTree(const std::vector<PlatformFormRow>& rows, const Datum* pSettings)
{
    QelPtr<Datum> root = pSettings ? pSettings->Clone() : Datum::AllocNode();
    if (!pSettings) root->SetName("MatronConfig");
    Datum* pForms = root->InsertChild("data_forms", "");
    for (const PlatformFormRow& row : rows) {
        // A form's value is its base, empty when it has none, and its children are its own fields
        // only. "Foo : Bar Id:Uint32" becomes an entry Foo with the value Bar and one child Id
        // with the value kClassId_Uint32; Bar's fields are not repeated under Foo.
        Datum* pForm = pForms->InsertChild(row.kind.c_str(), row.base.c_str());
        pForm->SetKind(QelScript::TokenKind::Word);
        for (const auto& [name, kind] : row.fields)
            pForm->InsertChild(name.c_str(), KindNameOf(kind))->SetKind(QelScript::TokenKind::Word);
    }
    return root;
}

// Reporting does not stop the check: the callers that loop go on to the next kind, so one run can
// show several failures.
void ReportPlatformForms(const std::string& what)
{
    QelScript::ReportFailure("ContentCheck::PlatformForms : *** FAILURE ***\n\t...%s\n", what.c_str());
}

// The kinds a target binds and the kinds the game takes, against the loaded dictionary.
void CheckLoadedForms(const QelPlatform::DataDictImpl& dict, const std::vector<PlatformFormRow>& rows)
{
    // SearchCode is used as a question here, and a kind without a code is reported by this loop
    // with its name.
    for (const char* pszKind : QelPlatform::kBoundKindNames)
        if (!dict.SearchCode(pszKind)) ReportPlatformForms(std::string("the bound kind '") + pszKind + "' is not defined");
    // This loop looks at the table's mark, not at the dictionary. Whether a marked kind really
    // derives from the game's base is left to the loop below, and the two together cover every
    // name in the list.
    for (const char* pszKind : kGameTakenKinds) {
        const PlatformFormRow* pRow = FindRow(rows, pszKind);
        if (!pRow || !pRow->bGameMessage)
            ReportPlatformForms(std::string("the game takes '") + pszKind + "': the table must mark it \"game\"");
    }
    const uint32_t uGameBase = QelPlatform::CodeOf(kGameBase);
    for (const PlatformFormRow& row : rows) {
        if (!row.bGameMessage) continue;
        // A kind that did not load and one that loaded without the base get the same report. The
        // handle is tested first because IsForm needs a form to ask.
        const QelPlatform::Handle<QelPlatform::DataFormImpl> form = dict.SearchForm(QelPlatform::CodeOf(row.kind.c_str()));
        if (!form || !form->IsForm(uGameBase))
            ReportPlatformForms("the game kind '" + row.kind + "' does not derive from '" + kGameBase +
                                "': the matron would drop it");
    }
}

}  // namespace

// Reading stops at the first faulty line, and rows then still holds the lines accepted before it,
// so a caller should use them only after true.
bool ReadPlatformFormsTable(std::string_view text, std::vector<PlatformFormRow>& rows, std::string& error)
{
    rows.clear();
    std::istringstream in{std::string(text)};
    std::string line;
    // Blank and comment lines are counted too, since skipping one still runs the increment. A
    // fault after one comment line and one blank line is reported as "(3): ...", the line an
    // editor shows.
    for (uint32_t uLine = 1; std::getline(in, line); ++uLine) {
        const std::vector<std::string> words = TableWords(line);
        if (words.empty()) continue;
        PlatformFormRow row;
        row.uLine = uLine;
        std::string reason;
        // The order matters: ReadTableRow fills the row and vouches for its words, and only then
        // can CheckTableRow compare it with the earlier ones.
        if (!ReadTableRow(words, row, reason) || !CheckTableRow(rows, row, reason)) {
            error = "(" + std::to_string(uLine) + "): " + reason;
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

bool CompilePlatformFormsTable(std::string_view text, std::string& bytes, std::string& error, const Datum* pSettings)
{
    std::vector<PlatformFormRow> rows;
    if (!ReadPlatformFormsTable(text, rows, error)) return false;
    // FormsTree adds a "data_forms" entry of its own, so one in the settings would leave two in
    // the output.
    if (pSettings && pSettings->FindNext("data_forms")) {
        error = ": the settings hold \"data_forms\"; every form comes from the table";
        return false;
    }
    Datum::AddPoolRef();
    bool bWritten = false;
    {
        // The inner block destroys the tree and the stream before the pool reference is given back
        // below. Moving either out of the block would let the tree outlive that reference.
        const QelPtr<Datum> tree = FormsTree(rows, pSettings);
        QelPtr<XMemoryStream> pStream = XMemoryStream::Create();
        XStreamStats stats{};
        XStreamMapping mapping{};
        // All three steps must succeed before bytes is touched; after a failure it keeps what it
        // held, and the error is set once the pools are released.
        if (XSUCCEEDED(tree->WriteTo(pStream)) && XSUCCEEDED(pStream->Stat(&stats)) &&
            XSUCCEEDED(pStream->GetMapping(&mapping))) {
            bytes.assign(reinterpret_cast<const char*>(mapping.pData), static_cast<size_t>(stats.nSize));
            bWritten = true;
        }
    }
    Datum::ReleasePoolRef();
    if (!bWritten) error = ": the forms cannot be written";
    return bWritten;
}

bool ProducePlatformForms(const std::string& source, const std::string& folder, std::string& error,
                          std::vector<std::string>& inputs)
{
    const std::string settingsPath = (std::filesystem::path(source).parent_path() / kSettingsSource).string();
    // The settings file is listed as an input before it is read, so it is on record even when the
    // reading fails.
    inputs.push_back(settingsPath);
    std::string text, settingsText, bytes;
    if (!ReadContentFile(source, text) || !ReadContentFile(settingsPath, settingsText)) {
        error = source + ": cannot be read with its " + kSettingsSource;
        return false;
    }
    // The parsed settings live here, outside the compile, so they need a reference of this
    // function's own; the one taken inside CompilePlatformFormsTable nests within it.
    Datum::AddPoolRef();
    bool bMade = false;
    {
        const QelPtr<Datum> settings =
            Datum::Parse(settingsText.data(), static_cast<uint32_t>(settingsText.size()), settingsPath.c_str());
        if (!settings)
            error = settingsPath + ": does not read as a configuration tree";
        else if (!CompilePlatformFormsTable(text, bytes, error, settings))
            error = std::filesystem::path(source).filename().string() + error;
        else
            bMade = true;
    }
    Datum::ReleasePoolRef();
    // Nothing is written unless the compile succeeded, and the short circuit also keeps the
    // compile's error from being replaced.
    return bMade && WriteContentOutput(folder, kFormsOutput, bytes, error);
}

// Faults within a form are reported by the dictionary while it loads; the comparison with the
// table comes after that, because it asks the loaded dictionary. The configuration is only read.
void CheckPlatformFormsConfig(const Datum& config, const std::vector<PlatformFormRow>& rows)
{
    const Datum* pForms = config.FindNext("data_forms");
    if (!pForms) return ReportPlatformForms("the matron configuration holds no \"data_forms\"");
    const QelPlatform::Handle<QelPlatform::DataDictImpl> dict = QelPlatform::DataDictImpl::Create();
    dict->LoadForms("Matron", *pForms);
    CheckLoadedForms(*dict, rows);
}

void CheckPlatformForms(const char* pszName, const char* pszSource)
{
    std::string text, error;
    std::vector<PlatformFormRow> rows;
    // An empty error tells the two failures apart: the file reader is given no error to fill,
    // while the table reader sets one each time it returns false.
    if (!ReadContentFile(pszSource, text) || !ReadPlatformFormsTable(text, rows, error))
        return ReportPlatformForms(std::string(pszSource) + (error.empty() ? ": cannot be read" : error));

    Datum::AddPoolRef();
    // The tree is declared in the condition, so it is gone when this statement ends, before the
    // pool reference is released.
    if (const QelPtr<Datum> pConfig = Datum::Load(pszName)) CheckPlatformFormsConfig(*pConfig, rows);
    Datum::ReleasePoolRef();
}

namespace {

// Every board the target lists is described as the leaderboards screen reads it, with known
// names: its category, time scale and group, and a display format for each of its columns.
void CheckLeaderboardInfo(const Datum* pInfo)
{
    // A target without leaderboard information, or without a list of boards, has nothing to check
    // and passes.
    const Datum* pBoards = pInfo ? pInfo->FindNext("LeaderboardIds") : nullptr;
    for (uint32_t i = 0; pBoards && i < pBoards->GetCount(); ++i) {
        const char* pszBoard = pBoards->GetAt(i)->GetName().CStr();
        ScreenLeaderboardsHandler::Board board;
        // A board that cannot be read is reported and skipped, because the lookups below go
        // through "Leaderboards" and the board's entry without testing them.
        if (!ScreenLeaderboardsHandler::ReadBoard(pInfo, pszBoard, board)) {
            QelAssertFailed(__FILE__, __LINE__, (std::string("board '") + pszBoard + "' is not described under Leaderboards").c_str());
            continue;
        }
        const Datum* pNode = pInfo->FindNext("Leaderboards")->FindNext(pszBoard);
        for (const char* pszField : {"Group", "DisplayFormat"})
            if (!pNode->FindNext(pszField))
                QelAssertFailed(__FILE__, __LINE__, (std::string("board '") + pszBoard + "' has no " + pszField).c_str());
        const Datum* pColumns = pNode->FindNext("Columns");
        const Datum* pFormats = pNode->FindNext("DisplayFormat");
        for (uint32_t c = 0; pColumns && pFormats && c < pColumns->GetCount(); ++c) {
            // A column's name is its entry's value, while a format is filed under that name: a
            // column with the value "Score" needs an entry "Score" in DisplayFormat.
            const char* pszColumn = pColumns->GetAt(c)->GetValue().CStr();
            const Datum* pFormat = pFormats->FindNext(pszColumn);
            // A column with no format is given an empty text, which fails the comparison like a
            // wrong name does, so one report serves both.
            const char* pszFormat = pFormat ? pFormat->GetValue().CStr() : "";
            if (std::string(pszFormat) != "NumberFormat" && std::string(pszFormat) != "TimeFormat")
                QelAssertFailed(__FILE__, __LINE__,
                                (std::string("column '") + pszColumn + "' of board '" + pszBoard +
                                 "' has no display format (NumberFormat or TimeFormat)").c_str());
        }
    }
}

}  // namespace

void CheckPlatformConfig(const char* pszName)
{
    const QelPlatform::Handle<QelPlatform::MatronImpl> matron = QelPlatform::MatronImpl::Create();
    // The file name has to be set before the configuration is read, and the dictionary is used
    // only after that.
    matron->SetFileName(pszName);
    matron->ReadConfiguration();
    const QelPlatform::DataDictImpl& dict = *matron->GetDict();
    // The codes are dropped; the lookups are made for what they report about a kind that is not
    // there.
    for (const char* pszKind : {"MatronStopRst", "AppletMsg", "VkInputOpenReq", "VkInputDataDen", "VkInputKillReq"})
        dict.GetCode(pszKind);
    uint32_t aCodes[QelPlatform::kBoundKindCount];
    dict.Bind(aCodes);
    for (const char* pszKind : kBridgeAndPortalKinds) dict.GetCode(pszKind);
    // The storage's files (reported "Child != 0" when missing).
    matron->GetConfig().GetChild("StorageRoot");
    bool bAutoBridge = false;
    QelScript::ToBool("auto_bridge", &matron->GetConfig(), bAutoBridge);

    // Every target the bridge may open, with the settings it and its target read; each joins the
    // configuration as the bridge's would.
    const Datum* pTargets = matron->GetConfig().FindNext("targets");
    QELASSERT(pTargets != 0);
    for (uint32_t i = 0; pTargets && i < pTargets->GetCount(); ++i) {
        matron->ConfigureTarget(pTargets->GetAt(i)->GetValue().CStr());
        // The configuration is asked for again in each round, after ConfigureTarget has added the
        // target's settings to it.
        const Datum* pConfig = &matron->GetConfig();
        bool bOption = false;
        for (const char* pszOption : {"auto_portal", "portal_return_to_title_on_logout", "auto_confab"})
            QELASSERT(XSUCCEEDED(QelScript::ToBool(pszOption, pConfig, bOption)));
        uint32_t uNumber = 0;
        // The result of this read is not asserted, unlike that of its neighbours.
        QelScript::ToNumber("?player_award_retry_delay", pConfig, uNumber);
        QELASSERT(XSUCCEEDED(QelScript::ToIndex("overlay", pConfig, kOverlayPositionNames,
                                                static_cast<uint32_t>(std::size(kOverlayPositionNames)), uNumber)));
        // The persistence's storage areas and the folder of title files.
        XString url;
        QELASSERT(pConfig->FindNext("StorageMap") != 0);
        QELASSERT(XSUCCEEDED(QelScript::ToString("URLs.URL_External", pConfig, url)));
        CheckLeaderboardInfo(pConfig->FindNext("LeaderboardInfo"));
    }
}
