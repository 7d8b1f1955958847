// The pointer router: hit tests over the canvases, per-pointer press state, press transfer
// between buttons, clicks, slider drags and the event triggers' responses.
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace fq {

namespace {

// What one pointer holds between its down and its up. The target is a Ref, so code reads it
// through Get() and checks the result each time, because any response may destroy the object
// meanwhile.
struct PointerState {
    Ref<GameObject> target;   // the Button / Slider / EventTrigger object being pressed
    Vector2 downScreen{0, 0};
    // Stays in step with the enter and exit events during a press; a press that slid off keeps its
    // target with this false.
    bool inside = false;
    bool dragging = false;
    // Decided when the pointer goes down and left alone by later moves, so sliding off the UI or
    // onto it does not change what PointerOnUI answers.
    bool onUI = false;
    bool scripted = false;
};

std::map<int, PointerState> g_pointers;
// Scripted ids count down from -100 (-100, -101, ...), which keeps them apart from the mouse's -1.
int g_nextScriptedId = -100;
// Buttons that RefreshPressedLooks last marked as pressed, kept so that exactly these can be
// unmarked, even after their pointers have left the table.
std::vector<Ref<Button>> g_pressedLooks;

// Asks for an enabled component, not an interactable one: a button that is switched off still
// takes the press and keeps it from whatever lies beneath, and Click later does nothing.
bool Handles(const GameObject& go) {
    if (const Button* b = go.GetComponent<Button>(); b && b->enabled()) return true;
    if (const Slider* s = go.GetComponent<Slider>(); s && s->enabled()) return true;
    if (const EventTrigger* t = go.GetComponent<EventTrigger>(); t && t->enabled()) return true;
    return false;
}

// An enabled Button, Slider or EventTrigger makes the object a target even when its Image has
// raycastTarget off. Only a Button widens the hit area; margin is 0 for the others.
bool IsRaycastTarget(const GameObject& go, float& margin) {
    margin = 0;
    if (!go.GetComponent<RectTransform>()) return false;
    bool target = false;
    if (const Image* i = go.GetComponent<Image>(); i && i->enabled() && i->raycastTarget) target = true;
    if (const Button* b = go.GetComponent<Button>(); b && b->enabled()) {
        target = true;
        margin = std::max(0.0f, b->hitMargin);
    }
    if (!target) target = Handles(go);
    return target;
}

// Looks at this object's own groups only. HitInTree covers ancestors by walking down from the
// root, while Reachable has to climb to them itself.
bool BlocksRaycasts(const GameObject& go) {
    for (const CanvasGroup* g : go.GetComponents<CanvasGroup>())
        if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

/// The topmost raycast target of a subtree under `point`: children draw after their parent and
/// later siblings after earlier ones, so they are tested first.
GameObject* HitInTree(GameObject& node, Vector2 point) {
    // A non-blocking group drops its whole subtree here, children included. Child rectangles are
    // not cut to the parent's, so a child that sticks out can still be hit there.
    if (!node.activeInHierarchy() || !BlocksRaycasts(node)) return nullptr;
    const auto& children = node.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (GameObject* hit = HitInTree(**it, point)) return hit;
    float margin = 0;
    if (IsRaycastTarget(node, margin) && node.GetComponent<RectTransform>()->Contains(point, margin)) return &node;
    return nullptr;
}

// Walks the canvases from the top one down and converts the point separately for each, as their
// reference resolutions may differ. On a 1920x1080 screen with a 720 high reference, pixel (960,
// 540) becomes (640, 360).
GameObject* TopmostTarget(Vector2 screen, Vector2 screenSize) {
    const auto canvases = Canvas::DrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Canvas* c = *it;
        const Vector2 point = screen * Canvas::ScaleFor(screenSize, c->referenceResolution);
        if (GameObject* hit = HitInTree(c->gameObject(), point)) return hit;
    }
    return nullptr;
}

// Climbs from the hit, so an image or label inside a button presses the button. The canvas object
// itself is still tested before the climb stops there.
GameObject* HandlerOf(GameObject* hit) {
    for (GameObject* o = hit; o; o = o->parent()) {
        if (Handles(*o)) return o;
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool Reachable(const GameObject& go) {
    if (!go.activeInHierarchy()) return false;
    for (const GameObject* o = &go; o; o = o->parent())
        if (!BlocksRaycasts(*o)) return false;
    return true;
}

enum class Event { Down, Up, Enter, Exit };

// Only groups and the trigger's own enabled flag matter here; a Button's interactable flag does
// not silence an EventTrigger on the same object.
void Fire(GameObject* target, Event e) {
    if (!target || !target->activeInHierarchy()) return;
    EventTrigger* t = target->GetComponent<EventTrigger>();
    if (!t || !t->enabled() || !GroupsAllowInteraction(*target)) return;
    switch (e) {
    case Event::Down: t->pointerDown.Invoke(); break;
    case Event::Up: t->pointerUp.Invoke(); break;
    case Event::Enter: t->pointerEnter.Invoke(); break;
    case Event::Exit: t->pointerExit.Invoke(); break;
    }
}

/// Pressed looks follow the pointers: a button looks pressed while a pointer holds it from inside.
void RefreshPressedLooks() {
    // Unmark everything, then mark again from the pointer table. That way a button held by two
    // pointers stays pressed until both have left it.
    for (const Ref<Button>& b : g_pressedLooks)
        if (Button* button = b.Get()) button->SetPressed(false);
    g_pressedLooks.clear();
    for (const auto& [id, s] : g_pointers) {
        GameObject* go = s.target.Get();
        if (!go || !s.inside) continue;
        if (Button* b = go->GetComponent<Button>(); b && b->IsInteractable()) {
            b->SetPressed(true);
            g_pressedLooks.emplace_back(b);
        }
    }
}

void BeginPress(PointerState& s, GameObject* handler, Vector2 screen) {
    // All writes to the state come before the first Fire: it may live in g_pointers, and a
    // response that calls Reset would remove it.
    s.target.Reset(handler);
    s.downScreen = screen;
    s.inside = true;
    s.dragging = false;
    // Copy the handle: a response may destroy the object.
    Ref<GameObject> keep(handler);
    Fire(keep.Get(), Event::Enter);
    Fire(keep.Get(), Event::Down);
}

void EndPress(PointerState& s, bool click) {
    // Read everything first: a response may change the pointer table `s` lives in.
    Ref<GameObject> target = s.target;
    const bool inside = s.inside;
    // Cleared before any event runs, so responses already see this pointer as no longer pressing
    // the object.
    s.target.Reset();
    s.inside = false;
    if (!target) return;
    Fire(target.Get(), Event::Up);
    // The target is tested again because the pointerUp response may have destroyed it. Click
    // itself checks that the button is interactable.
    if (click && inside && target)
        if (Button* b = target->GetComponent<Button>(); b && b->enabled()) b->Click();
    // A pointer that had already slid off got its exit from PointerMove, so it gets no second one.
    if (inside) Fire(target.Get(), Event::Exit);
}

// A slider that is not interactable yields nullptr, and PointerMove then treats it like any other
// target that the press can slide away from.
Slider* DraggableSlider(GameObject* go) {
    if (!go) return nullptr;
    Slider* s = go->GetComponent<Slider>();
    return s && s->enabled() && s->IsInteractable() ? s : nullptr;
}

float CanvasX(const Slider& slider, Vector2 screen, Vector2 screenSize) {
    const Canvas* c = slider.gameObject().GetComponentInParent<Canvas>();
    return screen.x * Canvas::ScaleFor(screenSize, c ? c->referenceResolution : Vector2{1280, 720});
}

} // namespace

GameObject* EventSystem::HitTest(Vector2 screen, Vector2 screenSize) {
    // The hit point is scaled with the size passed in, while the rectangles are laid out from the
    // stored one; both must agree or hits would be off.
    Canvas::SetScreenSize(screenSize);
    GameObject* hit = TopmostTarget(screen, screenSize);
    if (GameObject* handler = HandlerOf(hit)) return handler;
    return hit;
}

void EventSystem::PointerDown(int id, Vector2 screen, Vector2 screenSize) {
    Canvas::SetScreenSize(screenSize);
    if (g_pointers.count(id)) PointerCancel(id);   // a lost up: end the old press first
    GameObject* hit = TopmostTarget(screen, screenSize);
    // The entry is made even when nothing was hit, so a pointer that went down beside the UI can
    // still press a button it slides onto.
    PointerState& s = g_pointers[id];
    s.onUI = hit != nullptr;
    s.downScreen = screen;
    if (GameObject* handler = HandlerOf(hit)) BeginPress(s, handler, screen);
    RefreshPressedLooks();
}

void EventSystem::PointerMove(int id, Vector2 screen, Vector2 screenSize) {
    Canvas::SetScreenSize(screenSize);
    auto it = g_pointers.find(id);
    if (it == g_pointers.end()) return;
    PointerState& s = it->second;
    if (Slider* slider = DraggableSlider(s.target.Get())) {
        // Strictly more than the threshold: with 10, a move of exactly 10 pixels is still a tap.
        // Once set, dragging stays on even if the pointer returns to its start.
        if (!s.dragging && glm::length(screen - s.downScreen) > static_cast<float>(pixelDragThreshold)) s.dragging = true;
        if (s.dragging) slider->SetValueFromCanvasX(CanvasX(*slider, screen, screenSize));
        return;   // a slider keeps its pointer until it goes up
    }
    GameObject* over = HandlerOf(TopmostTarget(screen, screenSize));
    GameObject* current = s.target.Get();
    if (over && over == current) {
        if (!s.inside) {
            s.inside = true;
            Fire(current, Event::Enter);
        }
    } else if (over) {
        EndPress(s, false);
        auto again = g_pointers.find(id);   // responses may have reset the event system
        if (again != g_pointers.end()) BeginPress(again->second, over, screen);
    } else if (current && s.inside) {
        // The target is kept, so coming back fires pointerEnter again but no new pointerDown.
        s.inside = false;
        Fire(current, Event::Exit);
    }
    RefreshPressedLooks();
}

void EventSystem::PointerUp(int id, Vector2 screen, Vector2 screenSize) {
    Canvas::SetScreenSize(screenSize);
    auto it = g_pointers.find(id);
    if (it == g_pointers.end()) return;
    // Work on a copy and erase the entry first: responses run by EndPress may change the table,
    // and the iterator would not survive that.
    PointerState s = it->second;
    g_pointers.erase(it);
    if (GameObject* go = s.target.Get()) {
        // Tested afresh at the release point, since the pointer may have moved since the last
        // PointerMove.
        s.inside = HandlerOf(TopmostTarget(screen, screenSize)) == go;
        if (Slider* slider = DraggableSlider(go); slider && !s.dragging && s.inside)
            slider->SetValueFromCanvasX(CanvasX(*slider, screen, screenSize));
        EndPress(s, true);
    }
    RefreshPressedLooks();
}

void EventSystem::PointerCancel(int id) {
    auto it = g_pointers.find(id);
    if (it == g_pointers.end()) return;
    PointerState s = it->second;
    g_pointers.erase(it);
    EndPress(s, false);
    RefreshPressedLooks();
}

bool EventSystem::Press(GameObject& target) {
    GameObject* handler = HandlerOf(&target);
    // Checks activity and groups only, so an object covered by another one can still be pressed by
    // a script.
    if (!handler || !Reachable(*handler)) return false;
    for (const auto& [id, s] : g_pointers)
        if (s.scripted && s.target.Get() == handler) return true;   // already held
    const int id = g_nextScriptedId--;
    Vector2 centre{0, 0};
    if (const RectTransform* rt = handler->GetComponent<RectTransform>()) {
        const Canvas* c = handler->GetComponentInParent<Canvas>();
        // ScaleFor gives canvas units per pixel, so dividing leads back to pixels: at 1920x1080,
        // canvas x 640 becomes 960.
        centre = rt->CanvasCentre() / Canvas::ScaleFor(Canvas::ScreenSize(), c ? c->referenceResolution : Vector2{1280, 720});
    }
    PointerState& s = g_pointers[id];
    s.scripted = true;
    s.onUI = true;
    BeginPress(s, handler, centre);
    RefreshPressedLooks();
    return true;
}

bool EventSystem::Release(GameObject& target) {
    GameObject* handler = HandlerOf(&target);
    if (!handler) return false;
    // The loop returns right after erasing, so the invalid iterator is never advanced.
    for (auto it = g_pointers.begin(); it != g_pointers.end(); ++it) {
        if (!it->second.scripted || it->second.target.Get() != handler) continue;
        PointerState s = it->second;
        g_pointers.erase(it);
        if (Slider* slider = DraggableSlider(handler)) {
            const glm::vec4 r = handler->GetComponent<RectTransform>() ? handler->GetComponent<RectTransform>()->CanvasRect()
                                                                        : glm::vec4{0, 0, 0, 0};
            // A scripted tap lands in the middle of the slider: a range of 0 to 10 gives 5.
            // Without a RectTransform the zero rectangle has no effect, as SetValueFromCanvasX
            // returns early.
            slider->SetValueFromCanvasX(r.x + r.z / 2);
        }
        EndPress(s, true);
        RefreshPressedLooks();
        return true;
    }
    return false;
}

// Compares with the handler itself; asking about a label inside a held button gives false.
bool EventSystem::IsPressed(const GameObject& target) {
    for (const auto& [id, s] : g_pointers)
        if (s.inside && s.target.Get() == &target) return true;
    return false;
}

bool EventSystem::PointerOnUI(int id) {
    auto it = g_pointers.find(id);
    return it != g_pointers.end() && it->second.onUI;
}

void EventSystem::Reset() {
    // Fingers still on the screen are unknown afterwards: their moves and ups are ignored until
    // they go down again.
    g_pointers.clear();
    g_nextScriptedId = -100;
    for (const Ref<Button>& b : g_pressedLooks)
        if (Button* button = b.Get()) button->SetPressed(false);
    g_pressedLooks.clear();
}

} // namespace fq
