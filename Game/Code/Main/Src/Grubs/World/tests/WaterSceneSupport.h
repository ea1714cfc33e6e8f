#pragma once
// The water tests' world: a basin in a landscape built in code, the water manager over it, the
// logical generator, and the update as the game drives it (prepare, then step).

#include "Grubs/tests/WaterTestSupport.h"

#include "Landscape/tests/LandscapeTestSupport.h"

#include <gtest/gtest.h>


namespace WaterTest {

// 256 x 128 pixels at 0.5 units a pixel (128 x 64 world units, simulation units alike): ground
// from row 100 (y 14 and below) and walls of columns 0-39 and 216-255 from row 40 (y 44): a basin
// from x 20 to 108.
inline bool BasinLand(int nColumn, int nRow)
{
    return nRow >= 100 || ((nColumn < 40 || nColumn >= 216) && nRow >= 40);
}

template <class T = DynamicWaterMan>
class WaterWorldTest : public ::testing::Test
{
protected:
    void SetUp() override { MakeLand(&BasinLand); }

    template <typename IsLand>
    void MakeLand(const IsLand& isLand)
    {
        BaseLandscape& landscape = *land.landscape;
        landscape.CreateLandscape(0, 256, 128, false, false, false);
        LandscapeTest::BuildPixels(landscape.GetSpanArray(), 256, 128, isLand);
        landscape.GetSpanArray().CopyTo(&landscape.GetWaterSpanArray());
    }

    T& water() { return *scope.water; }

    // One update as DynamicWaterPC makes it, without the worker: whether a step ran.
    bool Update()
    {
        clock += 33;
        const bool bStepped = water().PrepareStep(clock);
        if (bStepped) water().Step();
        return bStepped;
    }
    void Run(uint32_t uUpdates)
    {
        for (uint32_t i = 0; i < uUpdates; ++i) Update();
    }

    LandscapeTest::LandscapeScope land;
    LogicalTasks tasks;
    WaterScope<T> scope;
    uint32_t clock = 0;
};

}  // namespace WaterTest
