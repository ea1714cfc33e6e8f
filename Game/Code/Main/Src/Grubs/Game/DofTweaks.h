#pragma once
// The depth-of-field and bloom tuning the smoke combination pass reads every frame. One record
// for the whole process: the effects manager copies its current preset over all 32 floats, the
// camera manager sets the first six fields from its camera tweaks, and the front end's
// background fills it from its own file while its settings are in force.
//
// Presentation only: nothing in the simulation reads it. Main thread only.

#include <array>

struct DofTweaks
{
    static constexpr int kFloatCount = 32;

    float SharpOffset = 1.0f;
    float DivScale = 20.0f;
    float DofVal = 8000.0f;
    float CamOff = 100.0f;
    float RearSaturation[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float FrontSaturation[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float FBCRBC[4] = {0.5f, 1.0f, 0.5f, 1.0f};
    float WaterColA[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float WaterColB[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float BloomThreshold[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    float BloomMult[4] = {0.5f, 0.5f, 0.5f, 0.0f};

    // The 32 floats in field order, as the effects manager's presets store them.
    std::array<float, kFloatCount> ToArray() const;
    void Assign(const std::array<float, kFloatCount>& values);
};

// The record every reader and writer shares.
extern DofTweaks g_DofTweaks;

// True while the front end's depth-of-field settings are in force; false until the front end
// sets it.
extern bool g_bFrontEndDofActive;
