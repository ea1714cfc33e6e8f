/*
 * Lets a user pick or type a file name in a popup with five rows, a text field and a confirm
 * button. Open creates the popup, fills m_Entries from the folders and calls Refresh, which shows
 * up to five entries from m_FirstShown on. Events reach OnEvent through the popup's handler:
 * arrows move m_FirstShown, a row copies its text into the field, and Confirm turns the field's
 * text into m_FileName and closes. Backing out closes with m_FileName empty.
 */
#include "Grubs/FrontEnd/FeLoadSaveDialog.h"

#include "Grubs/FrontEnd/FeBaseButtonImpl.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFormItemImpl.h"
#include "Grubs/Gui/GuiItemRefs.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Users/UserMan.h"

#include "app/IXOnlineManagers.h"
#include "app/QelTaskAppBase.h"

#include "XBase/IXStorage.h"
#include "XBase/IXStream.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace {

// Top to bottom: the index is the row's offset from m_FirstShown, and BuildNavigation builds its
// column in this order.
constexpr const char* kRowNames[FeLoadSaveDialog::kRows] = {"Button0", "Button1", "Button2", "Button3", "Button4"};
constexpr uint32_t kArrowUpId = Gui::Hash::Of("ArrowUp");
constexpr uint32_t kArrowDownId = Gui::Hash::Of("ArrowDown");
constexpr uint32_t kFieldId = Gui::Hash::Of("TextInput");
constexpr uint32_t kConfirmId = Gui::Hash::Of("ButtonConfirm");
constexpr size_t kHeaderBytes = 8;

int32_t RowOf(uint32_t uId)
{
    for (int32_t i = 0; i < FeLoadSaveDialog::kRows; ++i)
        if (Gui::Hash::Of(kRowNames[i]) == uId) return i;
    return -1;
}

// Put together byte by byte, so the result depends neither on the host's byte order nor on
// alignment: 01 02 00 00 gives 513. The caller makes sure that four bytes are there.
uint32_t ReadLittle32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Changes ASCII letters alone and ignores the locale, so the bytes of a UTF-8 sequence pass
// through unchanged.
char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EndsWithNoCase(const std::string& name, const char* pszSuffix)
{
    const std::string suffix(pszSuffix);
    if (name.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (UpperAscii(name[name.size() - suffix.size() + i]) != UpperAscii(suffix[i])) return false;
    return true;
}

// A strict order, as std::sort requires. "abc" comes before "ABD" because C is less than D; "Map"
// and "map" tie in the loop and in length, and the byte order then puts "Map" first.
bool UpperLess(const std::string& a, const std::string& b)
{
    const size_t uCount = std::min(a.size(), b.size());
    for (size_t i = 0; i < uCount; ++i) {
        // Unsigned, so bytes from 0x80 up sort after ASCII whether or not char is signed.
        const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
        const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
        if (ca != cb) return ca < cb;
    }
    // Names equal but for case still get one order: by their bytes.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The host folder of a drive path; empty when the drive does not resolve.
std::string HostFolder(const char* pszDriveFolder)
{
    XString path;
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    if (!pStorage || XFAILED(pStorage->ResolvePath(pszDriveFolder, &path, nullptr))) return {};
    return path.CStr();
}

// The title in a subscribed landscape's header, reading no more than a title can need.
XString ReadTitleOfFile(const std::string& drivePath)
{
    IXStorage* pStorage = GetDefaultFileSystemStorage();
    IXStream* pRaw = nullptr;
    const HRESULT hOpen = pStorage ? pStorage->OpenStream(drivePath.c_str(), kStorageMode_Read, &pRaw) : E_FAIL;
    QelPtr<IXStream> stream;
    // The pointer takes the stream before the result is checked, so the early returns below need
    // no release of their own.
    stream.Attach(pRaw);
    if (XFAILED(hOpen) || !stream) return {};
    XStreamStats stats = {};
    if (XFAILED(stream->Stat(&stats))) return {};
    std::array<uint8_t, kHeaderBytes + FeLoadSaveDialog::kMaxTitleBytes> header{};
    // A file shorter than the buffer is asked for just what it has: 20 bytes are read from a
    // 20-byte file.
    const uint32_t uWanted = std::min<uint32_t>(stats.nSize, static_cast<uint32_t>(header.size()));
    uint32_t uRead = 0;
    if (uWanted == 0 || XFAILED(stream->Read(header.data(), uWanted, &uRead))) return {};
    // Passes on the bytes that arrived, not the buffer size, so ReadTitle turns down a title cut
    // off by a short read.
    return FeLoadSaveDialog::ReadTitle(header.data(), std::min(uRead, uWanted));
}

}  // namespace

FeLoadSaveDialog::~FeLoadSaveDialog()
{
    if (m_Popup) m_Popup.Kill();
}

// Expects a 4-byte version, a 4-byte title length and then the title's bytes, in little-endian
// order. Whatever does not fit gives an empty string, which ListEntries takes as no title.
XString FeLoadSaveDialog::ReadTitle(const uint8_t* pData, size_t nSize)
{
    if (!pData || nSize < kHeaderBytes || ReadLittle32(pData) != kTitledVersion) return {};
    const uint32_t uLength = ReadLittle32(pData + 4);
    // The subtraction cannot wrap because the size was checked against the header above. With 20
    // bytes in all, a length of 12 fits and 13 is turned down.
    if (uLength == 0 || uLength > kMaxTitleBytes || uLength > nSize - kHeaderBytes) return {};
    XString title;
    // The length is passed along because the title has no terminator in the data.
    title.Assign(reinterpret_cast<const char*>(pData + kHeaderBytes), uLength);
    return title;
}

// Takes a host path, not a drive path, since it goes straight to std::filesystem. A folder that
// cannot be opened gives an empty list; an error on the way ends the walk and keeps the names
// found so far.
std::vector<std::string> FeLoadSaveDialog::ListFolder(const char* pszHostFolder, const char* pszSuffix)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(pszHostFolder, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        // A separate error code: an entry whose kind cannot be read is skipped without ending the
        // loop, which stops on the other one.
        std::error_code kind;
        if (!it->is_regular_file(kind) || kind) continue;
        std::string name = it->path().filename().string();
        // Strictly longer than the suffix, so a file called just ".gul" does not become an entry
        // with an empty name.
        if (name.size() > std::string(pszSuffix).size() && EndsWithNoCase(name, pszSuffix)) names.push_back(std::move(name));
    }
    // The directory iterator promises no order of its own.
    std::sort(names.begin(), names.end(), UpperLess);
    return names;
}

