# Small SVG authoring kit for Fetch Quest art: shapes with one shade, one highlight and a dark outline.
# Every sprite module builds its pictures through Canvas so the look stays consistent everywhere.
import math
import re

OUTLINE = "#2b2140"
SW = 6  # outline width at 2x (3 px at the 64 px reference)


# ---------------------------------------------------------------- colours
def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(t):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in t)


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def shade(c, t=0.24):
    # shade toward the outline's violet so shadows stay cool and friendly instead of muddy grey
    return mix(c, "#3b2d63", t)


def light(c, t=0.45):
    return mix(c, "#fffdf2", t)


def f(v):
    """Compact number formatting for SVG text."""
    if abs(v - round(v)) < 1e-3:
        return str(int(round(v)))
    return ("%.2f" % v).rstrip("0").rstrip(".")


# ---------------------------------------------------------------- shapes
class Shape:
    bbox = (0, 0, 0, 0)

    def el(self, attrs):
        raise NotImplementedError


def _attrs(a):
    return " ".join('%s="%s"' % (k.replace("_", "-"), v) for k, v in a.items() if v is not None)


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry=None):
        ry = rx if ry is None else ry
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.bbox = (cx - rx, cy - ry, cx + rx, cy + ry)

    def el(self, a):
        return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (f(self.cx), f(self.cy), f(self.rx), f(self.ry), _attrs(a))

    def d(self, dx=0, dy=0):
        cx, cy, rx, ry = self.cx + dx, self.cy + dy, self.rx, self.ry
        return "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
            f(cx + rx), f(cy), f(rx), f(ry), f(cx - rx), f(cy), f(rx), f(ry), f(cx + rx), f(cy))


class RRect(Shape):
    def __init__(self, x, y, w, h, r=0):
        self.x, self.y, self.w, self.h, self.r = x, y, w, h, min(r, w / 2, h / 2)
        self.bbox = (x, y, x + w, y + h)

    def el(self, a):
        return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
            f(self.x), f(self.y), f(self.w), f(self.h), f(self.r), _attrs(a))

    def d(self, dx=0, dy=0):
        x, y, w, h, r = self.x + dx, self.y + dy, self.w, self.h, self.r
        if r <= 0:
            return "M%s %s L%s %s L%s %s L%s %s Z" % (f(x), f(y), f(x + w), f(y), f(x + w), f(y + h), f(x), f(y + h))
        return ("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s "
                "L%s %s A%s %s 0 0 1 %s %s Z") % (
            f(x + r), f(y), f(x + w - r), f(y), f(r), f(r), f(x + w), f(y + r), f(x + w), f(y + h - r), f(r), f(r),
            f(x + w - r), f(y + h), f(x + r), f(y + h), f(r), f(r), f(x), f(y + h - r), f(x), f(y + r), f(r), f(r),
            f(x + r), f(y))


_num = re.compile(r"-?\d+(?:\.\d+)?")


class Path(Shape):
    """Path written with absolute commands only (M L C Q S T Z), so the bbox can be read from its points."""

    def __init__(self, d):
        self.dd = d
        n = [float(v) for v in _num.findall(d)]
        xs, ys = n[0::2], n[1::2]
        self.bbox = (min(xs), min(ys), max(xs), max(ys)) if xs else (0, 0, 0, 0)

    def el(self, a):
        return '<path d="%s" %s/>' % (self.dd, _attrs(a))

    def d(self, dx=0, dy=0):
        if not dx and not dy:
            return self.dd
        vals = iter(range(10 ** 6))

        def sub(m):
            i = next(vals)
            return f(float(m.group(0)) + (dx if i % 2 == 0 else dy))
        return _num.sub(sub, self.dd)


def poly(pts, close=True):
    d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)
    return Path(d + (" Z" if close else ""))


def smooth(pts, close=True, k=0.5):
    """Closed Catmull-Rom blob through the points, as cubic Beziers (soft cartoon silhouettes)."""
    n = len(pts)
    if n < 3:
        return poly(pts, close)
    d = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if (close or i > 0) else pts[i]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if (close or i + 2 < n) else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += " C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return Path(d + (" Z" if close else ""))


