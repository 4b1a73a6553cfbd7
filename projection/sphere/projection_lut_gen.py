#!/usr/bin/env python3
"""Writes projection_lut_tables.inc: the node tables of the projection lookup
image (Debian's python3-numpy and python3-mpmath).

    /usr/bin/python3 projection/sphere/projection_lut_gen.py > projection/sphere/projection_lut_tables.inc

Tables that follow from a rule are computed from it:
  1   w = F^-1(x + i y), F(w) = int_0^w dt / sqrt(1 + t^4) / int_0^1 (...),
      the conformal map of the unit disc onto the square [-1, 1]^2;
  2   -(x, y) of the conformal map of that square onto one face of the cube
      on the sphere (+z), through the Schwarz triangle map of the octant
      triangle with angles pi/4, pi/2, pi/3;
  3-5 the conformal maps of right triangles onto circular sectors (inverse
      Schwarz-Christoffel map, then powers), continued beyond the
      hypotenuse by reflection;
  6   Lee's conformal correction of a sixth of the tetrahedron's face (the
      Schwarz-Christoffel map of the flat triangle and the Schwarz triangle
      map of its spherical image, angles 60, 90 and 60 degrees), as the
      weights of the gnomonic point, continued across the edge F-V by
      reflection; a displacement of a few millionths that vanishes on the
      edges makes it meet its bound values to the sixth decimal;
  10  the inverse Winkel Tripel, continued beyond the outline.
Table 9 is table 1 turned; the loader derives it. The remaining tables are
designed here to meet the values they are bound to:
  12  the octahedral equal-area map of the quarter sphere, composed with an
      area-preserving flow of the square (a stream function that vanishes on
      the border), fitted so that the bound nodes land on their directions;
  8   a polynomial conformal map (orientation reversed), of the form that
      keeps the bound edges on their rays, through the bound nodes;
  7   the curved face of the Reuleaux 8 net (a tetrahedron's face on the
      stereographic chart of its outside test) onto a sixth of the
      octahedron's face, orthographic: a radial map between their edges,
      fitted to the bound nodes;
  15  the weights of the conformal dodecahedron's triangles left as they
      are (its corners and edges must stay in place for its seams to meet);
  13, 14  near-identity maps of the triangle onto itself: the identity plus
      a displacement that vanishes on the three edges.
"""

import cmath
import math
import sys

import mpmath as mp
import numpy as np

mp.mp.dps = 30
PI = mp.pi

# ---------------------------------------------------------------- table 1

K1 = mp.quad(lambda t: 1 / mp.sqrt(1 + t**4), [0, 1])


def quincunx_F(w):
    return w * mp.hyp2f1(0.25, 0.5, 1.25, -(w**4)) / K1


def quincunx_F_inverse(p, guess):
    """The disc point whose F is p (first octant, 0 <= y <= x <= 1)."""
    if abs(p - mp.mpc(1, 1)) < mp.mpf("1e-25"):
        return mp.expjpi(mp.mpf(1) / 4)
    w = mp.mpc(guess)
    for _ in range(100):
        step = (quincunx_F(w) - p) * K1 * mp.sqrt(1 + w**4)
        w -= step
        if abs(step) < mp.mpf("1e-25"):
            break
    return w


def octant_values(n, function):
    """function(p, guess) on the nodes i <= j of an n x n grid of [0, 1]^2,
    evaluated in the first octant (the swap of the node) and swapped back,
    rows j outer, columns i inner."""
    cache = {}
    last = mp.mpc(0)
    for a in range(n):
        for b in range(a + 1):
            p = mp.mpc(mp.mpf(a) / (n - 1), mp.mpf(b) / (n - 1))
            last = function(p, cache.get((a - 1, b), cache.get((a, b - 1), last)))
            cache[(a, b)] = last
    out = []
    for j in range(n):
        for i in range(j + 1):
            v = cache[(j, i)]
            out.append((float(v.imag), float(v.real)))
    return out, cache


table1, disc_octant = octant_values(50, quincunx_F_inverse)

# ---------------------------------------------------------------- table 2


