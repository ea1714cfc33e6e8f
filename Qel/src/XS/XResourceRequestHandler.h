#pragma once
// The loader the scene resource cache asks on a miss. An image is looked for first as the object
// file named after it (name + ".qel", opened quietly: a missing one is expected), then as a plain
// file read whole into memory, which must be a TGA file ("tga" extension, any case) read by the
// loader registered under CLSID_XTgaLoader into a new object of the image class (CLSID_XImage).
// An image from an object file is named as asked, one from a TGA file after the file part of the
// name ("data:/Textures/Rock.tga" gives "Rock.tga"); the name goes through the image class's
// "Name" field. A graph set is the root of the object file of exactly the name given.
//
// Names come from graph files, scripts and user content. Drive-prefixed names stay inside their
// drive's folder (the search path sees to that); a name that is absolute on the host or has a
// ".." component could leave the engine's folders and is refused (CheckName).

#include "XS/IXResourceRequestHandler.h"

#include "XBase/IXStorage.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"

inline constexpr GUID CLSID_XResourceRequestHandler = QelMakeGuid("{0EFC5697-124E-4F3C-89AA-E5E47B6B2A6B}");

class XResourceRequestHandler : public QelObject<IXResourceRequestHandler, QEL::OnHeap>
{
    QEL_DECLARE_CLASS()

public:
    XResourceRequestHandler() = default;

    QEL_BEGIN_INTERFACE_MAP(XResourceRequestHandler)
        QEL_INTERFACE_ENTRY(IXResourceRequestHandler)
    QEL_END_INTERFACE_MAP()

    HRESULT LoadImage(const char* pszName, XContainer** ppImage) override;
    HRESULT LoadGraphSet(const char* pszName, IXGraphSet** ppGraphSet) override;
    HRESULT LoadContainer(const char* pszName, XContainer** ppContainer) override;

    // The storage plain files are opened through: the default storage, taken on first use.
    IXStorage* GetStorage();

    // E_INVALIDARG, reported, for a name that starts at the host's root or has a ".." component;
    // S_OK for every other name.
    static HRESULT CheckName(const char* pszName);

    // The class registered under CLSID_XImage when it is a container class; null otherwise.
    static QelClass* FindImageClass();
    // True when the object's class is the image class or derives from it.
    static bool IsImage(IXTypedObject* pObject);

    // Object files are tried for names shorter than this.
    static constexpr size_t kMaxObjectFileName = 251;

protected:
    ~XResourceRequestHandler() override = default;

private:
    HRESULT LoadImageFile(const char* pszName, XContainer** ppImage);

    QelPtr<IXStorage> m_pStorage;
};
