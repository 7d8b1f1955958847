// Converts Tiled JSON maps into scene documents: tile layers become a tile renderer with merged
// box colliders, object layers become template copies with property overrides.
#include "platform/content/TiledImporter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>

#include "platform/content/ContentFiles.h"
#include "platform/content/TileColliders.h"
#include "platform/core/Asset.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace fq {

namespace fs = std::filesystem;

namespace {

// Needed to turn rotations given in degrees into radians for std::cos and std::sin.
constexpr double k_Pi = 3.14159265358979323846;

/// A number under `key` that fits an int (cut to a whole number), else `fallback`. For values
/// that only switch a report or name an item; sizes, counts and ids go through CheckedInt.
int IntOf(const Json& j, const char* key, int fallback) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    // The range is tested before the cast, because casting a double that does not fit an int is
    // undefined. A NaN fails both comparisons and gives the fallback; 3.9 becomes 3.
    return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : fallback;
}
// Stays silent on a wrong kind. ConvertObject uses it for polygon points after CheckedNumber has
// already reported and refused the bad ones.
double NumberOf(const Json& j, const char* key, double fallback = 0) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}
/// "1000000" for a number, "a text" for anything else (a report never copies a long value).
std::string ValueText(const Json& v) { return v.is_number() ? v.dump() : detail::DescribeJsonKind(v); }
// A missing key and a value of the wrong kind both read as empty text. CheckKinds is what tells
// the two apart in the log, so call it on the same keys first where the difference matters.
std::string TextOf(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool BoolOf(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

/// A world-unit value rounded to what a designer typed (pixel values divide into long decimals).
double Tidy(double v) { return std::round(v * 1e5) / 1e5; }
// A point or size as a JSON list, both values rounded to five decimals: 1/3 is written as 0.33333.
Json Pair(double x, double y) { return Json::array({Tidy(x), Tidy(y)}); }

/// Tiled colours: "#AARRGGBB" or "#RRGGBB" → [r, g, b, a], or null when it is not a colour.
Json ColourOf(const std::string& text) {
    // The length decides the form: 7 characters without alpha, 9 with it. Testing it here also
    // keeps the digit reads below inside the text.
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return nullptr;
    // Reads the two hex digits at `at`, giving 0 to 255, or -1 when either is not a hex digit.
    auto hex = [&](std::size_t at) -> int {
        int v = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            const char c = text[i];
            v *= 16;
            if (c >= '0' && c <= '9') v += c - '0';
            else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
            else return -1;
        }
        return v;
    };
    const bool withAlpha = text.size() == 9;
    // Alpha comes first in the long form, so red starts at index 3 instead of 1. "#80FF0000" has
    // alpha 128 and red 255 and becomes [1, 0, 0, 0.50196].
    const int a = withAlpha ? hex(1) : 255;
    const std::size_t at = withAlpha ? 3 : 1;
    const int r = hex(at), g = hex(at + 2), b = hex(at + 4);
    if (a < 0 || r < 0 || g < 0 || b < 0) return nullptr;
    return Json::array({Tidy(r / 255.0), Tidy(g / 255.0), Tidy(b / 255.0), Tidy(a / 255.0)});
}

// Appends the decoded bytes to `out`. Blanks and line breaks are skipped and decoding ends at the
// first '='. Any other foreign character returns false, with the bytes decoded so far still in
// `out`, so a caller must drop them. "AQAAAA==" gives the bytes 1, 0, 0, 0.
bool DecodeBase64(const std::string& text, std::vector<unsigned char>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const int v = value(c);
        if (v < 0) return false;
        // Each character adds 6 bits at the low end. Bits already written out drift upwards and
        // fall off the unsigned value, which is harmless since at most the lowest 12 are still
        // waiting.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // Takes the oldest 8 waiting bits; the mask removes older ones that were written
            // before. Bits left over when the text ends are padding and are dropped.
            out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFFu));
        }
    }
    return true;
}

/// Sets components[type].fields[path] in an object description, creating the entry once per
/// type, so that several properties of one component reach the same component.
void SetComponentField(Json& description, const std::string& type, const std::string& fieldPath, const Json& value) {
    // Indexing creates the key when it is absent, with a null value, which the next line turns
    // into an empty list.
    Json& components = description["components"];
    if (!components.is_array()) components = Json::array();
    Json* entry = nullptr;
    for (Json& c : components)
        if (c.value("type", "") == type) {
            entry = &c;
            break;
        }
    if (!entry) {
        components.push_back({{"type", type}, {"fields", Json::object()}});
        // The pointer is taken after the push, because growing the list may move its entries.
        entry = &components.back();
    }
    // `at` walks down the record as the path is split. For "ui.txtLives" it moves from fields to
    // fields["ui"], and the value is then set under "txtLives".
    Json* at = &(*entry)["fields"];
    std::string rest = fieldPath;
    // "ui.txtLives" sets a member of a record field.
    for (auto dot = rest.find('.'); dot != std::string::npos; dot = rest.find('.')) {
        at = &(*at)[rest.substr(0, dot)];
        // A plain value already standing where a record is needed is replaced by an empty record,
        // so setting "ui" to a number and then "ui.txtLives" loses the number. Without this,
        // indexing a number by name would throw.
        if (!at->is_object()) *at = Json::object();
        rest = rest.substr(dot + 1);
    }
    (*at)[rest] = value;
}

} // namespace

// `m_dir`, the map's folder, is what tile sets, object templates and image layers are resolved
// against. It is built from the member m_path because the parameter has been moved from by then,
// so m_path must stay declared before m_dir in the class.
TiledImporter::TiledImporter(std::string path, std::string source)
    : m_path(std::move(path)), m_source(std::move(source)), m_dir(fs::path(m_path).parent_path().string()) {}

// Logs and returns, so conversion goes on after it. Use Refuse for a problem that must stop the
// whole map. An empty `item` means the problem concerns the map itself.
void TiledImporter::Report(const std::string& item, const std::string& problem) const {
    Log::Error(m_source + ": " + (item.empty() ? std::string() : item + ": ") + problem);
}

// Reports a key that is present with the wrong kind of value, null included; an absent key is
// fine. The value itself is left alone, and readers such as TextOf and BoolOf then treat it as if
// it were absent.
void TiledImporter::CheckKinds(const Json& owner, const std::string& item,
                               std::initializer_list<std::pair<const char*, Kind>> keys) const {
    for (const auto& [key, kind] : keys) {
        auto it = owner.find(key);
        if (it == owner.end()) continue;
        const bool fits = kind == Kind::Text   ? it->is_string()
                          : kind == Kind::Flag ? it->is_boolean()
                          : kind == Kind::List ? it->is_array()
                                               : it->is_object();
        if (fits) continue;
        const char* expected = kind == Kind::Text ? "a text" : kind == Kind::Flag ? "true or false" : kind == Kind::List ? "a list" : "an object";
        Report(item, std::string(key) + " must be " + expected + " (it is " + detail::DescribeJsonKind(*it) + ")");
    }
}

