// The headers that most engine and game units include, parsed once for a whole clang build (see
// "Build" in docs/DESIGN.md): the standard library's common headers and the base and maths headers
// that every library above port builds on. Listed for the build's speed only: each source still
// includes what it uses, which the g++ builds, made without it, keep checking.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "XBase/IXPublisher.h"
#include "XBase/IXSerializable.h"
#include "XBase/IXStream.h"
#include "XBase/QEL.h"
#include "XBase/QelAssert.h"
#include "XBase/QelClass.h"
#include "XBase/QelGuid.h"
#include "XBase/QelObject.h"
#include "XBase/QelObjectBase.h"
#include "XBase/QelPtr.h"
#include "XBase/QelRefmem.h"
#include "XBase/QelTypes.h"
#include "XBase/StandardWrappers.h"
#include "XBase/TypeInfo.h"
#include "XBase/XString.h"
#include "XBase/XTempString.h"
#include "XBase/XtsVector.h"
#include "XMath/XBound.h"
#include "XMath/XColor.h"
#include "XMath/XMatrix3.h"
#include "XMath/XMatrix4.h"
#include "XMath/XMatrix43.h"
#include "XMath/XStridedArray.h"
#include "XMath/XVector2.h"
#include "XMath/XVector3.h"
#include "XMath/XVector4.h"
