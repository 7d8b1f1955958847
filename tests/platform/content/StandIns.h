// Stand-ins for the physics and render components the Tiled importer creates, registered only
// when the real ones are not linked in, so the importer tests read the same fields either way.
#pragma once

namespace fq::test {

/// Registers "BoxCollider2D", "PolygonCollider2D", "EdgeCollider2D", "CircleCollider2D",
/// "TilemapRenderer" and "SpriteRenderer" stand-ins for the names nobody registered.
void EnsureStandIns();

} // namespace fq::test
