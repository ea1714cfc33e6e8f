/*
 * Opens bridges and keeps one handle in a function-local static, which Open replaces, GetGlobal
 * copies and ReleaseGlobal drops.
 */
#include "QelPlatform/Bridge.h"

#include "XBase/QelAssert.h"

namespace QelPlatform {

namespace {

// Released by its exit-time destructor at the latest.
Handle<BridgeImpl>& GlobalBridge()
{
    static Handle<BridgeImpl> s_Bridge;
    return s_Bridge;
}

}  // namespace

Bridge Bridge::Open(const Matron& matron, const char* pszName)
{
    if (!matron) {
        QelAssertFailed(__FILE__, __LINE__, "Matron != 0");
        GlobalBridge().Release();
        return Bridge();
    }
    const Handle<BridgeImpl> bridge = BridgeImpl::Create(matron.GetImpl(), pszName);
    matron.GetImpl()->AddMethod(bridge);
    bridge->Start();
    // Stored last: while the new bridge is added to the matron and started, GetGlobal still
    // answers the previous one.
    GlobalBridge() = bridge;
    return Bridge(bridge);
}

Bridge Bridge::GetGlobal()
{
    return Bridge(GlobalBridge());
}

void Bridge::ReleaseGlobal()
{
    GlobalBridge().Release();
}

}  // namespace QelPlatform
