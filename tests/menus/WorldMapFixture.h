// A world map built in code for the level button and level panel tests: the save store, the
// level panel with its texts, star images, loading screen and extra-life panel, level buttons
// named by their numbers, and level scenes "1" and "2" made in code.
#pragma once
#include <string>

#include "menus/BtnCtrl.h"
#include "menus/LevelConfirm.h"
#include "menus/MenuTestSupport.h"
#include "platform/content/Template.h"
#include "platform/render/Sprite.h"

namespace fq::test {

class WorldMapTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        UseScenes({"Boot", "World_1", "1", "2", "3"});
        for (const char* level : {"1", "2"})
            CodeScenes()[level] = {30, [](Scene& s) {
                                       return std::vector<GameObject*>{
                                           Engine::Instance().CreateUnplacedObject("LevelRoot", &s, nullptr)};
                                   }};
        Engine::Instance().CreateScene("World_1", 1);
        MakeStore();
        lockedSprite = std::make_shared<Sprite>();
        lockedSprite->name = "sprite:ui/locked_btn";
    }

    /// The panel as the map holds it; its first frame (which hides the confirmation) has not run.
    LevelConfirm* MakePanel() {
        Engine& e = Engine::Instance();
        GameObject* root = e.CreateUnplacedObject("LevelConfirm", nullptr, nullptr);
        auto* lc = root->AddComponent<LevelConfirm>();
        GameObject* confirm = e.CreateUnplacedObject("ConfirmPanel", nullptr, root);
        lc->ConfirmPanel = confirm;
        for (int i = 0; i < 3; ++i) {
            GameObject* star = e.CreateUnplacedObject("Star" + std::to_string(i + 1), nullptr, confirm);
            Image* img = star->AddComponent<Image>();
            img->SetEnabled(false);
            lc->stars.emplace_back(img);
        }
        lc->starText = Add<Text>("StarText", confirm);
        lc->highScoreText = Add<Text>("HighScoreText", confirm);
        lc->lifeText = Add<Text>("LifeText", confirm);
        lc->boneText = Add<Text>("BoneText", confirm);
        lc->coinText = Add<Text>("CoinText", confirm);
        GameObject* loading = e.CreateUnplacedObject("LoadingPanel", nullptr, root);
        loading->SetActive(false);
        lc->LoadingPanel = loading;
        lc->progressBar = Add<Slider>("ProgressBar", loading);
        lc->progressText = Add<Text>("ProgressText", loading);
        GameObject* extra = e.CreateUnplacedObject("ExtraLifePanel", nullptr, root);
        extra->SetActive(false);
        lc->extraLifePanel = extra;
        GameObject* chars = e.CreateUnplacedObject("CharacterPanel", nullptr, root);
        chars->SetActive(false);
        lc->characterSelectPanel = chars;
        GameObject* shop = e.CreateUnplacedObject("ShopPanel", nullptr, root);
        shop->SetActive(false);
        lc->ShopPanel = shop;
        lc->loadingAnimation = Template::Find("LoadingDog");
        lc->loadSceneMode = LoadSceneMode::Single;
        e.Place(*root);
        panel = lc;
        return lc;
    }

    /// A level button named `name` with its number text and three star marks (all shown, as a
    /// designer leaves them).
    BtnCtrl* MakeButton(const std::string& name) {
        Engine& e = Engine::Instance();
        GameObject* go = e.CreateUnplacedObject(name, nullptr, nullptr);
        go->AddComponent<Image>();
        go->AddComponent<Button>();
        auto* b = go->AddComponent<BtnCtrl>();
        b->lockedBtn = lockedSprite;
        b->sceneName = name;
        if (panel) b->levelConfirmPanel = panel->ConfirmPanel;
        Add<Text>("Number", go)->text = name;
        for (int i = 1; i <= 3; ++i) e.CreateUnplacedObject("Star" + std::to_string(i), nullptr, go);
        e.Place(*go);
        return b;
    }

    template <class T>
    static T* Add(const std::string& name, GameObject* parent) {
        return Engine::Instance().CreateUnplacedObject(name, nullptr, parent)->AddComponent<T>();
    }
    static bool Active(const Ref<GameObject>& go) { return go && go->activeSelf(); }
    std::vector<bool> StarImages() const {
        std::vector<bool> out;
        for (const auto& s : panel->stars) out.push_back(s && s->enabled());
        return out;
    }
    static std::vector<bool> StarMarks(const BtnCtrl& b) {
        std::vector<bool> out;
        for (int i = 1; i <= 3; ++i) out.push_back(b.gameObject().Child(static_cast<std::size_t>(i))->activeSelf());
        return out;
    }

    Ref<LevelConfirm> panel;
    std::shared_ptr<Sprite> lockedSprite;
};

} // namespace fq::test
