// Installs the content loaders: the "template:" asset kind and the scene sources for JSON scenes
// (content/scenes/NAME.json) and Tiled levels (content/levels/NAME.tmj).
#pragma once

namespace fq {

/// Registers the loaders with the asset database and the scene manager. Idempotent and cheap:
/// it runs at program start by itself, and may be called again (after SceneManager::ClearSources,
/// in tests) to put the sources back.
void InstallContentLoaders();

} // namespace fq
