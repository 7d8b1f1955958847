// The physics step: transform→body sync, Box2D step, contact dispatch from the recorded queue,
// body→transform sync; plus the records that tie bodies and fixtures to components.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Layers.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

namespace {

PhysicsWorld* g_current = nullptr;

constexpr int k_VelocityIterations = 8;
constexpr int k_PositionIterations = 3;
/// A one-way platform lets a body through when it rises faster than this relative to it (m/s)...
constexpr float k_OneWayRisingSpeed = 0.5f;
/// ...or when its lowest point is further than this below the platform's top (m), plus what the
/// approach speed covers in one step.
constexpr float k_OneWaySlack = 0.05f;

bool SameFloat(float a, float b) { return a == b || (a != a && b != b); }

b2BodyType ToB2(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

Rigidbody2D::Impl::Settings ReadSettings(const Rigidbody2D& rb) {
    Rigidbody2D::Impl::Settings s;
    s.type = rb.bodyType;
    s.mass = rb.mass;
    s.gravityScale = rb.gravityScale;
    s.linearDrag = rb.linearDrag;
    s.angularDrag = rb.angularDrag;
    s.freezeRotation = rb.freezeRotation;
    s.simulated = rb.simulated;
    s.detection = rb.collisionDetection;
    return s;
}

bool Same(const Rigidbody2D::Impl::Settings& a, const Rigidbody2D::Impl::Settings& b) {
    return a.type == b.type && SameFloat(a.mass, b.mass) && SameFloat(a.gravityScale, b.gravityScale) &&
           SameFloat(a.linearDrag, b.linearDrag) && SameFloat(a.angularDrag, b.angularDrag) &&
           a.freezeRotation == b.freezeRotation && a.simulated == b.simulated && a.detection == b.detection;
}

Collider2D::Impl::Settings ReadSettings(const Collider2D& c) {
    Collider2D::Impl::Settings s;
    s.isTrigger = c.isTrigger;
    s.oneWay = c.oneWay;
    s.offset = c.offset;
    s.friction = c.friction;
    s.bounciness = c.bounciness;
    s.layer = c.gameObject().layer;
    c.ShapeKey(s.shape);
    return s;
}

bool SameShape(const Collider2D::Impl::Settings& a, const Collider2D::Impl::Settings& b) {
    return SameFloat(a.offset.x, b.offset.x) && SameFloat(a.offset.y, b.offset.y) &&
           SameFloat(a.shape[0], b.shape[0]) && SameFloat(a.shape[1], b.shape[1]) && SameFloat(a.shape[2], b.shape[2]);
}

/// World pose of a transform for Box2D; false when it is not a usable number.
bool PoseOf(const Transform& t, b2Vec2& position, float& angle) {
    const Vector3 p = t.position();
    const float a = glm::radians(AngleZ(t.rotation()));
    if (!Finite(p.x) || !Finite(p.y) || !Finite(a)) return false;
    position = {p.x, p.y};
    angle = a;
    return true;
}

float NonNegative(float v, float fallback) { return Finite(v) && v >= 0 ? v : fallback; }

/// The extent of a fixture's shape along `dir` (world), skin included.
void Project(const b2Fixture* f, int child, const b2Transform& xf, b2Vec2 dir, float& lo, float& hi) {
    lo = 1e30f;
    hi = -1e30f;
    auto take = [&](b2Vec2 local) {
        const float s = b2Dot(b2Mul(xf, local), dir);
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    };
    const b2Shape* shape = f->GetShape();
    switch (shape->GetType()) {
    case b2Shape::e_polygon: {
        const auto* p = static_cast<const b2PolygonShape*>(shape);
        for (int i = 0; i < p->m_count; ++i) take(p->m_vertices[i]);
        break;
    }
    case b2Shape::e_circle: take(static_cast<const b2CircleShape*>(shape)->m_p); break;
    case b2Shape::e_edge: {
        const auto* e = static_cast<const b2EdgeShape*>(shape);
        take(e->m_vertex1);
        take(e->m_vertex2);
        break;
    }
    case b2Shape::e_chain: {
        b2EdgeShape e;
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&e, child);
        take(e.m_vertex1);
        take(e.m_vertex2);
        break;
    }
    default: take(b2Vec2(0, 0)); break;
    }
    lo -= shape->m_radius;
    hi += shape->m_radius;
}

} // namespace

// ---- the world ---------------------------------------------------------------------------

