/*
 * Builds the 3D body of one element as a stream of GL calls, chosen by its image type. BuildElem3D
 * is the entry and has two branches: solid bodies are drawn around the middle of the element's box
 * inside a pushed matrix, while lines, planes, crosses and bows are drawn without one, from
 * coordinates that ToGl3D has converted. A solid is modelled in one fixed pose along z, and its
 * helper first turns it into the wanted direction while adjusting the half extents. The closed
 * bodies built here wind their faces counter-clockwise as seen from outside, because the window's
 * outline pass draws front faces only.
 */
#include "views/Graf3DScene.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "core/SiUnits.h"
#include "plant/El.h"
#include "plant/ElDreh.h"
#include "plant/ElTypes.h"
#include "plant/PolyLineMark.h"
#include "plant/SimShape.h"

using korvex::GlCalls;
using korvex::GlMode;

namespace {

// A point of an outline, either as a fraction of the bounding rectangle or already in metres,
// depending on the list it sits in.
struct P2 {
    float x, y;
};

// Corners of the round outlines in fractions of the bounding rectangle, in table order.
constexpr float kA = 0.29289f, kB = 1 - kA;
// The side from kP to kQ is 0.26795 long, the side of a regular twelve-corner outline around a
// circle of diameter 1. The corners at kD and kE lie on that circle itself: 0.5 - 0.35355 =
// 0.14645.
constexpr float kP = 0.36602540378f, kQ = 0.63397459622f, kD = 0.14644660941f, kE = 0.85355339059f;
// Gives the unit outline for a corner setting: 0 or less is the plain rectangle, 1 has eight
// corners, anything higher twelve. The tables run clockwise with y upwards, and Cylinder depends
// on that when it reverses them. They are static, so the returned reference stays valid.
const std::vector<P2>& Outline(int32_t gon) {
    static const std::vector<P2> four{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const std::vector<P2> eight{{0, kB}, {kA, 1}, {kB, 1}, {1, kB}, {1, kA}, {kB, 0}, {kA, 0}, {0, kA}};
    static const std::vector<P2> twelve{{kP, 0}, {kD, kD}, {0, kP}, {0, kQ}, {kD, kE}, {kP, 1},
                                        {kQ, 1}, {kE, kE}, {1, kQ}, {1, kP}, {kE, kD}, {kQ, 0}};
    return gon <= 0 ? four : gon == 1 ? eight : twelve;
}

// Draws a box with two strips of three faces each: first -y, top and +y, then -x, bottom and +x.
// The faces point outwards only if x0 < x1, y0 < y1 and z0 < z1.
void Quad2Strips(GlCalls& gl, float x0, float y0, float z0, float x1, float y1, float z1) {
    gl.Begin(GlMode::QuadStrip);
    gl.Vertex3f(x0, y0, z0), gl.Vertex3f(x1, y0, z0), gl.Vertex3f(x0, y0, z1), gl.Vertex3f(x1, y0, z1);
    gl.Vertex3f(x0, y1, z1), gl.Vertex3f(x1, y1, z1), gl.Vertex3f(x0, y1, z0), gl.Vertex3f(x1, y1, z0);
    gl.End();
    gl.Begin(GlMode::QuadStrip);
    gl.Vertex3f(x0, y0, z1), gl.Vertex3f(x0, y1, z1), gl.Vertex3f(x0, y0, z0), gl.Vertex3f(x0, y1, z0);
    gl.Vertex3f(x1, y0, z0), gl.Vertex3f(x1, y1, z0), gl.Vertex3f(x1, y0, z1), gl.Vertex3f(x1, y1, z1);
    gl.End();
}

// The half extents of a solid-frame body; an orientation turn exchanges two of them so
// that the turned body keeps the element's extents.
struct THalf {
    float x, y, z;
};

// Adds a turn about axis 0 (x), 1 (y) or 2 (z) and updates h to the extents in the turned frame.
// GL applies the turn added last to the body first, so with several turns the swaps must happen in
// the same order as the calls, as they do here.
void Turn(GlCalls& gl, THalf& h, float angle, int axis, bool swap = true) {
    gl.Rotatef(angle, axis == 0 ? 1.f : 0.f, axis == 1 ? 1.f : 0.f, axis == 2 ? 1.f : 0.f);
    // A half turn maps each axis onto itself, so callers pass false for 180 degrees; a swap there
    // would exchange two sides of the body.
    if (!swap) return;
    if (axis == 0) std::swap(h.y, h.z);
    if (axis == 1) std::swap(h.x, h.z);
    if (axis == 2) std::swap(h.x, h.y);
}

// A prism along z over a counter-clockwise outline (seen from +z): the side wall, each
// corner at +hz then -hz and closed by the first, then the caps wound outwards.
void PrismZ(GlCalls& gl, const std::vector<P2>& ccw, float zTop, float zBottom) {
    gl.Begin(GlMode::QuadStrip);
    // The loop runs one step past the last corner and the modulo brings back the first, which
    // closes the wall. The outline must not be empty.
    for (std::size_t i = 0; i <= ccw.size(); ++i) {
        const P2& p = ccw[i % ccw.size()];
        gl.Vertex3f(p.x, p.y, zTop);
        gl.Vertex3f(p.x, p.y, zBottom);
    }
    gl.End();
    gl.Begin(GlMode::Polygon);
    for (const P2& p : ccw) gl.Vertex3f(p.x, p.y, zTop);
    gl.End();
    gl.Begin(GlMode::Polygon);
    for (auto it = ccw.rbegin(); it != ccw.rend(); ++it) gl.Vertex3f(it->x, it->y, zBottom);
    gl.End();
}

// The prism is modelled along z. For a body of half extents (2, 0.5, 0.5) along x, the turn about
// y makes h (0.5, 0.5, 2), so the long half extent ends up on x again.
void Cylinder(GlCalls& gl, const TEl& el, THalf h, int32_t gon) {
    if (el.FVisImageRec.ISubType1 == st1XAchse) Turn(gl, h, 90, 1);
    else if (el.FVisImageRec.ISubType1 == st1YAchse) Turn(gl, h, 90, 0);
    // Without round corners the cylinder becomes a box; the turn above stays in force, and h
    // already matches it.
    if (gon <= 0) return Quad2Strips(gl, -h.x, -h.y, -h.z, h.x, h.y, h.z);
    // The tables run clockwise: start at the -y side's corner with the smaller x and walk
    // backwards, which is counter-clockwise.
    const std::vector<P2>& t = Outline(gon);
    // The exact comparison with 0 works because the tables hold literal zeros. With eight corners
    // the search ends at index 6, the point (kA, 0), and the first step backwards leads to (kB,
    // 0).
    std::size_t start = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (t[i].y == 0 && (t[start].y != 0 || t[i].x < t[start].x)) start = i;
    std::vector<P2> ccw;
    for (std::size_t k = 0; k < t.size(); ++k) {
        // Adding the size before subtracting k keeps the unsigned index from wrapping below zero.
        const P2& f = t[(start + t.size() - k) % t.size()];
        // Maps fraction 0 to -h and 1 to +h; 0.29289 with h.x = 1 gives -0.41422.
        ccw.push_back({-h.x + 2 * h.x * f.x, -h.y + 2 * h.y * f.y});
    }
    PrismZ(gl, ccw, h.z, -h.z);
}

// A bow's prism between z = 0 and Z over the outline in its given order.
void BowPrism(GlCalls& gl, const std::vector<P2>& pts, float Z, bool closeBottom) {
    // The outline has to be counter-clockwise already: the top cap takes it as given and the
    // bottom one reversed, so a clockwise list would turn the whole body inside out.
    gl.Begin(GlMode::QuadStrip);
    for (std::size_t i = 0; i <= pts.size(); ++i) {
        const P2& p = pts[i % pts.size()];
        gl.Vertex3f(p.x, p.y, Z);
        gl.Vertex3f(p.x, p.y, 0);
    }
    gl.End();
    gl.Begin(GlMode::Polygon);
    for (const P2& p : pts) gl.Vertex3f(p.x, p.y, Z);
    gl.End();
    gl.Begin(GlMode::Polygon);
    for (auto it = pts.rbegin(); it != pts.rend(); ++it) gl.Vertex3f(it->x, it->y, 0);
    // The reversed loop began with the last point, so this repeats the bottom's first vertex. GL
    // closes a polygon by itself, and the shape is the same either way.
    if (closeBottom) gl.Vertex3f(pts.back().x, pts.back().y, 0);
    gl.End();
}

// Draws a quarter or an eighth of a disc, extruded from z = 0 to Z and placed from the box's
// corner rather than its middle. With gon 0 or less the full box is drawn whatever the subtype;
// otherwise an unknown subtype draws nothing.
void Bow(GlCalls& gl, const TImageTypeRec& r, float X, float Y, float Z, int32_t gon) {
    if (gon <= 0) return Quad2Strips(gl, 0, 0, 0, X, Y, Z);
    const bool twelve = gon >= 2;
    std::vector<P2> pts;
    if (r.ISubType1 == st1Bogen4) {
        // t is tan 22.5°, s is tan 15° and k is cos 45°: where the straight pieces of a quarter
        // circle of radius 1 meet for eight and for twelve corners.
        constexpr float t = 0.41421356237f, s = 0.26794919243f, k = 0.70710678118f;
        // Fractions of (X, Y), centre corner first.
        std::vector<P2> f;
        switch (r.ISubType2) {
            case st2Bog00: f = twelve ? std::vector<P2>{{0, 0}, {1, 0}, {1, s}, {k, k}, {s, 1}, {0, 1}}
                                      : std::vector<P2>{{0, 0}, {1, 0}, {1, t}, {t, 1}, {0, 1}}; break;
            case st2Bog01: f = twelve ? std::vector<P2>{{0, 1}, {0, 0}, {s, 0}, {k, 1 - k}, {1, 1 - s}, {1, 1}}
                                      : std::vector<P2>{{0, 1}, {0, 0}, {t, 0}, {1, 1 - t}, {1, 1}}; break;
            case st2Bog10: f = twelve ? std::vector<P2>{{1, 0}, {1, 1}, {1 - s, 1}, {1 - k, k}, {0, s}, {0, 0}}
                                      : std::vector<P2>{{1, 0}, {1, 1}, {1 - t, 1}, {0, t}, {0, 0}}; break;
            case st2Bog11: f = twelve ? std::vector<P2>{{1, 1}, {0, 1}, {0, 1 - s}, {1 - k, 1 - k}, {1 - s, 0}, {1, 0}}
                                      : std::vector<P2>{{1, 1}, {0, 1}, {0, 1 - t}, {1 - t, 0}, {1, 0}}; break;
            default: return;
        }
        for (const P2& p : f) pts.push_back({p.x * X, p.y * Y});
        return BowPrism(gl, pts, Z, true);
    }
    if (r.ISubType1 != st1Bogen8) return;
    // Cosine and sine of 22.5°, the middle of a 45° sector.
    constexpr float c = 0.92387953251f, n = 0.38268343236f;
    // The point in brackets of each outline is drawn only with twelve corners.
    auto opt = [&](P2 p) {
        if (twelve) pts.push_back(p);
    };
    // Each case is the sector that starts at the angle in its name and spans 45°. The longer side
    // is the radius, and the shorter one is expected to be 0.7071 of it. For st2Bow000 with X = 10
    // and Y = 7.071, the corner (Y, Y) lies 10 from the centre and the optional point is (9.239,
    // 3.827). Each list must stay in counter-clockwise order, so the optional point is added
    // exactly at its place.
    switch (r.ISubType2) {
        case st2Bow000: pts = {{0, 0}, {X, 0}}, opt({c * X, n * X}), pts.push_back({Y, Y}); break;
        case st2Bow045: pts = {{0, 0}, {X, X}}, opt({n * Y, c * Y}), pts.push_back({0, Y}); break;
        case st2Bow090: pts = {{X, 0}, {X, Y}}, opt({X - n * Y, c * Y}), pts.push_back({0, X}); break;
        case st2Bow135: pts = {{0, 0}, {X, 0}, {X - Y, Y}}, opt({X - c * X, n * X}); break;
        case st2Bow180: pts = {{X - Y, 0}, {X, Y}, {0, Y}}, opt({X - c * X, Y - n * X}); break;
        case st2Bow225: pts = {{0, Y - X}}, opt({X - n * Y, Y - c * Y}), pts.push_back({X, 0}), pts.push_back({X, Y}); break;
        case st2Bow270: pts = {{0, 0}}, opt({n * Y, Y - c * Y}), pts.push_back({X, Y - X}), pts.push_back({0, Y}); break;
        case st2Bow315: pts = {{0, Y}, {Y, 0}}, opt({c * X, Y - n * X}), pts.push_back({X, Y}); break;
        default: return;
    }
    BowPrism(gl, pts, Z, false);
}

// Orientation table A: pyramid and frustum, by the narrow end's direction.
void OrientA(GlCalls& gl, THalf& h, uint8_t st1) {
    // The bodies are modelled with the narrow end at +z, so that direction needs no turn.
    // Downwards is a half turn and not a mirroring, which would reverse the winding.
    switch (st1) {
        case st1Xp: Turn(gl, h, 90, 1); break;
        case st1Xm: Turn(gl, h, -90, 1); break;
        case st1Yp: Turn(gl, h, -90, 0); break;
        case st1Ym: Turn(gl, h, 90, 0); break;
        case st1Zm: Turn(gl, h, 180, 0, false); break;
        default: break;
    }
}

void Pyramid(GlCalls& gl, THalf h) {
    gl.Begin(GlMode::TriangleFan);
    gl.Vertex3f(0, 0, h.z);
    gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(h.x, -h.y, -h.z), gl.Vertex3f(h.x, h.y, -h.z);
    // The first base corner is repeated because a triangle fan does not close itself.
    gl.Vertex3f(-h.x, h.y, -h.z), gl.Vertex3f(-h.x, -h.y, -h.z);
    gl.End();
    gl.Begin(GlMode::Quads);
    gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(-h.x, h.y, -h.z), gl.Vertex3f(h.x, h.y, -h.z), gl.Vertex3f(h.x, -h.y, -h.z);
    gl.End();
}

void Frustum(GlCalls& gl, THalf h) {
    // The narrow end measures 0.6 of the base in both directions: a base 2 m wide has a top of 1.2
    // m. This uses h as OrientA left it, so the turn has to come first.
    const float tx = 0.6f * h.x, ty = 0.6f * h.y;
    gl.Begin(GlMode::QuadStrip);
    gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(h.x, -h.y, -h.z), gl.Vertex3f(-tx, -ty, h.z), gl.Vertex3f(tx, -ty, h.z);
    gl.Vertex3f(-tx, ty, h.z), gl.Vertex3f(tx, ty, h.z), gl.Vertex3f(-h.x, h.y, -h.z), gl.Vertex3f(h.x, h.y, -h.z);
    gl.End();
    gl.Begin(GlMode::QuadStrip);
    gl.Vertex3f(-tx, -ty, h.z), gl.Vertex3f(-tx, ty, h.z), gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(-h.x, h.y, -h.z);
    gl.Vertex3f(h.x, -h.y, -h.z), gl.Vertex3f(h.x, h.y, -h.z), gl.Vertex3f(tx, -ty, h.z), gl.Vertex3f(tx, ty, h.z);
    gl.End();
}

// A body with a rectangular base that narrows to a ridge, modelled with the ridge along x at the
// top. st1 is the direction the ridge points to and st2 the axis it runs along.
void Pouch(GlCalls& gl, THalf h, uint8_t st1, uint8_t st2) {
    auto rx = [&](float a, bool s = true) { Turn(gl, h, a, 0, s); };
    auto ry = [&](float a) { Turn(gl, h, a, 1); };
    auto rz = [&](float a) { Turn(gl, h, a, 2); };
    // Traced with half extents (1, 2, 3): the first turn gives (1, 3, 2), the second (2, 3, 1).
    // The ridge then has half length 2 along y and the body half height 1 along x, as the element
    // demands. Combinations not listed keep the modelled pose.
    if (st1 == st1Xp && st2 == st2YAchse) rx(90), ry(90);
    else if (st1 == st1Xp && st2 == st2ZAchse) ry(90);
    else if (st1 == st1Xm && st2 == st2YAchse) rx(90), ry(-90);
    else if (st1 == st1Xm && st2 == st2ZAchse) ry(-90);
    else if (st1 == st1Yp && st2 == st2XAchse) rx(-90);
    else if (st1 == st1Yp && st2 == st2ZAchse) ry(-90), rx(-90);
    else if (st1 == st1Ym && st2 == st2XAchse) rx(90);
    else if (st1 == st1Ym && st2 == st2ZAchse) ry(-90), rx(90);
    else if (st1 == st1Zm && st2 == st2XAchse) rx(180, false);
    else if (st1 == st1Zm && st2 == st2YAchse) rx(180, false), rz(90);
    else if (st1 == st1Zp && st2 == st2YAchse) rz(90);
    gl.Begin(GlMode::QuadStrip);
    gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(h.x, -h.y, -h.z), gl.Vertex3f(-h.x, 0, h.z), gl.Vertex3f(h.x, 0, h.z);
    gl.Vertex3f(-h.x, h.y, -h.z), gl.Vertex3f(h.x, h.y, -h.z), gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(h.x, -h.y, -h.z);
    gl.End();
    gl.Begin(GlMode::Polygon);
    gl.Vertex3f(h.x, -h.y, -h.z), gl.Vertex3f(h.x, h.y, -h.z), gl.Vertex3f(h.x, 0, h.z);
    gl.End();
    gl.Begin(GlMode::Polygon);
    gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(-h.x, 0, h.z), gl.Vertex3f(-h.x, h.y, -h.z);
    gl.End();
}

// A prism over a right-angled triangle, modelled along z with the right angle at -x, -y. st1 is
// the prism's axis and st2 selects the corner that takes the right angle.
void Wedge(GlCalls& gl, THalf h, uint8_t st1, uint8_t st2) {
    auto rx = [&](float a, bool s = true) { Turn(gl, h, a, 0, s); };
    auto ry = [&](float a, bool s = true) { Turn(gl, h, a, 1, s); };
    auto rz = [&](float a, bool s = true) { Turn(gl, h, a, 2, s); };
    if (st1 == st1XAchse) {
        if (st2 == st2_NO) rx(-90), ry(90);
        else if (st2 == st2_SO) rx(180, false), ry(90);
        else if (st2 == st2_SW) rx(90), ry(90);
        else if (st2 == st2_NW) ry(90);
    } else if (st1 == st1YAchse) {
        if (st2 == st2_NO) ry(90), rx(-90);
        else if (st2 == st2_SO) ry(180, false), rx(-90);
        else if (st2 == st2_SW) ry(-90), rx(-90);
        else if (st2 == st2_NW) rx(-90);
    } else if (st1 == st1ZAchse) {
        // st2_SW is the modelled pose and needs no turn. A quarter turn about z carries the right
        // angle from (-x, -y) to (+x, -y), which is st2_SO.
        if (st2 == st2_NO) rz(180, false);
        else if (st2 == st2_SO) rz(90);
        else if (st2 == st2_NW) rz(-90);
    }
    // One strip covers the -x side, the slanted side and the -y side; the two triangles below
    // close the ends.
    gl.Begin(GlMode::QuadStrip);
    gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(-h.x, -h.y, h.z), gl.Vertex3f(-h.x, h.y, -h.z), gl.Vertex3f(-h.x, h.y, h.z);
    gl.Vertex3f(h.x, -h.y, -h.z), gl.Vertex3f(h.x, -h.y, h.z), gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(-h.x, -h.y, h.z);
    gl.End();
    gl.Begin(GlMode::Polygon);
    gl.Vertex3f(-h.x, -h.y, -h.z), gl.Vertex3f(-h.x, h.y, -h.z), gl.Vertex3f(h.x, -h.y, -h.z);
    gl.End();
    gl.Begin(GlMode::Polygon);
    gl.Vertex3f(-h.x, -h.y, h.z), gl.Vertex3f(h.x, -h.y, h.z), gl.Vertex3f(-h.x, h.y, h.z);
    gl.End();
}

// A six-cornered prism, modelled along z with its two tips on the x axis. st1 is the prism's axis
// and st2 the axis of the tips.
void Ship(GlCalls& gl, THalf h, uint8_t st1, uint8_t st2) {
    auto rx = [&](float a) { Turn(gl, h, a, 0); };
    auto ry = [&](float a) { Turn(gl, h, a, 1); };
    if (st1 == st1XAchse && st2 == st2YAchse) rx(90), ry(90);
    else if (st1 == st1XAchse && st2 == st2ZAchse) ry(90);
    else if (st1 == st1YAchse && st2 == st2XAchse) rx(-90);
    else if (st1 == st1YAchse && st2 == st2ZAchse) ry(-90), rx(-90);
    else if (st1 == st1ZAchse && st2 == st2YAchse) Turn(gl, h, 90, 2);
    // Taken after the turns, because they may have put another extent into h.x. The straight sides
    // are 0.6 of the length between the tips.
    const float e = 0.6f * h.x;
    const std::vector<P2> hex{{-e, -h.y}, {e, -h.y}, {h.x, 0}, {e, h.y}, {-e, h.y}, {-h.x, 0}};
    gl.Begin(GlMode::QuadStrip);
    for (std::size_t i = 0; i <= hex.size(); ++i) {
        gl.Vertex3f(hex[i % 6].x, hex[i % 6].y, h.z);
        gl.Vertex3f(hex[i % 6].x, hex[i % 6].y, -h.z);
    }
    gl.End();
    gl.Begin(GlMode::Polygon);
    for (std::size_t i : {5, 4, 3, 2, 1, 0}) gl.Vertex3f(hex[i].x, hex[i].y, -h.z);
    gl.End();
    gl.Begin(GlMode::Polygon);
    for (std::size_t i : {5, 0, 1, 2, 3, 4}) gl.Vertex3f(hex[i].x, hex[i].y, h.z);
    gl.End();
}

// Tells which types are drawn around their centre in a pushed matrix. A type listed here never
// reaches the second switch of BuildElem3D, so it needs its case in the first.
bool SolidFrame(uint8_t type) {
    switch (type) {
        case itQuad: case itZylinder: case itPyramid: case itStumpf: case itCapriSun: case itKeil:
        case itShip: case itSimShape: return true;
        default: return false;
    }
}

}  // namespace

// Converts micrometres to metres. For z the divisor covers both the unit and the stretching, which
// is why kz does not go through MyToSi.
TGlRec ToGl3D(const TVect& v, const TScene3DOptions& opts) {
    return {static_cast<float>(korvex::MyToSi(v.kx)), static_cast<float>(korvex::MyToSi(v.ky)), static_cast<float>(v.kz / opts.ZDivisor())};
}

// True does not promise a visible body: a type that BuildElem3D has no case for still gets a
// picture, with an empty list.
bool Has3DBild(const TEl& el) { return el.FVisShow3d && el.FVisImageRec.IType != itKeinBild; }

// Reads the live element and may also write the envelope of its shape, although el is const, so
// the scan must not change the element meanwhile.
void BuildElem3D(const TEl& el, const TScene3DOptions& opts, GlCalls& gl) {
    const TImageTypeRec& r = el.FVisImageRec;
    if (r.IType == itKeinBild) return;
    const TGlRec size = ToGl3D(el.FSize, opts);
    const float X = size.x, Y = size.y, Z = size.z;
    const int32_t gon = opts.AnzahlGon;
    if (SolidFrame(r.IType)) {
        gl.PushMatrix();
        // The shift comes before the element's turn, so that the body turns about the middle of
        // its box and not about the corner. The middle comes from FSize, the body's own extents
        // below from WirklicheSize.
        gl.Translatef(static_cast<float>(el.FSize.kx * 0.5e-6), static_cast<float>(el.FSize.ky * 0.5e-6),
                      static_cast<float>(el.FSize.kz * 0.5e-6));
        if (el.FRunTurnable)
            if (const auto* d = korvex::DrehOf(&el)) gl.MultMatrixf(d->Matrix.ConvertToGlMatrix());
        const TVect w = el.WirklicheSize();
        THalf h{static_cast<float>(w.kx * 0.5e-6), static_cast<float>(w.ky * 0.5e-6), static_cast<float>(w.kz * 0.5e-6)};
        switch (r.IType) {
            case itQuad: Quad2Strips(gl, -h.x, -h.y, -h.z, h.x, h.y, h.z); break;
            case itZylinder: Cylinder(gl, el, h, gon); break;
            case itPyramid: OrientA(gl, h, r.ISubType1), Pyramid(gl, h); break;
            case itStumpf: OrientA(gl, h, r.ISubType1), Frustum(gl, h); break;
            case itCapriSun: Pouch(gl, h, r.ISubType1, r.ISubType2); break;
            case itKeil: Wedge(gl, h, r.ISubType1, r.ISubType2); break;
            case itShip: Ship(gl, h, r.ISubType1, r.ISubType2); break;
            case itSimShape: {
                // The envelope is the shape's cache of the element's extent.
                TSimShape& shape = el.SimShape();
                // Set only on a difference, so a shape that already fits is left untouched.
                if (!(shape.Envelope() == w)) shape.SetEnvelope(w);
                shape.DrawGlGraf3D(gl);
                break;
            }
            default: break;
        }
        // Each case ends in break, so the matrix pushed above is always taken off here; a return
        // from inside the switch would leave the stack unbalanced for what is drawn next.
        gl.PopMatrix();
        return;
    }
    switch (r.IType) {
        case itLine:
        case itCurve: {
            const TGlRec a = ToGl3D(el.StartPoint, opts), b = ToGl3D(el.EndPoint, opts);
            // The width has to be set outside Begin and End, where GL does not accept it. It is
            // put back to 1 afterwards because it is lasting GL state that would carry over to
            // later drawing.
            gl.LineWidth(el.FVisLineDicke3D);
            gl.Begin(GlMode::Lines);
            gl.Vertex(a), gl.Vertex(b);
            gl.End();
            gl.LineWidth(1);
            break;
        }
        case itMultiLine: {
            // The path of a mover: a strip through its points, the line its editor chose
            // again two pixels wider.
            const std::vector<TVect> path = el.VisPolyLine();
            gl.LineWidth(el.FVisLineDicke3D);
            gl.Begin(GlMode::LineStrip);
            for (const TVect& p : path) gl.Vertex(ToGl3D(p, opts));
            gl.End();
            const auto* owner = dynamic_cast<const korvex::IPolyLineMark*>(&el);
            const int32_t marked = owner ? owner->VisMarkedPolyLine() : -1;
            if (marked >= 1 && static_cast<std::size_t>(marked) < path.size()) {
                gl.LineWidth(el.FVisLineDicke3D + 2);
                gl.Begin(GlMode::Lines);
                gl.Vertex(ToGl3D(path[static_cast<std::size_t>(marked) - 1], opts));
                gl.Vertex(ToGl3D(path[static_cast<std::size_t>(marked)], opts));
                gl.End();
            }
            gl.LineWidth(1);
            if (!owner) break;
            // Side part and base plate: a band between the edge line and the side or base
            // line, forward and back again, so that it shows from both sides.
            const korvex::TPolyLineParts parts = owner->VisPolyLineParts();
            auto band = [&](const std::vector<TVect>& other) {
                // Lists of different length are cut to the shorter one, and fewer than two pairs
                // make no quad.
                const std::size_t n = std::min(parts.Edge.size(), other.size());
                if (n < 2) return;
                gl.Begin(GlMode::QuadStrip);
                for (std::size_t i = 0; i < n; ++i) gl.Vertex(ToGl3D(parts.Edge[i], opts)), gl.Vertex(ToGl3D(other[i], opts));
                // Walking back repeats the last pair, which gives one quad without area, and then
                // winds the same quads the other way round. With n = 3 the strip has 12 vertices:
                // two quads forward, the empty one and two back.
                for (std::size_t i = n; i-- > 0;) gl.Vertex(ToGl3D(parts.Edge[i], opts)), gl.Vertex(ToGl3D(other[i], opts));
                gl.End();
            };
            if (parts.SidePart) band(parts.Side);
            if (parts.BasePlate) band(parts.Base);
            break;
        }
        case itPlane:
            // In line mode the edge is recorded as a loop, so the call list itself depends on the
            // fill mode. The plane lies at z = 0 and ignores the height.
            gl.Begin(opts.FillMode ? GlMode::Quads : GlMode::LineLoop);
            gl.Vertex3f(0, 0, 0), gl.Vertex3f(0, Y, 0), gl.Vertex3f(X, Y, 0), gl.Vertex3f(X, 0, 0);
            gl.End();
            break;
        case itZOktPlane:
            gl.Begin(opts.FillMode ? GlMode::Polygon : GlMode::LineLoop);
            // With gon 0 or less the outline has four corners and this draws the same rectangle as
            // itPlane.
            for (const P2& f : Outline(gon)) gl.Vertex3f(f.x * X, f.y * Y, 0);
            gl.End();
            break;
        case itKreuz:
            // Three lines through the middle of the box, one along each axis and each as long as
            // the box in that direction.
            gl.Begin(GlMode::Lines);
            gl.Vertex3f(X / 2, Y / 2, 0), gl.Vertex3f(X / 2, Y / 2, Z);
            gl.Vertex3f(X / 2, 0, Z / 2), gl.Vertex3f(X / 2, Y, Z / 2);
            gl.Vertex3f(0, Y / 2, Z / 2), gl.Vertex3f(X, Y / 2, Z / 2);
            gl.End();
            break;
        case itBogen: Bow(gl, r, X, Y, Z, gon); break;
        default: break;  // no body of its own: an empty list
    }
}
