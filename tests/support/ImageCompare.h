// Golden image tests without Qt: a small PNG writer and reader, and the compare that writes
// the actual and a diff image on failure.
#pragma once

#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// 8-bit RGB, no interlace, rows unfiltered, deflate in stored blocks.
std::vector<std::uint8_t> EncodePng(const DCBitmap& bitmap);
// Reads only what EncodePng writes (any stored-block split); checks every length and CRC.
std::optional<DCBitmap> DecodePng(const std::vector<std::uint8_t>& bytes);

bool WritePng(const std::string& path, const DCBitmap& bitmap);
std::optional<DCBitmap> ReadPng(const std::string& path);

// Compares `actual` exactly with TARV_TEST_DATA/<golden>. On a mismatch (or a missing
// golden) writes <name>.actual.png and <name>.diff.png (differences red, the rest faint)
// into TARV_TEST_OUT. With TARV_UPDATE_GOLDENS=1 in the environment the golden is written
// instead and the test passes.
testing::AssertionResult MatchesGolden(const DCBitmap& actual, const std::string& golden);
// The same, allowing up to `pixels` pixels whose channels differ by at most `channelStep`
// (edge pixels of computed shading that rounding may move by a step).
struct GoldenTolerance {
    int channelStep = 0;
    std::size_t pixels = 0;
};
testing::AssertionResult MatchesGolden(const DCBitmap& actual, const std::string& golden,
                                       const GoldenTolerance& tolerance);
