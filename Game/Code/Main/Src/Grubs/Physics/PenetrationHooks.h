#pragma once
// The penetration hooks: after a sweep, each turns the pixel samples its pair test kept into a
// few penetration records. Each starts the record buffer afresh; all but HookCompiledCompiled
// lower the pending hook count at the end.
//
// The hooks that take few records use the first, last and middle samples (indices 0, n - 1 and
// n / 2, the first min(n, 3) of them). A compiled shape's normal comes from its normal map
// (ShapePose::GetNormalAngle) as the outward direction (cos phi, sin phi).

class PhysicsMan;

// One record per chosen sample at its world point, normal from the circle's centre towards it.
void HookCircleLandscape(PhysicsMan& man);
// The first sample and, with two or more, the last: the landscape's normal there, or the
// direction from the box's centre when the landscape has none.
void HookBoxLandscape(PhysicsMan& man);
// Chosen samples at the middle of their rows: the landscape's normal, or the shape's own where
// the landscape's vanishes.
void HookCompiledLandscape(PhysicsMan& man);
// Chosen samples: the reference shape's normal.
void HookCompiledCompiled(PhysicsMan& man);
// Every kept sample: the box's faces, or the shape's normal at the box's corners.
void HookCompiledBox(PhysicsMan& man);
