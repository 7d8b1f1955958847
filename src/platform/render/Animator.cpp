// The animator's state machine: parameters, transitions, triggers and frame selection.
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"

namespace fq {

FQ_REGISTER_COMPONENT(Animator);

void Animator::Describe(Describer& d) {
    d.Field("states", states);
    d.Field("transitions", transitions);
    d.Field("speed", speed, Range(-1000, 1000));
    d.Call("SetInteger", &Animator::SetInteger);
    d.Call("SetBool", &Animator::SetBool);
    d.Call("SetFloat", &Animator::SetFloat);
    d.Call("SetTrigger", &Animator::SetTrigger);
    d.Call("ResetTrigger", &Animator::ResetTrigger);
    d.Call("Play", &Animator::Play);
    d.Call("CurrentState", &Animator::CurrentStateForScripts);
}

void Animator::SetInteger(const std::string& name, int value) { m_params[name] = static_cast<float>(value); }
int Animator::GetInteger(const std::string& name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? 0 : static_cast<int>(std::lround(it->second));
}
void Animator::SetBool(const std::string& name, bool value) { m_params[name] = value ? 1.0f : 0.0f; }
bool Animator::GetBool(const std::string& name) const {
    auto it = m_params.find(name);
    return it != m_params.end() && it->second != 0;
}
void Animator::SetFloat(const std::string& name, float value) { m_params[name] = value; }
float Animator::GetFloat(const std::string& name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? 0.0f : it->second;
}
void Animator::SetTrigger(const std::string& name) { m_triggers[name] = true; }
void Animator::ResetTrigger(const std::string& name) { m_triggers.erase(name); }
bool Animator::IsTriggerSet(const std::string& name) const { return m_triggers.count(name) != 0; }

const AnimatorState* Animator::FindState(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

float Animator::NormalizedTime() const { return NormalizedTimeIn(FindState(m_state)); }

float Animator::NormalizedTimeIn(const AnimatorState* s) const {
    if (!s || !s->clip || s->clip->length() <= 0) return 1;
    return m_stateTime / s->clip->length();
}

int Animator::CurrentFrameIndex() const { return FrameIndexIn(FindState(m_state)); }

int Animator::FrameIndexIn(const AnimatorState* s) const {
    if (!s || !s->clip || s->clip->frames.empty()) return 0;
    const int count = static_cast<int>(s->clip->frames.size());
    const float at = m_stateTime * s->clip->fps;
    // After days of play (or with a fast clip) the frame number passes what an int holds: such
    // times (and a NaN) are folded in double before any cast.
    if (!(at > -2.0e9f && at < 2.0e9f)) {
        if (!s->clip->loop) return at > 0 ? count - 1 : 0;
        if (at != at) return 0;
        const double folded = std::fmod(std::floor(static_cast<double>(at)), static_cast<double>(count));
        return static_cast<int>(folded < 0 ? folded + count : folded);
    }
    int index = static_cast<int>(at);   // the floor, without a call to the maths library
    if (static_cast<float>(index) > at) --index;
    if (s->clip->loop) {
        index %= count;
        return index < 0 ? index + count : index;
    }
    return std::clamp(index, 0, count - 1);
}

void Animator::Play(const std::string& stateName) {
    if (!FindState(stateName)) {
        Log::Warning("Animator on " + gameObject().name + " has no state " + stateName);
        return;
    }
    Enter(stateName);
    ApplyFrame();
}

void Animator::OnEnable() {
    if (states.empty()) return;
    Enter(states.front().name);
    ApplyFrame();
}

void Animator::Enter(const std::string& state) {
    m_state = state;
    m_stateTime = 0;
    m_cachedStates = nullptr;
}

const AnimatorState* Animator::CachedState() {
    // Content and scripts replace the list of states as a whole: while it is the same list, the
    // state found last is still the one named m_state.
    if (m_cachedStates == states.data() && m_cachedCount == states.size() && m_cachedIndex < states.size())
        return &states[m_cachedIndex];
    const AnimatorState* found = FindState(m_state);
    if (!found) return nullptr;
    m_cachedStates = states.data();
    m_cachedCount = states.size();
    m_cachedIndex = static_cast<std::size_t>(found - states.data());
    return found;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    if (c.op == "set") return IsTriggerSet(c.parameter);
    const float v = GetFloat(c.parameter);
    if (c.op == "true") return v != 0;
    if (c.op == "false") return v == 0;
    if (c.op == "==") return v == c.value;
    if (c.op == "!=") return v != c.value;
    if (c.op == ">") return v > c.value;
    if (c.op == "<") return v < c.value;
    if (c.op == ">=") return v >= c.value;
    if (c.op == "<=") return v <= c.value;
    return false;
}

void Animator::OnFrame() {
    if (m_state.empty()) {
        if (states.empty()) return;
        Enter(states.front().name);
    }
    // The state is looked up once a frame; every step below works on it.
    const AnimatorState* current = CachedState();
    m_stateTime = std::max(0.0f, m_stateTime + Time::deltaTime() * speed * (current ? current->speed : 1.0f));

    for (const AnimatorTransition& t : transitions) {
        if (t.from == "*") {
            if (t.to == m_state) continue;   // any-state transitions would restart the clip each frame
        } else if (t.from != m_state) {
            continue;
        }
        if (t.hasExitTime && NormalizedTimeIn(current) < 1) continue;
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) { return Holds(c); }))
            continue;
        const AnimatorState* next = FindState(t.to);
        if (!next) {
            const std::string key = t.from + ">" + t.to;
            if (std::find(m_warned.begin(), m_warned.end(), key) == m_warned.end()) {
                m_warned.push_back(key);
                Log::Warning("Animator on " + gameObject().name + ": transition to a missing state " + t.to);
            }
            continue;
        }
        for (const AnimatorCondition& c : t.conditions)
            if (c.op == "set") ResetTrigger(c.parameter);
        Enter(t.to);
        current = next;
        break;
    }
    ApplyFrame(current);
}

void Animator::ApplyFrame() { ApplyFrame(FindState(m_state)); }

void Animator::ApplyFrame(const AnimatorState* s) {
    if (!s || !s->clip || s->clip->frames.empty()) return;
    SpriteRenderer* r = m_renderer.Of(&gameObject());
    if (!r) return;
    // Most frames show the picture of the frame before: no new share of it is taken then.
    const std::shared_ptr<Sprite>& frame = s->clip->frames[static_cast<std::size_t>(FrameIndexIn(s))];
    if (r->sprite != frame) r->sprite = frame;
}

} // namespace fq
