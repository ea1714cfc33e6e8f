#pragma once
// The class identifiers of the OpenGL renderer's classes, by which the object manager creates
// them. The resource manager's identifier is declared with its interface (app/IXRenderManager.h).

#include "app/IXRenderManager.h"

inline constexpr GUID CLSID_XOglWindow = QelMakeGuid("{7033D05F-177C-4691-A0B3-578A7C4448B9}");
inline constexpr GUID CLSID_XOglScreen = QelMakeGuid("{C9978CC3-D264-4607-8695-950228527463}");
inline constexpr GUID CLSID_XOglRenderSurface = QelMakeGuid("{1B5F1DB9-7BB0-4826-8E1F-48F89126C3CC}");
inline constexpr GUID CLSID_XOglDrawAction = QelMakeGuid("{685BF5C0-9CEE-4912-B91C-753C3D9E40CC}");
inline constexpr GUID CLSID_XOglContext = QelMakeGuid("{CF28071A-0421-4AA9-B292-6C0CB888D600}");
inline constexpr GUID CLSID_XOglCompileAction = QelMakeGuid("{42E5EBB1-E492-4F07-B3B3-F530BC089711}");