std::uint32_t* PhysicsWorld::LayerMasks() {
    static std::uint32_t masks[32];
    static const bool initialised = [] {
        for (auto& m : masks) m = 0xFFFFFFFFu;
        // The project's table: the "Bounds" layer (camera confiners, level outlines) meets nothing.
        if (const int bounds = Layers::NameToLayer("Bounds"); bounds >= 0) {
            masks[bounds] = 0;
            for (auto& m : masks) m &= ~(1u << bounds);
        }
        return true;
    }();
    (void)initialised;
    return masks;
}

bool PhysicsWorld::LayersCollide(int a, int b) {
    // Objects on a layer outside 0..31 collide with everything rather than vanish.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
    return (LayerMasks()[a] >> b) & 1u;
}

PhysicsWorld::PhysicsWorld() : m_world(b2Vec2(0.0f, -9.81f)) {
    m_world.SetContactListener(this);
    m_world.SetContactFilter(this);
    m_events.reserve(256);
    m_pairs.reserve(256);
    m_pairIndex.reserve(512);
    TypeRegistry& types = TypeRegistry::Instance();
    m_ownTypes[0] = &types.Of<Rigidbody2D>();
    m_ownTypes[1] = &types.Of<BoxCollider2D>();
    m_ownTypes[2] = &types.Of<CircleCollider2D>();
    m_ownTypes[3] = &types.Of<PolygonCollider2D>();
    m_ownTypes[4] = &types.Of<EdgeCollider2D>();
    m_collision.contacts.reserve(b2_maxManifoldPoints * 4);
    g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (the engine going away at exit) must not reach for it.
    if (!m_bodies.empty() || !m_colliders.empty())
        Log::Info("The physics world closes with " + std::to_string(m_bodies.size()) + " bodies and " +
                  std::to_string(m_colliders.size()) + " colliders still in it");
    for (Rigidbody2D::Impl* b : m_bodies) {
        b->body = nullptr;
        b->colliders.clear();
        b->listIndex = -1;
    }
    for (Collider2D::Impl* c : m_colliders) {
        c->body = nullptr;
        c->home = nullptr;
        c->fixtures.clear();
        c->listIndex = -1;
    }
    m_world.SetContactListener(nullptr);
    m_world.SetContactFilter(nullptr);
    if (g_current == this) g_current = nullptr;
}

PhysicsWorld* PhysicsWorld::Current() { return g_current; }

PhysicsWorld& PhysicsWorld::Get() {
    if (!g_current) Engine::Instance().SetPhysics(std::make_unique<PhysicsWorld>());
    return *g_current;
}

void PhysicsWorld::Simulate(float seconds) {
    if (!(seconds > 0) || !Finite(seconds)) return;
    if (m_bodies.empty() && m_colliders.empty()) {
        // An empty world (a reset engine): nothing can touch, so stale bookkeeping goes.
        m_pairs.clear();
        m_pairIndex.clear();
        m_passing.clear();
        m_events.clear();
        m_lastStepSeconds = 0;
        return;
    }
    ++m_stepCount;
    m_stepSeconds = seconds;
    m_busy = true;
    SyncCollidersFromFields();
    SyncBodiesFromTransforms();

    const auto start = std::chrono::steady_clock::now();
    m_world.Step(seconds, k_VelocityIterations, k_PositionIterations);
    m_lastStepSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    for (Rigidbody2D::Impl* b : m_bodies)
        if (b->moving) {
            b->moving = false;
            b->arrived = true;
        }

    Dispatch();
    m_busy = false;
    SyncTransformsFromBodies();
}

// ---- sync --------------------------------------------------------------------------------

