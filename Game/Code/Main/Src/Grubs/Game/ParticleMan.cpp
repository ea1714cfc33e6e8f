/*
 * Registers the service class; the instance holding the shared pointer clears it when destroyed,
 * so a rejected second one leaves it alone.
 */
#include "Grubs/Game/ParticleMan.h"

#include "XBase/QelAssert.h"

QEL_IMPLEMENT_TASK_CLASS(ParticleMan, Service, XServiceClass, &CLSID_ParticleMan);

ParticleMan::ParticleMan()
{
    QELASSERT(c_pTheInstance == 0);
    if (!c_pTheInstance) c_pTheInstance = this;
}

ParticleMan::~ParticleMan()
{
    if (c_pTheInstance == this) c_pTheInstance = nullptr;
}
