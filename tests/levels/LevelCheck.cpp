/*
 * Checks a loaded level scene against the rules a playable level must keep, and returns the broken
 * ones as lines of text. CheckLoadedLevel runs a Checker, which first reads the tile layers into a
 * Grid and takes a list of the scene's objects, then goes through groups of checks that add to one
 * shared fault list. A fault rarely stops more than its own group, so one run can report many at
 * once. ThresholdsFor and CountEnemies supply the star scores a level should carry, and the
 * Checker compares the scene's own values with them. The scene must stay loaded during a run,
 * because the checks hold plain pointers into it.
 */
#include "levels/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "data/ValueAssets.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyPatrol.h"
#include "level/Checkpoint.h"
#include "level/CheckpointCtrl.h"
#include "level/GameCtrl.h"
#include "level/GarbageCtrl.h"
#include "level/HeartCtrl.h"
#include "level/LevelComplete.h"
#include "level/LevelCompleteCtrl.h"
#include "objects/AudioCtrl.h"
#include "objects/Bones.h"
#include "objects/GFXCtrl.h"
#include "objects/MovingPlatform.h"
#include "platform/content/ContentFiles.h"
#include "platform/content/MapProperties.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Tilemap.h"

namespace fq::test {

namespace {

// The name chosen here also becomes part of the music path wanted in Controllers. The fault text
// in Run spells the same list out by hand, so a new world has to be added there too.
const std::vector<std::string> k_Worlds = {"meadow", "forest", "beach", "caves", "castle"};
/// The flags' distance from anything that hurts, so the respawn countdown never ends in danger.
constexpr float k_CheckpointClearance = 6;
// Levels from this one on may end in the key vault as well as at the finish flag.
constexpr int k_FirstVaultLevel = 9;
// Measured along x alone, in tiles. A distance of exactly 10 passes.
constexpr float k_VaultDistance = 10;
/// Rows that must stay free above a sign's trigger: closing its dialogue is a jump.
constexpr int k_SignHeadroom = 2;

// Rounds to two decimals for the fault lines: 3.14159 becomes "3.14" and 600 stays "600".
std::string Num(float v) {
    std::ostringstream out;
    out << std::round(v * 100) / 100;
    return out.str();
}

std::string At(Vector3 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

/// An axis-aligned box in world units.
struct Box {
    // Callers keep min at or below max, which DistanceTo relies on; Dangers sorts a patrol's two
    // bounds for this reason.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // A collider gives its centre and full size, so half the size goes to each side: centre 5 with
    // size 2 spans 4 to 6.
    static Box Of(const Collider2D& c) {
        const Vector2 centre = c.boundsCentre(), size = c.boundsSize();
        return {centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2};
    }
    // Zero for a point inside the box. Outside, each axis gives the gap to the nearer edge, or 0
    // between the edges: from the box 0..4 by 0..2 to the point (7, 6) the gaps are 3 and 4, so
    // the distance is 5.
    float DistanceTo(Vector2 p) const {
        const float dx = std::max({minX - p.x, 0.0f, p.x - maxX});
        const float dy = std::max({minY - p.y, 0.0f, p.y - maxY});
        return std::sqrt(dx * dx + dy * dy);
    }
    // A positive slack widens the box to absorb rounding. A negative one shrinks it, so the point
    // must lie that far inside the edges; Pools uses this.
    bool Covers(float x, float y, float slack = 0.01f) const {
        return x >= minX - slack && x <= maxX + slack && y >= minY - slack && y <= maxY + slack;
    }
};

/// Every object of the loaded scenes, inactive ones too.
std::vector<GameObject*> AllObjects() {
    std::vector<GameObject*> out;
    Engine::Instance().ForEachObject([&](GameObject& go) {
        // Objects already asked to go are left out, so they are not counted as a second copy or an
        // extra enemy.
        if (!go.IsDestroyRequested()) out.push_back(&go);
        return true;
    });
    return out;
}

// Searches depth first: a child, then everything below it, then its next sibling. With duplicate
// names the first in that order wins, and the root's own name is not tested.
GameObject* FindDescendant(GameObject& root, const std::string& name) {
    for (GameObject* child : root.children()) {
        if (child->name == name) return child;
        if (GameObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

// The root's own tag does not count, only those below it.
bool HasDescendantTagged(const GameObject& root, const std::string& tag) {
    for (GameObject* child : root.children())
        if (child->CompareTag(tag) || HasDescendantTagged(*child, tag)) return true;
    return false;
}

/// What a tile of the shared tile set is ("ground", "plank", "water", "water_depth", "deco", ...).
const std::map<int, std::string>& TileKinds() {
    // Read from disk at the first call and kept for the rest of the process, so later edits to the
    // tile set are not seen. A missing or malformed file parses to a value that is not an object
    // and leaves the map empty; no tile then counts as water.
    static const std::map<int, std::string> kinds = [] {
        std::map<int, std::string> out;
        std::ifstream in(ContentPath("levels/tiles.tsj"));
        const Json doc = Json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("tiles")) return out;
        for (const Json& tile : doc["tiles"])
            for (const Json& p : tile.value("properties", Json::array()))
                if (p.value("name", "") == "kind") out[tile.value("id", -1)] = p.value("value", "");
        return out;
    }();
    return kinds;
}

/// The map's cells, row 0 at the bottom: ground (solid tiles of the "Ground" layer), planks (one-way
/// tiles a walker stands on) and water (any layer's water tiles).
class Grid {
public:
    // In cells: the largest size found among the map properties and the tile layers. Pits uses the
    // width, and the LevelBounds check uses both.
    int width = 0, height = 0;

    // Adds to what the grid already holds and clears nothing, so it is meant to run once per Grid.
    void Read() {
        for (GameObject* go : AllObjects()) {
            if (auto* props = go->GetComponent<MapProperties>()) {
                width = std::max(width, props->width);
                height = std::max(height, props->height);
            }
        }
        for (GameObject* go : AllObjects()) {
            for (TilemapRenderer* layer : go->GetComponents<TilemapRenderer>()) {
                width = std::max(width, layer->width);
                height = std::max(height, layer->height);
                const bool isGround = go->name == "Ground";
                bool oneWay = false;
                // One one-way collider on the object is enough to make its tiles planks, unless
                // the object is the "Ground" layer.
                for (Collider2D* c : go->GetComponents<Collider2D>()) oneWay = oneWay || c->oneWay;
                for (int ty = 0; ty < layer->height; ++ty)
                    for (int x = 0; x < layer->width; ++x) {
                        const int id = layer->TileAt(x, ty);
                        // A negative id marks an empty cell.
                        if (id < 0) continue;
                        // Layers store their rows from the top, the grid counts from the bottom.
                        // In a layer 14 high, ty 13 becomes row 0 and ty 0 becomes row 13.
                        const int row = layer->height - 1 - ty;
                        auto kind = TileKinds().find(id);
                        const std::string k = kind == TileKinds().end() ? "" : kind->second;
                        // Water is tested first, so a water tile on the "Ground" layer is water
                        // and not floor. Tiles that fit none of the three cases, such as
                        // decoration, are dropped.
                        if (k == "water" || k == "water_depth") m_water.insert({x, row});
                        else if (isGround) m_ground.insert({x, row});
                        else if (oneWay) m_planks.insert({x, row});
                    }
            }
        }
    }

    bool Ground(int x, int row) const { return m_ground.count({x, row}) > 0; }
    bool Plank(int x, int row) const { return m_planks.count({x, row}) > 0; }
    bool Water(int x, int row) const { return m_water.count({x, row}) > 0; }
    /// Something a walker stands on.
    bool Floor(int x, int row) const { return Ground(x, row) || Plank(x, row); }
    // A plank cell counts as free, because one-way tiles do not block a walker from the side.
    // Checks that need open space overhead must ask Plank as well, as Signs does.
    bool Free(int x, int row) const { return !Ground(x, row) && !Water(x, row); }
    const std::set<std::pair<int, int>>& WaterCells() const { return m_water; }

    /// Runs of columns with nothing at the bottom row: drops the dog falls through.
    std::vector<std::pair<int, int>> Pits() const {
        // Both ends of a run are inclusive: open columns 4, 5, 6 and 9 give (4, 6) and (9, 9).
        // Only row 0 is looked at, and a plank there does not close the pit.
        std::vector<std::pair<int, int>> pits;
        for (int x = 0; x < width; ++x) {
            if (Ground(x, 0) || Water(x, 0)) continue;
            if (!pits.empty() && pits.back().second == x - 1) pits.back().second = x;
            else pits.push_back({x, x});
        }
        return pits;
    }
    /// Runs of columns whose bottom row holds water: the pools.
    std::vector<std::pair<int, int>> PoolColumns() const {
        // A column counts if it holds water in any row. The set drops repeats and sorts the
        // columns, and the merging below needs that order.
        std::set<int> columns;
        for (const auto& [x, row] : m_water) columns.insert(x);
        std::vector<std::pair<int, int>> runs;
        for (int x : columns) {
            if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
            else runs.push_back({x, x});
        }
        return runs;
    }

private:
    // Cells as (column, row). Overlapping layers can put the same cell into more than one set.
    std::set<std::pair<int, int>> m_ground, m_planks, m_water;
};

// Rounds down rather than towards zero, so -0.5 falls in cell -1 and not in cell 0.
int Cell(float v) { return static_cast<int>(std::floor(v)); }

// Made for a single Run: the grid and the fault list grow with each call and are not reset.
class Checker {
public:
    // An empty world means that Run takes it from the map's own properties.
    Checker(int number, std::string world) : m_number(number), m_world(std::move(world)) {}

    std::vector<std::string> Run() {
        // The grid and the object list come first, since the checks below read them. The order of
        // the checks themselves only sets the order of the fault lines.
        m_grid.Read();
        m_objects = AllObjects();
        // MapText searches m_objects, so this has to follow the line that fills it.
        if (m_world.empty()) m_world = MapText("world");
        if (std::find(k_Worlds.begin(), k_Worlds.end(), m_world) == k_Worlds.end())
            Fault("the map's world \"" + m_world + "\" is none of meadow, forest, beach, caves, castle");
        if (m_grid.width <= 0 || m_grid.height <= 0) Fault("no map size (no LevelSettings and no tile layer)");
        NamedObjects();
        Controllers();
        Hud();
        Endings();
        Enemies();
        Platforms();
        Signs();
        FallOut();
        Pools();
        Drafts();
        Checkpoints();
        Keys();
        BoneSupply();
        BossFightBones();
        return m_faults;
    }

private:
    // Returns nothing, which lets a void check report and leave in one statement, as in "return
    // Fault(...)".
    void Fault(const std::string& text) { m_faults.push_back("level " + std::to_string(m_number) + ": " + text); }

    // The first object whose property of this name is a string wins. Properties of another type
    // are passed over, and the result is empty when none fits.
    std::string MapText(const std::string& name) const {
        for (GameObject* go : m_objects)
            if (auto* props = go->GetComponent<MapProperties>()) {
                const Json v = props->Get(name);
                if (v.is_string()) return v.get<std::string>();
            }
        return {};
    }

    // Finds root objects only: a "Start-Flag" placed under another object counts as missing. The
    // first match is returned.
    GameObject* Named(const std::string& name) const {
        for (GameObject* go : m_objects)
            if (go->name == name && !go->parent()) return go;
        return nullptr;
    }

    // One entry per component, so an object that carries two of them appears twice. Switched-off
    // objects are included, as in m_objects.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> out;
        for (GameObject* go : m_objects)
            for (T* c : go->GetComponents<T>()) out.push_back(c);
        return out;
    }

    // Matches by type name, so component types whose headers are not included here, such as
    // KeyCtrl, can still be checked. The pointers belong to the scene.
    std::vector<Component*> AllNamed(std::string_view type) const {
        std::vector<Component*> out;
        for (GameObject* go : m_objects)
            for (const auto& c : go->components())
                if (c->IsA(type)) out.push_back(c.get());
        return out;
    }

    // Controllers repeats these two numbers to choose the boss type, so both places must change
    // together.
    bool BossLevel() const { return m_number == 8 || m_number == 15; }

    // ---- the named objects ---------------------------------------------------------------------

    void NamedObjects() {
        // Reports a missing object and a missing component with the same line, and compares the
        // enabled flag only when the camera exists.
        auto camera = [&](const char* name, bool enabled) {
            GameObject* go = Named(name);
            VirtualCamera* cam = go ? go->GetComponent<VirtualCamera>() : nullptr;
            if (!cam) return Fault(std::string("no \"") + name + "\" with a VirtualCamera");
            if (cam->enabled() != enabled)
                Fault(std::string("\"") + name + "\" is " + (cam->enabled() ? "enabled" : "disabled") + " at the start");
        };
        camera("Game Cam", true);
        camera("Boss Cam", false);
        if (GameObject* cam = Named("Game Cam"))
            if (auto* v = cam->GetComponent<VirtualCamera>(); v && !v->confiner)
                Fault("\"Game Cam\" is not confined by \"LevelBounds\"");

        GameObject* bounds = Named("LevelBounds");
        auto* outline = bounds ? bounds->GetComponent<PolygonCollider2D>() : nullptr;
        if (!outline) {
            Fault("no \"LevelBounds\" with a PolygonCollider2D");
        } else {
            if (!outline->isTrigger) Fault("\"LevelBounds\" is not a trigger");
            if (bounds->layer != Layers::NameToLayer("Bounds")) Fault("\"LevelBounds\" is not on the layer Bounds");
            const Box b = Box::Of(*outline);
            // The two opposite corners stand for the whole map. The test uses the polygon's
            // bounding box, not its exact outline.
            if (!b.Covers(0, 0) || !b.Covers(static_cast<float>(m_grid.width), static_cast<float>(m_grid.height)))
                Fault("\"LevelBounds\" does not span the whole map");
        }

        // Kept for the registry check below, which wants startPoint to refer to this very object
        // and not just to one at the same place.
        GameObject* start = Named("Start-Flag");
        if (!start) Fault("no \"Start-Flag\"");
        else StandsOnFlatGround(*start, "the start flag");
        GameObject* registry = Named("CheckpointCtrl");
        auto* ctrl = registry ? registry->GetComponent<CheckpointCtrl>() : nullptr;
        if (!ctrl) Fault("no \"CheckpointCtrl\" with a CheckpointCtrl");
        else if (!ctrl->startPoint || ctrl->startPoint.Get() != start) Fault("CheckpointCtrl.startPoint is not \"Start-Flag\"");

        // The three dogs all stand at the start; the selecter leaves the chosen one switched on.
        int players = 0;
        // Dogs that are switched off are checked for their name and feet too; only the count below
        // looks at whether they are active.
        for (GameObject* go : m_objects)
            if (go->CompareTag("Player")) {
                if (go->name != "Player" && go->name != "Player2" && go->name != "Player3")
                    Fault("the object tagged Player is named \"" + go->name + "\" (the dogs are Player, Player2, Player3)");
                if (!HasDescendantTagged(*go, "PlayerFeet")) Fault("the dog \"" + go->name + "\" has no feet child tagged PlayerFeet");
                // The bool adds 0 or 1, so this counts the dogs that are switched on.
                players += go->activeInHierarchy();
            }
        if (!Named("Player")) Fault("no \"Player\"");
        if (players != 1) Fault(std::to_string(players) + " dogs tagged Player switched on (one is wanted)");

        if (BossLevel() && !Named("TargetGroup1")) Fault("a boss level without \"TargetGroup1\"");
    }

    // ---- the level controller and the complete screen -----------------------------------------

    void Controllers() {
        const auto controllers = All<GameCtrl>();
        // The rest reads this one controller, so with none or several the group ends here, and the
        // complete screen goes unchecked as well.
        if (controllers.size() != 1) return Fault(std::to_string(controllers.size()) + " GameCtrl components (one is wanted)");
        GameCtrl& gc = *controllers.front();
        if (gc.enemyValue != 20) Fault("GameCtrl.enemyValue is " + std::to_string(gc.enemyValue) + ", not 20");
        if (gc.maxTime != 600) Fault("GameCtrl.maxTime is " + Num(static_cast<float>(gc.maxTime)) + ", not 600");
        if (gc.moveLeft) Fault("GameCtrl.moveLeft is true");
        const GameCtrl::BossType boss = m_number == 8    ? GameCtrl::BossType::Boss1
                                        : m_number == 15 ? GameCtrl::BossType::Boss2
                                                         : GameCtrl::BossType::NoBoss;
        if (gc.bossType != boss) Fault("GameCtrl.bossType does not fit the level");
        // A missing field, a value that is not a string and a wrong path are all faults. For the
        // world forest the wanted value is "music:forest/drums". The fault prints the raw JSON, so
        // a value of another type stays visible.
        const std::optional<Json> theme = gc.ReadField("gameTheme");
        const std::string wanted = "music:" + m_world + "/drums";
        if (!theme || !theme->is_string() || theme->get<std::string>() != wanted)
            Fault("GameCtrl.gameTheme is " + (theme ? theme->dump() : std::string("missing")) + ", not the world's " + wanted);

        const auto screens = All<LevelCompleteCtrl>();
        if (screens.size() != 1) return Fault(std::to_string(screens.size()) + " LevelCompleteCtrl components (one is wanted)");
        const LevelCompleteCtrl& s = *screens.front();
        if (s.levelNumber != m_number) Fault("LevelCompleteCtrl.levelNumber is " + std::to_string(s.levelNumber));
        const EnemyCounts counts = CountEnemies();
        // Worked out from the enemies in the scene and the controller's own enemyValue, so adding
        // or removing a critter can make the stored thresholds wrong.
        const StarThresholds want = ThresholdsFor(counts, gc.enemyValue);
        if (s.ScoreForOneStar != want.one || s.ScoreForTwoStars != want.two || s.ScoreForThreeStars != want.three)
            Fault("the star thresholds " + std::to_string(s.ScoreForOneStar) + "/" + std::to_string(s.ScoreForTwoStars) +
                  "/" + std::to_string(s.ScoreForThreeStars) + " do not follow M " + std::to_string(counts.mainPath) +
                  " and E " + std::to_string(counts.all) + ": " + std::to_string(want.one) + "/" +
                  std::to_string(want.two) + "/" + std::to_string(want.three));
        // Looks at the stored score itself. With 5 enemies on the main path at 20 each, anything
        // above 100 is out of reach there.
        if (s.ScoreForTwoStars > gc.enemyValue * counts.mainPath) Fault("two stars need more kills than the main path has");
    }

    // ---- the head-up display and the dispatchers ----------------------------------------------

    void Hud() {
        GameObject* hud = Named("HUD");
        if (!hud) {
            Fault("no \"HUD\"");
        } else {
            if (!hud->GetComponentInChildren<HeartCtrl>(true)) Fault("the HUD has no HeartCtrl");
            for (const char* button : {"btn_move_left", "btn_move_right", "btn_fire", "btn_jump"})
                if (!FindDescendant(*hud, button)) Fault(std::string("the HUD has no ") + button);
        }
        if (All<GFXCtrl>().empty()) Fault("no GFXCtrl");
        const auto audio = All<AudioCtrl>();
        if (audio.empty()) Fault("no AudioCtrl");
        for (AudioCtrl* a : audio)
            if (!a->soundOn) Fault("AudioCtrl.soundOn is false");
    }

    // ---- the ending ----------------------------------------------------------------------------

    void Endings() {
        const auto finishes = All<LevelComplete>();
        std::vector<Component*> lastKeys;
        if (!BossLevel())
            for (Component* key : AllNamed("KeyCtrl"))
                if (KeyNumber(*key) == 2) lastKeys.push_back(key);
        // Starts as the plain sum of the three kinds of ending. Key 2 is left out on a boss level,
        // where Keys reports it as a fault of its own.
        int endings = static_cast<int>(finishes.size() + lastKeys.size() + AllNamed("BossLevelComplete").size());
        // From level 9 on, the key vault's key 2 ends the thorough run beside the main path's finish
        // flag: the two count as one ending when key 2 lies well away from the flag.
        if (m_number >= k_FirstVaultLevel && finishes.size() == 1 && lastKeys.size() == 1 && endings == 2) {
            // A level 9 with its flag at x 110 and key 2 at x 60 has two endings that count as
            // one. The same pair in level 5 remains two and is reported.
            endings = 1;
            const Vector3 flag = finishes.front()->transform().position(), key = lastKeys.front()->transform().position();
            if (std::abs(key.x - flag.x) < k_VaultDistance)
                Fault("the vault's key 2 at " + At(key) + " lies less than " + Num(k_VaultDistance) +
                      " tiles from the finish flag at " + At(flag));
        }
        if (endings != 1)
            Fault(std::to_string(endings) + " endings (a finish flag, key 2 or the boss's closing dialogue; one is wanted)");
        // The result is not needed: the call adds its own fault when the flag stands badly.
        for (LevelComplete* finish : finishes) StandsOnFlatGround(finish->gameObject(), "the finish flag");
    }

    // Gives -1 when the field is missing or not a number. Keys then reports it as out of range,
    // and Endings does not take it for key 2.
    static int KeyNumber(Component& key) {
        const std::optional<Json> n = key.ReadField("keyNumber");
        return n && n->is_number() ? n->get<int>() : -1;
    }

    // ---- enemies -------------------------------------------------------------------------------

    void Enemies() {
        for (Enemy* e : All<Enemy>()) {
            const std::string name = e->gameObject().name;
            if (!e->maxHealth) Fault("the enemy \"" + name + "\" has no maxHealth asset");
            // Null for an enemy that does not patrol, which ends its checks here.
            auto* patrol = dynamic_cast<EnemyPatrol*>(e);
            // An archer is a patrol that stands its ground: it walks nowhere, so it needs no bounds.
            if (!patrol || patrol->moveSpeed == 0) continue;
            GameObject* left = patrol->leftBound.Get();
            GameObject* right = patrol->rightBound.Get();
            if (!left || !right) {
                Fault("the critter \"" + name + "\" has no patrol bounds");
                continue;
            }
            const float lx = left->transform().position().x, rx = right->transform().position().x;
            // A reversed pair is reported but still walked below, since the loop sorts the two
            // bounds itself.
            if (lx >= rx) Fault("the critter \"" + name + "\" has its left bound at or right of its right bound");
            // Rounded and not floored, so a critter resting at y 4.98 still belongs to row 5 and
            // its floor is looked for in row 4.
            const int row = static_cast<int>(std::lround(e->transform().position().y));
            // The walk from one bound to the other needs floor under it, one column more on each
            // side (a critter that turns late must not drop off), and nothing in its way.
            for (int x = Cell(std::min(lx, rx)) - 1; x <= Cell(std::max(lx, rx)) + 1; ++x) {
                // Bounds at x 10.5 and 14.5 check columns 9 to 15, with the extra column on each
                // side included.
                if (!m_grid.Floor(x, row - 1)) {
                    Fault("the patrol of \"" + name + "\" (" + Num(lx) + " to " + Num(rx) + ") is not inside its ground: no floor at x " +
                          std::to_string(x) + ", row " + std::to_string(row - 1));
                    // One line per patrol is enough; a long gap would otherwise report every
                    // column.
                    break;
                }
                if (!m_grid.Free(x, row)) {
                    Fault("the patrol of \"" + name + "\" (" + Num(lx) + " to " + Num(rx) + ") runs into a wall at x " +
                          std::to_string(x));
                    break;
                }
            }
        }
    }

    void Platforms() {
        for (MovingPlatform* p : All<MovingPlatform>()) {
            // The route it travels is its list of points; the three editor fields only draw it.
            int points = 0;
            // Counts the points that are set. Comparing with the size of the list then finds the
            // unset ones: two set points in a list of three are a fault, although two would be
            // enough to travel between.
            for (const Ref<GameObject>& point : p->points) points += point ? 1 : 0;
            if (points < 2 || points != static_cast<int>(p->points.size()))
                Fault("the moving platform \"" + p->gameObject().name + "\" has fewer than 2 points, or a point not set");
        }
    }

    // ---- signs ---------------------------------------------------------------------------------

    void Signs() {
        // Signs are gathered by component and by tag, and the set keeps each once. A dialogue
        // whose tag was forgotten is therefore still found and reported below.
        std::set<GameObject*> signs;
        for (Component* c : AllNamed("DialogueCtrl")) signs.insert(&c->gameObject());
        for (GameObject* go : m_objects)
            if (go->CompareTag("DialogueBox")) signs.insert(go);
        for (GameObject* sign : signs) {
            const std::string what = "the sign \"" + sign->name + "\"";
            if (!sign->CompareTag("DialogueBox")) Fault(what + " is not tagged DialogueBox");
            // Bosses' closing dialogues stand in their cages; the rule is for the signs on the way.
            if (sign->GetComponentByTypeName("BossLevelComplete")) continue;
            // A sign that stands badly has its fault already, and its row would be no sound start
            // for the headroom test.
            if (!StandsOnFlatGround(*sign, what)) continue;
            const Vector3 p = sign->transform().position();
            const int x = Cell(p.x), row = Cell(p.y);
            // Covers four rows from the sign's own upwards, cut off at the top of the map: a sign
            // in row 3 needs rows 3 to 6 clear of ground, water and planks.
            for (int r = row; r < row + 2 + k_SignHeadroom && r < m_grid.height; ++r)
                if (!m_grid.Free(x, r) || m_grid.Plank(x, r)) {
                    Fault(what + " at " + At(p) + " has something above it in row " + std::to_string(r) +
                          " (closing its dialogue is a jump)");
                    break;
                }
        }
    }

    /// A flag or sign centred in the cell just above a flat surface: floor under it and beside it.
    bool StandsOnFlatGround(GameObject& go, const std::string& what) {
        // Adds a fault itself before it returns false, and stops at the first one, so callers need
        // not report again.
        const Vector3 p = go.transform().position();
        const int x = Cell(p.x), row = Cell(p.y);
        // The centre may be off by 0.05 at most: (12.5, 3.5) passes, while y 3.0, on the cell's
        // lower edge, does not.
        if (std::fabs(p.y - (static_cast<float>(row) + 0.5f)) > 0.05f || std::fabs(p.x - (static_cast<float>(x) + 0.5f)) > 0.05f) {
            Fault(what + " at " + At(p) + " is not centred in a cell");
            return false;
        }
        if (!m_grid.Free(x, row) || !m_grid.Floor(x, row - 1)) {
            Fault(what + " at " + At(p) + " does not stand in the cell just above the surface");
            return false;
        }
        // Both neighbours need the same floor height and an open cell, which rules out ledges,
        // steps and walls right beside the object.
        for (int dx : {-1, 1})
            if (!m_grid.Floor(x + dx, row - 1) || !m_grid.Free(x + dx, row)) {
                Fault(what + " at " + At(p) + " does not stand on flat ground");
                return false;
            }
        return true;
    }

    // ---- what kills: pits and pools ----------------------------------------------------------

    void FallOut() {
        std::vector<Box> strips;
        for (GarbageCtrl* g : All<GarbageCtrl>())
            for (Collider2D* c : g->gameObject().GetComponents<Collider2D>())
                if (c->isTrigger) strips.push_back(Box::Of(*c));
        // Wanted even in a level without pits.
        if (strips.empty()) return Fault("no fall-out strip (GarbageCtrl)");
        for (const auto& [a, b] : m_grid.Pits()) {
            // One strip has to span the whole pit; two that meet halfway do not count. The pit 4-6
            // needs a strip from x 4 or less to x 7 or more, with its top between row 0's lower
            // edge and one tile below it.
            bool caught = false;
            for (const Box& s : strips)
                caught = caught || (s.minX <= static_cast<float>(a) && s.maxX >= static_cast<float>(b + 1) && s.maxY <= 0.01f &&
                                    s.maxY >= -1.01f);
            if (!caught)
                Fault("the pit at x " + std::to_string(a) + "-" + std::to_string(b) + " has no fall-out strip just below row 0");
        }
    }

    void Pools() {
        std::vector<Box> water;
        for (GameObject* go : m_objects)
            if (go->CompareTag("Water"))
                for (Collider2D* c : go->GetComponents<Collider2D>())
                    if (c->isTrigger) water.push_back(Box::Of(*c));
        for (const auto& [x, row] : m_grid.WaterCells()) {
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(row) + 0.5f;
            bool covered = false;
            // The negative slack asks for nearly the whole cell and not just its centre: for
            // column 3 the trigger must reach from 3.05 or less to 3.95 or more. A single trigger
            // has to do this alone.
            for (const Box& w : water) covered = covered || w.Covers(cx, cy, -0.45f);
            if (!covered) {
                Fault("the water at (" + std::to_string(x) + ", " + std::to_string(row) + ") is not inside a \"Water\" trigger");
                return;   // one line per level is enough to find the pool
            }
        }
    }

    /// A draft ends on solid ground: straight down from its bottom row, every column it covers
    /// meets a floor before water or the bottom of the map, so a dog sinking in it never drifts
    /// into a pit or a pool. Its top edge never runs along a floor: a dog standing there touches
    /// the draft and is held in it, unable to jump.
    void Drafts() {
        for (Component* draft : AllNamed("SlowFalling")) {
            const Collider2D* zone = draft->gameObject().GetComponent<Collider2D>();
            if (!zone) {
                Fault("the draft \"" + draft->gameObject().name + "\" has no trigger");
                continue;
            }
            const Box b = Box::Of(*zone);
            // The small inset keeps an edge that lies on a cell border out of the next cell: a top
            // at 6.0 gives row 5, not row 6. The other edges below are treated the same way.
            const int top = Cell(b.maxY - 0.05f);
            for (int x = Cell(b.minX + 0.05f); x <= Cell(b.maxX - 0.05f); ++x)
                if (m_grid.Floor(x, top) && m_grid.Free(x, top + 1)) {
                    Fault("the draft \"" + draft->gameObject().name + "\" has its top edge along the floor at x " +
                          std::to_string(x) + ", row " + std::to_string(top + 1) + ", where a dog standing is held in it");
                    break;
                }
            for (int x = Cell(b.minX + 0.05f); x <= Cell(b.maxX - 0.05f); ++x) {
                // The search starts in the draft's own bottom row and goes down until it meets
                // floor, water or the end of the map. A row of -1 means that nothing was found,
                // which is a pit.
                int row = Cell(b.minY + 0.05f);
                while (row >= 0 && !m_grid.Floor(x, row) && !m_grid.Water(x, row)) --row;
                if (row < 0 || m_grid.Water(x, row)) {
                    Fault("the draft \"" + draft->gameObject().name + "\" ends over " + (row < 0 ? "a pit" : "water") +
                          " at x " + std::to_string(x));
                    break;
                }
            }
        }
    }

    // ---- checkpoints ---------------------------------------------------------------------------

    struct Danger {
        // Goes into the fault line as it stands, after "tiles from".
        std::string what;
        Box box;
    };

    std::vector<Danger> Dangers() const {
        std::vector<Danger> out;
        for (EnemyPatrol* p : All<EnemyPatrol>()) {
            // Without both bounds there is no strip to measure. Enemies reports a walking critter
            // that lacks them, and an archer's danger comes from its zone below.
            if (!p->leftBound || !p->rightBound) continue;
            const float y = p->transform().position().y;
            const float a = p->leftBound->transform().position().x, b = p->rightBound->transform().position().x;
            // The strip between the two bounds, 0.6 high: bounds at x 10.5 and 14.5 with the
            // critter at y 5 give 10.5..14.5 by 5..5.6.
            out.push_back({"the patrol of \"" + p->gameObject().name + "\"", {std::min(a, b), y, std::max(a, b), y + 0.6f}});
        }
        for (const char* zoneType : {"BeeActivator", "ShootArrow"})
            for (Component* zone : AllNamed(zoneType))
                for (Collider2D* c : zone->gameObject().GetComponents<Collider2D>())
                    out.push_back({std::string(zoneType == std::string("BeeActivator") ? "the bee zone" : "the archer zone") +
                                       " \"" + zone->gameObject().name + "\"",
                                   Box::Of(*c)});
        const float top = static_cast<float>(m_grid.height);
        // A drop is dangerous from either edge: its box spans the open columns, as high as the map.
        auto drops = [&](const std::vector<std::pair<int, int>>& runs, const char* what) {
            // Runs name their last column inclusively, so the box ends one further: the pit 4-6
            // spans x 4 to 7.
            for (const auto& [a, b] : runs)
                out.push_back({std::string(what) + " at x " + std::to_string(a) + "-" + std::to_string(b),
                               {static_cast<float>(a), -1, static_cast<float>(b + 1), top}});
        };
        drops(m_grid.Pits(), "the pit");
        drops(m_grid.PoolColumns(), "the pool");
        return out;
    }

    void Checkpoints() {
        std::vector<GameObject*> flags;
        for (Checkpoint* c : All<Checkpoint>()) flags.push_back(&c->gameObject());
        const std::vector<Danger> dangers = Dangers();
        for (GameObject* flag : flags) {
            const std::string what = "the checkpoint \"" + flag->name + "\"";
            if (!flag->CompareTag("Checkpoints")) Fault(what + " is not tagged Checkpoints");
            // The result is ignored on purpose of the distances below, which are still measured
            // for a flag that stands badly.
            StandsOnFlatGround(*flag, what);
            const Vector3 p = flag->transform().position();
            for (const Danger& d : dangers) {
                const float distance = d.box.DistanceTo({p.x, p.y});
                // The 0.01 forgives rounding. Beside a pit that begins at column 10, a flag at x
                // 3.5 is 6.5 tiles away and passes, while one at x 4.5 is only 5.5 away and fails.
                if (distance < k_CheckpointClearance - 0.01f)
                    Fault(what + " at " + At(p) + " stands " + Num(distance) + " tiles from " + d.what + " (at least " +
                          Num(k_CheckpointClearance) + ")");
            }
        }
    }

    // ---- bones ---------------------------------------------------------------------------------

    /// From level 3 on the dog starts without bones: a bag lies on the way within the first 15
    /// tiles, and the level's bags give at least 10.
    void BoneSupply() {
        if (m_number < 3) return;
        int bones = 0;
        bool early = false;
        for (Bones* bag : All<Bones>()) {
            // Every bag counts towards the total, wherever it lies and whatever its tag; only the
            // early bag must have the tag and the place.
            bones += bag->amountToIncrease;
            early = early || (bag->gameObject().CompareTag("Powerup_Bullet") && bag->transform().position().x < 15);
        }
        if (!early) Fault("no bone bag (tagged Powerup_Bullet) within the first 15 tiles");
        if (bones < 10) Fault("the bone bags give " + std::to_string(bones) + " bones (at least 10)");
    }

    /// A boss level lays twice the boss's hits in bones before its arena's entrance (the fight's own
    /// supply, a spawner's brood, is held to by the game's checks at load).
    void BossFightBones() {
        if (!BossLevel()) return;
        // Starts at infinity so that the leftmost trigger wins. A value that is still infinite
        // means no trigger was found.
        float entrance = std::numeric_limits<float>::infinity();
        for (const char* type : {"SignCtrl", "OrcBossStart"})
            for (Component* trigger : AllNamed(type)) entrance = std::min(entrance, trigger->transform().position().x);
        if (!std::isfinite(entrance)) return Fault("a boss level without its arena's entrance (SignCtrl or OrcBossStart)");
        int hits = 0;
        // Adds the rounded health plus one for each boss, taken from the maxHealth asset or,
        // without one, from the health field. A boss with 5 health counts as 6 hits and asks for
        // 12 bones.
        for (Enemy* e : All<Enemy>())
            if (e->gameObject().CompareTag("Boss"))
                hits += static_cast<int>(std::lround(e->maxHealth ? e->maxHealth->initialValue : e->health)) + 1;
        int bones = 0;
        // A bag exactly at the entrance no longer counts as lying before it.
        for (Bones* bag : All<Bones>())
            if (bag->transform().position().x < entrance) bones += bag->amountToIncrease;
        if (bones < 2 * hits)
            Fault("the bones before the arena's entrance give " + std::to_string(bones) + " (twice the boss's " +
                  std::to_string(hits) + " hits is " + std::to_string(2 * hits) + ")");
    }

    // ---- keys ----------------------------------------------------------------------------------

    void Keys() {
        // Positions by key number. A list with more than one entry is a duplicate, and keys with a
        // number out of range are reported and not stored.
        std::map<int, std::vector<Vector3>> keys;
        for (Component* key : AllNamed("KeyCtrl")) {
            const int n = KeyNumber(*key);
            if (n < 0 || n > 2) Fault("a key with keyNumber " + std::to_string(n));
            else keys[n].push_back(key->transform().position());
        }
        // A level without keys is fine; the rules below apply once it has one.
        if (keys.empty()) return;
        for (const auto& [n, at] : keys)
            if (at.size() > 1) Fault(std::to_string(at.size()) + " keys numbered " + std::to_string(n));
        // Keys 0 and 1 of a normal level close their passage: every way on runs through them, so
        // key 2 can never be taken first.
        if (!BossLevel())
            for (Component* key : AllNamed("KeyCtrl"))
                if (const int n = KeyNumber(*key); n == 0 || n == 1) FillsItsPassage(*key, n);
        // A boss level needs just keys 0 and 1 and has no left-to-right order to keep, so it ends
        // here.
        if (BossLevel()) {
            if (keys.count(2)) Fault("a boss level holds key 2");
            if (!keys.count(0) || !keys.count(1)) Fault("a boss level needs keys 0 and 1 to raise the sign platform");
            return;
        }
        // Leaving here also protects the next lines: looking up a missing number would add an
        // empty list, and front() on it is undefined.
        if (!keys.count(0) || !keys.count(1) || !keys.count(2)) return Fault("a level with keys needs all three, 0, 1 and 2");
        // One one-way route from left to right: key 0, then key 1, then key 2.
        const float x0 = keys[0].front().x, x1 = keys[1].front().x, x2 = keys[2].front().x;
        // The order is strict, so two keys at the same x are a fault as well. With duplicates, the
        // first one found of each number is compared.
        if (!(x0 < x1 && x1 < x2))
            Fault("the keys do not lie in the order 0, 1, 2 along the way (x " + Num(x0) + ", " + Num(x1) + ", " + Num(x2) + ")");
    }

    /// A key's trigger fills a passage: ground right below and above it in every column it covers
    /// (a tunnel), or right beside it in every row (a shaft), with less than the dog's width of
    /// its cells left uncovered.
    void FillsItsPassage(Component& key, int n) {
        const std::string what = "key " + std::to_string(n) + " at " + At(key.transform().position());
        const Collider2D* trigger = key.gameObject().GetComponent<Collider2D>();
        if (!trigger) return Fault(what + " has no trigger");
        const Box b = Box::Of(*trigger);
        constexpr float k_Gap = 0.15f;   // less than the dog's 0.8 in any direction
        // The cells the trigger is meant to fill. The gap keeps a slight overhang from adding a
        // cell: a trigger from 9.95 to 11.05 still covers just column 10.
        const int x0 = Cell(b.minX + k_Gap), x1 = Cell(b.maxX - k_Gap);
        const int r0 = Cell(b.minY + k_Gap), r1 = Cell(b.maxY - k_Gap);
        // On each side the trigger may fall short of its cells by up to 0.15: for column 10 it
        // must begin by 10.15 and end at 10.85 or later.
        bool covered = b.minX <= x0 + k_Gap && b.maxX >= x1 + 1 - k_Gap && b.minY <= r0 + k_Gap && b.maxY >= r1 + 1 - k_Gap;
        bool tunnel = covered, shaft = covered;
        // Planks do not close a tunnel, since only solid ground counts. One open cell in the row
        // below or above is enough to rule it out.
        for (int x = x0; x <= x1; ++x) tunnel = tunnel && m_grid.Ground(x, r0 - 1) && m_grid.Ground(x, r1 + 1);
        for (int r = r0; r <= r1; ++r) shaft = shaft && m_grid.Ground(x0 - 1, r) && m_grid.Ground(x1 + 1, r);
        if (!tunnel && !shaft)
            Fault(what + " does not fill the passage it sits in (ground right above and below it, or on both sides), "
                         "so the way on can pass it by");
    }

    int m_number;
    std::string m_world;
    Grid m_grid;
    // Taken once at the start of Run; objects made or removed later are not followed.
    std::vector<GameObject*> m_objects;
    std::vector<std::string> m_faults;
};

/// The name a level gives an enemy: its own, or for an archer (whose body is the enemy inside its
/// detection zone) the name of the zone, the copy placed in the map.
std::string EnemyName(const GameObject& enemy) {
    // This is the name that the map's offPathEnemies list has to use.
    if (enemy.parent() && enemy.parent()->GetComponentByTypeName("ShootArrow")) return enemy.parent()->name;
    return enemy.name;
}

/// An enemy an enemy spawner made (the orc's bone pen runs from the level's start, so its first
/// imp is there at load): a spawner's brood never counts.
bool SpawnersBrood(const GameObject& enemy) {
    // Climbs through all the parents, so a spawner further up is found too. The enemy itself is
    // not tested.
    for (const GameObject* up = enemy.parent(); up; up = up->parent())
        if (up->GetComponentByTypeName("EnemySpawner")) return true;
    return false;
}

} // namespace

// With 5 enemies on the main path, 8 in all and a value of 20, two stars need 60, one star 59 and
// three stars 140.
StarThresholds ThresholdsFor(const EnemyCounts& counts, int enemyValue) {
    StarThresholds t;
    // Half the main path's enemies, rounded up by the integer division: 5 gives 3 and 4 gives 2.
    t.two = enemyValue * ((counts.mainPath + 1) / 2);
    t.one = t.two - 1;
    // All enemies but one, yet at least one enemy more than two stars need. With 2 enemies, both
    // on the main path, the first term equals the two-star score of 20, so the second sets it to
    // 40.
    t.three = std::max(enemyValue * (counts.all - 1), t.two + enemyValue);
    return t;
}

EnemyCounts CountEnemies() {
    // The names and the enemies are collected in one walk and counted after it, because the map's
    // properties may come later in the walk than the enemies they name.
    std::set<std::string> offPath;
    std::set<GameObject*> enemies;
    for (GameObject* go : AllObjects()) {
        if (auto* props = go->GetComponent<MapProperties>()) {
            // A missing list counts as empty. Entries that are not strings are skipped here;
            // CheckLoadedLevel turns them into names to look up.
            const Json names = props->Get("offPathEnemies", Json::array());
            if (names.is_array())
                for (const Json& n : names)
                    if (n.is_string()) offPath.insert(n.get<std::string>());
        }
        // A fish spawner counts once: the first bone kill stops it.
        if ((go->GetComponent<Enemy>() && !SpawnersBrood(*go)) || go->GetComponentByTypeName("FishSpawner"))
            enemies.insert(go);
    }
    EnemyCounts counts;
    for (GameObject* e : enemies) {
        ++counts.all;
        // Goes by name, so enemies that share a listed name are all off the path. Eight enemies
        // with two of them listed give 8 in all and 6 on the main path.
        if (!offPath.count(EnemyName(*e))) ++counts.mainPath;
    }
    return counts;
}

std::vector<std::string> CheckLoadedLevel(int number, std::string world) {
    // The Checker's faults come first; those of the off-path list are added behind them.
    std::vector<std::string> faults = Checker(number, std::move(world)).Run();
    // Every name of the off-path list must be an enemy of the level.
    std::set<std::string> enemyNames;
    std::vector<std::string> offPath;
    for (GameObject* go : AllObjects()) {
        // Unlike CountEnemies this takes in a spawner's brood, so a listed name that belongs to
        // such an enemy is accepted.
        if (go->GetComponent<Enemy>() || go->GetComponentByTypeName("FishSpawner")) enemyNames.insert(EnemyName(*go));
        if (auto* props = go->GetComponent<MapProperties>()) {
            const Json names = props->Get("offPathEnemies", Json::array());
            if (names.is_array())
                for (const Json& n : names) offPath.push_back(n.is_string() ? n.get<std::string>() : n.dump());
        }
    }
    // Runs after the whole walk, when the set of names is complete. An entry that was not a string
    // appears as its JSON text, and a name listed twice is reported twice.
    for (const std::string& name : offPath)
        if (!enemyNames.count(name))
            faults.push_back("level " + std::to_string(number) + ": offPathEnemies names \"" + name + "\", which is no enemy");
    return faults;
}

} // namespace fq::test
