// Complex arithmetic, polar form and the parallel combination with its open-circuit guard.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Complex.h"

namespace {

// Checks CComplex and Parallel against values worked out by hand. Results that are exact in binary
// are compared for equality, while quotients and polar conversions get a tolerance. Angles are in
// degrees, zero has phase 0, and the negative real axis gives +180.
TEST(ComplexTest, PhaseQuadrantsAndPolar) {
    struct Case {
        double re, im, degrees;
    } cases[] = {{0, 0, 0}, {-1, 0, 180}, {0, -1, -90}, {1, 1, 45}, {-1, -1, -135}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(CComplex(c.re, c.im).Phase(), c.degrees) << c.re << "," << c.im;

    CComplex p;
    p.SetPolar(2, 90);
    // The cosine of 90 degrees is not exactly zero in floating point, hence the tolerance.
    EXPECT_NEAR(p.Re(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(p.Im(), 2.0);
    EXPECT_DOUBLE_EQ(CComplex(3, -4).Magnitude(), 5.0);
}

TEST(ComplexTest, Arithmetic) {
    const CComplex a(1, 2), b(3, -1);
    EXPECT_EQ(a + b, CComplex(4, 1));
    EXPECT_EQ(a - b, CComplex(-2, 3));
    // (1+2i)(3-i) = 3 - i + 6i + 2 = 5+5i.
    EXPECT_EQ(a * b, CComplex(5, 5));
    EXPECT_EQ(a * 2.0, CComplex(2, 4));
    EXPECT_EQ(-a, CComplex(-1, -2));
    const CComplex q = (a * b) / b;
    EXPECT_DOUBLE_EQ(q.Re(), 1.0);
    EXPECT_DOUBLE_EQ(q.Im(), 2.0);

    CComplex c = a;
    c *= b;
    EXPECT_EQ(c, CComplex(5, 5));
    c /= b;
    EXPECT_DOUBLE_EQ(c.Re(), 1.0);
    EXPECT_DOUBLE_EQ(c.Im(), 2.0);
    c += b;
    c -= CComplex(1, 1);
    // From 1+2i, adding 3-i gives 4+i, and taking off 1+i leaves 3.
    EXPECT_DOUBLE_EQ(c.Re(), 3.0);
    EXPECT_DOUBLE_EQ(c.Im(), 0.0);
    c.Scale(-0.5);
    // Negative zero compares equal to zero, so the sign of the zero is not tested.
    EXPECT_EQ(c, CComplex(-1.5, -0.0));
}

TEST(ComplexTest, DivisionByZeroFollowsIeee) {
    const CComplex r = CComplex(1, 0) / CComplex(0, 0);
    EXPECT_TRUE(std::isinf(r.Re()) || std::isnan(r.Re()));
    EXPECT_TRUE(std::isnan(r.Im()) || std::isinf(r.Im()) || r.Im() == 0.0);
}

TEST(ComplexTest, Parallel) {
    // Expected values follow a*b/(a+b): 8 with 8 gives 64/16 = 4, and 3+4i with 3-4i gives 25/6.
    // Where the sum is zero, as with 5i and -5i or two zeros, the division is replaced by 1000000
    // in both parts.
    struct Case {
        CComplex a, b, expected;
    } cases[] = {
        {{8, 0}, {8, 0}, {4, 0}},
        {{0, 5}, {0, -5}, {1000000.0, 1000000.0}},  // cancelling reactances: open circuit
        {{10, 0}, {0, 0}, {0, 0}},                  // short circuit wins
        {{0, 0}, {0, 0}, {1000000.0, 1000000.0}},
        {{3, 4}, {3, -4}, {25.0 / 6.0, 0}},
    };
    for (const Case& c : cases) {
        const CComplex r = Parallel(c.a, c.b);
        EXPECT_NEAR(r.Re(), c.expected.Re(), 1e-12) << c.a.Re() << "," << c.a.Im();
        EXPECT_NEAR(r.Im(), c.expected.Im(), 1e-12) << c.a.Re() << "," << c.a.Im();
    }
}

}  // namespace
