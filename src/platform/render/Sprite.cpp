// The sprite, clip and whole-image loaders: they read sheet descriptions (JSON) and PNG headers
// only, so headless runs never decode pixels.
#include "platform/render/Sprite.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Tilemap.h"

namespace fq {

FQ_REGISTER_ASSET(Sprite);
FQ_REGISTER_ASSET(AnimationClip);

void Sprite::Describe(Describer& d) {
    d.Field("sheet", sheet);
    d.Field("x", x);
    d.Field("y", y);
    d.Field("w", w);
    d.Field("h", h);
    d.Field("pivot", pivot);
    d.Field("pixelsPerUnit", pixelsPerUnit);
    d.Field("sliceLeft", slice[0]);
    d.Field("sliceTop", slice[1]);
    d.Field("sliceRight", slice[2]);
    d.Field("sliceBottom", slice[3]);
}

void AnimationClip::Describe(Describer& d) {
    d.Field("frames", frames);
    d.Field("fps", fps, Range(0, 1000));
    d.Field("loop", loop);
}

namespace {

struct Sheet {
    std::string image;   // relative to content/art
    float pixelsPerUnit = 128;
    Json frames;
    Json clips;
};

std::string ArtRoot() { return AssetDatabase::ContentRoot() + "/art/"; }

/// Sheets are at most this many pixels a side (SDL's textures are smaller still), and so are a
/// frame's position, size and slices.
constexpr int k_MaxSheetPixels = 1 << 16;
/// Sheet descriptions are a few kilobytes; a larger file is not read.
constexpr std::size_t k_MaxSheetFileBytes = 16u << 20;

/// "x -3 is not a whole number from 0 to 65536" when `key` holds anything else, else empty (and
/// `out` set when the key is there).
std::string ReadPixels(const Json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return {};
    const double v = it->is_number() ? it->get<double>() : -1;
    if (it->is_number() && v >= 0 && v <= k_MaxSheetPixels && v == std::trunc(v)) {
        out = static_cast<int>(v);
        return {};
    }
    return std::string(key) + " " + (it->is_number() ? it->dump() : detail::DescribeJsonKind(*it)) +
           " is not a whole number from 0 to " + std::to_string(k_MaxSheetPixels);
}

bool FiniteNumber(const Json& v, double limit) {
    return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= limit;
}

/// A finite number within ±`limit` under `key`: true (and `out` set) when it is one or absent.
bool ReadFinite(const Json& j, const char* key, double limit, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!FiniteNumber(*it, limit)) return false;
    out = it->get<float>();
    return true;
}

/// Parsed sheet descriptions by full path (so a change of content root never mixes sheets).
const Sheet* FindSheet(const std::string& sheetName) {
    static std::map<std::string, std::unique_ptr<Sheet>> sheets;
    const std::string path = ArtRoot() + sheetName + ".json";
    if (auto it = sheets.find(path); it != sheets.end()) return it->second.get();
    std::unique_ptr<Sheet> sheet;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Sprite sheet not found: " + path);
    } else {
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string text = ss.str();
        Json j = text.size() <= k_MaxSheetFileBytes && JsonDepthWithinLimit(text) ? Json::parse(text, nullptr, false)
                                                                                  : Json(Json::value_t::discarded);
        if (j.is_discarded() || !j.is_object() || !j.contains("frames") || !j["frames"].is_object()) {
            Log::Error("Sprite sheet " + path + " is not a sheet description");
        } else {
            sheet = std::make_unique<Sheet>();
            const std::string folder =
                sheetName.find('/') == std::string::npos ? "" : sheetName.substr(0, sheetName.rfind('/') + 1);
            std::string image = sheetName.substr(folder.size()) + ".png";
            if (auto it = j.find("image"); it != j.end()) {
                if (it->is_string() && !it->get_ref<const std::string&>().empty()) image = it->get<std::string>();
                else Log::Error("Sprite sheet " + path + ": image must be a file name; " + image + " is used");
            }
            sheet->image = folder + image;
            if (!ReadFinite(j, "pixelsPerUnit", 1e6, sheet->pixelsPerUnit) || !(sheet->pixelsPerUnit > 0)) {
                Log::Error("Sprite sheet " + path + ": pixelsPerUnit must be a number above 0; 128 is used");
                sheet->pixelsPerUnit = 128;
            }
            sheet->frames = std::move(j["frames"]);
            if (j.contains("clips") && j["clips"].is_object()) {
                sheet->clips = std::move(j["clips"]);
            } else {
                if (j.contains("clips")) Log::Error("Sprite sheet " + path + ": clips must be an object; it has none");
                sheet->clips = Json::object();
            }
        }
    }
    // A failed sheet is remembered too, so that it is reported once.
    return (sheets[path] = std::move(sheet)).get();
}

