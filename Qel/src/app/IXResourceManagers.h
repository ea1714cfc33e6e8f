#pragma once
// What the application base uses of the resource managers: the resource manager root and the
// graphical resource manager (held and released, no operation called), the data resource
// manager it initialises, and the zip manager that opens archives as storages. The resources
// library implements them; until it is in the program, tests register doubles under the class
// identifiers.

#include "XBase/IXUnknown.h"

class IXStorage;

inline constexpr GUID CLSID_XResourceManager = QelMakeGuid("{077244A8-F83C-4977-89C8-6A28D6A05E4D}");
inline constexpr GUID CLSID_XGraphicalResourceManager = QelMakeGuid("{D22C035C-EE5A-42E1-B2BF-3362943DBE5B}");
inline constexpr GUID CLSID_XDataResourceManager = QelMakeGuid("{8C6941F9-39DA-43B0-AE72-42B8ECE5403D}");
inline constexpr GUID CLSID_XZipManager = QelMakeGuid("{7C969D97-60AA-4C5E-B246-A9F30C82A944}");

inline constexpr GUID IID_IXDataResourceManager = QelMakeGuid("{2107AD4B-D0D6-478E-96EE-968C49474FD3}");
inline constexpr GUID IID_IXZipManager = QelMakeGuid("{6EAB25C0-AF96-42D4-B670-D2B21ED3CEC8}");

class IXDataResourceManager : public IXUnknown
{
public:
    virtual HRESULT Initialise() = 0;
};

class IXZipManager : public IXUnknown
{
public:
    // The archive as a storage, with one reference.
    virtual HRESULT OpenArchive(const char* pszFileName, IXStorage** ppStorage) = 0;
};
