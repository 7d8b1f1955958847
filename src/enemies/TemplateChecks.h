// Designer checks of the templates that enemies copy at run time, made when the level loads: what
// a template carries and the values it sets, read from its plan without making a copy.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/content/Template.h"
#include "platform/core/Describe.h"

namespace fq {

struct ComponentType;

namespace template_checks {

/// The plan of the template's first component of `type` (or of a type derived from it) on the
/// template's root object, or nullptr.
const ComponentPlan* RootComponent(const Template& t, const ComponentType& type);
/// True when the template's root carries a component registered under `typeName`.
bool RootHasComponentNamed(const Template& t, std::string_view typeName);
/// The value the plan gives the field `name` (the last field set that names it wins), if any.
std::optional<Json> FieldValue(const ComponentPlan& component, std::string_view name);
/// The number the plan gives `name`, else `fallback` (the component's own default).
float FloatField(const ComponentPlan* component, std::string_view name, float fallback);

/// Checks an enemy projectile template: one tagged "EnemyBullet" must carry EnemyBulletCtrl with
/// a lifetime above 0; an arrow (a template with Arrow) must leave EnemyBulletCtrl.speed at 0.
/// Logs one "Level check:" error naming `owner` and returns false at the first problem.
bool ProjectileTemplateUsable(const Template& t, const std::string& owner);

} // namespace template_checks
} // namespace fq
