#pragma once
// What the dynamic water asks of its drawing and sound: the water's render objects, its ring of
// three geometry slots and its looping sound implement it as the class CLSID_WaterPresentation.
// The water manager creates it by class identifier in its start; without such a class the water
// simulates, answers its queries and keeps its sound values the same, and is neither drawn nor
// heard.
//
// Threads: BuildGeometry runs under the water lock, on the worker after every step or on the main
// thread while the simulation is paused; every other operation runs on the main thread.

#include "Grubs/World/Droplet.h"

#include "XBase/IXUnknown.h"
#include "XMath/XVector2.h"

#include <cstdint>

namespace QelScript {
class Datum;
}

inline constexpr GUID CLSID_WaterPresentation = QelMakeGuid("{13E310C4-E91E-42F2-A024-C89D4A8B1509}");
inline constexpr GUID IID_IWaterPresentation = QelMakeGuid("{67C04B32-C154-4A9F-A890-74E13E96C3BE}");

// How simulation space maps to the world, and the style's drawing constants.
struct WaterPresentationSetup
{
    float fScale;               // world units per simulation unit
    float fOffset;              // x_world = scale x_sim - offset
    float fFrontScale;
    float fBlurScaleModifier;
    const QelScript::Datum* pSettings;  // "scripts:/scripts/Water.txt", null when it did not load
};

// The droplets of one finished step: the current buffer and each droplet's neighbour mask (bit
// set: that neighbour cell holds water; 0xFF enclosed).
struct WaterGeometrySource
{
    const Droplet* pDroplets;
    const uint8_t* pNeighbourMasks;
    uint32_t uCount;
};

class IWaterPresentation : public IXUnknown
{
public:
    // The manager's start, after its first reset: render passes, render objects, the sound.
    virtual void StartPresentation(const WaterPresentationSetup& setup) = 0;
    // The end of every preparation: the slot the last step completed goes under the water node.
    virtual void HandOverRingSlot() = 0;
    // Writes the next ring slot from the droplets.
    virtual void BuildGeometry(const WaterGeometrySource& source) = 0;
    // A reset: every geometry set draws nothing.
    virtual void ClearGeometry() = 0;
    // Every update, after the previous step has finished: the sound's world position, and its
    // intensity and volume, each already clamped to 0 .. 0.99.
    virtual void UpdateSound(const XVector2f& position, float fIntensity, float fVolume) = 0;
};
