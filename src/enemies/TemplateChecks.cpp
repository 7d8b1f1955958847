// Designer checks of the templates enemies copy.
#include "enemies/TemplateChecks.h"

#include "enemies/Arrow.h"
#include "enemies/EnemyBulletCtrl.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq::template_checks {

// Reads a template's plan to judge it before anything is copied. RootComponent finds a component's
// plan on the root object, FieldValue and FloatField read what that plan sets, and
// ProjectileTemplateUsable combines them into one verdict, logging the first problem it meets. The
// returned plan pointer points into the template, so it must not outlive it.
const ComponentPlan* RootComponent(const Template& t, const ComponentType& type) {
    for (const ComponentPlan& c : t.plan().components)
        if (c.type == &type) return &c;
    return nullptr;
}

// A name the registry does not know gives false, just like a component that is absent.
bool RootHasComponentNamed(const Template& t, std::string_view typeName) {
    const ComponentType* type = TypeRegistry::Instance().FindComponent(typeName);
    return type && RootComponent(t, *type);
}

std::optional<Json> FieldValue(const ComponentPlan& component, std::string_view name) {
    std::optional<Json> value;
    const std::string key(name);
    // No early exit: a later set overwrites an earlier one, so lifetime 2 followed by lifetime 5
    // yields 5.
    for (const FieldSet& set : component.fieldSets)
        if (set.values.is_object() && set.values.contains(key)) value = set.values[key];
    return value;
}

float FloatField(const ComponentPlan* component, std::string_view name, float fallback) {
    if (!component) return fallback;
    const std::optional<Json> value = FieldValue(*component, name);
    // A value that is not a number counts as not set and gives the fallback.
    return value && value->is_number() ? value->get<float>() : fallback;
}

bool ProjectileTemplateUsable(const Template& t, const std::string& owner) {
    const ComponentPlan* bullet = RootComponent(t, TypeRegistry::Instance().Of<EnemyBulletCtrl>());
    const bool isArrow = RootComponent(t, TypeRegistry::Instance().Of<Arrow>()) != nullptr;
    const std::string what = owner + ": its projectile " + t.name;
    if (t.plan().tag == "EnemyBullet" && !bullet) {
        Log::Error("Level check: " + what + " is tagged \"EnemyBullet\" without an EnemyBulletCtrl; it is not shot");
        return false;
    }
    // Past the tag check, a missing bullet component means an untagged projectile, which has no
    // bullet values to check.
    if (!bullet) return true;
    // A default-constructed component supplies the values the template leaves unset.
    const EnemyBulletCtrl defaults;
    const float lifetime = FloatField(bullet, "lifetime", defaults.lifetime);
    if (!(lifetime > 0)) {
        Log::Error("Level check: " + what + " has an EnemyBulletCtrl.lifetime of " + std::to_string(lifetime) +
                   "; it is not shot");
        return false;
    }
    const float speed = FloatField(bullet, "speed", defaults.speed);
    if (isArrow && speed != 0) {
        Log::Error("Level check: " + what + " is an arrow with EnemyBulletCtrl.speed " + std::to_string(speed) +
                   " (it must be 0: the arrow flies its own path); it is not shot");
        return false;
    }
    return true;
}

} // namespace fq::template_checks
