// The boot screen: loads the scene at build index 1 in the background with a progress bar and
// a percentage, and lets it become active one second after it is ready.
#pragma once
#include <memory>

#include "menus/SceneLoadModeNames.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace fq {

class PreLoader : public Component {
public:
    /// Load progress at which the scene is built and waits only for its activation.
    static constexpr float k_ReadyProgress = 0.9f;
    /// Seconds between ready and allowing the activation.
    static constexpr float k_ActivationDelay = 1.0f;

    Ref<Slider> progressBar;
    Ref<Text> progressText;
    LoadSceneMode loadSceneMode = LoadSceneMode::Additive;

    void Describe(Describer& d) override;
    void OnStart() override;

    void UpdateProgressUI(float progress);
    Routine LoadLevel();

    /// The running background load (nullptr before it begins).
    const std::shared_ptr<AsyncOperation>& Operation() const { return operation; }

private:
    std::shared_ptr<AsyncOperation> operation;
};

} // namespace fq
