#pragma once
// What the media tests, fuzz targets and benchmarks share (included by path): starting the engine
// with the libraries the media containers stand on, new objects by class id, and the bytes a
// memory stream holds.

#include "media/XPfxLibrary.h"
#include "media/XSAnimLibrary.h"
#include "media/XSoundLibrary.h"

#include "XS/XSLibrary.h"

#include "XCtr/XCtrLibrary.h"

#include "XMath/XMathUnit.h"

#include "XBase/QelEngine.h"
#include "XBase/QelPtr.h"
#include "XBase/QelmoImpl.h"
#include "XBase/RegisterXBaseClasses.h"
#include "XBase/XBaseUnit.h"
#include "XBase/XMemStorage.h"

#include <string>

namespace MediaTest {

// Registers the units and classes in the program's order and starts the engine: objects are made
// by class id. Once per start; the caller stops the engine.
inline void StartMediaEngine()
{
    RegisterXBaseUnit();
    XMathUnit();
    RegisterXCtrUnit();
    RegisterXSUnit();
    RegisterXSAnimUnit();
    RegisterXPfxUnit();
    RegisterXSoundUnit();
    RegisterXBaseClasses();
    RegisterXCtrClasses();
    RegisterSceneGraphClasses();
    RegisterAnimationClasses();
    RegisterXPfxClasses();
    RegisterSoundClasses();
    QelEngineStart();
}

// Null when the class is not registered.
template <class T>
QelPtr<T> New()
{
    QelPtr<IXUnknown> pUnknown(Qelmo::Get()->CreateObject(*T::c_class.GetGuid()));
    if (!pUnknown) return nullptr;
    return static_cast<T*>(static_cast<IXSerializable*>(static_cast<IXUnknown*>(pUnknown)));
}

inline std::string StreamBytes(XMemoryStream* pStream)
{
    XStreamMapping mapping{};
    XStreamStats stats{};
    pStream->GetMapping(&mapping);
    pStream->Stat(&stats);
    return std::string(reinterpret_cast<const char*>(mapping.pData), stats.nSize);
}

}  // namespace MediaTest
