// Anchors the game library; every game subsystem registers its components from its own files.
namespace fq {
void GameTypesAnchor() {}
} // namespace fq
