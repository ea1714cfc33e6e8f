#pragma once
// What the movie benchmark and the black box's fuzz target share (included by path): the engine
// started with the resource and movie classes, a movie root made without a resource manager, and
// a "data" drive whose one file is a movie held in memory, so the black box opens it by name
// through the engine's storage as the game does.

#include "MediaEngine.h"

#include "media/XMovieLibrary.h"

#include "XRm/XCustomDescriptor.h"
#include "XRm/XCustomInstance.h"
#include "XRm/XRmLibrary.h"

#include "XS/XAnimInfo.h"
#include "XS/XInteriorNode.h"

#include "XBase/IXStorage.h"
#include "XBase/QelObject.h"
#include "XBase/XFileSystemStorage.h"
#include "XBase/XMultiStorage.h"

#include <string>

namespace MovieTest {

// Registers the units and classes in the tests' environment's order, movies included, and starts
// the engine; the caller stops it.
inline void RegisterAndStartMovieEngine()
{
    RegisterXBaseUnit();
    XMathUnit();
    RegisterXCtrUnit();
    RegisterXSUnit();
    RegisterXrmUnit();
    RegisterXSAnimUnit();
    RegisterXPfxUnit();
    RegisterXSoundUnit();
    RegisterXMovieUnit();
    RegisterXBaseClasses();
    RegisterXCtrClasses();
    RegisterXrmClasses();
    RegisterSceneGraphClasses();
    RegisterAnimInfoClasses();
    RegisterAnimationClasses();
    RegisterXPfxClasses();
    RegisterSoundClasses();
    RegisterMovieClasses();
    QelEngineStart();
}

// The same once per process; the engine is never stopped.
inline void StartMovieEngine()
{
    static const bool s_bStarted = [] {
        RegisterAndStartMovieEngine();
        return true;
    }();
    (void)s_bStarted;
}

// A custom instance whose one child is an interior node, as the shipped "MovieInstance" is; from
// a pool of one made here (there is no resource manager) and on no layer, which the player does
// not need. Null when the pool is in use or the instance cannot be made.
inline QelPtr<XCustomInstance> MakeMovieRoot()
{
    if (XFAILED(XCustomDescriptor::GetPoolOperations()->pfnInitialise(1))) return nullptr;
    QelPtr<XCustomDescriptor> pDescriptor = new XCustomDescriptor;
    pDescriptor->SetResourceId("MovieInstance");
    pDescriptor->SetGraphNode(static_cast<XNode*>(static_cast<XInteriorNode*>(MediaTest::New<XInteriorNode>())));
    pDescriptor->Load();
    QelPtr<IXResourceInstance> pInstance;
    pDescriptor->CreateInstance(pInstance, "", false);
    QelPtr<XCustomInstance> pRoot =
        QelDynamicCast<XCustomInstance>(static_cast<XResourceInstance*>(static_cast<IXResourceInstance*>(pInstance)));
    return pRoot && pRoot->GetChild() ? pRoot : nullptr;
}

// A storage of one file: every read open answers a stream over the bytes set last.
class MemoryMovieStorage : public QelObject<IXStorage, QEL::OnHeap>
{
public:
    QEL_BEGIN_INTERFACE_MAP(MemoryMovieStorage)
        QEL_INTERFACE_ENTRY(IXStorage)
    QEL_END_INTERFACE_MAP()

    void SetBytes(const void* pData, size_t uSize) { m_bytes.assign(static_cast<const char*>(pData), uSize); }

    QelClass* GetClass() override { return nullptr; }
    HRESULT OpenStreamDirect(const char* pszName, uint32_t nMode, IXStream** ppStream) override
    {
        return OpenStream(pszName, nMode, ppStream);
    }
    HRESULT OpenStream(const char*, uint32_t nMode, IXStream** ppStream) override
    {
        *ppStream = nullptr;
        if (nMode & (kStorageMode_Write | kStorageMode_Append)) return kStreamError_OpenFailed;
        XMemoryStream* pStream = XMemoryStream::Create();
        pStream->AddRef();
        pStream->Write(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), nullptr);
        pStream->Seek(0, kSeekSet, nullptr);
        *ppStream = pStream;
        return S_OK;
    }
    HRESULT OpenStorageDirect(const char*, uint32_t, IXStorage** ppStorage) override { return Nothing(ppStorage); }
    HRESULT OpenStorage(const char*, uint32_t, IXStorage** ppStorage) override { return Nothing(ppStorage); }
    HRESULT EnumElements(IXStorageEnum** ppEnum) override { return Nothing(ppEnum); }
    HRESULT Reserved9(uintptr_t) override { return E_NOTIMPL; }
    HRESULT OpenStreamSecondary(const char*, uint32_t, IXStream** ppStream) override { return Nothing(ppStream); }
    HRESULT EnableLoadAhead(bool) override { return E_NOTIMPL; }
    HRESULT SetLoadAheadFile(const char*) override { return E_NOTIMPL; }
    bool Reserved13() override { return false; }
    HRESULT MountDrive(const char*, const char*, IXStorage*) override { return E_NOTIMPL; }
    HRESULT UnmountDrive(const char*) override { return E_NOTIMPL; }
    HRESULT ResolvePath(const char*, XString*, IXStorage**) override { return E_NOTIMPL; }
    HRESULT SetMissingFileListener(IXMissingFileListener*) override { return E_NOTIMPL; }

private:
    template <class T>
    static HRESULT Nothing(T** ppOut)
    {
        *ppOut = nullptr;
        return E_NOTIMPL;
    }

    std::string m_bytes;
};

// The default storage is a search path with "data" on a memory movie storage while this lives:
// "data:/Movies/<any name>" opens the bytes set on it.
class MemoryMovieDrive
{
public:
    MemoryMovieDrive() : m_pPrevious(GetDefaultFileSystemStorage())
    {
        m_pSearch->MountDrive("data", "", m_pStorage);
        SetDefaultStorage(m_pSearch);
    }
    ~MemoryMovieDrive() { SetDefaultStorage(m_pPrevious); }
    MemoryMovieDrive(const MemoryMovieDrive&) = delete;
    MemoryMovieDrive& operator=(const MemoryMovieDrive&) = delete;

    void SetBytes(const void* pData, size_t uSize) { m_pStorage->SetBytes(pData, uSize); }

private:
    QelPtr<IXStorage> m_pPrevious;
    QelPtr<XMultiStorage> m_pSearch{new XMultiStorage};
    QelPtr<MemoryMovieStorage> m_pStorage{new MemoryMovieStorage};
};

}  // namespace MovieTest
