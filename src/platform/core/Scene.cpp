/*
 * Picks out a scene's parentless objects that are not marked dead.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace fq {

// Destroying the owned objects needs the complete GameObject, which the header only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : m_objects)
        if (!o->parent() && !o->m_dead) roots.push_back(o.get());
    return roots;
}

} // namespace fq
