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
#include "XBase/XValidatingObjectInputStream.h"
#include "XBase/XValidatingObjectOutputStream.h"

namespace {

QelClass* const g_apClasses[] = {
    &XValidatingObjectOutputStream::c_class,
    &XValidatingObjectInputStream::c_class,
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