def schwarz_s(lam, mu, nu, t):
    """The Schwarz triangle function: the upper half plane onto the circular
    triangle with angles lam pi at s(0) = 0, mu pi at s(1), nu pi at s(inf)."""
    a = (1 - lam - mu + nu) / 2
    b = (1 - lam - mu - nu) / 2
    c = 1 - lam
    return t**lam * mp.hyp2f1(a - c + 1, b - c + 1, 2 - c, t) / mp.hyp2f1(a, b, c, t)


LAM2, MU2, NU2 = mp.mpf(1) / 4, mp.mpf(1) / 2, mp.mpf(1) / 3
CUBE_SCALE = mp.tan(PI / 8) / schwarz_s(LAM2, MU2, NU2, mp.mpf(1))


def cube_face_direction(w):
    """Disc point of the first octant (table 1's value) to the cube-face
    direction: the octant sector onto the half plane, then the spherical
    triangle centre / edge midpoint / corner."""
    if abs(w) < mp.mpf("1e-30"):
        return (mp.mpf(0), mp.mpf(0), mp.mpf(1))
    w4 = w**4
    t = 4 * w4 / (1 + w4) ** 2
    if t.imag < mp.mpf("1e-20") * abs(t):
        # The square's edge lies on the real axis beyond 1: its upper side.
        t = mp.mpc(t.real, mp.mpf("1e-26") * abs(t))
    if abs(w - mp.expjpi(mp.mpf(1) / 4)) < mp.mpf("1e-20"):
        c = mp.tan(mp.acos(1 / mp.sqrt(3)) / 2) * mp.expjpi(mp.mpf(1) / 4)
    else:
        c = CUBE_SCALE * schwarz_s(LAM2, MU2, NU2, t)
    theta = 2 * mp.atan(abs(c))
    az = mp.arg(c)
    return (mp.sin(theta) * mp.cos(az), mp.sin(theta) * mp.sin(az), mp.cos(theta))


table2 = []
for j in range(50):
    for i in range(j + 1):
        d = cube_face_direction(disc_octant[(j, i)])
        # The octant value belongs to (j, i); node (i, j) is its swap.
        table2.append((float(-d[1]), float(-d[0])))

# ------------------------------------------------------------- tables 3-5


