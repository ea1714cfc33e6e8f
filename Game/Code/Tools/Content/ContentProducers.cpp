#include "Content/ContentProducers.h"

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

constexpr ContentProducer kProducers[] = {
    {"common/StoryGrammar.txt", kRuleGrammarOutputs, CompileRuleGrammar},
};

}  // namespace

std::span<const ContentProducer> GetContentProducers()
{
    return kProducers;
}
