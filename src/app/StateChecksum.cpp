// Builds the state text object by object and hashes it.
#include "app/StateChecksum.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace fq {

namespace {

// Four decimals are kept as an integer: 1.23456 becomes 12346. Tiny differences mostly vanish, -0
// and 0 give the same text, and NaN or infinity becomes 0, as llround has no defined result for
// them.
long long Rounded(float v) { return std::isfinite(v) ? std::llround(static_cast<double>(v) * 1e4) : 0; }

// The cast is unchecked, so the pointer handed over must be one to a Component.
void DescribeComponent(void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); }

/// Writes the state as lines of text, one object (and one component) at a time.
template <class Sink>
void WriteState(Sink&& sink) {
    std::ostringstream head;
    Scene* active = Engine::Instance().ActiveScene();
    head << "frame " << Time::frameCount() << " scale " << Time::timeScale() << " scene "
         << (active ? active->name() : std::string("-")) << "\n";
    std::ostringstream random;
    // The generator itself is written, not a number drawn from it.
    random << Random::Engine();
    head << "random " << random.str() << "\n";
    sink(head.str());
    Engine::Instance().ForEachObject([&](GameObject& go) {
        // Objects due for destruction are left out, along with their components.
        if (go.IsDestroyRequested()) return true;
        const Vector3 p = go.transform().position();
        std::string line = go.Path();
        line += go.activeSelf() ? " on" : " off";
        line += go.activeInHierarchy() ? " live " : " idle ";
        line += go.tag + " " + std::to_string(go.layer) + " " + std::to_string(Rounded(p.x)) + " " +
                std::to_string(Rounded(p.y)) + " " + std::to_string(Rounded(p.z)) + "\n";
        sink(line);
        for (const auto& c : go.components()) {
            if (!c->IsAlive()) continue;
            std::string entry = "  " + c->TypeName() + (c->enabled() ? " " : " disabled ");
            // The JSON stays on one line, and invalid UTF-8 is replaced, where the default handler
            // would throw.
            entry += WriteRecordFields(c.get(), &DescribeComponent).dump(-1, ' ', false, Json::error_handler_t::replace);
            entry += "\n";
            sink(entry);
        }
        return true;
    });
}

} // namespace

std::uint64_t StateChecksum::Compute() {
    std::uint64_t hash = 1469598103934665603ull;
    WriteState([&](const std::string& text) {
        // Bytes are taken as unsigned; a signed char above 127 would extend its sign into the
        // upper bits of the hash.
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    });
    return hash;
}

std::string StateChecksum::ToText(std::uint64_t checksum) {
    char buf[17];
    std::snprintf(buf, sizeof(buf), "%016llx", static_cast<unsigned long long>(checksum));
    return buf;
}

// Shares WriteState with Compute, so both see the same bytes in the same order.
std::string StateChecksum::Describe() {
    std::string out;
    WriteState([&](const std::string& text) { out += text; });
    return out;
}

} // namespace fq
