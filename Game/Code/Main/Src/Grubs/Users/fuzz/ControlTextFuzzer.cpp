// Reads control-text helper files as the game finds them: no input may crash. Each of a fixed set
// of display texts has its tags replaced, for a principal user with a few keys bound; a text
// without tags never changes.

#include "Grubs/Gui/GuiCoreImpl.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/PCControlTextHelper.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/UserMan.h"

#include "XBase/QelPtr.h"
#include "XBase/fuzz/FuzzSupport.h"
#include "XBase/tests/StorageTestSupport.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTexts[] = {
    "No tags at all.",
    "Press %Ctrl_Fire% to fire, %Ctrl_Jump% to jump and %Ctrl_Fire% again.",
    "%Ctrl_GrubMove%%Ctrl_Aim%%Ctrl_CameraMove%",
    "%Ctrl_Buy% %Ctrl_Pause% %Ctrl_ToggleNames% %Ctrl_TabNext% %Ctrl_TabPrevious% %%Ctrl_Toggle%%",
};

// Channels bound as the shipped controls bind them: a key alone, a key beside a pad button, two
// keys, a key inside a map.
constexpr const char* kBinder =
    "Binder { Fire = Get { Source = Keyboard; Action = Space; }"
    " Jump = Xor { MapperA = Get { Source = Keyboard; Action = Return; } MapperB = Get { Source = GamePad0; Action = A; } }"
    " Toggle = Xor { MapperA = Get { Source = Keyboard; Action = Tab; } MapperB = Get { Source = Keyboard; Action = q; } }"
    " WalkLeftRight = Map { Imin = 0; Imax = 1; Omin = 0; Omax = 1; Mapper = Get { Source = Keyboard; Action = Left; } } }";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bQuiet = (QelFuzzSilenceChecks(), true);
    (void)s_bQuiet;
    static const bool s_bInput = (InputSystem::Initialise(), true);
    (void)s_bInput;
    static const QelPtr<QelTest::MemoryStorage> s_pFiles = new QelTest::MemoryStorage;
    SetDefaultStorage(s_pFiles);
    s_pFiles->files[PCControlTextHelper::kHelperFile].assign(reinterpret_cast<const char*>(pData), nSize);

    Gui::CoreImpl::Init(Gui::CoreSettings(), nullptr);
    {
        const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();
        UserMan::Initialise();
        const uint32_t uPeep = UserMan::CreatePeep();
        UserMan::SetPrincipal(uPeep);
        const QelPtr<QelScript::Datum> pBinder =
            QelScript::Datum::Parse(kBinder, static_cast<uint32_t>(std::strlen(kBinder)), "ControlTextFuzzer");
        InputSystem::ImportBinders(UserMan::GetBinder(uPeep), pBinder);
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
