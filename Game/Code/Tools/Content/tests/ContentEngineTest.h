#pragma once
// The tests that make scene objects need the engine as the content tool starts it: the program's
// global environment (ContentEngineEnvironment.cpp) registers the units and classes and starts the
// engine once, before the first test, and stops it after the last.

#include <gtest/gtest.h>

using ContentEngineTest = ::testing::Test;
