#include "Content/ContentProducers.h"

#include "Content/AudioContent.h"
#include "Content/BundleContent.h"
#include "Content/EdgeLayerContent.h"
#include "Content/GuiContent.h"
#include "Content/MissionContent.h"
#include "Content/PhysicsShapeContent.h"
#include "Content/PlatformFormsContent.h"
#include "Content/ShaderLibraryContent.h"
#include "Content/MusicContent.h"
#include "Content/SoundContent.h"
#include "Content/SpeechContent.h"
#include "Content/TextContent.h"
#include "Content/WeaponCacheContent.h"
#include "Content/MovieContent.h"

#include "QelScript/StoryCompiler.h"
#include "XBase/XString.h"

namespace {

bool CompileRuleGrammar(const std::string& source, const std::string& folder, std::string& error,
                        std::vector<std::string>&)
{
    XString message;
    if (XSUCCEEDED(StoryCompiler::CompileFile(source.c_str(), folder.c_str(), false, message))) return true;
    error = message.CStr();
    return false;
}

constexpr const char* kRuleGrammarOutputs[] = {"common/StoryLexicon.lef", "common/StoryGrammar.lef"};

constexpr const char* kBundleOutputs[] = {"bundles/*.bdl"};
constexpr const char* kBundleStringsOutputs[] = {"bundles/BundleStrings.qel"};
// The library and the particle quad's two program texts, which the engine reads as files.
constexpr const char* kShaderProgLibraryOutputs[] = {"bundles/ShaderProgLibrary.qel",
                                                     "bundles/ShaderProgLibrary/Root.Particle.Vert.glsl",
                                                     "bundles/ShaderProgLibrary/Root.Particle.Frag.glsl"};
constexpr const char* kPostProcessShaderLibOutputs[] = {"bundles/PostProcessShaderLib.qel"};
constexpr const char* kFrontEndGuiOutputs[] = {"data/FrontEnd.gui"};
// The US locale's table has the English texts until it has a source of its own.
constexpr const char* kEnglishTextOutputs[] = {"data/language/AllTextEng.bin", "data/language/AllTextUsa.bin"};
// A theme's edge files lie in its own folder of "common:/Crusts"; each theme adds its two rows.
constexpr const char* kOrchardEdgeSpanOutputs[] = {"common/Crusts/Orchard/*.spn"};
constexpr const char* kOrchardEdgeHeightsOutputs[] = {"common/Crusts/Orchard/*.alp"};
constexpr const char* kWeaponCacheOutputs[] = {"common/WeaponCache.aim"};
constexpr const char* kPhysicsShapeOutputs[] = {"common/Spans/*.pob"};
// The description is read as it stands; its lip-sync groups' tables are named by it.
constexpr const char* kEventDescriptionOutputs[] = {"audio/PC/Fracas.fev"};
// A sound recipe names its takes; the recipes of "Parts" are only samples of the others.
constexpr const char* kSoundPartCompanions[] = {"audio/PC/Sfx/Parts/*.sound.txt"};
constexpr const char* kMusicOutputs[] = {"audio/PC/Music/*.ogg"};
// The instruments the scores name.
constexpr const char* kMusicCompanions[] = {"audio/PC/Music/Instruments/*.sound.txt"};
// The forms of the platform's message kinds are the "data_forms" of the matron configuration,
// whose other settings are the readable "Matron.txt" beside the table.
// The boot movies; ".wmv" is the game's name for them, whatever the writer puts inside.
constexpr const char* kMovieOutputs[] = {"data/Movies/*.wmv"};
constexpr const char* kPlatformFormsOutputs[] = {"QelPlatformscripts/MatronConfig.txt"};
constexpr const char* kPlatformFormsCompanions[] = {"QelPlatformscripts/Matron.txt"};

constexpr ContentProducer kProducers[] = {
    {"common/StoryGrammar.txt", kRuleGrammarOutputs, CompileRuleGrammar},
    {"bundles/*.bdl.txt", kBundleOutputs, ProduceBundle},
    {"bundles/BundleStrings.txt", kBundleStringsOutputs, ProduceBundleStrings},
    {"bundles/ShaderProgLibrary.txt", kShaderProgLibraryOutputs, ProduceShaderProgLibrary},
    {"bundles/PostProcessShaderLib.txt", kPostProcessShaderLibOutputs, ProduceShaderInstanceLibrary},
    {"data/FrontEnd.gui.txt", kFrontEndGuiOutputs, ProduceFrontEndGui},
    {"data/language/AllTextEng.txt", kEnglishTextOutputs, ProduceEnglishTextTables},
    {"common/Crusts/Orchard/*.spn.pgm", kOrchardEdgeSpanOutputs, ProduceEdgeSpanFile},
    {"common/Crusts/Orchard/*.alp.pgm", kOrchardEdgeHeightsOutputs, ProduceEdgeHeightsFile},
    {"common/WeaponCache.txt", kWeaponCacheOutputs, ProduceWeaponCache},
    {"common/Spans/*.pob.pgm", kPhysicsShapeOutputs, ProducePhysicsShape},
    {"common/Missions/Missions.txt", {}, ProduceMissions, ListMissionOutputs},
    {"audio/PC/Fracas.fev", kEventDescriptionOutputs, ProduceEventDescription, ListLipSyncTables},
    {"audio/PC/Sfx/*.sound.txt", {}, ProduceSound, ListSoundOutputs, kSoundPartCompanions},
    {"audio/PC/Speech/*.speech.txt", {}, ProduceSpeechBank, ListSpeechOutputs},
    {"audio/PC/Music/*.music.txt", kMusicOutputs, ProduceMusic, nullptr, kMusicCompanions},
    {"data/Movies/*.movie.txt", kMovieOutputs, ProduceMovie},
    {"QelPlatformscripts/PlatformForms.table", kPlatformFormsOutputs, ProducePlatformForms, nullptr,
     kPlatformFormsCompanions},
};

}  // namespace

std::span<const ContentProducer> GetContentProducers()
{
    return kProducers;
}
