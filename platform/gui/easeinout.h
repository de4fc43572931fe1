#pragma once

// The fraction of a motion done at time t, from 0 to 1. The motion runs from t0 to t3: it speeds
// up evenly until t1, keeps its speed until t2 and slows down evenly until t3. Out-of-order ramp
// points are clamped into the motion; a motion without length jumps from 0 to 1 at t0.
double easeInOut(double t, double t0, double t1, double t2, double t3);
