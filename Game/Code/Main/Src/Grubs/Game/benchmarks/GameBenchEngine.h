#pragma once
// The engine with the program's classes and the game's drives on the staged run folder, started
// once for the whole benchmark run, for the benchmarks that need the shipped classes and files.

void StartGameBenchEngine();
