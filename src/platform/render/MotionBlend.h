// Drawing between two logic frames: the game moves in fixed steps of 1/30 s, a display shows 60 or
// more pictures a second. The poses of what is drawn are kept as the last two logic frames left
// them, and a picture drawn between two steps shows each pose part of the way from the earlier to
// the later one. Nothing here changes the game: it only remembers and answers.
#pragma once
#include <cstdint>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace fq {

class Component;
class ParallaxLayer;

class MotionBlend {
public:
    /// A move longer than this in one logic frame (world units) is a jump, not a motion: a
    /// respawn, a position set by the game, a camera cut. It is drawn where it landed.
    static constexpr float k_JumpDistance = 2.0f;
    /// The same for a background's texture offset (repeats of its image).
    static constexpr float k_JumpOffset = 0.25f;

    /// Called after every logic frame: the poses now become the newest, the newest before become
    /// the earlier ones. Covers every enabled sprite, tile layer and camera and every background
    /// layer's texture offset; what was not seen in this frame is forgotten.
    void Record();
    /// Forgets every pose: the next pictures show where things are (a scene change, smooth
    /// motion switched off).
    void Clear();
    /// How far the picture is from the earlier logic frame to the newest (0 to 1; 1 draws the
    /// newest poses, as drawing once per logic frame does).
    void SetAlpha(float alpha);
    float alpha() const { return m_alpha; }

    /// Where to draw the object of `c` (its world position): between its two recorded positions,
    /// or where it is now when it has no earlier pose, jumped, or was moved after the record.
    Vector3 Position(const Component& c) const;
    /// The background layer's texture offset to draw, in the same way.
    Vector2 TextureOffset(const ParallaxLayer& layer) const;
    /// How many poses are remembered (for tests).
    std::size_t size() const { return m_poses.size(); }

private:
    struct Pose {
        ObjectId object{};
        std::uint64_t seen = 0;   // the record that saw it last
        Vector3 earlier{0, 0, 0}, newest{0, 0, 0};
    };
    void Remember(const Component& c, Vector3 now, float jump);
    Vector3 Blend(const Component& c, Vector3 now) const;

    std::unordered_map<const Component*, Pose> m_poses;
    std::uint64_t m_record = 0;
    float m_alpha = 1;
};

} // namespace fq