void PhysicsWorld::SyncCollidersFromFields() {
    for (std::size_t i = 0; i < m_colliders.size(); ++i) {
        Collider2D::Impl& c = *m_colliders[i];
        const Collider2D& col = *c.owner;
        const Collider2D::Impl::Settings s = ReadSettings(col);
        const Collider2D::Impl::Settings& was = c.applied;
        if (s.isTrigger != was.isTrigger) {
            // A trigger and a solid shape are different contacts: old ones end, new ones begin.
            c.applied = s;
            DestroyFixtures(c);
            CreateFixtures(c);
            if (c.home) ApplyMass(*c.home);
        } else {
            if (!SameFloat(s.friction, was.friction) || !SameFloat(s.bounciness, was.bounciness)) {
                for (b2Fixture* f : c.fixtures) {
                    f->SetFriction(NonNegative(s.friction, 0));
                    f->SetRestitution(NonNegative(s.bounciness, 0));
                }
                for (b2ContactEdge* ce = c.body ? c.body->GetContactList() : nullptr; ce; ce = ce->next) {
                    ce->contact->ResetFriction();
                    ce->contact->ResetRestitution();
                }
            }
            if (s.layer != was.layer)
                for (b2Fixture* f : c.fixtures) f->Refilter();
            c.tag.oneWay = s.oneWay;
            const bool reshape = !SameShape(s, was);
            c.applied = s;
            if (reshape) UpdateShapesInPlace(c);
        }

        if (!c.home) {
            // A static body of its own follows its object, and joins a body if the object got one.
            const Transform& t = col.gameObject().transform();
            const std::uint64_t v = t.Version();
            if (v == c.syncedVersion) continue;
            c.syncedVersion = v;
            if (FindHome(col)) {
                Detach(c);
                Attach(c);
                continue;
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
        } else if (c.child && !PathMatches(c)) {
            if (FindHome(col) != c.home) {
                Detach(c);
                Attach(c);
            } else {
                CachePath(c);
                UpdateShapesInPlace(c);
            }
        }
    }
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

// ---- bodies ------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (!rb.m_impl) rb.m_impl = new Rigidbody2D::Impl(rb);
    Rigidbody2D::Impl& b = *rb.m_impl;
    if (b.body || m_world.IsLocked()) return;
    const Transform& t = rb.transform();
    b2BodyDef def;
    if (!PoseOf(t, def.position, def.angle)) {
        Log::Warning("The position of " + rb.gameObject().name + " is not a number; its body starts at the origin");
        def.position.SetZero();
        def.angle = 0;
    }
    const Rigidbody2D::Impl::Settings s = ReadSettings(rb);
    def.type = ToB2(s.type);
    def.linearVelocity = s.type == BodyType::Static ? b2Vec2(0, 0) : b.keptVelocity;
    def.angularVelocity = s.type == BodyType::Static ? 0.0f : b.keptAngularVelocity;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&b);
    b.body = m_world.CreateBody(&def);
    b.applied = Rigidbody2D::Impl::Settings{};
    b.applied.type = s.type;
    b.applied.mass = -1;   // differs from anything: ApplySettings sets every value below
    b.applied.simulated = true;
    b.applied.freezeRotation = false;
    b.listIndex = static_cast<int>(m_bodies.size());
    m_bodies.push_back(&b);
    ApplySettings(b);
    b.syncedVersion = t.Version();
    b.syncedScale = t.lossyScale();
    b.syncedPosition = b.body->GetPosition();
    b.syncedAngle = b.body->GetAngle();
    UpdateDepthsBelow(rb.gameObject());

    // Colliders here and below whose nearest body is now this one move onto it.
    for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>()) {
        Collider2D::Impl* ci = c->m_impl;
        if (!ci || !ci->live || ci->home == &b || FindHome(*c) != &b) continue;
        Detach(*ci);
        Attach(*ci);
    }
    ApplyMass(b);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb, bool rehome) {
    Rigidbody2D::Impl* bp = rb.m_impl;
    if (!bp || !bp->body || m_world.IsLocked()) return;
    Rigidbody2D::Impl& b = *bp;
    b.keptVelocity = b.body->GetLinearVelocity();
    b.keptAngularVelocity = b.body->GetAngularVelocity();
    if (b.moving || b.arrived) b.keptVelocity = b.velocityBeforeMove;
    b.moving = false;
    b.arrived = false;
    std::vector<Collider2D::Impl*> colliders = std::move(b.colliders);
    b.colliders.clear();
    for (Collider2D::Impl* c : colliders) {
        DestroyFixtures(*c);
        RemoveFromList(*c);
        c->body = nullptr;
        c->home = nullptr;
    }
    m_world.DestroyBody(b.body);
    b.body = nullptr;
    if (b.listIndex >= 0) {
        const auto i = static_cast<std::size_t>(b.listIndex);
        m_bodies[i] = m_bodies.back();
        m_bodies[i]->listIndex = b.listIndex;
        m_bodies.pop_back();
        b.listIndex = -1;
    }
    b.depth = 0;
    if (!rehome) return;
    UpdateDepthsBelow(rb.gameObject());
    for (Collider2D::Impl* c : colliders)
        if (c->live && c->owner->gameObject().activeInHierarchy()) Attach(*c);
}

