// Helpers for the physics tests: a probe that records contact hooks, and scene builders.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics2D.h"
#include "support/TestSupport.h"

namespace fq::test {

/// One recorded hook call: "<receiver> <hook> <other>", e.g. "Box collision-begin Ground".
inline std::vector<std::string>& Hooks() {
    static std::vector<std::string> hooks;
    return hooks;
}

inline std::size_t CountHooks(const std::string& entry) {
    return static_cast<std::size_t>(std::count(Hooks().begin(), Hooks().end(), entry));
}

/// Records every contact hook of its object; `onHook` may act on what it hears.
class ContactProbe : public Component {
public:
    std::function<void(ContactProbe&, const std::string& hook)> onHook;
    Collision lastCollision;
    int aliveChecksFailed = 0;

    void OnCollisionBegin(const Collision& c) override { Collided("collision-begin", c); }
    void OnCollisionStay(const Collision& c) override { Collided("collision-stay", c); }
    void OnCollisionEnd(const Collision& c) override { Collided("collision-end", c); }
    void OnTriggerBegin(Collider2D& other) override { Triggered("trigger-begin", other); }
    void OnTriggerStay(Collider2D& other) override { Triggered("trigger-stay", other); }
    void OnTriggerEnd(Collider2D& other) override { Triggered("trigger-end", other); }

private:
    void Check() {
        // A hook on a destroyed or inactive object is a bug of the dispatch.
        if (!IsAlive() || !gameObject().IsAlive() || !gameObject().activeInHierarchy()) ++aliveChecksFailed;
    }
    void Collided(const std::string& hook, const Collision& c) {
        Check();
        lastCollision = c;
        Hooks().push_back(gameObject().name + " " + hook + " " + (c.gameObject ? c.gameObject->name : "-"));
        if (onHook) onHook(*this, hook);
    }
    void Triggered(const std::string& hook, Collider2D& other) {
        Check();
        Hooks().push_back(gameObject().name + " " + hook + " " + other.gameObject().name);
        if (onHook) onHook(*this, hook);
    }
};

/// Moves a kinematic body by MovePosition at a constant velocity, every physics step.
class Mover : public Component {
public:
    Vector2 velocity{0, 0};
    void OnPhysicsStep() override {
        auto* rb = GetComponent<Rigidbody2D>();
        rb->MovePosition(rb->position() + velocity * Time::fixedDeltaTime());
    }
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics2D::Install();
        Physics2D::SetGravity({0.0f, -9.81f});
        Hooks().clear();
    }
    void TearDown() override {
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics2D::IgnoreLayerCollision(a, b, false);
        Physics2D::SetGravity({0.0f, -9.81f});
        EngineTest::TearDown();
    }

    /// An object whose hooks wait for Engine::Place, so that fields can be set before its colliders
    /// enter the world (as the scene loader does).
    static GameObject* Unplaced(const std::string& name, Vector2 position) {
        GameObject* go = Engine::Instance().CreateUnplacedObject(name, nullptr, nullptr);
        go->transform().SetPosition({position.x, position.y, 0});
        return go;
    }
    static GameObject* Object(const std::string& name, Vector2 position, GameObject* parent = nullptr) {
        GameObject* go = Engine::Instance().CreateObject(name, nullptr, parent);
        go->transform().SetPosition({position.x, position.y, 0});
        return go;
    }
    /// A static box collider (a body of its own): the ground, walls, trigger zones.
    static BoxCollider2D* StaticBox(const std::string& name, Vector2 centre, Vector2 size) {
        auto* box = Object(name, centre)->AddComponent<BoxCollider2D>();
        box->size = size;
        box->Refresh();
        return box;
    }
    /// A body with a box collider.
    static Rigidbody2D* BodyBox(const std::string& name, Vector2 centre, Vector2 size,
                                BodyType type = BodyType::Dynamic) {
        GameObject* go = Object(name, centre);
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->SetBodyType(type);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->size = size;
        box->Refresh();
        return rb;
    }
    static Vector2 Position(const GameObject& go) {
        const Vector3 p = go.transform().position();
        return {p.x, p.y};
    }
    static Vector2 Position(const Component& c) { return Position(c.gameObject()); }
};

} // namespace fq::test
