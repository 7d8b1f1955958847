// The sprite, clip and whole-image loaders: they read sheet descriptions (JSON) and PNG headers
// only, so headless runs never decode pixels.
#include "platform/render/Sprite.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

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
    d.Field("fps", fps);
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
        Json j = Json::parse(ss.str(), nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("frames") || !j["frames"].is_object()) {
            Log::Error("Sprite sheet " + path + " is not a sheet description");
        } else {
            sheet = std::make_unique<Sheet>();
            const std::string folder =
                sheetName.find('/') == std::string::npos ? "" : sheetName.substr(0, sheetName.rfind('/') + 1);
            sheet->image = folder + j.value("image", sheetName.substr(folder.size()) + ".png");
            sheet->pixelsPerUnit = j.value("pixelsPerUnit", 128.0f);
            if (sheet->pixelsPerUnit <= 0) sheet->pixelsPerUnit = 128;
            sheet->frames = std::move(j["frames"]);
            if (j.contains("clips") && j["clips"].is_object()) sheet->clips = std::move(j["clips"]);
            else sheet->clips = Json::object();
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

void ReadSlice(const Json& j, int slice[4]) {
    if (j.is_number()) {
        slice[0] = slice[1] = slice[2] = slice[3] = j.get<int>();
    } else if (j.is_array() && j.size() == 4) {
        for (int i = 0; i < 4; ++i) slice[i] = j[i].is_number() ? j[i].get<int>() : 0;
    } else if (j.is_object()) {
        slice[0] = j.value("left", 0);
        slice[1] = j.value("top", 0);
        slice[2] = j.value("right", 0);
        slice[3] = j.value("bottom", 0);
    }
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
    sprite->x = f.value("x", 0);
    sprite->y = f.value("y", 0);
    sprite->w = f.value("w", 0);
    sprite->h = f.value("h", 0);
    sprite->pixelsPerUnit = sheet->pixelsPerUnit;
    if (auto p = f.find("pivot"); p != f.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() &&
                                  (*p)[1].is_number())
        sprite->pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    if (auto s = f.find("slice"); s != f.end()) ReadSlice(*s, sprite->slice);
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
    clip->fps = it->value("fps", 10.0f);
    clip->loop = it->value("loop", true);
    if (auto frames = it->find("frames"); frames != it->end() && frames->is_array())
        for (const Json& frame : *frames) {
            if (!frame.is_string()) continue;
            // Through the database, so a clip's frames are the same sprites other users load.
            if (auto sprite = AssetDatabase::Instance().Load<Sprite>("sprite:" + sheetName + "/" + frame.get<std::string>()))
                clip->frames.push_back(std::move(sprite));
        }
    if (clip->frames.empty()) Log::Warning("Clip " + name + " has no frames");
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
        if (ppu <= 0) {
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
    if (index < 0) {
        Log::Error("Tile names look like tile:INDEX, not tile:" + name);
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
