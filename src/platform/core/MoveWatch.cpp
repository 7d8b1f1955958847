// MoveWatch: counts of watched objects kept on every ancestor, so that a change anywhere above
// a watched object is noticed with one look at the changed object.
#include "platform/core/MoveWatch.h"

#include "platform/core/GameObject.h"

namespace fq {

namespace {
std::vector<Ref<GameObject>>& Reports() {
    static std::vector<Ref<GameObject>> reports;
    return reports;
}
} // namespace

void MoveWatch::AddBelow(GameObject* from, int count) {
    for (GameObject* o = from; o; o = o->parent()) o->m_watchedBelow += count;
}

void MoveWatch::Watch(GameObject& object) { AddBelow(&object, 1); }

void MoveWatch::Unwatch(GameObject& object) {
    if (object.m_watchedBelow > 0) AddBelow(&object, -1);
}

bool MoveWatch::WatchedAtOrBelow(const GameObject& object) { return object.m_watchedBelow > 0; }

void MoveWatch::Moved(GameObject& object) {
    if (object.m_moveReported) return;
    object.m_moveReported = true;
    Reports().push_back(object.ref());
}

void MoveWatch::Reparented(GameObject& object, GameObject* from, GameObject* to) {
    const int count = object.m_watchedBelow;
    if (count == 0) return;
    AddBelow(from, -count);
    AddBelow(to, count);
}

void MoveWatch::TakeMoved(std::vector<Ref<GameObject>>& out) {
    out.clear();
    out.swap(Reports());
    for (const Ref<GameObject>& ref : out)
        if (GameObject* go = ref.Get()) go->m_moveReported = false;
}

} // namespace fq
