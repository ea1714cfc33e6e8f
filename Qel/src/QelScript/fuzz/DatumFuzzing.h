#pragma once
// What the configuration-tree fuzzers share: every tree that reads must survive its own text
// form, as data files are written and read again.

#include "QelScript/Datum.h"

namespace QelFuzz {

// For LLVMFuzzerInitialize: silences checks and holds a pool reference for the fuzzer's life.
void StartDatumFuzzer();

// Writes the tree, reads the text again and requires the same text from the tree it gives.
void CheckTextRoundTrip(const QelScript::Datum* pTree);

// For the end of every input: forgets the failure reports, which the script library keeps and
// which would otherwise look like a leak to the fuzzer on every failed input.
void EndDatumInput();

}  // namespace QelFuzz