// Accepts ASCII letters, digits, space, underscore and hyphen, plus multi-byte UTF-8 characters.
// Dots, slashes and colons are thereby refused, so the name cannot add a folder or an extension.
// Null and empty names are refused too.
bool FeLoadSaveDialog::IsSafeName(const char* pszName)
{
    if (!pszName) return false;
    uint32_t uCharacters = 0;
    for (const auto* p = reinterpret_cast<const unsigned char*>(pszName); *p;) {
        const unsigned char c = *p;
        size_t uLength = 1;
        if (c < 0x80) {
            const bool bAllowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                                  c == '_' || c == '-';
            if (!bAllowed) return false;
        } else {
            // A letter outside ASCII: a whole UTF-8 sequence, no stray or overlong lead byte.
            uLength = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
            if (uLength == 0) return false;
            // The terminator is no continuation byte, so a sequence cut off by the end of the
            // string fails here before anything past it is read.
            for (size_t i = 1; i < uLength; ++i)
                if ((p[i] & 0xC0) != 0x80) return false;
        }
        p += uLength;
        // Counts characters, not bytes: the two bytes C3 A9 count once.
        if (++uCharacters > kMaxNameCharacters) return false;
    }
    return uCharacters > 0;
}

// ---- Opening -----------------------------------------------------------------------------------

