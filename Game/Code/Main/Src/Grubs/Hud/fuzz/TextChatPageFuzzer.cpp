// The text chat from any bytes: a run of steps, each one of three kinds chosen by a byte: a page
// delivered by a player (a player of the match, or any gamer code) decoded over the chat page's
// dictionary (arbitrary senders, targets, kinds, teams, names and texts of any length and
// encoding), a line typed here with any kind (commands included), or the clock moved on; after
// each the service steps. Whatever comes, the service keeps at most its lines, a received line
// has a kind that shows and its text and name are valid UTF-8 within their limits, and every page
// it sends comes from this player with a kind others may see and a text. The service's chat panel
// (a writer-made "ScreenTextChat" with the messages' styles, fonts measured by the test
// descriptor) takes every kept line into its history and rebuilds: its history stays within 257,
// its messages' markup holds only the panel's own tags (none of a player's survives), and the view
// shows 1 to 11 entries. Each input meets a new service and an empty history.
// Seeds: pages written by the encoder, and typed commands.

#include "Grubs/FrontEnd/FeBaseScreen.h"
#include "Grubs/FrontEnd/FeScreenFactory.h"
#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Gui/GuiDataFileWriter.h"
#include "Grubs/Gui/GuiDataLibImpl.h"
#include "Grubs/Gui/GuiFlowItemImpl.h"
#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Gui/GuiTextEditItemImpl.h"
#include "Grubs/Gui/tests/GuiFlowTestSupport.h"
#include "Grubs/Hud/PCTextChat.h"
#include "Grubs/Hud/tests/ChatMatchDouble.h"
#include "Grubs/tests/MeshDoubles.h"
#include "Grubs/Online/INetworkMatch.h"
#include "Grubs/Gui/GuiClock.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/UserMan.h"

#include "QelPlatform/Gamer.h"
#include "QelPlatform/Impl/DataBuffImpl.h"
#include "QelPlatform/Impl/DataDictImpl.h"
#include "QelPlatform/Impl/DataPageImpl.h"

#include "QelPlatform/fuzz/PageFuzzSupport.h"
#include "XBase/QelmoImpl.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace QelPlatform;

constexpr size_t kMaxChatInput = 16 * 1024;
constexpr size_t kMaxSteps = 64;
constexpr uint64_t kLocal = 41;

const Handle<DataDictImpl>& ChatDict()
{
    static const Handle<DataDictImpl> s_dict = FuzzDictOf(PCTextChat::kPageForms);
    return s_dict;
}

uint32_t g_uNow = 0;
uint32_t FuzzClock()
{
    return g_uNow;
}

ChatMatchDouble* g_pMatch = nullptr;
PCTextChat* g_pChat = nullptr;

class Bytes
{
public:
    Bytes(const uint8_t* pData, size_t uSize) : m_pData(pData), m_uSize(uSize) {}
    bool Empty() const { return m_uAt >= m_uSize; }
    uint8_t Byte() { return Empty() ? 0 : m_pData[m_uAt++]; }
    uint16_t Short() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
    std::vector<uint8_t> Take(size_t uCount)
    {
        const size_t uTaken = std::min(uCount, m_uSize - std::min(m_uAt, m_uSize));
        std::vector<uint8_t> out(m_pData + m_uAt, m_pData + m_uAt + uTaken);
        m_uAt += uTaken;
        return out;
    }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uAt = 0;
};

bool IsCleanUtf8(const XString& text, uint32_t uMaxChars)
{
    return CutChatText(text.CStr(), uMaxChars).Compare(text.CStr()) == 0;
}

constexpr const char* kPanelTags[] = {"{Page TextChatPageStyle}", "{Para SmlParaLeft}", "{font FontChat18White}",
                                       "{font FontChat18Red}", "{font FontChat18Blue}", "{font FontChat18Yellow}",
                                       "{font FontChat18Green}", "{font FontChat18Pink}", "{font FontChat18Brown}"};

// The panel's messages without the panel's own tags, and how many entries they show.
std::string PlayersPart(std::string source, int& nEntries)
{
    nEntries = 0;
    for (const char* pszTag : kPanelTags) {
        const std::string_view tag(pszTag);
        for (size_t at = source.find(tag); at != std::string::npos; at = source.find(tag, at)) {
            if (tag == kPanelTags[1]) ++nEntries;
            source.erase(at, tag.size());
        }
    }
    return source;
}

