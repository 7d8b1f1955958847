// The scene that the script tests share.
#include "ScriptFixtures.h"

#include "platform/core/TypeRegistry.h"

namespace fq::test {

FQ_REGISTER_COMPONENT(Gadget);
FQ_REGISTER_COMPONENT(Widget);
FQ_REGISTER_COMPONENT(Gauge);
FQ_REGISTER_ASSET(ScriptValueAsset);

// The base set-up comes first, then the scene, then the objects that are created in it.
void ScriptTest::SetUp() {
    EngineTest::SetUp();
    Engine& e = Engine::Instance();
    e.CreateScene("Main");
    asset = std::make_shared<ScriptValueAsset>();
    AssetDatabase::Instance().Add("values/test", asset);

    player = e.CreateObject("Player");
    player->tag = "Player";
    player->transform().SetPosition({1, 2, 0});
    gadget = player->AddComponent<Gadget>();

    box = e.CreateObject("Box");
    box->transform().SetPosition({5, 0.5f, 0});
    boxGadget = box->AddComponent<Gadget>();
    boxGadget->label = "box";
    box->AddComponent<Widget>()->size = 9;

    enemyA = e.CreateObject("EnemyA");
    enemyA->tag = "Enemy";
    enemyB = e.CreateObject("EnemyB");
    enemyB->tag = "Enemy";
    // EnemyB keeps the tag but is inactive, which is why the script tests expect count(#Enemy) to
    // be 1 and #Enemy to give EnemyA.
    enemyB->SetActive(false);

    canvas = e.CreateObject("Canvas");
    button = e.CreateObject("btn_jump", nullptr, canvas);

    // The links are made last because both ends must exist: boxGadget and enemyA are created after
    // the gadget that refers to them.
    gadget->target = box->ref();
    gadget->partner = boxGadget;
    gadget->value = asset;
    gadget->part.holder = enemyA->ref();
    gadget->part.buddy = boxGadget;
}

void ScriptTest::TearDown() {
    asset.reset();
    EngineTest::TearDown();
}

} // namespace fq::test