void FeLoadSaveDialog::Open(const Gui::Ref<Gui::GridItemImpl>& Parent, uint32_t UserMask, int32_t User, int32_t Mode,
                            bool bSubscribed)
{
    // Must come before m_Popup is overwritten below, or an open popup would stay on screen with
    // nothing left to close it.
    Close();
    BuildNavigation();
    // A value other than kMode_Save counts as loading.
    m_Mode = Mode == kMode_Save ? kMode_Save : kMode_Load;
    m_bExistingName = 0;

    Gui::Ref<Gui::BaseItemImpl> item;
    // The popup holds this object's raw address. Events that arrive before m_Popup is set are
    // turned away by the comparison in HandleItemEvent.
    Parent.CreateChild(item, Gui::Hash::Of(kLayout), &HandleItemEvent, reinterpret_cast<uintptr_t>(this));
    m_Popup = Gui::Ref<Gui::GridItemImpl>(item);
    // An item of another kind is reported by the checked handle and goes again.
    if (item && !m_Popup) item.Kill();
    m_Popup.SetUserMask(UserMask);

    Gui::Ref<Gui::TextItemImpl>(m_Popup.FindPath("Title")).SetTextId(Gui::Hash::Of(m_Mode == kMode_Load ? kLoadTitleKey : kSaveTitleKey));
    if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.GetChildById(kFieldId)); field) {
        if (m_Mode == kMode_Load) {
            // When loading, the field just displays the chosen row's text.
            field->SetFlags(0, Gui::kBaseFlag_Active);
        } else {
            field->SetEditing(false);
            Gui::Text placeholder;
            if (placeholder.SetFromId(Gui::Hash::Of(kPlaceholderKey))) field->SetPlaceholder(placeholder.GetChars());
        }
    }
    m_Entries.clear();
    // Stays inactive until UpdateConfirm finds usable text in the field.
    if (Gui::BaseItemImpl* pConfirm = m_Popup ? m_Popup->FindById(kConfirmId) : nullptr) pConfirm->SetFlags(0, Gui::kBaseFlag_Active);
    m_User = User;
    ListEntries(bSubscribed);
    // A shorter list than the last one's would leave rows past its end.
    const int32_t nCount = static_cast<int32_t>(m_Entries.size());
    // The scroll position is kept from one opening to the next, within limits: position 4 with 6
    // entries becomes 1, and with 3 entries 0.
    m_FirstShown = std::clamp(m_FirstShown, 0, std::max(0, nCount - kRows));
    // Refresh uses m_Popup without a check, so a failed creation has to stop here.
    if (!m_Popup) return;
    Refresh();
    m_Popup.QueuePump();
}

void FeLoadSaveDialog::Close()
{
    if (!m_Popup) return;
    // The handler goes first, so events still to come before the queued kill no longer reach this
    // object. The kill is queued and not immediate because Close also runs from OnEvent, while the
    // popup is handling an event.
    m_Popup->SetHandler(nullptr);
    m_Popup->QueueKill();
    m_Popup = Gui::Ref<Gui::GridItemImpl>();
}

void FeLoadSaveDialog::BuildNavigation()
{
    // Open builds this each time; without the clear the links would pile up.
    m_Navigation.Clear();
    std::vector<uint32_t> column = {kArrowUpId};
    for (const char* pszRow : kRowNames) column.push_back(Gui::Hash::Of(pszRow));
    column.insert(column.end(), {kArrowDownId, kFieldId, kConfirmId});
    // Down: every item below in order; up: the rows go one up, the others every item above.
    for (size_t i = 0; i < column.size(); ++i) {
        for (size_t j = i + 1; j < column.size(); ++j) m_Navigation.AddDown(column[i], column[j]);
        // Index 0 is the up arrow, 1 to 5 are the rows, then come the down arrow, the field and
        // the confirm button. Row 0 thus gets just the up arrow as its upward link, while the
        // confirm button gets the field, the down arrow, the rows from the bottom and the up
        // arrow, nearest first.
        const bool bRow = i >= 1 && i <= kRows;
        if (bRow) {
            m_Navigation.AddUp(column[i], column[i - 1]);
            continue;
        }
        for (size_t j = i; j-- > 0;) m_Navigation.AddUp(column[i], column[j]);
    }
}

void FeLoadSaveDialog::ListEntries(bool bSubscribed)
{
    // The length of both suffixes used below: "Hill.gul" becomes "Hill". A suffix of another
    // length would need its own value.
    const size_t uExtension = 4;
    // Files from the user folder get an empty title, so Refresh and SelectRow fall back to their
    // name. They also come first in m_Entries, which decides ties in Confirm.
    if (const std::string folder = HostFolder(kUserFolder); !folder.empty())
        for (const std::string& file : ListFolder(folder.c_str(), ".gul"))
            m_Entries.push_back({XString(file.substr(0, file.size() - uExtension).c_str()), XString()});
    if (!bSubscribed) return;
    if (const std::string folder = HostFolder(kSubscribedFolder); !folder.empty()) {
        for (const std::string& file : ListFolder(folder.c_str(), ".ugc")) {
            // The stream is opened by drive path, while the folder was listed by host path. A file
            // without a readable title is left out.
            const XString title = ReadTitleOfFile(std::string(kSubscribedFolder) + "/" + file);
            if (!title.IsEmpty()) m_Entries.push_back({XString(file.substr(0, file.size() - uExtension).c_str()), title});
        }
    }
}

