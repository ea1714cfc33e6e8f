#pragma once
// Names the calling thread so that debuggers and tools (gdb, top -H, /proc) show it. Stands in
// for the debugger exception of the original platform with pthread_setname_np, which takes at
// most 15 characters: longer names are cut there.

void SetThreadNameForDebugger(const char* pszName);
