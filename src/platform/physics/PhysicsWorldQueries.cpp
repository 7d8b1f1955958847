// Queries: overlaps, points and rays against the world's fixtures.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

namespace {

// Shared filter of the three queries. A fixture without a tag or collider is never reported, and
// bit n of the mask stands for layer n: with mask 5 (binary 101) layers 0 and 2 pass and layer 1
// does not.
bool Wanted(const b2Fixture* f, std::uint32_t layerMask, bool includeTriggers) {
    const FixtureTag* tag = PhysicsWorld::Tag(f);
    if (!tag || !tag->collider) return false;
    if (!includeTriggers && f->IsSensor()) return false;
    const int layer = tag->collider->gameObject().layer;
    // A layer outside 0 to 31 has no bit and passes whatever the mask; testing the range first
    // also keeps the shift defined.
    return layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u);
}

// Holds references to the shape, the transform and the result list, so it must not outlive the
// call that made it.
class OverlapQuery final : public b2QueryCallback {
public:
    OverlapQuery(const b2Shape& shape, const b2Transform& xf, std::uint32_t mask, bool triggers,
                 std::vector<Collider2D*>& found, bool all)
        : m_shape(shape), m_xf(xf), m_mask(mask), m_triggers(triggers), m_found(found), m_all(all) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!Wanted(f, m_mask, m_triggers)) return true;
        Collider2D* c = PhysicsWorld::Tag(f)->collider;
        // A collider built from several pieces has several fixtures but is listed once. Colliders
        // already in the caller's list count as found too.
        if (std::find(m_found.begin(), m_found.end(), c) != m_found.end()) return true;
        const b2Transform& xf = f->GetBody()->GetTransform();
        // The tree only compares bounding boxes, so each child shape still needs the exact test.
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&m_shape, 0, f->GetShape(), child, m_xf, xf)) {
                m_found.push_back(c);
                // Returning false ends the query, so without m_all it stops at the first new
                // collider.
                return m_all;
            }
        return true;
    }

private:
    const b2Shape& m_shape;
    const b2Transform& m_xf;
    std::uint32_t m_mask;
    bool m_triggers;
    std::vector<Collider2D*>& m_found;
    bool m_all;
};

// Keeps the first match in tree order, which is arbitrary when colliders overlap. Box2D's edge
// shapes contain no point, so they are never found here.
class PointQuery final : public b2QueryCallback {
public:
    PointQuery(b2Vec2 p, std::uint32_t mask, bool triggers) : m_p(p), m_mask(mask), m_triggers(triggers) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!Wanted(f, m_mask, m_triggers) || !f->TestPoint(m_p)) return true;
        found = PhysicsWorld::Tag(f)->collider;
        return false;
    }
    Collider2D* found = nullptr;

private:
    b2Vec2 m_p;
    std::uint32_t m_mask;
    bool m_triggers;
};

class RayQuery final : public b2RayCastCallback {
public:
    RayQuery(std::uint32_t mask, bool triggers) : m_mask(mask), m_triggers(triggers) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Wanted(f, m_mask, m_triggers)) return -1;   // ignore and go on
        hit = PhysicsWorld::Tag(f)->collider;
        this->point = point;
        this->normal = normal;
        this->fraction = fraction;
        // Box2D reports fixtures in no order of distance; clipping the ray to each accepted hit
        // makes the last one stored the closest.
        return fraction;   // only closer hits from here on
    }
    Collider2D* hit = nullptr;
    b2Vec2 point{0, 0}, normal{0, 0};
    float fraction = 1;

private:
    std::uint32_t m_mask;
    bool m_triggers;
};

} // namespace

void PhysicsWorld::Overlap(const b2Shape& shape, const b2Transform& xf, std::uint32_t layerMask, bool includeTriggers,
                           std::vector<Collider2D*>& found, bool all) {
    b2AABB box;
    // Only child 0 is measured here and tested above, so the shape must be a single-child one.
    shape.ComputeAABB(&box, xf, 0);
    OverlapQuery query(shape, xf, layerMask, includeTriggers, found, all);
    m_world.QueryAABB(&query, box);
}

Collider2D* PhysicsWorld::OverlapPoint(b2Vec2 point, std::uint32_t layerMask, bool includeTriggers) {
    b2AABB box;
    // The margin only gives the tree a box to search; TestPoint still decides with the exact
    // point.
    box.lowerBound = point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = point + b2Vec2(1e-4f, 1e-4f);
    PointQuery query(point, layerMask, includeTriggers);
    m_world.QueryAABB(&query, box);
    return query.found;
}

// The distance must be the length from start to end, since the hit's fraction scales it: fraction
// 0.25 of 8 gives 2. The two points must differ, as Box2D asserts on a ray without length.
RaycastHit2D PhysicsWorld::Raycast(b2Vec2 from, b2Vec2 to, float distance, std::uint32_t layerMask,
                                   bool includeTriggers) {
    RaycastHit2D hit;
    RayQuery query(layerMask, includeTriggers);
    m_world.RayCast(&query, from, to);
    if (!query.hit) return hit;
    hit.collider = query.hit;
    hit.point = FromB2(query.point);
    hit.normal = FromB2(query.normal);
    hit.distance = query.fraction * distance;
    return hit;
}

} // namespace fq
