// The numeric functions that macros and number fields both compute.
#include "macro/NumericFunctions.h"

#include <cmath>
#include <cstdint>

namespace {

// Computes the numeric functions selected by their function-table codes, with angles in degrees at
// the interface and radians inside. SharedFunctionArguments decides which codes count as shared
// and how many values x must hold, and ComputeNumericFunction does the arithmetic. Both switches
// must list the same codes. No state is kept between calls.
constexpr double kPi = 3.1415926535898;
constexpr double kDegreesPerRadian = 57.295779513082195;

} // namespace

int TruncToInt16(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The remainder is taken first so that the conversion to long long stays in range for huge
    // values.
    const double wrapped = std::fmod(std::trunc(value), 65536.0);
    // The mask keeps the low 16 bits, also for negatives: 40000 comes out as -25536, 70000 as 4464
    // and -2.7 as -2.
    const auto bits = static_cast<std::uint16_t>(static_cast<long long>(wrapped) & 0xFFFF);
    return static_cast<std::int16_t>(bits);
}

int SharedFunctionArguments(int code)
{
    switch (code) {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 13:
    case 14:
    case 15:
    case 17:
    case 20:
    case 21:
    case 23:
    case 26:
    case 27:
    case 28:
    case 29:
    case 31:
        return 1;
    case 34:
        return 2;
    default:
        return 0;
    }
}

bool IsSharedNumericFunction(int code)
{
    return SharedFunctionArguments(code) != 0;
}

// On false, result is left untouched.
bool ComputeNumericFunction(int code, const double* x, double& result)
{
    const double radians = x[0] * kPi / 180.0;
    switch (code) {
    case 1:
        result = std::fabs(x[0]);
        return true;
    case 2:
        if (x[0] < -1.0 || x[0] > 1.0)
            return false;
        result = std::acos(x[0]) * 180.0 / kPi;
        return true;
    case 5:
        if (x[0] < -1.0 || x[0] > 1.0)
            return false;
        result = std::asin(x[0]) * 180.0 / kPi;
        return true;
    case 6:
        result = std::atan(x[0]) * 180.0 / kPi;
        return true;
    case 7:
        result = std::cos(radians);
        return true;
    case 13:
        // The hyperbolic functions take degrees too: 180 gives cosh(pi), about 11.59.
        result = std::cosh(radians);
        return true;
    case 14:
        result = std::sinh(radians);
        return true;
    case 15:
        result = std::tanh(radians);
        return true;
    case 17:
        result = TruncToInt16(x[0]);
        return true;
    case 20:
    case 21:
        if (x[0] <= 0.0)
            return false;
        result = code == 20 ? std::log(x[0]) : std::log10(x[0]);
        return true;
    case 23:
        // Halves go upwards: 2.5 gives 3 and -2.5 gives -2.
        result = std::floor(x[0] + 0.5);
        return true;
    case 26:
        // Zero gives 1.
        result = x[0] < 0.0 ? -1.0 : 1.0;
        return true;
    case 27:
        result = std::sin(radians);
        return true;
    case 28:
        result = x[0] * x[0];
        return true;
    case 29:
        if (x[0] < 0.0)
            return false;
        result = std::sqrt(x[0]);
        return true;
    case 31:
        result = std::tan(radians);
        return true;
    case 34: {
        // x[0] is the horizontal part and x[1] the vertical one. atan2 returns negative angles
        // below the axis, so a full turn is added: (0, -1) goes from -90 to 270 degrees.
        double angle = std::atan2(x[1], x[0]);
        if (angle < 0.0)
            angle += 2.0 * std::acos(-1.0);
        result = angle * kDegreesPerRadian;
        return true;
    }
    default:
        return false;
    }
}
