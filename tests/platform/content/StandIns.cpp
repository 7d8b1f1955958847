// Stand-ins for the physics and render components, with the same described fields.
#include "StandIns.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Tilemap.h"

namespace fq::test {
namespace {

// The components here carry data and describe it, with no behaviour of their own, so content that
// names physics or render types can be loaded and inspected without those modules. A shared
// collider base describes the common fields, and the shapes add theirs after calling it.
// EnsureStandIns ties the classes to the type names used in content, and must run before anything
// looks those names up.
class StandInCollider : public Component {
public:
    bool isTrigger = false;
    Vector2 offset{0, 0};
    float friction = 0;
    float bounciness = 0;
    bool oneWay = false;
    void Describe(Describer& d) override {
        d.Field("isTrigger", isTrigger);
        d.Field("offset", offset);
        d.Field("friction", friction);
        d.Field("bounciness", bounciness);
        d.Field("oneWay", oneWay);
    }
};

class StandInBox : public StandInCollider {
public:
    Vector2 size{1, 1};
    float edgeRadius = 0;
    void Describe(Describer& d) override {
        // The base call comes first so that the common fields are described too; without it a file
        // that sets isTrigger on a box would name an unknown field.
        StandInCollider::Describe(d);
        d.Field("size", size);
        d.Field("edgeRadius", edgeRadius);
    }
};

class StandInCircle : public StandInCollider {
public:
    float radius = 0.5f;
    void Describe(Describer& d) override {
        StandInCollider::Describe(d);
        d.Field("radius", radius);
    }
};

class StandInPoints : public StandInCollider {
public:
    std::vector<Vector2> points;
    void Describe(Describer& d) override {
        StandInCollider::Describe(d);
        d.Field("points", points);
    }
};

// These two add nothing, but they must be separate types so that each registered name creates its
// own class.
class StandInPolygon : public StandInPoints {};
class StandInEdge : public StandInPoints {};

class StandInTilemap : public Component {
public:
    int width = 0;
    int height = 0;
    // Unsigned 32-bit entries, so that values above 2147483647, which an int cannot hold, survive.
    std::vector<std::uint32_t> tiles;
    int firstGid = 1;
    std::string tilesetImage = "tiles.png";
    int tilesetColumns = 16;
    int tileSizePixels = 128;
    int sortingOrder = -10;
    Color color{1, 1, 1, 1};
    std::vector<TileAnimation> animations;
    void Describe(Describer& d) override {
        d.Field("width", width);
        d.Field("height", height);
        d.Field("tiles", tiles);
        d.Field("firstGid", firstGid);
        d.Field("tilesetImage", tilesetImage);
        d.Field("tilesetColumns", tilesetColumns);
        d.Field("tileSizePixels", tileSizePixels);
        d.Field("sortingOrder", sortingOrder);
        d.Field("color", color);
        d.Field("animations", animations);
    }
};

class StandInSprite : public Component {
public:
    // Shared ownership: the asset stays alive as long as a component refers to it.
    std::shared_ptr<Asset> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
    void Describe(Describer& d) override {
        d.Field("sprite", sprite);
        d.Field("color", color);
        d.Field("sortingOrder", sortingOrder);
        d.Field("flipX", flipX);
        d.Field("flipY", flipY);
    }
};

template <class T>
void RegisterIfMissing(const char* name) {
    if (!TypeRegistry::Instance().FindComponent(name)) TypeRegistry::Instance().RegisterComponent<T>(name);
}

} // namespace

// The order of the calls does not matter, as the names are distinct. The collider base and the
// points class are not registered, because they exist just to be derived from.
void EnsureStandIns() {
    RegisterIfMissing<StandInBox>("BoxCollider2D");
    RegisterIfMissing<StandInPolygon>("PolygonCollider2D");
    RegisterIfMissing<StandInEdge>("EdgeCollider2D");
    RegisterIfMissing<StandInCircle>("CircleCollider2D");
    RegisterIfMissing<StandInTilemap>("TilemapRenderer");
    RegisterIfMissing<StandInSprite>("SpriteRenderer");
}

} // namespace fq::test
