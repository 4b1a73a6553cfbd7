#!/usr/bin/env python3
"""Writes curved_nets.inc: the tables of the built-in nets whose faces are
curved (the stars, polygons and their fusions, the Reuleaux triangles, the
cube-based nets, the sharks and sunbursts).

Run from this folder: python3 curved_nets_gen.py > curved_nets.inc

The faces of these nets are not pieces of a polyhedron: each face triangle
is mapped onto its part of the sphere by the curved-face mapper of its
shape, and the layouts are designed backwards from those mappers.

Lookup-table faces (a right triangle onto a circular sector of the unit
disc, then turned by the face's angle and closed onto the sphere): corner 1
of a face goes to the sector's arc end A, corner 0 to its apex and corner 2
to the other arc end B. The generator computes where the three corners of
every face land on the sphere (the exact corner values of the table, then
the mapper's closing steps), finds the edges of two faces that land on the
same curve with the same kind of corners at their ends, and unfolds the
faces across such edges, each face a right triangle of the table's shape
(similar to the table's domain, so the face maps conformally), the first
face turned so that the page shows the sphere with the handedness of the
rectilinear output. The choice of edges to unfold across gives the shape its
outline; page-adjacent faces always meet along such an edge.

Faces that blend their corner directions (cube, tetrahedron, icosahedron
and octahedron based nets) take their corners from the vertex tables here;
the flat solid is unfolded as the mapper's weights expect its triangles.

The Reuleaux nets and the Octreleaux test their points against a curved
face on a chart: the blend of a face's corners is a point of that chart
(the seven points of one flat triangle cut into six), and the page's flat
triangles, each cut into six the same way, touch where their curved faces
do.
"""

import cmath
import itertools
import math

from net_tables_emit import emit_doubles, emit_list, emit_map

PI = math.pi
TOL = 1e-7


# ---- Sphere steps of the mappers --------------------------------------------------

def cis(t):
    return cmath.exp(1j * t)


def inv_stereo(q):
    r2 = abs(q) ** 2
    return (-2 * q.real / (r2 + 1), -2 * q.imag / (r2 + 1), (1 - r2) / (r2 + 1))


def conformal_power(v, p):
    x, y, z = v
    s = -1.0 if y > 0 else 1.0
    d = 1 + abs(y)
    w = complex(z / d, -x / d)
    w = w ** (1.0 / p) if w != 0 else 0j
    X, Y, Z = inv_stereo(w)
    return (Y, -s * Z, -X)


def power_two(q):
    return conformal_power(inv_stereo(q), 0.5)


def rot_x(v, a):
    zy = complex(v[2], v[1]) * cis(a)
    return (v[0], zy.imag, zy.real)


def rot_y(v, a):
    zx = complex(v[2], v[0]) * cis(a)
    return (zx.imag, v[1], zx.real)


def rot_z(v, a):
    xy = complex(v[0], v[1]) * cis(a)
    return (xy.real, xy.imag, v[2])


def unit(v):
    n = math.sqrt(sum(c * c for c in v))
    return tuple(c / n for c in v)


