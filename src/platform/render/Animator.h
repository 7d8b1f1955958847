// Plays animation clips by state, driven by integer, bool, float and trigger parameters.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"   // GetComponent<T>() of components is defined there
#include "platform/render/Sprite.h"

namespace fq {

class SpriteRenderer;

struct AnimatorCondition {
    std::string parameter;
    /// == != > < >= <= for numbers; "true"/"false" for bools; "set" for triggers.
    std::string op = "==";
    float value = 0;
    void Describe(Describer& d) {
        d.Field("parameter", parameter);
        d.Field("op", op);
        d.Field("value", value);
    }
};

struct AnimatorTransition {
    std::string from = "*";   // a state name or "*" for any state (never back into the current one)
    std::string to;
    std::vector<AnimatorCondition> conditions;   // all must hold
    /// Leave only once the current clip has played through once.
    bool hasExitTime = false;
    void Describe(Describer& d) {
        d.Field("from", from);
        d.Field("to", to);
        d.Field("conditions", conditions);
        d.Field("hasExitTime", hasExitTime);
    }
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;
    float speed = 1;
    void Describe(Describer& d) {
        d.Field("name", name);
        d.Field("clip", clip);
        d.Field("speed", speed);
    }
};

class Animator;

/// The animator's playback speed: reads and writes like a float, and a write that changes it
/// reaches the animator at once (time played so far counts at the old speed; a sleeping animator
/// wakes at the new moment its picture changes).
class AnimatorSpeed {
public:
    explicit AnimatorSpeed(Animator& owner) : m_owner(&owner) {}
    AnimatorSpeed(const AnimatorSpeed&) = delete;
    AnimatorSpeed& operator=(const AnimatorSpeed& other) { return *this = other.m_value; }
    AnimatorSpeed& operator=(float value);
    operator float() const { return m_value; }
    /// Described as a number, so that a range can bound it.
    static constexpr bool k_DescribedAsNumber = true;

private:
    Animator* m_owner;
    float m_value = 1;
};

template <>
struct DescribedNumber<AnimatorSpeed> {
    using type = float;
};

template <>
struct FieldTraits<AnimatorSpeed> : FieldTraits<float> {
    static Json ToJson(const AnimatorSpeed& v) { return static_cast<float>(v); }
    static bool FromJson(AnimatorSpeed& v, const Json& j, LoadContext& ctx) {
        float value = v;
        if (!FieldTraits<float>::FromJson(value, j, ctx)) return false;
        v = value;
        return true;
    }
};

/// Plays the current state's clip, takes the first transition in list order whose conditions hold
/// (triggers it tests are consumed; one transition per frame), and shows the current frame on the
/// object's SpriteRenderer. Enabling starts at the first state; parameters are kept.
///
/// An animator has no frame hook: it sleeps until its picture next changes or an exit time
/// passes (AnimatorSchedule), and wakes in the frame a parameter, a trigger, its speed or its
/// state changes. The lists of states and transitions are read whenever it wakes. Its state time
/// follows the game clock: StateTime() is right at any moment, asleep or not.
class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    std::vector<AnimatorState> states;       // the first one is the default state
    std::vector<AnimatorTransition> transitions;
    /// Playback speed of every state.
    AnimatorSpeed speed{*this};

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnDisable() override;

    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    /// Sets a trigger; it stays set until a transition that tests it fires, or ResetTrigger.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    /// Switches to the state at once, from its start (unknown states: one warning, no change).
    void Play(const std::string& stateName);
    const std::string& CurrentState() const { return m_state; }
    /// Seconds into the current state (scaled by the speeds).
    float StateTime() const;
    /// Normalised time of the current state (1 = one full play of its clip).
    float NormalizedTime() const;
    /// The frame index shown now in the current clip (0 when it has no frames).
    int CurrentFrameIndex() const;
    const AnimatorState* FindState(const std::string& name) const;

private:
    friend class AnimatorSchedule;
    friend class AnimatorSpeed;
    /// What its frame hook did: time, transitions, the picture; then when to wake next.
    void Update();
    void SpeedChanging(float newSpeed);
    void Enter(const std::string& state);
    /// Starts counting the state's time anew from `stateTime` now, at the current speeds.
    void Rebase(float stateTime, const AnimatorState* state);
    void SetRate(float rate);
    float RateOf(const AnimatorState* state) const;
    /// Its moment to wake came: the next picture, or a full Update when an exit time is awaited.
    void Advance();
    /// Frames of the clip played by `stateTime` (loops count their rounds), and the one shown then.
    static std::int64_t PlayedFrames(const AnimationClip& clip, float stateTime);
    static int FrameIndex(const AnimationClip& clip, std::int64_t played);
    static int FrameIndexAt(const AnimationClip& clip, float stateTime);
    /// The state time at which the picture next changes, or < 0 when it never does by itself.
    double NextPictureAt(const AnimationClip& clip, float now, std::int64_t played) const;
    /// Sleeps until the state time `wakeAt` (< 0: until woken by a change).
    void WakeAtStateTime(double wakeAt, float now);
    /// The game time at which to wake for the state time `wakeAt`.
    double DueAt(double wakeAt, float now) const;
    /// For its cohort (AnimatorSchedule): the picture to show now and the moment of the next one
    /// (false when there is none), and showing that picture.
    bool CohortPicture(int& frame, double& due) const;
    void ShowCohortPicture(int frame);
    /// The parameters changed: the next pass looks at the transitions again.
    void Changed();
    /// FindState(m_state), kept between updates.
    const AnimatorState* CachedState();
    void ApplyFrame();
    void ApplyFrame(const AnimationClip& clip, int index);
    float NormalizedTimeIn(const AnimatorState* state) const;
    int FrameIndexIn(const AnimatorState* state) const;
    bool Holds(const AnimatorCondition& c) const;
    bool Eligible(const AnimatorTransition& t) const;
    std::string CurrentStateForScripts() { return m_state; }
    std::map<std::string, float> m_params;
    std::map<std::string, bool> m_triggers;
    std::string m_state;
    /// The state time is m_stateBase + (game time - m_stateSince) * m_rate, never below 0.
    float m_stateBase = 0;
    double m_stateSince = 0;
    float m_rate = 1;
    double m_secondsPerStateSecond = 1;   // 1 / m_rate, 0 while it stands still
    const AnimatorState* m_cachedStates = nullptr;   // states.data() when the state was found
    std::size_t m_cachedCount = 0;
    std::size_t m_cachedIndex = 0;
    SpriteRenderer* m_renderer = nullptr;
    std::uint64_t m_rendererVersion = 0;
    bool m_rendererFound = false;
    /// The clip of the state it last looked at, for the pictures in between.
    std::shared_ptr<AnimationClip> m_clip;
    /// A transition waits for the end of the clip (its conditions held at the last full look).
    bool m_exitWaits = false;
    std::vector<std::string> m_warned;
    /// Its place in the AnimatorSchedule while enabled.
    std::uint32_t m_ticket = ~0u;
    bool m_wakeSoon = false;
};

} // namespace fq
