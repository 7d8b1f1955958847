// Template files (content/templates/NAME.json) among the game's own templates, assets and art.
//
// Input: the template file. It is read, copied into an empty scene and runs three frames.
// Checks: a template that cannot be read logged a line naming its file; a copy of a readable
// template is made; nothing is written outside the data folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/content/Instantiate.h"
#include "platform/content/Template.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

using namespace fq;
using namespace fq::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    InitEngineOnce();
    static const std::string content = ContentFolderWithOwn("templates");
    AssetDatabase::SetContentRoot(content);
    ResetEngine();
    // The template is read again for every input, so no copy of the last one is kept.
    AssetDatabase::Instance().Clear();
    WriteFile(content + "/templates/Fuzz.json", std::string(reinterpret_cast<const char*>(data), size));

    Engine::Instance().SetActiveScene(Engine::Instance().CreateScene("FuzzScene", -1));
    std::shared_ptr<Template> tpl = Template::Find("Fuzz");
    if (!tpl) {
        Check(Logged("templates/Fuzz.json"), "a template that could not be read gave no line naming it");
    } else {
        GameObject* copy = Instantiate(*tpl, Vector3(1, 2, 0));
        Check(copy != nullptr, "a readable template could not be copied");
        for (int i = 0; i < 3 && !Engine::Instance().QuitRequested(); ++i) Engine::Instance().Step();
    }
    const auto outside = PathsOutside({ScratchRoot() + "/data", content});
    Check(outside.empty(), "a file was written outside the data folder: " + (outside.empty() ? "" : outside[0]));
    ResetEngine();
    return 0;
}
