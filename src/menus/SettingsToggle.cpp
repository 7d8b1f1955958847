/*
 * Publishes the settings buttons' references and layout values as fields but the expanded flag as
 * read-only, so through this description the flag changes only by calling Toggle. Every start puts
 * it back to false.
 */
#include "menus/SettingsToggle.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Widgets.h"

namespace fq {

FQ_REGISTER_COMPONENT(SettingsToggle);

void SettingsToggle::Describe(Describer& d) {
    d.Field("btnFB", btnFB);
    d.Field("btnT", btnT);
    d.Field("btnG", btnG);
    d.Field("btnR", btnR);
    d.Field("moveFB", moveFB);
    d.Field("moveT", moveT);
    d.Field("moveG", moveG);
    d.Field("moveR", moveR);
    d.Field("defaultPosY", defaultPosY);
    d.Field("defaultPosX", defaultPosX);
    d.Field("speed", speed);
    d.ReadOnly("expanded", expanded);
    d.Call("Toggle", &SettingsToggle::Toggle);
}

void SettingsToggle::OnStart() { expanded = false; }

void SettingsToggle::Toggle() { expanded = !expanded; }

} // namespace fq
