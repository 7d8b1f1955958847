/*
 * Runs and checks operations that are bound by name. Invoke and Check share one lookup, so a
 * response is checked by the same rules that later run it. Nothing found is kept: each call
 * searches the target's components again.
 */
#include "platform/core/Response.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace fq {

namespace {
// Null means that the object is gone or that no component passed both the type filter and the
// operation lookup; the first one that does wins.
Component* FindTarget(const Response& r, Operation& op) {
    GameObject* go = r.target.Get();
    if (!go) return nullptr;
    for (const auto& c : go->components()) {
        if (!r.component.empty() && !c->IsA(r.component)) continue;
        if (c->FindOperation(r.operation, op)) return c.get();
    }
    return nullptr;
}
} // namespace

void ResponseList::Invoke(const Json& value) const {
    // Copy: a response may change the list it belongs to.
    const std::vector<Response> copy = responses;
    for (const Response& r : copy) {
        if (!r.target) {
            if (r.target.WasSet()) continue;   // the object is gone: skipped silently
            Log::Warning("A response to " + r.operation + " has no target");
            continue;
        }
        Operation op;
        Component* c = FindTarget(r, op);
        if (!c) {
            Log::Error("No operation " + r.operation + " on " + r.target->name);
            continue;
        }
        std::vector<Json> args;
        // The caller's value replaces the stored arguments; stored ones that are not an array give
        // an empty list.
        if (r.passValue) args.push_back(value);
        else if (r.args.is_array()) args.assign(r.args.begin(), r.args.end());
        LoadContext ctx;
        ctx.source = r.target->name + "." + r.operation;
        op.invoke(c, args, ctx);
    }
}

bool ResponseList::Check(const std::string& where) const {
    bool ok = true;
    for (const Response& r : responses) {
        // Unset and destroyed targets do not fail the check; Invoke warns about the unset ones.
        if (!r.target) continue;
        Operation op;
        if (!FindTarget(r, op)) {
            Log::Error(where + ": no operation " + r.operation + " on " + r.target->name);
            ok = false;
        }
    }
    return ok;
}

void ResponseList::Add(Ref<GameObject> target, std::string component, std::string operation) {
    Response r;
    r.target = target;
    r.component = std::move(component);
    r.operation = std::move(operation);
    responses.push_back(std::move(r));
}

} // namespace fq
