/*
 * Drives the chat panel from creation to closing, with messages flowing one way and typed lines
 * the other. A received message is cleaned, stored in the shared history and turned by Rebuild
 * into marked-up text cut to one page; a typed line goes through Commit into a slot with room for
 * one, where it waits for TakeOutgoing. Panel events enter through the static handler and are
 * sorted by kind, while screen events enter through HandleEvent and change the screen stack, which
 * decides whether the panel shows. CreatePanel comes before Setup, since Setup configures the
 * panel's items and then subscribes to screen events.
 */
#include "Grubs/Hud/BasePCTextChatDialog.h"

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeCamera.h"
#include "Grubs/FrontEnd/FeEvents.h"
#include "Grubs/FrontEnd/FeNavigation.h"
#include "Grubs/Game/GameApp.h"
#include "Grubs/Gui/GuiBaseItem.h"
#include "Grubs/Gui/GuiChatImpl.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiEvents.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiGridItem.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiMeshItemImpl.h"
#include "Grubs/Gui/GuiRenderAccess.h"
#include "Grubs/Gui/GuiText.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/GuiTextItemImpl.h"
#include "Grubs/Hud/PCTextChat.h"
#include "Grubs/Users/PCControlTextHelper.h"

#include "QelScript/Datum.h"
#include "QelScript/Utils.h"

#include "XBase/QelAssert.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// The ids are hashes of item names in the panel template, worked out at compile time. The code
// that uses them tests each found item for null and, before a cast, for its type.
constexpr uint32_t kToggleChat = Gui::Hash::Of("ToggleChat");
constexpr uint32_t kTextInput = Gui::Hash::Of("TextInput");
constexpr uint32_t kHelpTip = Gui::Hash::Of("HelpTip");
constexpr uint32_t kMessages = Gui::Hash::Of("FormationHint1");
constexpr uint32_t kArrowUp = Gui::Hash::Of("ArrowUp");
constexpr uint32_t kArrowDown = Gui::Hash::Of("ArrowDown");
constexpr const char* kSentIcon = "ToggleChat.BoxIcon";
constexpr const char* kOpacityMeshes[] = {"BoxBackground", "BoxButton"};
constexpr const char* kPageTag = "{Page TextChatPageStyle}";
constexpr const char* kParaTag = "{Para SmlParaLeft}";
constexpr const char* kWhisperTag = "{font FontChat18Pink}";
constexpr const char* kInfoTag = "{font FontChat18Brown}";
constexpr const char* kFontName = "Chat";
constexpr uint8_t kFontSize = 20;
// The design space's half extents, and its width over height.
constexpr float kHalfWidth = 512.0f;
constexpr float kHalfHeight = 288.0f;

// Null settings and an unreadable key end the same way: an assertion report and opacity 0, so the
// constructor always gets a usable number.
float ReadOpacity(const QelScript::Datum* pSettings, const char* pszKey)
{
    float fValue = 0.0f;
    if (!pSettings || XFAILED(QelScript::ToNumber(pszKey, pSettings, fValue))) {
        QelAssertFailed(__FILE__, __LINE__, "XSUCCEEDED(Result) && \"chat opacity missing in HUD.txt\"");
        return 0.0f;
    }
    return fValue;
}

// Bytes from 0x80 up count as printable, so the multi-byte characters of UTF-8 text survive the
// filter in MakeShowable. Only control bytes and 0x7F are refused.
bool IsPrintable(unsigned char c)
{
    return c >= 0x20 && c != 0x7F;
}

}  // namespace

BasePCTextChatDialog::BasePCTextChatDialog()
{
    // The pool reference is held around the whole load, and the inner block ends the life of
    // pSettings before the reference is released.
    QelScript::Datum::AddPoolRef();
    {
        const QelPtr<QelScript::Datum> pSettings = QelScript::Datum::Load(kSettings);
        m_fOpacityFocused = ReadOpacity(pSettings, "ChatOpacityFocused");
        m_fOpacityUnfocused = ReadOpacity(pSettings, "ChatOpacityUnfocused");
    }
    QelScript::Datum::ReleasePoolRef();
}

BasePCTextChatDialog::~BasePCTextChatDialog()
{
    // Focus goes first, while the stack and the panel still exist. In a destructor virtual calls
    // stay in this class, so OnFocusChanged runs the empty body here and not that of a derived
    // form.
    if (m_bFocused) SetFocus(false);
    m_ScreenStack.clear();
    if (m_bSubscribed) Gui::ChatImpl::Unsubscribe(kFeScreenManagementTopic, this);
    m_bSubscribed = false;
    if (m_Panel) {
        if (const Gui::Ref<Gui::GridItemImpl> parent(m_Panel.GetParent().Get()); parent) parent.RemoveChild(m_Panel);
        m_Panel.Kill();
    }
}

