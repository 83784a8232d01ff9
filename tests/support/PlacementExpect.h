/*
 * Tolerance checks for positions, rotations and Euler angles, for use inside EXPECT_TRUE or
 * ASSERT_TRUE. Each returns a gtest AssertionResult, so a failure prints the values or the size of
 * the difference rather than just false.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace placement {

inline std::string Text(glm::vec3 v) {
    std::ostringstream out;
    // Nine significant digits are enough to tell any two different floats apart.
    out.precision(9);
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

inline ::testing::AssertionResult VecNear(glm::vec3 actual, glm::vec3 expected,
                                          float tolerance = 1e-4f) {
    const glm::vec3 gap = glm::abs(actual - expected);
    // The limit applies per component, not to the distance. A NaN fails every comparison, so it is
    // reported as a mismatch.
    if (gap.x <= tolerance && gap.y <= tolerance && gap.z <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << Text(actual) << ", expected "
                                         << Text(expected) << " (within " << tolerance << ")";
}

// Compares what the rotations do to the three axes, so q and -q count as the same rotation.
inline ::testing::AssertionResult RotationNear(glm::quat actual, glm::quat expected,
                                               float tolerance = 1e-4f) {
    // For a small turn about one coordinate axis, the gap is roughly the angle in radians, so the
    // default 1e-4 allows about 0.006 degrees.
    float worst = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        glm::vec3 unit(0.0f);
        unit[axis] = 1.0f;
        const glm::vec3 gap = glm::abs(actual * unit - expected * unit);
        worst = std::max({worst, gap.x, gap.y, gap.z});
    }
    if (worst <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rotations differ by " << worst << " on an axis";
}

// Euler angles read back in [0, 360); 359.99 and 0.01 are 0.02 apart.
inline ::testing::AssertionResult AnglesNear(glm::vec3 actual, glm::vec3 expected,
                                             float toleranceDegrees = 1e-2f) {
    for (int axis = 0; axis < 3; ++axis) {
        // 350 against 10 leaves 340, and the shorter way round is 20; 725 against 5 leaves 720,
        // which fmod reduces to 0. Axes are compared one by one, so (180, 0, 180) and (0, 180, 0)
        // differ although they describe the same rotation.
        const float gap = std::fmod(std::fabs(actual[axis] - expected[axis]), 360.0f);
        if (std::min(gap, 360.0f - gap) > toleranceDegrees) {
            return ::testing::AssertionFailure()
                   << "angles " << Text(actual) << ", expected " << Text(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace placement