// ---- Rows --------------------------------------------------------------------------------------

void FeLoadSaveDialog::Refresh()
{
    const int32_t nCount = static_cast<int32_t>(m_Entries.size());
    for (int32_t i = 0; i < kRows; ++i) {
        Gui::BaseItemImpl* pRow = m_Popup->FindById(Gui::Hash::Of(kRowNames[i]));
        if (!pRow) continue;
        const int32_t nEntry = m_FirstShown + i;
        if (nEntry >= nCount) {
            // A row without an entry must not keep an old name and take clicks.
            pRow->SetFlags(0, Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active);
            continue;
        }
        const Entry& entry = m_Entries[static_cast<size_t>(nEntry)];
        Gui::Text text;
        text.FromString((entry.Title.IsEmpty() ? entry.Name : entry.Title).CStr());
        Gui::Ref<Gui::TextItemImpl>(Gui::Ref<Gui::GridItemImpl>(pRow).GetChildById(Gui::Hash::Of("TextDescriptive"))).SetText(text);
        pRow->SetFlags(Gui::kBaseFlag_Shown | Gui::kBaseFlag_Active, 0);
    }
    // Visibility and activity are separate: with more than five entries both arrows show, and the
    // one at its end is just inactive. With 7 entries the down arrow is active at positions 0 and
    // 1 and not at 2.
    const bool bArrows = nCount > kRows;
    const auto arrow = [&](uint32_t uId, bool bEnabled) {
        Gui::BaseItemImpl* pArrow = m_Popup->FindById(uId);
        if (!pArrow) return;
        if (bArrows) pArrow->SetFlags(Gui::kBaseFlag_Shown, 0);
        else pArrow->SetFlags(0, Gui::kBaseFlag_Shown);
        if (bEnabled) pArrow->SetFlags(Gui::kBaseFlag_Active, 0);
        else pArrow->SetFlags(0, Gui::kBaseFlag_Active);
        // Comes after the flags, so the button refreshes from the new ones.
        if (pArrow->IsKindOf(FeBaseButtonImpl::g_TypeId)) static_cast<FeBaseButtonImpl*>(pArrow)->RefreshState();
    };
    arrow(kArrowDownId, m_FirstShown + kRows < nCount);
    arrow(kArrowUpId, m_FirstShown != 0);
    // The cast needs a form, so a popup of another kind is passed over.
    if (m_Popup.IsKindOf(Gui::FormItemImpl::g_TypeId)) FeSetupNavigation(m_Navigation, Gui::Ref<Gui::FormItemImpl>(m_Popup));
}

std::string FeLoadSaveDialog::FieldText() const
{
    const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.GetChildById(kFieldId));
    // A missing field reads as empty text, which keeps the confirm button inactive.
    return field ? field->GetText() : std::string();
}

void FeLoadSaveDialog::UpdateConfirm()
{
    Gui::BaseItemImpl* pConfirm = m_Popup->FindById(kConfirmId);
    if (!pConfirm) return;
    const std::string text = FieldText();
    // A typed save name goes into a path: only a safe one can be confirmed.
    const bool bUsable = !text.empty() && (m_Mode == kMode_Load || IsSafeName(text.c_str()));
    if (bUsable) pConfirm->SetFlags(Gui::kBaseFlag_Active, 0);
    else pConfirm->SetFlags(0, Gui::kBaseFlag_Active);
}

void FeLoadSaveDialog::SelectRow(int32_t Row, int32_t User)
{
    const int32_t nEntry = m_FirstShown + Row;
    // Row comes from RowOf and is not negative, so the upper end is the one to test.
    if (nEntry >= static_cast<int32_t>(m_Entries.size())) return;
    const Entry& entry = m_Entries[static_cast<size_t>(nEntry)];
    if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.GetChildById(kFieldId)); field)
        field->SetText((entry.Title.IsEmpty() ? entry.Name : entry.Title).CStr());
    // Runs before the selection moves, so the confirm button already has its new state when it is
    // selected.
    UpdateConfirm();
    m_Popup.SelectChild(User, m_Popup.GetChildById(kConfirmId));
}

