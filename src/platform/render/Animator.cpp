// The animator's state machine: parameters, transitions, triggers and frame selection.
#include "platform/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/AnimatorSchedule.h"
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

namespace {
/// How much earlier than worked out an animator wakes: the frame picked from the float state
/// time may change a hair before the exact moment, and waking a pass early only costs a look.
constexpr double k_WakeEarlySeconds = 1e-4;
} // namespace

AnimatorSpeed& AnimatorSpeed::operator=(float value) {
    if (value != m_value) m_owner->SpeedChanging(value);
    m_value = value;
    return *this;
}

Animator::Animator() = default;

Animator::~Animator() {
    // Disabling leaves the schedule; this is for an engine torn down without disabling.
    if (m_ticket != ~0u && AnimatorSchedule::Alive()) AnimatorSchedule::Instance().Leave(*this);
}

void Animator::SetInteger(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
int Animator::GetInteger(const std::string& name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? 0 : static_cast<int>(std::lround(it->second));
}
void Animator::SetBool(const std::string& name, bool value) { SetFloat(name, value ? 1.0f : 0.0f); }
bool Animator::GetBool(const std::string& name) const {
    auto it = m_params.find(name);
    return it != m_params.end() && it->second != 0;
}
void Animator::SetFloat(const std::string& name, float value) {
    // Game code sets the same values every frame: only a change wakes the animator.
    const auto [it, added] = m_params.try_emplace(name, value);
    if (!added) {
        if (it->second == value) return;
        it->second = value;
    }
    Changed();
}
float Animator::GetFloat(const std::string& name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? 0.0f : it->second;
}
void Animator::SetTrigger(const std::string& name) {
    m_triggers[name] = true;
    Changed();
}
void Animator::ResetTrigger(const std::string& name) { m_triggers.erase(name); }
bool Animator::IsTriggerSet(const std::string& name) const { return m_triggers.count(name) != 0; }

void Animator::Changed() {
    if (m_ticket != ~0u) AnimatorSchedule::Instance().WakeSoon(*this);
}

const AnimatorState* Animator::FindState(const std::string& name) const {
    for (const AnimatorState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

float Animator::StateTime() const {
    const double t = static_cast<double>(m_stateBase) + (Time::time() - m_stateSince) * static_cast<double>(m_rate);
    return t > 0 ? static_cast<float>(t) : 0.0f;
}

float Animator::RateOf(const AnimatorState* state) const {
    return static_cast<float>(speed) * (state ? state->speed : 1.0f);
}

void Animator::Rebase(float stateTime, const AnimatorState* state) {
    m_stateBase = stateTime;
    m_stateSince = Time::time();
    SetRate(RateOf(state));
}

void Animator::SetRate(float rate) {
    m_rate = rate;
    m_secondsPerStateSecond = rate > 0 || rate < 0 ? 1.0 / static_cast<double>(rate) : 0.0;
}

void Animator::SpeedChanging(float newSpeed) {
    // The time so far counts at the old speed.
    m_stateBase = StateTime();
    m_stateSince = Time::time();
    const AnimatorState* state = m_ticket != ~0u ? CachedState() : FindState(m_state);
    SetRate(newSpeed * (state ? state->speed : 1.0f));
    if (m_ticket != ~0u) AnimatorSchedule::Instance().WakeSoon(*this);
}

float Animator::NormalizedTime() const { return NormalizedTimeIn(FindState(m_state)); }

float Animator::NormalizedTimeIn(const AnimatorState* s) const {
    if (!s || !s->clip || s->clip->length() <= 0) return 1;
    return StateTime() / s->clip->length();
}

int Animator::CurrentFrameIndex() const { return FrameIndexIn(FindState(m_state)); }

int Animator::FrameIndexIn(const AnimatorState* s) const {
    if (!s || !s->clip || s->clip->frames.empty()) return 0;
    return FrameIndexAt(*s->clip, StateTime());
}

void Animator::Play(const std::string& stateName) {
    if (!FindState(stateName)) {
        Log::Warning("Animator on " + gameObject().name + " has no state " + stateName);
        return;
    }
    Enter(stateName);
    ApplyFrame();
    if (m_ticket != ~0u) AnimatorSchedule::Instance().WakeSoon(*this);
}

void Animator::OnEnable() {
    AnimatorSchedule& schedule = AnimatorSchedule::Instance();
    schedule.Join(*this);
    if (states.empty()) return;
    Enter(states.front().name);
    ApplyFrame();
    // Its first look at the transitions is in the coming pass, as a frame hook's would be.
    schedule.WakeSoon(*this);
}

void Animator::OnDisable() { AnimatorSchedule::Instance().Leave(*this); }

void Animator::Enter(const std::string& state) {
    m_state = state;
    m_cachedStates = nullptr;
    Rebase(0, FindState(state));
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

bool Animator::Eligible(const AnimatorTransition& t) const {
    if (t.from == "*") return t.to != m_state;   // any-state transitions would restart the clip each frame
    return t.from == m_state;
}

void Animator::Update() {
    if (m_state.empty()) {
        if (states.empty()) return;   // nothing to play until a state is played or it is enabled again
        Enter(states.front().name);
    }
    const AnimatorState* current = CachedState();
    // A state's own speed may have been changed in the list: the time so far counts at the old one.
    if (const float rate = RateOf(current); rate != m_rate) Rebase(StateTime(), current);

    bool moved = false;
    for (const AnimatorTransition& t : transitions) {
        if (!Eligible(t)) continue;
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
        current = CachedState();
        moved = true;
        break;
    }
    AnimatorSchedule& schedule = AnimatorSchedule::Instance();
    const bool shows = current && current->clip && !current->clip->frames.empty();
    if (!shows) {
        m_clip.reset();
        schedule.Sleep(*this);   // nothing to show: only a change gives it something to do
        if (moved) schedule.WakeSoon(*this);
        return;
    }
    if (m_clip != current->clip) m_clip = current->clip;
    const float now = StateTime();
    const std::int64_t played = PlayedFrames(*m_clip, now);
    ApplyFrame(*m_clip, FrameIndex(*m_clip, played));
    if (moved) {
        // One transition a frame: the new state's transitions are looked at in the next one.
        schedule.Sleep(*this);
        schedule.WakeSoon(*this);
        return;
    }
    double wakeAt = NextPictureAt(*m_clip, now, played);
    // An exit time that a transition waits for, its conditions already holding.
    m_exitWaits = false;
    if (m_rate > 0 && !transitions.empty() && now < m_clip->length())
        for (const AnimatorTransition& t : transitions) {
            if (!t.hasExitTime || !Eligible(t)) continue;
            if (!std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) { return Holds(c); }))
                continue;
            const double exit = m_clip->length();
            if (wakeAt < 0 || exit < wakeAt) wakeAt = exit;
            m_exitWaits = true;
            break;
        }
    WakeAtStateTime(wakeAt, now);
}

void Animator::Advance() {
    // Woken for its next picture with nothing changed since it last looked at its transitions
    // (a change would have woken it): only the picture and the moment of the next one, unless
    // a transition waits for the clip's end.
    if (m_exitWaits || !m_clip) {
        Update();
        return;
    }
    const float now = StateTime();
    const std::int64_t played = PlayedFrames(*m_clip, now);
    ApplyFrame(*m_clip, FrameIndex(*m_clip, played));
    WakeAtStateTime(NextPictureAt(*m_clip, now, played), now);
}

std::int64_t Animator::PlayedFrames(const AnimationClip& clip, float stateTime) {
    // In double: after days of play (or with a fast clip) the frame number passes what an int
    // holds; beyond even this (an endless time) the clip counts as played to its end.
    const double at = static_cast<double>(stateTime) * static_cast<double>(clip.fps);
    if (!(at > -9.0e18 && at < 9.0e18)) return at > 0 ? std::int64_t{1} << 62 : 0;
    auto played = static_cast<std::int64_t>(at);   // the floor, without a call to the maths library
    if (static_cast<double>(played) > at) --played;
    return played;
}

int Animator::FrameIndex(const AnimationClip& clip, std::int64_t played) {
    const auto count = static_cast<std::int64_t>(clip.frames.size());
    if (clip.loop) {
        played %= count;
        return static_cast<int>(played < 0 ? played + count : played);
    }
    return static_cast<int>(std::clamp<std::int64_t>(played, 0, count - 1));
}

int Animator::FrameIndexAt(const AnimationClip& clip, float stateTime) {
    return FrameIndex(clip, PlayedFrames(clip, stateTime));
}

double Animator::NextPictureAt(const AnimationClip& clip, float now, std::int64_t played) const {
    const int count = static_cast<int>(clip.frames.size());
    if (count < 2 || !(clip.fps > 0)) return -1;
    if (m_rate > 0) {
        // The frame after this one; a clip that does not loop stops at its last.
        if (!clip.loop && played >= count - 1) return -1;
        return static_cast<double>(played + 1) / static_cast<double>(clip.fps);
    }
    if (m_rate < 0 && now > 0) {
        // Played backwards: the frame before, down to the start, where its time stops.
        if (static_cast<double>(played) == static_cast<double>(now) * static_cast<double>(clip.fps)) --played;
        if (played >= 0 && (clip.loop || played < count)) return static_cast<double>(played) / static_cast<double>(clip.fps);
    }
    return -1;
}

double Animator::DueAt(double wakeAt, float now) const {
    // From state time back to game time, a little early (see k_WakeEarlySeconds).
    const double due = m_stateSince + (wakeAt - static_cast<double>(m_stateBase)) * m_secondsPerStateSecond;
    return due - k_WakeEarlySeconds - 1e-6 * static_cast<double>(now) * std::abs(m_secondsPerStateSecond);
}

void Animator::WakeAtStateTime(double wakeAt, float now) {
    AnimatorSchedule& schedule = AnimatorSchedule::Instance();
    if (wakeAt < 0 || !(m_rate > 0 || m_rate < 0)) {
        schedule.Sleep(*this);   // its time stands still or nothing more changes: only a change wakes it
        return;
    }
    if (m_ticket == ~0u) return;
    // Only the next picture to show: animators on the same timeline share that moment.
    if (!m_exitWaits && m_clip) schedule.WakeForPictureAt(*this, DueAt(wakeAt, now));
    else schedule.WakeMemberAt(m_ticket, DueAt(wakeAt, now));
}

bool Animator::CohortPicture(int& frame, double& due) const {
    const float now = StateTime();
    const std::int64_t played = PlayedFrames(*m_clip, now);
    frame = FrameIndex(*m_clip, played);
    const double wakeAt = NextPictureAt(*m_clip, now, played);
    if (wakeAt < 0 || !(m_rate > 0 || m_rate < 0)) return false;
    due = DueAt(wakeAt, now);
    return true;
}

void Animator::ShowCohortPicture(int frame) { ApplyFrame(*m_clip, frame); }

void Animator::ApplyFrame() {
    const AnimatorState* s = FindState(m_state);
    if (s && s->clip && !s->clip->frames.empty()) ApplyFrame(*s->clip, FrameIndexAt(*s->clip, StateTime()));
}

void Animator::ApplyFrame(const AnimationClip& clip, int index) {
    // The renderer is found again only when the object's components change (removing one
    // changes them, so the one kept is alive).
    const GameObject& go = gameObject();
    if (!m_rendererFound || m_rendererVersion != go.ComponentsVersion()) {
        m_renderer = go.GetComponent<SpriteRenderer>();
        m_rendererVersion = go.ComponentsVersion();
        m_rendererFound = true;
    }
    SpriteRenderer* r = m_renderer;
    if (!r) return;
    // Most updates show the picture of the one before: no new share of it is taken then.
    const std::shared_ptr<Sprite>& frame = clip.frames[static_cast<std::size_t>(index)];
    if (r->sprite != frame) r->sprite = frame;
}

} // namespace fq