def dist3(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


# ---- The lookup-table family: corner values and closing steps ---------------------

# The table's sector: angle T at corner 0 (the apex), the arc ends A (corner 1)
# and B (corner 2).
SECTORS = {
    3: (36.0, cis(PI), cis(0.8 * PI)),
    4: (60.0, cis(PI), cis(2 * PI / 3)),
    5: (30.0, cis(PI / 6), 1 + 0j),
    9: (45.0, cis(PI / 4), 1 + 0j),
}


def t_fifths(f):
    return 0.4 * PI * ((f % 10) // 2)


def t_pentalene(f):
    return (1.08 + 0.4 * (f // 2)) * PI if f < 10 else (-0.08 + 0.4 * ((f - 10) // 2)) * PI


T3 = [x * PI / 2 for x in (1, 2, 2, 3, 3, 4, 4, 1, 3, 4, 4, 1, 1, 2, 2, 3)]
T4 = [0, 0, -2 * PI / 3, -2 * PI / 3, -4 * PI / 3, -4 * PI / 3] * 2
T5 = [-4 * PI / 3, -4 * PI / 3, -2 * PI / 3, -2 * PI / 3]
T6 = [math.ceil((f % 12) / 2) / 3 * PI for f in range(24)]
T7 = [x * PI / 3 for x in (0, 1, 0, 1, 1, 2, 1, 2, 2, 3, 2, 3, 3, 4, 3, 4, 4, 5, 4, 5, 5, 6, 5, 6)]
T8 = [x * PI / 3 for x in (0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 2, 3, 3, 4, 4, 5, 5, 6, 0, 1, 1, 2)]
T9 = [x * PI / 6 for x in (5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 17, 11, 13, 13, 15, 15, 17,
                           17, 19, 7, 9, 9, 11, -1, 1, 1, 3, 3, 5, 5, 7, 7, 9, 9, 11)]
T10 = [x * PI / 6 for x in (3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 7, 9, 9, 11, 11, 13,
                            13, 15, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 15, 15, 17, 17, 19)]


def close_fifths(variant):
    def close(f, q):
        if f & 1:
            q = q.conjugate()
        q *= cis(t_fifths(f) + 3.4557519183)
        v = inv_stereo(q) if variant == 0 else power_two(q)
        return (v[0], v[1], -v[2]) if f > 9 else v
    return close


def close_pentalene(f, q):
    if f & 1:
        q = q.conjugate()
    q *= cis(t_pentalene(f))
    if f > 9:
        q = complex(-q.real, q.imag)
    x, y, z = inv_stereo(q)
    return (z if f > 9 else -z, x, -y)


def close_adams(f, q):
    if f & 1:
        q = q.conjugate()
    q *= cis(T3[f])
    if f >= 8:
        q = complex(-q.real, q.imag)
    x, y, z = inv_stereo(q)
    return (z if f > 7 else -z, x, -y)


def close_triangles(variant):
    turn = {0: 4.188790204, 1: 4.712388979794897, 2: -1.5707963268333334}[variant]

    def close(f, q):
        if f % 2 == 0:
            q = q.conjugate()
        q *= cis(T4[f] + turn)
        v = power_two(q) if variant == 1 else inv_stereo(q)
        if variant == 2:
            return (v[2], v[1], -v[0]) if f > 5 else (-v[2], v[1], v[0])
        return (v[0], v[1], -v[2]) if f > 5 else v
    return close


def close_rhombus(f, q):
    if f in (0, 3):
        q = q.conjugate()
    q *= cis(T5[f] - 1.5707963268333334)
    q = q ** 3 if q != 0 else 0j
    x, y, z = inv_stereo(q)
    return (x, -z if f < 2 else z, y)


def close_sixths(variant):
    def close(f, q):
        if f & 1:
            q = q.conjugate()
        q *= cis(T6[f] + (0.5235987755 if variant == 0 else 0.0))
        v = inv_stereo(q) if variant == 0 else power_two(q)
        return (v[0], v[1], -v[2]) if f > 11 else v
    return close


def close_pointy(f, q):
    if f & 1:
        q = q.conjugate()
    q *= cis(T7[f] + 0.5235987755)
    x, y, z = inv_stereo(q)
    v = (x, -z if f & 2 else z, -y)
    v = conformal_power(v, 0.333333333)
    return rot_x(v, -0.5235987755982988)


def close_naphthalene(f, q):
    if f & 1:
        q = q.conjugate()
    q *= cis(T8[f])
    if f >= 12:
        q = complex(-q.real, q.imag)
    x, y, z = inv_stereo(q)
    return (z if f > 11 else -z, x, -y)


def close_hexagons(turned):
    def close(f, q):
        if f & 1:
            q = q.conjugate()
        q *= cis((T10 if turned else T9)[f])
        v = conformal_power(inv_stereo(q), 1.5)
        if not turned:
            v = rot_y(v, (f // 12) * 2 * PI / 3)
            return (v[0], -v[2], v[1])
        k = f // 12 + 2
        return v if k == 3 else rot_y(v, k * 2 * PI / -3)
    return close


class LutFamily:
    """The faces of one lookup-table mapper: the table's sector and the
    closing steps of the mapper (face, chart point) -> direction."""

    def __init__(self, lut, close):
        self.angle, self.a, self.b = SECTORS[lut]
        self.close = close

    def corner_chart(self, k):
        return (0j, self.a, self.b)[k]

    def edge_chart_mid(self, k):
        """A point inside the chart curve of edge k (corner k to k + 1)."""
        if k == 0:
            return 0.5 * self.a
        if k == 2:
            return 0.5 * self.b
        mid = self.a + self.b
        return mid / abs(mid)

    def corners(self, f):
        return [self.close(f, self.corner_chart(k)) for k in range(3)]

    def triangle(self):
        """Side lengths of the face: |c0 c1|, |c1 c2|, |c2 c0|."""
        t = math.tan(math.radians(self.angle))
        return (1.0, t, math.hypot(1.0, t))


def lut_glues(family, count):
    """Edges of two faces that land on the same curve, corner kind on corner
    kind: (f, k, g) with edge k of f on edge k of g."""
    glues = []
    images = [family.corners(f) for f in range(count)]
    mids = [[family.close(f, family.edge_chart_mid(k)) for k in range(3)] for f in range(count)]
    for f in range(count):
        for g in range(f + 1, count):
            for k in range(3):
                a, b = k, (k + 1) % 3
                if dist3(images[f][a], images[g][a]) < 1e-6 and dist3(images[f][b], images[g][b]) < 1e-6 \
                        and dist3(mids[f][k], mids[g][k]) < 1e-6:
                    glues.append((f, k, g))
    return glues


# ---- Plane layout by unfolding --------------------------------------------------------

def third_corner(p, q, dp, dq, side):
    """The point at distance dp from p and dq from q, on the given side (+1
    left of p -> q, -1 right)."""
    d = math.hypot(q[0] - p[0], q[1] - p[1])
    a = (dp * dp - dq * dq + d * d) / (2 * d)
    h = math.sqrt(max(dp * dp - a * a, 0.0))
    ux, uy = (q[0] - p[0]) / d, (q[1] - p[1]) / d
    return (p[0] + a * ux - side * h * uy, p[1] + a * uy + side * h * ux)


def orient(a, b, c):
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])


def triangles_overlap(s, t):
    """Whether two triangles' interiors meet (touching is not meeting)."""
    for poly_a, poly_b in ((s, t), (t, s)):
        for i in range(3):
            p, q = poly_a[i], poly_a[(i + 1) % 3]
            side = orient(p, q, poly_a[(i + 2) % 3])
            if all(orient(p, q, r) * side <= 1e-9 * abs(side) + 1e-12 for r in poly_b):
                return False
    return True


class Layout:
    """Face triangles on the page: per face its three corner positions."""

    def __init__(self, count):
        self.pos = [None] * count

    def place(self, f, corners):
        for g, other in enumerate(self.pos):
            if other is not None and g != f:
                assert not triangles_overlap(corners, other), (f, g)
        self.pos[f] = corners

    def free(self, corners):
        return all(o is None or not triangles_overlap(corners, o) for o in self.pos)


def unfold(layout, sides, glues, order=None):
    """Places every face reachable from the placed ones across the glued
    edges (f, k, g): face g hinged on edge k of face f, its third corner on
    the other side. sides(f) gives |c0 c1|, |c1 c2|, |c2 c0|. Glues are tried
    in order, again and again, until no face can be added; a face that would
    overlap a placed one is not hinged there."""
    glues = list(glues) if order is None else order(glues)
    changed = True
    while changed:
        changed = False
        for f, k, g in glues:
            for a, b in ((f, g), (g, f)):
                if layout.pos[a] is None or layout.pos[b] is not None:
                    continue
                pa = layout.pos[a]
                i, j, m = k, (k + 1) % 3, (k + 2) % 3
                L = sides(b)
                # Distances of the third corner m from corners i and j.
                dist = {0: {1: L[0], 2: L[2]}, 1: {0: L[0], 2: L[1]}, 2: {0: L[2], 1: L[1]}}
                side = -1 if orient(pa[i], pa[j], pa[m]) > 0 else 1
                pm = third_corner(pa[i], pa[j], dist[m][i], dist[m][j], side)
                corners = [None] * 3
                corners[i], corners[j], corners[m] = pa[i], pa[j], pm
                if layout.free(corners):
                    layout.place(b, corners)
                    changed = True
    return layout


def place_root(layout, f, sides, c0, angle, flip):
    """Face f with corner 0 at c0, corner 1 in the direction angle, corner 2
    to the left (flip False) or right of c0 -> c1."""
    L = sides(f)
    p1 = (c0[0] + L[0] * math.cos(angle), c0[1] + L[0] * math.sin(angle))
    p2 = third_corner(c0, p1, L[2], L[1], -1 if flip else 1)
    layout.place(f, [c0, p1, p2])


# ---- Tables --------------------------------------------------------------------------

class NetTables:
    def __init__(self, name, shape):
        self.name = name
        self.shape = shape
        self.vertices2d = []
        self.faces2d = []
        self.vertex_map = None
        self.vertices3d = None
        self.faces3d = None

    def vertex(self, p):
        for i, q in enumerate(self.vertices2d):
            if math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-9:
                return i
        self.vertices2d.append(p)
        return len(self.vertices2d) - 1


def tables_from_layout(name, shape, layout, pinned=()):
    """2D vertices numbered by first use over the faces in order (the pinned
    positions first), merged where they coincide."""
    net = NetTables(name, shape)
    for p in pinned:
        net.vertex(p)
    for corners in layout.pos:
        assert corners is not None, name
        net.faces2d.append([net.vertex(p) for p in corners])
    return net


def normalise_box(net, centre=True):
    """Scales the 2D vertices into the unit box, its larger side 1 (centred
    on the origin when asked)."""
    xs = [p[0] for p in net.vertices2d]
    ys = [p[1] for p in net.vertices2d]
    s = 1.0 / max(max(xs) - min(xs), max(ys) - min(ys))
    cx, cy = ((max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2) if centre else (min(xs), min(ys))
    net.vertices2d = [((p[0] - cx) * s, (p[1] - cy) * s) for p in net.vertices2d]


# ---- The lookup-table nets --------------------------------------------------------------

def lut_net(name, shape, family, count, allowed, root=0, angle=0.0, flip=False, directions=False):
    glues = [g for g in lut_glues(family, count) if allowed(*g)]
    side = family.triangle()
    layout = Layout(count)
    place_root(layout, root, lambda f: side, (0.0, 0.0), angle, flip)
    unfold(layout, lambda f: side, glues)
    net = tables_from_layout(name, shape, layout)
    normalise_box(net)
    if directions:
        # The corner directions as the mapper gives them, for the vertex map.
        dirs = [None] * len(net.vertices2d)
        for f, corners in enumerate(net.faces2d):
            for k, v in enumerate(family.corners(f)):
                dirs[corners[k]] = unit(v)
        net.vertices3d = dirs
        net.vertex_map = list(range(len(dirs)))
    return net


def phenyl_cross(phenathene):
    """The three hexagons laid for the phenyl cross's sector layout: their
    common vertex (the pole of the three lunes) at (0, -1), the centre of
    the first hexagon one unit from it at 210 degrees, where the layout's
    turned sector looks (the fixed extents put the common vertex at the
    page centre)."""
    net = NetTables("PhenylCross", 70)
    net.faces2d = [list(f) for f in phenathene.faces2d]
    uses = {}
    for f, corners in enumerate(net.faces2d):
        for v in corners:
            uses.setdefault(v, set()).add(f // 12)
    common = next(v for v, hexagons in uses.items() if len(hexagons) == 3)
    centre = phenathene.faces2d[0][0]
    p, c = phenathene.vertices2d[common], phenathene.vertices2d[centre]
    r = math.hypot(c[0] - p[0], c[1] - p[1])
    turn = math.radians(210.0) - math.atan2(c[1] - p[1], c[0] - p[0])
    cs, sn = math.cos(turn) / r, math.sin(turn) / r
    net.vertices2d = [((q[0] - p[0]) * cs - (q[1] - p[1]) * sn, (q[0] - p[0]) * sn + (q[1] - p[1]) * cs - 1.0)
                      for q in phenathene.vertices2d]
    return net


def fan_only(f, k, g):
    """Edges from the sector's apex: the faces of one disc around its centre."""
    return k in (0, 2)


def any_edge(f, k, g):
    return True


def build_lut_nets():
    nets = []
    fifths = LutFamily(3, close_fifths(0))
    # A pentagon of ten faces around the north pole, each southern face
    # reflected across its arc: the five-pointed star.
    nets.append(lut_net("FiveStar", 30, fifths, 20, any_edge, flip=True, directions=True))
    # One pentagon opened to the whole sphere.
    nets.append(lut_net("Pentagon", 31, LutFamily(3, close_fifths(1)), 10, fan_only, flip=True, directions=True))
    # Two pentagons sharing one edge.
    nets.append(lut_net("Pentalene", 40, LutFamily(3, close_pentalene), 20,
                        lambda f, k, g: k != 1 or (f, g) in ((0, 11), (1, 10)), flip=True, directions=True))
    # The triangle, its three tips, the rhombus of two triangles.
    nets.append(lut_net("ThreeStar", 32, LutFamily(4, close_triangles(0)), 12, any_edge))
    nets.append(lut_net("Triangle", 33, LutFamily(4, close_triangles(1)), 6, fan_only))
    nets.append(lut_net("RhombusTwo", 35, LutFamily(4, close_triangles(2)), 12,
                        lambda f, k, g: k != 1 or (f, g) in ((0, 7), (1, 6))))
    # Four faces opened by the cube of their sector, around the point where
    # their right angles meet.
    nets.append(lut_net("RhombusOne", 34, LutFamily(4, close_rhombus), 4, lambda f, k, g: k != 2))
    # The hexagon and its six tips; the hexagon alone opened to the sphere;
    # two hexagons sharing an edge.
    nets.append(lut_net("SixStar", 36, LutFamily(5, close_sixths(0)), 24, any_edge, flip=True))
    nets.append(lut_net("Hexagon", 37, LutFamily(5, close_sixths(1)), 12, fan_only, flip=True))
    nets.append(lut_net("Naphthalene", 41, LutFamily(5, close_naphthalene), 24,
                        lambda f, k, g: k != 1 or (f, g) in ((0, 13), (1, 12)), flip=True))
    # A third of a hemisphere and its tips, opened by the power 3.
    nets.append(lut_net("Pointy", 59, LutFamily(5, close_pointy), 8, any_edge, flip=True))
    # Two squares (the quincunx's hemispheres) sharing an edge.
    nets.append(lut_net("AdamsDiamonds", 58, LutFamily(9, close_adams), 16,
                        lambda f, k, g: k != 1 or (f, g) in ((0, 11), (1, 10)), flip=True))
    # Three hexagons, each a third of the sphere: around a common vertex,
    # and in a row.
    nets.append(lut_net("Phenathene", 42, LutFamily(5, close_hexagons(False)), 36,
                        lambda f, k, g: k != 1 or (f, g) in ((2, 23), (3, 22), (4, 33), (5, 32), (20, 35), (21, 34)), flip=True))
    nets.append(phenyl_cross(nets[-1]))
    nets.append(lut_net("Anthracene", 71, LutFamily(5, close_hexagons(True)), 36,
                        lambda f, k, g: k != 1 or (f, g) in ((6, 13), (7, 12), (18, 33), (19, 32)), flip=True))
    return nets


# ---- Flat solids whose triangles blend their corners ------------------------------------

class FlatSolid:
    """Triangles on a flat solid: corner points (3D) and per triangle its
    three point indices in the order the mapper weighs them."""

    def __init__(self, points):
        self.points = points
        self.tris = []
        self.tags = []

    def add(self, corners, tag):
        self.tris.append(tuple(corners))
        self.tags.append(tag)

    def length(self, a, b):
        return dist3(self.points[a], self.points[b])


def unfold_solid(solid, allowed, root, flip=False):
    """Unfolds the triangles reachable from the root across the edges they
    share on the solid where allowed (t, u) says so and the page has room:
    each triangle is isometric to its place on the solid. Returns the page
    corners of each triangle (None where unreached)."""
    pos = [None] * len(solid.tris)
    a, b, c = solid.tris[root]
    lab, lac, lbc = solid.length(a, b), solid.length(a, c), solid.length(b, c)
    pa, pb = (0.0, 0.0), (lab, 0.0)
    pos[root] = [pa, pb, third_corner(pa, pb, lac, lbc, -1 if flip else 1)]
    edges = {}
    for t, tri in enumerate(solid.tris):
        for k in range(3):
            key = frozenset((tri[k], tri[(k + 1) % 3]))
            edges.setdefault(key, []).append(t)
    queue = [root]
    while queue:
        t = queue.pop(0)
        tri = solid.tris[t]
        for k in range(3):
            i, j = tri[k], tri[(k + 1) % 3]
            for u in edges[frozenset((i, j))]:
                if u == t or pos[u] is not None or not allowed(t, u):
                    continue
                other = solid.tris[u]
                m = next(x for x in other if x not in (i, j))
                pi, pj, pt = pos[t][k], pos[t][(k + 1) % 3], pos[t][(k + 2) % 3]
                side = -1 if orient(pi, pj, pt) > 0 else 1
                pm = third_corner(pi, pj, solid.length(m, i), solid.length(m, j), side)
                place = {i: pi, j: pj, m: pm}
                corners = [place[x] for x in other]
                if all(p is None or not triangles_overlap(corners, p) for p in pos):
                    pos[u] = corners
                    queue.append(u)
    return pos


def tables_from_solid(name, shape, solid, pos, mirror_x=False, order=None, pinned=None):
    """The net of the unfolded triangles (in the given order): 2D vertices
    merged where the same solid point lands on the same page point, the
    vertex map onto the solid's points, the 3D table as the mirrored
    directions read it back (x negated under mirrorX). pinned maps 2D
    vertex numbers to (triangle, corner) whose vertex must take them."""
    order = order if order is not None else [t for t in range(len(pos)) if pos[t] is not None]
    net = NetTables(name, shape)
    keys = []
    corner_vertex = {}
    for t in order:
        for k in range(3):
            p, v = pos[t][k], solid.tris[t][k]
            found = next((i for i, (w, q) in enumerate(keys)
                          if w == v and math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-9), None)
            if found is None:
                keys.append((v, p))
                found = len(keys) - 1
            corner_vertex[(t, k)] = found
    number = list(range(len(keys)))
    if pinned:
        # Swap the pinned vertices into their numbers.
        for want, (t, k) in pinned.items():
            have = number.index(corner_vertex[(t, k)])
            number[want], number[have] = number[have], number[want]
    renumber = {old: new for new, old in enumerate(number)}
    net.vertices2d = [None] * len(keys)
    net.vertex_map = [None] * len(keys)
    for old, (v, p) in enumerate(keys):
        net.vertices2d[renumber[old]] = p
        net.vertex_map[renumber[old]] = v
    net.faces2d = [[renumber[corner_vertex[(t, k)]] for k in range(3)] for t in order]
    sx = -1.0 if mirror_x else 1.0
    net.vertices3d = [(sx * p[0], p[1], p[2]) for p in solid.points]
    return net


def cube_solid():
    """The cube [-1, 1]^3 as 48 triangles (face centre, edge midpoint,
    corner), the corner points the 27 points of the 3 x 3 x 3 lattice."""
    points = [(x, y, z) for x in (-1.0, 0.0, 1.0) for y in (-1.0, 0.0, 1.0) for z in (-1.0, 0.0, 1.0)]
    index = {p: i for i, p in enumerate(points)}
    solid = FlatSolid(points)
    for axis in range(3):
        for sign in (1.0, -1.0):
            centre = [0.0, 0.0, 0.0]
            centre[axis] = sign
            others = [a for a in range(3) if a != axis]
            for b in others:
                for tb in (1.0, -1.0):
                    mid = list(centre)
                    mid[b] = tb
                    c = next(a for a in others if a != b)
                    for tc in (1.0, -1.0):
                        corner = list(mid)
                        corner[c] = tc
                        solid.add([index[tuple(centre)], index[tuple(mid)], index[tuple(corner)]],
                                  (axis, sign))
    return solid


def cube_face(solid, t):
    return solid.tags[t]


def build_cube_nets():
    nets = []
    cube = cube_solid()
    top, bottom = (2, 1.0), (2, -1.0)

    def shuriken(t, u):
        ft, fu = cube_face(cube, t), cube_face(cube, u)
        if ft == fu:
            # The bottom face in four quarters, each two triangles on one
            # of its edge midpoints.
            return ft != bottom or cube.tris[t][1] == cube.tris[u][1]
        # The arms hang on the top face, the quarters on the arms.
        return top in (ft, fu) or bottom in (ft, fu)

    root = next(t for t in range(48) if cube_face(cube, t) == top)
    pos = unfold_solid(cube, shuriken, root)
    nets.append(tables_from_solid("Shuriken", 43, cube, pos, mirror_x=True))
    nets.append(cross(cube, top))
    nets.append(zigzag(cube))
    nets.append(monozag(cube))
    nets.append(waffle(cube))
    nets.append(trizag(cube))
    for n in nets[:-1]:
        normalise_box(n)
    nets.append(splattest(cube))
    nets.append(trident(cube, 1.0))
    nets.append(splat_sector(cube))
    return nets


def cross(cube, top):
    """The hemisphere about the top face's centre as a cross: the top face
    and the upper halves of the four side faces, each half hung on its edge
    of the top face."""
    axis, sign = top
    upper = [t for t in range(48) if min(sign * cube.points[i][axis] for i in cube.tris[t]) >= 0.0]
    half = FlatSolid(cube.points)
    for t in upper:
        half.add(cube.tris[t], cube_face(cube, t))

    def allowed(t, u):
        return half.tags[t] == half.tags[u] or top in (half.tags[t], half.tags[u])

    root = next(t for t in range(len(half.tris)) if half.tags[t] == top)
    pos = unfold_solid(half, allowed, root)
    return tables_from_solid("Cross", 57, half, pos, mirror_x=True)


def iso_turn(v, second):
    zy = complex(v[2], v[1]) * cis(0.78539816325)
    xy = complex(v[0], zy.imag) * cis(second)
    return (xy.real, xy.imag, zy.real)


def zigzag(cube):
    """The six faces of the cube in the ring around the body diagonal that
    the mapper's turn stands upright (the mirrored solid, turned by 45 and
    35 degrees, along y), unfolded face after face in the ring's order: the
    staircase of the skew hexagon."""
    diagonals = [(sx, sy, 1.0) for sx in (1.0, -1.0) for sy in (1.0, -1.0)]
    axis = max(diagonals, key=lambda d: abs(iso_turn((-d[0], d[1], d[2]), 0.6108652380833334)[1]))
    a, e1, e2 = azimuth_frame(axis)
    faces = sorted({cube_face(cube, t) for t in range(48)},
                   key=lambda f: math.atan2(dot3(face_centre(f), e2), dot3(face_centre(f), e1)))
    ring = {f: i for i, f in enumerate(faces)}

    def allowed(t, u):
        i, j = ring[cube_face(cube, t)], ring[cube_face(cube, u)]
        return abs(i - j) <= 1

    root = next(t for t in range(48) if ring[cube_face(cube, t)] == 0)
    # The root laid so that the page turns as the flat nets do.
    pos = unfold_solid(cube, allowed, root, flip=True)
    return tables_from_solid("Zigzag", 46, cube, pos, mirror_x=True)


def monozag(cube):
    """The hemisphere that the mapper's turn (45 degrees about x, then 30
    about z) brings to the front: the one about the midpoint of the edge
    between the faces +z and -y, z >= y on the solid. Its rim runs along the
    edge of +z with +y, the diagonal of +x, the edge of -y with -z and the
    diagonal of -x, where the turn puts the poles (nearly: 30 degrees is
    not the 35 that stands the body diagonal upright). One zig of the
    zigzag: the two whole faces across their common edge, the half of +x
    hung on +z and the half of -x on -y, at opposite ends."""
    plus_z, minus_y, plus_x, minus_x = (2, 1.0), (1, -1.0), (0, 1.0), (0, -1.0)
    front = FlatSolid(cube.points)
    for t in range(48):
        if min(cube.points[i][2] - cube.points[i][1] for i in cube.tris[t]) >= 0.0:
            front.add(cube.tris[t], cube_face(cube, t))
    assert len(front.tris) == 24

    def allowed(t, u):
        pair = {front.tags[t], front.tags[u]}
        return len(pair) == 1 or pair in ({plus_z, minus_y}, {plus_z, plus_x}, {minus_y, minus_x})

    root = next(t for t in range(24) if front.tags[t] == plus_z)
    pos = unfold_solid(front, allowed, root)
    assert all(p is not None for p in pos)
    return tables_from_solid("Monozag", 47, front, pos, mirror_x=True)


def waffle(cube):
    """Two copies of the cube, one above the other. The mapper turns the
    cube by 45 degrees about x and halves its angles about the y axis, which
    closes the whole sphere into one hemisphere and cuts it along the half
    circle x = 0 through the midlines of the faces +y and -z: each copy is
    cut there. A copy is the column of +z over -y (its midline the other
    half of that circle, from pole to pole), the x faces beside +z, and the
    halves of +y and -z on the x faces. The mapper turns the points of the
    lower copy (page y beyond the midpoint of vertices 22 and 50) into the
    other hemisphere, by the side of the midline (the x of vertex 22) they
    lie on: vertex 22 is the top of the lower copy's midline, vertex 50 the
    bottom of the upper one's, the copies far enough apart that the
    midpoint passes between them."""
    plus_z, minus_y, plus_y, minus_z = (2, 1.0), (1, -1.0), (1, 1.0), (2, -1.0)

    def part(t):
        # A face, the cut faces by their half (the sign of x).
        f = cube_face(cube, t)
        if f in (plus_y, minus_z):
            x = sum(cube.points[i][0] for i in cube.tris[t])
            return (f, 1 if x > 0 else -1)
        return (f, 0)

    def allowed(t, u):
        a, b = part(t), part(u)
        if a == b:
            return True
        pair = {a[0], b[0]}
        if pair == {plus_z, minus_y}:
            return True
        if plus_z in pair:
            return any(f[0] == 0 for f in pair)
        # A half hangs on the x face of its side.
        half, other = (a, b) if a[1] != 0 else (b, a)
        return half[1] != 0 and other[0] == (0, float(half[1]))

    root = next(t for t in range(48) if cube_face(cube, t) == plus_z)
    pos = unfold_solid(cube, allowed, root)
    assert all(p is not None for p in pos)
    # The column upright, +z above -y (larger y lower on the page), its
    # midline at x = 0, the top pole at the origin.
    centre = lambda f: complex(*[sum(p[k] for t in range(48) if cube_face(cube, t) == f for p in pos[t]) / 24
                                 for k in range(2)])
    a, b = centre(plus_z), centre(minus_y)
    turn = cmath.exp(1j * (PI / 2 - cmath.phase(b - a)))
    side = abs(b - a)
    pole = a - (b - a) / 2
    pos = [[((complex(*p) - pole) * turn).real, ((complex(*p) - pole) * turn).imag] for tri in pos for p in tri]
    pos = [[tuple(pos[3 * t + k]) for k in range(3)] for t in range(48)]
    twice = FlatSolid(cube.points)
    placed = []
    # The lower copy half a turn round, so that its +x side lies where the
    # turn into the other hemisphere expects it; its top pole (now the one
    # of -y, its highest point) a quarter square below the upper copy's
    # bottom.
    below = 2 * side + side / 4
    for copy in range(2):
        for t in range(48):
            twice.add(cube.tris[t], (copy, cube_face(cube, t)))
            if copy == 0:
                placed.append(list(pos[t]))
            else:
                placed.append([(-p[0], 2 * side - p[1] + below) for p in pos[t]])

    def on_midline(copy, y):
        for t in range(48):
            for k in range(3):
                p = placed[copy * 48 + t][k]
                if abs(p[0]) < 1e-9 and abs(p[1] - y) < 1e-9:
                    return (copy * 48 + t, k)
        raise AssertionError((copy, y))

    pinned = {22: on_midline(1, below), 50: on_midline(0, 2 * side)}
    return tables_from_solid("Waffle", 60, twice, placed, mirror_x=True, pinned=pinned)


def trizag(cube):
    """The cube for the trizag's sector layout, which shows the right half
    of the page in each of its three sectors, opened by the power 3/2 about
    the axis that the mapper's turn (45 degrees about x, then 35 about z)
    stands along z: the axis through the midpoints of two opposite cube
    edges, the near pole at the page centre, the far pole at both ends of
    the page's upright. Two sectors meet where the top half of the page's
    upright and the bottom half show directions half a turn apart about
    that axis, so the right half shows a half of the sphere between two
    meridians of the axis, and the half-turn, a symmetry of the cube, takes
    each half of the page onto the other. The meridians along the face
    midlines x = 0 keep straight: the upright runs from the near pole over
    the centres of +z and +y to the far pole, and down over those of -y
    and -z to it again; to its right lie the halves x < 0 of those four
    faces, a strip cut at the far pole's edge, and the face -x hung on +z.
    The left half, which the sectors never show, is the right one turned
    half a turn with the directions, moved apart and stretched so that the
    page's box is centred on the near pole, where the fit puts the sectors'
    apex."""
    turned = lambda p: iso_turn(p, 0.6108652380833334)
    pts = cube.points
    poles = [i for i, p in enumerate(pts) if any(p) and abs(turned(p)[0]) < 1e-9 and abs(turned(p)[1]) < 1e-9]
    assert len(poles) == 2, poles
    near = next(i for i in poles if turned(pts[i])[2] > 0)
    axis = unit(pts[near])

    def half_turn(v):
        d = dot3(pts[v], axis)
        return pts.index(tuple(round(2 * d * c - x, 9) + 0.0 for c, x in zip(axis, pts[v])))

    plus_z, plus_y, minus_y, minus_z, minus_x = (2, 1.0), (1, 1.0), (1, -1.0), (2, -1.0), (0, -1.0)
    far = next(i for i in poles if i != near)
    assert set(poles) == {pts.index((0.0, -1.0, 1.0)), pts.index((0.0, 1.0, -1.0))}
    right = [t for t in range(48) if max(pts[v][0] for v in cube.tris[t]) <= 0.0]
    half = FlatSolid(pts)
    for t in right:
        half.add(cube.tris[t], cube_face(cube, t))
    chain = [minus_z, minus_y, plus_z, plus_y]

    def allowed(t, u):
        ft, fu = half.tags[t], half.tags[u]
        if ft == fu:
            return True
        if minus_x in (ft, fu):
            return plus_z in (ft, fu)
        return abs(chain.index(ft) - chain.index(fu)) == 1

    root = next(t for t in range(len(right)) if half.tags[t] == plus_z and near in half.tris[t])
    pos = unfold_solid(half, allowed, root, flip=True)
    assert all(p is not None for p in pos)

    def page_of(v, faces):
        return next(complex(*pos[t][half.tris[t].index(v)]) for t in range(len(right))
                    if v in half.tris[t] and half.tags[t] in faces)

    # The near pole at the origin, the upright along y, the strip to the
    # right of it (turned half a turn if need be, which keeps the handedness).
    origin = page_of(near, (plus_z,))
    top = page_of(far, (plus_y,)) - origin
    turn = 1j * abs(top) / top
    centre = sum(complex(*p) for t in range(len(right)) for p in pos[t]) - 3 * len(right) * origin
    if (centre * turn).real < 0:
        turn = -turn
    place = lambda p: ((complex(*p) - origin) * turn / abs(top))
    page = [None] * 48
    for n, t in enumerate(right):
        page[t] = [(place(p).real, place(p).imag) for p in pos[n]]
    # The left half: the right one turned with the directions, stretched
    # into a box so large that the fit brings the right half's farthest
    # point 0.34 from the sectors' apex on the plane (raised by 3/2, times
    # the layout's scale 2.9), inside the layout's canvas.
    reach = max(math.hypot(*p) for t in right for p in page[t])
    size = max(reach / (2.9 * 0.34 ** 1.5), max(abs(p[1]) for t in right for p in page[t]))
    for t in range(48):
        if page[t] is None:
            image = cube.tris.index(tuple(half_turn(v) for v in cube.tris[t]))
            page[t] = [(-x, -y) for x, y in page[image]]
    left = [t for t in range(48) if t not in right]
    xs = [p[0] for t in left for p in page[t]]
    ys = [p[1] for t in left for p in page[t]]
    wide = max(p[0] for t in right for p in page[t])
    sx, sy = 0.9 * wide / (max(xs) - min(xs)), 2 * size / (max(ys) - min(ys))
    for t in left:
        page[t] = [(-wide + (x - min(xs)) * sx, -size + (y - min(ys)) * sy) for x, y in page[t]]
    for a in range(48):
        for b in range(a + 1, 48):
            assert not triangles_overlap(page[a], page[b]), (a, b)
    return tables_from_solid("Trizag", 66, cube, page, mirror_x=True)


def trident(cube, side):
    """Two copies of the cube, as the waffle's mapper reads them, for the
    trident's sector layout. The layout folds every sector of the plane onto
    the quarter x > 0, y < 0 of the page at its centre, closes it by the
    power about the mapper's y axis, whose pole is the midpoint of the edge
    between +y and +z, and turns the sectors by twice their angle: the
    quarter must show half a turn about that axis, its two edges the same
    half circle. The mapper halves the cube's angles about that axis and
    turns the points of one half (x < 0 here: left of vertex 22, the tip of
    the quarter's edge to the right, and below the midpoint of vertices 22
    and 50) by half a turn, so one copy of the cube cut along the half
    circle x = 0 through +z and -y does: its half x > 0 on the quarter's
    edge down the page and its half x < 0 on the edge to the right (side -1
    swaps them), joined along the other half circle x = 0, where the turn
    makes them meet. The cube's full turn at the pole lies in a 90-degree
    page corner, which no conformal layout opens so far: the copy is laid
    piecewise affinely, a barycentric (Tutte) embedding. Its boundary, the
    cut half circle on each side, runs along the quarter's edges for three
    of its four segments, the same length on both, and closes at the
    opposite edge's midpoint on the quarter's diagonal; every inner point is
    the mean of its neighbours. The second copy, which no sector shows,
    fills the triangle above the page's diagonal y = x the same way, its
    corners making the net's box symmetric about the centre (which the fit
    therefore keeps there) and the picture small enough for the layout's
    canvas."""
    index = {p: i for i, p in enumerate(cube.points)}
    a = 1.0
    cut = [index[p] for p in ((0.0, 0.0, 1.0), (0.0, -1.0, 1.0), (0.0, -1.0, 0.0))]
    pole, far = index[(0.0, 1.0, 1.0)], index[(0.0, -1.0, -1.0)]

    def half(t):
        return 1 if sum(cube.points[i][0] for i in cube.tris[t]) > 0 else -1

    def key(t, i):
        return (i, half(t)) if i in cut else (i, 0)

    down, right = (side, -side)
    place = {(pole, 0): (0.0, 0.0), (far, 0): (1.55 * a, -1.55 * a)}
    for k, i in enumerate(cut):
        place[(i, down)] = (0.0, -(k + 1) * a)
        place[(i, right)] = ((k + 1) * a, 0.0)
    neighbours = {}
    for t in range(48):
        keys = [key(t, i) for i in cube.tris[t]]
        for q in keys:
            neighbours.setdefault(q, set()).update(r for r in keys if r != q)
    inner = sorted(q for q in neighbours if q not in place)
    for q in inner:
        place[q] = (1.0 * a, -1.0 * a)
    for _ in range(3000):
        for q in inner:
            ns = neighbours[q]
            place[q] = (sum(place[r][0] for r in ns) / len(ns), sum(place[r][1] for r in ns) / len(ns))
    # The second copy; its corner (-big, -big) is vertex 50, low enough
    # that the turned half lies below the midpoint.
    big = 3.2 * a
    loop = [(pole, 0), (cut[0], right), (cut[1], right), (cut[2], right), (far, 0), (cut[2], down), (cut[1], down),
            (cut[0], down)]
    rim = [(-big, big), (0.0, big), (big, big), (big / 3, big / 3), (-big / 3, -big / 3), (-big, -big),
           (-big, -big / 3), (-big, big / 3)]
    second = dict(zip(loop, rim))
    for q in inner:
        second[q] = (-big / 3, big / 3)
    for _ in range(3000):
        for q in inner:
            ns = neighbours[q]
            second[q] = (sum(second[r][0] for r in ns) / len(ns), sum(second[r][1] for r in ns) / len(ns))
    twice = FlatSolid(cube.points)
    placed = []
    for n, layout in ((0, place), (1, second)):
        for t in range(48):
            corners = [layout[key(t, i)] for i in cube.tris[t]]
            assert abs(orient(*corners)) > 1e-4, corners
            twice.add(cube.tris[t], (n, t))
            placed.append(corners)

    def corner_at(p):
        return next((t, k) for t in range(96) for k in range(3) if placed[t][k] == p)

    pinned = {22: corner_at(place[(cut[2], right)]), 50: corner_at(second[(cut[2], down)])}
    return tables_from_solid("Trident", 64, twice, placed, mirror_x=True, pinned=pinned)


def face_centre(face):
    axis, sign = face
    c = [0.0, 0.0, 0.0]
    c[axis] = sign
    return tuple(c)


def azimuth_frame(axis):
    a = unit(axis)
    helper = (1.0, 0.0, 0.0) if abs(a[0]) < 0.9 else (0.0, 1.0, 0.0)
    e1 = unit(cross3(helper, a))
    return a, e1, cross3(a, e1)


def cross3(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot3(a, b):
    return sum(x * y for x, y in zip(a, b))


def splattest(cube):
    """The cube stood on its vertex V = (-1, -1, 1) (which the mapper turns
    to -y, the sector layout to +y) as three lunes of 120 degrees about V: each the face at V whose
    lune it is and the halves of the two faces beyond that face's outer
    edges, cut along their diagonals. On the page each lune is a right
    isosceles triangle with its right angle at V; the three lie in three
    quadrants around V, the one of the sector layout (x > 0, y < 0 on the
    page) the first. Seen from V the sphere is cut along the meridian
    between the third lune and the first."""
    v = (-1.0, -1.0, 1.0)
    a, e1, e2 = azimuth_frame(v)
    centres = [(-1.0, 0.0, 0.0), (0.0, -1.0, 0.0), (0.0, 0.0, 1.0)]

    def az(p):
        return math.atan2(dot3(p, e2), dot3(p, e1))

    order = sorted(range(3), key=lambda i: az(centres[i]))
    lune_az = [az(centres[i]) for i in order]

    def lune(t):
        c = tuple(sum(cube.points[i][k] for i in cube.tris[t]) / 3 for k in range(3))
        x = az(c)
        return min(range(3), key=lambda i: abs(math.remainder(x - lune_az[i], 2 * PI)))

    index_v = cube.points.index(v)

    def on_own_face(t):
        return dot3(cube.points[cube.tris[t][0]], centres[order[lune(t)]]) == 1.0

    def allowed(t, u):
        # The half faces of a lune hang on its own face (not on each other);
        # lunes hang together at V, along the cube edges from V, but for the
        # one between the third and the first.
        lt, lu = lune(t), lune(u)
        if lt == lu:
            return cube_face(cube, t) == cube_face(cube, u) or on_own_face(t) or on_own_face(u)
        at_v = index_v in cube.tris[t] and index_v in cube.tris[u]
        return at_v and {lt, lu} in ({0, 1}, {1, 2})

    root = next(t for t in range(48) if lune(t) == 0 and cube.tris[t][2] == index_v)
    pos = unfold_solid(cube, allowed, root)
    pv = pos[root][2]
    # The first lune's own face from V towards its far corner at -45
    # degrees: the lune fills that quadrant.
    far = cube.points.index(tuple(2 * c - x for c, x in zip(centres[order[0]], v)))
    pe = next(pos[t][k] for t in range(48) if lune(t) == 0 for k in range(3) if cube.tris[t][k] == far)
    turn = -PI / 4 - math.atan2(pe[1] - pv[1], pe[0] - pv[0])
    c, s = math.cos(turn), math.sin(turn)
    pos = [[((p[0] - pv[0]) * c - (p[1] - pv[1]) * s, (p[0] - pv[0]) * s + (p[1] - pv[1]) * c) for p in tri]
           for tri in pos]
    net = tables_from_solid("Splattest", 62, cube, pos, mirror_x=True)
    normalise_box(net)
    return net


def splat_sector(cube):
    """The splats' net (shape 63): the splattest net, whose first lune (the
    quadrant x > 0, y < 0 around V) every sector of trisplat and pentasplat
    shows. The fit scales the net's box onto the page, and at the box of
    the splattest the picture of that lune overflows both layouts' canvases
    by the same measure: the box has to be a quarter larger. The free
    corners of the unseen lunes (each a corner of one triangle only) are
    drawn out to the box of that size, centred on V as before: the top one
    up, the right one to the right, the left one down through the empty
    quadrant to the bottom left corner. Only the lune and the unseen faces
    apart from the quadrant's edges are kept."""
    net = splattest(cube)
    net.name, net.shape = "SplatSector", 63
    half = 0.5 * 1.25
    uses = [sum(v in f for f in net.faces2d) for v in range(len(net.vertices2d))]

    def seen(p):
        return p[0] > TOL and p[1] < -TOL

    free = [v for v, n in enumerate(uses) if n == 1 and not seen(net.vertices2d[v])]
    top = max(free, key=lambda v: (net.vertices2d[v][1], -net.vertices2d[v][0]))
    left = min(free, key=lambda v: net.vertices2d[v][0])
    right = max(free, key=lambda v: net.vertices2d[v][0])
    assert len({top, left, right}) == 3
    net.vertices2d[top] = (net.vertices2d[top][0], half)
    net.vertices2d[left] = (-half, -half)
    net.vertices2d[right] = (half, net.vertices2d[right][1])
    # A point on the quadrant's edges (the sectors' seams) may fall, by
    # rounding, on an unseen face across it, which is not glued there: the
    # unseen faces that touch those edges are left out.
    def on_edges(p):
        return (p[0] > TOL and abs(p[1]) < TOL) or (abs(p[0]) < TOL and p[1] < -TOL)

    def in_quadrant(p):
        return p[0] > -TOL and p[1] < TOL

    kept = [f for f in net.faces2d
            if all(in_quadrant(net.vertices2d[v]) for v in f) or not any(on_edges(net.vertices2d[v]) for v in f)]
    used = sorted({v for f in kept for v in f})
    renumber = {v: i for i, v in enumerate(used)}
    top, left, right = renumber[top], renumber[left], renumber[right]
    net.vertices2d = [net.vertices2d[v] for v in used]
    net.vertex_map = [net.vertex_map[v] for v in used]
    net.faces2d = [[renumber[v] for v in f] for f in kept]
    quadrant = [[(0.0, 0.0), (2.0, 0.0), (0.0, -2.0)]]
    tris = [[net.vertices2d[v] for v in f] for f in net.faces2d]
    for t in range(len(tris)):
        for u in range(t):
            assert not triangles_overlap(tris[t], tris[u]), (t, u)
        if any(v in (top, left, right) for v in net.faces2d[t]):
            assert not any(triangles_overlap(tris[t], q) for q in quadrant), t
    xs = [p[0] for p in net.vertices2d]
    ys = [p[1] for p in net.vertices2d]
    assert abs(min(xs) + half) < TOL and abs(max(xs) - half) < TOL
    assert abs(min(ys) + half) < TOL and abs(max(ys) - half) < TOL
    return net


def tetra_solid():
    """The regular tetrahedron as 24 triangles (face centre, edge midpoint,
    vertex), on its 4 vertices, 6 edge midpoints and 4 face centres."""
    corners = [(1.0, 1.0, 1.0), (1.0, -1.0, -1.0), (-1.0, 1.0, -1.0), (-1.0, -1.0, 1.0)]
    points = list(corners)
    mids = {}
    for i in range(4):
        for j in range(i + 1, 4):
            mids[(i, j)] = mids[(j, i)] = len(points)
            points.append(tuple((a + b) / 2 for a, b in zip(corners[i], corners[j])))
    solid = FlatSolid(points)
    for face in range(4):
        vs = [v for v in range(4) if v != face]
        centre = len(points)
        points.append(tuple(sum(corners[v][k] for v in vs) / 3 for k in range(3)))
        for v in vs:
            for w in vs:
                if w != v:
                    solid.add([centre, mids[(v, w)], v], face)
    return solid


def build_tetra_nets():
    nets = []
    tet = tetra_solid()
    # Lee's triangle: a face and the three around it.
    pos = unfold_solid(tet, lambda t, u: True, 0)
    nets.append(tables_from_solid("LeeTetrahedric", 38, tet, pos, mirror_x=True))
    nets.append(rectangular_tet(tet))
    for n in nets:
        normalise_box(n)
    return nets


def rectangular_tet(tet):
    """The tetrahedron as a rectangle: a strip of three faces and the fourth
    face cut in two along an altitude, its halves at the two ends of the
    strip. Found by trying every strip and cut for the layout whose box it
    fills."""
    for path in itertools.permutations(range(4)):
        first = path[0]
        for cut_vertex in range(4):
            if cut_vertex == first:
                continue
            # The halves of the first face, either side of the altitude from
            # the cut vertex: by the nearer of the face's two other corners.
            sides = [v for v in range(4) if v not in (first, cut_vertex)]

            def half(t, sides=sides):
                c = [sum(tet.points[i][k] for i in tet.tris[t]) / 3 for k in range(3)]
                return 0 if dist3(c, tet.points[sides[0]]) < dist3(c, tet.points[sides[1]]) else 1

            def allowed(t, u, path=path, half=half, first=first):
                ft, fu = tet.tags[t], tet.tags[u]
                if ft == fu:
                    return ft != first or half(t) == half(u)
                pair = {ft, fu}
                if first in pair:
                    other = (pair - {first}).pop()
                    h = half(t) if ft == first else half(u)
                    return (other == path[1] and h == 0) or (other == path[3] and h == 1)
                return pair in ({path[1], path[2]}, {path[2], path[3]})

            root = next(t for t in range(24) if tet.tags[t] == path[1])
            pos = unfold_solid(tet, allowed, root)
            if any(p is None for p in pos):
                continue
            pts = [p for tri in pos for p in tri]
            xs, ys = [p[0] for p in pts], [p[1] for p in pts]
            total = sum(abs(orient(*tri)) / 2 for tri in pos)
            box = (max(xs) - min(xs)) * (max(ys) - min(ys))
            if abs(box - total) < 1e-9 * box:
                # Mirrored to the handedness of the flat nets, the long side
                # along x.
                if max(ys) - min(ys) > max(xs) - min(xs):
                    pos = [[(p[1], p[0]) for p in tri] for tri in pos]
                else:
                    pos = [[(-p[0], p[1]) for p in tri] for tri in pos]
                return tables_from_solid("RectangularTet", 39, tet, pos, mirror_x=True)
    raise AssertionError("no rectangular unfolding of the tetrahedron")


# ---- The Reuleaux nets ------------------------------------------------------------------

# Twice the chart radius (stereographic, the one of the outside test) of the
# tetrahedron's face region at its edge midpoint: the flat triangle of
# circumradius 1 touches the curved face at the midpoints of its edges, and
# its blend is scaled by this onto the chart.
REULEAUX_CHART = 2.0 * math.tan(math.acos(1.0 / math.sqrt(3.0)) / 2.0)
T11 = [x * PI / 3 for x in (0, 4, 4, 2, 2, 0)]
# Where the curved face's corner (the tetrahedron's vertex, 70.53 degrees
# from the face centre) lies between the flat triangle's centre and vertex.
REULEAUX_CORNER = math.tan(math.acos(1.0 / 3.0) / 2.0) / REULEAUX_CHART


def fit_into_box(net, outline, box):
    """Scales and moves the page (turned a quarter when the outline's longer
    side is not the box's) so that the outline points just fit the box."""
    xs, ys = [p.real for p in outline], [p.imag for p in outline]
    if (max(ys) - min(ys) > max(xs) - min(xs)) != (box[3] - box[2] > box[1] - box[0]):
        net.vertices2d = [(-y, x) for x, y in net.vertices2d]
        xs, ys = [-y for y in ys], xs
    scale = min((box[1] - box[0]) / (max(xs) - min(xs)), (box[3] - box[2]) / (max(ys) - min(ys)))
    shift = complex((box[0] + box[1]) / 2, (box[2] + box[3]) / 2) - scale * complex(
        (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2)
    net.vertices2d = [((scale * complex(*p) + shift).real, (scale * complex(*p) + shift).imag) for p in net.vertices2d]


def lattice_colour(base):
    """The 3-colouring of the page's triangle lattice spanned by the three
    vertices base (from the origin)."""
    def colour(p):
        e1, e2, q = base[1] - base[0], base[2] - base[0], p - base[0]
        det = e1.real * e2.imag - e1.imag * e2.real
        i = (q.real * e2.imag - q.imag * e2.real) / det
        j = (e1.real * q.imag - e1.imag * q.real) / det
        ri, rj = round(i), round(j)
        assert abs(i - ri) < 1e-9 and abs(j - rj) < 1e-9, p
        return (ri + 2 * rj) % 3
    return colour


def cut_in_six(net, vmap, c, verts, first, colour):
    """The six sub-faces of the flat triangle verts (circumradius 1, centre
    c) in the mapper's order: sub-face j has corner 0 at the centre, corner
    1 at an edge midpoint and corner 2 at a vertex; sub-face 0's corner 2
    is the vertex first, and the fan turns as the mapper's table sends its
    corners (corner 2 on the real axis, corner 1 at 60 degrees, mirrored
    for even j, turned by T11[j]). The corners are labelled with the chart
    of the outside test: 0 the centre, 1 + colour a vertex, 4 + the colour
    missing from an edge's ends its midpoint."""
    def vertex(p, label):
        for i, q in enumerate(net.vertices2d):
            if math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-9:
                assert vmap[i] == label, (net.name, p)
                return i
        net.vertices2d.append(p)
        vmap.append(label)
        return len(net.vertices2d) - 1

    page_turn = cmath.phase(first - c)
    for j in range(6):
        sign = -1.0 if j % 2 == 0 else 1.0
        turn = T11[j] + page_turn
        pv = c + cmath.exp(1j * turn)
        pm = c + 0.5 * cmath.exp(1j * (sign * PI / 3 + turn))
        v = min(verts, key=lambda q: abs(q - pv))
        assert abs(v - pv) < 1e-9, (net.name, j)
        # The edge midpoint between v and the vertex on m's side.
        other = min((w for w in verts if w != v), key=lambda w: abs((v + w) / 2 - pm))
        assert abs((v + other) / 2 - pm) < 1e-9, (net.name, j)
        lab_v, lab_o = colour(v), colour(other)
        net.faces2d.append([vertex((c.real, c.imag), 0), vertex((pm.real, pm.imag), 4 + (3 - lab_v - lab_o)),
                            vertex((pv.real, pv.imag), 1 + lab_v)])


def reuleaux_chart():
    """The chart of the outside test as the vertex map reads it: the centre,
    the vertices at 60 + 120 m degrees, the edge midpoints between them
    (x negated, as mirrorX reads it back)."""
    chart_v = [cmath.rect(REULEAUX_CHART, PI / 3 + 2 * PI * m / 3) for m in range(3)]
    chart = [0j] + chart_v + [(chart_v[(m + 1) % 3] + chart_v[(m + 2) % 3]) / 2 for m in range(3)]
    return [(-p.real, p.imag, 0.0) for p in chart]


def reuleaux_net(name, shape, centres, first_vertex, mirrored=False):
    """Flat equilateral triangles of circumradius 1, each cut into six from
    its centre. centres: the page centre of each triangle, the first one's
    vertices at first_vertex + 120 k degrees, sub-face 0's corner 2 on the
    first of them; the others are its reflections across shared edges,
    sub-face 0's corner 2 on the nearer shared vertex. The blend of every
    sub-face's corners is the chart of the outside test: the seven points
    of one triangle (centre, vertices, edge midpoints), labelled by a
    3-colouring of the page's triangle lattice. A mirrored net is laid out
    as told and then reflected across the page's y axis (for the mapper
    that reads the chart, whose turn the reflection sets right). The page
    holds each net where its fixed extents frame it."""
    net = NetTables(name, shape)
    a0 = math.radians(first_vertex)
    base = [cmath.rect(1.0, a0 + 2 * PI * m / 3) for m in range(3)]
    colour = lattice_colour(base)
    vmap = []
    for k, c in enumerate(centres):
        c = complex(*c)
        if k == 0:
            verts = [c + b for b in base]
        else:
            # Reflected across the edge it shares with the first triangle:
            # the two nearest vertices of the first, the third mirrored.
            first = [complex(*centres[0]) + b for b in base]
            shared = sorted(first, key=lambda v: abs(v - c))[:2]
            mid = (shared[0] + shared[1]) / 2
            verts = shared + [3 * c - 2 * mid]
        cut_in_six(net, vmap, c, verts, verts[0], colour)
    net.vertices3d = reuleaux_chart()
    net.vertex_map = vmap
    if mirrored:
        net.vertices2d = [(-x, y) for x, y in net.vertices2d]
    return net


# The Reuleaux 8 mapper's orthographic patch: its table sends a sub-face's
# corner 1 to the octahedron's edge midpoint at 60 degrees, 35.26 degrees
# from the face centre.
OCTA_MIDPOINT = cmath.rect(1.0 / math.sqrt(3.0), PI / 3)


def tetra_patch(k, q):
    """The Reuleaux 8 mapper's direction of the turned table value q on
    face k."""
    v = (q.real, q.imag, math.sqrt(max(0.0, 1.0 - abs(q) ** 2)))
    v = rot_x(rot_z(v, PI / 6), -0.6154797086703874)
    a, c = {0: (v[2], v[0]), 1: (v[0], -v[2]), 2: (-v[2], -v[0]), 3: (-v[0], v[2])}[k % 4]
    return (a, v[1], -c) if k < 4 else (c, -v[1], -a)


def reuleaux_eight(box):
    """Eight flat triangles in a strip, each cut into six as the other
    Reuleaux nets; the mapper lays each curved face onto a face of the
    octahedron. Neighbours on the page touch at the midpoint of their
    shared edge, so each triangle takes the face (and the vertex of its
    sub-face 0) that sends that midpoint to the same point of the sphere
    as its neighbour does: a search from the first triangle on face 0.
    Laid into the fixed extents' box along its longer side."""
    s3 = math.sqrt(0.75)
    centres = [0j, complex(s3, 0.5), complex(s3, 1.5), 2j, 3j, complex(-s3, 3.5), complex(-s3, 4.5), 5j]
    base = [cmath.rect(1.0, PI / 2 + 2 * PI * m / 3) for m in range(3)]
    tris = [[c + (b if n % 2 == 0 else -b) for b in base] for n, c in enumerate(centres)]
    key = lambda v: tuple(round(x, 6) + 0.0 for x in v)

    def on_sphere(n, face, first, mid):
        # The direction triangle n gives its edge midpoint mid.
        turn = cmath.phase(mid - centres[n]) - cmath.phase(tris[n][first] - centres[n])
        return key(tetra_patch(face, abs(OCTA_MIDPOINT) * cmath.exp(1j * turn)))

    def search(chosen):
        n = len(chosen)
        if n == len(tris):
            return chosen
        mid = sum(p for p in tris[n] if min(abs(p - q) for q in tris[n - 1]) < 1e-9) / 2
        for face in sorted(set(range(8)) - {f for f, _ in chosen}):
            for first in range(3):
                if on_sphere(n, face, first, mid) == on_sphere(n - 1, *chosen[n - 1], mid):
                    found = search(chosen + [(face, first)])
                    if found:
                        return found
        return None

    chosen = search([(0, 0)])
    net = NetTables("ReuleauxEight", 55)
    vmap = []
    colour = lattice_colour(base)
    for face in range(8):
        n = next(m for m, (f, _) in enumerate(chosen) if f == face)
        cut_in_six(net, vmap, centres[n], tris[n], tris[n][chosen[n][1]], colour)
    outline = []
    for tri, c in zip(tris, centres):
        for m in range(3):
            outline += [c + (tri[m] - c) * REULEAUX_CORNER, (tri[m] + tri[(m + 1) % 3]) / 2]
    fit_into_box(net, outline, box)
    net.vertices3d = reuleaux_chart()
    net.vertex_map = vmap
    return net


def tetra_discs(d, k):
    """The Octreleaux mapper's direction of the chart point d on face k."""
    x, y, z = inv_stereo(d)
    v = rot_x(rot_z((-x, y, z), PI / 2), -0.6154797086703874)
    e, g = {0: (-v[0], v[2]), 1: (v[2], v[0]), 2: (v[0], -v[2]), 3: (-v[2], -v[0])}[k % 4]
    return (g, v[1], e) if k <= 3 else (-e, -v[1], -g)


def octreleaux(box):
    """Eight octants, each a flat triangle cut into six whose blend is the
    chart of the three discs (its vertices, the discs' corners, at
    2 (sqrt 3 - sqrt 2), so that its edges touch the discs' arcs). The
    octants around -y and around +y form two fans of four, joined at one
    edge; each octant is its page neighbour reflected across their edge,
    its corners labelled by where its own mapper sends the chart's
    vertices, so that neighbours touch where the sphere's edges have their
    midpoints. Laid into the fixed extents' box."""
    corner_r = math.sqrt(6) / 2 - math.sqrt(2) / 2  # the discs' corners on the chart
    chart_r = 2 * (math.sqrt(3) - math.sqrt(2))
    angles = [PI, PI / 3, -PI / 3]
    key = lambda v: tuple(round(c, 6) + 0.0 for c in v)
    corners = [[key(tetra_discs(cmath.rect(corner_r, a), k)) for a in angles] for k in range(8)]
    links = [(0, 1), (1, 2), (2, 3), (0, 7), (7, 4), (4, 5), (5, 6)]
    page = {0: [cmath.rect(1.0, a) for a in (PI / 2, PI / 2 + 2 * PI / 3, PI / 2 - 2 * PI / 3)]}
    for a, b in links:
        shared = [m for m in range(3) if corners[a][m] in corners[b]]
        third = next(m for m in range(3) if m not in shared)
        p, q = page[a][shared[0]], page[a][shared[1]]
        # The reflection of a's third corner across the edge p q.
        u = (q - p) / abs(q - p)
        r = page[a][third] - p
        mirrored = p + u * u * r.conjugate()
        pos = {corners[a][shared[0]]: p, corners[a][shared[1]]: q}
        page[b] = [pos.get(corners[b][m], mirrored) for m in range(3)]
    chart_v = [cmath.rect(chart_r, a) for a in angles]
    chart = [0j] + chart_v + [(chart_v[(m + 1) % 3] + chart_v[(m + 2) % 3]) / 2 for m in range(3)]
    net = NetTables("Octreleaux", 56)
    vmap = []

    def vertex(p, label):
        for i, q in enumerate(net.vertices2d):
            if abs(p - complex(*q)) < 1e-9 and vmap[i] == label:
                return i
        net.vertices2d.append((p.real, p.imag))
        vmap.append(label)
        return len(net.vertices2d) - 1

    outline = []
    for k in range(8):
        tri = page[k]
        c = sum(tri) / 3
        for m in range(3):
            for n in (m + 1) % 3, (m + 2) % 3:
                o = 3 - m - n
                mid = (tri[m] + tri[n]) / 2
                net.faces2d.append([vertex(c, 0), vertex(mid, 4 + o), vertex(tri[m], 1 + m)])
            outline += [c + (tri[m] - c) * (corner_r / chart_r), (tri[m] + tri[(m + 1) % 3]) / 2]
    # The discs' corners and the touching points framed.
    fit_into_box(net, outline, box)
    net.vertices3d = [(-p.real, p.imag, 0.0) for p in chart]
    net.vertex_map = vmap
    return net


def build_reuleaux_nets():
    nets = [reuleaux_net("ReuleauxOne", 52, [(0.0, 0.0)], 270.0)]
    # The turn of the first triangle and the order of the others make the
    # faces show one point of the sphere where they touch.
    nets.append(reuleaux_net("ReuleauxTwo", 53, [(0.0, 0.0), (-1.0, 0.0)], 120.0))
    nets.append(reuleaux_net("ReuleauxFour", 54, [(0.0, 0.0), (-math.sqrt(0.75), 0.5), (math.sqrt(0.75), 0.5),
                                                  (0.0, -1.0)], 90.0, mirrored=True))
    nets.append(reuleaux_eight((-1.717542, 3.155323, -0.6654683, 1.712015)))
    nets.append(octreleaux((-1.951145, 3.677683, -0.7920594, 1.943672)))
    return nets


# ---- The shark ------------------------------------------------------------------------

def icosahedron():
    """The icosahedron with a vertex up (+y): the top, the upper ring at
    azimuths 0, 72, ... degrees from +z towards +x, the lower ring at 36,
    108, ..., the bottom; its 20 triangles outward counterclockwise."""
    h = 1.0 / math.sqrt(5.0)
    r = 2.0 * h
    up = [(r * math.sin(2 * PI * i / 5), h, r * math.cos(2 * PI * i / 5)) for i in range(5)]
    low = [(r * math.sin(2 * PI * (i + 0.5) / 5), -h, r * math.cos(2 * PI * (i + 0.5) / 5)) for i in range(5)]
    points = [(0.0, 1.0, 0.0)] + up + low + [(0.0, -1.0, 0.0)]
    solid = FlatSolid(points)
    U = lambda i: 1 + i % 5
    L = lambda i: 6 + i % 5
    # A band face's corner 1 is its apex (where the two edges the equator
    # crosses meet): along the equator the face table's warp keeps that
    # corner's weight nearest to one half, so the equator stays straight.
    for i in range(5):
        solid.add([0, U(i), U(i + 1)], "north")
        solid.add([U(i), L(i), U(i + 1)], "band")
        solid.add([L(i + 1), U(i + 1), L(i)], "band")
        solid.add([11, L(i + 1), L(i)], "south")
    for t in solid.tris:
        a, b, c = (solid.points[k] for k in t)
        n = cross3(tuple(y - x for x, y in zip(a, b)), tuple(y - x for x, y in zip(a, c)))
        assert dot3(n, a) > 0, t
    return solid


def shark():
    """The icosahedron for the shark's sector layout. The layout shows the
    right half of the page in each sector, closing it by the power about the
    axis whose equator is the solid's (y = 0), its pole where the equator
    meets the edge from the upper ring's vertex at azimuth 0 to the lower
    ring's at -36 degrees: the band of ten faces about the equator, cut at
    the opposite edge, is laid with the equator upright through the page
    centre at that pole, the southern faces to the right and the northern
    to the left, each hung on its band face. The net is symmetric about the
    pole, which the fit therefore puts at the page centre."""
    ico = icosahedron()
    pole_edge = {1, 10}
    cut_edge = {3, 8}

    def allowed(t, u):
        shared = set(ico.tris[t]) & set(ico.tris[u])
        if ico.tags[t] == "band" and ico.tags[u] == "band":
            return shared != cut_edge
        return "band" in (ico.tags[t], ico.tags[u])

    root = next(t for t, tri in enumerate(ico.tris) if pole_edge <= set(tri) and ico.tags[t] == "band")
    pos = unfold_solid(ico, allowed, root)
    assert all(p is not None for p in pos)

    def page_of(t, v):
        return complex(*pos[t][ico.tris[t].index(v)])

    # The pole and the equator's direction on the page: the midpoints of the
    # band faces' slanted edges lie on it.
    pole = (page_of(root, 1) + page_of(root, 10)) / 2
    south = next(t for t in range(20) if ico.tags[t] == "south")
    centre_s = sum(complex(*p) for p in pos[south]) / 3
    mids = [(page_of(t, a) + page_of(t, b)) / 2 for t, tri in enumerate(ico.tris) if ico.tags[t] == "band"
            for a, b in ((tri[0], tri[1]), (tri[1], tri[2]), (tri[2], tri[0]))
            if (ico.points[a][1] > 0) != (ico.points[b][1] > 0)]
    far = max(mids, key=lambda m: abs(m - pole))
    along = (far - pole) / abs(far - pole)
    # Turn the equator upright, the southern faces to the right.
    turn = 1j / along
    if ((centre_s - pole) * turn).real < 0:
        turn = -turn
    pos = [[((complex(*p) - pole) * turn).real, ((complex(*p) - pole) * turn).imag] for tri in pos for p in tri]
    pos = [[tuple(pos[3 * t + k]) for k in range(3)] for t in range(20)]
    for m in mids:
        q = (m - pole) * turn
        assert abs(q.real) < 1e-9, q
    # The fit scales the net's box onto the page, and the picture of the
    # southern half at that scale overflows the layouts' canvases. No sector
    # shows the left half, so the free corners of the northern faces at the
    # two ends of the band are drawn out along the band, the same distance
    # up and down: the box stays symmetric about the pole and grows to the
    # size at which both layouts frame their picture.
    reach = 4.4 * ico.length(0, 1)
    caps = [t for t in range(20) if ico.tags[t] == "north"]
    for t, y in ((max(caps, key=lambda t: pos[t][0][1]), reach), (min(caps, key=lambda t: pos[t][0][1]), -reach)):
        assert ico.tris[t][0] == 0 and pos[t][0][0] < 0
        pos[t][0] = (pos[t][0][0], y)
    for t in range(20):
        for u in range(t):
            assert not triangles_overlap(pos[t], pos[u]), (t, u)
    return tables_from_solid("Shark", 67, ico, pos)


# ---- The sunburst -----------------------------------------------------------------------

def third_vertex(solid, a, b, not_this):
    """The corner opposite the edge a b of the triangle across it from the
    one whose third corner is not_this."""
    for tri in solid.tris:
        if a in tri and b in tri and not_this not in tri:
            return next(v for v in tri if v not in (a, b))
    raise AssertionError((a, b))


def triangle_of(solid, corners):
    return next(t for t, tri in enumerate(solid.tris) if set(tri) == set(corners))


def hinged(solid, pos, t, u):
    """Triangle u unfolded onto the page across the edge it shares with the
    placed triangle t (all edges of the solid have one length)."""
    tri, other = solid.tris[t], solid.tris[u]
    k = next(k for k in range(3) if {tri[k], tri[(k + 1) % 3]} <= set(other))
    i, j = tri[k], tri[(k + 1) % 3]
    m = next(x for x in other if x not in (i, j))
    pi, pj = pos[t][k], pos[t][(k + 1) % 3]
    side = -1 if orient(pi, pj, pos[t][(k + 2) % 3]) > 0 else 1
    place = {i: pi, j: pj, m: third_corner(pi, pj, solid.length(m, i), solid.length(m, j), side)}
    return [place[x] for x in other]


def sunburst(apex, first, second):
    """The icosahedron for the burst sector layout. The layout folds every
    sector of the plane onto the page wedge of 60 degrees at vertex 0,
    centred on +x, and closes it by the power about the y axis, the solid's
    axis through vertex 0 (the apex): each sector shows the wedge as one
    fifth of the sphere about that axis, and the edges of the wedge must
    show directions that the fifth turn about the axis carries onto each
    other. A lune of four faces does: the face at the apex, whose edges to
    the apex lie on the wedge's edges, and the strip below it (two band
    faces and a face at the opposite vertex), laid flat inside the wedge.
    Its one edge of the wedge runs on along the strip to the second ring
    (the cut there shows nothing on the other side, as its turned copy
    does), its other edge ends at the first ring; every other outline edge
    of the strip is a cut of the picture, the same curve from both sides.
    The other four lunes go round the apex as a pinwheel, each hung on the
    one before at the apex, away from the wedge; the face at the opposite
    vertex of the third hangs on that of the fourth, so that the net's box
    is five edges tall and 4.33 wide, the size the layouts' canvases
    frame. apex, first and second name the apex and the first face's
    other corners, the first at +30 degrees."""
    ico = icosahedron()
    c30 = math.cos(PI / 6)
    edge = ico.length(apex, first)
    pos = [None] * 20
    order = []
    lunes = []
    ring_a, ring_b, previous = first, second, None
    for n in range(5):
        low_a = third_vertex(ico, ring_a, ring_b, apex)
        low_b = third_vertex(ico, ring_b, low_a, ring_a)
        far = third_vertex(ico, low_a, low_b, ring_b)
        faces = [triangle_of(ico, (apex, ring_a, ring_b)), triangle_of(ico, (ring_a, ring_b, low_a)),
                 triangle_of(ico, (ring_b, low_a, low_b)), triangle_of(ico, (low_a, low_b, far))]
        lunes.append(faces)
        if n == 0:
            page = {apex: (0.0, 0.0), ring_a: (c30, 0.5), ring_b: (c30, -0.5), low_a: (2 * c30, 0.0),
                    low_b: (2 * c30, -1.0), far: (3 * c30, -0.5)}
            for t in faces:
                pos[t] = [(edge * page[v][0], edge * page[v][1]) for v in ico.tris[t]]
        else:
            pos[faces[0]] = hinged(ico, pos, previous, faces[0])
            for a, b in zip(faces[:2], faces[1:3]):
                pos[b] = hinged(ico, pos, a, b)
        previous = faces[0]
        ring_a, ring_b = ring_b, third_vertex(ico, apex, ring_b, ring_a)
    for n in (1, 2, 4, 3):
        hinge = lunes[4][3] if n == 3 else lunes[n][2]
        pos[lunes[n][3]] = hinged(ico, pos, hinge, lunes[n][3])
    order = [t for lune in lunes for t in lune]
    for t in range(20):
        for u in range(t):
            assert not triangles_overlap(pos[t], pos[u]), (t, u)
    # No other face reaches into the wedge.
    for t in range(20):
        if t in lunes[0]:
            continue
        centre = complex(sum(p[0] for p in pos[t]) / 3, sum(p[1] for p in pos[t]) / 3)
        assert abs(cmath.phase(centre)) > PI / 6, t
    net = tables_from_solid("Sunburst", 68, ico, pos, order=order)
    assert net.vertex_map[0] == apex and len(net.vertices2d) == 22
    return net


# ---- The shard --------------------------------------------------------------------------

def reflect(p, a, b):
    """p reflected across the line through a and b (complex numbers)."""
    u = (b - a) / abs(b - a)
    return a + u * u * (p - a).conjugate()


def shard(pole_sign, upward):
    """The octahedron (vertices on the axes, as mirrorXY reads it) for the
    shard's sector layout, which shows the right half of the page in each
    sector and closes it by the power about the axis through the midpoint
    of the edge +x +y (pole_sign 1) or -x -y (-1), whose equator is the
    solid's (z = 0). The equator's edges lie on the page's upright through
    the page centre at that pole: each edge with its northern face to the
    right and its southern face to the left, the edges around the pole in
    the order they run on the sphere (upward: the one towards +y first),
    but the edge opposite the pole, whose faces hang on their neighbours'
    instead (the northern face on the one after +y, the southern one
    symmetrically), so that the net is symmetric about the pole and the fit
    puts the pole at the page centre."""
    sq = pole_sign
    X, Y, MX, MY, Z, MZ = (sq, 0, 0), (0, sq, 0), (-sq, 0, 0), (0, -sq, 0), (0, 0, 1), (0, 0, -1)
    points = [X, Y, MX, MY, Z, MZ]
    idx = {p: i for i, p in enumerate(points)}
    e = math.sqrt(2.0)
    h = e * math.sqrt(3.0) / 2.0
    d = 1.0 if upward else -1.0
    # Page positions along the upright: X and Y either side of the pole,
    # then MX beyond Y and MY beyond X.
    line = {X: complex(0, -d * e / 2), Y: complex(0, d * e / 2), MX: complex(0, d * 1.5 * e),
            MY: complex(0, -d * 1.5 * e)}
    faces = []  # (corners in solid order, page position of each)

    def rhombus(a, b):
        mid = (line[a] + line[b]) / 2
        north, south = mid + h, mid - h
        faces.append(((a, b, Z), {a: line[a], b: line[b], Z: north}))
        faces.append(((b, a, MZ), {a: line[a], b: line[b], MZ: south}))
        return north, south

    n1, s1 = rhombus(X, Y)
    n2, s2 = rhombus(Y, MX)
    n4, s4 = rhombus(MY, X)
    # The northern face of MX MY on the one of Y MX, across MX Z; the
    # southern one on the one of MY X, across MY MZ.
    faces.append(((MX, MY, Z), {MX: line[MX], Z: n2, MY: reflect(line[Y], line[MX], n2)}))
    faces.append(((MY, MX, MZ), {MY: line[MY], MZ: s4, MX: reflect(line[X], line[MY], s4)}))
    # The fit scales the net's box (its height, the longer side) onto the
    # page, and at that scale the picture overflows the layout's canvas: the
    # box has to be 1.47 times as high. The sectors show the right half
    # only, so the free corners of two southern faces, the one of Y MX and
    # the one hung on MY X, are drawn out along the upright to that height,
    # the same distance up and down: the pole stays at the box's centre.
    reach = 1.47 * max(abs(p.imag) for _, place in faces for p in place.values())
    for f, corner, y in ((3, MZ, d * reach), (7, MX, -d * reach)):
        place = faces[f][1]
        assert place[corner].real < 0 and sum(place[corner] == q for _, o in faces for q in o.values()) == 1
        place[corner] = complex(place[corner].real, y)
    tris = [[(p.real, p.imag) for p in place.values()] for _, place in faces]
    for t in range(len(tris)):
        for u in range(t):
            assert not triangles_overlap(tris[t], tris[u]), (t, u)
    solid = FlatSolid(points)
    pos = []
    for corners, place in faces:
        # Counterclockwise seen from outside.
        a, b, c = (points[k] for k in (idx[v] for v in corners))
        n = cross3(tuple(y - x for x, y in zip(a, b)), tuple(y - x for x, y in zip(a, c)))
        if dot3(n, a) < 0:
            corners = (corners[0], corners[2], corners[1])
        solid.add([idx[v] for v in corners], 0)
        pos.append([(place[v].real, place[v].imag) for v in corners])
    net = tables_from_solid("Shard", 69, solid, pos)
    net.vertices3d = [(-p[0], -p[1], p[2]) for p in solid.points]  # as mirrorXY reads it back
    return net


def main():
    nets = build_lut_nets() + build_cube_nets() + build_tetra_nets() + build_reuleaux_nets() + [shark(), sunburst(0, 2, 1), shard(1, False)]
    placeholder = max(len(n.vertices2d) for n in nets if n.vertex_map is None)
    print("// Generated by curved_nets_gen.py; do not edit.")
    print("// The built-in nets with curved faces: 2D vertices (x, y) in the unit")
    print("// box, face lists of 1-based vertex numbers (each face ended by a 0) in")
    print("// the corner order the curved-face mappers read, and for the nets whose")
    print("// mappers blend their corners, the 3D vertices and the vertex map. Nets")
    print("// whose mapper gives every direction share a placeholder: one 3D vertex")
    print("// at the origin, the map naming it for every 2D vertex.")
    print()
    emit_doubles("CurvedPlaceholder3D", [(0.0, 0.0, 0.0)], 3)
    emit_map("CurvedPlaceholderMap", [0] * placeholder)
    print()
    for n in nets:
        emit_doubles(f"Curved{n.name}2D", n.vertices2d, 2)
        emit_list(f"Curved{n.name}Faces2D", n.faces2d)
        if n.vertex_map is not None:
            emit_doubles(f"Curved{n.name}3D", n.vertices3d, 3)
            emit_map(f"Curved{n.name}Map", n.vertex_map)
        print()
    print("// The tables of each curved net by shape.")
    print("constexpr CurvedNetTables kCurvedNets[] = {")
    for n in nets:
        if n.vertex_map is not None:
            v3, count3, vmap = f"kCurved{n.name}3D", len(n.vertices3d), f"kCurved{n.name}Map"
        else:
            v3, count3, vmap = "kCurvedPlaceholder3D", 1, "kCurvedPlaceholderMap"
        print(f"    {{{n.shape}, {len(n.faces2d)}, kCurved{n.name}2D, {v3}, {count3}, kCurved{n.name}Faces2D, nullptr, {vmap}}},")
    # The sector nets that show one sector of a net of the menu.
    for shape, twin in SECTOR_TWINS:
        n = next(m for m in nets if m.shape == twin)
        if n.vertex_map is not None:
            v3, count3, vmap = f"kCurved{n.name}3D", len(n.vertices3d), f"kCurved{n.name}Map"
        else:
            v3, count3, vmap = "kCurvedPlaceholder3D", 1, "kCurvedPlaceholderMap"
        print(f"    {{{shape}, {len(n.faces2d)}, kCurved{n.name}2D, {v3}, {count3}, kCurved{n.name}Faces2D, nullptr, {vmap}}},")
    print("};")


# Sector nets and the nets whose tables they share: a sector of the net's
# page, opened and closed by the sector layout, is a sector of its output.
SECTOR_TWINS = [(61, 43), (65, 36)]


if __name__ == "__main__":
    main()
