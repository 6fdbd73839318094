// Saved cameras of a drawing (named views) and the drawing's light records.
#pragma once

#include <array>
#include <cstdint>

#include "store/StoreTypes.h"

class CTarvView;

// One saved camera; the name is NUL-terminated, 21 characters at most.
struct NamedView {
    std::int16_t projection = 0; // 0 perspective, 1 parallel
    double scale = 1.0;
    double elevation = 0.0;
    double azimuth = 0.0;
    double roll = 0.0;
    PointRecord target{0.0, 0.0, 0.0, 1.0};
    PointRecord eyeOffset{0.0, 0.0, 0.0, 1.0};
    double depthValue = 0.0; // the view's back distance
    double stepValue = 0.0;  // the view's front distance
    std::array<char, 22> name{};
};

inline constexpr int kMaxNamedViews = 16;

// A light of the drawing: on flag, two angles (radians) and intensity (0 to 1).
struct DocumentLight {
    std::int16_t on = 0;
    float angle1 = 0.0f;
    float angle2 = 0.0f;
    float intensity = 1.0f;
};

// Fills a record from a view's camera and a typed name (cut to 21 characters).
NamedView NamedViewFromCamera(const CTarvView& view, const char* name);
