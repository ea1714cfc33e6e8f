// Reads save files as the platform hands them over, whole files a user may have damaged or cut:
// no input may crash. A file the save manager refuses leaves the gamer's data as it was (the
// manager then writes nothing for that gamer); one it takes must write a file that reads back to
// the same text, and its saved controls, moved to a pad, must bind or be refused whole.

#include "Grubs/Users/InputBinder.h"
#include "Grubs/Users/InputSystem.h"
#include "Grubs/Users/RawInputTranslator.h"
#include "Grubs/Users/SaveData.h"
#include "Grubs/Users/SaveGameHelper.h"
#include "Grubs/Users/SaveGameMan.h"

#include "XBase/fuzz/FuzzSupport.h"

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> SaveText(const QelPlatform::Gamer& gamer)
{
    std::vector<uint8_t> bytes;
    QelFuzzRequire(XSUCCEEDED(SaveData::SerialiseMainFile(gamer, bytes)), "a registered gamer serialises");
    return bytes;
}

// The default profile's controls as the manager applies them, into a binder of every channel the
// save names.
void ApplyControls(const QelPlatform::Gamer& gamer)
{
    const QelPtr<QelScript::Datum> pSaved = SaveGameHelper::GetBinderData(SaveGameHelper::GetDefaultSibling(gamer));
    if (!pSaved) return;
    for (uint32_t i = 0; i < pSaved->GetCount(); ++i) SaveGameMan::RetargetPadSources(pSaved->GetAt(i), "GamePad", 2);
    const QelPtr<InputBinder> pBinder = new InputBinder();
    InputSystem::ImportBinders(pBinder, pSaved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static const bool s_bQuiet = (QelFuzzSilenceChecks(), true);
    (void)s_bQuiet;
    static const QelPlatform::Gamer s_gamer = QelPlatform::MakeTestGamer(0x5A5A5A5A00000011ull);
    static const QelPlatform::Gamer s_again = QelPlatform::MakeTestGamer(0x5A5A5A5A00000012ull);

    InputSystem::Initialise();
    for (const char* pszChannel : {"Fire", "Jump", "WalkLeftRight", "AimUpDown", "Select", "Cancel"})
        InputSystem::RegisterChannel(pszChannel);
    {
        const QelPtr<RawInputTranslator> pTranslator = new RawInputTranslator();
        SaveData::Initialise();
        SaveData::AddGamer(s_gamer);
        SaveData::AddGamer(s_again);
        const std::vector<uint8_t> before = SaveText(s_gamer);
        if (!SaveGameMan::ReadSaveFile(s_gamer, pData, static_cast<uint32_t>(nSize))) {
            ApplyControls(s_gamer);
            const std::vector<uint8_t> file = SaveGameMan::BuildFileImage(SaveText(s_gamer));
            QelFuzzRequire(!SaveGameMan::ReadSaveFile(s_again, file.data(), static_cast<uint32_t>(file.size())),
                           "a written save file reads");
            QelFuzzRequire(SaveText(s_again) == SaveText(s_gamer), "a save file read back holds the same text");
        } else {
            QelFuzzRequire(SaveText(s_gamer) == before, "a refused save file changes nothing");
        }
        SaveData::Shutdown();
    }
    InputSystem::Shutdown();
    return 0;
}