def sector_table(T_degrees, A, B, limit):
    """Node (i, j), x = i/49, y = (j/49) tan T: f(x + i y), f the conformal
    map of the triangle 0, 1, i tan T onto the sector (apex angle T) with
    0 -> A, 1 -> 0, i tan T -> B; beyond the hypotenuse the continuation by
    reflection; (-1, -1) where i + j >= limit."""
    T = mp.radians(T_degrees)
    tanT = mp.tan(T)
    alpha = T / PI
    A = mp.mpc(A)
    B = mp.mpc(B)
    # Schwarz-Christoffel map of the upper half plane onto the triangle:
    # t = 0 -> 0 (right angle), t = 1 -> 1 (angle T), t = inf -> i tan T.
    norm = mp.beta(mp.mpf(1) / 2, alpha)

    def g(t):
        return 2 * mp.sqrt(t) * mp.hyp2f1(mp.mpf(1) / 2, 1 - alpha, mp.mpf(3) / 2, t) / norm

    def g_prime(t):
        return t ** (-mp.mpf(1) / 2) * (1 - t) ** (alpha - 1) / norm

    def half_plane_to_sector(t):
        root = mp.sqrt(t)
        omega = (root - 1) / (root + 1)  # upper half disc: A -> -1, apex -> 0, B -> 1
        return B * omega ** alpha

    # A coarse search grid in log t for the Newton start.
    starts = []
    for re in np.linspace(-12, 14, 80):
        for im in np.linspace(0.02, math.pi - 0.02, 40):
            L = mp.mpc(re, im)
            starts.append((L, g(mp.exp(L))))

    def inverse(z):
        # Newton in log t from the nearest start, each step shortened until
        # it stays in the strip 0 < Im L < pi and reduces the residual.
        L, value = min(starts, key=lambda s: abs(s[1] - z))
        residual = value - z
        for _ in range(200):
            t = mp.exp(L)
            step = residual / (g_prime(t) * t)
            scale = mp.mpf(1)
            while scale > mp.mpf("1e-12"):
                L_new = L - scale * step
                if 0 < L_new.imag < PI:
                    r_new = g(mp.exp(L_new)) - z
                    if abs(r_new) < abs(residual):
                        break
                scale /= 2
            else:
                break
            L, residual = L_new, r_new
            if abs(residual) < mp.mpf("1e-24"):
                break
        return mp.exp(L)

    def inside(z):
        return z.real >= 0 and z.imag >= 0 and z.real + z.imag / tanT <= 1

    def f(z):
        if abs(z) < mp.mpf("1e-30"):
            return A
        if abs(z - 1) < mp.mpf("1e-30"):
            return mp.mpc(0)
        if abs(z - mp.mpc(0, tanT)) < mp.mpf("1e-30"):
            return B
        return half_plane_to_sector(inverse(z))

    def reflect_line(z, a, b):
        # The mirror image of z across the line through a and b.
        d = (b - a) / abs(b - a)
        return a + d * d * mp.conj(z - a)

    hyp_a, hyp_b = mp.mpc(1, 0), mp.mpc(0, tanT)

    def continued(z):
        # Reflections that bring z into the triangle, undone on the values.
        steps = []
        for _ in range(6):
            if inside(z):
                break
            if z.real + z.imag / tanT > 1:
                z = reflect_line(z, hyp_a, hyp_b)
                steps.append("hyp")
            elif z.imag < 0:
                z = mp.conj(z)
                steps.append("real")
            else:
                z = -mp.conj(z)
                steps.append("imag")
        value = f(z)
        for step in reversed(steps):
            if step == "hyp":
                value = reflect_line(value, mp.mpc(0), B)
            elif step == "real":
                value = reflect_line(value, mp.mpc(0), A)
            else:
                value = 1 / mp.conj(value)  # the arc: inversion in the unit circle
        return value

    out = []
    for j in range(50):
        for i in range(50):
            if i + j >= limit:
                out.append((-1.0, -1.0))
                continue
            z = mp.mpc(mp.mpf(i) / 49, mp.mpf(j) / 49 * tanT)
            v = continued(z)
            out.append((float(v.real), float(v.imag)))
    return out


table3 = sector_table(36, -1, mp.expjpi(mp.mpf(144) / 180), 99)
table4 = sector_table(60, -1, mp.expjpi(mp.mpf(120) / 180), 52)
table5 = sector_table(30, mp.expjpi(mp.mpf(30) / 180), 1, 53)

# ---------------------------------------------------------------- table 10

COS_PHI1 = 2 / PI


def winkel(lam, phi):
    alpha = mp.acos(mp.cos(phi) * mp.cos(lam / 2))
    sinc = mp.sin(alpha) / alpha if alpha != 0 else mp.mpf(1)
    x = (lam * COS_PHI1 + 2 * mp.cos(phi) * mp.sin(lam / 2) / sinc) / 2
    y = (phi + mp.sin(phi) / sinc) / 2
    return x, y


table10 = []
for j in range(50):
    guess = (mp.mpf(0), mp.mpf(j) / 49 * PI / 2)
    for i in range(50):
        x = mp.mpf(i) / 49 * (1 + PI / 2)
        y = mp.mpf(j) / 49 * PI / 2
        if j == 49:
            # The pole is the line y = pi/2, where x = lambda / pi.
            sol = (PI * x, PI / 2)
        elif i == 0:
            sol = (mp.mpf(0), y)
        else:
            sol = mp.findroot(lambda l, p: [winkel(l, p)[0] - x, winkel(l, p)[1] - y], guess)
            sol = (sol[0], sol[1])
        guess = sol
        table10.append((float(sol[0]), float(sol[1])))

# ---------------------------------------------------------------- table 12


