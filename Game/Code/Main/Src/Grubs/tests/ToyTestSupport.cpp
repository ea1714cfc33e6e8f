/*
 * Builds a small toy environment for a test and takes it down in reverse. Registering the classes
 * comes first, then reading the groups from the test's text, then making the toy manager, because
 * each stage rests on the one before. The scope objects share the process-wide object manager, the
 * toy manager instance and Property::g_Mode, so their lifetimes should not overlap.
 */
#include "ToyTestSupport.h"

#include "Grubs/Flow/Property.h"
#include "Grubs/Game/BaseMesh.h"
#include "Grubs/Game/BaseParticleEffect.h"
#include "Grubs/FrontEnd/ToyCamera.h"
#include "Grubs/FrontEnd/ToyCursor.h"
#include "Grubs/FrontEnd/ToyGrub.h"
#include "Grubs/FrontEnd/ToyGrubPoser.h"
#include "Grubs/FrontEnd/ToyLight.h"
#include "Grubs/FrontEnd/ToyMesh.h"
#include "Grubs/FrontEnd/ToyParticle.h"
#include "Grubs/FrontEnd/ToyLocator.h"

#include "XBase/QelmoImpl.h"
#include "XBase/XMemStorage.h"

namespace GrubsTest {

// Carries the class id of the plain moody toy, so what asks for that id can be given this class
// instead.
GRUBS_IMPLEMENT_TASK_CLASS(LoggingToy, ToyMoody, XEntityClass, &CLSID_ToyMoody);

void LoggingToy::Activate(bool bRestart)
{
    // Logged ahead of the base call, so whatever the base logs in turn follows this entry.
    LogCall(std::string("Activate ") + GetGID());
    ToyMoody::Activate(bRestart);
}

void LoggingToy::Deactivate(bool bReleaseSound)
{
    LogCall(std::string("Deactivate ") + GetGID());
    ToyMoody::Deactivate(bReleaseSound);
}

HRESULT LoggingToy::CustomCommand(const char* pszCommand, const char*)
{
    // A null command is logged as an empty name. The command ends here with S_OK: the base class
    // is not called.
    LogCall(std::string(pszCommand ? pszCommand : "") + " " + GetGID());
    return S_OK;
}

namespace {

QelClass* const kToyClasses[] = {&ToyMan::c_class,     &ToyBase::c_class,   &ToyPositioned::c_class,
                                 &ToyMoody::c_class,   &ToyLocator::c_class, &ToyCursor::c_class,
                                 &ToyCamera::c_class,  &ToyLight::c_class,   &ToyMesh::c_class,
                                 &ToyGrubPoser::c_class, &ToyGrub::c_class, &ToyParticle::c_class,
                                 // What the mesh, creature and particle toys make.
                                 &BaseMesh::c_class,     &BaseParticleEffect::c_class};

}  // namespace

ToyClassScope::ToyClassScope(bool bLoggingMoods) : m_bLoggingMoods(bLoggingMoods)
{
    for (QelClass* pClass : kToyClasses) Qelmo::Get()->RegisterClass(pClass);
    // Registered after the list, which already holds the plain moody toy under the same id.
    if (bLoggingMoods) Qelmo::Get()->RegisterClass(&LoggingToy::c_class);
}

ToyClassScope::~ToyClassScope()
{
    if (m_bLoggingMoods) Qelmo::Get()->UnregisterClass(&LoggingToy::c_class);
    for (QelClass* pClass : kToyClasses) Qelmo::Get()->UnregisterClass(pClass);
}

ToyScope::ToyScope(const std::string& groups, Mode eMode, const char* pszBackground, bool bLoggingMoods)
    : m_classes(bLoggingMoods), m_pGroups(new ResourceGroupMan())
{
    Load(groups);
    // The caller's mode is put back once the manager exists, so the logical mode lasts just for
    // the creation.
    const uint32_t uMode = Property::g_Mode;
    Property::g_Mode = Property::kMode_Logical;
    if (eMode == kMatch) {
        ToyMan::Create(pszBackground);
    } else {
        ToyMan::CreateForFrontEnd();
    }
    Property::g_Mode = uMode;
}

ToyScope::~ToyScope()
{
    // The manager goes while its groups and classes still exist; m_classes, declared first, is
    // destroyed last.
    ToyMan::Kill();
    m_pGroups = nullptr;
}

HRESULT ToyScope::Load(const std::string& groups)
{
    std::string block = groups;
    const QelPtr<XStaticStream> pStream = XStaticStream::Create(block.data(), static_cast<uint32_t>(block.size()));
    return m_pGroups->LoadScriptLibrary(pStream, "scripts:/Scripts/Test.txt");
}

}  // namespace GrubsTest
