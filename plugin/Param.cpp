// The rounding of host floats to stored parameter values.
#include "plugin/Param.h"

#include <cmath>

int Param::Quantise(float x, int scale)
{
    // Stored in a float first: with -ffloat-store (the i386 build) that drops
    // the x87 excess precision of the product.
    float product = x * static_cast<float>(scale);
    return static_cast<int>(std::floor(static_cast<double>(product) + 0.5));
}