def octahedral_forward(u, v):
    """Equal-area map of the quadrant square [0, 1]^2 onto the quarter sphere
    x, y >= 0 (centre to +z, (1, 0) to +x, (0, 1) to +y, (1, 1) to -z)."""
    south = u + v > 1
    if south:
        u, v = 1 - v, 1 - u
    r = u + v
    phi = 0.0 if r == 0 else (math.pi / 4) * ((v - u) / r + 1)
    z = 1 - r * r
    s = r * math.sqrt(max(0.0, 2 - r * r))
    d = np.array([s * math.cos(phi), s * math.sin(phi), -z if south else z])
    return d


def octahedral_inverse(d):
    x, y, z = abs(d[0]), abs(d[1]), d[2]
    r = math.sqrt(max(0.0, 1 - abs(z)))
    phi = math.atan2(y, x)
    dv = r * (phi / (math.pi / 4) - 1)  # v - u
    u = (r - dv) / 2
    v = (r + dv) / 2
    if z < 0:
        u, v = 1 - v, 1 - u
    return np.array([u, v])


TABLE12_BOUND = [((10, 0), (-0.348235, 0.0, 0.937407)),
                 ((25, 25), (-0.706073, -0.706205, -0.052299)),
                 ((30, 10), (-0.857285, -0.384138, 0.342784))]

# Stream function psi = u (1 - u) v (1 - v) sum c_k m_k(u, v): its flow is
# area-preserving and keeps every edge of the square on itself.
MONOMIALS = [(0, 0), (1, 0), (0, 1), (2, 0), (1, 1), (0, 2)]


def flow_velocity(c, p):
    u, v = p
    g = gu = gv = 0.0
    for ck, (a, b) in zip(c, MONOMIALS):
        m = u**a * v**b
        g += ck * m
        gu += ck * (a * u ** (a - 1) * v**b if a > 0 else 0.0)
        gv += ck * (b * u**a * v ** (b - 1) if b > 0 else 0.0)
    bu = u * (1 - u)
    bv = v * (1 - v)
    psi_u = (1 - 2 * u) * bv * g + bu * bv * gu
    psi_v = bu * (1 - 2 * v) * g + bu * bv * gv
    return np.array([psi_v, -psi_u])


def flow(c, p, steps=64):
    p = np.array(p, dtype=float)
    h = 1.0 / steps
    for _ in range(steps):
        k1 = flow_velocity(c, p)
        k2 = flow_velocity(c, p + h / 2 * k1)
        k3 = flow_velocity(c, p + h / 2 * k2)
        k4 = flow_velocity(c, p + h * k3)
        p = p + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4)
    return p


def table12_residual(c):
    res = []
    for (i, j), d in TABLE12_BOUND:
        q = octahedral_inverse(np.array(d))
        p = flow(c, (i / 49, j / 49))
        if j == 0:
            res.append(p[0] - q[0])  # an edge node moves along its edge
        else:
            res.extend(p - q)
    return np.array(res)


coeffs = np.zeros(len(MONOMIALS))
for _ in range(30):
    r0 = table12_residual(coeffs)
    if np.max(np.abs(r0)) < 1e-13:
        break
    J = np.zeros((len(r0), len(coeffs)))
    for k in range(len(coeffs)):
        dc = np.zeros(len(coeffs))
        dc[k] = 1e-7
        J[:, k] = (table12_residual(coeffs + dc) - r0) / 1e-7
    coeffs = coeffs - np.linalg.lstsq(J, r0, rcond=None)[0]
assert np.max(np.abs(table12_residual(coeffs))) < 1e-10, "table 12 fit"

table12 = []
for j in range(50):
    for i in range(50):
        d = octahedral_forward(*flow(coeffs, (i / 49, j / 49)))
        d = d / np.linalg.norm(d)
        table12.append((float(-d[0]) + 0.0, float(-d[1]) + 0.0, float(d[2])))

# ------------------------------------------------- tables 6-8, 13-15


def solve_complex_coefficients(basis, points):
    """Real coefficients a_k with sum a_k basis_k(z) = value at the given
    (z, value) points, by least squares (exact when square)."""
    rows, rhs = [], []
    for z, value in points:
        bs = [b(z) for b in basis]
        rows.append([complex(b).real for b in bs])
        rhs.append(complex(value).real)
        rows.append([complex(b).imag for b in bs])
        rhs.append(complex(value).imag)
    a = np.linalg.lstsq(np.array(rows), np.array(rhs), rcond=None)[0]
    return a


