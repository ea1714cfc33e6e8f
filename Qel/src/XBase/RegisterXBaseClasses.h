#pragma once
// The engine base's class records, linked into the class registry in their fixed order by the
// program's registration of all libraries.

#include <cstddef>

class QelClass;

// Registers the engine base's 17 class records, in order: XValidatingObjectOutputStream,
// XValidatingObjectInputStream, XNullStream, XMultiStream, XMultiStorage, XCallbackPublisher,
// XBufferedStream, XBinaryObjectOut, XBinaryObjectIn, XTypeConverter, StaticNullStream,
// XDxFieldManager, QelClass, XRootPublisher, XBrowseManager, XFakeStream, XCircularBuffer.
void RegisterXBaseClasses();

// The records in that order.
QelClass* const* GetXBaseClasses(size_t* pnCount);
