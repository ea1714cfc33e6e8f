/*
 * Holds the shared renderer pointer and the factory, both null at first; swapping the factory does
 * not affect an existing renderer.
 */
#include "Landscape/ILandscape3D.h"

ILandscape3D* g_pLodLand = nullptr;

namespace {

Landscape3DFactory g_landscape3DFactory = nullptr;

}  // namespace

Landscape3DFactory SetLandscape3DFactory(Landscape3DFactory factory)
{
    const Landscape3DFactory previous = g_landscape3DFactory;
    g_landscape3DFactory = factory;
    return previous;
}

Landscape3DFactory GetLandscape3DFactory()
{
    return g_landscape3DFactory;
}