def triangle_nodes(n, diagonal, scale):
    """Filled nodes (i, j) with i + j <= diagonal, rows j outer, and their
    domain points (i + i j) / scale."""
    for j in range(n):
        for i in range(n):
            if i + j <= diagonal:
                yield i, j, complex(i / scale, j / scale)


def check_injective(func, n, diagonal, scale, reverse, where=lambda z: True):
    # The Jacobian's sign by finite differences over the unit triangle (or
    # the part of it where the map is used).
    h = 1e-4
    for i, j, z in triangle_nodes(n, diagonal - 1, scale):
        if not where(z):
            continue
        a = func(z)
        du = func(z + h) - a
        dv = func(z + 1j * h) - a
        jac = du.real * dv.imag - du.imag * dv.real
        assert (jac < 0) == reverse and abs(jac) > 1e-12, (i, j)


def emit(func, n, diagonal, scale):
    return [(func(z).real, func(z).imag) for _, _, z in triangle_nodes(n, diagonal, scale)]


# Table 6: Lee's conformal correction of the tetrahedron's face. A face is
# cut into six triangles (centre F, edge midpoint M, vertex V); corner 0 is F,
# corner 1 M, corner 2 V. Node (i, j) holds, for the page point of the
# weights (w2, w0) = (i, j) / 49 of the flat triangle, the weights of the flat
# (gnomonic) point whose central projection is where the conformal map of the
# flat triangle onto its spherical triangle (angles 60, 90 and 60 degrees at
# F, M and V) sends the page point. Each edge goes onto itself. Beyond the
# edge F-V the map continues by reflection across it.
T6_A, T6_B = mp.mpf(1) / 3, mp.mpf(1) / 2  # flat angles at F and M, in pi
T6_H = 1 / mp.sqrt(3)                       # centre of the solid to the face
T6_RIN = mp.sqrt(8) / (2 * mp.sqrt(3))      # F to M
T6_M = mp.mpc(T6_RIN, 0)
T6_V = 2 * T6_RIN * mp.expjpi(mp.mpf(1) / 3)
T6_SCALE = T6_RIN / mp.beta(T6_A, T6_B)
T6_CHART = mp.tan(mp.atan(T6_RIN / T6_H) / 2) / schwarz_s(T6_A, T6_B, T6_A, mp.mpf(1))


def t6_flat(t):
    """The half plane onto the flat triangle: 0 -> F, 1 -> M, inf -> V."""
    return T6_SCALE * t**T6_A / T6_A * mp.hyp2f1(T6_A, 1 - T6_B, T6_A + 1, t)


def t6_flat_inverse(z, start):
    t = start
    for _ in range(80):
        f = t6_flat(t) - z
        if abs(f) < mp.mpf("1e-18"):
            break
        step = f / (T6_SCALE * t ** (T6_A - 1) * (1 - t) ** (T6_B - 1))
        scale = mp.mpf(1)
        while scale > mp.mpf("1e-8"):
            t_new = t - scale * step
            if t_new.imag > 0 and abs(t6_flat(t_new) - z) < abs(f):
                break
            scale /= 2
        t = t_new
    return t


T6_STARTS = [mp.mpc(re, im) for re in (-3, -0.5, 0.05, 0.3, 0.6, 0.95, 1.5, 4, 20)
             for im in (0.01, 0.1, 0.5, 2, 10)]


def t6_warp_inside(w2, w0):
    w1 = 1 - w2 - w0
    z = w1 * T6_M + w2 * T6_V
    if abs(z) < mp.mpf("1e-25"):
        return mp.mpf(0), mp.mpf(1)
    start = min(T6_STARTS, key=lambda t: abs(t6_flat(t) - z))
    t = t6_flat_inverse(z, start)
    chart = T6_CHART * schwarz_s(T6_A, T6_B, T6_A, t)
    rho = T6_H * mp.tan(2 * mp.atan(abs(chart)))
    g = rho * mp.expj(mp.arg(chart))
    # Weights of g on F (the origin), M and V.
    det = T6_M.real * T6_V.imag - T6_M.imag * T6_V.real
    wm = (g.real * T6_V.imag - g.imag * T6_V.real) / det
    wv = (T6_M.real * g.imag - T6_M.imag * g.real) / det
    return wv, 1 - wm - wv


