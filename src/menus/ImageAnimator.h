// Plays an animation clip on a UI image (the running dog of the loading screen).
#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Widgets.h"

namespace fq {

class ImageAnimator : public Component {
public:
    std::shared_ptr<AnimationClip> clip;
    /// The image it draws on; the image of its own object when not set.
    Ref<Image> image;

    void Describe(Describer& d) override;
    void OnEnable() override;
    void OnFrame() override;

private:
    double m_elapsed = 0;
};

} // namespace fq