bool BasePCTextChatDialog::IsKindOf(uint32_t TypeId) const
{
    return TypeId == g_TypeId || Gui::FormItemImpl::IsKindOf(TypeId);
}

void BasePCTextChatDialog::GetTypeId(uint32_t& TypeId) const
{
    TypeId = g_TypeId;
}

std::deque<BasePCTextChatDialog::Message>& BasePCTextChatDialog::History()
{
    static std::deque<Message> s_history;
    return s_history;
}

BasePCTextChatDialog::Outgoing& BasePCTextChatDialog::Slot()
{
    static Outgoing s_slot;
    return s_slot;
}

void BasePCTextChatDialog::DiscardOutgoing()
{
    // A default Outgoing has type kEmptySlot, which is what TakeOutgoing tests, so this drops a
    // waiting line unsent.
    Slot() = Outgoing{};
}

// ---- Set-up -------------------------------------------------------------------------------------

bool BasePCTextChatDialog::CreatePanel()
{
    if (m_Panel) {
        if (const Gui::Ref<Gui::GridItemImpl> parent(m_Panel.GetParent().Get()); parent) parent.RemoveChild(m_Panel);
        m_Panel.Kill();
    }
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    if (!root || !Gui::DataLibImpl::HasBody()) return false;
    // The form's address travels as handler data, and OnPanelEvent turns it back into the form.
    // The form must therefore outlive the panel or kill it, as the destructor and Close do.
    Gui::BaseItem::Create(&OnPanelEvent, m_Panel, Gui::Hash::Of(kTemplate), reinterpret_cast<uintptr_t>(this));
    if (!m_Panel) return false;
    root.AddChild(m_Panel);
    // Read before any shift is applied, because AdjustForAspect adds its offset to this value. A
    // panel that is not a FeBaseScreen has no position to read and keeps 0.
    m_fRecordX = m_Panel->IsKindOf(FeBaseScreen::g_TypeId) ? static_cast<FeBaseScreen*>(m_Panel.Get())->GetFragmentPosition().x : 0.0f;
    return true;
}

void BasePCTextChatDialog::ResetScreenStack(uint32_t uBaseScreen)
{
    // The base screen becomes the bottom entry, and screens opened later are stacked on it.
    // Visibility is not updated here.
    m_ScreenStack.clear();
    m_ScreenStack.push_back(uBaseScreen);
}

void BasePCTextChatDialog::Setup(uint32_t uUserMask, int32_t nUserIndex, const char* /*pszUnused*/, uint32_t uMaxLength,
                                 const char* /*pszBaseScreen*/)
{
    // A mask that is too large is reported but not refused: the calls below use its low 8 bits, so
    // 0x1FF acts as 0xFF.
    if (uUserMask > 255) QelAssertFailed(__FILE__, __LINE__, "UserMask < 256");
    if (m_Panel) {
        m_Panel->SetFlags(Gui::kBaseFlag_Shown | kPanelFlag_Floating, Gui::kBaseFlag_Active);
        m_Panel.SetUserMask(uUserMask & 0xFF);
        SetUserMask(uUserMask & 0xFF);
        m_nUserIndex = nUserIndex;
        BringToFront();
    }
    if (Gui::TextEditItemImpl* pInput = TextInput()) {
        pInput->SetFlags(Gui::kBaseFlag_Active, 0);
        pInput->SetMaxLength(static_cast<int32_t>(uMaxLength));
        pInput->SetAcceptOnDown(false);
        pInput->SetEditOnSelect(false);
        pInput->SetFontName(kFontName);
        pInput->SetFontSize(kFontSize);
        pInput->SetEditing(false);
        // Cleared first so that a second Setup, perhaps after the chat key was rebound, leaves
        // just the current key refused.
        pInput->ClearRefused();
        // The key that opens the chat never types itself.
        if (const uint8_t uKey = RefusedKeyOf(PCControlTextHelper::GetControlText("ToggleTextChat", "", ""))) pInput->AddRefused(uKey);
    }
    if (Gui::BaseItemImpl* pTip = Find(kHelpTip); pTip && pTip->IsKindOf(Gui::TextItemImpl::g_TypeId)) {
        Gui::Text tip;
        tip.SetFromId(Gui::Hash::Of("Chat"));
        static_cast<Gui::TextItemImpl*>(pTip)->SetText(tip);
    }
    // Rebuild returns at once on an empty history, so whatever text the messages item starts with
    // has to be cleared here.
    if (Gui::BaseItemImpl* pFlow = Find(kMessages); pFlow && pFlow->IsKindOf(Gui::FlowItemImpl::g_TypeId) && History().empty())
        static_cast<Gui::FlowItemImpl*>(pFlow)->SetText(Gui::Text());
    AdjustForAspect();
    HideContent();
    Rebuild();
    // The flag keeps a repeated Setup from subscribing twice; the destructor and Close test the
    // same flag before they unsubscribe.
    if (!m_bSubscribed) Gui::ChatImpl::Subscribe(kFeScreenManagementTopic, this);
    m_bSubscribed = true;
    m_Panel.QueuePump();
}

