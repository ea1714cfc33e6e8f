// Binary object archives ("MOIK") from outside: XBinaryObjectIn over a memory stream.

#include "ArchiveFuzzing.h"

#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"

namespace {

const QelFuzz::ArchiveFormat kBinaryFormat = {
    [] { return QelPtr<IXObjectInputStream>(new XBinaryObjectIn); },
    [] { return QelPtr<IXObjectOutputStream>(new XBinaryObjectOut); },
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzz::StartArchiveFuzzer(kBinaryFormat);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    return QelFuzz::FuzzArchive(kBinaryFormat, pData, nSize);
}
