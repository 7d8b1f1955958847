/*
 * Keeps the installed networks in one function-local static and hands out references to them. The
 * getters install a house provider when either slot is empty, while Use and Reset replace all the
 * slots together. A reference from a getter should therefore not be kept across Use or Reset,
 * which may destroy its network.
 */
#include "platform/ads/AdNetworks.h"

#include "platform/ads/HouseAds.h"

namespace fq {
namespace {

struct Installed {
    std::shared_ptr<RewardedAdNetwork> rewarded;
    std::shared_ptr<PlacementAdNetwork> placements;
    std::shared_ptr<HouseAds> house;   // set when the house videos serve either shape
};

Installed& State() {
    static Installed installed;
    return installed;
}

void EnsureNetworks() {
    Installed& s = State();
    if (!s.rewarded || !s.placements) AdNetworks::UseHouseAds();
}

} // namespace

RewardedAdNetwork& AdNetworks::Rewarded() {
    EnsureNetworks();
    return *State().rewarded;
}

PlacementAdNetwork& AdNetworks::Placements() {
    EnsureNetworks();
    return *State().placements;
}

void AdNetworks::Use(std::shared_ptr<RewardedAdNetwork> rewarded, std::shared_ptr<PlacementAdNetwork> placements) {
    Installed& s = State();
    s.rewarded = std::move(rewarded);
    s.placements = std::move(placements);
    s.house.reset();
    // The provider may sit behind the placement shape alone. Its owning pointer is then recovered
    // through the RewardedAdNetwork base, which carries weak_from_this.
    if (auto h = std::dynamic_pointer_cast<HouseAds>(s.rewarded)) s.house = h;
    else if (auto* p = dynamic_cast<HouseAds*>(s.placements.get()))
        s.house = std::static_pointer_cast<HouseAds>(p->RewardedAdNetwork::weak_from_this().lock());
}

HouseAds& AdNetworks::UseHouseAds() {
    auto house = std::make_shared<HouseAds>();
    Use(house);
    return *house;
}

HouseAds* AdNetworks::houseAds() {
    EnsureNetworks();
    return State().house.get();
}

void AdNetworks::Reset() {
    Installed& s = State();
    s = Installed{};
}

} // namespace fq
