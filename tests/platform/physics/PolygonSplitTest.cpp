// Splitting outlines into convex pieces: cover exactly the outline, stay convex and small.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PolygonSplit.h"

namespace fq {
namespace {

// Splits outlines with SplitIntoConvexPieces and checks the pieces by geometry, without expecting
// particular cuts. Area and ConvexCounterClockwise judge a single piece, while summed areas and a
// grid of sample points compare all the pieces with the outline. Star, Circle, Reversed and
// Terrain generate the larger inputs. A second group feeds in outlines that must give no pieces
// and a reason.
float Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - u.y * v.x;
    }
    return a / 2;
}

// Looks at the turn at each corner through the cross product of its two edges, wrapping round at
// the end. The small negative limit lets straight runs and rounding through.
bool ConvexCounterClockwise(const std::vector<Vector2>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if ((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-5f) return false;
    }
    return true;
}

// Alternates radius 1 and 0.4 around the circle, so every second corner is a notch. Five tips give
// ten points, 36 degrees apart.
std::vector<Vector2> Star(int tips) {
    std::vector<Vector2> out;
    for (int i = 0; i < 2 * tips; ++i) {
        const float a = 3.14159265f * static_cast<float>(i) / static_cast<float>(tips);
        const float r = i % 2 ? 0.4f : 1.0f;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

// Already convex, but with more than eight corners it still has to be cut.
std::vector<Vector2> Circle(int n) {
    std::vector<Vector2> out;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        out.push_back({3 * std::cos(a), 3 * std::sin(a)});
    }
    return out;
}

std::vector<Vector2> Reversed(std::vector<Vector2> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

std::vector<Vector2> Terrain() {
    // A hilly ground outline as a level might draw it: a long top with bumps over a flat base.
    std::vector<Vector2> out{{0, 0}, {40, 0}};
    // Runs from right to left so that the whole outline is counter-clockwise. At i = 39 the height
    // is 3 + 1 + 4 * 0.3 = 5.2, and at i = 40 it is 3 + 0 + 5 * 0.3 = 4.5.
    for (int i = 40; i >= 0; --i) out.push_back({static_cast<float>(i), 3 + (i % 3 == 0 ? 1.0f : 0.0f) + (i % 7) * 0.3f});
    return out;
}

struct SplitCase {
    const char* name;
    std::vector<Vector2> outline;
};

class SplitOutlines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitOutlines, PiecesAreConvexSmallAndCoverTheOutline) {
    const std::vector<Vector2>& outline = GetParam().outline;
    std::string problem;
    const auto pieces = SplitIntoConvexPieces(outline, 8, problem);
    ASSERT_TRUE(problem.empty()) << problem;
    ASSERT_FALSE(pieces.empty());
    float total = 0;
    for (const auto& piece : pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_TRUE(ConvexCounterClockwise(piece));
        // A positive area also means that the piece runs counter-clockwise, whichever way the
        // outline ran.
        EXPECT_GT(Area(piece), 0);
        total += Area(piece);
    }
    // A clockwise outline has a negative area while its pieces are positive, hence the absolute
    // value. The tolerance is a thousandth of the outline's area.
    EXPECT_NEAR(total, std::fabs(Area(outline)), 1e-3f * std::fabs(Area(outline)));
    // Points inside the outline are inside exactly one piece (away from the seams).
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vector2& p : outline) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Equal areas could still hide an overlap made up for by a gap, so 37 by 37 points are tested
    // as well.
    for (int i = 0; i < 37; ++i)
        for (int j = 0; j < 37; ++j) {
            // The uneven fractions keep samples off edges and seams, where inside is ambiguous. In
            // the unit square the first point is (0.01, 0.0165).
            const Vector2 p{minX + (maxX - minX) * (static_cast<float>(i) + 0.37f) / 37.0f,
                            minY + (maxY - minY) * (static_cast<float>(j) + 0.61f) / 37.0f};
            int inPieces = 0;
            for (const auto& piece : pieces) inPieces += PointInOutline(piece, p) ? 1 : 0;
            // Inside the outline 0 would be a gap and 2 an overlap; outside it, no piece may
            // reach.
            EXPECT_EQ(inPieces, PointInOutline(outline, p) ? 1 : 0) << p.x << "," << p.y;
        }
}

// RepeatsAndStraightRuns has a doubled point, corners that do not turn, and a last point equal to
// the first, all of which must be accepted.
INSTANTIATE_TEST_SUITE_P(
    Outlines, SplitOutlines,
    ::testing::Values(SplitCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
                      SplitCase{"Clockwise", Reversed({{0, 0}, {2, 0}, {2, 1}, {0, 1}})},
                      SplitCase{"ConvexOf24", Circle(24)},
                      SplitCase{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
                      SplitCase{"UShape", {{-1.5f, -1}, {1.5f, -1}, {1.5f, 1}, {0.5f, 1}, {0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {-1.5f, 1}}},
                      SplitCase{"Star", Star(5)},
                      SplitCase{"StarClockwise", Reversed(Star(7))},
                      SplitCase{"RepeatsAndStraightRuns", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}, {0, 0}}},
                      SplitCase{"Terrain", Terrain()}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::vector<Vector2> outline;
};

class BadOutlines : public ::testing::TestWithParam<BadCase> {};

// Refusal has two parts, an empty result and a filled-in problem, and callers can rely on either.
TEST_P(BadOutlines, AreRefusedWithAReason) {
    std::string problem;
    EXPECT_TRUE(SplitIntoConvexPieces(GetParam().outline, 8, problem).empty());
    EXPECT_FALSE(problem.empty());
}

// Line and AllSame have enough points but enclose no area. In BowTie the edges from (0, 0) to (2,
// 2) and from (2, 0) to (0, 2) cross at (1, 1).
INSTANTIATE_TEST_SUITE_P(Outlines, BadOutlines,
                         ::testing::Values(BadCase{"Empty", {}}, BadCase{"TwoPoints", {{0, 0}, {1, 1}}},
                                           BadCase{"Line", {{0, 0}, {1, 0}, {2, 0}}},
                                           BadCase{"AllSame", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
                                           BadCase{"NotANumber", {{0, 0}, {1, 0}, {NAN, 1}}},
                                           BadCase{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {-1, 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fq
