// Frame cost of a physics scene through the engine, against the same bodies stepped in a bare
// Box2D world in the same run: the engine's overhead over the raw step must stay under half of it.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"

namespace {

using namespace fq;
using Clock = std::chrono::steady_clock;

constexpr int k_Objects = 1000;
constexpr int k_Columns = 16;
constexpr int k_Rows = 10;
constexpr int k_Crates = k_Columns * k_Rows;   // dynamic bodies
constexpr int k_FloorTiles = 36;
constexpr int k_WallTiles = 4;                 // with the floor: 40 static bodies, 200 in all
constexpr int k_CycleFrames = 120;             // crates go back up every four seconds
constexpr float k_Friction = 0.4f;
// The raw world's step. It has to equal the engine's fixed step, or the two worlds would do
// different amounts of physics per frame.
constexpr float k_Step = 0.02f;

/// Game code a crate might carry: counts its knocks (a landing sound would play here).
class CrateSound : public Component {
public:
    // Both counters give the contact callbacks a little work, so that calling into game code is
    // part of the engine's measured time.
    int knocks = 0;
    int resting = 0;
    void OnCollisionBegin(const Collision& c) override {
        if (c.relativeVelocity.y > 1.0f) ++knocks;
    }
    void OnCollisionStay(const Collision&) override { ++resting; }
};

// One crate as both worlds build it. The two builders and Recycle all read the same list in the
// same order, so index i means the same crate everywhere.
struct CrateLayout {
    Vector2 spawn;
    bool round;
    bool continuous;
};

// Gives the same list on every call. Every fifth crate is round, 32 of the 160, and the first of
// each row is continuous, 10 in all. They start between x -12 and 10.85, inside the walls, and
// from y 2 to 13.7.
std::vector<CrateLayout> Crates() {
    std::vector<CrateLayout> out;
    for (int r = 0; r < k_Rows; ++r)
        for (int c = 0; c < k_Columns; ++c) {
            const int i = r * k_Columns + c;
            // Rows shifted by a little so that the pile topples instead of stacking in columns.
            out.push_back({{-12.0f + 1.5f * static_cast<float>(c) + (r % 2 ? 0.35f : 0.0f), 2.0f + 1.3f * static_cast<float>(r)},
                           i % 5 == 0, i % 16 == 0});
        }
    return out;
}

// Tiles 0 to 35 are the floor, centred at y -0.5. The other four are the walls: 36 and 37 stand at
// x -18, 38 and 39 at x 17, each pair at y 0.5 and 1.5.
Vector2 TileCentre(int i) {
    if (i < k_FloorTiles) return {-18.0f + static_cast<float>(i), -0.5f};
    const int w = i - k_FloorTiles;   // two walls of two tiles
    return {w < 2 ? -18.0f : 17.0f, 0.5f + static_cast<float>(w % 2)};
}

/// The scene in the engine: 40 static tiles, 160 crates with two children each, scenery.
std::vector<Rigidbody2D*> BuildEngineScene() {
    Engine& engine = Engine::Instance();
    engine.Reset();
    Time::SetTargetFrameRate(30);
    Physics2D::Install();
    // The same gravity as in RawScene; change both together.
    Physics2D::SetGravity({0, -9.81f});
    int objects = 0;
    GameObject* level = engine.CreateObject("Level");
    ++objects;
    for (int i = 0; i < k_FloorTiles + k_WallTiles; ++i) {
        // Created unplaced and placed only once its position and collider are set, so it enters
        // the scene complete. The crates are built the same way.
        GameObject* tile = engine.CreateUnplacedObject("Tile", nullptr, level);
        const Vector2 p = TileCentre(i);
        tile->transform().SetPosition({p.x, p.y, 0});
        tile->AddComponent<BoxCollider2D>()->friction = k_Friction;
        engine.Place(*tile);
        ++objects;
    }
    // Kept in the order of Crates(), which Recycle relies on. The engine owns the components, so
    // the pointers are good only until it is reset.
    std::vector<Rigidbody2D*> crates;
    int index = 0;
    for (const CrateLayout& layout : Crates()) {
        GameObject* crate = engine.CreateUnplacedObject("Crate", nullptr, nullptr);
        crate->transform().SetPosition({layout.spawn.x, layout.spawn.y, 0});
        auto* rb = crate->AddComponent<Rigidbody2D>();
        rb->collisionDetection = layout.continuous ? CollisionDetection::Continuous : CollisionDetection::Discrete;
        if (layout.round) {
            auto* c = crate->AddComponent<CircleCollider2D>();
            c->radius = 0.4f;
            c->friction = k_Friction;
        } else {
            auto* b = crate->AddComponent<BoxCollider2D>();
            b->size = {0.8f, 0.8f};
            b->friction = k_Friction;
        }
        // Every fourth crate, 40 of the 160, listens to its contacts.
        if (index++ % 4 == 0) crate->AddComponent<CrateSound>();
        engine.CreateUnplacedObject("Sprite", nullptr, crate);
        engine.CreateUnplacedObject("Shadow", nullptr, crate)->transform().SetLocalPosition({0, -0.45f, 0.1f});
        engine.Place(*crate);
        objects += 3;
        crates.push_back(rb);
    }
    // Scenery: background props in small groups, no bodies.
    GameObject* group = nullptr;
    // The count stands at 521 here: the level, 40 tiles and 160 crates of three objects each. The
    // loop adds the other 479, one per pass. Pass 0 makes a group, so a prop always has a parent,
    // and a new group follows every eighth pass.
    for (int i = 0; objects < k_Objects; ++i, ++objects) {
        if (i % 8 == 0) group = engine.CreateObject("Props");
        else engine.CreateObject("Prop", nullptr, group)->transform().SetLocalPosition({static_cast<float>(i % 8), 3, 1});
    }
    return crates;
}

/// The same bodies in a world of its own, with the same shapes, densities and flags.
struct RawScene {
    // The world owns the bodies; the pointers in crates are valid as long as this struct lives.
    b2World world{b2Vec2(0.0f, -9.81f)};
    std::vector<b2Body*> crates;

