/*
 * Creates objects by class id through the object manager, keeping failure reports from repeating.
 */
#include "XRm/XRmObjects.h"

#include "XBase/QelAssert.h"
#include "XBase/QelmoImpl.h"

#include <set>
#include <string>

QelPtr<IXUnknown> XRmObjects::CreateObject(const GUID& clsid, const char* pszClass)
{
    QelPtr<IXUnknown> pObject(Qelmo::Get()->CreateObject(clsid));
    if (!pObject) {
        static std::set<std::string> s_reported;
        // The insert succeeds only for a name not yet in the set, which lasts between calls.
        if (s_reported.insert(pszClass).second) {
            const std::string report = std::string("Class ") + pszClass + " is not registered";
            QelAssertFailed(__FILE__, __LINE__, report.c_str());
        }
    }
    return pObject;
}