// Marks the whole map as refused, after which Convert hands back an empty object list. Later
// refusals are not logged, so the first cause stands alone. It does not unwind anything: callers
// have to test m_refused and return before they use a fallback value.
void TiledImporter::Refuse(const std::string& item, const std::string& problem) {
    if (m_refused) return;
    m_refused = true;
    Report(item, problem + "; the map is refused");
}

// Returns the fallback for an absent key without testing it against min and max, so callers can
// pass 0 to mean "not given". A present value that is not whole or not in range refuses the map
// and also returns the fallback, which must then not be used.
long long TiledImporter::CheckedInt(const Json& owner, const char* key, const std::string& item, long long min,
                                    long long max, long long fallback) {
    auto it = owner.find(key);
    if (it == owner.end()) return fallback;
    const Json& v = *it;
    bool whole = false;
    long long n = 0;
    // Unsigned values are tested first, because the library counts them as integers too and one
    // above LLONG_MAX would turn negative in a long long.
    if (v.is_number_unsigned()) {
        whole = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(LLONG_MAX);
        if (whole) n = v.get<long long>();
    } else if (v.is_number_integer()) {
        whole = true;
        n = v.get<long long>();
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // A whole number written with a decimal point is accepted, so 16.0 reads as 16 while 16.5
        // is refused. The 9e18 limit lies below LLONG_MAX, which keeps the cast defined.
        whole = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e18;
        if (whole) n = static_cast<long long>(d);
    }
    if (whole && n >= min && n <= max) return n;
    Refuse(item, std::string(key) + " " + ValueText(v) + " is not a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max));
    return fallback;
}

// For measures where a bad value costs one layer or object instead of the map. `ok` is shared by a
// group of calls: start it as true, read all the values, then test it once before using them. An
// absent key gives the fallback and leaves `ok` alone.
double TiledImporter::CheckedNumber(const Json& owner, const char* key, const std::string& item, double limit,
                                    const char* unit, bool& ok, double fallback) const {
    auto it = owner.find(key);
    if (it == owner.end()) return fallback;
    if (it->is_number()) {
        const double v = it->get<double>();
        if (std::isfinite(v) && std::fabs(v) <= limit) return v;
    }
    // Later bad values of the same group stay silent, so an item with four broken numbers logs one
    // line.
    if (ok)
        Report(item, std::string(key) + " " + ValueText(*it) + " is not a number of " + unit + " within ±" +
                         std::to_string(static_cast<long long>(limit)));
    ok = false;
    return fallback;
}

// Runs in a fixed order: sizes, tile sets, object names, level settings, layers. Each step relies
// on the ones before it. Every early return hands back a document with an empty object list, so
// the caller gets a readable scene whatever the map file held.
Json TiledImporter::Convert() {
    Json map;
    Json document = {{"objects", Json::array()}};
    if (!ReadJsonFile(m_path, m_source, map)) return document;
    if (!map.is_object()) {
        Report({}, "not a Tiled map");
        return document;
    }
    if (!map.contains("width") || !map.contains("height") || !map.contains("tilewidth") || !map.contains("tileheight")) {
        Report({}, "the map needs a width, a height and a tile size");
        return document;
    }
    // The four keys are known to exist, so the fallback 0 comes back only together with a refusal.
    // The return on m_refused below therefore also guarantees that later divisions by the tile
    // size never meet a zero.
    m_width = static_cast<int>(CheckedInt(map, "width", {}, 1, k_MaxSideTiles, 0));
    m_height = static_cast<int>(CheckedInt(map, "height", {}, 1, k_MaxSideTiles, 0));
    m_tileWidth = static_cast<int>(CheckedInt(map, "tilewidth", {}, 1, k_MaxTileSizePixels, 0));
    m_tileHeight = static_cast<int>(CheckedInt(map, "tileheight", {}, 1, k_MaxTileSizePixels, 0));
    // Multiplied as long long, since two sides that each pass their own limit need not have a
    // product that fits an int.
    if (!m_refused && static_cast<long long>(m_width) * m_height > k_MaxLayerTiles)
        Refuse({}, "the map is " + std::to_string(m_width) + " x " + std::to_string(m_height) + " tiles, more than the " +
                       std::to_string(k_MaxLayerTiles) + " a map may hold");
    if (m_refused) return document;
    CheckKinds(map, {}, {{"orientation", Kind::Text}, {"infinite", Kind::Flag}, {"tilesets", Kind::List}, {"layers", Kind::List}});
    if (const std::string o = TextOf(map, "orientation"); !o.empty() && o != "orthogonal")
        Report({}, "only orthogonal maps are supported; read as orthogonal (" + o + ")");
    if (BoolOf(map, "infinite", false)) Report({}, "infinite maps are not supported; their tile layers are skipped");
    // Tile sets must be known before the layers are converted, because each tile id is looked up
    // among them.
    if (auto t = map.find("tilesets"); t != map.end() && t->is_array()) ReadTilesets(*t);
    const Json layers = map.contains("layers") && map["layers"].is_array() ? map["layers"] : Json::array();
    // Done before any property is read: an object property holds an id, and the object it points
    // to may stand in a later layer.
    CollectObjectNames(layers);
    // The level settings go in first, so they lead the object list ahead of everything made from
    // layers.
    m_objects.push_back(LevelSettings(map));
    ConvertLayers(layers, {0, 0}, true);
    // A refusal inside any layer throws away the objects already converted, so a scene is never
    // handed on half built.
    if (!m_refused) document["objects"] = std::move(m_objects);
    m_objects = Json::array();
    return document;
}

// ---- tile sets -------------------------------------------------------------------------------

void TiledImporter::ReadTilesets(const Json& list) {
    // An entry without a source is a tile set embedded in the map; otherwise the source names a
    // separate file, relative to the map. Either way one record is added for each object entry
    // unless the map is refused, even when reading failed.
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        Tileset tileset;
        const std::string source = TextOf(entry, "source");
        const std::string item = "tile set " + (source.empty() ? TextOf(entry, "name") : source);
        CheckKinds(entry, item, {{"source", Kind::Text}, {"name", Kind::Text}});
        tileset.firstGid = static_cast<int>(CheckedInt(entry, "firstgid", item, 1, k_IdMask, 1));
        if (m_refused) return;
        bool ok = false;
        if (source.empty()) {
            // The folder passed on is the one image paths start from: the map's own for an
            // embedded tile set, the tile set file's for a separate one.
            ok = ReadTileset(entry, m_dir, item, tileset);
        } else {
            const fs::path file = fs::path(m_dir) / source;
            Json j;
            if (file.extension() == ".tsx")
                Report(item, "XML tile sets are not supported; save the tile set as JSON (.tsj)");
            else if (!ContentFileExists(file.string())) Report(item, "missing tile set");
            else if (ReadJsonFile(file.string(), m_source + ": " + item, j))
                ok = ReadTileset(j, file.parent_path().string(), item, tileset);
        }
        if (m_refused) return;
        if (!ok) {
            // Kept as a placeholder so its ids are known: they still collide, but are not drawn.
            const int firstGid = tileset.firstGid;
            tileset = Tileset{};
            tileset.firstGid = firstGid;
            tileset.missing = true;
        }
        m_tilesets.push_back(std::move(tileset));
    }
    // TilesetOf searches by halves and needs this order. It also fixes the indices that
    // ConvertTileLayer keeps for its cells, so nothing may be added or moved afterwards.
    std::sort(m_tilesets.begin(), m_tilesets.end(),
              [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
}

// Fills `out`, whose firstGid must already be set. False means the tiles cannot be drawn, and
// ReadTilesets then swaps in a placeholder, or stops if the map was refused. Lesser problems, such
// as spacing or a broken tiles list, are reported and still return true.
bool TiledImporter::ReadTileset(const Json& j, const std::string& baseDir, const std::string& item, Tileset& out) {
    if (!j.is_object()) {
        Report(item, "not a tile set");
        return false;
    }
    // Ids run from firstGid up to k_IdMask, so firstGid + count never passes the id bits.
    const long long maxCount = static_cast<long long>(k_IdMask) - out.firstGid + 1;
    constexpr long long k_MaxImagePixels = static_cast<long long>(k_MaxSideTiles) * k_MaxTileSizePixels;
    out.tileSizePixels = static_cast<int>(CheckedInt(j, "tilewidth", item, 1, k_MaxTileSizePixels, m_tileWidth));
    // The result is dropped on purpose: the call is made so that a nonsensical height refuses the
    // map. The same goes for imageheight below.
    CheckedInt(j, "tileheight", item, 1, k_MaxTileSizePixels, m_tileHeight);
    // Absent: every id from firstGid on, and columns from the image's width.
    out.count = static_cast<int>(CheckedInt(j, "tilecount", item, 1, maxCount, 0));
    const long long imageWidth = CheckedInt(j, "imagewidth", item, 1, k_MaxImagePixels, 0);
    CheckedInt(j, "imageheight", item, 1, k_MaxImagePixels, 0);
    out.columns = static_cast<int>(CheckedInt(j, "columns", item, 1, k_MaxImagePixels, 0));
    const long long spacing = CheckedInt(j, "spacing", item, 0, k_MaxImagePixels, 0);
    const long long margin = CheckedInt(j, "margin", item, 0, k_MaxImagePixels, 0);
    if (m_refused) return false;
    // Whole tiles that fit across the image: 256 pixels with 16 pixel tiles make 16 columns. The
    // minimum of 1 covers an absent image width or an image narrower than one tile.
    if (out.columns <= 0) out.columns = static_cast<int>(std::max(1LL, imageWidth / out.tileSizePixels));
    const auto image = j.find("image");
    if (image == j.end() || !image->is_string() || image->get_ref<const std::string&>().empty()) {
        // A tile set of single images, or one whose image went missing: nothing to draw from.
        Report(item, image == j.end() ? "the tile set has no image; its tiles are not drawn"
                                      : "image must be a file name (it is " + detail::DescribeJsonKind(*image) +
                                            "); its tiles are not drawn");
        // Returning here leaves the tiles list unread, so a "collider" property on one of these
        // tiles has no effect and the placeholder's tiles all count as solid.
        return false;
    }
    out.image = ArtRelative(baseDir, image->get<std::string>());
    if (spacing != 0 || margin != 0)
        Report(item, "spacing and margin are not supported; tiles are read edge to edge");
    // The highest id inside the tile set, counted from 0: 63 for 64 tiles. With no count given, it
    // is the last id that still fits the id bits.
    const long long lastLocal = (out.count > 0 ? out.count : maxCount) - 1;
    auto tiles = j.find("tiles");
    if (tiles == j.end()) return true;
    if (!tiles->is_array()) {
        Report(item, "tiles must be a list (it is " + detail::DescribeJsonKind(*tiles) + ")");
        return true;
    }
    for (const Json& tile : *tiles) {
        if (!tile.is_object() || !tile.contains("id")) {
            Report(item, "an entry of tiles is not a tile with an id");
            continue;
        }
        const int id = static_cast<int>(CheckedInt(tile, "id", item, 0, lastLocal, 0));
        if (m_refused) return false;
        const std::string tileItem = item + " tile " + std::to_string(id);
        if (auto anim = tile.find("animation"); anim != tile.end() && anim->is_array() && !anim->empty()) {
            Json frames = Json::array();
            for (const Json& f : *anim) {
                if (!f.is_object()) {
                    Refuse(tileItem, "an animation frame is " + detail::DescribeJsonKind(f) + ", not a frame");
                    return false;
                }
                // A frame that names no tile shows the animated tile itself, since its own id is
                // the fallback.
                frames.push_back(CheckedInt(f, "tileid", tileItem, 0, lastLocal, id));
            }
            // An animation has a single speed, taken from its first frame; the durations of the
            // other frames are not read. The list is known to be non-empty here, and its first
            // entry was checked to be an object.
            const long long ms = CheckedInt((*anim)[0], "duration", tileItem, 1, k_MaxFrameMilliseconds, 150);
            if (m_refused) return false;
            out.animations.push_back({{"tile", id}, {"frames", frames}, {"frameMilliseconds", ms}});
        }
        // Of a tile's properties, only collider "none" matters here. The id is stored relative to
        // the tile set, the same form ConvertTileLayer looks up.
        for (const auto& [name, value] : ReadProperties(tile, tileItem))
            if (name == "collider" && value == "none") out.notSolid.insert(id);
    }
    return true;
}

// Both paths are made absolute and cleaned of "..", then compared as text, so the image need not
// exist. An image ../art/tiles.png seen from content/maps becomes "tiles.png".
std::string TiledImporter::ArtRelative(const std::string& baseDir, const std::string& image) const {
    const fs::path full = fs::absolute(fs::path(baseDir) / image).lexically_normal();
    const fs::path art = fs::absolute(fs::path(AssetDatabase::ContentRoot()) / "art").lexically_normal();
    const std::string relative = full.lexically_relative(art).generic_string();
    // An empty result means there is no relative path, and a leading ".." means the image lies
    // above or beside the art folder. The bare file name is then returned after the report, so the
    // caller still gets a usable text.
    if (relative.empty() || relative.rfind("..", 0) == 0) {
        Report("tile set image " + image, "lies outside content/art");
        return full.filename().string();
    }
    return relative;
}

// Gives the index in m_tilesets of the tile set that owns a tile id, or -1 for an empty cell or an
// id no set covers. Flip bits may still be on; they are masked off first.
int TiledImporter::TilesetOf(std::uint32_t gid) const {
    const std::uint32_t id = gid & k_IdMask;
    if (id == 0) return -1;
    // The last tile set whose first id is at most `id` (they are sorted by firstGid).
    auto after = std::upper_bound(m_tilesets.begin(), m_tilesets.end(), id,
                                  [](std::uint32_t v, const Tileset& t) { return v < static_cast<std::uint32_t>(t.firstGid); });
    if (after == m_tilesets.begin()) return -1;
    const Tileset& t = *(after - 1);
    // Both are at most k_IdMask + 1, so the sum cannot wrap.
    if (t.count > 0 && id >= static_cast<std::uint32_t>(t.firstGid) + static_cast<std::uint32_t>(t.count)) return -1;
    return static_cast<int>(after - 1 - m_tilesets.begin());
}

// ---- properties ------------------------------------------------------------------------------

void TiledImporter::CollectObjectNames(const Json& layers, int depth) {
    if (depth > k_MaxGroupDepth) return;   // refused by ConvertLayers
    for (const Json& layer : layers) {
        if (!layer.is_object()) continue;
        // Objects without a name are stored with an empty one, and ReadProperties treats them like
        // unknown ids. If two objects share an id, the later name wins.
        if (auto objects = layer.find("objects"); objects != layer.end() && objects->is_array())
            for (const Json& o : *objects)
                if (o.is_object() && o.contains("id") && o["id"].is_number_integer())
                    m_objectNames[o["id"].get<long long>()] = TextOf(o, "name");
        if (auto inner = layer.find("layers"); inner != layer.end() && inner->is_array()) CollectObjectNames(*inner, depth + 1);
    }
}

// Turns Tiled's typed properties into plain JSON values, in file order and with repeated names
// kept. A property whose value does not fit its type is reported and left out, so callers see no
// entry for it. Nameless entries are skipped silently.
TiledImporter::Properties TiledImporter::ReadProperties(const Json& owner, const std::string& item) {
    Properties out;
    auto list = owner.find("properties");
    if (list == owner.end()) return out;
    if (!list->is_array()) {
        Report(item, "properties must be a list");
        return out;
    }
    for (const Json& p : *list) {
        const std::string name = TextOf(p, "name");
        if (name.empty()) continue;
        const std::string type = p.contains("type") ? TextOf(p, "type") : "string";
        const Json value = p.contains("value") ? p["value"] : Json(nullptr);
        if (type == "bool" || type == "int" || type == "float") {
            if ((type == "bool" && !value.is_boolean()) || (type != "bool" && !value.is_number())) {
                Report(item, "property " + name + " does not hold a " + type);
                continue;
            }
            out.emplace_back(name, value);
        } else if (type == "string" || type == "file") {
            const std::string text = value.is_string() ? value.get<std::string>() : std::string();
            // "[1, 2]" or "{\"x\": 1}" stands for that JSON value; other text stays text.
            const auto first = text.find_first_not_of(" \t\r\n");
            if (first != std::string::npos && (text[first] == '[' || text[first] == '{')) {
                // Parsing with exceptions off gives a discarded value on bad input. Text like
                // "[draft" therefore falls through and stays a text.
                Json parsed = Json::parse(text, nullptr, false);
                if (!parsed.is_discarded()) {
                    out.emplace_back(name, std::move(parsed));
                    continue;
                }
            }
            out.emplace_back(name, text);
        } else if (type == "color") {
            const std::string text = value.is_string() ? value.get<std::string>() : std::string();
            // An empty colour is one left unset, and becomes null. A malformed one becomes null
            // too, through ColourOf.
            out.emplace_back(name, text.empty() ? Json(nullptr) : ColourOf(text));
        } else if (type == "object") {
            const long long id = value.is_number_integer() ? value.get<long long>() : 0;
            // Id 0 is how Tiled writes a reference to no object, so it becomes null without a
            // report.
            if (id == 0) {
                out.emplace_back(name, nullptr);
            } else if (auto it = m_objectNames.find(id); it != m_objectNames.end() && !it->second.empty()) {
                // The scene refers to objects by name, so the id is replaced by the name gathered
                // in CollectObjectNames. An object without a name cannot be referred to, and the
                // property is dropped.
                out.emplace_back(name, it->second);
            } else {
                Report(item, "property " + name + " names the object " + std::to_string(id) + ", which has no name");
            }
        } else if (type == "class") {
            // The members of a class value pass through as they are, as a nested record; none of
            // them is checked or converted here.
            out.emplace_back(name, value.is_object() ? value : Json::object());
        } else {
            Report(item, "property " + name + " has an unknown type " + type);
        }
    }
    return out;
}

// ---- the level settings ------------------------------------------------------------------------

Json TiledImporter::LevelSettings(const Json& map) {
    // Puts the map's own properties into one MapProperties component next to the map size in
    // tiles. When a name occurs twice the later value wins, because they are gathered in an
    // object.
    Json values = Json::object();
    for (auto& [name, value] : ReadProperties(map, "map properties")) values[name] = std::move(value);
    return {{"name", "LevelSettings"},
            {"components",
             Json::array({{{"type", "MapProperties"},
                           {"fields", {{"values", values}, {"width", m_width}, {"height", m_height}}}}})}};
}

// ---- layers ----------------------------------------------------------------------------------

double TiledImporter::Opacity(const Json& layer, const std::string& item) const {
    // A wrong opacity is not worth losing a layer over, so it is reported and the layer is treated
    // as fully opaque.
    auto it = layer.find("opacity");
    if (it == layer.end()) return 1.0;
    if (it->is_number() && it->get<double>() >= 0 && it->get<double>() <= 1) return it->get<double>();
    Report(item, "opacity " + ValueText(*it) + " is not a number from 0 to 1; 1 is used");
    return 1.0;
}

// Pixels count down from the top of the map, while world units are tiles counted up from its
// bottom edge. On a map 10 tiles high with 16 pixel tiles, pixel (24, 32) becomes (1.5, 8). The
// layer offset is in pixels too, so it is added before dividing.
Vector2 TiledImporter::ToWorld(double x, double y, Vector2 offset) const {
    return {static_cast<float>((x + offset.x) / m_tileWidth),
            static_cast<float>(m_height - (y + offset.y) / m_tileHeight)};
}

// Walks the layers in file order and appends what they make to m_objects. For groups it calls
// itself with the summed offset, and a layer is shown only if all groups around it are. The depth
// limit bounds the recursion, whatever the file nests.
void TiledImporter::ConvertLayers(const Json& layers, Vector2 offset, bool visible, int depth) {
    if (depth > k_MaxGroupDepth) {
        Refuse({}, "group layers are nested more than " + std::to_string(k_MaxGroupDepth) + " deep");
        return;
    }
    for (const Json& layer : layers) {
        // Also catches a refusal made by the previous layer, including one deep inside a group.
        if (m_refused) return;
        if (!layer.is_object()) {
            Report({}, "an entry of layers is " + detail::DescribeJsonKind(layer) + ", not a layer");
            continue;
        }
        const std::string type = TextOf(layer, "type");
        const std::string item = "layer " + TextOf(layer, "name");
        CheckKinds(layer, item,
                   {{"type", Kind::Text}, {"name", Kind::Text}, {"visible", Kind::Flag}, {"tintcolor", Kind::Text},
                    {"encoding", Kind::Text}, {"compression", Kind::Text}, {"objects", Kind::List},
                    {"layers", Kind::List}, {"image", Kind::Text}, {"repeatx", Kind::Flag}, {"repeaty", Kind::Flag}});
        // Checked once here for all layer types. The converters parse the tint again and fall back
        // to white without another line in the log.
        if (const std::string tint = TextOf(layer, "tintcolor"); !tint.empty() && ColourOf(tint).is_null())
            Report(item, "tintcolor " + tint + " is not a colour (#rrggbb or #aarrggbb); it is not used");
        bool placed = true;
        const double offsetX = CheckedNumber(layer, "offsetx", item, k_MaxPixels, "pixels", placed);
        const double offsetY = CheckedNumber(layer, "offsety", item, k_MaxPixels, "pixels", placed);
        if (!placed) continue;   // reported; a layer off in the billions would break every position in it
        const Vector2 at = offset + Vector2(static_cast<float>(offsetX), static_cast<float>(offsetY));
        // Hidden layers are still converted: tile and image layers get a disabled renderer, and
        // objects are made inactive. A hidden tile layer keeps its colliders.
        const bool shown = visible && BoolOf(layer, "visible", true);
        if (type == "tilelayer") {
            ConvertTileLayer(layer, at, shown);
        } else if (type == "objectgroup") {
            if (auto objects = layer.find("objects"); objects != layer.end() && objects->is_array())
                for (const Json& o : *objects)
                    if (o.is_object()) ConvertObject(o, at, shown);
        } else if (type == "imagelayer") {
            ConvertImageLayer(layer, at, shown);
        } else if (type == "group") {
            if (auto inner = layer.find("layers"); inner != layer.end() && inner->is_array())
                ConvertLayers(*inner, at, shown, depth + 1);
        } else {
            Report("layer " + TextOf(layer, "name"), "layers of type " + type + " are not imported");
        }
    }
}

// On success `out` holds exactly `count` ids, flip bits included, so callers can index it by cell.
// On false `out` must not be used. Missing or unsupported data skips the layer, while a list entry
// that cannot be a tile id refuses the map.
bool TiledImporter::ReadGids(const Json& layer, const std::string& item, std::size_t count,
                             std::vector<std::uint32_t>& out) {
    auto data = layer.find("data");
    if (data == layer.end()) {
        Report(item, layer.contains("chunks") ? "chunked (infinite) layers are not supported" : "the layer has no data");
        return false;
    }
    // Never more than `count` ids are kept, whatever the file holds.
    std::size_t given = 0;
    if (data->is_array()) {
        given = data->size();
        out.reserve(std::min(given, count));
        for (std::size_t i = 0; i < given; ++i) {
            const Json& g = (*data)[i];
            // A tile id with its flip bits: a whole number 0 .. 2^32 - 1.
            const bool id = (g.is_number_unsigned() && g.get<std::uint64_t>() <= 0xFFFFFFFFu) ||
                            (g.is_number_integer() && g.get<long long>() >= 0 && g.get<long long>() <= 0xFFFFFFFFLL);
            if (!id) {
                Refuse(item, "tile " + std::to_string(i) + " is " + ValueText(g) + ", not a tile id from 0 to 4294967295");
                return false;
            }
            // The list is checked to its end even after `count` ids are stored, so a bad entry in
            // the surplus still refuses the map.
            if (out.size() < count) out.push_back(static_cast<std::uint32_t>(g.get<std::uint64_t>()));
        }
    } else if (data->is_string()) {
        if (TextOf(layer, "encoding") != "base64") {
            Report(item, "unknown tile data encoding " + TextOf(layer, "encoding"));
            return false;
        }
        if (const std::string c = TextOf(layer, "compression"); !c.empty()) {
            Report(item, "compressed tile data (" + c + ") is not supported; save the map with CSV or plain base64 layers");
            return false;
        }
        std::vector<unsigned char> bytes;
        if (!DecodeBase64(data->get<std::string>(), bytes)) {
            Report(item, "broken base64 tile data");
            return false;
        }
        // Each id takes four bytes, lowest byte first; up to three bytes left at the end are
        // ignored. Joining them by shifts gives the same ids whatever byte order the machine uses.
        given = bytes.size() / 4;
        out.reserve(std::min(given, count));
        for (std::size_t i = 0; i + 3 < bytes.size() && out.size() < count; i += 4)
            out.push_back(static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                          static_cast<std::uint32_t>(bytes[i + 2]) << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24);
    } else {
        Report(item, "the layer data is neither a list nor base64 text");
        return false;
    }
    // A wrong length is reported but survivable: missing cells at the end are filled with 0, which
    // means empty, and surplus ids have already been cut. With 98 ids for 100 cells, the last two
    // cells stay empty.
    if (given != count) {
        Report(item, "the layer has " + std::to_string(given) + " tiles instead of " + std::to_string(count));
        out.resize(count, 0u);
    }
    return true;
}

// Makes one object per tile layer, holding a renderer for each tile set in use and then the merged
// box colliders. Colliders come from the cells themselves, so tiles that cannot be drawn can still
// be stood on.
void TiledImporter::ConvertTileLayer(const Json& layer, Vector2 offset, bool visible) {
    const std::string name = TextOf(layer, "name").empty() ? "Tiles" : TextOf(layer, "name");
    const std::string item = "layer " + name;
    const int width = static_cast<int>(CheckedInt(layer, "width", item, 1, k_MaxSideTiles, m_width));
    const int height = static_cast<int>(CheckedInt(layer, "height", item, 1, k_MaxSideTiles, m_height));
    if (m_refused) return;
    const long long cells = static_cast<long long>(width) * height;
    if (cells > k_MaxLayerTiles) {
        Refuse(item, "the layer is " + std::to_string(width) + " x " + std::to_string(height) + " tiles, more than the " +
                         std::to_string(k_MaxLayerTiles) + " a layer may hold");
        return;
    }
    std::vector<std::uint32_t> gids;
    if (!ReadGids(layer, item, static_cast<std::size_t>(cells), gids)) return;

    Json description = {{"name", name}};
    // A layer named "Ground" is solid and tagged without any properties; other layers have no
    // collider. The properties read below replace either default.
    std::string collider = name == "Ground" ? "solid" : "none";
    std::string tag = name == "Ground" ? "Ground" : "";
    Json physicsLayer = nullptr;
    Json sortingOrder = nullptr;
    Properties overrides;
    for (auto& [key, value] : ReadProperties(layer, item)) {
        if (key == "collider" && value.is_string()) collider = value.get<std::string>();
        else if (key == "tag" && value.is_string()) tag = value.get<std::string>();
        else if (key == "layer") physicsLayer = value;
        else if (key == "sortingOrder" && value.is_number_integer()) sortingOrder = value;
        else if (key.find('.') != std::string::npos) overrides.emplace_back(key, value);
        else Report(item, "unknown property " + key + " (use collider, tag, layer, sortingOrder or Component.field)");
    }
    if (collider != "solid" && collider != "oneway" && collider != "trigger" && collider != "none") {
        Report(item, "unknown collider kind " + collider + " (solid, oneway, trigger or none); none is used");
        collider = "none";
    }
    // One-way layers without a tag are tagged "Platform". This has to happen before the physics
    // layer is chosen, since that choice may follow the tag.
    if (tag.empty() && collider == "oneway") tag = "Platform";
    if (!tag.empty()) description["tag"] = tag;
    // The physics layer: the property, else the layer named like the tag (Ground, Platform, Water).
    if (!physicsLayer.is_null()) description["layer"] = physicsLayer;
    else if (!tag.empty() && tag != "Untagged" && Layers::NameToLayer(tag) >= 0) description["layer"] = tag;
    // The layer moves by its offset alone, in tiles and with y turned upwards: 16 pixels down on
    // 16 pixel tiles gives -1.
    description["position"] = Pair(offset.x / m_tileWidth, -offset.y / m_tileHeight);

    Json colour = ColourOf(TextOf(layer, "tintcolor"));
    if (colour.is_null()) colour = Json::array({1, 1, 1, 1});
    // The tint's alpha and the layer's opacity multiply, so 0.5 and 0.5 draw at 0.25.
    colour[3] = Tidy(colour[3].get<double>() * Opacity(layer, item));

    // One renderer per tile set the layer uses, each with only its own tiles.
    Json components = Json::array();
    // The index of the owning tile set for each cell, looked up once and used for both renderers
    // and colliders. It is -1 for empty cells and for ids no set covers.
    std::vector<int> tilesetOfCell(gids.size(), -1);
    std::vector<bool> used(m_tilesets.size(), false);
    bool reportedStray = false;
    for (std::size_t i = 0; i < gids.size(); ++i) {
        if ((gids[i] & k_IdMask) == 0) continue;
        tilesetOfCell[i] = TilesetOf(gids[i]);
        if (tilesetOfCell[i] >= 0) used[static_cast<std::size_t>(tilesetOfCell[i])] = true;
        else if (!reportedStray) {
            // One line per layer is enough; a missing tile set could otherwise log thousands of
            // cells.
            reportedStray = true;
            Report(item, "tile id " + std::to_string(gids[i] & k_IdMask) + " belongs to no tile set; such tiles are not drawn");
        }
    }
    // Each renderer holds a full layer of ids, so the map's tiles are counted once per renderer.
    long long renderers = 0;
    for (std::size_t t = 0; t < m_tilesets.size(); ++t) renderers += used[t] && !m_tilesets[t].missing;
    // The budget is shared by all tile layers of the map. A 100 x 50 layer drawing from two tile
    // sets costs 10000, and one that draws nothing still costs its 5000. It is charged before the
    // lists below are built, so an oversized map is stopped before it takes the memory.
    m_tileBudget -= std::max(1LL, renderers) * cells;
    if (m_tileBudget < 0) {
        Refuse(item, "the tile layers hold more than " + std::to_string(k_MaxMapTiles) +
                         " tiles in all (a layer counts once for each tile set it draws from)");
        return;
    }
    for (std::size_t t = 0; t < m_tilesets.size(); ++t) {
        if (!used[t] || m_tilesets[t].missing) continue;
        const Tileset& tileset = m_tilesets[t];
        Json tiles = Json::array();
        // The list keeps the full layer size with 0 in the cells of other tile sets, so a cell's
        // place in it stays row times width plus column. The ids go in with their flip bits.
        for (std::size_t i = 0; i < gids.size(); ++i)
            tiles.push_back(tilesetOfCell[i] == static_cast<int>(t) ? gids[i] : 0u);
        Json fields = {{"width", width},
                       {"height", height},
                       {"tiles", std::move(tiles)},
                       {"firstGid", tileset.firstGid},
                       {"tilesetColumns", tileset.columns},
                       {"tileSizePixels", tileset.tileSizePixels},
                       {"color", colour}};
        if (!tileset.image.empty()) fields["tilesetImage"] = tileset.image;
        if (!sortingOrder.is_null()) fields["sortingOrder"] = sortingOrder;
        if (!tileset.animations.empty()) fields["animations"] = tileset.animations;
        Json renderer = {{"type", "TilemapRenderer"}, {"fields", std::move(fields)}};
        if (!visible) renderer["enabled"] = false;
        components.push_back(std::move(renderer));
    }

    if (collider != "none") {
        std::vector<bool> solid(gids.size(), false);
        for (std::size_t i = 0; i < gids.size(); ++i) {
            const std::uint32_t id = gids[i] & k_IdMask;
            if (id == 0) continue;
            const int t = tilesetOfCell[i];
            // A tile is solid unless its tile set marks it otherwise, and a stray id with no tile
            // set is solid too. Testing t < 0 first is what keeps the index from being used when
            // it is -1.
            solid[i] = t < 0 || !m_tilesets[static_cast<std::size_t>(t)].notSolid.count(
                                    static_cast<int>(id) - m_tilesets[static_cast<std::size_t>(t)].firstGid);
        }
        // One-way platforms stay one collider per run: stacking them would make a thick one.
        for (const TileRect& r : MergeSolidTiles(solid, width, height, collider != "oneway")) {
            // The offset is the rectangle's centre in tiles, with y counted up from the bottom of
            // the layer. In a layer 10 high, a rectangle at column 2, row 8, 4 wide and 2 high
            // gets the offset (4, 1).
            Json fields = {{"offset", Pair(r.column + r.width / 2.0, height - r.row - r.height / 2.0)},
                           {"size", Pair(r.width, r.height)}};
            if (collider == "trigger") fields["isTrigger"] = true;
            if (collider == "oneway") fields["oneWay"] = true;
            components.push_back({{"type", "BoxCollider2D"}, {"fields", std::move(fields)}});
        }
    }
    description["components"] = std::move(components);
    // Applied last, on top of the finished components. An override reaches the first component of
    // its type, and a type not present yet is added.
    for (const auto& [key, value] : overrides) {
        const auto dot = key.find('.');
        SetComponentField(description, key.substr(0, dot), key.substr(dot + 1), value);
    }
    m_objects.push_back(std::move(description));
}

// Makes an object with one SpriteRenderer for the picture. Unlike tile layers, it needs the image
// size from the map, because the position it writes is the picture's centre.
void TiledImporter::ConvertImageLayer(const Json& layer, Vector2 offset, bool visible) {
    const std::string name = TextOf(layer, "name").empty() ? "Image" : TextOf(layer, "name");
    const std::string item = "layer " + name;
    const std::string image = TextOf(layer, "image");
    if (image.empty()) return;   // an empty image layer draws nothing
    bool sized = true;
    const double w = CheckedNumber(layer, "imagewidth", item, k_MaxPixels, "pixels", sized);
    const double h = CheckedNumber(layer, "imageheight", item, k_MaxPixels, "pixels", sized);
    if (!sized) return;
    // An absent size reads as 0 and ends here. Without it the centre could not be found, so the
    // layer is left out.
    if (w <= 0 || h <= 0) {
        Report(item, "the image layer has no image size; save it with Tiled 1.8 or later");
        return;
    }
    if (BoolOf(layer, "repeatx", false) || BoolOf(layer, "repeaty", false))
        Report(item, "repeating image layers are drawn once; use a ParallaxLayer template for repeating backgrounds");
    // One image pixel is one map pixel, so the image scales with the tiles.
    Json description = {{"name", name}};
    // A picture of 160 x 80 pixels with no offset, on a map 10 tiles high with 16 pixel tiles, is
    // centred at (5, 7.5).
    const Vector2 centre = ToWorld(w / 2, h / 2, offset);
    description["position"] = Pair(centre.x, centre.y);
    Json colour = ColourOf(TextOf(layer, "tintcolor"));
    if (colour.is_null()) colour = Json::array({1, 1, 1, 1});
    colour[3] = Tidy(colour[3].get<double>() * Opacity(layer, item));
    SetComponentField(description, "SpriteRenderer", "sprite",
                      "image:" + ArtRelative(m_dir, image) + "@" + std::to_string(m_tileWidth));
    SetComponentField(description, "SpriteRenderer", "color", colour);
    for (auto& [key, value] : ReadProperties(layer, item)) {
        if (key == "tag" || key == "layer") description[key] = value;
        else if (key == "sortingOrder") SetComponentField(description, "SpriteRenderer", "sortingOrder", value);
        else if (const auto dot = key.find('.'); dot != std::string::npos)
            SetComponentField(description, key.substr(0, dot), key.substr(dot + 1), value);
        else Report(item, "unknown property " + key + " (use tag, layer, sortingOrder or Component.field)");
    }
    // Entry 0 is the SpriteRenderer because the sprite was set before any property could add
    // another component. Keep that order.
    if (!visible) description["components"][0]["enabled"] = false;
    m_objects.push_back(std::move(description));
}

// ---- objects ---------------------------------------------------------------------------------

Json TiledImporter::MergeObjectTemplate(const Json& object, const std::string& item) {
    const std::string file = TextOf(object, "template");
    if (file.empty()) return object;
    auto cached = m_objectTemplates.find(file);
    if (cached == m_objectTemplates.end()) {
        Json base = nullptr;
        const fs::path path = fs::path(m_dir) / file;
        if (path.extension() == ".tx") {
            Report(item, "XML object templates are not supported; save " + file + " as JSON (.tj)");
        } else if (!ContentFileExists(path.string())) {
            Report(item, "missing object template " + file);
        } else if (Json j; ReadJsonFile(path.string(), m_source + ": " + item, j)) {
            if (j.is_object() && j.contains("object") && j["object"].is_object()) base = j["object"];
            else Report(item, "the object template " + file + " holds no object");
        }
        // Failures are stored too, as null, so a template used by a hundred objects is read, and
        // complained about, once.
        cached = m_objectTemplates.emplace(file, base).first;
    }
    if (!cached->second.is_object()) return object;
    Json merged = cached->second;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The file reference has done its work and is not carried over into the merged object.
        if (it.key() == "template") continue;
        // If either side has no proper list of properties there is nothing to merge, and the
        // instance's value replaces the template's like any other key.
        if (it.key() != "properties" || !merged.contains("properties") || !merged["properties"].is_array() ||
            !it->is_array()) {
            merged[it.key()] = *it;
            continue;
        }
        // Properties merge by name: the instance's win.
        Json& props = merged["properties"];
        for (const Json& p : *it) {
            // The two defaults differ on purpose: an entry without a name never equals another one
            // without a name, so it is added instead of replacing it.
            auto same = std::find_if(props.begin(), props.end(),
                                     [&](const Json& q) { return q.value("name", "") == p.value("name", "?"); });
            if (same != props.end()) *same = p;
            else props.push_back(p);
        }
    }
    return merged;
}

// With a template named, the drawn shape supplies position, rotation and, through sizeField, a
// size; the template supplies the components. Without one, the shape itself becomes a collider or
// a tile sprite. A broken measure leaves out this object only.
void TiledImporter::ConvertObject(const Json& raw, Vector2 offset, bool visible) {
    const std::string rawName = TextOf(raw, "name");
    // Reports made while the object template is being merged need a label, and the name may come
    // from that very template, so an unnamed object goes by its id until then.
    const std::string firstItem = rawName.empty() ? "object " + std::to_string(IntOf(raw, "id", 0)) : rawName;
    const Json object = MergeObjectTemplate(raw, firstItem);
    const std::string name = TextOf(object, "name");
    const std::string item = name.empty() ? firstItem : name;

    CheckKinds(object, item,
               {{"name", Kind::Text}, {"class", Kind::Text}, {"type", Kind::Text}, {"template", Kind::Text},
                {"visible", Kind::Flag}, {"point", Kind::Flag}, {"ellipse", Kind::Flag}, {"polygon", Kind::List},
                {"polyline", Kind::List}});
    std::string templateName = TextOf(object, "class");
    if (templateName.empty()) templateName = TextOf(object, "type");
    Properties properties = ReadProperties(object, item);
    // The template is settled before the other properties are handled, as some of them are
    // accepted only without one. A "template" property beats the class, and the class beats the
    // type.
    for (const auto& [key, value] : properties)
        if (key == "template" && value.is_string()) templateName = value.get<std::string>();

    bool placed = true;
    const double x = CheckedNumber(object, "x", item, k_MaxPixels, "pixels", placed);
    const double y = CheckedNumber(object, "y", item, k_MaxPixels, "pixels", placed);
    const double w = CheckedNumber(object, "width", item, k_MaxPixels, "pixels", placed);
    const double h = CheckedNumber(object, "height", item, k_MaxPixels, "pixels", placed);
    const double rotation = CheckedNumber(object, "rotation", item, 360000, "degrees", placed);
    if (object.contains("polygon") || object.contains("polyline"))
        for (const char* key : {"polygon", "polyline"})
            if (auto points = object.find(key); points != object.end() && points->is_array())
                for (const Json& p : *points) {
                    CheckedNumber(p, "x", item + " " + key + " point", k_MaxPixels, "pixels", placed);
                    CheckedNumber(p, "y", item + " " + key + " point", k_MaxPixels, "pixels", placed);
                }
    if (placed && (w < 0 || h < 0)) {
        Report(item, "width and height must not be negative (" + ValueText(object.value("width", Json(0))) + " x " +
                         ValueText(object.value("height", Json(0))) + ")");
        placed = false;
    }
    if (!placed) return;   // reported: the object is left out
    const bool isPoint = BoolOf(object, "point", false);
    const bool isEllipse = BoolOf(object, "ellipse", false);
    const bool isTile = object.contains("gid");
    const Json* polygon = object.contains("polygon") && object["polygon"].is_array() ? &object["polygon"] : nullptr;
    const Json* polyline = object.contains("polyline") && object["polyline"].is_array() ? &object["polyline"] : nullptr;
    // Covers ellipses and tile objects as well, since all of these have a width and height
    // measured from a corner.
    const bool isRectangle = !isPoint && !polygon && !polyline && !object.contains("text");

    // Tiled turns an object clockwise about its x, y: the top-left corner of a rectangle, the
    // bottom-left of a tile object. Our position is the centre (or the point itself).
    double dx = 0, dy = 0;
    // Points, polygons and polylines keep dx and dy at 0, because their position is x, y itself.
    if (isRectangle) {
        dx = w / 2;
        // Pixel y grows downwards, so the centre of a tile object, placed by its bottom-left
        // corner, lies at minus half its height.
        dy = isTile ? -h / 2 : h / 2;
    }
    const double a = rotation * k_Pi / 180.0;
    // Turns the step from corner to centre along with the object. A 32 x 16 rectangle at (100, 50)
    // rotated by 90 degrees has dx 16 and dy 8, so its centre is (92, 66). With y pointing down,
    // this formula turns clockwise.
    const double cx = x + dx * std::cos(a) - dy * std::sin(a);
    const double cy = y + dx * std::sin(a) + dy * std::cos(a);
    const Vector2 position = ToWorld(cx, cy, offset);
    const double sizeX = w / m_tileWidth, sizeY = h / m_tileHeight;

    Json description = Json::object();
    if (!name.empty()) description["name"] = name;
    if (!templateName.empty()) description["template"] = templateName;
    description["position"] = Pair(position.x, position.y);
    // The sign flips together with the y axis: clockwise is positive in Tiled and negative in the
    // scene.
    if (rotation != 0) description["rotation"] = Tidy(-rotation);
    if (!visible || !BoolOf(object, "visible", true)) description["active"] = false;

    // Areas such as rectangles and ellipses are triggers unless told otherwise, while drawn
    // outlines are solid. The "trigger" property overrides this for objects without a template.
    bool trigger = !(polygon || polyline);
    std::string colliderKind = "polygon";
    for (const auto& [key, value] : properties) {
        if (key == "template") continue;
        if (key == "tag" || key == "layer" || key == "active") {
            description[key] = value;
        } else if (key == "sizeField") {
            if (!value.is_string() || value.get<std::string>().empty()) {
                Report(item, "sizeField must name Component.field");
                continue;
            }
            const std::string target = value.get<std::string>();
            const auto dot = target.find('.');
            // Writes the drawn size, in tiles, into the named field; a name without a dot means
            // that component's "size". A 32 x 48 pixel rectangle on 16 pixel tiles writes [2, 3].
            SetComponentField(description, target.substr(0, dot), dot == std::string::npos ? "size" : target.substr(dot + 1),
                              Pair(sizeX, sizeY));
        } else if (key == "collider" && templateName.empty() && value.is_string()) {
            colliderKind = value.get<std::string>();
        } else if (key == "trigger" && templateName.empty() && value.is_boolean()) {
            trigger = value.get<bool>();
        } else if (const auto dot = key.find('.'); dot != std::string::npos && dot > 0 && dot + 1 < key.size()) {
            SetComponentField(description, key.substr(0, dot), key.substr(dot + 1), value);
        } else {
            Report(item, "unknown property " + key + " (use Component.field, tag, layer, active, template or sizeField)");
        }
    }

    if (templateName.empty()) {
        if (!description.contains("name")) description["name"] = isPoint ? "Point" : "Object";
        if (!description.contains("layer") && name == "LevelBounds") description["layer"] = "Bounds";
        auto pointsOf = [&](const Json& list) {
            Json points = Json::array();
            for (const Json& p : list)
                points.push_back(Pair(NumberOf(p, "x") / m_tileWidth, -NumberOf(p, "y") / m_tileHeight));
            return points;
        };
        if (polygon) {
            SetComponentField(description, "PolygonCollider2D", "points", pointsOf(*polygon));
            if (trigger) SetComponentField(description, "PolygonCollider2D", "isTrigger", true);
        } else if (polyline) {
            SetComponentField(description, "EdgeCollider2D", "points", pointsOf(*polyline));
            if (trigger) SetComponentField(description, "EdgeCollider2D", "isTrigger", true);
        } else if (isTile) {
            const std::uint32_t gid = static_cast<std::uint32_t>(CheckedInt(object, "gid", item, 0, 0xFFFFFFFFLL, 0));
            // Leaves before the object is added; the map is refused, so nothing of it would be
            // used anyway.
            if (m_refused) return;
            const int t = TilesetOf(gid);
            if (t < 0) {
                Report(item, "tile id " + std::to_string(gid & k_IdMask) + " belongs to no tile set");
            } else {
                const Tileset& tileset = m_tilesets[static_cast<std::size_t>(t)];
                if (tileset.missing) {
                    // reported with the tile set
                } else if (tileset.image != "tiles.png") {
                    Report(item, "tile objects are drawn from the tile set tiles.png only");
                } else {
                    // The sprite is named by the tile's number within its set: id 70 in a set that
                    // starts at 65 is "tile:5". The flip bits are masked off first and become
                    // flipX and flipY below.
                    const int local = static_cast<int>(gid & k_IdMask) - tileset.firstGid;
                    SetComponentField(description, "SpriteRenderer", "sprite", "tile:" + std::to_string(local));
                    if (gid & k_FlipHorizontal) SetComponentField(description, "SpriteRenderer", "flipX", true);
                    if (gid & k_FlipVertical) SetComponentField(description, "SpriteRenderer", "flipY", true);
                }
            }
        } else if (isRectangle && sizeX > 0 && sizeY > 0) {
            if (isEllipse) {
                // A circle cannot follow an uneven ellipse, so it takes the shorter side and stays
                // inside: 3 x 2 tiles gives a radius of 1.
                SetComponentField(description, "CircleCollider2D", "radius", Tidy(std::min(sizeX, sizeY) / 2));
                if (trigger) SetComponentField(description, "CircleCollider2D", "isTrigger", true);
            } else if (colliderKind == "polygon") {
                // The corners lie around the centre, because the object's position was moved there
                // above. A 4 x 2 tile rectangle runs from (-2, -1) to (2, 1), listed
                // counter-clockwise from the bottom left.
                const double hx = sizeX / 2, hy = sizeY / 2;
                SetComponentField(description, "PolygonCollider2D", "points",
                                  Json::array({Pair(-hx, -hy), Pair(hx, -hy), Pair(hx, hy), Pair(-hx, hy)}));
                if (trigger) SetComponentField(description, "PolygonCollider2D", "isTrigger", true);
            } else if (colliderKind == "box") {
                SetComponentField(description, "BoxCollider2D", "size", Pair(sizeX, sizeY));
                if (trigger) SetComponentField(description, "BoxCollider2D", "isTrigger", true);
            } else if (colliderKind != "none") {
                Report(item, "unknown collider kind " + colliderKind + " (polygon, box or none)");
            }
        } else if (isRectangle && colliderKind != "none") {
            Report(item, "a rectangle of no size makes no collider (give it a size, or make it a point)");
        }
    }
    // The object is added even when no collider or sprite could be made, so its name, tag and
    // position still reach the scene.
    m_objects.push_back(std::move(description));
}

} // namespace fq