void CheckPanel()
{
    const BasePCTextChatDialog* pDialog = g_pChat->GetDialog();
    QelFuzzRequire(pDialog != nullptr, "an active service keeps its panel");
    if (!pDialog) return;
    QelFuzzRequire(BasePCTextChatDialog::GetHistory().size() <= BasePCTextChatDialog::kMaxHistory,
                   "the history stays within its entries");
    const auto* pFlow = static_cast<const Gui::ListItemImpl*>(pDialog->GetPanel())->FindById(Gui::Hash::Of("FormationHint1"));
    if (!pFlow || !BasePCTextChatDialog::HasMessages()) return;
    int nEntries = 0;
    const std::string players = PlayersPart(static_cast<const Gui::FlowItemImpl*>(pFlow)->GetText().GetChars(), nEntries);
    QelFuzzRequire(players.find('{') == std::string::npos && players.find('}') == std::string::npos,
                   "no tag of a player's survives in the panel's messages");
    QelFuzzRequire(nEntries >= 1 && nEntries <= BasePCTextChatDialog::kVisibleLines, "the view shows 1 to 11 entries");
    QelFuzzRequire(BasePCTextChatDialog::GetVisibleCount() == BasePCTextChatDialog::kVisibleLines,
                   "the visible count is back at 11 after a rebuild");
}

void CheckState()
{
    CheckPanel();
    QelFuzzRequire(g_pChat->GetLines().size() <= PCTextChat::kMaxLines, "the lines kept stay within their count");
    for (const PCTextChat::Line& line : g_pChat->GetLines()) {
        if (line.uType == PCTextChat::kChatInfo) continue;
        QelFuzzRequire(line.uType <= PCTextChat::kChatWhisper, "a received line has a kind that shows");
        QelFuzzRequire(IsCleanUtf8(line.name, PCTextChat::kMaxName + 1), "a sender's name is clean and short");
        QelFuzzRequire(IsCleanUtf8(line.text, PCTextChat::kMaxText + 64), "a received text is clean and short");
    }
    for (const DataPage& page : g_pMatch->sent) {
        uint64_t uSender = 0;
        uint32_t uType = PCTextChat::kChatNone;
        XString text;
        page.Get("RivalSender", uSender);
        page.Get("ChatType", uType);
        page.Get("ChatString", text);
        QelFuzzRequire(uSender == kLocal, "a page sent comes from this player");
        QelFuzzRequire(uType <= PCTextChat::kChatWhisper, "a page sent has a kind others may see");
        QelFuzzRequire(!text.IsEmpty(), "a page sent has a text");
    }
}

void Run(Bytes& in)
{
    g_pMatch->sent.clear();
    g_pMatch->inbox.clear();
    g_uNow = 1000;
    const size_t uSteps = std::min<size_t>(in.Byte(), kMaxSteps);
    for (size_t i = 0; i < uSteps && !in.Empty(); ++i) {
        const uint8_t uKind = in.Byte();
        switch (uKind % 3) {
        case 0: {
            const uint8_t uWho = in.Byte();
            const uint64_t uDeliverer = uWho & 0x80 ? uWho : g_pMatch->players[uWho % g_pMatch->players.size()].uGamerCode;
            std::vector<uint8_t> bytes = in.Take(in.Short());
            const Handle<DataBuffImpl> buffer = DataBuffImpl::Create(ChatDict());
            buffer->Reset(bytes.data(), bytes.data() + bytes.size(), nullptr, nullptr);
            Handle<ObjectImpl> object;
            if (!buffer->ReadObject(object)) break;
            const DataPage page = DataPage::FromObject(object);
            if (!page) break;
            g_pMatch->inbox.emplace_back(page, uDeliverer);
            break;
        }
        case 1: {
            const uint32_t uType = in.Byte() % 7;
            const std::vector<uint8_t> text = in.Take(in.Byte());
            g_pChat->SetPendingLine(uType, 0, std::string(text.begin(), text.end()).c_str());
            break;
        }
        default: g_uNow += in.Short() * 4u; break;
        }
        g_pChat->Step();
        CheckState();
    }
}

// The panel's record as far as the service uses it: the messages on a flow of the shipped size,
// the typed line, and the styles and fonts of the messages.
bool LoadPanelGuiFile()
{
    Gui::DataFileWriter writer(std::endian::native);
    GuiTest::WriteFlowPage(writer, "StdPage", 0xffffffff, 0);
    GuiTest::WriteFlowPara(writer, "StdPara", 0xffffffff, 0);
    GuiTest::WriteFlowFont(writer, "StdFont", "Font", 18.0f);
    GuiTest::WriteFlowPage(writer, "TextChatPageStyle", 2, 0);
    GuiTest::WriteFlowPara(writer, "SmlParaLeft", 4, 0);
    for (const char* pszFont : {"FontChat18White", "FontChat18Red", "FontChat18Blue", "FontChat18Yellow", "FontChat18Green",
                                "FontChat18Pink", "FontChat18Brown"})
        GuiTest::WriteFlowFont(writer, pszFont, pszFont, 18.0f);
    const uint32_t uName = Gui::Hash::Of(BasePCTextChatDialog::kTemplate);
    Gui::DataFileWriter::Record& record = writer.AddItem(uName, FeBaseScreen::g_TypeId);
    record.U32(uName).U32(Gui::kBaseFlag_Shown | Gui::kBaseFlag_FormShowAll).Byte(255).Byte(255);
    record.Float(1024.0f).Float(576.0f).U32(Gui::Hash::kSeed).U32(2);
    record.U32(Gui::FlowItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    record.U32(Gui::Hash::Of("FormationHint1")).U32(Gui::kBaseFlag_Shown).Byte(255).Byte(255).Float(284.0f).Float(176.0f);
    record.U32(Gui::Hash::kSeed).U32(0).U32(0).U32(Gui::Hash::kSeed);
    record.U32(Gui::TextEditItemImpl::g_TypeId).U32(Gui::Hash::kSeed);
    record.U32(Gui::Hash::Of("TextInput")).U32(0x7).Byte(255).Byte(255).Float(290.0f).Float(28.0f).U32(Gui::Hash::kSeed);
    record.U32(Gui::Hash::kSeed).Byte(20).Colour(255, 255, 255, 255).Colour(255, 0, 0, 0).U32(0).U32(150);
    // No layouts, no navigation; not a dialog, no background or first focus, one fragment.
    record.U32(0).U32(0).Byte(0).U32(0).U32(Gui::Hash::Of(""));
    for (float fValue : {0.0f, 0.0f, 375.0f, 0.0f, 0.0f}) record.Float(fValue);
    record.U32(1).U32(1).Float(0.0f).Float(1024.0f);
    for (float fValue : {0.0f, 0.0f, 375.0f, 0.0f}) record.Float(fValue);
    const std::string file = writer.Write();
    return Gui::DataLibImpl::Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size());
}

