// storyc <source> <output folder> [--swap]
//
// Compiles a rule-grammar source into "StoryLexicon.lef" and "StoryGrammar.lef" in the output
// folder (made when missing). --swap writes the other byte order, which readers accept as well.
// An error is printed as "<source>(<line>): <reason>" and ends the program with status 1.

#include "QelScript/StoryCompiler.h"
#include "XBase/StandardWrappers.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv)
{
    const bool bSwap = argc == 4 && QelStrcmp(argv[3], "--swap") == 0;
    if (argc != 3 && !bSwap) {
        std::fprintf(stderr, "usage: storyc <source> <output folder> [--swap]\n");
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[2], error);

    XString message;
    if (XFAILED(StoryCompiler::CompileFile(argv[1], argv[2], bSwap, message))) {
        std::fprintf(stderr, "%s\n", message.CStr());
        return 1;
    }
    return 0;
}
