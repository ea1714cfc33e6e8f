#pragma once
// The application base: the root of the engine's application classes
// (QelAppBase > Qel3dAppBase > QelTaskAppBase > the game's application). It names the
// application, owns the file search path and drives the application's life:
//
//   construct > Start (name, search path, Initialise) > Run (the main loop) > Exit (Shutdown)
//   > destroy
//
// There is one application object per process (GetTheApp). It lives on the stack or inside the
// game's main function: AddRef and Release do nothing. While it lives, application messages sent
// with SendApplicationMessage (ApplicationMessages.h) reach its HandleMessage. Everything here
// runs on the main thread.

#include "XBase/IXStorage.h"
#include "XBase/QEL.h"
#include "XBase/QelClass.h"
#include "XBase/QelObject.h"
#include "XBase/QelPtr.h"
#include "XBase/XMultiStorage.h"
#include "XBase/XString.h"

class Message;

inline constexpr GUID IID_IXApplication = QelMakeGuid("{94563EB3-0BC7-4817-902E-3DD32E340C6F}");

class IXApplication : public IXUnknown
{
};

namespace QelHelp {

class QelAppBase : public QelObject<IXApplication, QEL::OnStackNoRefCnt>
{
    QEL_DECLARE_CLASS()

    // The product title, given to the object manager as the application name.
    static constexpr const char* kProductTitle = "Salvo";

    QelAppBase();
    ~QelAppBase() override;
    QelAppBase(const QelAppBase&) = delete;
    QelAppBase& operator=(const QelAppBase&) = delete;

    QEL_BEGIN_INTERFACE_MAP(QelAppBase)
        QEL_INTERFACE_ENTRY(IXApplication)
    QEL_END_INTERFACE_MAP()

    // The application of the process, or null.
    static QelAppBase* GetTheApp() { return s_pTheApp; }

    // Names the application, makes the search path (the default storage appended and primary)
    // and installs it as the default storage, then answers Initialise(1).
    HRESULT Start();
    // Shutdown, then the object manager's application name becomes "".
    void Exit();

    const XString& GetName() const { return m_Name; }
    IXMultiStorage* GetSearchPath() const { return m_pSearchPath; }
    IXStorage* GetStorage() const { return m_pStorage; }
    bool IsRunFromCdRom() const { return m_bRunFromCdRom; }

    // Opens a zip archive (a name ending in ".zip", any case) through the zip manager, or a
    // folder of the application's storage, and puts it in front of the search path. The open's
    // error when it fails; 0 otherwise.
    virtual HRESULT AddSearchPath(const char* pszName);
    // Appends the storage to the search path (true) or puts it in front (false).
    virtual HRESULT AddStorageToSearchPath(IXStorage* pStorage, bool bAppend);
    // Application messages; the base knows none and answers 0.
    virtual HRESULT HandleMessage(Message* pMsg);
    // The main loop; the base has none.
    virtual void Run() {}
    // The split-update setting for the task manager; the base has nothing to set up.
    virtual HRESULT Initialise(uint32_t uSplitUpdate);
    virtual HRESULT Shutdown();

protected:
    XString m_Name;
    QelPtr<IXMultiStorage> m_pSearchPath;
    QelPtr<IXStorage> m_pStorage;
    bool m_bRunFromCdRom = false;

private:
    static inline QelAppBase* s_pTheApp = nullptr;
};

}  // namespace QelHelp
