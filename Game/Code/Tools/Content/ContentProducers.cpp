#include "Content/ContentProducers.h"

#include "Content/BundleContent.h"
#include "Content/ShaderLibraryContent.h"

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
constexpr const char* kShaderProgLibraryOutputs[] = {"bundles/ShaderProgLibrary.qel"};

constexpr ContentProducer kProducers[] = {
    {"common/StoryGrammar.txt", kRuleGrammarOutputs, CompileRuleGrammar},
    {"bundles/*.bdl.txt", kBundleOutputs, ProduceBundle},
    {"bundles/BundleStrings.txt", kBundleStringsOutputs, ProduceBundleStrings},
    {"bundles/ShaderProgLibrary.txt", kShaderProgLibraryOutputs, ProduceShaderProgLibrary},
};

}  // namespace

std::span<const ContentProducer> GetContentProducers()
{
    return kProducers;
}
