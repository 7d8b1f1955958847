// Frame stepping of UI image animations, on real time so a frozen game clock does not stop it.
#include "menus/ImageAnimator.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

FQ_REGISTER_COMPONENT(ImageAnimator);

void ImageAnimator::Describe(Describer& d) {
    d.Field("clip", clip);
    d.Field("image", image);
}

void ImageAnimator::OnEnable() {
    m_elapsed = 0;
    if (!image) image.Reset(GetComponent<Image>());
}

void ImageAnimator::OnFrame() {
    Image* target = image.Get();
    if (!target || !clip || clip->frames.empty() || clip->fps <= 0) return;
    m_elapsed += Time::unscaledDeltaTime();
    const auto count = static_cast<long long>(clip->frames.size());
    long long frame = static_cast<long long>(std::floor(m_elapsed * clip->fps));
    frame = clip->loop ? frame % count : std::min(frame, count - 1);
    target->sprite = clip->frames[static_cast<std::size_t>(frame)];
}

} // namespace fq
