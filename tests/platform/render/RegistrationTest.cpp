// Every rendering and UI component is registered under its own name and describes its values,
// so scenes, templates and scripts can make and set them.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Widgets.h"
#include "RenderTestSupport.h"

namespace fq {
namespace {

// Two ways of filling components without their C++ types are checked here: making them by type
// name, and reading field values from JSON. The first test walks a table of type names through the
// registry to a shared holder object, then compares the described field names with the expected
// ones. The second makes its components directly and reads records into them. DescribeComponent
// links both tests to the field helpers, which take an untyped pointer and a describing function.
class RegistrationTest : public test::RenderFixtureTest {};

// The helpers pass the object as void*, so this cast works only when that address is the address
// of the Component part.
void DescribeComponent(void* c, Describer& d) { static_cast<Component*>(c)->Describe(d); }

TEST_F(RegistrationTest, ComponentsAreMadeByNameAndDescribeTheirFields) {
    const struct {
        const char* type;
        std::vector<const char*> fields;
    } cases[] = {
        {"SpriteRenderer", {"sprite", "color", "flipX", "flipY", "sortingOrder", "drawMode", "size", "textureOffset"}},
        {"Animator", {"states", "transitions", "speed"}},
        {"Camera", {"orthographicSize", "backgroundColor"}},
        {"VirtualCamera", {"priority", "follow", "orthographicSize", "damping", "offset", "confiner", "frameGroup"}},
        {"TargetGroup", {"members"}},
        {"TilemapRenderer", {"width", "height", "tiles", "firstGid", "tilesetImage", "animations"}},
        {"ParticleBurst", {"sprite", "count", "lifetime", "speed", "spreadDegrees", "directionDegrees", "gravity",
                           "startSize", "endSize", "color", "sortingOrder", "playOnEnable"}},
        {"ParallaxLayer", {"scrollFactor", "bottom", "heightFraction"}},
        {"Canvas", {"referenceResolution", "sortingOrder"}},
        {"RectTransform", {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}},
        {"CanvasGroup", {"alpha", "interactable", "blocksRaycasts"}},
        {"Text", {"text", "fontSize", "color", "alignment", "font", "outline"}},
        {"Image", {"sprite", "overrideSprite", "color", "type", "fillAmount", "preserveAspect", "raycastTarget"}},
        {"EventTrigger", {"pointerDown", "pointerUp", "pointerEnter", "pointerExit"}},
        {"Button", {"interactable", "onClick", "pressedSprite", "disabledSprite", "hitMargin"}},
        {"Slider", {"minValue", "maxValue", "wholeNumbers", "interactable", "value", "onValueChanged"}},
    };
    // One object takes the whole table, so these sixteen types must be able to sit together on it.
    GameObject* go = Engine::Instance().CreateObject("Holder");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The two assertions end the whole test, not just this row, so a missing type hides the
        // results of the rows below it. The trace names the type that stopped it.
        const ComponentType* type = TypeRegistry::Instance().FindComponent(c.type);
        ASSERT_NE(type, nullptr);
        Component* component = go->AddComponent(*type);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->TypeName(), c.type);
        const auto names = FieldNames(component, &DescribeComponent);
        // The check goes one way: a listed field that is gone or renamed fails, while an
        // additional field passes. A new field has to be added to the table by hand to be covered.
        for (const char* field : c.fields)
            EXPECT_NE(std::find(names.begin(), names.end(), field), names.end()) << field;
    }
}

TEST_F(RegistrationTest, ValuesReadFromJsonAsALoaderGivesThem) {
    // This name is the string the click response gives as its target, and the last expectation
    // compares the resolved pointer with this very object.
    GameObject* target = Engine::Instance().CreateObject("GameCtrl");
    GameObject* go = Engine::Instance().CreateObject("Thing");
    auto* r = go->AddComponent<SpriteRenderer>();
    auto* b = go->AddComponent<Button>();
    LoadContext ctx;
    ReadRecordFields(r, &DescribeComponent,
                     Json::parse(R"({"sprite": "sprite:tiny/blue", "color": "#ff4d6d", "flipX": true,
                                     "sortingOrder": 4, "drawMode": "Tiled", "size": [3, 2]})"),
                     ctx, "SpriteRenderer");
    ReadRecordFields(b, &DescribeComponent,
                     Json::parse(R"({"interactable": false, "hitMargin": 12,
                                     "onClick": {"responses": [{"target": "GameCtrl", "operation": "RestartLevel"}]}})"),
                     ctx, "Button");
    // Asserted because the next line goes through the pointer.
    ASSERT_TRUE(r->sprite);
    EXPECT_EQ(r->sprite->name, "sprite:tiny/blue");
    // The middle pair of "#ff4d6d" is 0x4d, which is 77, so green becomes 77 / 255, about 0.302.
    EXPECT_NEAR(r->color.g, 0x4d / 255.0f, 1e-6);
    EXPECT_TRUE(r->flipX);
    EXPECT_EQ(r->sortingOrder, 4);
    EXPECT_EQ(r->drawMode, SpriteDrawMode::Tiled);
    EXPECT_EQ(r->size, Vector2(3, 2));
    EXPECT_FALSE(b->interactable);
    EXPECT_FLOAT_EQ(b->hitMargin, 12);
    // The size must be certain before element 0 is read, hence an assertion here and an
    // expectation below.
    ASSERT_EQ(b->onClick.responses.size(), 1u);
    EXPECT_EQ(b->onClick.responses[0].target.Get(), target);
}

} // namespace
} // namespace fq
