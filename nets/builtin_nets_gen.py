#!/usr/bin/env python3
"""Writes builtin_nets.inc: the constant tables of the built-in flat nets: the
Platonic, Archimedean and Catalan solids, the star solids seen from their
centre (the spikeball, the dodecadodecahedron and the great
icosidodecahedron), the box, the flat triangle pillow, the balloon, the
paperlock, the tetrahedron in pieces, the tetra tile, the octahedral square
and the conformal dodecahedron.

Run from this folder: python3 builtin_nets_gen.py > builtin_nets.inc

Every solid is built from standard coordinates with its faces wound
counter-clockwise seen from outside. Its net is unfolded along a fixed
spanning tree of faces: each child face is hinged about the edge it shares
with its parent, so the flat faces are wound counter-clockwise in the (x, y)
numbers of the table (clockwise on the page, whose y runs down). The net is
then scaled into the unit box. A page point of such a net shows the sphere as
seen from its centre, with the same handedness as the rectilinear output.

Face i of the 2D list lies over face i of the 3D list. The faces are ordered
so that the binding of a built-in net to its solid (which seeds at the first
face whose last linked edge joins two full vertices, onto 3D face 0) finds
this very correspondence: the seed face comes first and face 0's 3D corner
list starts at the corner under the seed edge.

The cube is laid out as the horizontal cross of the cube-map input (the
vertical cross shares its vertex tables), so that a cross rendered by the
net reads back through the matching input as the same sphere.
"""

import math
import sys

from net_tables_emit import emit_doubles, emit_list, emit_map

PHI = (1.0 + math.sqrt(5.0)) / 2.0


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def scale(a, s):
    return tuple(x * s for x in a)


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    return math.sqrt(dot(a, a))


def unit(a):
    return scale(a, 1.0 / norm(a))


def mirror_xy(p):
    # The directions of a net with the mirrorXY option are (-x, -y, z) of its
    # table vertices; the same turn maps directions back to the table.
    return (-p[0], -p[1], p[2])


def outward(vertices, face):
    """The face's corners wound counter-clockwise seen from outside."""
    n = (0.0, 0.0, 0.0)
    for i in range(len(face)):
        a, b = vertices[face[i]], vertices[face[(i + 1) % len(face)]]
        n = add(n, cross(a, b))
    centre = scale(tuple(map(sum, zip(*[vertices[v] for v in face]))), 1.0 / len(face))
    return list(face) if dot(n, centre) > 0 else list(reversed(face))


def faces_of_convex_hull(vertices, corners):
    """The faces of a convex solid whose faces have the given corner count:
    every plane through corner-count vertices that has all others behind it."""
    found = []
    count = len(vertices)
    edge = min(norm(sub(vertices[i], vertices[j])) for i in range(count) for j in range(i + 1, count))
    for i in range(count):
        for j in range(count):
            for k in range(count):
                if len({i, j, k}) < 3:
                    continue
                n = cross(sub(vertices[j], vertices[i]), sub(vertices[k], vertices[i]))
                if norm(n) < 1e-9:
                    continue
                n = unit(n)
                d = dot(n, vertices[i])
                if d <= 0:
                    continue
                if any(dot(n, v) > d + 1e-9 for v in vertices):
                    continue
                on = [v for v in range(count) if abs(dot(n, vertices[v]) - d) < 1e-9]
                if len(on) != corners:
                    continue
                key = tuple(sorted(on))
                if key in [tuple(sorted(f)) for f in found]:
                    continue
                # Order the corners around the face's centre.
                centre = scale(tuple(map(sum, zip(*[vertices[v] for v in on]))), 1.0 / corners)
                e1 = unit(sub(vertices[on[0]], centre))
                e2 = cross(n, e1)
                on.sort(key=lambda v: math.atan2(dot(sub(vertices[v], centre), e2),
                                                 dot(sub(vertices[v], centre), e1)))
                assert all(abs(norm(sub(vertices[on[m]], vertices[on[(m + 1) % corners]])) - edge) < 1e-9
                           for m in range(corners))
                found.append(outward(vertices, on))
    return found


def flatten(vertices, face):
    """The face in a plane frame of its own, counter-clockwise."""
    x0 = vertices[face[0]]
    e1 = unit(sub(vertices[face[1]], x0))
    n = (0.0, 0.0, 0.0)
    for i in range(len(face)):
        n = add(n, cross(vertices[face[i]], vertices[face[(i + 1) % len(face)]]))
    e2 = cross(unit(n), e1)
    return [(dot(sub(vertices[v], x0), e1), dot(sub(vertices[v], x0), e2)) for v in face]


def place_on(points, i, j, pi, pj):
    """Turns and moves the plane points so that points[i] lands on pi and
    points[j] on pj (no mirroring)."""
    a, b = points[i], points[j]
    ang = math.atan2(pj[1] - pi[1], pj[0] - pi[0]) - math.atan2(b[1] - a[1], b[0] - a[0])
    c, s = math.cos(ang), math.sin(ang)
    out = []
    for p in points:
        x, y = p[0] - a[0], p[1] - a[1]
        out.append((pi[0] + c * x - s * y, pi[1] + s * x + c * y))
    return out


def unfold(vertices, faces, tree, root, root_angle):
    """Flat positions of every face corner: the root flattened and turned by
    root_angle, then each (parent, child) of the tree hinged on their edge."""
    flat = {}
    pts = flatten(vertices, faces[root])
    c, s = math.cos(root_angle), math.sin(root_angle)
    flat[root] = [(c * x - s * y, s * x + c * y) for x, y in pts]
    for parent, child in tree:
        assert parent in flat and child not in flat, (parent, child)
        pf, cf = faces[parent], faces[child]
        shared = [v for v in pf if v in cf]
        assert len(shared) == 2, (parent, child)
        a, b = shared
        pa, pb = flat[parent][pf.index(a)], flat[parent][pf.index(b)]
        local = flatten(vertices, cf)
        flat[child] = place_on(local, cf.index(a), cf.index(b), pa, pb)
    assert len(flat) == len(faces)
    return flat


def signed_area(poly):
    return 0.5 * sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                     for i in range(len(poly)))


def segments_cross(p, q, r, s):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2, d3, d4 = orient(p, q, r), orient(p, q, s), orient(r, s, p), orient(r, s, q)
    eps = 1e-9
    return ((d1 > eps and d2 < -eps) or (d1 < -eps and d2 > eps)) and \
           ((d3 > eps and d4 < -eps) or (d3 < -eps and d4 > eps))


def inside(point, poly):
    """Strictly inside a counter-clockwise convex polygon."""
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        if (b[0] - a[0]) * (point[1] - a[1]) - (b[1] - a[1]) * (point[0] - a[0]) <= 1e-9:
            return False
    return True


def check_no_overlap(polys):
    for i in range(len(polys)):
        for j in range(i + 1, len(polys)):
            a, b = polys[i], polys[j]
            for m in range(len(a)):
                for n in range(len(b)):
                    assert not segments_cross(a[m], a[(m + 1) % len(a)], b[n], b[(n + 1) % len(b)]), (i, j)
            ca = scale(tuple(map(sum, zip(*a))), 1.0 / len(a))
            cb = scale(tuple(map(sum, zip(*b))), 1.0 / len(b))
            assert not inside(ca, b) and not inside(cb, a), (i, j)


class Net:
    """A net as tables: 2D vertices, 3D vertices and the two face lists."""

    def __init__(self, name, vertices3d, faces3d, faces2d, vertices2d):
        self.name = name
        self.vertices3d = vertices3d
        self.faces3d = faces3d
        self.faces2d = faces2d
        self.vertices2d = vertices2d


def build_tables(vertices, faces, flat, order=None):
    """2D vertices numbered in order of first use; a corner reuses a 2D
    vertex of the same 3D vertex at the same place."""
    order = order if order is not None else list(range(len(faces)))
    vertices2d, keys, faces2d = [], [], []
    for f in order:
        corners = []
        for v, p in zip(faces[f], flat[f]):
            found = -1
            for k, (w, q) in enumerate(keys):
                if w == v and math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-9:
                    found = k
            if found < 0:
                keys.append((v, p))
                vertices2d.append(p)
                found = len(vertices2d) - 1
            corners.append(found)
        faces2d.append(corners)
    return vertices2d, faces2d


