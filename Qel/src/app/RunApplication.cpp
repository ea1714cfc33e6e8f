/*
 * Enters the loop after a successful start, but calls Exit either way.
 */
#include "app/RunApplication.h"

#include "app/QelAppBase.h"

namespace QelHelp {

HRESULT RunApplication(QelAppBase& app)
{
    const HRESULT hrStart = app.Start();
    if (XSUCCEEDED(hrStart)) app.Run();
    app.Exit();
    return hrStart;
}

}  // namespace QelHelp
