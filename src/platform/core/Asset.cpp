/*
 * Finds shared assets by name, builds them on first use and keeps them in one process-wide cache.
 * Load tries the cache, then the list of names that failed before, and only then a loader picked
 * by prefix or a JSON file under the content root. A file's type name is looked up in
 * TypeRegistry, which creates the object whose Describe then receives the fields. ReleaseUnused
 * and Clear drop cache entries, and an asset still held elsewhere lives on through its shared
 * pointer.
 */
#include "platform/core/Asset.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/JsonLimits.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fq {

namespace {
std::string g_contentRoot;

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

std::string Asset::TypeName() const {
    // typeid on *this gives the most derived type, so a subclass is found under its own
    // registration without overriding this.
    const AssetType* t = TypeRegistry::Instance().FindAsset(std::type_index(typeid(*this)));
    return t ? t->name : "Asset";
}

AssetDatabase& AssetDatabase::Instance() {
    static AssetDatabase db;
    return db;
}

// The first source that answers is stored and wins for later calls, so changing FQ_CONTENT_DIR
// after that has no effect. Setting an empty path makes the next call search again.
std::string AssetDatabase::ContentRoot() {
    if (!g_contentRoot.empty()) return g_contentRoot;
    if (const char* env = std::getenv("FQ_CONTENT_DIR"); env && *env) return g_contentRoot = env;
    // An installed game keeps content/ beside the program; a build tree uses the sources.
    std::string exeDir;
    char buf[4096];
    // readlink writes no terminating zero, so one byte of the buffer is kept back for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n > 0) {
        buf[n] = 0;
        exeDir = buf;
        exeDir = exeDir.substr(0, exeDir.find_last_of('/'));
        if (IsDirectory(exeDir + "/content/scenes")) return g_contentRoot = exeDir + "/content";
    }
    return g_contentRoot = std::string(FQ_SOURCE_DIR) + "/content";
}

void AssetDatabase::SetContentRoot(std::string path) { g_contentRoot = std::move(path); }

// Replaces any cached entry. Since Load looks in the cache first, a name that failed earlier
// resolves once it is added here.
void AssetDatabase::Add(const std::string& name, std::shared_ptr<Asset> asset) {
    if (asset) asset->name = name;
    m_cache[name] = std::move(asset);
}

void AssetDatabase::RegisterLoader(const std::string& kind, Loader loader, bool releasable) {
    m_loaders[kind] = std::move(loader);
    // Erasing first keeps the kind listed at most once and lets a second registration withdraw the
    // permission to release.
    std::erase(m_releasableKinds, kind);
    if (releasable) m_releasableKinds.push_back(kind);
}

std::size_t AssetDatabase::ReleaseUnused() {
    std::size_t released = 0;
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        const auto colon = it->first.find(':');
        const bool releasable = colon != std::string::npos &&
                                std::find(m_releasableKinds.begin(), m_releasableKinds.end(),
                                          std::string_view(it->first).substr(0, colon)) != m_releasableKinds.end();
        // A count of 1 means the cache is the sole owner. An asset held by another cached asset
        // stays until that holder is gone.
        if (releasable && it->second.use_count() == 1) {
            it = m_cache.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

// The visitor must not load or add assets: an insertion can rehash the map and invalidate this
// iteration.
void AssetDatabase::ForEachLoaded(const std::function<void(const Asset&)>& visit) const {
    for (const auto& [name, asset] : m_cache)
        if (asset) visit(*asset);
}

void AssetDatabase::Clear() {
    m_cache.clear();
    // Names that failed get another try after a clear; registered loaders stay.
    m_failed.clear();
    ++m_clearCount;
}

std::shared_ptr<Asset> AssetDatabase::Load(const std::string& name) {
    if (auto it = m_cache.find(name); it != m_cache.end()) return it->second;
    // A failed name is neither read nor logged again until Clear.
    if (std::find(m_failed.begin(), m_failed.end(), name) != m_failed.end()) return nullptr;
    std::shared_ptr<Asset> asset;
    if (const auto colon = name.find(':'); colon != std::string::npos) {
        // "sprite:pickups/coin_0" gives the kind "sprite", and its loader receives
        // "pickups/coin_0".
        const std::string kind = name.substr(0, colon);
        auto loader = m_loaders.find(kind);
        if (loader == m_loaders.end()) Log::Error("No loader for assets of kind " + kind + " (" + name + ")");
        else asset = loader->second(name.substr(colon + 1));
    } else {
        const std::string path = ContentRoot() + "/assets/" + name + ".json";
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            Log::Error("Asset file not found: " + path);
        } else {
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string text = ss.str();
            // Asset files are a few hundred bytes; anything far larger or nested deeper is not one.
            Json j = text.size() <= (16u << 20) && JsonDepthWithinLimit(text) ? Json::parse(text, nullptr, false)
                                                                             : Json(Json::value_t::discarded);
            // Parsing runs without exceptions, so bad JSON arrives here as a discarded value. The
            // object test must come before the key lookups.
            if (j.is_discarded() || !j.is_object() || !j.contains("type") || !j["type"].is_string()) {
                Log::Error("Asset file " + path + " is not an asset description");
            } else if (const AssetType* type = TypeRegistry::Instance().FindAsset(j["type"].get<std::string>());
                       !type || !type->create) {
                Log::Error("Asset file " + path + ": unknown asset type " + j["type"].get<std::string>());
            } else {
                asset = type->create();
                asset->name = name;
                // Cache before reading fields, so assets that refer to each other resolve.
                m_cache[name] = asset;
                LoadContext ctx;
                ctx.source = path;
                if (j.contains("fields"))
                    ReadRecordFields(asset.get(), [](void* a, Describer& d) { static_cast<Asset*>(a)->Describe(d); },
                                     j["fields"], ctx, type->name);
            }
        }
    }
    if (!asset) {
        m_failed.push_back(name);
        return nullptr;
    }
    // Loaders see only the part after the colon, so the full name is set here.
    asset->name = name;
    m_cache[name] = asset;
    return asset;
}

} // namespace fq