    RawScene() {
        for (int i = 0; i < k_FloorTiles + k_WallTiles; ++i) {
            // A body definition is static unless told otherwise, which is what the tiles need.
            b2BodyDef def;
            const Vector2 p = TileCentre(i);
            def.position.Set(p.x, p.y);
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape box;
            box.SetAsBox(0.5f, 0.5f);
            b2FixtureDef fd;
            fd.shape = &box;
            fd.friction = k_Friction;
            body->CreateFixture(&fd);
        }
        for (const CrateLayout& layout : Crates()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(layout.spawn.x, layout.spawn.y);
            def.fixedRotation = true;
            def.bullet = layout.continuous;
            def.angularDamping = 0.05f;
            b2Body* body = world.CreateBody(&def);
            b2PolygonShape box;
            // SetAsBox takes half the width and height, so this is the 0.8 by 0.8 box of the
            // engine's crates.
            box.SetAsBox(0.4f, 0.4f);
            b2CircleShape circle;
            circle.m_radius = 0.4f;
            b2FixtureDef fd;
            // CreateFixture copies the shape, so shapes that live on the stack are enough.
            fd.shape = layout.round ? static_cast<const b2Shape*>(&circle) : &box;
            fd.friction = k_Friction;
            // Box2D works out mass as density times area: 0.8 * 0.8 = 0.64 for a box and pi * 0.4
            // * 0.4 for a circle, so dividing 1 by the area gives 1 kg for both.
            fd.density = layout.round ? 1.0f / (b2_pi * 0.16f) : 1.0f / 0.64f;   // 1 kg, as the engine's default
            body->CreateFixture(&fd);
            crates.push_back(body);
        }
    }
};

// Puts the crates of both worlds back at their starting places, at rest. Without it the pile would
// settle, Box2D would let the bodies sleep, and the benchmark would time an idle scene.
void Recycle(std::vector<Rigidbody2D*>& engineCrates, RawScene& raw) {
    const auto layouts = Crates();
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        const Vector2 p = layouts[i].spawn;
        engineCrates[i]->transform().SetPosition({p.x, p.y, 0});
        engineCrates[i]->SetVelocity({0, 0});
        raw.crates[i]->SetTransform(b2Vec2(p.x, p.y), 0);
        raw.crates[i]->SetLinearVelocity(b2Vec2(0, 0));
        // Neither moving a body nor giving it zero velocity wakes it, so a crate that had gone to
        // sleep would hang in the air at its starting place.
        raw.crates[i]->SetAwake(true);
    }
}

