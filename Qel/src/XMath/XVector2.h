#pragma once
// The 2-D float vector: a plain record, copied by value.

struct XVector2f
{
    float x, y;

    // Scales the vector to unit length. A zero vector reports the check and comes out non-finite.
    XVector2f& Normalize();
};
