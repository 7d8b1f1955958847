// Ear clipping into triangles, then Hertel-Mehlhorn merging of neighbours while they stay convex.
#include "platform/physics/PolygonSplit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace fq {
namespace {

// Turns an outline into convex pieces, working with indices into the cleaned points so that two
// pieces can recognise a shared edge exactly. The outline is copied, cleaned, checked for area and
// crossings, and put in counter-clockwise order, which the later steps rely on when they read a
// positive turn as convex. A convex outline within the limit stays one piece; others are cut into
// triangles, which are then joined across shared edges. The point test stands apart and reads the
// caller's outline as given.
constexpr float k_SamePointSquared = 1e-12f;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

/// Turn at b (positive: left, counter-clockwise), relative to the lengths so that the test does not
/// depend on the polygon's size.
float Turn(Vector2 a, Vector2 b, Vector2 c) {
    const Vector2 u = b - a, v = c - b;
    const float scale = std::sqrt(glm::dot(u, u) * glm::dot(v, v));
    // An edge of zero length has no direction; calling it straight avoids a division by zero.
    return scale > 0 ? Cross(u, v) / scale : 0.0f;
}

constexpr float k_StraightTurn = 1e-6f;

/// Inside or on the border: a vertex on the cut an ear would make must stop that ear.
bool InsideTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // These signs mean inside only for a counter-clockwise triangle, which EarClip ensures by
    // testing the turn first.
    const float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

int Side(Vector2 a, Vector2 b, Vector2 p) {
    const float c = Cross(b - a, p - a);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

/// True when two edges that share no corner cross properly (touching corners do not count).
bool AnyEdgesCross(const std::vector<Vector2>& pts) {
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = pts[i], b = pts[(i + 1) % n];
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;   // neighbours through the closing edge
            const Vector2 c = pts[j], d = pts[(j + 1) % n];
            const int s1 = Side(a, b, c), s2 = Side(a, b, d), s3 = Side(c, d, a), s4 = Side(c, d, b);
            if (s1 * s2 < 0 && s3 * s4 < 0) return true;
        }
    }
    return false;
}

/// Drops repeated and collinear points until none is left to drop.
void Clean(std::vector<Vector2>& pts) {
    bool changed = true;
    while (changed && pts.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < pts.size() && pts.size() >= 3; ++i) {
            const std::size_t n = pts.size();
            const Vector2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
            const Vector2 d = cur - next;
            // A point where the outline doubles straight back also has a turn of 0, so spikes go
            // as well as points in mid-edge. In (0,0), (1,0), (2,0), (2,2) the second point is
            // dropped.
            if (glm::dot(d, d) < k_SamePointSquared || std::fabs(Turn(prev, cur, next)) < k_StraightTurn) {
                pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // The next point has moved into slot i and must be looked at there; at i = 0 the
                // unsigned wrap is undone by the loop's ++i.
                --i;
            }
        }
    }
}

// Shoelace sum, positive for counter-clockwise order: (0,0), (2,0), (2,1), (0,1) gives (0 + 2 + 2
// + 0) / 2 = 2.
float SignedArea(const std::vector<Vector2>& pts) {
    float twice = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) twice += Cross(pts[i], pts[(i + 1) % pts.size()]);
    return twice / 2;
}

// Allows straight corners, which joining can create. It looks at each turn alone and needs
// counter-clockwise order.
bool IsConvex(const std::vector<Vector2>& pts, const std::vector<int>& idx) {
    const std::size_t n = idx.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Turn(pts[idx[(i + n - 1) % n]], pts[idx[i]], pts[idx[(i + 1) % n]]) < -k_StraightTurn) return false;
    return true;
}

std::vector<std::vector<int>> EarClip(const std::vector<Vector2>& pts, std::string& problem) {
    std::vector<int> ring(pts.size());
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<std::vector<int>> triangles;
    std::size_t start = 0;
    while (ring.size() > 3) {
        const std::size_t n = ring.size();
        bool clipped = false;
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t i = (start + k) % n;
            const int ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
            const Vector2 a = pts[ia], b = pts[ib], c = pts[ic];
            if (Turn(a, b, c) <= k_StraightTurn) continue;   // reflex or straight: not an ear
            bool empty = true;
            for (std::size_t j = 0; j < n && empty; ++j) {
                const int iv = ring[j];
                if (iv == ia || iv == ib || iv == ic) continue;
                const Vector2 v = pts[iv];
                if (v == a || v == b || v == c) continue;   // a touching vertex of a keyhole outline
                if (InsideTriangle(v, a, b, c)) empty = false;
            }
            if (!empty) continue;
            triangles.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            // The slot now holds the point after the removed one, so the search resumes there;
            // past the end the modulo brings it back to 0.
            start = i;
            clipped = true;
            break;
        }
        if (!clipped) {
            problem = "the outline crosses itself";
            return {};
        }
    }
    // The three corners left are the last triangle, so n points give n - 2 triangles.
    triangles.push_back(ring);
    return triangles;
}

