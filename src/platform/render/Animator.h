// Plays animation clips by state, driven by integer, bool, float and trigger parameters.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/CachedComponent.h"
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

/// Each frame: advances the current state's time, takes the first transition in list order whose
/// conditions hold (triggers it tests are consumed), and shows the current frame on the
/// object's SpriteRenderer. Enabling starts at the first state; parameters are kept.
class Animator : public Component {
public:
    std::vector<AnimatorState> states;       // the first one is the default state
    std::vector<AnimatorTransition> transitions;
    /// Playback speed of every state.
    float speed = 1;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnFrame() override;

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
    float StateTime() const { return m_stateTime; }
    /// Normalised time of the current state (1 = one full play of its clip).
    float NormalizedTime() const;
    /// The frame index shown now in the current clip (0 when it has no frames).
    int CurrentFrameIndex() const;
    const AnimatorState* FindState(const std::string& name) const;

private:
    void Enter(const std::string& state);
    /// FindState(m_state), kept between frames.
    const AnimatorState* CachedState();
    void ApplyFrame();
    void ApplyFrame(const AnimatorState* state);
    float NormalizedTimeIn(const AnimatorState* state) const;
    int FrameIndexIn(const AnimatorState* state) const;
    bool Holds(const AnimatorCondition& c) const;
    std::string CurrentStateForScripts() { return m_state; }
    std::map<std::string, float> m_params;
    std::map<std::string, bool> m_triggers;
    std::string m_state;
    float m_stateTime = 0;
    const AnimatorState* m_cachedStates = nullptr;   // states.data() when the state was found
    std::size_t m_cachedCount = 0;
    std::size_t m_cachedIndex = 0;
    CachedComponent<SpriteRenderer> m_renderer;
    std::vector<std::string> m_warned;
};

} // namespace fq
