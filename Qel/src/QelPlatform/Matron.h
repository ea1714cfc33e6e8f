#pragma once
// QelPlatform::Matron: the public handle of the platform's root (Impl/MatronImpl.h), and the
// platform API around the one global matron, which the game side creates from its configuration
// file and updates once a frame. Game thread only.

#include "QelPlatform/DataPage.h"
#include "QelPlatform/Impl/MatronImpl.h"
#include "QelPlatform/Method.h"

namespace QelPlatform {

class Matron : public MethodHandle<MatronImpl>
{
public:
    using MethodHandle::MethodHandle;

    // ---- The global matron -----------------------------------------------------------------
    // A new matron of the configuration file ("scripts:/AppletConfig.txt"), started, in place of
    // the global one, which is released.
    static Matron Create(const char* pszFileName);
    // The global matron (null before Create and after ReleaseRoot).
    static Matron GetRoot();
    static void ReleaseRoot();
    // Its per-frame update, and the request to stop it; nothing without one.
    static void UpdateRoot();
    static void KillRoot();
    // A page of the kind from its dictionary; null without a matron or for an unknown kind.
    static DataPage CreateRootPage(const char* pszKind);
    // Moves the page to the worker and empties the handle; without a matron, or before it opened
    // or after it stopped, the page is released.
    static void Post(DataPage& page);
    // Moves the oldest game message of the kind into out; false when there is none.
    static bool TakeAppletPage(const char* pszKind, DataPage& out);

    // ---- This matron -----------------------------------------------------------------------
    DataPage CreatePage(const char* pszKind) const
    {
        return m_Impl ? DataPage(m_Impl->CreatePage(pszKind)) : DataPage();
    }
    bool IsAutoBridge() const { return m_Impl && m_Impl->IsAutoBridge(); }
};

}  // namespace QelPlatform