def fit_unit_box(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    s = 1.0 / max(max(xs) - min(xs), max(ys) - min(ys))
    return [((p[0] - min(xs)) * s, (p[1] - min(ys)) * s) for p in points]


def placed_links(faces2d):
    """(face, edge) -> (neighbour face, neighbour's corner at the edge's start)."""
    links = {}
    for f, fc in enumerate(faces2d):
        for k in range(len(fc)):
            a, b = fc[k], fc[(k + 1) % len(fc)]
            for g, gc in enumerate(faces2d):
                if g == f:
                    continue
                for kk in range(len(gc)):
                    if gc[kk] == a and gc[(kk - 1) % len(gc)] == b:
                        links[(f, k)] = (g, kk)
    return links


def seed_face(faces2d, full_degree):
    """The placed face and edge where the binding of a regular solid seeds."""
    use = {}
    for fc in faces2d:
        for v in fc:
            use[v] = use.get(v, 0) + 1
    links = placed_links(faces2d)
    for strict in (True, False):
        for q, qc in enumerate(faces2d):
            linked = [k for k in range(len(qc)) if (q, k) in links]
            if not linked:
                return None
            k = linked[-1]
            d1, d2 = use[qc[k]], use[qc[(k + 1) % len(qc)]]
            e = full_degree
            agree = (d1 == e and d2 == e) if strict else ((d1 > e and d2 > e) or (d1 < e and d2 < e))
            if agree:
                return q, k
    return None


def finish(name, vertices, faces, flat, seed_order, full_degree, table_of=lambda p: p):
    """Orders the faces so that the seed comes first, rotates 3D face 0 to the
    seed edge, and returns the net with its tables."""
    # Face 0 is numbered from the corner that makes its last linked edge
    # join two full vertices.
    root = seed_order[0]
    for turn in range(len(faces[root])):
        turned = dict(flat)
        turned[root] = flat[root][turn:] + flat[root][:turn]
        faces_turned = list(faces)
        faces_turned[root] = faces[root][turn:] + faces[root][:turn]
        vertices2d, faces2d = build_tables(vertices, faces_turned, turned, seed_order)
        seed = seed_face(faces2d, full_degree)
        if seed is not None and seed[0] == 0:
            break
    assert seed is not None and seed[0] == 0, (name, seed)
    faces3d = [list(faces_turned[f]) for f in seed_order]
    k = seed[1]
    # The binding lays placed corner k onto 3D corner 0 of face 0.
    faces3d[0] = faces3d[0][k:] + faces3d[0][:k]
    for fc in faces2d:
        assert signed_area([vertices2d[v] for v in fc]) > 0, name
    check_no_overlap([[vertices2d[v] for v in fc] for fc in faces2d])
    return Net(name, [table_of(v) for v in vertices], faces3d, faces2d, fit_unit_box(vertices2d))


def bfs_order(count, tree, root):
    order, frontier = [root], [root]
    while frontier:
        nxt = []
        for f in frontier:
            for parent, child in tree:
                if parent == f:
                    order.append(child)
                    nxt.append(child)
        frontier = nxt
    assert sorted(order) == list(range(count))
    return order


def adjacent(faces, f, g):
    return len(set(faces[f]) & set(faces[g])) == 2


# ---- The tetrahedron: the lists and the first three 2D vertices are given.
def tetrahedron():
    faces2d = [[2, 1, 0], [4, 3, 1], [2, 4, 1], [5, 4, 2]]
    faces3d = [[0, 4, 2], [2, 1, 0], [4, 0, 1], [2, 4, 1]]
    v = [(0.5, 0.0), (0.372868, 0.2202), (0.627132, 0.2202)]
    # The others by reflecting across the shared edges.
    def reflect(p, a, b):
        ex, ey = b[0] - a[0], b[1] - a[1]
        dx, dy = p[0] - a[0], p[1] - a[1]
        t = 2.0 * (dx * ex + dy * ey) / (ex * ex + ey * ey)
        return (a[0] + t * ex - dx, a[1] + t * ey - dy)
    v.append(None)
    v.append(None)
    v.append(None)
    v[4] = reflect(v[0], v[1], v[2])
    v[3] = reflect(v[2], v[1], v[4])
    v[5] = reflect(v[1], v[2], v[4])
    # Directions of the four corners, wound outward: entries 3 and 4 both
    # hold (1, -1, -1) before the mirror turn; entry 3 is not used.
    corners = [(1, 1, 1), (-1, 1, -1), (-1, -1, 1), (1, -1, -1)]
    used = [0, 1, 2, 4]
    for perm in permutations(corners):
        table = [None] * 5
        for e, c in zip(used, perm):
            table[e] = c
        table[3] = (1, -1, -1)
        if table[4] != (1, -1, -1):
            continue
        directions = [mirror_xy(p) for p in table]
        if all(outward(directions, f) == f for f in faces3d):
            break
    else:
        raise AssertionError("no outward assignment")
    for fc in faces2d:
        assert signed_area([v[i] for i in fc]) > 0
    return Net("Tetrahedron", [tuple(float(x) for x in p) for p in table], faces3d, faces2d, v)


def permutations(items):
    if len(items) <= 1:
        yield list(items)
        return
    for i in range(len(items)):
        for rest in permutations(items[:i] + items[i + 1:]):
            yield [items[i]] + rest


# ---- The cube: the horizontal cross of the cube-map input.
# Cells (column, row) of the cube-map faces and the direction at the cell
# point (u, v) in 0..1 (u to the right, v down), as the input reads them.
CUBE_CELLS = {
    'front': (1, 1), 'right': (2, 1), 'back': (3, 1), 'left': (0, 1), 'top': (1, 0), 'bottom': (1, 2)}


def cube_direction(face, u, v, turned=False):
    a, b = 2 * u - 1, 2 * v - 1
    if face == 'back':
        if turned:
            a, b = -a, -b
        return (a, -b, -1)
    return {'right': (-1, -b, -a), 'bottom': (-a, -1, -b), 'front': (-a, -b, 1),
            'left': (1, -b, a), 'top': (-a, 1, b)}[face]


def cube():
    # The cube's faces in their fixed order; face 4 is the reference face.
    order = ['front', 'left', 'top', 'right', 'back', 'bottom']
    corners = [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]

    def cross_faces(cells, turned_back):
        faces, flat = [], []
        for name in order:
            col, row = cells[name]
            # Counter-clockwise in the table's numbers: (0,0) (1,0) (1,1) (0,1).
            uv = [(0, 0), (1, 0), (1, 1), (0, 1)]
            faces.append([corners.index(tuple(int(round(c)) for c in
                                              cube_direction(name, u, v, turned_back))) for u, v in uv])
            flat.append([((col + u) * 0.25, (row + v) * 0.25) for u, v in uv])
        return faces, flat

    faces, flat = cross_faces(CUBE_CELLS, False)
    for f in faces:
        assert outward([tuple(map(float, c)) for c in corners], f) == f
    vertices2d, faces2d = build_tables(corners, faces, flat)
    seed = seed_face(faces2d, 3)
    assert seed is not None and seed[0] == 0
    k = seed[1]
    faces3d = [list(f) for f in faces]
    faces3d[0] = faces3d[0][k:] + faces3d[0][:k]
    table = [tuple(float(x) for x in mirror_xy(c)) for c in corners]
    horizontal = Net("Cube", table, faces3d, faces2d, vertices2d)

    # The vertical cross: the back face below the bottom face, turned; its
    # 2D vertices extend the cube's table.
    vcells = dict(CUBE_CELLS)
    vcells['back'] = (1, 3)
    vfaces, vflat = cross_faces(vcells, True)
    back = order.index('back')
    assert all(vfaces[i] == faces[i] for i in range(6) if i != back)
    assert sorted(vfaces[back]) == sorted(faces[back])
    vertices2d_v = list(vertices2d)
    faces2d_v = []
    for f, pts in zip(vfaces, vflat):
        corners2d = []
        for v, p in zip(f, pts):
            found = [i for i, q in enumerate(vertices2d_v) if math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-9]
            if found:
                corners2d.append(found[0])
            else:
                vertices2d_v.append(p)
                corners2d.append(len(vertices2d_v) - 1)
        faces2d_v.append(corners2d)
    seed = seed_face(faces2d_v, 3)
    assert seed == (0, k), seed
    for fc in faces2d_v:
        assert signed_area([vertices2d_v[v] for v in fc]) > 0
    check_no_overlap([[vertices2d_v[v] for v in fc] for fc in faces2d_v])
    vertical = Net("VerticalCross", table, faces3d, faces2d_v, vertices2d_v)
    return horizontal, vertical


# ---- The octahedron: poles up and down, the equator through +z and +x.
def octahedron():
    vertices = [(0.0, 1.0, 0.0), (0.0, 0.0, 1.0), (1.0, 0.0, 0.0), (0.0, 0.0, -1.0), (-1.0, 0.0, 0.0),
                (0.0, -1.0, 0.0)]
    faces = []
    for i in range(4):
        faces.append(outward(vertices, [0, 1 + i, 1 + (i + 1) % 4]))
    for i in range(4):
        faces.append(outward(vertices, [5, 1 + i, 1 + (i + 1) % 4]))
    # A strip of six faces with one more face on either side.
    tree = [(1, 0), (1, 5), (5, 6), (6, 7), (7, 3), (6, 2), (0, 4)]
    root = 6
    flat = unfold(vertices, faces, [(p, c) for p, c in tree_from(tree, root)], root, 0.0)
    order = bfs_order(8, tree_from(tree, root), root)
    return finish("Octahedron", vertices, faces, rotate_flat(flat, faces, root), order, 4, mirror_xy)


def tree_from(edges, root):
    """The undirected tree edges as (parent, child) pairs, breadth first from root."""
    out, seen, frontier = [], {root}, [root]
    while frontier:
        nxt = []
        for f in frontier:
            for a, b in edges:
                for p, c in ((a, b), (b, a)):
                    if p == f and c not in seen:
                        seen.add(c)
                        out.append((p, c))
                        nxt.append(c)
        frontier = nxt
    return out


def rotate_flat(flat, faces, root):
    """Turns the whole net so that the root's first edge is level."""
    a, b = flat[root][0], flat[root][1]
    ang = -math.atan2(b[1] - a[1], b[0] - a[0])
    c, s = math.cos(ang), math.sin(ang)
    return {f: [(c * x - s * y, s * x + c * y) for x, y in pts] for f, pts in flat.items()}


# ---- The icosahedron: two vertices on the y axis (the poles), the others in
# two rings of five.
def icosahedron_solid():
    vertices = [(0.0, 1.0, 0.0)]
    ring = math.atan(0.5)
    for i in range(5):
        a = 2 * math.pi * i / 5
        vertices.append((math.cos(ring) * math.sin(a), math.sin(ring), math.cos(ring) * math.cos(a)))
    for i in range(5):
        a = 2 * math.pi * (i + 0.5) / 5
        vertices.append((math.cos(ring) * math.sin(a), -math.sin(ring), math.cos(ring) * math.cos(a)))
    vertices.append((0.0, -1.0, 0.0))
    faces = []
    for i in range(5):
        faces.append(outward(vertices, [0, 1 + i, 1 + (i + 1) % 5]))           # caps around the north
    for i in range(5):
        faces.append(outward(vertices, [1 + i, 1 + (i + 1) % 5, 6 + i]))       # upper band
    for i in range(5):
        faces.append(outward(vertices, [6 + i, 6 + (i + 1) % 5, 1 + (i + 1) % 5]))  # lower band
    for i in range(5):
        faces.append(outward(vertices, [11, 6 + i, 6 + (i + 1) % 5]))          # caps around the south
    return vertices, faces


def icosahedron_tree(faces):
    # The band as one strip (upper 0, lower 0, upper 1, ...), a cap on each
    # band face.
    edges = []
    for i in range(5):
        edges.append((5 + i, 10 + i))
        if i < 4:
            edges.append((10 + i, 5 + i + 1))
        edges.append((5 + i, i))
        edges.append((10 + i, 15 + i))
    for a, b in edges:
        assert adjacent(faces, a, b)
    return edges


def icomap():
    vertices, faces = icosahedron_solid()
    edges = icosahedron_tree(faces)
    # Rooted at a lower band face in the middle of the strip, whose corners
    # are all full in the flat net.
    root = 12
    tree = tree_from(edges, root)
    flat = unfold(vertices, faces, tree, root, 0.0)
    flat = level_band(flat, faces)
    order = bfs_order(20, tree, root)
    return finish("Icomap", vertices, faces, flat, order, 5), order


def level_band(flat, faces):
    """Turns the net so that the band runs along x, the north caps on top
    (smaller y)."""
    a = flat[5][faces[5].index(1)]
    b = flat[9][faces[9].index(5)]
    ang = -math.atan2(b[1] - a[1], b[0] - a[0])
    c, s = math.cos(ang), math.sin(ang)
    out = {f: [(c * x - s * y, s * x + c * y) for x, y in pts] for f, pts in flat.items()}
    north = out[0][faces[0].index(0)]
    south = out[15][faces[15].index(11)]
    if north[1] > south[1]:
        # Turn half round so that the north lies at smaller y.
        out = {f: [(-x, -y) for x, y in pts] for f, pts in out.items()}
    return out


def icosahedron(order):
    """The icosahedron output's net: the icomap's strip mirrored, so that its
    caps lean the other way; it shares the icomap's 3D tables."""
    vertices, faces = icosahedron_solid()
    edges = icosahedron_tree(faces)
    tree = tree_from(edges, 12)
    flat = level_band(unfold(vertices, faces, tree, 12, 0.0), faces)
    # Mirrored in x, with every corner list reversed to stay counter-clockwise.
    mirrored = {f: [(-x, y) for x, y in pts] for f, pts in flat.items()}
    rev_faces = [list(reversed(f)) for f in faces]
    rev_flat = {f: list(reversed(pts)) for f, pts in mirrored.items()}
    vertices2d, faces2d_rev = build_tables(vertices, rev_faces, rev_flat, order)
    # Back to the shared 3D corner order: the flat face lists each corner in
    # the 3D order reversed; keep its own counter-clockwise order.
    for fc in faces2d_rev:
        assert signed_area([vertices2d[v] for v in fc]) > 0
    check_no_overlap([[vertices2d[v] for v in fc] for fc in faces2d_rev])
    assert seed_face(faces2d_rev, 5) is not None
    return fit_unit_box(vertices2d), faces2d_rev


# ---- The dodecahedron: two flowers of six faces joined petal to petal.
def dodecahedron():
    vertices = []
    for x in (-1, 1):
        for y in (-1, 1):
            for z in (-1, 1):
                vertices.append((float(x), float(y), float(z)))
    for a in (-1, 1):
        for b in (-1, 1):
            vertices.append((0.0, a / PHI, b * PHI))
            vertices.append((a / PHI, b * PHI, 0.0))
            vertices.append((b * PHI, 0.0, a / PHI))
    faces = faces_of_convex_hull(vertices, 5)
    assert len(faces) == 12
    # Fixed order: by the face centre's height, then round the y axis.
    def key(f):
        c = scale(tuple(map(sum, zip(*[vertices[v] for v in f]))), 0.2)
        return (-round(c[1], 6), round(math.atan2(c[0], c[2]), 6))
    faces.sort(key=key)
    top = 0
    upper = [f for f in range(12) if adjacent(faces, top, f)]
    bottom = 11
    lower = [f for f in range(12) if adjacent(faces, bottom, f)]
    link = next((a, b) for a in upper for b in lower if adjacent(faces, a, b))
    edges = [(top, f) for f in upper] + [link, (link[1], bottom)] + \
            [(bottom, f) for f in lower if f != link[1]]
    tree = tree_from(edges, top)
    flat = rotate_flat(unfold(vertices, faces, tree, top, 0.0), faces, top)
    order = bfs_order(12, tree, top)
    return finish("Dodecahedron", vertices, faces, flat, order, 3)


# ---- The box: the three faces of a cube around one corner, seen along the
# corner's diagonal; every 2D vertex is the isometric image of its 3D vertex.
def box():
    corners = [(x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    # The drawn corner (1, 1, 1) is the last entry, so the 2D count is 8.
    def iso(p):
        # Screen axes of a view from the centre into the corner (1, 1, 1),
        # with the handedness of the rectilinear output: right and down.
        right = unit((-1.0, 0.0, 1.0))
        down = unit((1.0, -2.0, 1.0))
        return (dot(p, right), dot(p, down))
    faces = [[7, 3, 1, 5], [7, 6, 2, 3], [7, 5, 4, 6]]
    pts = [iso(c) for c in corners]
    for f in faces:
        a = signed_area([pts[v] for v in f])
        assert abs(a) > 1e-9
    # Counter-clockwise in the table's numbers.
    faces = [f if signed_area([pts[v] for v in f]) > 0 else [f[0]] + list(reversed(f[1:])) for f in faces]
    return Net("Box", [tuple(float(x) for x in c) for c in corners], None, faces, fit_unit_box(pts))


# ---- The pillow: a flat triangle in the plane z = 1, its front (seen from
# +z) and its back (seen from -z) each fanned from the centre; the centre is
# held twice, once for each side. No output selects it.
def pillow():
    rim = [(math.sin(2 * math.pi * i / 3), math.cos(2 * math.pi * i / 3), 1.0) for i in range(3)]
    vertices = rim + [(0.0, 0.0, 1.0), (0.0, 0.0, 1.0)]
    front = [[1, 0, 3], [2, 1, 3], [0, 2, 3]]
    back = [[0, 1, 4], [1, 2, 4], [2, 0, 4]]
    faces = front + back
    # The front lies as it is; the back, seen from -z (x mirrored), is hinged
    # on the rim edge 0-1.
    flat = {i: [(vertices[v][0], vertices[v][1]) for v in f] for i, f in enumerate(front)}
    local = [(-p[0], p[1]) for p in vertices]
    local[3] = None
    ends = place_on([local[0], local[1]], 0, 1, (vertices[0][0], vertices[0][1]), (vertices[1][0], vertices[1][1]))
    def hinge(p):
        # The rigid motion that took the local rim 0-1 onto the front's.
        a, b = local[0], local[1]
        ang = math.atan2(ends[1][1] - ends[0][1], ends[1][0] - ends[0][0]) - math.atan2(b[1] - a[1], b[0] - a[0])
        c, s = math.cos(ang), math.sin(ang)
        x, y = p[0] - a[0], p[1] - a[1]
        return (ends[0][0] + c * x - s * y, ends[0][1] + s * x + c * y)
    for i, f in enumerate(back):
        flat[3 + i] = [hinge(local[v]) for v in f]
    for pts in flat.values():
        assert signed_area(pts) > 0
    vertices2d, faces2d = build_tables(vertices, faces, flat)
    check_no_overlap([[vertices2d[v] for v in fc] for fc in faces2d])
    return Net("Pillow", [mirror_xy(v) for v in vertices], [list(f) for f in faces], faces2d,
               fit_unit_box(vertices2d))


# ---- Archimedean and Catalan solids --------------------------------------
def even_perms(t):
    a, b, c = t
    return [(a, b, c), (b, c, a), (c, a, b)]


def odd_perms(t):
    a, b, c = t
    return [(b, a, c), (a, c, b), (c, b, a)]


def all_signs(t):
    return [tuple(x * s for x, s in zip(t, signs)) for signs in
            [(a, b, c) for a in (1, -1) for b in (1, -1) for c in (1, -1)]]


def distinct(points):
    out = []
    for p in points:
        p = tuple(float(x) + 0.0 for x in p)
        if not any(norm(sub(p, q)) < 1e-9 for q in out):
            out.append(p)
    return out


def even_perm_points(*triples):
    return distinct([p for t in triples for q in even_perms(t) for p in all_signs(q)])


def uniform_hull(vertices):
    """The faces of a convex solid whose edges all have one length, each
    wound counter-clockwise seen from outside."""
    n = len(vertices)
    edge = min(norm(sub(vertices[i], vertices[j])) for i in range(n) for j in range(i + 1, n))
    near = {i: [j for j in range(n) if j != i and abs(norm(sub(vertices[i], vertices[j])) - edge) < 1e-6 * edge]
            for i in range(n)}
    faces, seen = [], set()
    for i in range(n):
        for a in range(len(near[i])):
            for b in range(a + 1, len(near[i])):
                j, k = near[i][a], near[i][b]
                nrm = cross(sub(vertices[j], vertices[i]), sub(vertices[k], vertices[i]))
                if norm(nrm) < 1e-9:
                    continue
                nrm = unit(nrm)
                d = dot(nrm, vertices[i])
                if d < 0:
                    nrm, d = scale(nrm, -1.0), -d
                if any(dot(nrm, v) > d + 1e-9 for v in vertices):
                    continue
                on = [v for v in range(n) if abs(dot(nrm, vertices[v]) - d) < 1e-9]
                if tuple(sorted(on)) in seen:
                    continue
                seen.add(tuple(sorted(on)))
                centre = scale(tuple(map(sum, zip(*[vertices[v] for v in on]))), 1.0 / len(on))
                e1 = unit(sub(vertices[on[0]], centre))
                e2 = cross(nrm, e1)
                on.sort(key=lambda v: math.atan2(dot(sub(vertices[v], centre), e2),
                                                 dot(sub(vertices[v], centre), e1)))
                faces.append(on)
    return faces


def dual_solid(vertices, faces):
    """The polar reciprocal: a vertex for each face (its plane's pole), a face
    for each vertex (the poles of the faces round it, in order)."""
    poles = []
    for f in faces:
        nrm = (0.0, 0.0, 0.0)
        for i in range(len(f)):
            nrm = add(nrm, cross(vertices[f[i]], vertices[f[(i + 1) % len(f)]]))
        nrm = unit(nrm)
        poles.append(scale(nrm, 1.0 / dot(nrm, vertices[f[0]])))
    dual_faces = []
    for v in range(len(vertices)):
        around = [i for i, f in enumerate(faces) if v in f]
        ring = [around[0]]
        while len(ring) < len(around):
            f = faces[ring[-1]]
            w = f[(f.index(v) - 1) % len(f)]
            ring.append(next(g for g in around if g not in ring and
                             faces[g][(faces[g].index(v) + 1) % len(faces[g])] == w))
        dual_faces.append(outward(poles, ring))
    return poles, dual_faces


def turn_fivefold_up(points):
    """The solid turned about x so that its five-fold axis through
    (0, 1, phi) becomes the y axis (the poles of the sphere)."""
    a = math.atan2(PHI, 1.0)
    c, s = math.cos(a), math.sin(a)
    return [(x, c * y + s * z, -s * y + c * z) for x, y, z in points]


def cuboctahedron_points():
    return even_perm_points((1, 1, 0))


def rhombicuboctahedron_points():
    return even_perm_points((1, 1, 1 + math.sqrt(2.0)))


def truncated_icosahedron_points():
    return turn_fivefold_up(even_perm_points((0, 1, 3 * PHI), (1, 2 + PHI, 2 * PHI), (PHI, 2, 2 * PHI + 1)))


def icosidodecahedron_points():
    return even_perm_points((0, 0, PHI), (0.5, PHI / 2, PHI * PHI / 2))


def rhombicosidodecahedron_points():
    return turn_fivefold_up(even_perm_points((1, 1, PHI ** 3), (PHI ** 2, PHI, 2 * PHI), (2 + PHI, 0, PHI ** 2)))


def snub_cube_points():
    """The snub cube of one hand: the even permutations of (1, 1/t, t) with an
    even number of minus signs and the odd permutations with an odd number,
    t the tribonacci constant."""
    t = (1 + (19 + 3 * math.sqrt(33)) ** (1 / 3) + (19 - 3 * math.sqrt(33)) ** (1 / 3)) / 3
    out = []
    for signs in [(a, b, c) for a in (1, -1) for b in (1, -1) for c in (1, -1)]:
        perms = even_perms((1, 1 / t, t)) if signs.count(-1) % 2 == 0 else odd_perms((1, 1 / t, t))
        out.extend(tuple(x * s for x, s in zip(q, signs)) for q in perms)
    return distinct(out)


# ---- Unfolding a solid along a tree of faces ---------------------------------
def edge_links(faces):
    """(f, k) -> (g, m): the face across edge k of f and its corner on the
    edge's start vertex."""
    where = {}
    for g, fg in enumerate(faces):
        for m in range(len(fg)):
            where[(fg[m], fg[(m + 1) % len(fg)])] = (g, m)
    links = {}
    for f, ff in enumerate(faces):
        for k in range(len(ff)):
            a, b = ff[k], ff[(k + 1) % len(ff)]
            if (b, a) in where:
                g, m = where[(b, a)]
                links[(f, k)] = (g, (m + 1) % len(faces[g]))
    return links


def steepest_edge_cuts(vertices, faces, c):
    """Every vertex but the highest along c cut along its steepest edge
    upwards: the cuts span the vertices, so the uncut edges hold the faces
    together in one tree."""
    near = {}
    for f in faces:
        for i in range(len(f)):
            a, b = f[i], f[(i + 1) % len(f)]
            near.setdefault(a, set()).add(b)
            near.setdefault(b, set()).add(a)
    top = max(near, key=lambda v: dot(c, vertices[v]))
    cuts = set()
    for v in sorted(near):
        if v != top:
            w = max(sorted(near[v]), key=lambda w: dot(c, sub(vertices[w], vertices[v])) / norm(sub(vertices[w], vertices[v])))
            cuts.add(frozenset((v, w)))
    return cuts


def glued_pairs(faces, cuts):
    links = edge_links(faces)
    pairs = set()
    for (f, k), (g, m) in links.items():
        if f < g and frozenset((faces[f][k], faces[f][(k + 1) % len(faces[f])])) not in cuts:
            pairs.add((f, g))
    return pairs


def breadth_first(pairs, root):
    near = {}
    for a, b in pairs:
        near.setdefault(a, []).append(b)
        near.setdefault(b, []).append(a)
    order, tree, seen, frontier = [root], [], {root}, [root]
    while frontier:
        nxt = []
        for f in frontier:
            for g in sorted(near.get(f, [])):
                if g not in seen:
                    seen.add(g)
                    tree.append((f, g))
                    order.append(g)
                    nxt.append(g)
        frontier = nxt
    return order, tree


def unfold_piece(vertices, faces, root, tree):
    """Flat corners of the faces of one piece: the root flattened, each child
    hinged on the edge it shares with its parent (tree in parent-first order)."""
    flat = {root: flatten(vertices, faces[root])}
    for parent, child in tree:
        pf, cf = faces[parent], faces[child]
        a, b = [v for v in pf if v in cf]
        flat[child] = place_on(flatten(vertices, cf), cf.index(a), cf.index(b),
                               flat[parent][pf.index(a)], flat[parent][pf.index(b)])
    return flat


def ear_triangles(poly):
    """A simple counter-clockwise polygon cut into triangles."""
    pts = list(poly)
    out = []

    def turn(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    while len(pts) > 3:
        for i in range(len(pts)):
            a, b, c = pts[i - 1], pts[i], pts[(i + 1) % len(pts)]
            if turn(a, b, c) > 1e-12 and not any(
                    turn(a, b, p) > 1e-12 and turn(b, c, p) > 1e-12 and turn(c, a, p) > 1e-12
                    for p in pts if p not in (a, b, c)):
                out.append((a, b, c))
                del pts[i]
                break
        else:
            raise AssertionError("no ear")
    out.append(tuple(pts))
    return out


def convex_apart(a, b):
    """Some edge direction of either convex polygon separates them (touching
    counts as apart)."""
    for poly in (a, b):
        for i in range(len(poly)):
            p, q = poly[i], poly[(i + 1) % len(poly)]
            nx, ny = q[1] - p[1], p[0] - q[0]
            length = math.hypot(nx, ny)
            pa = [(v[0] * nx + v[1] * ny) / length for v in a]
            pb = [(v[0] * nx + v[1] * ny) / length for v in b]
            if max(pa) <= min(pb) + 1e-7 or max(pb) <= min(pa) + 1e-7:
                return True
    return False


def polygons_overlap(polys):
    """Whether the interiors of any two of the simple polygons meet."""
    tris = [ear_triangles(p) for p in polys]
    boxes = [(min(p[0] for p in q), max(p[0] for p in q), min(p[1] for p in q), max(p[1] for p in q)) for q in polys]
    for i in range(len(polys)):
        for j in range(i + 1, len(polys)):
            A, B = boxes[i], boxes[j]
            if A[1] < B[0] or B[1] < A[0] or A[3] < B[2] or B[3] < A[2]:
                continue
            if any(not convex_apart(list(s), list(t)) for s in tris[i] for t in tris[j]):
                return True
    return False


def turn_points(points, angle):
    c, s = math.cos(angle), math.sin(angle)
    return [(c * x - s * y, s * x + c * y) for x, y in points]


def smallest_box_angle(points):
    """The turn (in half-degree steps) that gives the points the box of least
    area, with its long side across."""
    best = None
    for i in range(360):
        a = math.radians(i * 0.5)
        pts = turn_points(points, a)
        w = max(p[0] for p in pts) - min(p[0] for p in pts)
        h = max(p[1] for p in pts) - min(p[1] for p in pts)
        if best is None or w * h < best[0] - 1e-12:
            best = (w * h, a + (math.pi / 2 if h > w else 0.0))
    return best


def spread_directions(count):
    """Directions spread evenly over the sphere (a Fibonacci lattice)."""
    out = []
    for i in range(count):
        y = 1 - 2 * (i + 0.5) / count
        r = math.sqrt(1 - y * y)
        a = i * math.pi * (3 - math.sqrt(5))
        out.append((r * math.cos(a), y, r * math.sin(a)))
    return out


# ---- What the plug-in's binding finds ---------------------------------------
def corner_angles(points):
    out = []
    for k in range(len(points)):
        cur, prev, nxt = points[k], points[k - 1], points[(k + 1) % len(points)]
        a = [p - c for p, c in zip(prev, cur)]
        b = [p - c for p, c in zip(nxt, cur)]
        d = sum(x * y for x, y in zip(a, b)) / math.sqrt(sum(x * x for x in a) * sum(y * y for y in b))
        out.append(math.acos(max(-1.0, min(1.0, d))))
    return out


def link_faces(faces):
    """Neighbour and neighbour corner of every edge, as the plug-in links
    placed and solid faces (a later match overwrites an earlier one)."""
    nbr = [[-1] * len(f) for f in faces]
    nbc = [[-1] * len(f) for f in faces]
    for f, ff in enumerate(faces):
        m = len(ff)
        for k in range(m):
            if nbr[f][k] != -1:
                continue
            for g in range(f + 1, len(faces)):
                fg = faces[g]
                for kk in range(len(fg)):
                    back = (kk - 1) % len(fg)
                    if fg[kk] == ff[k] and fg[back] == ff[(k + 1) % m]:
                        nbr[f][k], nbc[f][k] = g, kk
                        nbr[g][back], nbc[g][back] = f, (k + 1) % m
    return nbr, nbc


class Binding:
    """The binding of a built-in net's placed faces to its 3D faces, as the
    plug-in computes it: solid face and corner offset of each placed face."""

    def __init__(self, v2, f2, v3, f3):
        self.f2, self.f3 = f2, f3
        self.pn, self.pc = link_faces(f2)
        self.sn, self.sc = link_faces(f3)
        self.a2 = [corner_angles([v2[i] for i in f]) for f in f2]
        self.a3 = [corner_angles([v3[i] for i in f]) for f in f3]
        self.use2, self.use3 = {}, {}
        for f in f2:
            for v in f:
                self.use2[v] = self.use2.get(v, 0) + 1
        for f in f3:
            for v in f:
                self.use3[v] = self.use3.get(v, 0) + 1
        self.solid = [None] * len(f2)
        self.offset = [None] * len(f2)
        self.mismatch = False

    def congruent(self, q, a, s, b):
        m = len(self.f2[q])
        return m == len(self.f3[s]) and all(
            abs(self.a2[q][(a + i) % m] - self.a3[s][(b + i) % m]) < 0.0025 for i in range(m))

    def bind(self, q, a, s, b):
        m = len(self.f2[q])
        self.solid[q], self.offset[q] = s, (m - a + b) % m
        if not self.congruent(q, a, s, b):
            self.mismatch = True

    def propagate(self, q):
        stack = [(q, 0)]
        while stack:
            q, k = stack.pop()
            m = len(self.f2[q])
            while k < m:
                p = self.pn[q][k]
                if p != -1 and self.solid[p] is None:
                    c = (self.offset[q] + k) % m
                    g = self.sn[self.solid[q]][c]
                    if g != -1:
                        self.bind(p, self.pc[q][k], g, self.sc[self.solid[q]][c])
                        stack += [(q, k + 1), (p, 0)]
                        break
                k += 1

    def seed_search(self, shape):
        """The general seed search; shape 12 then takes its fixed seed."""
        f2, f3 = self.f2, self.f3
        most = max(len(f) for f in f2)
        for strict in (True, False):
            for q in range(len(f2)):
                m = len(f2[q])
                linked = [e for e in range(m) if self.pn[q][e] != -1]
                if not linked:
                    return False
                k = linked[-1]
                p, pc = self.pn[q][k], self.pc[q][k]
                s = next((f for f in range(len(f3)) if len(f3[f]) == m), None)
                if s is None:
                    return False
                s = {68: 1, 23: 5}.get(shape, s)
                d1, d2 = self.use2[f2[q][k]], self.use2[f2[q][(k + 1) % m]]
                found = None
                for c in range(len(f3[s])):
                    h = self.sn[s][c]
                    if h == -1 or len(f2[p]) != len(f3[h]):
                        continue
                    e1, e2 = self.use3[f3[s][c]], self.use3[f3[s][(c + 1) % len(f3[s])]]
                    agree = (d1 == e1 and d2 == e2) if strict else ((d1 > e1 and d2 > e2) or (d1 < e1 and d2 < e2))
                    if agree and self.congruent(q, k, s, c) and self.congruent(p, pc, h, self.sc[s][c]):
                        found = (h, c)
                        break
                if m < most or found is None:
                    continue
                h, c = found
                if shape == 12:
                    q, k, s, c = 0, 0, 5, 3
                    p, pc, h = self.pn[0][0], self.pc[0][0], self.sn[5][3]
                self.bind(q, k, s, c)
                self.bind(p, pc, h, self.sc[s][c])
                self.propagate(q)
                self.propagate(p)
                return True
        return False


# ---- One-piece nets of convex solids ---------------------------------------
def one_piece_net(name, vertices, faces, shape, table_of, tries=120):
    """The steepest-edge unfolding (over a fixed spread of directions) that
    fills its smallest box best, numbered so that the plug-in's binding
    seeds at placed face 0 and lays face i of the 2D list over face i of the
    3D list (shape 12's fixed seed lays placed face 0 over 3D face 5 and
    placed face 5 over 3D face 0)."""
    most = max(len(f) for f in faces)
    area = sum(abs(signed_area(flatten(vertices, f))) for f in faces)
    candidates = []
    for c in spread_directions(tries):
        cuts = steepest_edge_cuts(vertices, faces, c)
        pairs = glued_pairs(faces, cuts)
        order, tree = breadth_first(pairs, 0)
        if len(pairs) != len(faces) - 1 or len(order) != len(faces):
            continue
        flat = unfold_piece(vertices, faces, 0, tree)
        if polygons_overlap([flat[f] for f in range(len(faces))]):
            continue
        box, angle = smallest_box_angle([p for f in flat.values() for p in f])
        candidates.append((area / box, cuts, pairs, angle))
    candidates.sort(key=lambda t: -t[0])
    for _, cuts, pairs, angle in candidates:
        once = {}
        for e in cuts:
            for v in e:
                once[v] = once.get(v, 0) + 1
        glued = {frozenset(set(faces[f]) & set(faces[g])) for f, g in pairs}
        for root in range(len(faces)):
            f = faces[root]
            for k in range(len(f) if len(f) == most else 0):
                edge = frozenset((f[k], f[(k + 1) % len(f)]))
                if edge not in glued:
                    continue
                # The seed edge joins two vertices whole in the flat net;
                # the fixed seed of shape 12 only needs a glued edge 0.
                if shape != 12 and (once[f[k]] != 1 or once[f[(k + 1) % len(f)]] != 1):
                    continue
                first = k if shape == 12 else (k + 1) % len(f)
                fs = list(faces)
                fs[root] = f[first:] + f[:first]
                order, tree = breadth_first(pairs, root)
                flat = {g: turn_points(ps, angle) for g, ps in unfold_piece(vertices, fs, root, tree).items()}
                v2, f2 = build_tables(vertices, fs, flat, order)
                v2 = fit_unit_box(v2)
                f3 = [list(fs[g]) for g in order]
                expect = list(range(len(f3)))
                if shape == 12:
                    f3[0], f3[5] = f3[5], [f3[0][(j - 3) % len(f3[0])] for j in range(len(f3[0]))]
                    expect[0], expect[5] = 5, 0
                else:
                    f3[0] = f3[0][-1:] + f3[0][:-1]
                v3 = [table_of(p) for p in vertices]
                binding = Binding(v2, f2, v3, f3)
                if not binding.seed_search(shape) or binding.solid != expect or binding.mismatch:
                    continue
                for fc in f2:
                    assert signed_area([v2[v] for v in fc]) > 0, name
                return Net(name, v3, f3, f2, v2)
    raise AssertionError("no net of " + name)


# ---- Star polyhedra and compounds, seen from their centre --------------------
def plane_frame(vertices, face):
    nrm = (0.0, 0.0, 0.0)
    for i in range(len(face)):
        nrm = add(nrm, cross(vertices[face[i]], vertices[face[(i + 1) % len(face)]]))
    nrm = unit(nrm)
    origin = vertices[face[0]]
    e1 = unit(sub(vertices[face[1]], origin))
    e2 = cross(nrm, e1)
    poly = [(dot(sub(vertices[v], origin), e1), dot(sub(vertices[v], origin), e2)) for v in face]
    return nrm, origin, e1, e2, poly


def winds_round(q, poly):
    w = 0.0
    for i in range(len(poly)):
        a, b = poly[i], poly[(i + 1) % len(poly)]
        w += math.atan2((a[0] - q[0]) * (b[1] - q[1]) - (a[1] - q[1]) * (b[0] - q[0]),
                        (a[0] - q[0]) * (b[0] - q[0]) + (a[1] - q[1]) * (b[1] - q[1]))
    return abs(w) > 1.0


def radial_envelope(vertices, faces):
    """The surface a net of directions shows for a solid whose faces cross
    (star polygons and compounds): for every direction from the centre the
    outermost face point. Each face's part of it is cut out in the face's
    plane along the face's edges and its lines of intersection with the
    other face planes; a segment of that arrangement is an edge of the part
    where one side is outermost and the other is not. Returns the points
    and the parts, wound counter-clockwise seen from outside."""
    frames = [plane_frame(vertices, f) for f in faces]

    def outermost(p, own):
        for g, (nrm, origin, e1, e2, poly) in enumerate(frames):
            den = dot(nrm, p)
            if g == own or abs(den) < 1e-12:
                continue
            t = dot(nrm, origin) / den
            if t > 1 + 1e-9:
                x = scale(p, t)
                if winds_round((dot(sub(x, origin), e1), dot(sub(x, origin), e2)), poly):
                    return False
        return True

    parts = []
    for fi, face in enumerate(faces):
        nrm, origin, e1, e2, poly = frames[fi]
        lines = [(poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly))]
        for gi, g in enumerate(faces):
            if gi == fi:
                continue
            pts = []
            for i in range(len(g)):
                p, q = vertices[g[i]], vertices[g[(i + 1) % len(g)]]
                dp, dq = dot(sub(p, origin), nrm), dot(sub(q, origin), nrm)
                if abs(dp) < 1e-9:
                    pts.append(p)
                if (dp > 1e-9 and dq < -1e-9) or (dp < -1e-9 and dq > 1e-9):
                    pts.append(add(p, scale(sub(q, p), dp / (dp - dq))))
            flat = sorted({(round(dot(sub(p, origin), e1), 12), round(dot(sub(p, origin), e2), 12)) for p in pts})
            if len(flat) >= 2:
                lines.append((flat[0], flat[-1]))
        known = {}

        def shown(q):
            key = (round(q[0], 9), round(q[1], 9))
            if key not in known:
                known[key] = winds_round(q, poly) and outermost(add(origin, add(scale(e1, q[0]), scale(e2, q[1]))), fi)
            return known[key]
        segments = []
        for p, q in lines:
            ts = set()
            for c, d in lines:
                den = (q[0] - p[0]) * (d[1] - c[1]) - (q[1] - p[1]) * (d[0] - c[0])
                if abs(den) > 1e-12:
                    ts.add(round(((c[0] - p[0]) * (d[1] - c[1]) - (c[1] - p[1]) * (d[0] - c[0])) / den, 12))
            ts = sorted(ts)
            for t0, t1 in zip(ts, ts[1:]):
                if t1 - t0 < 1e-9:
                    continue
                s0 = (p[0] + (q[0] - p[0]) * t0, p[1] + (q[1] - p[1]) * t0)
                s1 = (p[0] + (q[0] - p[0]) * t1, p[1] + (q[1] - p[1]) * t1)
                mx, my = (s0[0] + s1[0]) / 2, (s0[1] + s1[1]) / 2
                dx, dy = s1[0] - s0[0], s1[1] - s0[1]
                length = math.hypot(dx, dy)
                left = shown((mx - dy / length * 1e-7, my + dx / length * 1e-7))
                right = shown((mx + dy / length * 1e-7, my - dx / length * 1e-7))
                if left != right:
                    segments.append((s0, s1) if left else (s1, s0))
        ids = []

        def point_id(p):
            for i, q in enumerate(ids):
                if math.hypot(p[0] - q[0], p[1] - q[1]) < 1e-7:
                    return i
            ids.append(p)
            return len(ids) - 1
        following = {}
        for p, q in segments:
            i, j = point_id(p), point_id(q)
            if i != j:
                assert following.get(i, j) == j
                following[i] = j
        used = set()
        for start in sorted(following):
            if start in used:
                continue
            loop, cur = [], start
            while cur not in used:
                used.add(cur)
                loop.append(ids[cur])
                cur = following[cur]
            corners = [p1 for p0, p1, p2 in zip(loop[-1:] + loop[:-1], loop, loop[1:] + loop[:1])
                       if abs((p1[0] - p0[0]) * (p2[1] - p1[1]) - (p1[1] - p0[1]) * (p2[0] - p1[0])) > 1e-9]
            parts.append([add(origin, add(scale(e1, q[0]), scale(e2, q[1]))) for q in corners])
    points, out = [], []
    for part in parts:
        face = []
        for p in part:
            found = next((i for i, q in enumerate(points) if norm(sub(p, q)) < 1e-7), None)
            if found is None:
                points.append(p)
                found = len(points) - 1
            face.append(found)
        out.append(outward(points, face))
    return points, out


def icosidodecahedral_points():
    """The 30 vertices shared by the icosidodecahedron, the dodecadodecahedron
    and the great icosidodecahedron (five-fold axis through (0, 1, phi))."""
    return icosidodecahedron_points()


def regular_rings(points, corners, side, step):
    """Every regular polygon of the given corner count and side among the
    points, its corners taken in steps of one (a polygon) or two (a star)."""
    out = []
    n = len(points)
    for c in combinations(range(n), corners):
        nrm = cross(sub(points[c[1]], points[c[0]]), sub(points[c[2]], points[c[0]]))
        if norm(nrm) < 1e-9 or any(abs(dot(nrm, sub(points[p], points[c[0]]))) > 1e-9 for p in c):
            continue
        d = sorted(norm(sub(points[a], points[b])) for a, b in combinations(c, 2))
        if any(abs(x - side) > 1e-6 for x in d[:corners]) or \
                (corners == 5 and any(abs(x - side * PHI) > 1e-6 for x in d[corners:])):
            continue
        centre = scale(tuple(map(sum, zip(*[points[i] for i in c]))), 1.0 / corners)
        e1 = unit(sub(points[c[0]], centre))
        e2 = cross(unit(centre), e1)
        ring = sorted(c, key=lambda i: math.atan2(dot(sub(points[i], centre), e2), dot(sub(points[i], centre), e1)))
        out.append([ring[(j * step) % corners] for j in range(corners)])
    return out


def combinations(items, k):
    items = list(items)
    if k == 0:
        yield ()
        return
    for i in range(len(items) - k + 1):
        for rest in combinations(items[i + 1:], k - 1):
            yield (items[i],) + rest


def compound_of_five_tetrahedra():
    """Five regular tetrahedra on the dodecahedron's vertices, of one hand."""
    points = [(float(x), float(y), float(z)) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1)]
    for a in (-1, 1):
        for b in (-1, 1):
            points += [(0.0, a / PHI, b * PHI), (a / PHI, b * PHI, 0.0), (b * PHI, 0.0, a / PHI)]
    edge = 2 * math.sqrt(2.0)
    tets = [c for c in combinations(range(20), 4)
            if all(abs(norm(sub(points[i], points[j])) - edge) < 1e-9 for i, j in combinations(c, 2))]
    chosen = next(c for c in combinations(tets, 5) if len({v for t in c for v in t}) == 20)
    faces = [outward(points, [t[i] for i in range(4) if i != drop]) for t in chosen for drop in range(4)]
    return points, faces


def lay_out_pieces(flats, columns):
    """Each piece turned to its smallest box, long side across, and the
    pieces set in a grid of equal cells, row by row, far enough apart that
    glue tabs of the default height (a sixth of their edge) stay clear of
    the next piece's."""
    moved, boxes = [], []
    for flat in flats:
        _, angle = smallest_box_angle([p for f in sorted(flat) for p in flat[f]])
        turned = {f: turn_points(ps, angle) for f, ps in flat.items()}
        pts = [p for ps in turned.values() for p in ps]
        x0, y0 = min(p[0] for p in pts), min(p[1] for p in pts)
        turned = {f: [(x - x0, y - y0) for x, y in ps] for f, ps in turned.items()}
        moved.append(turned)
        boxes.append((max(p[0] - x0 for p in pts), max(p[1] - y0 for p in pts)))
    longest = max(math.hypot(ps[i][0] - ps[i - 1][0], ps[i][1] - ps[i - 1][1])
                  for flat in flats for ps in flat.values() for i in range(len(ps)))
    cell_w = max(w for w, _ in boxes) + 0.4 * longest
    cell_h = max(h for _, h in boxes) + 0.4 * longest
    out = {}
    for i, turned in enumerate(moved):
        row, col = divmod(i, columns)
        dx = col * cell_w + (cell_w - boxes[i][0]) / 2
        dy = row * cell_h + (cell_h - boxes[i][1]) / 2
        for f, ps in turned.items():
            out[f] = [(x + dx, y + dy) for x, y in ps]
    return out


def piece_net(name, vertices, faces, pieces, columns, table_of):
    """A net of several pieces (each a root and its tree of glued faces, in
    placed-face order): face i of the 2D list over face i of the 3D list,
    every placed corner over the 3D corner of the same number."""
    flats = []
    for order, root, tree in pieces:
        flat = unfold_piece(vertices, faces, root, tree)
        assert not polygons_overlap(list(flat.values())), name
        flats.append(flat)
    order = [f for piece in pieces for f in piece[0]]
    v2, f2 = build_tables(vertices, faces, lay_out_pieces(flats, columns), order)
    v2 = fit_unit_box(v2)
    assert not polygons_overlap([[v2[v] for v in fc] for fc in f2]), name
    for fc in f2:
        assert signed_area([v2[v] for v in fc]) > 0, name
    return Net(name, [table_of(p) for p in vertices], [list(faces[f]) for f in order], f2, v2)


def dodo():
    """The dodecadodecahedron seen from its centre: its twelve pentagrams
    whole (concave ten-gons) and its pentagons split by the pentagrams'
    arms into five rhombi each. Twelve pieces: a pentagram with the rhombi
    on every other edge, the pentagram first of its six faces."""
    points = icosidodecahedral_points()
    solid = regular_rings(points, 5, PHI, 1) + regular_rings(points, 5, 1.0, 2)
    vertices, faces = radial_envelope(points, solid)
    links = edge_links(faces)
    pieces = []
    for d in (i for i, f in enumerate(faces) if len(f) == 10):
        rhombi = [links[(d, k)][0] for k in range(0, 10, 2)]
        pieces.append(([d] + rhombi, d, [(d, r) for r in rhombi]))
    assert sorted(f for p in pieces for f in p[0]) == list(range(72))
    return piece_net("Dodo", vertices, faces, pieces, 4, mirror_xy)


def great_icosidodecahedron_net():
    """The great icosidodecahedron seen from its centre: at each five-fold
    axis a small regular pentagon ringed by five pentagons (parts of the
    pentagrams), and quadrilaterals (parts of the triangles) between the
    rings. Twelve pieces ("flowers") of eleven faces: five petals, the
    regular pentagon (sixth), five quadrilaterals hung on petals, chosen so
    that no flower overlaps itself and every quadrilateral hangs once."""
    points = icosidodecahedral_points()
    solid = regular_rings(points, 3, PHI * PHI, 1) + regular_rings(points, 5, PHI, 2)
    vertices, faces = radial_envelope(points, solid)
    links = edge_links(faces)
    regular = [i for i, f in enumerate(faces) if len(f) == 5 and
               max(corner_angles([vertices[v] for v in f])) - min(corner_angles([vertices[v] for v in f])) < 1e-6]
    options = []
    for r in regular:
        petals = [links[(r, k)][0] for k in range(5)]
        hangs = [(p, links[(p, e)][0]) for p in petals for e in range(5) if len(faces[links[(p, e)][0]]) == 4]
        valid = []
        for pick in combinations(range(len(hangs)), 5):
            quads = [hangs[i][1] for i in pick]
            tree = [(r, p) for p in petals] + [hangs[i] for i in pick]
            if len(set(quads)) == 5 and not polygons_overlap(list(unfold_piece(vertices, faces, r, tree).values())):
                valid.append((frozenset(quads), petals, tree))
        options.append((r, valid))
    chosen = []

    def cover(i, used):
        if i == len(options):
            return True
        for quads, petals, tree in options[i][1]:
            if not quads & used:
                chosen.append((petals + [options[i][0]] + [q for _, q in tree[5:]], options[i][0], tree))
                if cover(i + 1, used | quads):
                    return True
                chosen.pop()
        return False
    assert cover(0, frozenset())
    return piece_net("GreatIcosidodecahedron", vertices, faces, chosen, 4, mirror_xy)


def spikeball():
    """The compound of five tetrahedra seen from its centre: twenty spikes of
    three concave pentagons round each tip. Pentagons glued across any but
    the two ridges at their tip would overlap in the plane, so each spike is
    a piece: its three faces, the second and third hung on the first's
    ridges."""
    points, solid = compound_of_five_tetrahedra()
    vertices, faces = radial_envelope(points, solid)
    links = edge_links(faces)
    tips = {i for i, p in enumerate(vertices) if any(norm(sub(p, q)) < 1e-7 for q in points)}
    pieces, seen = [], set()
    for f in range(len(faces)):
        if f in seen:
            continue
        t = next(k for k in range(5) if faces[f][k] in tips)
        before, after = links[(f, (t - 1) % 5)][0], links[(f, t)][0]
        pieces.append(([f, before, after], f, [(f, before), (f, after)]))
        seen |= {f, before, after}
    assert len(pieces) == 20 and len(seen) == 60
    return piece_net("Spikeball", vertices, faces, pieces, 5, mirror_xy)


# ---- The conformal dodecahedron: the dodecahedron's net, each pentagon cut
# into ten triangles at its centre and its edge midpoints.
def conformal_dodecahedron(dodeca):
    """Tables that begin with the dodecahedron's own (its 38 2D and 20 3D
    vertices), then the face centres, then the edge midpoints; the triangles
    of dodecahedron face i are placed faces 10 i .. 10 i + 9, export layer i.
    The first triangle's 3D corners start at its midpoint corner, where the
    binding seeds."""
    v2, f2, v3, f3 = list(dodeca.vertices2d), dodeca.faces2d, list(dodeca.vertices3d), dodeca.faces3d
    binding = Binding(v2, f2, v3, f3)
    assert binding.seed_search(9) and binding.solid == list(range(12))
    vertex_map = {}
    for q, fc in enumerate(f2):
        for k, v in enumerate(fc):
            vertex_map[v] = f3[q][(binding.offset[q] + k) % 5]
    centres2, centres3 = [], []
    for q, fc in enumerate(f2):
        v2.append(scale(tuple(map(sum, zip(*[v2[v] for v in fc]))), 0.2))
        vertex_map[len(v2) - 1] = len(v3)
        v3.append(scale(tuple(map(sum, zip(*[v3[v] for v in f3[q]]))), 0.2))
        centres2.append(len(v2) - 1)
    mid2, mid3 = {}, {}
    triangles2, triangles3, layers = [], [], []
    for q, fc in enumerate(f2):
        # The fan starts at the corner of placed edge 0, which the tree glues.
        assert binding.pn[q][0] != -1 or q > 0
        corners3 = [f3[q][(binding.offset[q] + k) % 5] for k in range(5)]
        for k in range(5):
            a, b = fc[k], fc[(k + 1) % 5]
            if frozenset((a, b)) not in mid2:
                v2.append(scale(add(v2[a], v2[b]), 0.5))
                mid2[frozenset((a, b))] = len(v2) - 1
            a3, b3 = corners3[k], corners3[(k + 1) % 5]
            if frozenset((a3, b3)) not in mid3:
                v3.append(scale(add(v3[a3], v3[b3]), 0.5))
                mid3[frozenset((a3, b3))] = len(v3) - 1
            m2, m3 = mid2[frozenset((a, b))], mid3[frozenset((a3, b3))]
            vertex_map[m2] = m3
            c2, c3 = centres2[q], 20 + q
            triangles2 += [[c2, a, m2], [c2, m2, b]]
            triangles3 += [[c3, a3, m3], [c3, m3, b3]]
            layers += [q, q]
    triangles3[0] = triangles3[0][2:] + triangles3[0][:2]
    net = Net("ConformalDodecahedron", v3, triangles3, triangles2, v2)
    check = Binding(v2, triangles2, v3, triangles3)
    assert check.seed_search(72) and check.solid == list(range(120)) and not check.mismatch
    assert len(v2) == 99 and len(v3) == 62
    return net, [vertex_map[i] for i in range(len(v2))], layers


# ---- Nets read through a vertex map ------------------------------------------
def tetra_pieces():
    """Shape 15: the tetrahedron's four faces apart, side by side; no output
    shows it."""
    corners = [(1.0, 1.0, 1.0), (-1.0, -1.0, 1.0), (-1.0, 1.0, -1.0), (1.0, -1.0, -1.0)]
    faces = [outward(corners, [i for i in range(4) if i != drop]) for drop in range(4)]
    flats = [{f: flatten(corners, faces[f])} for f in range(4)]
    flat = lay_out_pieces(flats, 4)
    v2, f2, vmap = [], [], []
    for f in range(4):
        f2.append([len(v2) + k for k in range(3)])
        v2 += flat[f]
        vmap += faces[f]
    return Net("TetraPieces", corners, None, f2, fit_unit_box(v2)), vmap


def tetra_tile(tetrahedron_net):
    """Shape 24: one tile of the plane rolled out by the tetrahedron, two
    copies of its four faces. The tile is stored sheared onto a square
    lattice, three by three points, each square cut along its falling
    diagonal: the page lookup shears the page point back (the triangles on
    the page are equilateral). Lattice point (i, j) shows tetrahedron corner
    2 (i mod 2) + (j mod 2), read in the tetrahedron's own 3D table."""
    table = tetrahedron_net.vertices3d
    directions = [mirror_xy(p) for p in table]
    # The four corners in the tetrahedron table's used entries, ordered so
    # that the page (y down, sheared back) shows them turned, not mirrored.
    entries = [0, 1, 2, 4]
    v2, vmap = [], []
    for j in range(3):
        for i in range(3):
            v2.append((i / 2.0, j / 2.0))
            vmap.append(entries[2 * (i % 2) + (j % 2)])
    f2 = []
    for j in range(2):
        for i in range(2):
            a, b, c, d = 3 * j + i, 3 * j + i + 1, 3 * (j + 1) + i, 3 * (j + 1) + i + 1
            f2 += [[a, b, c], [b, d, c]]
    # Each triangle shows a face of the tetrahedron, all turned one way.
    for fc in f2:
        assert signed_area([v2[v] for v in fc]) > 0
        corners = [directions[vmap[v]] for v in fc]
        assert dot(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])), corners[0]) > 0
    return Net("TetraTile", None, None, f2, v2), vmap