void PhysicsWorld::ApplySettings(Rigidbody2D::Impl& b) {
    if (!b.body || m_world.IsLocked()) return;
    b2Body& body = *b.body;
    Rigidbody2D& rb = *b.owner;
    Rigidbody2D::Impl::Settings s = ReadSettings(rb);
    const Rigidbody2D::Impl::Settings was = b.applied;
    b.applied = s;

    bool bad = false;
    auto usable = [&](float v, float fallback, bool positive) {
        if (Finite(v) && (positive ? v > 0 : v >= 0)) return v;
        bad = true;
        return fallback;
    };
    const float gravityScale = Finite(s.gravityScale) ? s.gravityScale : (bad = true, 1.0f);
    const float linearDrag = usable(s.linearDrag, 0, false);
    const float angularDrag = usable(s.angularDrag, 0, false);
    usable(s.mass, 1, true);
    if (bad && !b.warnedSettings) {
        b.warnedSettings = true;
        Log::Warning("Rigidbody2D on " + rb.gameObject().name + " has a mass, drag or gravity scale that is not usable; defaults are used");
    }

    if (s.type != was.type) {
        body.SetType(ToB2(s.type));
        if (s.type == BodyType::Kinematic) {
            // A kinematic body keeps its velocity forever: it would fly off with the fall speed it had.
            body.SetLinearVelocity(b2Vec2(0, 0));
            body.SetAngularVelocity(0);
        }
        b.moving = false;
        b.arrived = false;
    }
    body.SetGravityScale(gravityScale);
    body.SetLinearDamping(linearDrag);
    body.SetAngularDamping(angularDrag);
    if (s.freezeRotation != was.freezeRotation) body.SetFixedRotation(s.freezeRotation);
    body.SetBullet(s.detection == CollisionDetection::Continuous && s.type == BodyType::Dynamic);
    if (s.simulated != was.simulated) body.SetEnabled(s.simulated);
    if (s.type != was.type || !SameFloat(s.mass, was.mass) || s.freezeRotation != was.freezeRotation) ApplyMass(b);
}

void PhysicsWorld::ApplyMass(Rigidbody2D::Impl& b) {
    if (!b.body || m_world.IsLocked()) return;
    const float mass = Finite(b.owner->mass) && b.owner->mass > 0 ? std::max(b.owner->mass, 1e-4f) : 1.0f;
    float solidArea = 0, sensorArea = 0;
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        (f->IsSensor() ? sensorArea : solidArea) += md.mass;
    }
    // Triggers weigh nothing unless they are all the body has.
    const bool solids = solidArea > 1e-9f;
    const float density = solids ? mass / solidArea : (sensorArea > 1e-9f ? mass / sensorArea : 0.0f);
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext())
        f->SetDensity(f->IsSensor() == !solids ? density : 0.0f);
    b.body->ResetMassData();
    if (density == 0 && b.body->GetType() == b2_dynamicBody) {
        b2MassData md;
        md.mass = mass;
        md.center.SetZero();
        md.I = 0;
        b.body->SetMassData(&md);
    }
}

void PhysicsWorld::MoveBody(Rigidbody2D::Impl& b, b2Vec2 target) {
    if (!b.body) return;
    const float dt = Time::fixedDeltaTime() > 0 ? Time::fixedDeltaTime() : 0.02f;
    if (!b.moving && !b.arrived) b.velocityBeforeMove = b.body->GetLinearVelocity();
    b.moving = true;
    b.arrived = false;
    b.body->SetLinearVelocity((1.0f / dt) * (target - b.body->GetPosition()));
    b.body->SetAwake(true);
}

// ---- colliders ---------------------------------------------------------------------------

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
        b2BodyDef def;
        def.type = b2_staticBody;
        if (!PoseOf(obj.transform(), def.position, def.angle)) {
            Log::Warning("The position of " + obj.name + " is not a number; its collider stays at the origin");
            def.position.SetZero();
            def.angle = 0;
        }
        c.home = nullptr;
        c.child = false;
        c.body = m_world.CreateBody(&def);
        c.syncedVersion = obj.transform().Version();
        c.syncedScale = obj.transform().lossyScale();
    }
    CachePath(c);
    AddToList(c);
    CreateFixtures(c);
    if (home) ApplyMass(*home);
}

void PhysicsWorld::Detach(Collider2D::Impl& c) {
    if (!c.body) {
        RemoveFromList(c);
        return;
    }
    DestroyFixtures(c);
    if (c.home) {
        auto& list = c.home->colliders;
        list.erase(std::remove(list.begin(), list.end(), &c), list.end());
        ApplyMass(*c.home);
    } else {
        m_world.DestroyBody(c.body);
    }
    c.body = nullptr;
    c.home = nullptr;
    c.child = false;
    c.path.clear();
    RemoveFromList(c);
}

void PhysicsWorld::AddToList(Collider2D::Impl& c) {
    if (c.listIndex >= 0) return;
    c.listIndex = static_cast<int>(m_colliders.size());
    m_colliders.push_back(&c);
}

