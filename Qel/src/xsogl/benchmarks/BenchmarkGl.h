#pragma once
// The renderer benchmarks' GL context: a headless 64 x 48 window with a current context, probed
// as the render context probes, made once per process.

bool MakeDriverContextCurrent();