def capsule(x1, y1, x2, y2, r):
    """Rounded limb from (x1,y1) to (x2,y2) of radius r."""
    ang = math.atan2(y2 - y1, x2 - x1)
    nx, ny = -math.sin(ang) * r, math.cos(ang) * r
    d = "M%s %s L%s %s " % (f(x1 + nx), f(y1 + ny), f(x2 + nx), f(y2 + ny))
    # two half-circle caps as cubic approximations
    ex, ey = math.cos(ang) * r * 1.33, math.sin(ang) * r * 1.33
    d += "C%s %s %s %s %s %s " % (f(x2 + nx + ex), f(y2 + ny + ey), f(x2 - nx + ex), f(y2 - ny + ey), f(x2 - nx), f(y2 - ny))
    d += "L%s %s " % (f(x1 - nx), f(y1 - ny))
    d += "C%s %s %s %s %s %s Z" % (f(x1 - nx - ex), f(y1 - ny - ey), f(x1 + nx - ex), f(y1 + ny - ey), f(x1 + nx), f(y1 + ny))
    return Path(d)


def star_pts(cx, cy, ro, ri, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = ro if i % 2 == 0 else ri
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rounded_star(cx, cy, ro, ri, n=5, rot=-90, k=0.18):
    """Star with softly rounded tips: tips become quadratic curves."""
    pts = star_pts(cx, cy, ro, ri, n, rot)
    m = len(pts)
    d = ""
    for i in range(m):
        p = pts[i]
        a, b = pts[i - 1], pts[(i + 1) % m]
        s = (p[0] + (a[0] - p[0]) * k, p[1] + (a[1] - p[1]) * k)
        e = (p[0] + (b[0] - p[0]) * k, p[1] + (b[1] - p[1]) * k)
        d += ("M" if i == 0 else "L") + "%s %s Q%s %s %s %s " % (f(s[0]), f(s[1]), f(p[0]), f(p[1]), f(e[0]), f(e[1]))
    return Path(d + "Z")


# ---------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.out = []
        self.n = 0

    def uid(self, p="c"):
        self.n += 1
        return "%s%d" % (p, self.n)

    def raw(self, s):
        self.out.append(s)

    def push(self, transform=None, opacity=None, extra=""):
        a = {}
        if transform:
            a["transform"] = transform
        if opacity is not None:
            a["opacity"] = f(opacity)
        self.out.append("<g %s %s>" % (_attrs(a), extra))

    def pop(self):
        self.out.append("</g>")

    def flat(self, shape, fill, opacity=None, stroke=None, sw=SW):
        a = {"fill": fill, "opacity": None if opacity is None else f(opacity)}
        if stroke:
            a.update(stroke=stroke, stroke_width=f(sw), stroke_linejoin="round", stroke_linecap="round")
        self.out.append(shape.el(a))

    def line(self, d, color=OUTLINE, sw=SW, opacity=None, cap="round"):
        a = {"d": d, "fill": "none", "stroke": color, "stroke_width": f(sw), "stroke_linecap": cap,
             "stroke_linejoin": "round", "opacity": None if opacity is None else f(opacity)}
        self.out.append("<path %s/>" % _attrs(a))

    def part(self, shapes, fill, patches=(), hi=True, outline=True, sw=SW, shade_amt=0.26, shade_off=None,
             shade_dir=(0.45, 1.0), hi_mode="spot", hi_box=None, hi_amt=0.5, extra_inner=""):
        """One shape (or a union of shapes): base fill, flat patches (markings) inside it, one soft shade crescent
        toward the bottom-right, one highlight and a dark outline around the whole silhouette."""
        if isinstance(shapes, Shape):
            shapes = [shapes]
        x0 = min(s.bbox[0] for s in shapes); y0 = min(s.bbox[1] for s in shapes)
        x1 = max(s.bbox[2] for s in shapes); y1 = max(s.bbox[3] for s in shapes)
        bw, bh = x1 - x0, y1 - y0
        cid = self.uid()
        if len(shapes) == 1:
            o = ['<clipPath id="%s">%s</clipPath>' % (cid, shapes[0].el({}))]
            grp = '<g clip-path="url(#%s)">' % cid
        else:
            # rsvg merges clip children even-odd, so unions are cut with a luminance mask instead
            o = ['<mask id="%s" maskUnits="userSpaceOnUse" x="%s" y="%s" width="%s" height="%s">%s</mask>' % (
                cid, f(x0 - 50), f(y0 - 50), f(bw + 100), f(bh + 100), "".join(s.el({"fill": "#fff"}) for s in shapes))]
            grp = '<g mask="url(#%s)">' % cid
        if outline and len(shapes) > 1:
            # union silhouettes get their outline as an underlay so inner seams stay clean
            for s in shapes:
                o.append(s.el({"fill": OUTLINE, "stroke": OUTLINE, "stroke_width": f(sw * 2), "stroke_linejoin": "round"}))
        o.append(grp)
        for s in shapes:
            o.append(s.el({"fill": fill}))
        for p in patches:
            shp, col = p[0], p[1]
            o.append(shp.el({"fill": col}))
        if extra_inner:
            o.append(extra_inner)
        if shade_amt:
            s = shade_off if shade_off is not None else max(3.0, min(16.0, 0.16 * min(bw, bh)))
            dx, dy = -s * shade_dir[0], -s * shade_dir[1]
            big = "M%s %s L%s %s L%s %s L%s %s Z " % (f(x0 - 40), f(y0 - 40), f(x1 + 40), f(y0 - 40),
                                                       f(x1 + 40), f(y1 + 40), f(x0 - 40), f(y1 + 40))
            if len(shapes) == 1:
                o.append('<path d="%s%s" fill-rule="evenodd" fill="#3b2d63" opacity="%s"/>' % (
                    big, shapes[0].d(dx, dy), f(shade_amt)))
            else:
                mid = self.uid("m")
                o.append('<mask id="%s"><rect x="%s" y="%s" width="%s" height="%s" fill="#fff"/>%s</mask>' % (
                    mid, f(x0 - 40), f(y0 - 40), f(bw + 80), f(bh + 80),
                    "".join('<path d="%s" fill="#000"/>' % s.d(dx, dy) for s in shapes)))
                o.append('<rect x="%s" y="%s" width="%s" height="%s" fill="#3b2d63" opacity="%s" mask="url(#%s)"/>' % (
                    f(x0 - 40), f(y0 - 40), f(bw + 80), f(bh + 80), f(shade_amt), mid))
        if hi and hi_mode:
            if hi_mode == "spot":
                hx0, hy0, hx1, hy1 = hi_box if hi_box else (x0, y0, x1, y1)
                hw, hh = hx1 - hx0, hy1 - hy0
                if hw >= hh:
                    rx, ry = max(2.2, 0.16 * hw), max(1.8, 0.085 * hh)
                else:
                    rx, ry = max(1.8, 0.085 * hw), max(2.2, 0.15 * hh)
                cx, cy = hx0 + 0.3 * hw, hy0 + 0.24 * hh
                o.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#fffdf2" opacity="%s" transform="rotate(-25 %s %s)"/>' % (
                    f(cx), f(cy), f(rx), f(ry), f(hi_amt), f(cx), f(cy)))
            elif hi_mode == "rim":
                s = max(2.5, min(7.0, 0.07 * min(bw, bh)))
                for shp in shapes:
                    o.append('<path d="%s" fill="none" stroke="#fffdf2" opacity="%s" stroke-width="%s" stroke-linejoin="round"/>' % (
                        shp.d(s * 1.6, s * 1.6), f(hi_amt * 0.8), f(s * 1.4)))
            elif isinstance(hi_mode, Shape):
                o.append(hi_mode.el({"fill": "#fffdf2", "opacity": f(hi_amt)}))
        o.append("</g>")
        if outline and len(shapes) == 1:
            o.append(shapes[0].el({"fill": "none", "stroke": OUTLINE, "stroke_width": f(sw), "stroke_linejoin": "round"}))
        self.out.append("".join(o))

    def text(self, x, y, s, size, fill="#ffffff", family="Comic Neue", weight="bold", anchor="middle",
             stroke=OUTLINE, sw=SW, extra=""):
        base = 'x="%s" y="%s" font-family="%s" font-weight="%s" font-size="%s" text-anchor="%s" %s' % (
            f(x), f(y), family, weight, f(size), anchor, extra)
        if stroke:
            self.out.append('<text %s fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>' % (
                base, stroke, f(sw), s))
        self.out.append('<text %s fill="%s">%s</text>' % (base, fill, s))

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n%s\n</svg>\n' % (
            self.w, self.h, self.w, self.h, "\n".join(self.out)))
