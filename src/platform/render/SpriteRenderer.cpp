// SpriteRenderer's designer values; drawing lives in the renderer.
#include "platform/render/SpriteRenderer.h"

#include "platform/core/TypeRegistry.h"

namespace fq {

// Registers the component with its designer fields and keeps one shared list of enabled renderers
// in step through OnEnable and OnDisable.
FQ_REGISTER_COMPONENT(SpriteRenderer);

void SpriteRenderer::Describe(Describer& d) {
    d.Field("sprite", sprite);
    d.Field("color", color);
    d.Field("flipX", flipX);
    d.Field("flipY", flipY);
    d.Field("sortingOrder", sortingOrder);
    d.Field("drawMode", drawMode);
    d.Field("size", size, AtLeast(0));
    d.Field("textureOffset", textureOffset);
}

// A function-local static is built on the first call, so the list exists even when another file's
// static initialisation asks for it.
EnabledComponents<SpriteRenderer>& SpriteRenderer::Enabled() {
    static EnabledComponents<SpriteRenderer> renderers;
    return renderers;
}

void SpriteRenderer::OnEnable() { Enabled().Add(*this); }

void SpriteRenderer::OnDisable() { Enabled().Remove(*this); }

} // namespace fq
