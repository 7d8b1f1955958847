// Colliders: the fixtures of each enabled collider on its body, or when it has none on the
// world's shared static body (a static body of its own once it moves), built from its fields and
// rebuilt when they change.
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/MoveWatch.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeBuilder.h"

namespace fq {

using namespace physics;

Rigidbody2D::Impl* PhysicsWorld::FindHome(const Collider2D& c) const {
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (const auto& comp : o->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
                if (rb->m_impl && rb->m_impl->body) return rb->m_impl;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider2D& c) {
    if (!c.m_impl) c.m_impl = new Collider2D::Impl(c);
    Collider2D::Impl& ci = *c.m_impl;
    ci.live = true;
    if (ci.body || m_world.IsLocked()) return;
    Attach(ci);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    if (!c.m_impl) return;
    c.m_impl->live = false;
    if (!m_world.IsLocked()) Detach(*c.m_impl);
}

void PhysicsWorld::Attach(Collider2D::Impl& c) {
    Collider2D& col = *c.owner;
    GameObject& obj = col.gameObject();
    Rigidbody2D::Impl* home = FindHome(col);
    c.tag.serial = ++m_serial;
    c.applied = ReadSettings(col);
    c.tag.oneWay = c.applied.oneWay;
    if (home) {
        c.home = home;
        c.body = home->body;
        c.child = &home->owner->gameObject() != &obj;
        home->colliders.push_back(&c);
    } else {
        // Static: on the shared body until it moves. (A transform that is not a number builds no
        // shapes there; the collider gets a body of its own once its object moves.)
        c.home = nullptr;
        c.child = false;
        c.shared = true;
        if (!PoseOf(obj.transform(), c.sharedPosition, c.sharedAngle)) {
            c.sharedPosition.SetZero();
            c.sharedAngle = 0;
        }
        c.body = SharedStaticBody();
        c.syncedVersion = obj.transform().Version();
        c.syncedScale = obj.transform().lossyScale();
        MoveWatch::Watch(obj);
    }
    CachePath(c);
    AddToList(c);
    CreateFixtures(c);
    if (home) ApplyMass(*home);
}

void PhysicsWorld::Detach(Collider2D::Impl& c) {
    ReleaseHeldEnds(c);
    RemoveFromList(c);
    if (!c.body) return;
    DestroyFixtures(c);
    if (c.home) {
        auto& list = c.home->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        ApplyMass(*c.home);
    } else if (c.shared) {
        LeaveSharedStaticBody(c);
    } else {
        m_world.DestroyBody(c.body);
    }
    c.body = nullptr;
    c.home = nullptr;
    c.child = false;
    c.path.clear();
}

namespace {
/// Colliders to a shared static body: Box2D walks a body's fixture and contact lists to remove one.
constexpr int k_CollidersPerSharedBody = 32;
} // namespace

b2Body* PhysicsWorld::SharedStaticBody() {
    for (SharedBody& shared : m_sharedBodies)
        if (shared.colliders < k_CollidersPerSharedBody) {
            ++shared.colliders;
            return shared.body;
        }
    b2BodyDef def;
    def.type = b2_staticBody;
    m_sharedBodies.push_back({m_world.CreateBody(&def), 1});
    return m_sharedBodies.back().body;
}

void PhysicsWorld::LeaveSharedStaticBody(Collider2D::Impl& c) {
    if (!c.shared) return;
    c.shared = false;
    MoveWatch::Unwatch(c.owner->gameObject());
    for (std::size_t i = 0; i < m_sharedBodies.size(); ++i) {
        if (m_sharedBodies[i].body != c.body) continue;
        // The last one out removes it: an empty world holds no bodies.
        if (--m_sharedBodies[i].colliders == 0) {
            m_world.DestroyBody(m_sharedBodies[i].body);
            m_sharedBodies.erase(m_sharedBodies.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

b2Body* PhysicsWorld::CreateStaticBody(const GameObject& obj) {
    b2BodyDef def;
    def.type = b2_staticBody;
    if (!PoseOf(obj.transform(), def.position, def.angle)) {
        Log::Warning("The position of " + obj.name + " is not a number; its collider stays at the origin");
        def.position.SetZero();
        def.angle = 0;
    }
    return m_world.CreateBody(&def);
}

void PhysicsWorld::RebuildSharedCollider(Collider2D::Impl& c, bool ownBody) {
    if (!c.shared || m_world.IsLocked()) return;
    // The collider keeps its serial, so the contacts found again next step continue its pairs.
    m_holdingEndsOf = &c.tag;
    DestroyFixtures(c);
    m_holdingEndsOf = nullptr;
    const GameObject& obj = c.owner->gameObject();
    const Transform& t = obj.transform();
    c.syncedVersion = t.Version();
    c.syncedScale = t.lossyScale();
    if (ownBody) {
        RemoveFromList(c);
        LeaveSharedStaticBody(c);
        c.body = CreateStaticBody(obj);
        AddToList(c);
    } else if (!PoseOf(t, c.sharedPosition, c.sharedAngle)) {
        c.sharedPosition.SetZero();
        c.sharedAngle = 0;
    }
    CreateFixtures(c);
}

void PhysicsWorld::AddToList(Collider2D::Impl& c) {
    if (c.listIndex >= 0) return;
    std::vector<Collider2D::Impl*>& list = c.shared ? m_sharedColliders : m_colliders;
    c.listedShared = c.shared;
    c.listIndex = static_cast<int>(list.size());
    list.push_back(&c);
}

void PhysicsWorld::RemoveFromList(Collider2D::Impl& c) {
    if (c.listIndex < 0) return;
    std::vector<Collider2D::Impl*>& list = c.listedShared ? m_sharedColliders : m_colliders;
    const auto i = static_cast<std::size_t>(c.listIndex);
    list[i] = list.back();
    list[i]->listIndex = c.listIndex;
    list.pop_back();
    c.listIndex = -1;
}

void PhysicsWorld::DestroyFixtures(Collider2D::Impl& c) {
    // Box2D reports the end of every touching contact of these fixtures to EndContact.
    if (c.body)
        for (b2Fixture* f : c.fixtures) c.body->DestroyFixture(f);
    c.fixtures.clear();
}

bool PhysicsWorld::BuildShapes(Collider2D::Impl& c) {
    Collider2D& col = *c.owner;
    const GameObject& obj = col.gameObject();
    const Transform& t = obj.transform();
    // The body's frame comes from its object's transform (not the b2Body, which may lag a
    // teleport); the shared static body's frame is the world's.
    b2Vec2 bodyPos(0, 0);
    float bodyAngle = 0;
    if (!c.shared) {
        const Transform& bodyT = c.home ? c.home->owner->transform() : t;
        if (!PoseOf(bodyT, bodyPos, bodyAngle)) {
            bodyPos.SetZero();
            bodyAngle = 0;
        }
    }
    const b2Rot q(bodyAngle);
    const Vector3 o = t.TransformPoint({0, 0, 0});
    const Vector3 ex = t.TransformPoint({1, 0, 0}) - o;
    const Vector3 ey = t.TransformPoint({0, 1, 0}) - o;
    const b2Vec2 origin = b2MulT(q, b2Vec2(o.x, o.y) - bodyPos);
    const b2Vec2 axisX = b2MulT(q, b2Vec2(ex.x, ex.y));
    const b2Vec2 axisY = b2MulT(q, b2Vec2(ey.x, ey.y));
    c.tag.upBody = axisY;
    if (c.tag.upBody.Normalize() < b2_epsilon) c.tag.upBody.Set(0, 1);

    m_shapes.clear();
    ShapeBuilder builder(m_shapes, origin, axisX, axisY);
    if (Finite(origin.x) && Finite(origin.y) && Finite(axisX.x) && Finite(axisX.y) && Finite(axisY.x) &&
        Finite(axisY.y))
        col.BuildShapes(builder);
    else
        builder.Problem("its transform is not a number");
    if (!builder.problem().empty()) {
        if (builder.problem() != c.lastProblem)
            Log::Warning(col.TypeName() + " on " + obj.name + ": " + builder.problem() +
                         (builder.count() ? "; that part is skipped" : "; it is skipped"));
        c.lastProblem = builder.problem();
    } else {
        c.lastProblem.clear();
    }
    return builder.count() > 0;
}

void PhysicsWorld::CreateFixtures(Collider2D::Impl& c) {
    if (!c.body) return;
    BuildShapes(c);
    CreateFixturesFromShapes(c);
}

void PhysicsWorld::CreateFixturesFromShapes(Collider2D::Impl& c) {
    const Collider2D& col = *c.owner;
    for (const BuiltShape& s : m_shapes) {
        b2FixtureDef fd;
        fd.shape = &s.shape();
        fd.friction = NonNegative(col.friction, 0);
        fd.restitution = NonNegative(col.bounciness, 0);
        fd.density = 0;   // ApplyMass sets densities so that the body weighs its mass
        fd.isSensor = col.isTrigger;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(&c.tag);
        c.fixtures.push_back(c.body->CreateFixture(&fd));
    }
}

void PhysicsWorld::UpdateShapesInPlace(Collider2D::Impl& c) {
    if (!c.body || m_world.IsLocked()) return;
    if (c.shared) {
        // In place would mean moving the whole shared body to refresh the broad-phase boxes.
        RebuildSharedCollider(c, false);
        return;
    }
    BuildShapes(c);
    bool same = m_shapes.size() == c.fixtures.size();
    for (std::size_t i = 0; same && i < m_shapes.size(); ++i)
        same = c.fixtures[i]->GetType() == m_shapes[i].type;
    if (!same) {
        // Other pieces: new fixtures (their contacts end and begin again).
        DestroyFixtures(c);
        CreateFixturesFromShapes(c);
    } else {
        // Same pieces: reshape them where they are, so touching contacts go on (a crouch, a flip).
        for (std::size_t i = 0; i < m_shapes.size(); ++i) {
            b2Shape* dst = c.fixtures[i]->GetShape();
            switch (m_shapes[i].type) {
            case b2Shape::e_polygon: *static_cast<b2PolygonShape*>(dst) = m_shapes[i].polygon; break;
            case b2Shape::e_circle: *static_cast<b2CircleShape*>(dst) = m_shapes[i].circle; break;
            case b2Shape::e_edge: *static_cast<b2EdgeShape*>(dst) = m_shapes[i].edge; break;
            default: break;
            }
        }
        // Moving the body onto itself refreshes the fixtures' broad-phase boxes.
        c.body->SetTransform(c.body->GetPosition(), c.body->GetAngle());
        c.body->SetAwake(c.body->GetType() != b2_staticBody);
    }
    if (c.home) ApplyMass(*c.home);
}

void PhysicsWorld::RefreshCollider(Collider2D::Impl& c) {
    if (!c.body || m_world.IsLocked()) return;
    const Collider2D::Impl::Settings s = ReadSettings(*c.owner);
    const bool retrigger = s.isTrigger != c.applied.isTrigger;
    c.applied = s;
    c.tag.oneWay = s.oneWay;
    for (b2Fixture* f : c.fixtures) {
        f->SetFriction(NonNegative(s.friction, 0));
        f->SetRestitution(NonNegative(s.bounciness, 0));
        f->Refilter();
    }
    if (retrigger) {
        DestroyFixtures(c);
        CreateFixtures(c);
        if (c.home) ApplyMass(*c.home);
    } else {
        UpdateShapesInPlace(c);
    }
}

void PhysicsWorld::CachePath(Collider2D::Impl& c) {
    c.path.clear();
    if (!c.home || !c.child) return;
    const GameObject* bodyObject = &c.home->owner->gameObject();
    for (GameObject* o = &c.owner->gameObject(); o && o != bodyObject; o = o->parent()) {
        const Transform& t = o->transform();
        c.path.push_back({o, t.localPosition(), t.localRotation(), t.localScale()});
    }
}

bool PhysicsWorld::PathMatches(const Collider2D::Impl& c) const {
    const GameObject* o = &c.owner->gameObject();
    for (const Collider2D::Impl::Link& link : c.path) {
        if (o != link.object) return false;
        const Transform& t = o->transform();
        if (t.localPosition() != link.position || t.localRotation() != link.rotation || t.localScale() != link.scale)
            return false;
        o = o->parent();
    }
    return o == &c.home->owner->gameObject();
}

void PhysicsWorld::LayerMatrixChanged() {
    for (b2Body* b = m_world.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

} // namespace fq
