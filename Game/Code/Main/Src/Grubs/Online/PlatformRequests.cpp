#include "Grubs/Online/PlatformRequests.h"

#include "QelPlatform/Matron.h"

namespace Platform {

void SetNamedValue(const char* pszName, const char* pszValue)
{
    QelPlatform::DataPage page = QelPlatform::Matron::CreateRootPage("TargetSetNamedValue");
    page.Set("Name", pszName);
    page.Set("Value", pszValue);
    QelPlatform::Matron::Post(page);
}

void SetNamedValue(const QelPlatform::Gamer&, const char* pszName, const char* pszValue)
{
    SetNamedValue(pszName, pszValue);
}

}  // namespace Platform
