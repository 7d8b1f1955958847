// A platform that travels along a loop of points at a steady speed (kinematic, carried riders).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace fq {

class Rigidbody2D;

class MovingPlatform : public Component {
public:
    /// Only for drawing the route in an editor.
    Ref<GameObject> Pos1;
    Ref<GameObject> Pos2;
    Ref<GameObject> Pos3;
    /// Travel speed, units per second.
    float moveSpeed = 0;
    /// The point travelled to.
    Ref<GameObject> currentPos;
    /// The route, visited in order and then from the first again.
    std::vector<Ref<GameObject>> points;
    /// Index of `currentPos` in `points`; its designer value is the starting target.
    std::int32_t pointSelector = 0;

    void Describe(Describer& d) override;
    void OnStart() override;
    /// Moves in physics steps: a kinematic body moved once a step carries its riders smoothly.
    void OnPhysicsStep() override;

private:
    /// The route can be travelled: at least one point, all of them set.
    bool m_RouteUsable = false;
    Ref<Rigidbody2D> m_Body;
};

} // namespace fq
