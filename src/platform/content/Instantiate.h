// Copying object trees into the scene: from a template, or a deep copy of a live object.
#pragma once
#include <memory>

#include "platform/core/Math.h"

namespace fq {

class GameObject;
class Template;

/// A copy of the template's tree at world `position` with no rotation, under `parent` (or a root
/// of the active scene). References inside the copy point into the copy; others resolve among the
/// loaded scenes. The creation hooks have run (with references set) when it returns.
GameObject* Instantiate(const Template& original, Vector3 position, GameObject* parent = nullptr);
/// The same for a template handle; a null handle logs one line and returns nullptr.
GameObject* Instantiate(const std::shared_ptr<Template>& original, Vector3 position, GameObject* parent = nullptr);
/// A deep copy of a live object tree (names, tags, layers, active flags, local transforms,
/// components and their described fields) as a root of the active scene at world `position` with
/// no rotation. References to objects and components inside the original tree are remapped to the
/// copy; references outside it stay as they are. A component reference to the second of two
/// components of one type on the same object lands on the first (references name objects).
GameObject* Instantiate(GameObject& original, Vector3 position);

} // namespace fq
