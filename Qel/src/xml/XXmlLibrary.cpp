/*
 * Holds the XML library's unit, log context, module and tagging flag as file-wide objects and
 * hands their addresses to the start-up and class registries, which is why they have static
 * lifetime.
 */
#include "xml/XXmlLibrary.h"

#include "xml/XXmlObjectIn.h"
#include "xml/XXmlObjectOut.h"

#include "XBase/QelClassManager.h"
#include "XBase/StaticSettings.h"

namespace {

XUnitContext g_xmlContext;

XUnit g_xmlUnit = {kXXmlUnitName, nullptr, nullptr, &UNITID_XXml, 0, &g_xmlContext, 0, 0};

XModule g_xmlTagging("XXml_tagging", &XXmlTaggingModule, nullptr, 0, &g_xmlUnit);

bool g_bXmlTaggingEnabled = false;

}  // namespace

void RegisterXXmlUnit()
{
    XAutoInit::RegisterUnit(&g_xmlUnit);
    XAutoInit::RegisterModule(&g_xmlTagging);
}

XUnit* GetXXmlUnit()
{
    return &g_xmlUnit;
}

XUnitContext& GetXXmlUnitContext()
{
    return g_xmlContext;
}

void XXmlRegisterClasses()
{
    QelClassManager::RegisterClass(&XXmlObjectOut::c_class);
    QelClassManager::RegisterClass(&XXmlObjectIn::c_class);
}

HRESULT XXmlTaggingModule()
{
    // Starting from 0 makes a setting that is not there count as off.
    int32_t nEnabled = 0;
    GetStaticSetting("XXml.TaggingEnabled", &nEnabled);
    g_bXmlTaggingEnabled = nEnabled != 0;
    return S_OK;
}

bool XXmlIsTaggingEnabled()
{
    return g_bXmlTaggingEnabled;
}
