// One camera position of an animation, as the key-frame block of a document holds it.
#pragma once

#include <cstdint>

#include "geometry/Matrix.h"
#include "store/StoreTypes.h"

struct KeyframeRecord {
    std::int16_t steps = 0;      // steps from the previous key frame to this one
    std::int16_t projection = 0; // 0 perspective, any other value parallel
    double elevation = 0.0;
    double azimuth = 0.0;
    double roll = 0.0;
    double eyeDistance = 0.0;
    double scale = 0.0;
    double frontDistance = 0.0;
    double backDistance = 0.0;
    PointRecord target{};
    Vector4 direction{};
    Vector4 up{};
    Vector4 eyeOffset{};
};

// Record 0 is the base camera, so the block holds at most 199 key frames.
inline constexpr int kKeyframeBlockSize = 200;
