// Converts a Tiled 1.x JSON map (.tmj; orthogonal; tile sets embedded or in .tsj files) into a
// scene document of the same form as content/scenes/*.json, which the object reader then builds.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace fq {

class TiledImporter {
public:
    /// `path` is the map file; `source` names it in reports ("levels/3.tmj").
    TiledImporter(std::string path, std::string source);

    /// The map as {"objects": [...]}: "LevelSettings" first, then the layers in Tiled's order.
    /// Problems are logged as one line each naming the map and the layer or object; an unreadable
    /// map gives an empty list.
    Json Convert();

    /// Tiled's flip bits and the mask that leaves the tile id.
    static constexpr std::uint32_t k_FlipHorizontal = 0x80000000u;
    static constexpr std::uint32_t k_FlipVertical = 0x40000000u;
    static constexpr std::uint32_t k_FlipDiagonal = 0x20000000u;
    static constexpr std::uint32_t k_IdMask = 0x0FFFFFFFu;

private:
    struct Tileset {
        int firstGid = 1;
        int count = 0;   // 0: unknown, every id from firstGid on
        int columns = 1;
        int tileSizePixels = 0;
        std::string image;   // relative to content/art
        Json animations = Json::array();
        std::unordered_set<int> notSolid;
        /// A tile set that could not be read: its tiles are not drawn (reported once, as the set).
        bool missing = false;
    };
    using Properties = std::vector<std::pair<std::string, Json>>;

    void Report(const std::string& item, const std::string& problem) const;
    void ReadTilesets(const Json& list);
    bool ReadTileset(const Json& j, const std::string& baseDir, const std::string& item, Tileset& out);
    void CollectObjectNames(const Json& layers);
    void ConvertLayers(const Json& layers, Vector2 offsetPixels, bool visible);
    void ConvertTileLayer(const Json& layer, Vector2 offsetPixels, bool visible);
    void ConvertImageLayer(const Json& layer, Vector2 offsetPixels, bool visible);
    void ConvertObject(const Json& object, Vector2 offsetPixels, bool visible);
    Json LevelSettings(const Json& map);
    Properties ReadProperties(const Json& owner, const std::string& item);
    bool ReadGids(const Json& layer, const std::string& item, int count, std::vector<std::uint32_t>& out);
    Json MergeObjectTemplate(const Json& object, const std::string& item);
    /// The tile set index of a global id (flip bits stripped), or -1.
    int TilesetOf(std::uint32_t id) const;
    Vector2 ToWorld(double xPixels, double yPixels, Vector2 offsetPixels) const;
    std::string ArtRelative(const std::string& baseDir, const std::string& image) const;

    std::string m_path;
    std::string m_source;
    std::string m_dir;
    int m_width = 0;
    int m_height = 0;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    std::vector<Tileset> m_tilesets;   // sorted by firstGid
    std::unordered_map<long long, std::string> m_objectNames;
    std::unordered_map<std::string, Json> m_objectTemplates;
    Json m_objects = Json::array();
};

} // namespace fq