// ---- Overlay screens ----------------------------------------------------------------------------

Gui::BaseItemImpl* BasePCTextChatDialog::FindScreenItem(uint32_t uScreen) const
{
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    return root ? root->FindById(uScreen) : nullptr;
}

XString BasePCTextChatDialog::GetOverlayScreenName(int32_t /*nIndex*/) const
{
    QelAssertFailed(__FILE__, __LINE__, "nIndex < GetOverlayScreenCount()");
    return XString();
}

// ---- Messages -----------------------------------------------------------------------------------

XString BasePCTextChatDialog::MakeShowable(const XString& text, uint32_t uMaxChars)
{
    // The limit applies to the raw text, markup included, so a text full of tags ends up shorter
    // than the limit. Cutting comes before stripping because a cut can split a tag; the loop below
    // then removes any brace left over from the broken half.
    XString cut = CutChatText(text.CStr(), uMaxChars);
    Gui::FlowItemImpl::StripTags(cut);
    // What StripTags leaves of a broken tag could join the panel's own markup into a tag.
    std::string plain;
    for (const char* p = cut.CStr(); *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c != '{' && c != '}' && IsPrintable(c)) plain += *p;
    }
    return XString(plain.c_str());
}

uint8_t BasePCTextChatDialog::RefusedKeyOf(const XString& key)
{
    const auto c = static_cast<unsigned char>(key.CStr()[0]);
    // IsPrintable alone would let through bytes of 0x80 and above, which are parts of a longer
    // UTF-8 character and no key of their own. "T" gives its own byte, while "Tab" and an empty
    // text give 0.
    return key.GetLength() == 1 && IsPrintable(c) && c < 0x80 ? c : 0;
}

void BasePCTextChatDialog::AddMessage(int32_t nType, int32_t nColour, const XString& name, const XString& text)
{
    std::deque<Message>& history = History();
    // Dropping the oldest entry before the push keeps the history from ever exceeding kMaxHistory
    // entries.
    if (history.size() >= kMaxHistory) history.pop_front();
    history.push_back(Message{nType, nColour, MakeShowable(name, kMaxName), MakeShowable(text, kMaxText)});
    if (!m_Panel) return;
    const int32_t nCount = static_cast<int32_t>(history.size());
    // The view follows only if it ended at the newest entry before the push: with 10 entries and
    // end 10, the push makes 11 and the end becomes 11, while an end of 7 stays at 7. In a full
    // history the count stays at 257, so an end of 257 already points past the new entry and needs
    // no change.
    if (nCount == s_nViewEnd + 1) s_nViewEnd = nCount;
    Rebuild();
}

void BasePCTextChatDialog::ClearChat()
{
    // The messages item is emptied directly, since Rebuild does nothing once the history is empty
    // and would leave the old lines on screen.
    if (Gui::BaseItemImpl* pFlow = Find(kMessages); pFlow && pFlow->IsKindOf(Gui::FlowItemImpl::g_TypeId))
        static_cast<Gui::FlowItemImpl*>(pFlow)->SetText(Gui::Text());
    if (Gui::TextEditItemImpl* pInput = TextInput()) pInput->SetText("");
    History().clear();
    Slot() = Outgoing{};
    s_nViewEnd = 0;
}

bool BasePCTextChatDialog::TakeOutgoing(Outgoing& out)
{
    if (Slot().nType == kEmptySlot) return false;
    out = Slot();
    // Marking the type empty is what frees the slot. The line is handed out once; a second call
    // returns false until Commit fills the slot again.
    Slot().nType = kEmptySlot;
    Slot().text = XString();
    return true;
}

XString BasePCTextChatDialog::Compose() const
{
    const std::deque<Message>& history = History();
    std::string out = kPageTag;
    const int32_t nCount = static_cast<int32_t>(history.size());
    int32_t nWritten = 0;
    // The range starts s_nVisibleCount entries before the view end but is bounded by the count
    // written and the history size, not by the view end. With 30 entries, end 30 and count 11 it
    // writes entries 19 to 29; with end 5 the start is held at 0 and entries 0 to 10 are written.
    for (int32_t i = std::max(0, s_nViewEnd - s_nVisibleCount); i < nCount && nWritten < s_nVisibleCount; ++i, ++nWritten) {
        const Message& message = history[static_cast<size_t>(i)];
        // The index comes with the message, so it is checked before it reads the four-entry table.
        const char* pszColour = message.nColour >= 0 && message.nColour < 4 ? kColourTags[message.nColour] : kWhiteTag;
        out += kParaTag;
        // Type 0 colours the name and leaves the text white, type 1 colours both, type 2 puts both
        // in the whisper font and type 3 leaves the name out. Any other type still adds its
        // paragraph tag, with nothing after it.
        switch (message.nType) {
        case 0: out.append(pszColour).append(message.name.CStr()).append(kWhiteTag).append(message.text.CStr()); break;
        case 1: out.append(pszColour).append(message.name.CStr()).append(message.text.CStr()); break;
        case 2: out.append(kWhisperTag).append(message.name.CStr()).append(message.text.CStr()); break;
        case 3: out.append(kInfoTag).append(message.text.CStr()); break;
        default: break;
        }
    }
    return XString(out.c_str());
}