// Steps both worlds in turn in every iteration, so a disturbance on the machine tends to touch
// both sides of the ratio.
void BM_PhysicsFrame(benchmark::State& state) {
    Log::SetEchoLevel(LogLevel::Warning);
    std::vector<Rigidbody2D*> crates = BuildEngineScene();
    RawScene raw;
    Engine& engine = Engine::Instance();
    double rawAccumulator = 0;
    // Read after BuildEngineScene, which sets the frame rate.
    const float frame = Time::FrameStep();
    auto rawSteps = [&] {
        // The engine's own accumulator rule: as many 0.02 s steps as the frame allows.
        int steps = 0;
        rawAccumulator += frame;
        // At 30 frames a second the steps go 1, 2, 2 and repeat: 0.033 s leaves 0.013 over, then
        // 0.047 leaves 0.007, then 0.04 is used up. The small tolerance keeps rounding from losing
        // the second step of that third frame.
        while (rawAccumulator + 1e-6 >= k_Step && steps < 8) {
            rawAccumulator -= k_Step;
            ++steps;
        }
        return steps;
    };
    for (int i = 0; i < 30; ++i) {   // the first fall, untimed
        engine.Step();
        for (int s = rawSteps(); s > 0; --s) raw.world.Step(k_Step, 8, 3);
    }
    double engineSeconds = 0, rawSeconds = 0;
    long frames = 0, rawStepCount = 0, contacts = 0;
    for (auto _ : state) {
        // Done before the first clock reading, so the reset is in neither time.
        if (++frames % k_CycleFrames == 0) Recycle(crates, raw);
        const auto t0 = Clock::now();
        engine.Step();
        const auto t1 = Clock::now();
        // Counted between the two timed stretches, so the bookkeeping is charged to neither.
        const int steps = rawSteps();
        const auto t2 = Clock::now();
        for (int s = 0; s < steps; ++s) raw.world.Step(k_Step, 8, 3);
        const auto t3 = Clock::now();
        const double e = std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += e;
        rawSeconds += std::chrono::duration<double>(t3 - t2).count();
        rawStepCount += steps;
        contacts += raw.world.GetContactCount();
        // Reports the engine's part alone as the iteration's time; this works together with
        // UseManualTime() below.
        state.SetIterationTime(e);
    }
    const double n = static_cast<double>(std::max(1L, frames));
    // The engine's extra cost as a share of the raw one: 150 us against 100 us gives 0.5, the
    // target.
    state.counters["ratio"] = rawSeconds > 0 ? (engineSeconds - rawSeconds) / rawSeconds : 0.0;
    state.counters["target"] = 0.5;
    state.counters["engine_us"] = 1e6 * engineSeconds / n;
    state.counters["raw_us"] = 1e6 * rawSeconds / n;
    state.counters["steps_per_frame"] = static_cast<double>(rawStepCount) / n;
    state.counters["contacts"] = static_cast<double>(contacts) / n;
    state.counters["objects"] = static_cast<double>(engine.LiveObjectCount());
    engine.Reset();
}

// 1200 frames are ten whole cycles of k_CycleFrames, so the averages cover falling and settled
// crates evenly.
BENCHMARK(BM_PhysicsFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