void PhysicsWorld::RemoveFromList(Collider2D::Impl& c) {
    if (c.listIndex < 0) return;
    const auto i = static_cast<std::size_t>(c.listIndex);
    m_colliders[i] = m_colliders.back();
    m_colliders[i]->listIndex = c.listIndex;
    m_colliders.pop_back();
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
    // The body's frame comes from its object's transform (not the b2Body, which may lag a teleport).
    const Transform& bodyT = c.home ? c.home->owner->transform() : t;
    b2Vec2 bodyPos;
    float bodyAngle;
    if (!PoseOf(bodyT, bodyPos, bodyAngle)) {
        bodyPos.SetZero();
        bodyAngle = 0;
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

// ---- Box2D callbacks: record only --------------------------------------------------------

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const FixtureTag* ta = Tag(a);
    const FixtureTag* tb = Tag(b);
    if (!ta || !tb) return true;
    return LayersCollide(ta->collider->gameObject().layer, tb->collider->gameObject().layer);
}

bool PhysicsWorld::PassesThroughOneWay(b2Contact* contact, b2Fixture* platform, int platformChild, b2Fixture* other,
                                       int otherChild) const {
    const b2Body* bp = platform->GetBody();
    const b2Body* bo = other->GetBody();
    const b2Vec2 up = b2Mul(bp->GetTransform().q, Tag(platform)->upBody);
    b2Vec2 point = bo->GetWorldCenter();
    const int n = contact->GetManifold()->pointCount;
    if (n > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        point.SetZero();
        for (int i = 0; i < n; ++i) point += wm.points[i];
        point *= 1.0f / static_cast<float>(n);
    }
    const b2Vec2 relative = bo->GetLinearVelocityFromWorldPoint(point) - bp->GetLinearVelocityFromWorldPoint(point);
    const float risingSpeed = b2Dot(relative, up);
    if (risingSpeed > k_OneWayRisingSpeed) return true;
    float platformLo, platformTop, otherBottom, otherHi;
    Project(platform, platformChild, bp->GetTransform(), up, platformLo, platformTop);
    Project(other, otherChild, bo->GetTransform(), up, otherBottom, otherHi);
    const float slack = k_OneWaySlack + std::max(0.0f, -risingSpeed) * m_stepSeconds;
    return otherBottom < platformTop - slack;
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    FixtureTag* ta = Tag(fa);
    FixtureTag* tb = Tag(fb);
    if (!ta || !tb) return;
    const bool sensor = fa->IsSensor() || fb->IsSensor();
    if (!sensor && (ta->oneWay || tb->oneWay)) {
        const bool pass = ta->oneWay ? PassesThroughOneWay(contact, fa, contact->GetChildIndexA(), fb,
                                                            contact->GetChildIndexB())
                                     : PassesThroughOneWay(contact, fb, contact->GetChildIndexB(), fa,
                                                            contact->GetChildIndexA());
        if (pass) {
            // Not a collision at all for as long as this contact lasts: PreSolve keeps it off.
            m_passing.insert(contact);
            return;
        }
    }
    ContactEvent& e = m_events.emplace_back();
    e.begin = true;
    e.sensor = sensor;
    e.a.Reset(ta->collider);
    e.b.Reset(tb->collider);
    e.serialA = ta->serial;
    e.serialB = tb->serial;
    e.relativeVelocity = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
    const int n = sensor ? 0 : contact->GetManifold()->pointCount;
    if (n > 0) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.normal = wm.normal;
        e.pointCount = n;
        for (int i = 0; i < n; ++i) e.points[i] = wm.points[i];
    }
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    if (!m_passing.empty() && m_passing.erase(contact)) return;
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    FixtureTag* ta = Tag(fa);
    FixtureTag* tb = Tag(fb);
    if (!ta || !tb) return;
    ContactEvent& e = m_events.emplace_back();
    e.begin = false;
    e.sensor = fa->IsSensor() || fb->IsSensor();
    e.a.Reset(ta->collider);
    e.b.Reset(tb->collider);
    e.serialA = ta->serial;
    e.serialB = tb->serial;
    e.relativeVelocity = fb->GetBody()->GetLinearVelocity() - fa->GetBody()->GetLinearVelocity();
}

void PhysicsWorld::PreSolve(b2Contact* contact, const b2Manifold*) {
    // Box2D enables every contact again before each solve: a body passing through a one-way
    // platform is let through on every step until the contact ends.
    if (!m_passing.empty() && m_passing.count(contact)) contact->SetEnabled(false);
}

// ---- dispatch ----------------------------------------------------------------------------