void BasePCTextChatDialog::Rebuild()
{
    Gui::BaseItemImpl* pItem = Find(kMessages);
    if (!pItem || !pItem->IsKindOf(Gui::FlowItemImpl::g_TypeId) || History().empty()) return;
    auto* pFlow = static_cast<Gui::FlowItemImpl*>(pItem);
    // The most entries, up to kVisibleLines, that fit one page; the newest alone, cut by the
    // flow item, when even it does not fit. Fewer entries never take more room, so the count is
    // found by doubling from one and halving back rather than one by one from the top: the same
    // answer from a few layouts, mostly small ones (a layout of eleven long messages costs
    // milliseconds). Counts that show no more entries than a smaller one are not laid out.
    int32_t nMost = kVisibleLines;
    while (nMost > 1 && CountShown(nMost - 1) == CountShown(nMost)) --nMost;
    // nFits is the largest count taken to fit and nFails the smallest taken not to. One entry is
    // accepted without a trial, and nMost + 1 is a bound that is never laid out.
    int32_t nFits = 1;
    int32_t nFails = nMost + 1;
    // Suppose nMost is 11 and six entries fit: 2 and 4 fit and 8 fails, which leaves the bounds 4
    // and 8. The halving below tries 6, which fits, then 7, which does not, and ends with 6. If
    // all fit, the trials are 2, 4, 8 and 11, and n > nFits ends the loop.
    for (int32_t n = std::min(2, nMost); n > nFits && n < nFails; n = std::min(2 * n, nMost)) {
        if (!Fits(*pFlow, n)) nFails = n;
        else nFits = n;
    }
    while (nFails - nFits > 1) {
        const int32_t nMiddle = (nFits + nFails) / 2;
        if (Fits(*pFlow, nMiddle)) nFits = nMiddle;
        else nFails = nMiddle;
    }
    // Each trial leaves its text in the flow item, and s_nVisibleCount holds the count tried last.
    // In the example that is 7, so the answer 6 has to be laid out once more.
    if (s_nVisibleCount != nFits) Fits(*pFlow, nFits);
    // The reset also matters to the next call. When just one entry can be shown, neither loop lays
    // anything out, and a leftover count of 1 would make the test above skip the layout and leave
    // old text on screen.
    s_nVisibleCount = kVisibleLines;
}

// Computes what Compose would write without building the text, so the two must keep the same range
// rule. With 3 entries and end 3, counts 3 to 11 all give 3, which lets Rebuild lower its upper
// bound to 3 before any layout.
int32_t BasePCTextChatDialog::CountShown(int32_t nCount)
{
    const int32_t nSize = static_cast<int32_t>(History().size());
    const int32_t nFirst = std::max(0, s_nViewEnd - nCount);
    return std::max(0, std::min(nCount, nSize - nFirst));
}

// Although const, this changes shared state: Compose reads the count from s_nVisibleCount, and the
// flow item keeps the trial text afterwards.
bool BasePCTextChatDialog::Fits(Gui::FlowItemImpl& flow, int32_t nCount) const
{
    s_nVisibleCount = nCount;
    Gui::Text text;
    text.FromString(Compose().CStr());
    flow.SetText(text);
    return flow.GetPageCount() < 2;
}

void BasePCTextChatDialog::SetViewEnd(int32_t nViewEnd)
{
    // The end is stored as given, without clamping. Compose and CountShown hold their first entry
    // at 0 or above and stop at the history size.
    s_nViewEnd = nViewEnd;
    Rebuild();
}

void BasePCTextChatDialog::LineUp()
{
    // At an end of 11 a full view of 11 entries already begins at entry 0, so the end is not moved
    // any lower by single lines.
    if (m_bContentShown && s_nViewEnd > kVisibleLines) SetViewEnd(s_nViewEnd - 1);
}

void BasePCTextChatDialog::LineDown()
{
    if (m_bContentShown && s_nViewEnd < static_cast<int32_t>(History().size())) SetViewEnd(s_nViewEnd + 1);
}

void BasePCTextChatDialog::PageUp()
{
    // The guard looks at the end before the step, so 12 becomes 7. Compose then starts at entry 0
    // and still writes up to its full count from there.
    if (m_bContentShown && s_nViewEnd > kVisibleLines) SetViewEnd(s_nViewEnd - kPageStep);
}

