// The physics world: one Box2D world installed in the engine, its layer table, and the step
// (transform->body sync, Box2D step, contact dispatch, body->transform sync). The other parts of
// the world live beside it: bodies, colliders, sync, contacts, one-way platforms, dispatch,
// queries (PhysicsWorld*.cpp) and ShapeBuilder.cpp.
#include "platform/physics/PhysicsWorld.h"

#include <chrono>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsSettings.h"

namespace fq {

using namespace physics;

namespace {

PhysicsWorld* g_current = nullptr;

constexpr int k_VelocityIterations = 8;
constexpr int k_PositionIterations = 3;

} // namespace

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
    m_collision.contacts.reserve(b2_maxManifoldPoints * 4);
    g_current = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world (the engine going away at exit) must not reach for it.
    const std::size_t colliders = m_colliders.size() + m_sharedColliders.size();
    if (!m_bodies.empty() || colliders > 0)
        Log::Info("The physics world closes with " + std::to_string(m_bodies.size()) + " bodies and " +
                  std::to_string(colliders) + " colliders still in it");
    for (Rigidbody2D::Impl* b : m_bodies) {
        b->body = nullptr;
        b->colliders.clear();
        b->listIndex = -1;
    }
    for (auto* list : {&m_colliders, &m_sharedColliders})
        for (Collider2D::Impl* c : *list) {
            c->body = nullptr;
            c->home = nullptr;
            c->shared = false;
            c->fixtures.clear();
            c->listIndex = -1;
        }
    m_sharedBodies.clear();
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
    if (m_bodies.empty() && m_colliders.empty() && m_sharedColliders.empty()) {
        // An empty world (a reset engine): nothing can touch, so stale bookkeeping goes.
        m_pairs.clear();
        m_pairIndex.clear();
        m_passing.clear();
        m_events.clear();
        m_heldEnds.clear();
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

} // namespace fq