void PhysicsWorld::FlushEvents() {
    if (m_busy || m_world.IsLocked() || m_events.empty()) return;
    m_busy = true;
    ProcessEvents();
    m_busy = false;
}

void PhysicsWorld::Dispatch() {
    ProcessEvents();
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        // Hooks cannot change the pair list here: what they cause is recorded and processed below.
        if (m_pairs[i].beganStep == m_stepCount) continue;
        Deliver(Hook::Stay, m_pairs[i], nullptr);
    }
    ProcessEvents();
}

void PhysicsWorld::ProcessEvents() {
    // Hooks may add events (a collider disabled in a hook): they are handled in this same pass.
    for (std::size_t i = 0; i < m_events.size(); ++i) {
        ContactEvent e = std::move(m_events[i]);
        if (e.begin) OnBegin(e);
        else OnEnd(e);
    }
    m_events.clear();
}

void PhysicsWorld::OnBegin(ContactEvent& e) {
    Collider2D* a = e.a.Get();
    Collider2D* b = e.b.Get();
    // Gone, or attached anew since the notice: that contact no longer exists.
    if (!a || !b || !a->m_impl || !b->m_impl) return;
    if (a->m_impl->tag.serial != e.serialA || b->m_impl->tag.serial != e.serialB) return;
    const auto key = std::minmax(e.serialA, e.serialB);
    auto it = m_pairIndex.find(key);
    if (it != m_pairIndex.end()) {
        ++m_pairs[it->second].touching;
        return;
    }
    ContactPair pair;
    pair.a = e.a;
    pair.b = e.b;
    pair.serialA = e.serialA;
    pair.serialB = e.serialB;
    pair.touching = 1;
    pair.sensor = e.sensor;
    pair.beganStep = m_stepCount;
    if (Rigidbody2D::Impl* h = a->m_impl->home; h && &h->owner->gameObject() != &a->gameObject())
        pair.bodyObjectA = h->owner->gameObject().ref();
    if (Rigidbody2D::Impl* h = b->m_impl->home; h && &h->owner->gameObject() != &b->gameObject())
        pair.bodyObjectB = h->owner->gameObject().ref();
    m_pairIndex.emplace(key, m_pairs.size());
    m_pairs.push_back(pair);
    Deliver(Hook::Begin, pair, &e);
}

void PhysicsWorld::OnEnd(ContactEvent& e) {
    const auto key = std::minmax(e.serialA, e.serialB);
    auto it = m_pairIndex.find(key);
    if (it == m_pairIndex.end()) return;
    const std::size_t index = it->second;
    if (--m_pairs[index].touching > 0) return;
    ContactPair ended = std::move(m_pairs[index]);
    m_pairIndex.erase(it);
    if (index + 1 != m_pairs.size()) {
        m_pairs[index] = std::move(m_pairs.back());
        m_pairIndex[std::minmax(m_pairs[index].serialA, m_pairs[index].serialB)] = index;
    }
    m_pairs.pop_back();
    Deliver(Hook::End, ended, &e);
}

void PhysicsWorld::Deliver(Hook hook, const ContactPair& pair, const ContactEvent* e) {
    if (hook == Hook::Stay) {
        const Collider2D* a = pair.a.Get();
        const Collider2D* b = pair.b.Get();
        // A collider attached anew since has its own contacts; this pair's end is on its way.
        if (!a || !b || !a->m_impl || !b->m_impl || a->m_impl->tag.serial != pair.serialA ||
            b->m_impl->tag.serial != pair.serialB)
            return;
    }
    // `pair` stays put while hooks run (they cannot change the pair list); its Refs are read
    // again on every use because a hook may have destroyed either side.
    DeliverSide(hook, pair.sensor, pair.a, pair.b, pair.bodyObjectA, e, true);
    DeliverSide(hook, pair.sensor, pair.b, pair.a, pair.bodyObjectB, e, false);
}

bool PhysicsWorld::HasListeners(const GameObject& go) const {
    for (const auto& c : go.components()) {
        const ComponentType* t = c->Type();
        if (t == m_ownTypes[0] || t == m_ownTypes[1] || t == m_ownTypes[2] || t == m_ownTypes[3] ||
            t == m_ownTypes[4])
            continue;
        if (c->enabled()) return true;
    }
    return false;
}

