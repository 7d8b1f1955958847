// One level button of the world map: paints itself from the saved record (locked look, 0 to 3
// star marks) and opens the level panel, or the extra-life panel when no lives are left.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {

class LevelConfirm;

class BtnCtrl : public Component {
public:
    Ref<GameObject> levelConfirmPanel;
    Ref<LevelConfirm> levelConfirm;
    std::shared_ptr<Sprite> lockedBtn;
    std::shared_ptr<Sprite> unlockedBtn;
    std::string sceneName;

    void Describe(Describer& d) override;
    void OnStart() override;

    /// The button's click.
    void SetLevel();
    /// Paints the button from the saved record.
    void BtnStatus();

    int LevelNumber() const { return levelNumber; }
    /// True when the button shows (and acts as) a locked level.
    bool IsLocked() const;

private:
    std::int32_t levelNumber = 0;
    Ref<Button> btn;
    Ref<Image> btnImg;
    Ref<Text> btnText;
    Ref<GameObject> star1;
    Ref<GameObject> star2;
    Ref<GameObject> star3;
    bool m_hasNumber = false;     // the object's name is a level number
    bool m_sceneExists = false;   // a scene of that number can be loaded
    bool m_locked = false;        // painted locked by BtnStatus
};

} // namespace fq
