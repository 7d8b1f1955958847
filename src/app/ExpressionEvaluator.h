// Reads and writes what script expressions name: described fields of components, records, lists,
// references and shared assets; object properties; the saved game; the clock and the scenes.
#pragma once
#include <string>
#include <vector>

#include "app/Expression.h"
#include "platform/core/Describe.h"

namespace fq {

class GameObject;
class Component;

/// What went wrong while evaluating; `unknownName` marks a name that matched nothing.
struct EvalFailure {
    std::string message;
    bool unknownName = false;
};

class ExpressionEvaluator {
public:
    /// The value of `e` as JSON: objects read as their name, components as their described fields,
    /// references as the target's name or null, enums as their names, vectors as {"x","y"[,"z"]}.
    bool Get(const Expression& e, Json& out, EvalFailure& failure);
    /// Writes `value` where `e` points (fields through their described type, object properties,
    /// enabled flags, the time scale). Setting an object's position moves its body with it at the
    /// next physics step.
    bool Set(const Expression& e, const Json& value, EvalFailure& failure);
    /// An operand: JSON when the text is JSON, else the value of the expression, else (a plain word
    /// that names nothing) the word as a text, so enum names can be written bare.
    bool Operand(const std::string& text, Json& out, EvalFailure& failure);
    /// Runs the operation named by the last member of `target` ("GameCtrl.RestartLevel") on the
    /// component (or the first component of the object) that the rest names.
    bool Call(const Expression& target, const std::vector<Json>& args, Json& result, EvalFailure& failure);
    /// The object a selector means.
    GameObject* FindObject(const ObjectSelector& selector, EvalFailure& failure);

    /// Every live object that the selector means, active ones first.
    static std::vector<GameObject*> Candidates(const ObjectSelector& selector, bool activeOnly);
};

} // namespace fq