std::string PageSeed(uint64_t uSender, uint32_t uType, const char* pszText, uint64_t uTarget, uint8_t uWho)
{
    const Handle<DataPageImpl> page = ChatDict()->CreatePage(PCTextChat::kPageKind);
    page->Set("RivalSender", uSender);
    page->Set("RivalTarget", uTarget);
    page->Set("ChatType", uType);
    page->Set("ChatTeam", 1u);
    page->Set("ChatSender", "Bob");
    page->Set("ChatString", pszText);
    const std::string bytes = EncodeForFuzzing(page);
    std::string step;
    step += '\0';
    step += static_cast<char>(uWho);
    step += static_cast<char>(bytes.size() & 0xFF);
    step += static_cast<char>(bytes.size() >> 8);
    return step + bytes;
}

std::string TypedSeed(uint8_t uType, const std::string& text)
{
    return std::string(1, '\x01') + static_cast<char>(uType) + static_cast<char>(text.size()) + text;
}

void ChatWriteSeeds()
{
    QelFuzzWriteSeed("general", std::string(1, '\x02') + PageSeed(42, 0, "hello", 0, 1) + PageSeed(43, 1, "team", 0, 2));
    QelFuzzWriteSeed("whisper", std::string(1, '\x02') + PageSeed(42, 2, "psst", kLocal, 1) + PageSeed(42, 0, "spoofed", 0, 2));
    std::string typed(1, '\x08');
    for (const char* pszLine : {"hi", "/t team", "/w Cleo Lee psst", "/i Bob", "/?", "/? x", "/i Bob", "/"})
        typed += TypedSeed(0, pszLine);
    QelFuzzWriteSeed("commands", typed);
    std::string flood(1, '\x09');
    for (int i = 0; i < 8; ++i) flood += TypedSeed(0, "spam");
    flood += std::string("\x02\x10\x27", 3);
    QelFuzzWriteSeed("flood", flood);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    QelFuzzLimitMemory(pArgc, pArgv, 64);
    QelFuzzSilenceChecks();
    ChatDict();
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    FeScreenFactory::RegisterItemTypes();
    if (!LoadPanelGuiFile()) QelFuzzRequire(false, "the panel's GUI file reads");
    auto* pManager = new GrubsTest::FakeGraphicalResourceManager;
    pManager->fonts = {"Font", "FontChat18White", "FontChat18Red", "FontChat18Blue", "FontChat18Yellow",
                       "FontChat18Green", "FontChat18Pink", "FontChat18Brown"};
    Qelmo::Get()->RegisterInstance(CLSID_XGraphicalResourceManager, pManager);
    Gui::SetEngineClock(&FuzzClock);
    InputSystem::Initialise();
    UserMan::Initialise();
    UserMan::SetPrincipal(UserMan::CreateGamerPeep(Sibling(MakeTestGamer(kLocal, "Ann"), 0)));
    g_pMatch = new ChatMatchDouble(ChatDict());
    g_pMatch->players = {{kLocal, "Ann", 0}, {42, "Bob", 1}, {43, "Cleo Lee", 1}, {44, "{item X}", 2}};
    Qelmo::Get()->RegisterInstance(CLSID_NetworkMatch, g_pMatch);
    if (QelFuzzSeedsWanted()) ChatWriteSeeds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    if (uSize > kMaxChatInput) return 0;
    Bytes in(pData, uSize);
    // Each input meets a service of its own: no flood guard or ignore list carries over.
    {
        const QelPtr<PCTextChat> chat = new PCTextChat();
        g_pChat = chat;
        Run(in);
        if (BasePCTextChatDialog* pDialog = chat->GetDialog()) pDialog->ClearChat();
        g_pChat = nullptr;
    }
    // The panel goes with the service; its item with the kill list.
    Gui::CoreImpl::Pump();
    return 0;
}