void PhysicsWorld::DeliverSide(Hook hook, bool sensor, const Ref<Collider2D>& selfRef, const Ref<Collider2D>& otherRef,
                               const Ref<GameObject>& bodyObject, const ContactEvent* e, bool selfIsA) {
    bool filled = false;
    Engine& engine = Engine::Instance();
    for (int t = 0; t < 2; ++t) {
        Collider2D* self = selfRef.Get();
        if (!self) return;   // that side is gone: only the survivor hears of the end
        GameObject* target = t == 0 ? &self->gameObject() : bodyObject.Get();
        if (!target || !target->activeInHierarchy() || !HasListeners(*target)) continue;
        if (sensor) {
            Collider2D* o = otherRef.Get();
            if (!o) continue;   // a trigger hook needs the other collider; it is gone
            switch (hook) {
            case Hook::Begin: engine.ForEachActiveComponent(*target, [o](Component& c) { c.OnTriggerBegin(*o); }); break;
            case Hook::Stay: engine.ForEachActiveComponent(*target, [o](Component& c) { c.OnTriggerStay(*o); }); break;
            case Hook::End: engine.ForEachActiveComponent(*target, [o](Component& c) { c.OnTriggerEnd(*o); }); break;
            }
        } else {
            if (!filled) {
                FillCollision(hook, *self, otherRef.Get(), e, selfIsA);
                filled = true;
            }
            const Collision* col = &m_collision;
            switch (hook) {
            case Hook::Begin: engine.ForEachActiveComponent(*target, [col](Component& c) { c.OnCollisionBegin(*col); }); break;
            case Hook::Stay: engine.ForEachActiveComponent(*target, [col](Component& c) { c.OnCollisionStay(*col); }); break;
            case Hook::End: engine.ForEachActiveComponent(*target, [col](Component& c) { c.OnCollisionEnd(*col); }); break;
            }
        }
    }
}

void PhysicsWorld::FillCollision(Hook hook, Collider2D& self, Collider2D* other, const ContactEvent* e, bool selfIsA) {
    Collision& col = m_collision;
    col.gameObject = other ? &other->gameObject() : nullptr;
    col.collider = other;
    col.otherCollider = &self;
    col.rigidbody = other ? other->attachedRigidbody() : nullptr;
    col.contacts.clear();
    const b2Body* selfBody = self.m_impl ? self.m_impl->body : nullptr;
    const b2Body* otherBody = other && other->m_impl ? other->m_impl->body : nullptr;
    if (hook == Hook::Begin && e) {
        col.relativeVelocity = FromB2(selfIsA ? e->relativeVelocity : -e->relativeVelocity);
        const b2Vec2 n = selfIsA ? -e->normal : e->normal;
        for (int i = 0; i < e->pointCount; ++i) col.contacts.push_back({FromB2(e->points[i]), FromB2(n)});
        return;
    }
    const b2Vec2 vs = selfBody ? selfBody->GetLinearVelocity() : b2Vec2(0, 0);
    const b2Vec2 vo = otherBody ? otherBody->GetLinearVelocity() : b2Vec2(0, 0);
    col.relativeVelocity = FromB2(vo - vs);
    if (hook != Hook::Stay || !selfBody || !other || !other->m_impl) return;
    const FixtureTag* mine = &self.m_impl->tag;
    const FixtureTag* theirs = &other->m_impl->tag;
    for (const b2ContactEdge* ce = selfBody->GetContactList(); ce; ce = ce->next) {
        b2Contact* c = ce->contact;
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        const FixtureTag* ta = Tag(c->GetFixtureA());
        const FixtureTag* tb = Tag(c->GetFixtureB());
        float sign;
        if (ta == mine && tb == theirs) sign = -1;   // Box2D's normal points from A (this) to B
        else if (ta == theirs && tb == mine) sign = 1;
        else continue;
        const int n = c->GetManifold()->pointCount;
        if (n == 0) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        for (int i = 0; i < n; ++i) col.contacts.push_back({FromB2(wm.points[i]), FromB2(sign * wm.normal)});
    }
}

// ---- queries -----------------------------------------------------------------------------

namespace {

bool Wanted(const b2Fixture* f, std::uint32_t layerMask, bool includeTriggers) {
    const FixtureTag* tag = PhysicsWorld::Tag(f);
    if (!tag || !tag->collider) return false;
    if (!includeTriggers && f->IsSensor()) return false;
    const int layer = tag->collider->gameObject().layer;
    return layer < 0 || layer >= 32 || ((layerMask >> layer) & 1u);
}

class OverlapQuery final : public b2QueryCallback {
public:
    OverlapQuery(const b2Shape& shape, const b2Transform& xf, std::uint32_t mask, bool triggers,
                 std::vector<Collider2D*>& found, bool all)
        : m_shape(shape), m_xf(xf), m_mask(mask), m_triggers(triggers), m_found(found), m_all(all) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!Wanted(f, m_mask, m_triggers)) return true;
        Collider2D* c = PhysicsWorld::Tag(f)->collider;
        if (std::find(m_found.begin(), m_found.end(), c) != m_found.end()) return true;
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&m_shape, 0, f->GetShape(), child, m_xf, xf)) {
                m_found.push_back(c);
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
    shape.ComputeAABB(&box, xf, 0);
    OverlapQuery query(shape, xf, layerMask, includeTriggers, found, all);
    m_world.QueryAABB(&query, box);
}

