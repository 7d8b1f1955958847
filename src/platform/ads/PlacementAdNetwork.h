// The placement-based ad network: started once with the game's id at that network, it keeps
// placements (named videos) ready and reports readiness and results to its listeners.
#pragma once
#include <string>

namespace fq {

/// The result of a shown placement, numbered as the network numbers them.
enum class PlacementResult { Failed = 0, Skipped = 1, Finished = 2 };

const char* ToString(PlacementResult result);

/// Implemented by whoever wants the network's notices (the ad controller, the offers). Notices
/// come on the main loop only, to the listeners registered at that moment, in the order they
/// were added.
class PlacementListener {
public:
    virtual ~PlacementListener() = default;
    /// `placementId` can be shown now.
    virtual void OnPlacementReady(const std::string& placementId) = 0;
    /// Something went wrong outside a shown video: a failed load, or a Show that could not start.
    virtual void OnPlacementError(const std::string& message) = 0;
    /// A video of `placementId` is on screen.
    virtual void OnPlacementStart(const std::string& placementId) = 0;
    /// The video that started last has ended: watched to the end, skipped, or failed.
    virtual void OnPlacementFinish(const std::string& placementId, PlacementResult result) = 0;
};

/// One video at most is on screen at a time, so a Finish always belongs to the last Start; a Show
/// that cannot start (not ready, another video up) is answered by OnPlacementError, never by a
/// Finish that could be mistaken for the running video's.
class PlacementAdNetwork {
public:
    virtual ~PlacementAdNetwork() = default;

    /// Starts the network for the game `gameId`, with test videos when `testMode`. A second call
    /// changes nothing but the test mode.
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isInitialized() const = 0;
    /// Adds a listener (once; a second add does nothing). It stays registered until removed:
    /// remove it before it is destroyed.
    virtual void AddListener(PlacementListener& listener) = 0;
    virtual void RemoveListener(PlacementListener& listener) = 0;
    /// Asks for `placementId` to be made ready (the network also reloads a placement after each
    /// show); its ready notice, or an error, follows.
    virtual void Load(const std::string& placementId) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    /// Shows a ready placement; the start and finish notices follow.
    virtual void Show(const std::string& placementId) = 0;
};

} // namespace fq
