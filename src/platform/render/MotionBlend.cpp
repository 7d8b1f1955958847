// The poses of the last two logic frames, and the picture's place between them.
#include "platform/render/MotionBlend.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/ParallaxLayer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"

namespace fq {

namespace {

float Distance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

void MotionBlend::Remember(const Component& c, Vector3 now, float jump) {
    auto [it, added] = m_poses.try_emplace(&c);
    Pose& pose = it->second;
    const ObjectId object = c.gameObject().id();
    // New, another object's component at a reused address, missed by the last record, or a jump:
    // nothing to draw it from.
    const bool fresh = added || pose.object != object || pose.seen + 1 != m_record || !(Distance(now, pose.newest) <= jump);
    pose.earlier = fresh ? now : pose.newest;
    pose.newest = now;
    pose.object = object;
    pose.seen = m_record;
}

void MotionBlend::Record() {
    ++m_record;
    for (const SpriteRenderer* s : SpriteRenderer::Enabled().InOrder()) Remember(*s, s->transform().position(), k_JumpDistance);
    for (const TilemapRenderer* t : TilemapRenderer::Enabled().InOrder())
        Remember(*t, t->transform().position(), k_JumpDistance);
    for (const Camera* c : Camera::Enabled().InOrder()) Remember(*c, c->transform().position(), k_JumpDistance);
    for (const ParallaxLayer* l : ParallaxLayer::Enabled().InOrder())
        Remember(*l, {l->mainTextureOffset.x, l->mainTextureOffset.y, 0}, k_JumpOffset);
    std::erase_if(m_poses, [this](const auto& entry) { return entry.second.seen != m_record; });
}

void MotionBlend::Clear() { m_poses.clear(); }

void MotionBlend::SetAlpha(float alpha) { m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f; }

Vector3 MotionBlend::Blend(const Component& c, Vector3 now) const {
    if (m_alpha >= 1 || m_poses.empty()) return now;
    const auto it = m_poses.find(&c);
    if (it == m_poses.end()) return now;
    const Pose& pose = it->second;
    // Moved since the record (or not the object remembered): where it is now is what counts.
    if (pose.object != c.gameObject().id() || pose.seen != m_record || !(now == pose.newest)) return now;
    return pose.earlier + (pose.newest - pose.earlier) * m_alpha;
}

Vector3 MotionBlend::Position(const Component& c) const { return Blend(c, c.transform().position()); }

Vector2 MotionBlend::TextureOffset(const ParallaxLayer& layer) const {
    const Vector3 at = Blend(layer, {layer.mainTextureOffset.x, layer.mainTextureOffset.y, 0});
    return {at.x, at.y};
}

} // namespace fq