def octahedral_square():
    """Shape 28: the octahedron on a square, looking along +z at its centre:
    the edge midpoints show up (+y, top), down, and the sides (page right
    is -x, as in the rectilinear output), the four corners all show -z
    (each with an entry of its own)."""
    v2, v3 = [], []
    for j in range(3):
        for i in range(3):
            v2.append((i / 2.0, j / 2.0))
            x, y = 1 - i, 1 - j
            v3.append((float(x), float(y), 0.0) if (x == 0) != (y == 0) else
                      ((0.0, 0.0, 1.0) if x == 0 else (0.0, 0.0, -1.0)))
    f2 = []
    for j in range(2):
        for i in range(2):
            a, b, c, d = 3 * j + i, 3 * j + i + 1, 3 * (j + 1) + i, 3 * (j + 1) + i + 1
            # Each quarter is cut between its two edge midpoints.
            f2 += [[a, b, c], [b, d, c]] if (i + j) % 2 == 0 else [[a, b, d], [a, d, c]]
    for fc in f2:
        assert signed_area([v2[v] for v in fc]) > 0
    return Net("Square", v3, None, f2, v2), list(range(9))


def balloon():
    """Shape 10: a hot-air balloon, round above and narrowing to a flat mouth
    below: a pole, three rings of eight corners, and two corners inside the
    lowest ring that close its octagon with eight triangles and one
    quadrilateral. Cut into eleven pieces: eight gores of a triangle and two
    quadrilaterals, and the flat mouth in three (the fan of four triangles
    round one inner corner; the quadrilateral with two triangles of the
    other fan; the last two triangles), so that no piece closes round a
    corner."""
    rings = [(0.62, 0.785), (0.0, 1.0), (-0.55, 0.72)]
    points = [(0.0, 1.0, 0.0)]
    for y, r in rings:
        points += [(r * math.sin(m * math.pi / 4), y, r * math.cos(m * math.pi / 4)) for m in range(8)]
    y3, r3 = rings[2]
    points += [(0.35 * r3, y3, 0.0), (-0.35 * r3, y3, 0.0)]
    ring = lambda k, m: 1 + 8 * k + m % 8
    n0, n1 = 25, 26
    faces, pieces = [], []
    for m in range(8):
        start = len(faces)
        faces += [outward(points, [0, ring(0, m), ring(0, m + 1)]),
                  outward(points, [ring(0, m), ring(1, m), ring(1, m + 1), ring(0, m + 1)]),
                  outward(points, [ring(1, m), ring(2, m), ring(2, m + 1), ring(1, m + 1)])]
        pieces.append(([start, start + 1, start + 2], start, [(start, start + 1), (start + 1, start + 2)]))
    start = len(faces)
    faces += [outward(points, [ring(2, m), ring(2, m + 1), n0]) for m in range(4)]
    faces.append(outward(points, [ring(2, 0), n0, ring(2, 4), n1]))
    faces += [outward(points, [ring(2, m), ring(2, m + 1), n1]) for m in range(4, 8)]
    pieces.append(([start, start + 1, start + 2, start + 3], start,
                   [(start, start + 1), (start + 1, start + 2), (start + 2, start + 3)]))
    pieces.append(([start + 4, start + 5, start + 6], start + 4, [(start + 4, start + 5), (start + 5, start + 6)]))
    pieces.append(([start + 7, start + 8], start + 7, [(start + 7, start + 8)]))
    for f in faces:
        nrm = unit(cross(sub(points[f[1]], points[f[0]]), sub(points[f[2]], points[f[0]])))
        assert all(abs(dot(nrm, sub(points[v], points[f[0]]))) < 1e-12 for v in f)
    net = piece_net("Balloon", points, faces, pieces, 4, lambda p: (-p[0], p[1], p[2]))
    order = [f for piece in pieces for f in piece[0]]
    vertex_map = {}
    for q, fc in enumerate(net.faces2d):
        for k, v in enumerate(fc):
            vertex_map[v] = faces[order[q]][k]
    return net, [vertex_map[i] for i in range(len(net.vertices2d))]