void BasePCTextChatDialog::PageDown()
{
    if (m_bContentShown && s_nViewEnd < static_cast<int32_t>(History().size())) SetViewEnd(s_nViewEnd + kPageStep);
}

void BasePCTextChatDialog::ScrollToNewest()
{
    if (m_bContentShown) SetViewEnd(static_cast<int32_t>(History().size()));
}

// ---- Showing, focus and opacity ------------------------------------------------------------------

bool BasePCTextChatDialog::IsPanelVisible() const
{
    return m_Panel && m_Panel.IsShown();
}

void BasePCTextChatDialog::ShowChildren(bool bShown)
{
    if (!m_Panel) return;
    for (int32_t i = 0; i < m_Panel->GetCount(); ++i) {
        Gui::BaseItemImpl* pChild = m_Panel->GetChild(i);
        // The toggle button is left out so that it stays on screen while the list is closed and
        // can open it again.
        if (!pChild || pChild->GetId() == kToggleChat) continue;
        if (bShown) pChild->SetFlags(Gui::kBaseFlag_Shown, 0);
        else pChild->SetFlags(0, Gui::kBaseFlag_Shown);
    }
}

void BasePCTextChatDialog::ShowContent()
{
    ShowChildren(true);
    m_bContentShown = true;
    ApplyOpacity(m_bFocused);
}

void BasePCTextChatDialog::HideContent()
{
    // Focus is given up while the content is still marked as shown, so the input stops editing
    // before it disappears.
    if (m_bFocused) SetFocus(false);
    ShowChildren(false);
    m_bContentShown = false;
}

void BasePCTextChatDialog::ApplyOpacity(bool bFocused)
{
    // The value is kept in a member so that a mesh loading later gets the latest opacity, even if
    // focus changed several times in between.
    m_fOpacity = bFocused ? m_fOpacityFocused : m_fOpacityUnfocused;
    m_bOpacityWaiting = true;
    FlushOpacity();
}

// A mesh takes a shader value only once its instance exists (its first draw): the panel's pump
// brings the value to each as it loads.
void BasePCTextChatDialog::FlushOpacity()
{
    bool bWaiting = false;
    for (const char* pszMesh : kOpacityMeshes) {
        Gui::BaseItemImpl* pItem = Find(Gui::Hash::Of(pszMesh));
        if (!pItem || !pItem->IsKindOf(Gui::MeshItemImpl::g_TypeId)) continue;
        auto* pMesh = static_cast<Gui::MeshItemImpl*>(pItem);
        if (pMesh->IsLoaded()) pMesh->SetUniform(kOpacityMaterial, kOpacityParameter, m_fOpacity);
        else bWaiting = true;
    }
    // Headless no mesh ever loads.
    m_bOpacityWaiting = bWaiting && Gui::RenderAccess::FindManager();
    if (m_bOpacityWaiting) m_Panel.QueuePump();
}

void BasePCTextChatDialog::SetFocus(bool bFocused)
{
    if (m_bFocused == bFocused) return;
    // Set before ShowContent, which picks the opacity from this flag; the early return above also
    // makes repeated calls with the same value harmless.
    m_bFocused = bFocused;
    if (bFocused && !m_bContentShown) ShowContent();
    else ApplyOpacity(bFocused);
    if (m_Panel) {
        if (bFocused) m_Panel->SetFlags(Gui::kBaseFlag_Active, 0);
        else m_Panel->SetFlags(0, Gui::kBaseFlag_Active);
    }
    // Derived forms are told before the text input is touched, and are told even if the panel has
    // no usable input. With an empty stack there is no screen to name, so the call is left out.
    if (!m_ScreenStack.empty()) OnFocusChanged(bFocused, m_ScreenStack.back());
    Gui::TextEditItemImpl* pInput = TextInput();
    if (!pInput) return;
    if (!bFocused) {
        pInput->SetEditOnSelect(false);
        pInput->SetEditing(false);
        return;
    }
    // Before Setup, or for a user the GUI has not, the mask would shift outside its 8 bits.
    if (m_nUserIndex < 0 || m_nUserIndex >= Gui::kMaxUsers) {
        QelAssertFailed(__FILE__, __LINE__, "(0 <= m_UserIndex) && (m_UserIndex < kMaxUsers)");
    } else {
        // Setup gave the panel the mask of all local users; focus narrows it to the one who types.
        // User index 2 gives the mask 4.
        m_Panel.SetUserMask(1u << m_nUserIndex);
        Gui::CoreImpl::SetFocus(m_nUserIndex, pInput);
    }
    pInput->SetEditOnSelect(true);
    pInput->SetEditing(true);
}

void BasePCTextChatDialog::BringToFront()
{
    const Gui::Ref<Gui::GridItemImpl> root = FeGetGuiRootGrid();
    if (!root || !m_Panel) return;
    const int32_t nIndex = root->IndexOf(m_Panel.Get());
    if (nIndex >= 0) root->MoveToLast(nIndex);
}

