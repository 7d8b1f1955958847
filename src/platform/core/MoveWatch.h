// Which watched objects moved: a subsystem that keeps something in step with a few objects'
// world poses hears of their moves instead of looking at every such object every step.
#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace fq {

class GameObject;

/// An object is watched while something asked for it (counts add up). When the transform of a
/// watched object or of one of its ancestors changes, the changed object is reported once until
/// the reports are taken; whoever takes them looks at the watched objects at and below each.
class MoveWatch {
public:
    static void Watch(GameObject& object);
    static void Unwatch(GameObject& object);
    /// Whether `object` or one of its descendants is watched.
    static bool WatchedAtOrBelow(const GameObject& object);
    /// Hands over the objects reported since the last call (some may be gone by now).
    static void TakeMoved(std::vector<Ref<GameObject>>& out);

private:
    friend class Transform;
    friend class GameObject;
    friend class Engine;
    static void Moved(GameObject& object);
    /// `object` with its watched descendants went from under `from` to under `to`.
    static void Reparented(GameObject& object, GameObject* from, GameObject* to);
    /// Adds `count` to the counts of `from` and its ancestors.
    static void AddBelow(GameObject* from, int count);
};

} // namespace fq
