#include "XBase/RegisterXBaseClasses.h"

#include "XBase/IXObjectInputStream.h"
#include "XBase/QelClassManager.h"
#include "XBase/XBinaryObjectIn.h"
#include "XBase/XBinaryObjectOut.h"
#include "XBase/XBrowseManager.h"
#include "XBase/XBufferedStream.h"
#include "XBase/XCallbackPublisher.h"
#include "XBase/XCircularBuffer.h"
#include "XBase/XDxFieldManager.h"
#include "XBase/XFakeStream.h"
#include "XBase/XMultiStorage.h"
#include "XBase/XMultiStream.h"
#include "XBase/XNullStream.h"
#include "XBase/XRootPublisher.h"
#include "XBase/XTypeConverter.h"

namespace {

// Records of engine-base classes whose code is not in the engine base yet: the validating object
// streams of the container library. Each carries its class's name, identifier and base, so the
// registry and the object manager know the class; none makes objects until its class replaces
// the record here.
constexpr GUID CLSID_XValidatingObjectOutputStream = QelMakeGuid("{A700BCBE-6DFF-43C0-A828-F37847660378}");
constexpr GUID CLSID_XValidatingObjectInputStream = QelMakeGuid("{2C8ACACB-B3CE-432F-8814-5AFDB21A4BC2}");

struct PlainRecord : QelClass
{
    PlainRecord(const XBase::TypeDescription& info, QelClass* pBase) : QelClass(info, pBase, nullptr, 0, nullptr) {}
};

struct ClassRecord
{
    ClassRecord(const char* pszName, const GUID* pGuid, QelClass* pBase)
        : info(XBase::MakeClassDescription(pszName, 0, pGuid)), record(info, pBase)
    {
    }

    XBase::TypeDescription info;
    PlainRecord record;
};

ClassRecord g_validatingOut("XValidatingObjectOutputStream", &CLSID_XValidatingObjectOutputStream,
                            &XBinaryObjectOut::c_class);
ClassRecord g_validatingIn("XValidatingObjectInputStream", &CLSID_XValidatingObjectInputStream,
                           &XBinaryObjectIn::c_class);

QelClass* const g_apClasses[] = {
    &g_validatingOut.record,
    &g_validatingIn.record,
    &XNullStream::c_class,
    &XMultiStream::c_class,
    &XMultiStorage::c_class,
    &XCallbackPublisher::c_class,
    &XBufferedStream::c_class,
    &XBinaryObjectOut::c_class,
    &XBinaryObjectIn::c_class,
    &XTypeConverter::c_class,
    &StaticNullStream::c_class,
    &XDxFieldManager::c_class,
    &QelClass::c_class,
    &XRootPublisher::c_class,
    &XBrowseManager::c_class,
    &XFakeStream::c_class,
    &XCircularBuffer::c_class,
};

}  // namespace

void RegisterXBaseClasses()
{
    for (QelClass* pClass : g_apClasses) QelClassManager::RegisterClass(pClass);
}

QelClass* const* GetXBaseClasses(size_t* pnCount)
{
    if (pnCount) *pnCount = std::size(g_apClasses);
    return g_apClasses;
}