void BasePCTextChatDialog::PlaySentClip()
{
    if (m_Panel)
        if (Gui::BaseItemImpl* pIcon = m_Panel->FindPath(kSentIcon); pIcon && pIcon->IsKindOf(Gui::MeshItemImpl::g_TypeId)) {
            Gui::Text clip;
            clip.FromString(kSentClip);
            static_cast<Gui::MeshItemImpl*>(pIcon)->SetAnim(clip, false, 1.0f);
        }
}

bool BasePCTextChatDialog::IsSentClipPlaying() const
{
    if (!m_Panel) return false;
    Gui::BaseItemImpl* pIcon = m_Panel->FindPath(kSentIcon);
    if (!pIcon || !pIcon->IsKindOf(Gui::MeshItemImpl::g_TypeId)) return false;
    const auto* pMesh = static_cast<Gui::MeshItemImpl*>(pIcon);
    // This asks about whichever clip the icon has, not about kSentClip by name. A clip that was
    // set but has not started counts as playing through HasPendingAnim.
    return (pMesh->HasPendingAnim() || !pMesh->GetCurrentAnim().IsEmpty()) && !pMesh->IsAnimDone();
}

bool BasePCTextChatDialog::IsEditing() const
{
    const Gui::TextEditItemImpl* pInput = TextInput();
    return pInput && pInput->IsEditing();
}

void BasePCTextChatDialog::AdjustForAspect()
{
    const GameApp* pApp = GameApp::Get();
    if (!pApp) return;
    AdjustForAspect(pApp->GetWidth(), pApp->GetHeight(), FeCamera::GetGuiCameraPosition().z);
}

void BasePCTextChatDialog::AdjustForAspect(uint32_t uDisplayWidth, uint32_t uDisplayHeight, float fCameraZ)
{
    if (!m_Panel || !m_Panel->IsKindOf(FeBaseScreen::g_TypeId) || uDisplayHeight == 0 || fCameraZ == 0.0f) return;
    auto* pScreen = static_cast<FeBaseScreen*>(m_Panel.Get());
    if (pScreen->GetFragmentCount() == 0) return;
    const float fAspect = static_cast<float>(uDisplayWidth) / static_cast<float>(uDisplayHeight);
    // At 16:9 the visible half width is 288 * 16 / 9 = 512 and nothing overhangs. At 4:3 it is
    // 384, so the overhang is 128. Wider displays would give a negative value and are held at 0,
    // which puts the panel back at its record place.
    const float fOverhang = std::max(0.0f, kHalfWidth - kHalfHeight * fAspect);
    // From the record's place, so that a later display change moves it again rather than further.
    const XVector3f position = pScreen->GetFragmentPosition();
    // The overhang is measured on the plane z = 0 and scaled by the distance to the camera. With
    // the camera at 1000, a panel at z 0 moves the full 128, and one at z 500 moves 64.
    pScreen->SetFragmentPosition(m_fRecordX + fOverhang * (fCameraZ - position.z) / fCameraZ, position.y, position.z);
}

// ---- Screen tracking ----------------------------------------------------------------------------

bool BasePCTextChatDialog::HandleEvent(Gui::BaseEventImpl* Event)
{
    if (Event && Event->GetKind() == Gui::kEvent_Chat && Event->IsKindOf(Gui::ChatEventImpl::g_TypeId)) {
        const auto* pChat = static_cast<const Gui::ChatEventImpl*>(Event);
        // The cast checks nothing at run time, so the pointer is followed only after the topic has
        // matched, and its type is tested before the item is read.
        const auto* pItemEvent = static_cast<const Gui::BaseEventImpl*>(pChat->GetData());
        if (pChat->GetTopic() == kFeScreenManagementTopic && pItemEvent && pItemEvent->IsKindOf(Gui::ItemEventImpl::g_TypeId)) {
            const Gui::BaseItemImpl* pScreen = static_cast<const Gui::ItemEventImpl*>(pItemEvent)->GetItem();
            const uint32_t uScreen = pScreen ? pScreen->GetId() : 0;
            if (pItemEvent->GetKind() == kGuiEvent_ScreenCreated && pScreen) OnScreenOpened(uScreen);
            else if (pItemEvent->GetKind() == kGuiEvent_ScreenDestroyed && pScreen) OnScreenClosed(uScreen);
            return true;
        }
    }
    return Gui::FormItemImpl::HandleEvent(Event);
}

void BasePCTextChatDialog::OnScreenOpened(uint32_t uScreen)
{
    // A screen already in the stack keeps its place and is not added twice, but visibility is
    // still worked out again.
    if (std::find(m_ScreenStack.begin(), m_ScreenStack.end(), uScreen) == m_ScreenStack.end()) m_ScreenStack.push_back(uScreen);
    UpdateVisibility();
}

