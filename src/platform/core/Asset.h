// Shared assets: designer-made objects that live outside any scene (value assets, signals, loot
// tables, sprites, clips, templates), loaded once by name and shared by every user.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Ref.h"

namespace fq {

class Asset : public Trackable, public std::enable_shared_from_this<Asset> {
public:
    ~Asset() override = default;
    /// The name it is loaded by ("signals/playerHealth", "sprite:pickups/coin_0").
    std::string name;
    virtual void Describe(Describer&) {}
    /// The registered type name, or "Asset".
    virtual std::string TypeName() const;
};

/// Loads and caches shared assets by name. Names with a "kind:" prefix go to the loader that
/// registered the kind; plain names are JSON files content/assets/NAME.json of the form
/// {"type": "FloatValue", "fields": {...}}.
class AssetDatabase {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& nameWithoutPrefix)>;

    static AssetDatabase& Instance();

    /// The asset, loaded on first use; nullptr (and one log line) when it cannot be had.
    std::shared_ptr<Asset> Load(const std::string& name);
    template <class T>
    std::shared_ptr<T> Load(const std::string& name) {
        return std::dynamic_pointer_cast<T>(Load(name));
    }
    /// Registers (or replaces) an asset under a name, for code-made assets and tests.
    void Add(const std::string& name, std::shared_ptr<Asset> asset);
    /// `releasable`: assets of this kind hold nothing but what their files say (sounds), so
    /// ReleaseUnused may forget them while nothing else holds them; they load again on next use.
    void RegisterLoader(const std::string& kind, Loader loader, bool releasable = false);
    /// Forgets the cached assets of releasable kinds that only the cache holds (a level's sounds
    /// once the next scene has none of them); returns how many.
    std::size_t ReleaseUnused();
    /// Visits every asset loaded so far (in no particular order).
    void ForEachLoaded(const std::function<void(const Asset&)>& visit) const;
    /// Forgets every cached asset (scene objects keep theirs alive).
    void Clear();
    /// Counts the calls of Clear: what was learnt about the assets before (a template's value
    /// reported once) is stale after one.
    std::uint64_t ClearCount() const { return m_clearCount; }

    /// The folder holding scenes/, templates/, assets/, levels/, art/, sound/ and music/.
    static std::string ContentRoot();
    static void SetContentRoot(std::string path);

private:
    std::unordered_map<std::string, std::shared_ptr<Asset>> m_cache;
    std::unordered_map<std::string, Loader> m_loaders;
    std::vector<std::string> m_releasableKinds;
    std::vector<std::string> m_failed;
    std::uint64_t m_clearCount = 0;
};

} // namespace fq
