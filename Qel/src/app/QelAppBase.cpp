/*
 * The constructor makes the object reachable as the process's application and as the target of
 * application messages, and the destructor withdraws both. In between, Start builds the search
 * path that AddSearchPath later extends, so Start has to run first: until then both adding methods
 * answer E_FAIL. Zip archives and folders take different routes to a storage but meet in the
 * virtual AddStorageToSearchPath, where a derived class can see every one of them.
 */
#include "app/QelAppBase.h"

#include "app/ApplicationMessages.h"
#include "app/IXResourceManagers.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"
#include "XBase/StaticSettings.h"
#include "XBase/XFileSystemStorage.h"

namespace QelHelp {

QEL_IMPLEMENT_CLASS_EX(QelAppBase, "QelAppBase", QelAppBase, nullptr, 0, nullptr, nullptr);

namespace {

// The door through which the window-message callback and the input service reach the
// application's HandleMessage.
HRESULT ForwardApplicationMessage(void* pApplication, Message* pMsg)
{
    // The cast back from void* adjusts nothing, so the registered pointer has to be a QelAppBase*,
    // as the constructor's own this is.
    return static_cast<QelAppBase*>(pApplication)->HandleMessage(pMsg);
}

bool HasZipExtension(const XString& name)
{
    const uint32_t uLength = name.GetLength();
    // Without this test the unsigned uLength - 4 below would wrap for short names. "maps.ZIP"
    // passes with length 8, and its tail ".ZIP" is lowered before the comparison.
    if (uLength < 4) return false;
    XString extension(name.CStr() + uLength - 4);
    extension.MakeLower();
    return extension.Compare(".zip") == 0;
}

}  // namespace

QelAppBase::QelAppBase()
{
    int32_t nRunFromCdRom = 0;
    GetStaticSetting("PS2.RunFromCdRom", &nRunFromCdRom);
    m_bRunFromCdRom = nRunFromCdRom != 0;

    QELASSERT(s_pTheApp == 0);
    s_pTheApp = this;
    // A message that arrives while derived constructors still run gets this class's HandleMessage,
    // since virtual calls do not reach a derived class before its construction.
    RegisterApplicationMessageHandler(&ForwardApplicationMessage, this);
}

QelAppBase::~QelAppBase()
{
    // Comes first so that no message is forwarded to an object whose members are already being let
    // go.
    UnregisterApplicationMessageHandler(this);
    // Storage first, then the search path that lists it, then the name.
    m_pStorage = nullptr;
    m_pSearchPath = nullptr;
    m_Name = "";
    if (s_pTheApp == this) s_pTheApp = nullptr;
}

HRESULT QelAppBase::Start()
{
    m_Name = kProductTitle;
    Qelmo::Get()->SetAppName(m_Name);

    IXMultiStorage* pSearchPath = nullptr;
    Qelmo::Get()->CreateInstance(CLSID_XMultiStorage, IID_IXMultiStorage, reinterpret_cast<void**>(&pSearchPath));
    m_pSearchPath.Attach(pSearchPath);
    QELASSERT(m_pSearchPath);

    m_pStorage = GetDefaultFileSystemStorage();
    if (m_pSearchPath) {
        m_pSearchPath->AddStorage(m_pStorage);
        m_pSearchPath->SetPrimaryStorage(m_pStorage);
        SetDefaultStorage(m_pSearchPath);
    }
    // The search path is in place before this virtual call, so a derived Initialise can already
    // open files through it. Only this result is answered: a search path that could not be made
    // does not by itself fail Start.
    return Initialise(1);
}

void QelAppBase::Exit()
{
    Shutdown();
    Qelmo::Get()->SetAppName("");
}

HRESULT QelAppBase::AddSearchPath(const char* pszName)
{
    const XString name(pszName);
    QelPtr<IXStorage> pStorage;
    IXStorage* pOpened = nullptr;
    // Stays E_FAIL when neither branch gets to open anything, that is, without a zip manager or
    // without the application's storage.
    HRESULT hRes = E_FAIL;
    if (HasZipExtension(name)) {
        QelPtr<IXZipManager> pZip;
        IXZipManager* pZipOpened = nullptr;
        Qelmo::Get()->CreateInstance(CLSID_XZipManager, IID_IXZipManager, reinterpret_cast<void**>(&pZipOpened));
        pZip.Attach(pZipOpened);
        if (pZip) hRes = pZip->OpenArchive(name.CStr(), &pOpened);
    } else if (m_pStorage) {
        hRes = m_pStorage->OpenStorage(name.CStr(), kStorageMode_Read, &pOpened);
    }
    pStorage.Attach(pOpened);
    if (XFAILED(hRes)) return hRes;
    if (!pStorage) return E_FAIL;
    return AddStorageToSearchPath(pStorage, false);
}

HRESULT QelAppBase::AddStorageToSearchPath(IXStorage* pStorage, bool bAppend)
{
    if (!m_pSearchPath) return E_FAIL;
    const HRESULT hRes = bAppend ? m_pSearchPath->AddStorage(pStorage) : m_pSearchPath->InsertStorage(pStorage);
    QELASSERT(((HRESULT)(hRes) >= 0));
    return 0;
}

HRESULT QelAppBase::HandleMessage(Message*)
{
    return 0;
}

HRESULT QelAppBase::Initialise(uint32_t)
{
    return 0;
}

HRESULT QelAppBase::Shutdown()
{
    return 0;
}

}  // namespace QelHelp
