// Reads binder trees as saves and the shipped controls hold them, and device trees as replay files
// do: no input may crash or read outside a source. Whatever binds must export to a form that binds
// the same again (the second binder's export equals the first's), and the binders' values,
// events and action names must be readable.

#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"

#include "QelScript/Datum.h"

#include "XBase/StandardWrappers.h"
#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <deque>
#include <string>

namespace {

using QelScript::Datum;

// The channels are the names the tree defines, kept until the next input empties the registry.
void RegisterBinderFuzzChannels(const Datum* pTree, std::deque<std::string>& names)
{
    const bool bBinder = QelStricmp(pTree->GetName().CStr(), "Binder") == 0;
    const uint32_t uCount = bBinder ? pTree->GetCount() : 1;
    for (uint32_t i = 0; i < uCount && InputSystem::GetChannelCount() < InputSystem::g_ChannelLimit; ++i) {
        const char* pszName = (bBinder ? pTree->GetAt(i) : pTree)->GetName().CStr();
        if (InputSystem::FindChannel(pszName) != InputSystem::kNoChannel) continue;
        names.emplace_back(pszName);
        InputSystem::RegisterChannel(names.back().c_str());
    }
}

void ReadEverything(InputBinder* pBinder)
{
    for (uint32_t i = 0; i < pBinder->GetMapperCount(); ++i) {
        float fValue = 0.0f;
        pBinder->GetValue(i, fValue);
        InputActionNameList names;
        pBinder->AppendActionNames(i, InputSystem::FindSource("Keyboard"), names);
    }
    bool bConnected = false, bReassigned = false;
    int32_t nArgument = 0;
    pBinder->TakeAnyEvent(bConnected, bReassigned, nArgument);
    pBinder->ReplaceSource(InputSystem::FindSource("GamePad3"));
}

void ReadAsDevice(const Datum* pTree)
{
    const QelPtr<InputDevice> pDevice = new InputDevice(pTree);
    const QelPtr<InputSource> pSource = new InputSource("Replay", pDevice);
    for (uint32_t i = 0; i < pTree->GetCount(); ++i) {
        uint32_t uIndex = 0;
        if (XSUCCEEDED(pSource->FindActionByName(pTree->GetAt(i)->GetName().CStr(), uIndex))) {
            pSource->SetValue(uIndex, 1.0f);
            QelFuzzRequire(pSource->GetValue(uIndex) == 1.0f, "an action found by name holds its value");
            pDevice->GetActionName(uIndex);
            pDevice->GetActionCode(uIndex);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bQuiet = (QelFuzzSilenceChecks(), true);
    (void)s_bQuiet;
    static std::deque<std::string> s_channelNames;

    InputSystem::Initialise();
    s_channelNames.clear();
    {
        const QelPtr<Datum> pTree =
            Datum::Parse(reinterpret_cast<const char*>(pData), static_cast<uint32_t>(nSize), "BinderTreeFuzzer");
        if (pTree) {
            RegisterBinderFuzzChannels(pTree, s_channelNames);
            const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();

            const QelPtr<InputBinder> pFirst = new InputBinder();
            InputSystem::ImportBinders(pFirst, pTree);
            const QelPtr<Datum> pFirstForm = InputSystem::ExportBinders(pFirst);
            const QelPtr<InputBinder> pSecond = new InputBinder();
            QelFuzzRequire(XSUCCEEDED(InputSystem::ImportBinders(pSecond, pFirstForm)), "an exported binder imports");
            const QelPtr<Datum> pSecondForm = InputSystem::ExportBinders(pSecond);
            QelFuzzRequire(pFirstForm->GetDigest().Compare(pSecondForm->GetDigest().CStr()) == 0,
                           "a binder read back from its export exports the same");

            ReadEverything(pFirst);
            ReadAsDevice(pTree);
        }
    }
    InputSystem::Shutdown();
    return 0;
}
