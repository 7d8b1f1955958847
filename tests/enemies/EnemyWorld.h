// A small world for the enemy and mechanics tests: a save store, a level controller whose state
// the test sets, static boxes, enemies built in code, a bare player with feet, and contact hooks
// called directly where the physics would only make the test slower to read.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/DataCtrl.h"
#include "data/GameData.h"
#include "data/ValueAssets.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyHeadCtrl.h"
#include "level/GameCtrl.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestSupport.h"

namespace fq::test {

/// A template of one empty object named `name`.
inline std::shared_ptr<Template> NamedTemplate(const std::string& name) {
    auto t = std::make_shared<Template>();
    ObjectPlan plan;
    plan.name = name;
    t->SetPlan(plan, "test");
    t->name = "template:" + name;
    return t;
}

class EnemyWorld : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics2D::Install();
        Engine::Instance().CreateScene("Test", 1);
        GameObject* store = Engine::Instance().CreateUnplacedObject("DataCtrl", nullptr, nullptr);
        store->AddComponent<DataCtrl>();
        Engine::Instance().Place(*store);
    }

    GameData& Data() { return DataCtrl::Instance()->gameData(); }

    /// A level controller whose countdown is stopped, so the test sets the state.
    GameCtrl* Level(GameState state) {
        if (!level) {
            // A level without its player, cameras and HUD: its designer checks are expected here.
            Log::SetEchoToStderr(false);
            level = Engine::Instance().CreateObject("GameCtrl")->AddComponent<GameCtrl>();
            RunFrames(1);
            Log::SetEchoToStderr(true);
            level->StopAllRoutines();
            Data().score = 0;
        }
        level->currentState = state;
        return level;
    }

    static std::shared_ptr<FloatValue> Health(float full) {
        auto v = std::make_shared<FloatValue>();
        v->initialValue = full;
        v->RunTimeValue = full;
        return v;
    }

    /// Live objects named `name`.
    static std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> out;
        Engine::Instance().ForEachObject([&](GameObject& go) {
            if (go.name == name && !go.IsDestroyRequested()) out.push_back(&go);
            return true;
        });
        return out;
    }

    /// A static box; its top is at centre.y + size.y / 2.
    GameObject* Box(Vector2 centre, Vector2 size, const char* tag = "Ground", const char* layer = "Ground") {
        GameObject* go = Engine::Instance().CreateUnplacedObject(tag, nullptr, nullptr);
        go->tag = tag;
        go->layer = Layers::NameToLayer(layer);
        go->transform().SetPosition({centre.x, centre.y, 0});
        go->AddComponent<BoxCollider2D>()->size = size;
        Engine::Instance().Place(*go);
        return go;
    }

    /// An empty marker object (a bound, a route point).
    GameObject* Marker(const std::string& name, Vector3 at) {
        GameObject* go = Engine::Instance().CreateObject(name);
        go->transform().SetPosition(at);
        return go;
    }

    /// An enemy of kind T tagged "Enemy" with a body, a box, a renderer, an animator and a head
    /// trigger child; `setup` sets designer values before its creation hooks run.
    template <class T, class Setup>
    T* MakeEnemy(const std::string& name, Vector3 at, Setup setup, bool gravity = false) {
        Engine& e = Engine::Instance();
        GameObject* go = e.CreateUnplacedObject(name, nullptr, nullptr);
        go->tag = "Enemy";
        go->layer = Layers::NameToLayer("Enemy");
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<Rigidbody2D>();
        if (!gravity) body->gravityScale = 0;
        go->AddComponent<BoxCollider2D>()->size = {0.8f, 0.6f};
        go->AddComponent<SpriteRenderer>();
        go->AddComponent<Animator>();
        T* enemy = go->template AddComponent<T>();
        enemy->maxHealth = Health(1);
        enemy->damage = 1;
        GameObject* head = e.CreateUnplacedObject("Head", nullptr, go);
        head->transform().SetLocalPosition({0, 0.6f, 0});
        auto* trigger = head->AddComponent<BoxCollider2D>();
        trigger->isTrigger = true;
        trigger->size = {0.7f, 0.3f};
        head->AddComponent<EnemyHeadCtrl>()->enemyObject = go->ref();
        setup(*enemy);
        e.Place(*go);
        return enemy;
    }
    template <class T>
    T* MakeEnemy(const std::string& name, Vector3 at = {0, 0, 0}) {
        return MakeEnemy<T>(name, at, [](T&) {});
    }

    /// An object with a collider and `tag`, to be the other side of a contact.
    GameObject* Toucher(const std::string& tag, Vector3 at = {50, 50, 0}) {
        GameObject* go = Engine::Instance().CreateUnplacedObject(tag, nullptr, nullptr);
        go->tag = tag;
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider2D>();
        Engine::Instance().Place(*go);
        return go;
    }
    static Collider2D& ColliderOf(GameObject* go) { return *go->GetComponent<Collider2D>(); }
    static Collision CollisionWith(GameObject* go) {
        Collision c;
        c.gameObject = go;
        c.collider = go->GetComponent<Collider2D>();
        c.rigidbody = go->GetComponent<Rigidbody2D>();
        return c;
    }

    GameCtrl* level = nullptr;
};

} // namespace fq::test