// The field may hold a title, so the text is looked up among titles and names and the entry's file
// name is stored: title "Big Hill" of the file "abc.ugc" gives "abc". The first match wins when
// two entries share a title.
void FeLoadSaveDialog::Confirm(int32_t User)
{
    const std::string text = FieldText();
    const Entry* pMatch = nullptr;
    for (const Entry& entry : m_Entries) {
        if (text == entry.Title.CStr() || text == entry.Name.CStr()) {
            pMatch = &entry;
            break;
        }
    }
    // Checked here as well as in UpdateConfirm, because the text becomes a file name below. On
    // refusal the popup stays open and m_FileName is unchanged.
    if (m_Mode == kMode_Save && !IsSafeName(text.c_str())) return;
    m_FileName = pMatch ? pMatch->Name : XString(text.c_str());
    if (m_Mode == kMode_Save) {
        m_bExistingName = pMatch ? 1 : 0;
        const uint32_t uCount = static_cast<uint32_t>(m_Entries.size());
        if (IXAnalyticsManager* pAnalytics = QelHelp::QelTaskAppBase::GetAnalyticsManager())
            pAnalytics->Metric(UserMan::GuiUserToRival(User).GetGamerCode(), kMetric, "", pMatch ? uCount : uCount + 1,
                               IXAnalyticsManager::kStorage_Replace);
    }
    Close();
}

// ---- Events ------------------------------------------------------------------------------------

bool FeLoadSaveDialog::HandleItemEvent(Gui::BaseItemImpl* pItem, Gui::BaseEventImpl* pEvent)
{
    auto* pDialog = reinterpret_cast<FeLoadSaveDialog*>(pItem->GetHandlerData());
    // A popup that is still being created or has been replaced is not m_Popup, so its events are
    // left unhandled.
    return pDialog && pDialog->m_Popup.Get() == pItem ? pDialog->OnEvent(pEvent) : false;
}

bool FeLoadSaveDialog::OnEvent(Gui::BaseEventImpl* pEvent)
{
    const int32_t nKind = pEvent->GetKind();
    const bool bUser = pEvent->IsKindOf(Gui::UserEventImpl::g_TypeId);
    // An event that names no user counts as coming from the one given to Open.
    const int32_t nUser = bUser ? static_cast<Gui::UserEventImpl*>(pEvent)->GetUser() : m_User;
    const Gui::BaseItemImpl* pFrom = pEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId) ? static_cast<Gui::ItemEventImpl*>(pEvent)->GetItem() : nullptr;
    const uint32_t uFrom = pFrom ? pFrom->GetId() : 0;
    switch (nKind) {
    case kGuiEvent_BackActivated:
        // Emptied so that a name from an earlier confirmation is not taken for this one.
        m_FileName = XString();
        Close();
        return true;
    case kGuiEvent_Activated: {
        const int32_t nCount = static_cast<int32_t>(m_Entries.size());
        if (const int32_t nRow = RowOf(uFrom); nRow >= 0) {
            SelectRow(nRow, nUser);
        } else if (uFrom == kArrowDownId) {
            // Stops when the last entry is on the bottom row: with 7 entries the position ends at
            // 2, as 2 + 5 is no longer below 7.
            if (m_FirstShown + kRows < nCount) ++m_FirstShown;
            Refresh();
        } else if (uFrom == kArrowUpId) {
            if (m_FirstShown > 0) --m_FirstShown;
            Refresh();
        } else if (uFrom == kConfirmId) {
            Confirm(nUser);
        } else {
            // An activation from an item not known here is left for others to handle.
            return false;
        }
        return true;
    }
    case Gui::kEvent_PointerEntered:
        // The pointer on a row ends a typed edit, so the row's name can replace it.
        if (RowOf(uFrom) >= 0)
            if (const Gui::Ref<Gui::TextEditItemImpl> field(m_Popup.GetChildById(kFieldId)); field) field->SetEditing(false);
        return false;
    case Gui::kTextEditEvent_Changed:
        UpdateConfirm();
        // False although the change was used: the dialog just watches it and does not claim the
        // event.
        return false;
    default:
        return false;
    }
}