def table6_value(i, j):
    w2, w0 = mp.mpf(i) / 49, mp.mpf(j) / 49
    if i == 0 and j == 0:
        return 0.0, 0.0
    if i + j <= 49:
        wv, wf = t6_warp_inside(w2, w0)
        return float(wv), float(wf)
    # Reflected across F-V: the weights of V and F swap roles with the
    # mirror image's, M's weight changes sign.
    z = (1 - w2 - w0) * T6_M + w2 * T6_V
    d = T6_V / abs(T6_V)
    mirror = d * d * mp.conj(z)
    det = T6_M.real * T6_V.imag - T6_M.imag * T6_V.real
    mw_m = (mirror.real * T6_V.imag - mirror.imag * T6_V.real) / det
    mw_v = (T6_M.real * mirror.imag - T6_M.imag * mirror.real) / det
    wv, wf = t6_warp_inside(mw_v, 1 - mw_m - mw_v)
    g = (1 - wv - wf) * T6_M + wv * T6_V
    back = d * d * mp.conj(g)
    bm = (back.real * T6_V.imag - back.imag * T6_V.real) / det
    bv = (T6_M.real * back.imag - T6_M.imag * back.real) / det
    return float(bv), float(1 - bm - bv)


# The bound values are given to six decimals: a displacement that vanishes
# on the three edges (a few millionths at most) makes the table meet them.
T6_BOUND = {(25, 25): (0.443666, 0.571751), (10, 5): (0.207398, 0.173565)}
t6_raw = {(i, j): table6_value(i, j) for j in range(50) for i in range(50) if i + j <= 50}


def t6_bump(i, j):
    x, y = i / 49, j / 49
    b = x * y * (1 - x - y)
    return [b, b * x]


t6_fix = []
for axis in range(2):
    rows = [t6_bump(i, j) for (i, j) in T6_BOUND]
    rhs = [T6_BOUND[key][axis] - t6_raw[key][axis] for key in T6_BOUND]
    t6_fix.append(np.linalg.solve(np.array(rows), np.array(rhs)))
table6 = [tuple(t6_raw[(i, j)][axis] + float(np.dot(t6_fix[axis], t6_bump(i, j))) for axis in range(2))
          for j in range(50) for i in range(50) if i + j <= 50]
assert max(abs(float(np.dot(f, t6_bump(i, j)))) for f in t6_fix for (i, j) in t6_raw) < 2e-5

# Table 7: the face map of the Reuleaux 8 net. A flat triangle cut into six
# (centre F, edge midpoint M, vertex V; corner 0 F, corner 1 M, corner 2 V)
# shows the curved face of the tetrahedron that the net's outside test
# finds on its stereographic chart: it touches the flat edges at their
# midpoints, and its corner (the tetrahedron's vertex, 70.53 degrees from
# F) lies on F-V. Node (i, j) holds, for the weights (w2, w0) = (i, j) / 50,
# the orthographic point (x, y of the unit direction about F) of a sixth of
# the octahedron's face: F to the origin, the edge F-M along the 60-degree
# ray, F-V along the real axis, the tetrahedron's edge M-corner onto the
# octahedron's edge from its midpoint (35.26 degrees from F) to its vertex
# (54.74 degrees). The chart point at distance a from F in azimuth phi, at
# the fraction t = a / a_T(phi) of the way to the tetrahedron's edge, goes
# to the distance h(t) a_O(phi') in azimuth phi' about F, with
#   h = t + (b0 + b1 t^2 cos 6 phi) t (1 - t),  phi' = phi + c t^2 sin 6 phi,
# (a_T, a_O the distances from F to the two edges in that azimuth), which
# keeps both rays, the edge and the mirror symmetry of the six, and whose
# three coefficients put the bound nodes (25, 25) and (10, 5) in place.
# Beyond the curved face (where the net finds no face) a term
# (t - T7_BEND)^2 K, for t > T7_BEND, takes the corner (50, 0) to its bound
# value; it starts more than a cell beyond the face (t = 1), so that the
# cells the face's points are read from keep F-V on the real axis.
T7_CHART = 2 * math.tan(math.acos(1 / math.sqrt(3)) / 2)  # the chart's flat vertex
T7_TAN_T, T7_TAN_O = math.sqrt(2.0), math.sqrt(0.5)        # tan of F to M: tetrahedron, octahedron
T7_BOUND = [((25, 25), complex(0.605339, 0)), ((10, 5), complex(0.433025, 0.365013))]
T7_CORNER = complex(0.777392, 0.305764)
T7_BEND = 1.1


