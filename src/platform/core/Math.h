// Vector and colour types shared by the engine and the game.
#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fq {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Quaternion = glm::quat;

/// A colour of four floats from 0 to 1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

/// Two vectors count as equal when their squared distance is below 1e-10.
inline bool NearlyEqual(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
inline bool NearlyEqual(const Vector2& a, const Vector2& b) {
    const Vector2 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

/// The engine's approximate float equality: equal within a millionth of the larger magnitude
/// (and within eight of the smallest floats near 0).
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

/// The nearest whole number, ties to the even one (2.5 gives 2, 3.5 gives 4), whatever the
/// floating-point rounding mode. Not-a-number gives 0; values beyond int's range its limits.
inline int RoundToInt(float value) {
    if (std::isnan(value)) return 0;
    const double v = value;
    double r = std::floor(v + 0.5);
    if (r - v == 0.5 && std::fmod(r, 2.0) != 0) r -= 1;   // a tie rounded up to an odd number
    r = std::clamp(r, static_cast<double>(std::numeric_limits<int>::min()),
                   static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(r);
}

/// A rotation about the z axis by `degrees`.
inline Quaternion RotationZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), Vector3(0, 0, 1));
}
/// The z angle of a rotation, in degrees (-180..180].
inline float AngleZ(const Quaternion& q) {
    return glm::degrees(std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)));
}

} // namespace fq
