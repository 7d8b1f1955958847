// The moving platform: towards the current point, then on to the next, round and round.
#include "objects/MovingPlatform.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Physics2D.h"

namespace fq {

// Checks the route once in OnStart, then travels it in OnPhysicsStep. The two are linked by
// m_RouteUsable, without which a step does nothing. On arrival pointSelector advances, wraps to 0
// after the last point, and currentPos is read again from points, so the two stay in step.
FQ_REGISTER_COMPONENT(MovingPlatform);

void MovingPlatform::Describe(Describer& d) {
    d.Field("Pos1", Pos1);
    d.Field("Pos2", Pos2);
    d.Field("Pos3", Pos3);
    d.Field("moveSpeed", moveSpeed, AtLeast(0));
    d.Field("currentPos", currentPos);
    d.Field("points", points);
    d.Field("pointSelector", pointSelector, AtLeast(0));
}

void MovingPlatform::OnStart() {
    m_Body = GetComponent<Rigidbody2D>();
    const std::string& name = gameObject().name;
    if (points.empty()) {
        Log::Warning("MovingPlatform " + name + " has no points; it stays where it is");
        return;
    }
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!points[i]) {
            Log::Warning("MovingPlatform " + name + ": point " + std::to_string(i) + " is not set; it stays where it is");
            return;
        }
    if (pointSelector < 0 || pointSelector >= static_cast<std::int32_t>(points.size())) {
        Log::Warning("MovingPlatform " + name + ": pointSelector " + std::to_string(pointSelector) +
                     " is not a point of its route; it starts towards point 0");
        pointSelector = 0;
    }
    // Replaces whatever currentPos held before: pointSelector alone decides the first target.
    currentPos = points[static_cast<std::size_t>(pointSelector)];
    m_RouteUsable = true;
}

void MovingPlatform::OnPhysicsStep() {
    if (!m_RouteUsable || !currentPos) return;
    const Vector3 from = transform().position();
    // Read afresh in each step, so a point that itself moves is followed.
    const Vector3 target = currentPos->transform().position();
    const float maxStep = moveSpeed * Time::deltaTime();
    const Vector3 towards = target - from;
    const float distance = glm::length(towards);
    // The last step is cut short to land on the target: at speed 2 and a 0.02 s step the limit is
    // 0.04, so a remaining 0.03 goes straight there. The zero test keeps the division from a zero
    // length even if maxStep is negative.
    const Vector3 next = distance <= maxStep || distance == 0 ? target : from + towards / distance * maxStep;
    if (m_Body && m_Body->isKinematic()) m_Body->MovePosition({next.x, next.y});
    else transform().SetPosition(next);
    if (NearlyEqual(next, target)) {
        pointSelector += 1;
        if (pointSelector >= static_cast<std::int32_t>(points.size())) pointSelector = 0;
        currentPos = points[static_cast<std::size_t>(pointSelector)];
        // A point can disappear after OnStart checked it; the platform then stops there instead of
        // skipping to the next.
        if (!currentPos) m_RouteUsable = false;
    }
}

} // namespace fq