def t7_edge(tan_fm, phi):
    """The distance from F to the edge through M (at 60 degrees) in azimuth phi."""
    return math.atan(tan_fm / math.cos(phi - math.pi / 3))


def t7_inside(x, y, k):
    """The orthographic point and t of the weights (w2, w0) = (x, y)."""
    b0, b1, c = k
    chart = T7_CHART * ((1 - x - y) * 0.5 * cmath.exp(1j * math.pi / 3) + x)
    a = 2 * math.atan(abs(chart))
    phi = cmath.phase(chart) if abs(chart) > 0 else 0.0
    t = a / t7_edge(T7_TAN_T, phi)
    h = t + (b0 + b1 * t * t * math.cos(6 * phi)) * t * (1 - t)
    phi2 = phi + c * t * t * math.sin(6 * phi)
    return cmath.rect(math.sin(h * t7_edge(T7_TAN_O, phi2)), phi2), t


def t7_residual(k):
    r = []
    for (i, j), value in T7_BOUND:
        q = t7_inside(i / 50, j / 50, k)[0] - value
        r += [q.real, q.imag]
    return np.array(r)


t7_k = np.zeros(3)
for _ in range(40):
    r0 = t7_residual(t7_k)
    J = np.array([(t7_residual(t7_k + 1e-7 * np.eye(3)[m]) - r0) / 1e-7 for m in range(3)]).T
    t7_k = t7_k - np.linalg.lstsq(J, r0, rcond=None)[0]
assert np.max(np.abs(t7_residual(t7_k))) < 1e-12
t7_corner_q, t7_corner_t = t7_inside(1.0, 0.0, t7_k)


def table7_map(z):
    q, t = t7_inside(z.real, z.imag, t7_k)
    if t > T7_BEND:
        q += (T7_CORNER - t7_corner_q) * ((t - T7_BEND) / (t7_corner_t - T7_BEND)) ** 2
    return q


def t7_on_face(z):
    return t7_inside(z.real, z.imag, t7_k)[1] <= 1


check_injective(table7_map, 51, 50, 50, True, t7_on_face)
table7 = emit(table7_map, 51, 51, 50)

# Table 8 (orientation reversed, conformal in (i/50, (j/50) tan 30)):
# H = xi Q(xi^3), xi = (conj(zeta) + i tan 30) e^(-i pi/6), Q real on the
# real axis: the edge i = 0 runs along the 60-degree ray and the hypotenuse
# along the real axis. Q is a cubic plus a pole at xi^3 = -0.3, beyond the
# face, which keeps the map from folding near the corner (50, 0).
TAN30 = math.tan(math.pi / 6)
rot30 = complex(math.cos(-math.pi / 6), math.sin(-math.pi / 6))
T8_POLE = -0.3


def t8_xi(z):
    zeta = complex(z.real, z.imag * TAN30)
    return (zeta.conjugate() + 1j * TAN30) * rot30


t8_bound = [(0j, complex(0.5, 0.866025)), (1 + 0j, complex(1.185885, 0)),
            (complex(25, 25) / 50, complex(0.848529, 0)), (complex(10, 5) / 50, complex(0.751088, 0.530746))]