/// Splits "SHEET/ITEM" at its last slash (sheets may sit in sub-folders).
bool SplitSheetItem(const std::string& name, std::string& sheet, std::string& item) {
    const auto slash = name.rfind('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size()) return false;
    sheet = name.substr(0, slash);
    item = name.substr(slash + 1);
    return true;
}

/// The 9-slice borders: a number, [left, top, right, bottom] or {"left": ...}. Returns why they
/// are not (empty when they are; the slice then stays as it was).
std::string ReadSlice(const Json& j, int slice[4]) {
    int read[4] = {0, 0, 0, 0};
    std::string problem;
    if (j.is_number() || j.is_array()) {
        if (j.is_array() && j.size() != 4) return "slice must be a number or four of them";
        for (int i = 0; i < 4 && problem.empty(); ++i)
            problem = ReadPixels(Json{{"slice", j.is_array() ? j[static_cast<std::size_t>(i)] : j}}, "slice", read[i]);
    } else if (j.is_object()) {
        const char* keys[4] = {"left", "top", "right", "bottom"};
        for (int i = 0; i < 4 && problem.empty(); ++i) problem = ReadPixels(j, keys[i], read[i]);
    } else {
        return "slice must be a number, a list or an object";
    }
    if (problem.empty()) std::copy(read, read + 4, slice);
    return problem;
}

std::shared_ptr<Asset> LoadSprite(const std::string& name) {
    std::string sheetName, frameName;
    if (!SplitSheetItem(name, sheetName, frameName)) {
        Log::Error("Sprite names look like sprite:SHEET/FRAME, not sprite:" + name);
        return nullptr;
    }
    const Sheet* sheet = FindSheet(sheetName);
    if (!sheet) return nullptr;
    auto it = sheet->frames.find(frameName);
    if (it == sheet->frames.end() || !it->is_object()) {
        Log::Error("Sprite sheet " + sheetName + " has no frame " + frameName);
        return nullptr;
    }
    const Json& f = *it;
    auto sprite = std::make_shared<Sprite>();
    sprite->sheet = sheet->image;
    std::string problem;
    for (auto [key, target] : {std::pair{"x", &sprite->x}, {"y", &sprite->y}, {"w", &sprite->w}, {"h", &sprite->h}})
        if (problem.empty()) problem = ReadPixels(f, key, *target);
    sprite->pixelsPerUnit = sheet->pixelsPerUnit;
    if (auto p = f.find("pivot"); p != f.end() && problem.empty()) {
        if (p->is_array() && p->size() == 2 && FiniteNumber((*p)[0], 1e6) && FiniteNumber((*p)[1], 1e6))
            sprite->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
        else
            problem = "pivot must be two numbers";
    }
    if (auto s = f.find("slice"); s != f.end() && problem.empty()) problem = ReadSlice(*s, sprite->slice);
    if (!problem.empty()) {
        Log::Error("art/" + sheetName + ".json: frame " + frameName + ": " + problem);
        return nullptr;
    }
    return sprite;
}

std::shared_ptr<Asset> LoadClip(const std::string& name) {
    std::string sheetName, clipName;
    if (!SplitSheetItem(name, sheetName, clipName)) {
        Log::Error("Clip names look like anim:SHEET/CLIP, not anim:" + name);
        return nullptr;
    }
    const Sheet* sheet = FindSheet(sheetName);
    if (!sheet) return nullptr;
    auto it = sheet->clips.find(clipName);
    if (it == sheet->clips.end() || !it->is_object()) {
        Log::Error("Sprite sheet " + sheetName + " has no clip " + clipName);
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    if (!ReadFinite(*it, "fps", 1000, clip->fps) || !(clip->fps > 0)) {
        Log::Error("art/" + sheetName + ".json: clip " + clipName + ": fps must be a number above 0, at most 1000; 10 is used");
        clip->fps = 10;
    }
    if (auto loop = it->find("loop"); loop != it->end()) {
        if (loop->is_boolean()) clip->loop = loop->get<bool>();
        else Log::Error("art/" + sheetName + ".json: clip " + clipName + ": loop must be true or false");
    }
    if (auto frames = it->find("frames"); frames != it->end() && frames->is_array())
        for (const Json& frame : *frames) {
            if (!frame.is_string()) {
                Log::Error("art/" + sheetName + ".json: clip " + clipName + ": a frame is " + detail::DescribeJsonKind(frame) +
                           ", not a frame name");
                continue;
            }
            // Through the database, so a clip's frames are the same sprites other users load.
            if (auto sprite = AssetDatabase::Instance().Load<Sprite>("sprite:" + sheetName + "/" + frame.get<std::string>()))
                clip->frames.push_back(std::move(sprite));
        }
    if (clip->frames.empty()) Log::Warning("art/" + sheetName + ".json: clip " + clipName + " has no frames");
    return clip;
}

/// Width and height from a PNG's header, without decoding it.
bool ReadPngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header))) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (header[i] != signature[i]) return false;
    auto be32 = [&](int at) {
        return static_cast<int>((std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
                                (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]));
    };
    w = be32(16);
    h = be32(20);
    return w > 0 && h > 0;
}

