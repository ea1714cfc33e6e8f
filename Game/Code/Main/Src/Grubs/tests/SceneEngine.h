#pragma once
// The engine with the classes of the scene graph, the OpenGL renderer (its render context among
// them), the particle effects, the resource descriptors and the game's custom-draw node, for the
// tests that make scene-graph objects and actions by class id or read bundles of meshes. It starts
// with the first such test suite and runs until all tests have run, so the suites that need it
// share one start.
//
// From its start on, death tests run their child as a new run of the program (gtest's
// "threadsafe" style): a forked child would exit with the engine running.

namespace GrubsTest {

void UseSceneEngine();

}  // namespace GrubsTest