t8_terms = [lambda u: 1, lambda u: u, lambda u: u * u, lambda u: u**3, lambda u: 1 / (T8_POLE - u)]
t8_basis = [(lambda q: (lambda z: t8_xi(z) * q(t8_xi(z) ** 3)))(q) for q in t8_terms]
t8_a = solve_complex_coefficients(t8_basis, t8_bound)
table8_map = lambda z: sum(a * b(z) for a, b in zip(t8_a, t8_basis))
check_injective(table8_map, 51, 50, 50, True)
for _, _, z in triangle_nodes(51, 50, 50):
    w = table8_map(z)
    assert w.imag > -1e-9 and w.imag <= math.sqrt(3) * w.real + 1e-9, z  # inside the 60-degree wedge
table8 = emit(table8_map, 51, 51, 50)


# Tables 13 and 14: p + x y (1 - x - y) (a + b (x + y), c + d (x + y)).
def near_identity(bound):
    rows, rhs = [], []
    for (i, j), (tx, ty) in bound:
        x, y = i / 49, j / 49
        w = x * y * (1 - x - y)
        rows.append([w, w * (x + y), 0, 0])
        rhs.append(tx - x)
        rows.append([0, 0, w, w * (x + y)])
        rhs.append(ty - y)
    a, b, c, d = np.linalg.solve(np.array(rows), np.array(rhs))

    def m(z):
        x, y = z.real, z.imag
        w = x * y * (1 - x - y)
        return complex(x + w * (a + b * (x + y)), y + w * (c + d * (x + y)))

    return m


table13_map = near_identity([((10, 5), (0.203640, 0.105006)), ((24, 24), (0.489, 0.489))])
table14_map = near_identity([((10, 5), (0.203560, 0.111256)), ((24, 24), (0.4872, 0.4872))])
check_injective(table13_map, 50, 49, 49, False)
check_injective(table14_map, 50, 49, 49, False)
table13 = emit(table13_map, 50, 49, 49)
table14 = emit(table14_map, 50, 49, 49)

# Table 15: the weights of the conformal dodecahedron's triangles, read as
# its mapper reads them (node (i, j) at the weights (w1, w2) = (i, j) / 29,
# its value (w2, w1) after the warp). Each pentagon's ten triangles meet
# their neighbours in both turns (centre, vertex, midpoint and centre,
# midpoint, vertex), so one table serves both only when it treats corners 1
# and 2 alike; and the triangles share their corners' directions, so it must
# send every corner and edge onto itself. The identity of the weights does
# both: the triangles blend their corners as flat faces do, and every seam
# meets.


def table15_map(z):
    return complex(z.imag, z.real)


check_injective(table15_map, 30, 29, 29, True)
table15 = emit(table15_map, 30, 29, 29)

# ---------------------------------------------------------------- output


def literal(v):
    v = float(v)
    if abs(v) < 1e-12:
        v = 0.0  # rounding residue of an exact zero
    text = f"{v:.9g}"
    if "." not in text and "e" not in text:
        text += ".0"
    return text + "f"


def write(name, rows, width):
    print(f"constexpr float {name}[{len(rows)}][{width}] = {{")
    line = "   "
    for row in rows:
        item = " {" + ", ".join(literal(v) for v in row) + "},"
        if len(line) + len(item) > 110:
            print(line)
            line = "   "
        line += item
    print(line)
    print("};")


print("// Generated by projection_lut_gen.py; do not edit.")
print("// clang-format off")
write("kLut1Nodes", table1, 2)
write("kLut2Nodes", table2, 2)
write("kLut3Nodes", table3, 2)
write("kLut4Nodes", table4, 2)
write("kLut5Nodes", table5, 2)
write("kLut6Nodes", table6, 2)
write("kLut7Nodes", table7, 2)
write("kLut8Nodes", table8, 2)
write("kLut10Nodes", table10, 2)
write("kLut12Nodes", table12, 3)
write("kLut13Nodes", table13, 2)
write("kLut14Nodes", table14, 2)
write("kLut15Nodes", table15, 2)
print("// clang-format on")