def paperlock():
    """Shape 11: the equirectangular map cut into thirteen separate tiles, laid
    out where they lie in the map with a gap between them; each 2D vertex
    maps to a (u, v) of the map (the net reads its directions through u and
    v). A strip of eight triangles round the north pole (every other one
    with its edge on the pole line, the strip closing across the map's
    seam), four quadrilaterals round the equator under it, and one
    quadrilateral over the whole south."""
    third = 1.0 / 3.0
    uv = [(i / 4.0, third) for i in range(5)] + [(0.125 + i / 4.0, 0.0) for i in range(5)]
    uv += [(i / 4.0, 2 * third) for i in range(5)] + [(0.0, 1.0), (1.0, 1.0)]
    tiles = []
    for i in range(4):
        tiles.append([i, i + 1, 5 + i])          # apex on the pole line
        tiles.append([5 + i, i + 1, 6 + i])      # edge on the pole line
    for i in range(4):
        tiles.append([i, 10 + i, 11 + i, i + 1])
    tiles.append([10, 15, 16, 14])
    v2, f2, vmap = [], [], []
    for tile in tiles:
        pts = [(uv[v][0], uv[v][1] * 0.5) for v in tile]
        if signed_area(pts) < 0:
            tile, pts = list(reversed(tile)), list(reversed(pts))
        cx, cy = sum(p[0] for p in pts) / len(pts), sum(p[1] for p in pts) / len(pts)
        f2.append([len(v2) + k for k in range(len(tile))])
        v2 += [(cx + (x - cx) * 0.9, cy + (y - cy) * 0.9) for x, y in pts]
        vmap += tile
    # The table's x is -u (the net mirrors x), y is v.
    table = [(-u, v, 0.0) for u, v in uv]
    return Net("Paperlock", table, None, f2, fit_unit_box(v2)), vmap


