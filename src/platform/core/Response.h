// Designer-bound responses: a button's click, a slider's change or a signal's listeners name an
// operation on a scene object; the loader checks that it exists.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Ref.h"

namespace fq {

class GameObject;

struct Response {
    Ref<GameObject> target;
    /// The component type that has the operation; empty: the first component that has it.
    std::string component;
    std::string operation;
    /// Arguments as JSON values (objects by name).
    Json args = Json::array();
    /// With `passValue`: the caller's value (a slider's value) is the argument instead.
    bool passValue = false;

    void Describe(Describer& d) {
        d.Field("target", target);
        d.Field("component", component);
        d.Field("operation", operation);
        d.Field("args", args);
        d.Field("passValue", passValue);
    }
};

struct ResponseList {
    std::vector<Response> responses;
    void Describe(Describer& d) { d.Field("responses", responses); }
    /// Runs every response in order; a missing target or operation logs one line and is skipped.
    void Invoke(const Json& value = nullptr) const;
    /// Logs one error per response whose operation does not exist; returns false if any.
    bool Check(const std::string& where) const;
    void Add(Ref<GameObject> target, std::string component, std::string operation);
    bool empty() const { return responses.empty(); }
};

} // namespace fq