Collider2D* PhysicsWorld::OverlapPoint(b2Vec2 point, std::uint32_t layerMask, bool includeTriggers) {
    b2AABB box;
    box.lowerBound = point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = point + b2Vec2(1e-4f, 1e-4f);
    PointQuery query(point, layerMask, includeTriggers);
    m_world.QueryAABB(&query, box);
    return query.found;
}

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

// ---- shapes ------------------------------------------------------------------------------

const b2Shape& BuiltShape::shape() const {
    switch (type) {
    case b2Shape::e_circle: return circle;
    case b2Shape::e_edge: return edge;
    default: return polygon;
    }
}

ShapeBuilder::ShapeBuilder(std::vector<BuiltShape>& out, b2Vec2 origin, b2Vec2 axisX, b2Vec2 axisY)
    : m_out(out), m_origin(origin), m_axisX(axisX), m_axisY(axisY) {}

b2Vec2 ShapeBuilder::ToBody(Vector2 local) const { return m_origin + local.x * m_axisX + local.y * m_axisY; }

float ShapeBuilder::ScaleLength(float length) const { return length * std::max(m_axisX.Length(), m_axisY.Length()); }

void ShapeBuilder::Problem(std::string text) {
    if (m_problem.empty()) m_problem = std::move(text);
}

namespace {
/// Box2D's own welding and hull steps, so that b2PolygonShape::Set never meets a polygon it rejects.
bool UsablePolygon(const b2Vec2* vertices, int count) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    b2Vec2 ps[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!Finite(vertices[i].x) || !Finite(vertices[i].y)) return false;
        bool unique = true;
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(vertices[i], ps[j]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) {
                unique = false;
                break;
            }
        if (unique) ps[n++] = vertices[i];
    }
    if (n < 3) return false;
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0, ih = i0;
    for (;;) {
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;
    float area = 0;
    for (int i = 1; i + 1 < m; ++i) area += 0.5f * b2Cross(ps[hull[i]] - ps[hull[0]], ps[hull[i + 1]] - ps[hull[0]]);
    return area > 100.0f * b2_epsilon;
}
} // namespace

bool ShapeBuilder::AddPolygon(const Vector2* localPoints, int count, float skin) {
    if (count < 3 || count > b2_maxPolygonVertices) {
        Problem("a piece has " + std::to_string(count) + " corners");
        return false;
    }
    b2Vec2 v[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) v[i] = ToBody(localPoints[i]);
    if (!UsablePolygon(v, count)) {
        Problem("a shape is too small or flat for the physics");
        return false;
    }
    BuiltShape& s = m_out.emplace_back();
    s.type = b2Shape::e_polygon;
    s.polygon.Set(v, count);
    const float r = ScaleLength(Finite(skin) && skin > 0 ? skin : 0.0f);
    s.polygon.m_radius = std::max(b2_polygonRadius, r);
    return true;
}

bool ShapeBuilder::AddCircle(Vector2 localCentre, float localRadius) {
    const b2Vec2 c = ToBody(localCentre);
    const float r = ScaleLength(localRadius);
    if (!Finite(c.x) || !Finite(c.y) || !Finite(r) || !(r > 0.5f * b2_linearSlop)) {
        Problem("its radius is zero, negative or not a number");
        return false;
    }
    BuiltShape& s = m_out.emplace_back();
    s.type = b2Shape::e_circle;
    s.circle.m_p = c;
    s.circle.m_radius = r;
    return true;
}

bool ShapeBuilder::AddSegment(Vector2 a, Vector2 b) {
    const b2Vec2 v1 = ToBody(a), v2 = ToBody(b);
    if (!Finite(v1.x) || !Finite(v1.y) || !Finite(v2.x) || !Finite(v2.y)) {
        Problem("a point is not a number");
        return false;
    }
    if (b2DistanceSquared(v1, v2) <= b2_linearSlop * b2_linearSlop) return false;
    BuiltShape& s = m_out.emplace_back();
    s.type = b2Shape::e_edge;
    s.edge.SetTwoSided(v1, v2);
    return true;
}

} // namespace fq
