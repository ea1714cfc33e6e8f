// Binary object archives ("MOIK") from outside: XBinaryObjectIn over a memory stream.

#include "ArchiveFuzzing.h"

#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"

namespace {

const QelFuzz::ArchiveFormat kFormat = {
    [] { return QelPtr<IXObjectInputStream>(new XBinaryObjectIn); },
    [] { return QelPtr<IXObjectOutputStream>(new XBinaryObjectOut); },
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QelFuzz::StartArchiveFuzzer(kFormat);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    return QelFuzz::FuzzArchive(kFormat, pData, nSize);
}
