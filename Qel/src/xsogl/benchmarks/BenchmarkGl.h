#pragma once
// The renderer benchmarks' GL context: a headless 64 x 48 window with a current context, probed
// as the render context probes, made once per process; and the engine with the renderer's
// classes, started once per process.

bool MakeDriverContextCurrent();
void StartBenchmarkEngine();