/// "image:NAME" or "image:NAME@PIXELS_PER_UNIT".
std::shared_ptr<Asset> LoadImage(const std::string& name) {
    std::string file = name;
    float ppu = 128;
    if (const auto at = name.rfind('@'); at != std::string::npos) {
        file = name.substr(0, at);
        try {
            ppu = std::stof(name.substr(at + 1));
        } catch (...) {
            ppu = 0;
        }
        if (!(ppu > 0) || !std::isfinite(ppu)) {
            Log::Error("Bad pixels per unit in image:" + name);
            ppu = 128;
        }
    }
    if (file.size() < 4 || file.substr(file.size() - 4) != ".png") file += ".png";
    auto sprite = std::make_shared<Sprite>();
    sprite->sheet = file;
    sprite->pixelsPerUnit = ppu;
    if (!ReadPngSize(ArtRoot() + file, sprite->w, sprite->h)) {
        Log::Error("Image not found or not a PNG: " + ArtRoot() + file);
        return nullptr;
    }
    return sprite;
}

/// "tile:INDEX": one tile of content/art/tiles.png, centre pivot.
std::shared_ptr<Asset> LoadTile(const std::string& name) {
    int index = -1;
    try {
        index = std::stoi(name);
    } catch (...) {
    }
    // tiles.png holds k_TileSetColumns tiles a row; an index past what a tile id can name is a mistake.
    if (index < 0 || index > static_cast<int>(TilemapRenderer::k_IdMask)) {
        Log::Error("Tile names look like tile:INDEX (0 to " + std::to_string(TilemapRenderer::k_IdMask) + "), not tile:" + name);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->sheet = "tiles.png";
    sprite->x = (index % k_TileSetColumns) * k_TileSizePixels;
    sprite->y = (index / k_TileSetColumns) * k_TileSizePixels;
    sprite->w = sprite->h = k_TileSizePixels;
    sprite->pixelsPerUnit = k_TileSizePixels;
    return sprite;
}

// Loaders are in place before anything can ask for a sprite, even without an explicit install.
[[maybe_unused]] const bool g_installedAtStart = (InstallRenderLoaders(), true);

} // namespace

void InstallRenderLoaders() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto& db = AssetDatabase::Instance();
    db.RegisterLoader("sprite", &LoadSprite);
    db.RegisterLoader("anim", &LoadClip);
    db.RegisterLoader("image", &LoadImage);
    db.RegisterLoader("tile", &LoadTile);
}

} // namespace fq