void BasePCTextChatDialog::OnScreenClosed(uint32_t uScreen)
{
    const auto it = std::find(m_ScreenStack.begin(), m_ScreenStack.end(), uScreen);
    if (it == m_ScreenStack.end()) return;
    // Everything above the closed screen goes with it: closing B in A, B, C leaves A. A later
    // close event for C finds nothing and returns early.
    m_ScreenStack.erase(it, m_ScreenStack.end());
    UpdateVisibility();
}

void BasePCTextChatDialog::UpdateVisibility()
{
    if (m_ScreenStack.empty() || !m_Panel) return;
    const uint32_t uTop = m_ScreenStack.back();
    for (int32_t i = 0; i < GetOverlayScreenCount(); ++i) {
        // The stack holds only ids, so each overlay name is hashed for the comparison. With the
        // default count of 0 no screen matches and the panel is hidden.
        if (Gui::Hash::Of(GetOverlayScreenName(i).CStr()) != uTop) continue;
        if (!m_Panel.IsShown()) m_Panel->SetFlags(Gui::kBaseFlag_Shown, 0);
        BringToFront();
        OnShownOverScreen(uTop);
        return;
    }
    if (!m_Panel.IsShown()) return;
    // Focus is dropped before the panel is hidden, so that an invisible input does not go on
    // editing.
    if (m_bFocused) SetFocus(false);
    m_Panel->SetFlags(0, Gui::kBaseFlag_Shown);
}

void BasePCTextChatDialog::Close()
{
    // Done before the stack is cleared, so that OnFocusChanged still receives the top screen's id.
    if (m_bFocused) SetFocus(false);
    if (m_Panel) {
        if (m_bSubscribed) Gui::ChatImpl::Unsubscribe(kFeScreenManagementTopic, this);
        m_bSubscribed = false;
        m_ScreenStack.clear();
        if (const Gui::Ref<Gui::GridItemImpl> parent(m_Panel.GetParent().Get()); parent) parent.RemoveChild(m_Panel);
        m_Panel.Kill();
    }
    m_bContentShown = false;
}

// ---- The panel's events -------------------------------------------------------------------------

Gui::BaseItemImpl* BasePCTextChatDialog::Find(uint32_t uId) const
{
    return m_Panel ? m_Panel->FindById(uId) : nullptr;
}

Gui::TextEditItemImpl* BasePCTextChatDialog::TextInput() const
{
    Gui::BaseItemImpl* pItem = Find(kTextInput);
    // An item with the right name but another type is treated as missing, which makes the cast
    // valid and leaves callers a single null test.
    return pItem && pItem->IsKindOf(Gui::TextEditItemImpl::g_TypeId) ? static_cast<Gui::TextEditItemImpl*>(pItem) : nullptr;
}

// Whether the item, or the child of the panel that holds it, has one of the ids.
bool BasePCTextChatDialog::IsAnyOf(const Gui::BaseItemImpl* pItem, std::initializer_list<uint32_t> ids) const
{
    for (const Gui::TreeItemImpl* p = pItem; p && p != m_Panel.Get(); p = p->GetParent()) {
        const Gui::BaseItemImpl* pBase = Gui::Ref<Gui::BaseItemImpl>::CheckType(const_cast<Gui::TreeItemImpl*>(p));
        if (pBase && std::find(ids.begin(), ids.end(), pBase->GetId()) != ids.end()) return true;
    }
    return false;
}

bool BasePCTextChatDialog::OnPanelEvent(Gui::BaseItemImpl* pPanel, Gui::BaseEventImpl* pEvent)
{
    if (!pPanel || !pEvent) return false;
    auto* pForm = reinterpret_cast<BasePCTextChatDialog*>(pPanel->GetHandlerData());
    // Events are taken only from the panel the form currently holds; one from an earlier panel, or
    // one sent before m_Panel is set, is left unhandled.
    return pForm && pForm->m_Panel.Get() == pPanel && pForm->HandlePanelEvent(*pEvent);
}

bool BasePCTextChatDialog::HandlePanelEvent(Gui::BaseEventImpl& event)
{
    const int32_t nKind = event.GetKind();
    if (nKind == Gui::kEvent_Pump) {
        if (m_bOpacityWaiting) FlushOpacity();
        // The pump is reported as unhandled even when the opacity was flushed.
        return false;
    }
    if (nKind == kGuiEvent_BackActivated) return HandleBack();
    if (nKind == Gui::kEvent_InputPressReleased && event.IsKindOf(Gui::InputEventImpl::g_TypeId))
        return HandleInput(static_cast<const Gui::InputEventImpl&>(event));
    if (nKind == Gui::kTextEditEvent_Cancel) {
        if (m_bFocused) SetFocus(false);
        return true;
    }
    if (nKind == Gui::kTextEditEvent_Accept) {
        Commit();
        return true;
    }
    if (!event.IsKindOf(Gui::ItemEventImpl::g_TypeId)) return false;
    Gui::BaseItemImpl* pItem = static_cast<Gui::ItemEventImpl&>(event).GetItem();
    if (nKind == Gui::kEvent_PointerEntered || nKind == Gui::kEvent_PointerLeft) return HandlePointer(nKind, pItem);
    if (nKind == kGuiEvent_Activated) return HandleSelected(pItem);
    return false;
}

