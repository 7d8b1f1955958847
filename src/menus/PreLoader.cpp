// The boot loader and its progress display.
#include "menus/PreLoader.h"

#include "menus/ProgressText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(PreLoader);

void PreLoader::Describe(Describer& d) {
    d.Field("progressBar", progressBar);
    d.Field("progressText", progressText);
    d.Field("loadSceneMode", loadSceneMode);
    d.Call("UpdateProgressUI", &PreLoader::UpdateProgressUI);
}

void PreLoader::OnStart() {
    UpdateProgressUI(0);
    StartRoutine(LoadLevel());
}

void PreLoader::UpdateProgressUI(float progress) {
    if (Slider* bar = progressBar.Get()) bar->SetValue(progress);
    if (Text* text = progressText.Get()) text->text = ProgressText(progress);
}

Routine PreLoader::LoadLevel() {
    co_await NextFrame();
    operation = SceneManager::LoadSceneAsync(1, loadSceneMode);
    operation->allowSceneActivation = false;
    // The next scene is the one the game plays in (its reloads and reports name the active
    // scene), also when it was added beside the boot scene.
    const std::string name = operation->sceneName;
    operation->completed = [name] {
        if (Scene* loaded = Engine::Instance().FindScene(name)) SceneManager::SetActiveScene(loaded);
    };
    while (!operation->isDone) {
        UpdateProgressUI(operation->progress);
        if (operation->progress >= k_ReadyProgress) {
            co_await Seconds(k_ActivationDelay);
            // The scene is complete: the display shows it before the boot screen goes away.
            UpdateProgressUI(1);
            operation->allowSceneActivation = true;
        }
        co_await NextFrame();
    }
    // 1 once activated; a scene that could not be loaded stays at what it reached.
    UpdateProgressUI(operation->progress);
}

} // namespace fq
