// salvo_content: the content build's tool (Content/ContentTool.h).

#include "Content/ContentTool.h"

int main(int argc, char** argv)
{
    return RunContentTool(argc, argv);
}
