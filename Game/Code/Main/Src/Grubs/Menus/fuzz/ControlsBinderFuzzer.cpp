// The controls screen over a binder tree as a save holds it and remapping rules as the script
// gives them, from any text: one block holding a block "Binder" and a block "ControlRemap" (either
// may be missing), or a "Binder" alone.
// For each page (the keyboard's and the pad's) the screen takes the rules and the tree, builds its
// rows, scrolls to the end and back and to every entry, marks the duplicates of each binding's
// action over every entry for both halves of a stick, runs every search of an entry (by input and
// output range, by stick, the changed inputs and their statistics), and resets from the tree as it
// came. No row may name an entry outside the list or one the page does not remap, no search may
// answer a path deeper than the binder's depth limit or a Map without its five children, and the
// edited tree must import into a binder whose export imports again.
// Seeds: corpus/ControlsBinderFuzzer (readable texts).

#include "Grubs/Gui/GuiInit.h"
#include "Grubs/Menus/ScreenControlsHandler.h"
#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"

#include "QelScript/Datum.h"

#include "XBase/StandardWrappers.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

namespace {

using QelScript::Datum;

constexpr size_t kMaxBinderInput = 32 * 1024;
constexpr uint32_t kMaxScrolls = 600;

void RegisterChannels(const Datum* pBinder, std::deque<std::string>& names)
{
    for (uint32_t i = 0; i < pBinder->GetCount() && InputSystem::GetChannelCount() < InputSystem::g_ChannelLimit; ++i) {
        const char* pszName = pBinder->GetAt(i)->GetName().CStr();
        if (InputSystem::FindChannel(pszName) != InputSystem::kNoChannel) continue;
        names.emplace_back(pszName);
        InputSystem::RegisterChannel(names.back().c_str());
    }
}

void CheckRows(const ScreenControlsHandler& screen)
{
    const Datum* pBinder = screen.GetWorkingBinder();
    const uint32_t uCount = pBinder ? pBinder->GetCount() : 0;
    for (uint32_t r = 0; r < ScreenControlsHandler::kNumVisibleSlots; ++r) {
        const int32_t nEntry = screen.GetSlotEntry(r);
        if (nEntry == ScreenControlsHandler::kNoEntry) continue;
        QelFuzzRequire(nEntry >= 0 && static_cast<uint32_t>(nEntry) < uCount, "a row names an entry of the list");
        QelFuzzRequire(screen.IsRemappable(static_cast<uint32_t>(nEntry)), "a row names an entry the page remaps");
    }
}

// A found path stays within the depth limit and names a whole Map of the entry.
void CheckPath(const Datum* pEntry, bool bFound, const std::string& path)
{
    if (!bFound) return;
    uint32_t uDepth = path.empty() ? 0 : 1;
    for (char c : path) uDepth += c == '.' ? 1 : 0;
    QelFuzzRequire(uDepth <= InputBinder::kMaxMapperDepth + 1, "a search answers no path beyond the depth limit");
    const Datum* pMap = path.empty() ? pEntry : pEntry->FindPath(path.c_str());
    QelFuzzRequire(pMap && pMap->GetCount() >= 5, "a search answers a whole Map");
}

void Search(const char* pszDevice, Datum* pEntry, const Datum* pOriginal)
{
    for (const float fTo : {-1.0f, 1.0f}) {
        if (const Datum* pAction = ScreenControlsHandler::FindActionByOutput(pEntry, pszDevice, 0.0f, fTo))
            QelFuzzRequire(QelStricmp(pAction->GetName().CStr(), "Action") == 0, "the output search answers an input's name");
        std::string path;
        CheckPath(pEntry, ScreenControlsHandler::FindMapPathByOutput(pEntry, 0.0f, fTo, path), path);
        CheckPath(pEntry, ScreenControlsHandler::FindMapPathByInput(pEntry, fTo < 0.0f ? -1.0f : 0.0f, 1.0f, path), path);
    }
    std::string path;
    CheckPath(pEntry, ScreenControlsHandler::FindAnalogMapPath(pEntry, pszDevice, path), path);
    if (const Datum* pMap = ScreenControlsHandler::FindMapByInput(pEntry, -1.0f, 1.0f))
        QelFuzzRequire(pMap->GetCount() >= 5, "a search answers a whole Map");
    ScreenControlsHandler::HasMapForDevice(pEntry, pszDevice);
    ScreenControlsHandler::HasAnalogAxis(pEntry, pszDevice);
    ScreenControlsHandler::UsesStickAxis(pEntry, pszDevice);
    std::vector<XString> changed;
    ScreenControlsHandler::CollectChangedActions(pszDevice, pEntry, pOriginal, changed);
    for (const std::string& stat : ScreenControlsHandler::RemapStatistics(pEntry->GetName().CStr(), changed))
        QelFuzzRequire(stat.size() <= 3 * ScreenControlsHandler::kMaxStatName + 32, "a statistic's name is cut");
}

void RunPage(const char* pszDevice, Datum* pRules, const Datum* pBinder)
{
    ScreenControlsHandler screen(Gui::Ref<Gui::GridItemImpl>(), Gui::Hash::Of("ScreenControls"), pszDevice);
    screen.SetHelperScript(pRules);
    screen.SetWorkingBinder(pBinder);
    CheckRows(screen);
    for (uint32_t i = 0; i < kMaxScrolls && screen.ScrollDown(); ++i) CheckRows(screen);
    for (uint32_t i = 0; i < kMaxScrolls && screen.ScrollUp(); ++i) CheckRows(screen);
    Datum* pWorking = const_cast<Datum*>(screen.GetWorkingBinder());
    const uint32_t uCount = pWorking ? pWorking->GetCount() : 0;
    for (uint32_t i = 0; i < uCount; ++i) {
        screen.ScrollToEntry(i);
        CheckRows(screen);
        Search(pszDevice, pWorking->GetAt(i), pBinder->GetAt(i));
        const Datum* pAction = ScreenControlsHandler::FindActionForDevice(pWorking->GetAt(i), pszDevice);
        if (!pAction) continue;
        const std::string action = pAction->GetValue().CStr();
        std::vector<XString> changed;
        ScreenControlsHandler::CollectChangedActions(pszDevice, pWorking->GetAt(i), pBinder->GetAt(i), changed);
        screen.IsEntryInvalid(pWorking->GetAt(i), pszDevice);
        for (uint32_t k = 0; k < uCount; ++k) {
            screen.MarkDuplicates(pWorking->GetAt(k), action.c_str(), 0.0f, 1.0f);
            screen.MarkDuplicates(pWorking->GetAt(k), action.c_str(), -1.0f, 0.0f);
        }
    }
    screen.ResetFrom(pBinder);
    screen.RefreshRows();
    CheckRows(screen);
    if (!pWorking) return;
    const QelPtr<InputBinder> pFirst = new InputBinder();
    InputSystem::ImportBinders(pFirst, pWorking);
    const QelPtr<Datum> pExported = InputSystem::ExportBinders(pFirst);
    const QelPtr<InputBinder> pSecond = new InputBinder();
    QelFuzzRequire(XSUCCEEDED(InputSystem::ImportBinders(pSecond, pExported)), "the edited binder's export imports again");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzzSilenceChecks();
    Datum::AddPoolRef();
    Gui::Init(Gui::CoreSettings{{512.0f, 288.0f}, {1024.0f, 576.0f}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > kMaxBinderInput) return 0;
    static std::deque<std::string> s_channelNames;
    InputSystem::Initialise();
    s_channelNames.clear();
    {
        const QelPtr<Datum> pRoot = Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(nSize), "ControlsBinderFuzzer");
        Datum* pTop = pRoot;
        const bool bBinderOnly = pTop && QelStricmp(pTop->GetName().CStr(), "Binder") == 0;
        const Datum* pBinder = bBinderOnly ? pTop : pTop ? pTop->FindNext("Binder") : nullptr;
        Datum* pRules = pTop ? pTop->FindNext("ControlRemap") : nullptr;
        if (pBinder) {
            RegisterChannels(pBinder, s_channelNames);
            const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();
            const QelPtr<Datum> pOriginal = pBinder->Clone();
            for (const char* pszDevice : {"Keyboard", "GamePad"}) RunPage(pszDevice, pRules, pOriginal);
        }
    }
    InputSystem::Shutdown();
    return 0;
}
