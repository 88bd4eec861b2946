// kivoMath: the mathematical constants the whole library shares, so that
// every angle conversion and every curve works with one value of pi. Each
// user keeps its own order of operations (x * PI / 180 is not always
// x * DEGREE): these are values, not formulas.
#ifndef KIVO_MATH_H
#define KIVO_MATH_H

namespace kivoMath {

// pi in double precision, the value every angle of a drawing is turned with.
const double PI = 3.14159265358979323846;
// A full turn in radians (exactly 2 * PI).
const double TWO_PI = 2 * PI;
// Radians per degree, as the one quotient PI / 180.
const double DEGREE = PI / 180;

} // namespace kivoMath

#endif
