// The program salvo_match: a whole match without a window (Match/README.md).
#include "Match/MatchProgram.h"

int main(int argc, char** argv)
{
    return RunMatchTool(argc, argv);
}
