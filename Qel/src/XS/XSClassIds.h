#pragma once
// Class identifiers that the scene library's own code creates or recognises by id, for classes
// that come with the materials, the image readers and the scene actions. Their classes use these
// constants; until one is registered under its id, the code that needs it does without it (a
// missing image class makes nothing an image, a missing loader fails a TGA load, a missing
// compare action leaves the shared pool to the attributes' own equality test).

#include "XBase/QelGuid.h"

inline constexpr GUID CLSID_XImage = QelMakeGuid("{963FBF22-3230-4C89-A440-9566FEC7DAA4}");
inline constexpr GUID CLSID_XTextureStage = QelMakeGuid("{73798F07-9792-4DDE-AD87-76D1AEA37684}");
inline constexpr GUID CLSID_XTgaLoader = QelMakeGuid("{1E0582C0-0E91-48B5-BAB3-BD047A9310FC}");
inline constexpr GUID CLSID_XCompareGraphsAction = QelMakeGuid("{0970CDCA-E0E8-4EC2-964B-FBFE2B9BDD1F}");
inline constexpr GUID CLSID_XStateManager = QelMakeGuid("{94EE9F3E-30B5-4D3D-9B5F-4FAC866965AD}");