def plain(p):
    return tuple(float(x) for x in p)


def main():
    tet = tetrahedron()
    cube_net, vertical = cube()
    octa = octahedron()
    ico, order = icomap()
    ico2d, ico_faces2d = icosahedron(order)
    dodeca = dodecahedron()
    box_net = box()
    pil = pillow()

    counts = {"Tetrahedron": (tet, 4, 6), "Cube": (cube_net, 6, 14), "VerticalCross": (vertical, 6, 16),
              "Octahedron": (octa, 8, 10), "Icomap": (ico, 20, 22), "Dodecahedron": (dodeca, 12, 38),
              "Box": (box_net, 3, 8), "Pillow": (pil, 6, 6)}
    for name, (net, faces, count2d) in counts.items():
        assert len(net.faces2d) == faces, name
        assert max(max(f) for f in net.faces2d) + 1 == count2d, (name, count2d)
        assert len(net.vertices2d) == count2d, name
    assert len(ico_faces2d) == 20 and max(max(f) for f in ico_faces2d) + 1 == 22 and len(ico2d) == 22

    out = sys.stdout
    print("// Generated by builtin_nets_gen.py; do not edit.")
    print("// The built-in nets: 2D vertices (x, y) in the unit box, 3D vertices,")
    print("// and face lists of 1-based vertex numbers, each face ended by a 0.")
    print("// Shared tables hold the entries of the larger net: the cube's 2D")
    print("// vertices those of the vertical cross, whose face list names two more;")
    print("// the icosahedron's 3D tables serve the icomap too.")
    print()
    emit_doubles("Tetrahedron2D", tet.vertices2d, 2)
    emit_doubles("Tetrahedron3D", tet.vertices3d, 3)
    emit_list("TetrahedronFaces2D", tet.faces2d)
    emit_list("TetrahedronFaces3D", tet.faces3d)
    print()
    assert vertical.vertices2d[:14] == cube_net.vertices2d and vertical.faces3d == cube_net.faces3d
    emit_doubles("Cube2D", vertical.vertices2d, 2)
    emit_doubles("Cube3D", cube_net.vertices3d, 3)
    emit_list("CubeFaces2D", cube_net.faces2d)
    emit_list("VerticalCrossFaces2D", vertical.faces2d)
    emit_list("CubeFaces3D", cube_net.faces3d)
    print()
    for net in (octa, dodeca, pil):
        emit_doubles(net.name + "2D", net.vertices2d, 2)
        emit_doubles(net.name + "3D", net.vertices3d, 3)
        emit_list(net.name + "Faces2D", net.faces2d)
        emit_list(net.name + "Faces3D", net.faces3d)
        print()
    emit_doubles("Icosahedron3D", ico.vertices3d, 3)
    emit_list("IcosahedronFaces3D", ico.faces3d)
    emit_doubles("Icomap2D", ico.vertices2d, 2)
    emit_list("IcomapFaces2D", ico.faces2d)
    emit_doubles("Icosahedron2D", ico2d, 2)
    emit_list("IcosahedronFaces2D", ico_faces2d)
    print()
    emit_doubles("Box2D", box_net.vertices2d, 2)
    emit_doubles("Box3D", box_net.vertices3d, 3)
    emit_list("BoxFaces2D", box_net.faces2d)
    print(f"constexpr int16_t kBoxVertexMap[8] = {{0, 1, 2, 3, 4, 5, 6, 7}};")

    one_piece = [
        (0, "DeltoidalIcositetrahedron", dual_solid(rhombicuboctahedron_points(),
                                                    uniform_hull(rhombicuboctahedron_points())), plain, 24, 50),
        (1, "Rhombicuboctahedron", None, mirror_xy, 26, 46),
        (2, "TruncatedIcosahedron", None, mirror_xy, 32, 118),
        (3, "Icosidodecahedron", None, plain, 32, 58),
        (4, "SnubCube", None, plain, 38, 46),
        (5, "DeltoidalHexecontahedron", dual_solid(rhombicosidodecahedron_points(),
                                                   uniform_hull(rhombicosidodecahedron_points())), plain, 60, 122),
        (6, "Rhombicosidodecahedron", None, plain, 62, 118),
        (7, "Cuboctahedron", None, mirror_xy, 14, 22),
        (8, "RhombicTriacontahedron", dual_solid(turn_fivefold_up(icosidodecahedron_points()),
                                                 uniform_hull(turn_fivefold_up(icosidodecahedron_points()))),
         plain, 30, 62),
        (12, "PentagonalIcositetrahedron", dual_solid(snub_cube_points(), uniform_hull(snub_cube_points())),
         mirror_xy, 24, 74),
    ]
    points = {"Rhombicuboctahedron": rhombicuboctahedron_points, "TruncatedIcosahedron": truncated_icosahedron_points,
              "Icosidodecahedron": lambda: turn_fivefold_up(icosidodecahedron_points()),
              "SnubCube": snub_cube_points, "Rhombicosidodecahedron": rhombicosidodecahedron_points,
              "Cuboctahedron": cuboctahedron_points}
    print()
    print("// The Archimedean and Catalan solids, each unfolded in one piece.")
    for shape, name, solid, table_of, faces, count2d in one_piece:
        if solid is None:
            solid = (points[name](), uniform_hull(points[name]()))
        net = one_piece_net(name, solid[0], solid[1], shape, table_of)
        assert len(net.faces2d) == faces and len(net.vertices2d) == count2d, name
        print()
        emit_doubles(name + "2D", net.vertices2d, 2)
        emit_doubles(name + "3D", net.vertices3d, 3)
        emit_list(name + "Faces2D", net.faces2d)
        emit_list(name + "Faces3D", net.faces3d)

    print()
    print("// The star polyhedra and the compound, seen from their centre, in pieces.")
    for net in (spikeball(), dodo(), great_icosidodecahedron_net()):
        print()
        emit_doubles(net.name + "2D", net.vertices2d, 2)
        emit_doubles(net.name + "3D", net.vertices3d, 3)
        emit_list(net.name + "Faces2D", net.faces2d)
        emit_list(net.name + "Faces3D", net.faces3d)

    print()
    print("// Nets read through a vertex map.")
    for net, vertex_map in (balloon(), paperlock(), tetra_pieces(), tetra_tile(tet), octahedral_square()):
        print()
        emit_doubles(net.name + "2D", net.vertices2d, 2)
        if net.vertices3d is not None:
            emit_doubles(net.name + "3D", net.vertices3d, 3)
        emit_list(net.name + "Faces2D", net.faces2d)
        emit_map(net.name + "VertexMap", vertex_map)

    print()
    print("// The conformal dodecahedron: its tables begin with the dodecahedron's.")
    net, vertex_map, layers = conformal_dodecahedron(dodeca)
    emit_doubles(net.name + "2D", net.vertices2d, 2)
    emit_doubles(net.name + "3D", net.vertices3d, 3)
    emit_list(net.name + "Faces2D", net.faces2d)
    emit_list(net.name + "Faces3D", net.faces3d)
    emit_map(net.name + "VertexMap", vertex_map)
    emit_map(net.name + "Layers", layers)
    out.flush()


if __name__ == "__main__":
    main()
