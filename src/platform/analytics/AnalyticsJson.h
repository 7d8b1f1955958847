// Analytics parameters as JSON, in the order they were given (shared by the local event log and
// the recording double, so both show events the same way).
#pragma once
#include <nlohmann/json.hpp>
#include <string>

#include "platform/analytics/AnalyticsServices.h"

namespace fq {

using OrderedJson = nlohmann::ordered_json;

/// {"Level_Name": "1", "Highscore": 120}: a later parameter of the same name replaces the earlier.
OrderedJson ParametersToJson(const AnalyticsParameters& parameters);
/// Compact JSON text that never fails: bytes that are not UTF-8 are replaced.
std::string DumpCompact(const OrderedJson& json);

} // namespace fq
