// The program Salvo: the engine's entry with the game's main function.
#include "Grubs/Game/GameMain.h"
#include "QelStartup/ProgramEntry.h"

int main(int argc, char** argv)
{
    port::AccessibilityShortcuts shortcuts;
    return QelProgramEntry(argc, argv, &GameMain, shortcuts);
}
