// Converts a Tiled 1.x JSON map (.tmj; orthogonal; tile sets embedded or in .tsj files) into a
// scene document of the same form as content/scenes/*.json, which the object reader then builds.
#pragma once
#include <cstdint>
#include <initializer_list>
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
    /// map, or one with a size, count, index or tile id outside the limits below, is refused: one
    /// error line, and an empty list.
    Json Convert();

    /// Limits of what a map may hold, checked before anything is sized from it. A level of the
    /// plan is a few hundred tiles wide and a few dozen high; these leave room for far more.
    static constexpr int k_MaxSideTiles = 4096;                 ///< a map's or layer's width or height
    static constexpr long long k_MaxLayerTiles = 1LL << 20;     ///< width × height of a map or layer
    /// Tiles of all tile layers together, a layer counting once for each tile set it draws from.
    static constexpr long long k_MaxMapTiles = 1LL << 22;
    static constexpr int k_MaxTileSizePixels = 4096;            ///< a tile's width or height
    static constexpr int k_MaxGroupDepth = 32;                  ///< group layers inside group layers
    static constexpr int k_MaxFrameMilliseconds = 3600000;      ///< one frame of a tile animation
    /// Object coordinates, sizes and points, and layer offsets, in pixels (either sign).
    static constexpr double k_MaxPixels = 1e9;

    /// Tiled's flip bits and the mask that leaves the tile id.
    static constexpr std::uint32_t k_FlipHorizontal = 0x80000000u;
    static constexpr std::uint32_t k_FlipVertical = 0x40000000u;
    static constexpr std::uint32_t k_FlipDiagonal = 0x20000000u;
    static constexpr std::uint32_t k_IdMask = 0x0FFFFFFFu;

private:
    struct Tileset {
        int firstGid = 1;          // 1..k_IdMask
        int count = 0;             // 0: unknown, every id from firstGid on; firstGid + count - 1 <= k_IdMask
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
    /// The JSON kinds a key may hold, for CheckKinds.
    enum class Kind { Text, Flag, List, Object };
    /// Reports each of `keys` that `owner` holds with another kind of value (one line each,
    /// naming `item` and the key); such a value is then read as absent.
    void CheckKinds(const Json& owner, const std::string& item,
                    std::initializer_list<std::pair<const char*, Kind>> keys) const;
    /// Reports `problem` as the reason the whole map is refused (once: later refusals are quiet).
    void Refuse(const std::string& item, const std::string& problem);
    /// The whole number under `key` of `owner` within [min, max], or `fallback` when the key is
    /// absent. Anything else refuses the map (naming `item` and the key) and gives `fallback`.
    long long CheckedInt(const Json& owner, const char* key, const std::string& item, long long min, long long max,
                         long long fallback);
    /// The number under `key` (`fallback` when absent). Not a finite number within ±`limit`: one
    /// report naming `item` and `unit` ("pixels") unless `ok` is already false, and `ok` false.
    double CheckedNumber(const Json& owner, const char* key, const std::string& item, double limit, const char* unit,
                         bool& ok, double fallback = 0) const;
    void ReadTilesets(const Json& list);
    bool ReadTileset(const Json& j, const std::string& baseDir, const std::string& item, Tileset& out);
    void CollectObjectNames(const Json& layers, int depth = 0);
    void ConvertLayers(const Json& layers, Vector2 offsetPixels, bool visible, int depth = 0);
    void ConvertTileLayer(const Json& layer, Vector2 offsetPixels, bool visible);
    void ConvertImageLayer(const Json& layer, Vector2 offsetPixels, bool visible);
    void ConvertObject(const Json& object, Vector2 offsetPixels, bool visible);
    Json LevelSettings(const Json& map);
    Properties ReadProperties(const Json& owner, const std::string& item);
    bool ReadGids(const Json& layer, const std::string& item, std::size_t count, std::vector<std::uint32_t>& out);
    Json MergeObjectTemplate(const Json& object, const std::string& item);
    /// The tile set index of a global id (flip bits stripped), or -1.
    int TilesetOf(std::uint32_t id) const;
    Vector2 ToWorld(double xPixels, double yPixels, Vector2 offsetPixels) const;
    /// A layer's opacity 0..1 (1 when absent; reported and 1 when not a number in that range).
    double Opacity(const Json& layer, const std::string& item) const;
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
    bool m_refused = false;
    long long m_tileBudget = k_MaxMapTiles;
};

} // namespace fq
