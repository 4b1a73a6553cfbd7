#!/usr/bin/env python3
"""Writes builtin_nets.inc: the constant tables of the built-in Platonic nets,
the box and the flat triangle pillow.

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


def emit_doubles(name, rows, width):
    print(f"constexpr double k{name}[{len(rows)}][{width}] = {{")
    for r in rows:
        print("    {" + ", ".join(f"{x:.17g}" if abs(x) > 1e-15 else "0.0" for x in r) + "},")
    print("};")


def emit_list(name, faces, ctype="uint16_t"):
    entries = []
    for f in faces:
        entries.extend(v + 1 for v in f)
        entries.append(0)
    print(f"constexpr {ctype} k{name}[{len(entries)}] = {{")
    for i in range(0, len(entries), 20):
        print("    " + ", ".join(str(e) for e in entries[i:i + 20]) + ",")
    print("};")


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
    out.flush()


if __name__ == "__main__":
    main()
