#pragma once
// A task object's block as a snapshot holds it, and the round trip every gadget's and helper's
// block makes: restored into the object (itself or another of its kind) it reads every byte, the
// check after it reports nothing, and the object then saves the same bytes again. Outside the
// fixtures' namespace, so that every gadget test reaches them whatever its fixture.

#include "Grubs/Game/TaskObject.h"

#include "XBase/QelAssertCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Every byte of the block written: a byte the object leaves out shows as 0xAB.
inline std::vector<uint8_t> SavedBlock(const TaskObject& object)
{
    std::vector<uint8_t> block(object.GetDataSize(), 0xAB);
    EXPECT_EQ(object.SaveLiveData(block.data()), block.size());
    return block;
}

// The reports the capture holds before the restore are dropped.
inline void ExpectRoundTrip(TaskObject& target, const std::vector<uint8_t>& block, QelAssertCapture& asserts)
{
    ASSERT_EQ(target.RestoreLiveData(block.data()), block.size());
    asserts.Clear();
    target.OnPostRestore();
    EXPECT_EQ(asserts.Count(), 0u) << "a sound block restores without a report";
    EXPECT_EQ(SavedBlock(target), block);
}
