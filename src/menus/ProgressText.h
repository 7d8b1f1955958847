// The loading displays' percentage rule: the whole part of progress × 100, then "%".
#pragma once
#include <string>

namespace fq {

/// 0.9 → "90%", 0.456 → "45%" (cut off, never rounded); below 0 or not a number → "0%".
inline std::string ProgressText(float progress) {
    // Float arithmetic on purpose: 0.9f × 100 is exactly 90 in float, 89.99… in double.
    const float percent = progress * 100.0f;
    const int whole = percent >= 0 ? (percent < 1e9f ? static_cast<int>(percent) : 1000000000) : 0;
    return std::to_string(whole) + "%";
}

} // namespace fq
