#pragma once
// What the binary and the compact archive fuzzers share: a format is a way to make its reader
// and its writer. Each input is read as an archive of fuzz records (FuzzRecord.h). Besides the
// sanitizers' findings, two properties must hold: once the graph that was read is dropped, no
// record is left alive (the reader keeps no reference), and a graph that was read and can be
// written reads back from its own archive and writes the same bytes again.

#include "XBase/IXObjectInputStream.h"
#include "XBase/IXObjectOutputStream.h"
#include "XBase/QelPtr.h"

#include <cstddef>
#include <cstdint>

namespace QelFuzz {

struct ArchiveFormat
{
    QelPtr<IXObjectInputStream> (*pfnMakeReader)();
    QelPtr<IXObjectOutputStream> (*pfnMakeWriter)();
};

// For LLVMFuzzerInitialize: registers the record classes, silences checks and writes the seed
// archives (a record with a field of every kind, a graph with sharing and a cycle, an empty record,
// a chain of 1,000 records where the format can hold one).
void StartArchiveFuzzer(const ArchiveFormat& format);

// For LLVMFuzzerTestOneInput.
int FuzzArchive(const ArchiveFormat& format, const uint8_t* pData, size_t nSize);

}  // namespace QelFuzz
