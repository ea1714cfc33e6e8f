#include "Content/ContentProducers.h"

#include "Content/BundleContent.h"

#include "QelScript/StoryCompiler.h"
#include "XBase/XString.h"

namespace {

bool CompileRuleGrammar(const std::string& source, const std::string& folder, std::string& error)
{
    XString message;
    if (XSUCCEEDED(StoryCompiler::CompileFile(source.c_str(), folder.c_str(), false, message))) return true;
    error = message.CStr();
    return false;
}

constexpr const char* kRuleGrammarOutputs[] = {"common/StoryLexicon.lef", "common/StoryGrammar.lef"};

constexpr const char* kBundleOutputs[] = {"bundles/*.bdl"};
constexpr const char* kBundleStringsOutputs[] = {"bundles/BundleStrings.qel"};

constexpr ContentProducer kProducers[] = {
    {"common/StoryGrammar.txt", kRuleGrammarOutputs, CompileRuleGrammar},
    {"bundles/*.bdl.txt", kBundleOutputs, ProduceBundle},
    {"bundles/BundleStrings.txt", kBundleStringsOutputs, ProduceBundleStrings},
};

}  // namespace

std::span<const ContentProducer> GetContentProducers()
{
    return kProducers;
}
