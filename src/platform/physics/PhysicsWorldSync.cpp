// Keeping bodies and transforms in step: field and transform changes reach Box2D before a step,
// and the bodies' new poses reach the transforms after it.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/MoveWatch.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace fq {

using namespace physics;

namespace {
/// Shared static colliders whose fields are looked at in each step: all of them while there are
/// no more than this many, else a slice, so that each is looked at every k_SharedSliceSteps steps.
constexpr std::size_t k_SharedChecksPerStep = 32;
constexpr std::size_t k_SharedSliceSteps = 32;
} // namespace

void PhysicsWorld::SyncCollidersFromFields() {
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        Collider2D::Impl& c = *m_colliders[i];
        SyncColliderFields(c);
        if (!c.home) {
            SyncOwnStaticBody(c);
        } else if (c.child && !PathMatches(c)) {
            if (FindHome(*c.owner) != c.home) {
                Detach(c);
                Attach(c);
            } else {
                CachePath(c);
                UpdateShapesInPlace(c);
            }
        }
    }
    SyncSharedColliders();
}

void PhysicsWorld::SyncColliderFields(Collider2D::Impl& c) {
    const Collider2D::Impl::Settings s = ReadSettings(*c.owner);
    const Collider2D::Impl::Settings& was = c.applied;
    if (Same(s, was)) return;   // nearly always
    if (s.isTrigger != was.isTrigger) {
        // A trigger and a solid shape are different contacts: old ones end, new ones begin.
        c.applied = s;
        DestroyFixtures(c);
        CreateFixtures(c);
        if (c.home) ApplyMass(*c.home);
        return;
    }
    if (!SameFloat(s.friction, was.friction) || !SameFloat(s.bounciness, was.bounciness)) {
        for (b2Fixture* f : c.fixtures) {
            f->SetFriction(NonNegative(s.friction, 0));
            f->SetRestitution(NonNegative(s.bounciness, 0));
        }
        for (b2ContactEdge* ce = c.body ? c.body->GetContactList() : nullptr; ce; ce = ce->next) {
            b2Contact* contact = ce->contact;
            if (Tag(contact->GetFixtureA()) != &c.tag && Tag(contact->GetFixtureB()) != &c.tag) continue;
            contact->ResetFriction();
            contact->ResetRestitution();
        }
    }
    if (s.layer != was.layer)
        for (b2Fixture* f : c.fixtures) f->Refilter();
    c.tag.oneWay = s.oneWay;
    const bool reshape = !SameShape(s, was);
    c.applied = s;
    if (reshape) UpdateShapesInPlace(c);
}

void PhysicsWorld::SyncOwnStaticBody(Collider2D::Impl& c) {
    // It follows its object, and joins a body if the object got one.
    const Collider2D& col = *c.owner;
    const Transform& t = col.gameObject().transform();
    const std::uint64_t v = t.Version();
    if (v == c.syncedVersion) return;
    c.syncedVersion = v;
    if (FindHome(col)) {
        Detach(c);
        Attach(c);
        return;
    }
    const Vector3 scale = t.lossyScale();
    if (scale != c.syncedScale) {
        c.syncedScale = scale;
        UpdateShapesInPlace(c);
    }
    b2Vec2 p;
    float a;
    if (PoseOf(t, p, a)) {
        if (c.body && (p != c.body->GetPosition() || a != c.body->GetAngle())) c.body->SetTransform(p, a);
    }
}

void PhysicsWorld::SyncSharedColliders() {
    MoveWatch::TakeMoved(m_moved);
    for (const Ref<GameObject>& moved : m_moved)
        if (GameObject* go = moved.Get()) SyncMovedSharedColliders(*go);
    m_moved.clear();
    // Field changes of the ones that stay put. (A collider rebuilt on a body of its own leaves
    // the list on the way; the one that takes its place waits for the next slice.)
    const std::size_t n = m_sharedColliders.size();
    const std::size_t checks = std::min(n, std::max(k_SharedChecksPerStep, n / k_SharedSliceSteps));
    for (std::size_t i = 0; i < checks && !m_sharedColliders.empty(); ++i) {
        if (m_sharedCursor >= m_sharedColliders.size()) m_sharedCursor = 0;
        SyncColliderFields(*m_sharedColliders[m_sharedCursor++]);
    }
}

void PhysicsWorld::SyncMovedSharedColliders(GameObject& moved) {
    if (!MoveWatch::WatchedAtOrBelow(moved)) return;
    // Only objects that moved are looked at here, so looking for their colliders is cheap enough.
    for (std::size_t i = 0; i < moved.components().size(); ++i)
        if (auto* col = dynamic_cast<Collider2D*>(moved.components()[i].get()); col && col->m_impl && col->m_impl->shared)
            SyncMovedSharedCollider(*col->m_impl);
    const std::vector<GameObject*> children = moved.children();
    for (GameObject* child : children) SyncMovedSharedColliders(*child);
}

