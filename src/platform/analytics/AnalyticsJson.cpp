/*
 * Builds an ordered JSON object from named, typed values and dumps JSON without line breaks, which
 * keeps one event on one line.
 */
#include "platform/analytics/AnalyticsJson.h"

namespace fq {

OrderedJson ParametersToJson(const AnalyticsParameters& parameters) {
    OrderedJson out = OrderedJson::object();
    for (const AnalyticsParameter& p : parameters)
        std::visit([&](const auto& v) { out[p.name] = v; }, p.value);
    return out;
}

std::string DumpCompact(const OrderedJson& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace fq