// Direction counts: 1 to 2 gives 0x100000002, while 2 to 1 gives 0x200000001.
std::uint64_t EdgeKey(int from, int to) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) | static_cast<std::uint32_t>(to);
}

/// Joins pieces across shared edges while the result stays convex and small enough.
void Merge(const std::vector<Vector2>& pts, std::vector<std::vector<int>>& pieces, int maxVertices) {
    bool merged = true;
    while (merged) {
        merged = false;
        // Rebuilt after each join, because the joined piece has new edges and erasing a piece
        // shifts the indices behind it.
        std::unordered_map<std::uint64_t, std::size_t> owner;
        for (std::size_t p = 0; p < pieces.size(); ++p)
            for (std::size_t e = 0; e < pieces[p].size(); ++e)
                owner[EdgeKey(pieces[p][e], pieces[p][(e + 1) % pieces[p].size()])] = p;
        for (std::size_t p = 0; p < pieces.size() && !merged; ++p) {
            const std::vector<int>& P = pieces[p];
            for (std::size_t e = 0; e < P.size() && !merged; ++e) {
                const int i = P[e], j = P[(e + 1) % P.size()];
                // Pieces are counter-clockwise, so a neighbour runs along the shared edge the
                // other way. An edge on the outline has no such partner.
                auto it = owner.find(EdgeKey(j, i));
                if (it == owner.end() || it->second == p) continue;
                const std::vector<int>& Q = pieces[it->second];
                // The two shared corners count in both pieces: two triangles join to 3 + 3 - 2 = 4
                // corners.
                if (static_cast<int>(P.size() + Q.size()) - 2 > maxVertices) continue;
                // P from j round to i, then Q's points strictly between i and j.
                std::vector<int> joined;
                const std::size_t pj = (e + 1) % P.size();
                for (std::size_t k = 0; k < P.size(); ++k) joined.push_back(P[(pj + k) % P.size()]);
                const std::size_t qi = static_cast<std::size_t>(std::find(Q.begin(), Q.end(), i) - Q.begin());
                // With P {0, 1, 2} and Q {0, 2, 3}, i is 2 and j is 0: P gives 0, 1, 2 and Q adds
                // 3.
                for (std::size_t k = 1; k + 1 < Q.size(); ++k) joined.push_back(Q[(qi + k) % Q.size()]);
                if (!IsConvex(pts, joined)) continue;
                const std::size_t q = it->second;
                pieces[p] = std::move(joined);
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(q));
                merged = true;
            }
        }
    }
}

} // namespace

std::vector<std::vector<Vector2>> SplitIntoConvexPieces(const std::vector<Vector2>& outline, int maxVertices,
                                                        std::string& problem) {
    problem.clear();
    for (const Vector2& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            problem = "the outline has a point that is not a number";
            return {};
        }
    std::vector<Vector2> pts = outline;
    Clean(pts);
    if (pts.size() < 3) {
        problem = "the outline has fewer than three distinct corners";
        return {};
    }
    const float area = SignedArea(pts);
    // The negated comparison also refuses an area that is NaN, as overflowing coordinates can
    // give.
    if (!(std::fabs(area) > 1e-9f)) {
        problem = "the outline has no area";
        return {};
    }
    // The area does not reveal a crossing: a figure eight with unequal loops still has some.
    if (AnyEdgesCross(pts)) {
        problem = "the outline crosses itself";
        return {};
    }
    if (area < 0) std::reverse(pts.begin(), pts.end());

    std::vector<std::vector<int>> pieces;
    std::vector<int> all(pts.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    if (static_cast<int>(pts.size()) <= maxVertices && IsConvex(pts, all)) {
        pieces.push_back(all);
    } else {
        pieces = EarClip(pts, problem);
        if (pieces.empty()) return {};
        Merge(pts, pieces, maxVertices);
    }
    std::vector<std::vector<Vector2>> out;
    out.reserve(pieces.size());
    for (const auto& piece : pieces) {
        std::vector<Vector2> poly;
        poly.reserve(piece.size());
        for (int i : piece) poly.push_back(pts[static_cast<std::size_t>(i)]);
        out.push_back(std::move(poly));
    }
    return out;
}

// Counts the edges crossed by a ray going right from the point; an odd count means inside. For the
// square (0,0), (2,0), (2,2), (0,2) and the point (1,1), only the edge at x = 2 is crossed, so the
// answer is true.
bool PointInOutline(const std::vector<Vector2>& outline, Vector2 point) {
    bool inside = false;
    const std::size_t n = outline.size();
    if (n < 3) return false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 a = outline[i], b = outline[j];
        // Half-open in y: where the outline passes through a corner at the ray's height, only one
        // of the two edges counts. Level edges are skipped, which keeps the divisor below from
        // being zero.
        if ((a.y > point.y) != (b.y > point.y)) {
            const float x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (point.x < x) inside = !inside;
        }
    }
    return inside;
}

} // namespace fq
