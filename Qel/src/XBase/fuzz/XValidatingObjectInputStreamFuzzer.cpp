// Compact (validating) object archives from outside: XValidatingObjectInputStream over a memory
// stream, with a mapping of the two record classes and one class nobody registered.

#include "ArchiveFuzzing.h"
#include "FuzzRecord.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XValidatingObjectInputStream.h"
#include "XBase/XValidatingObjectOutputStream.h"

namespace {

using namespace QelFuzz;

const GUID* const kMapping[] = {&CLSID_FuzzRecord, &CLSID_FuzzUnknownRecord, &CLSID_FuzzLeafRecord, nullptr};

QelPtr<IXObjectInputStream> MakeReader()
{
    QelPtr<XValidatingObjectInputStream> reader = new XValidatingObjectInputStream;
    reader->SetTypeResolver(Qelmo::Get());
    reader->SetMapping(kMapping);
    return QelPtr<IXObjectInputStream>(reader);
}

QelPtr<IXObjectOutputStream> MakeWriter()
{
    QelPtr<XValidatingObjectOutputStream> writer = new XValidatingObjectOutputStream;
    writer->SetMapping(kMapping);
    return QelPtr<IXObjectOutputStream>(writer);
}

const ArchiveFormat kValidatingFormat = {&MakeReader, &MakeWriter};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartArchiveFuzzer(kValidatingFormat);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    return FuzzArchive(kValidatingFormat, pData, nSize);
}
