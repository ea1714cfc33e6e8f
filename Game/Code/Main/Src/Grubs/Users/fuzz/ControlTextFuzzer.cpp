// Reads control-text helper files as the game finds them: no input may crash. Each of a fixed set
// of display texts has its tags replaced, for the default controls of the principal user; a tag
// is either replaced or stays, and a text without tags never changes.

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Users/DefaultBindings.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/PCControlTextHelper.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/IXStorage.h"
#include "XBase/QelPtr.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "XBase/tests/StorageTestSupport.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* kTexts[] = {
    "No tags at all.",
    "Press %Ctrl_Fire% to fire, %Ctrl_Jump% to jump and %Ctrl_Fire% again.",
    "%Ctrl_GrubMove%%Ctrl_Aim%%Ctrl_CameraMove%",
    "%Ctrl_Buy% %Ctrl_Pause% %Ctrl_ToggleNames% %Ctrl_TabNext% %Ctrl_TabPrevious% %%Ctrl_Toggle%%",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bQuiet = (QelFuzzSilenceChecks(), true);
    (void)s_bQuiet;
    // The shipped controls, read once from the source tree; the helper file from memory.
    static const bool s_bControls = [] {
        const QelPtr<IXStorage> host(new XFileSystemStorage);
        const QelPtr<XMultiStorage> search(new XMultiStorage);
        search->AddStorage(host);
        search->SetPrimaryStorage(host);
        search->MountDrive("scripts", QEL_CONTENT_DIR "/scripts", nullptr);
        SetDefaultStorage(search);
        InputSystem::Initialise();
        DefaultBindings::GetTree();
        return true;
    }();
    (void)s_bControls;
    static const QelPtr<QelTest::MemoryStorage> s_pFiles = new QelTest::MemoryStorage;
    SetDefaultStorage(s_pFiles);
    s_pFiles->files[PCControlTextHelper::kHelperFile].assign(reinterpret_cast<const char*>(pData), nSize);

    Gui::CoreImpl::Init(Gui::CoreSettings(), nullptr);
    {
        const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();
        UserMan::Initialise();
        UserMan::SetPrincipal(UserMan::CreatePcPeep());
        for (const char* pszText : kTexts) {
            XString text(pszText);
            PCControlTextHelper::ReplaceControlTags(text, nSize % 2 == 0);
            if (std::string(pszText).find('%') == std::string::npos)
                QelFuzzRequire(std::string(text.CStr()) == pszText, "a text without tags is left as it was");
        }
        UserMan::Shutdown();
    }
    Gui::CoreImpl::Done();
    return 0;
}