void PhysicsWorld::SyncMovedSharedCollider(Collider2D::Impl& c) {
    SyncColliderFields(c);   // a coin that takes off changes its layer first
    if (!c.shared) return;
    const Collider2D& col = *c.owner;
    const Transform& t = col.gameObject().transform();
    const std::uint64_t v = t.Version();
    if (v == c.syncedVersion) return;
    c.syncedVersion = v;
    if (FindHome(col)) {
        Detach(c);
        Attach(c);
        return;
    }
    b2Vec2 p;
    float a;
    const bool posed = PoseOf(t, p, a);
    // Something that moved once is likely to move again: it gets a body of its own.
    if (!posed || p != c.sharedPosition || a != c.sharedAngle || t.lossyScale() != c.syncedScale)
        RebuildSharedCollider(c, true);
}

void PhysicsWorld::SyncBodiesFromTransforms() {
    for (std::size_t i = 0; i < m_bodies.size(); ++i) {
        Rigidbody2D::Impl& b = *m_bodies[i];
        if (!b.body) continue;
        if (b.arrived && !b.moving) {
            // MovePosition lasts one step: without a new move the body goes on as before it.
            b.arrived = false;
            b.body->SetLinearVelocity(b.velocityBeforeMove);
        }
        if (!Same(ReadSettings(*b.owner), b.applied)) ApplySettings(b);
        const Transform& t = b.owner->transform();
        if (t.Version() != b.syncedVersion) Teleport(b);
    }
}

void PhysicsWorld::Teleport(Rigidbody2D::Impl& b) {
    const Transform& t = b.owner->transform();
    b.syncedVersion = t.Version();
    b.depth = b.owner->gameObject().parent() ? BodyDepth(b) : 0;   // it may have a new parent
    const Vector3 scale = t.lossyScale();
    if (scale != b.syncedScale) {
        b.syncedScale = scale;
        for (Collider2D::Impl* c : b.colliders) UpdateShapesInPlace(*c);
    }
    b2Vec2 p;
    float a;
    if (!PoseOf(t, p, a)) {
        if (!b.warnedPose) {
            b.warnedPose = true;
            Log::Warning("The position of " + b.owner->gameObject().name + " is not a number; its body stays put");
        }
        return;
    }
    if (p != b.body->GetPosition() || a != b.body->GetAngle()) {
        b.body->SetTransform(p, a);   // velocity is kept
        if (b.body->GetType() != b2_staticBody) b.body->SetAwake(true);
    }
    b.syncedPosition = b.body->GetPosition();
    b.syncedAngle = b.body->GetAngle();
}

void PhysicsWorld::WriteBodyPose(Rigidbody2D::Impl& b, bool always) {
    b2Body* body = b.body;
    const b2Vec2 p = body->GetPosition();
    const float a = body->GetAngle();
    const bool moved = p != b.syncedPosition || a != b.syncedAngle;
    if (!moved && !always) return;   // asleep or resting
    Transform& t = b.owner->transform();
    const Vector3 was = t.position();
    if (moved || p.x != was.x || p.y != was.y) t.SetPosition({p.x, p.y, was.z});
    if (!body->IsFixedRotation() && a != b.syncedAngle)
        t.SetRotation(RotationZ(glm::degrees(a - b.syncedAngle)) * t.rotation());
    b.syncedVersion = t.Version();
    b.syncedPosition = p;
    b.syncedAngle = a;
}

void PhysicsWorld::SyncTransformsFromBodies() {
    // Bodies under other bodies are written after them (writing a parent moves its children).
    // Whether such a body has a teleport waiting is decided before any parent is written.
    int deepest = 0;
    for (Rigidbody2D::Impl* b : m_bodies) {
        deepest = std::max(deepest, b->depth);
        if (b->depth > 0) b->teleportWaiting = b->owner->transform().Version() != b->syncedVersion;
    }
    for (int depth = 0; depth <= deepest; ++depth)
        for (Rigidbody2D::Impl* bp : m_bodies) {
            Rigidbody2D::Impl& b = *bp;
            if (b.depth != depth || !b.body || b.body->GetType() == b2_staticBody) continue;
            // Moved by a contact hook after the step: that teleport wins on the next step.
            const bool waiting = depth > 0 ? b.teleportWaiting : b.owner->transform().Version() != b.syncedVersion;
            if (waiting) continue;
            // Under a moved parent, a dynamic body stays where the physics put it; a kinematic one
            // is carried along (its transform is a teleport for the next step).
            WriteBodyPose(b, depth > 0 && b.body->GetType() == b2_dynamicBody);
        }
}

int PhysicsWorld::BodyDepth(const Rigidbody2D::Impl& b) const {
    int depth = 0;
    for (const GameObject* o = b.owner->gameObject().parent(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->m_impl && rb->m_impl->body) {
                ++depth;
                break;
            }
    return depth;
}

void PhysicsWorld::UpdateDepthsBelow(GameObject& root) {
    for (Rigidbody2D* rb : root.GetComponentsInChildren<Rigidbody2D>())
        if (rb->m_impl && rb->m_impl->body) rb->m_impl->depth = BodyDepth(*rb->m_impl);
}

} // namespace fq
