// Shared by the UI tests: a canvas at the reference size, widgets made in code, and a probe
// whose operations record the responses that reach it.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Widgets.h"
#include "support/TestSupport.h"

namespace fq::test {

/// Records "label" strings sent by responses (operation Record with one argument).
class ResponseProbe : public Component {
public:
    std::vector<std::string> calls;
    std::vector<float> values;
    void Record(const std::string& what) { calls.push_back(what); }
    void Value(float v) { values.push_back(v); }
    void Describe(Describer& d) override {
        d.Call("Record", &ResponseProbe::Record);
        d.Call("Value", &ResponseProbe::Value);
    }
};

class UiTest : public EngineTest {
protected:
    static constexpr float k_W = 1280, k_H = 720;
    void SetUp() override {
        EngineTest::SetUp();
        EventSystem::Reset();
        Canvas::SetScreenSize({k_W, k_H});
        canvas = Engine::Instance().CreateObject("HUD");
        canvas->AddComponent<Canvas>();
        probe = Engine::Instance().CreateObject("Probe")->AddComponent<ResponseProbe>();
    }
    void TearDown() override {
        EventSystem::Reset();
        EngineTest::TearDown();
    }
    /// A UI rectangle anchored at the canvas's bottom-left: x, y of its bottom-left corner.
    GameObject* Box(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* go = Engine::Instance().CreateObject(name, nullptr, parent ? parent : canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        go->AddComponent<Image>();
        return go;
    }
    Response To(const std::string& operation, Json args) {
        Response r;
        r.target.Reset(&probe->gameObject());
        r.operation = operation;
        r.args = std::move(args);
        return r;
    }
    /// A button whose click records "NAME:click".
    Button* MakeButton(const std::string& name, float x, float y, float w = 100, float h = 100) {
        auto* b = Box(name, x, y, w, h)->AddComponent<Button>();
        b->onClick.responses.push_back(To("Record", Json::array({name + ":click"})));
        return b;
    }
    /// An event trigger recording "NAME:down", "NAME:up", "NAME:enter", "NAME:exit".
    EventTrigger* AddTrigger(GameObject* go) {
        auto* t = go->AddComponent<EventTrigger>();
        t->pointerDown.responses.push_back(To("Record", Json::array({go->name + ":down"})));
        t->pointerUp.responses.push_back(To("Record", Json::array({go->name + ":up"})));
        t->pointerEnter.responses.push_back(To("Record", Json::array({go->name + ":enter"})));
        t->pointerExit.responses.push_back(To("Record", Json::array({go->name + ":exit"})));
        return t;
    }
    void Down(int id, float x, float y) { EventSystem::PointerDown(id, {x, y}, {k_W, k_H}); }
    void Move(int id, float x, float y) { EventSystem::PointerMove(id, {x, y}, {k_W, k_H}); }
    void Up(int id, float x, float y) { EventSystem::PointerUp(id, {x, y}, {k_W, k_H}); }

    GameObject* canvas = nullptr;
    ResponseProbe* probe = nullptr;
};

} // namespace fq::test