bool BasePCTextChatDialog::HandleBack()
{
    // While the player types, a back is swallowed here without ending the focus; focus ends
    // through the text edit's cancel event. Otherwise the back goes to the top screen of the
    // stack, and it counts as handled whatever that screen returns.
    if (m_bFocused || SwallowsBack()) return true;
    if (m_ScreenStack.empty()) return false;
    Gui::BaseItemImpl* pScreen = FindScreenItem(m_ScreenStack.back());
    if (!pScreen) return false;
    Gui::ItemEventImpl back(kGuiEvent_BackActivated, pScreen);
    pScreen->HandleEvent(&back);
    return true;
}

bool BasePCTextChatDialog::HandleInput(const Gui::InputEventImpl& event)
{
    const int32_t nChannel = event.GetChannel();
    const auto Is = [nChannel](FeNavigationChannel eChannel) { return nChannel == FeGetNavigationChannel(eChannel); };
    if (Is(kFeChannel_NavigateUp) || Is(kFeChannel_NavigateScrollUp)) LineUp();
    else if (Is(kFeChannel_NavigateDown) || Is(kFeChannel_NavigateScrollDown)) LineDown();
    else if (Is(kFeChannel_NavigatePageUp)) PageUp();
    else if (Is(kFeChannel_NavigatePageDown)) PageDown();
    else if (Is(kFeChannel_LeftClick)) {
        const Gui::BaseItemImpl* pItem = event.GetItem();
        const bool bOnInput = IsAnyOf(pItem, {kTextInput});
        if (m_bFocused) {
            // A click on the input while it has focus is left unhandled here. Clicks on the arrows
            // keep the focus so the player can scroll while typing, and a click anywhere else ends
            // it.
            if (bOnInput) return false;
            if (!IsAnyOf(pItem, {kArrowUp, kArrowDown})) SetFocus(false);
            return true;
        }
        if (!bOnInput) return false;
        SetFocus(true);
    } else {
        return false;
    }
    return true;
}

bool BasePCTextChatDialog::HandlePointer(int32_t nKind, Gui::BaseItemImpl* pItem)
{
    const bool bEntered = nKind == Gui::kEvent_PointerEntered;
    Gui::TextEditItemImpl* pInput = TextInput();
    if (m_bFocused) {
        if (!IsAnyOf(pItem, {kArrowUp, kArrowDown, kToggleChat})) return false;
        // Over the arrows and the button the typed line waits; back on the panel it goes on.
        if (pInput) pInput->SetEditing(!bEntered);
        return true;
    }
    // Without focus, only cursor 0 counts. The panel turns active when it enters one of these
    // items and inactive when it leaves.
    if (m_Panel.GetCursorIndex() != 0 || !IsAnyOf(pItem, {kArrowUp, kArrowDown, kToggleChat, kTextInput})) return false;
    if (bEntered) m_Panel->SetFlags(Gui::kBaseFlag_Active, 0);
    else m_Panel->SetFlags(0, Gui::kBaseFlag_Active);
    return true;
}

bool BasePCTextChatDialog::HandleSelected(Gui::BaseItemImpl* pItem)
{
    if (IsAnyOf(pItem, {kArrowUp})) {
        LineUp();
        return true;
    }
    if (IsAnyOf(pItem, {kArrowDown})) {
        LineDown();
        return true;
    }
    if (!IsAnyOf(pItem, {kToggleChat})) return false;
    if (m_bContentShown) {
        HideContent();
        // HideContent clears the active flag if the chat had focus. It is set again here, unless
        // the form swallows back.
        if (!SwallowsBack() && m_Panel) m_Panel->SetFlags(Gui::kBaseFlag_Active, 0);
    } else {
        ShowContent();
    }
    return true;
}

void BasePCTextChatDialog::Commit()
{
    Gui::TextEditItemImpl* pInput = TextInput();
    const XString line(pInput ? pInput->GetText().c_str() : "");
    // Committing always returns the view to the newest entry, even for an empty line.
    s_nViewEnd = static_cast<int32_t>(History().size());
    Rebuild();
    if (line.IsEmpty()) {
        // Accepting an empty line also discards an earlier line that was not yet taken.
        Slot() = Outgoing{};
        return;
    }
    // Type 0 differs from kEmptySlot and so marks the slot as filled, replacing any line still
    // waiting. The text is stored as typed; it is neither cleaned nor added to the history here.
    Slot() = Outgoing{0, 0, line};
    // pInput needs no test here, because without an input the line is empty and the function has
    // already returned.
    pInput->SetText("");
}
