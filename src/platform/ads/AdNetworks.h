// Where the game finds its two ad networks. Both are served by the local house-video provider
// unless a test (or a port with a real SDK) puts others in place.
#pragma once
#include <memory>

#include "platform/ads/PlacementAdNetwork.h"
#include "platform/ads/RewardedAdNetwork.h"

namespace fq {

class HouseAds;

class AdNetworks {
public:
    /// The mobile-style network (made on first use: the house videos).
    static RewardedAdNetwork& Rewarded();
    /// The placement network (made on first use: the same house videos).
    static PlacementAdNetwork& Placements();

    /// Puts `network` behind both shapes (a test double, a real SDK's adapter).
    template <class Network>
    static void Use(const std::shared_ptr<Network>& network) {
        Use(std::static_pointer_cast<RewardedAdNetwork>(network), std::static_pointer_cast<PlacementAdNetwork>(network));
    }
    static void Use(std::shared_ptr<RewardedAdNetwork> rewarded, std::shared_ptr<PlacementAdNetwork> placements);
    /// A fresh house-video provider behind both shapes (the default).
    static HouseAds& UseHouseAds();
    /// The house-video provider when it serves either shape now, else nullptr (its settings and
    /// the video card's hooks live there).
    static HouseAds* houseAds();
    /// Drops the networks; the next use makes fresh house videos.
    static void Reset();
};

} // namespace fq
