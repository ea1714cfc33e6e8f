#pragma once
// The tangential impulse of a contact response: vt / Dt (0 without Dt), held within mu times the
// normal impulse j (negative where the bodies approach): below 0 no less than j mu, else no more
// than -j mu.

// Both bounds are taken and one is chosen, each as x86's maxss and minss take it (a bound that is
// not a number, or one equal to the quotient, leaves the quotient): the quotient's sign follows no
// pattern a branch predicts, and a missed branch here stalled every response behind it.
[[gnu::always_inline]] inline float FrictionImpulse(float vt, float Dt, float j, float mu)
{
    const float jt = Dt != 0.0f ? vt / Dt : 0.0f;
    const float fLow = j * mu;
    const float fHigh = -j * mu;
    const float fAtLeastLow = fLow > jt ? fLow : jt;
    const float fAtMostHigh = fHigh < jt ? fHigh : jt;
    return jt < 0.0f ? fAtLeastLow : fAtMostHigh;
}
