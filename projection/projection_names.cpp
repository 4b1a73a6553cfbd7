#include "projection/projection_names.h"

// Names of the input projections 1..33, by id (entry 0 unused).
static const char* const kInputNames[34] = {
    "",
    "equirectangular",  // 1
    "mirror ball",  // 2
    "polar",  // 3
    "orthographic",  // 4
    "cylindrical",  // 5
    "ellipsoid",  // 6
    "Mollweide",  // 7
    "circular 180",  // 8
    "full-frame 180",  // 9
    "one cube face",  // 10
    "tiling cube face",  // 11
    "gores: 12",  // 12
    "half-equi",  // 13
    "Nicolosi",  // 14
    "stereographic",  // 15
    "quarter-equi",  // 16
    "Robinson",  // 17
    "mylar",  // 18
    "gores: 12 radial",  // 19
    "Mercator",  // 20
    "Lagrange",  // 21
    "Winkel Tripel",  // 22
    "Hammer",  // 23
    "equal-area cylinder",  // 24
    "gores: 6",  // 25
    "zenith & nadir",  // 26
    "horizontal cross",  // 27
    "vertical cross",  // 28
    "soccer",  // 29
    "Ortelius oval",  // 30
    "spinner 360",  // 31
    "spinner guess width",  // 32
    "Unity 6 frames",  // 33
};

// Names of the output projections of the menu, 1..337, by id (entry 0 unused).
static const char* const kOutputMenuNames[338] = {
    "",
    "equirectangular",  // 1
    "mirror ball",  // 2
    "polar",  // 3
    "half-polar",  // 4
    "orthographic",  // 5
    "tetrahedron",  // 6
    "cube",  // 7
    "octahedron",  // 8
    "dodecahedron",  // 9
    "icosahedron",  // 10
    "Hammer",  // 11
    "Werner",  // 12
    "sinusoidal",  // 13
    "rectilinear",  // 14
    "hyperbolic",  // 15
    "stereographic",  // 16
    "cylindrical",  // 17
    "Wetch",  // 18
    "pinwheel",  // 19
    "lozenge",  // 20
    "square",  // 21
    "curvy",  // 22
    "goggles",  // 23
    "quasar",  // 24
    "14 faces",  // 25
    "24 faces a",  // 26
    "24 faces b",  // 27
    "26 faces",  // 28
    "30 faces",  // 29
    "soccer ball",  // 30
    "32 faces",  // 31
    "38 faces",  // 32
    "60 faces",  // 33
    "62 faces",  // 34
    "Winkel Tripel",  // 35
    "gores 12",  // 36
    "gores 24",  // 37
    "gores multi",  // 38
    "loop",  // 39
    "two circles",  // 40
    "balloon",  // 41
    "paperlock",  // 42
    "Omnimax",  // 43
    "spikeball",  // 44
    "brick preview",  // 45
    "Mollweide",  // 46
    "icomap",  // 47
    "star 3",  // 48
    "star 5",  // 49
    "magnipolar",  // 50
    "sprocket-6",  // 51
    "swoop",  // 52
    "gores 6 of 12",  // 53
    "dodo",  // 54
    "GID",  // 55
    "oculus",  // 56
    "triptych",  // 57
    "tetraptych",  // 58
    "annulus",  // 59
    "shift lens",  // 60
    "gores 3 of 12",  // 61
    "Mercator",  // 62
    "umbrella",  // 63
    "tetra tile",  // 64
    "hyperdouble",  // 65
    "hypertriple",  // 66
    "Mercator cross",  // 67
    "Mercator star",  // 68
    "Lagrange",  // 69
    "rind 1",  // 70
    "rind 2",  // 71
    "rind 3",  // 72
    "tunable ellipsoid",  // 73
    "tunable egg",  // 74
    "4 views",  // 75
    "12 views",  // 76
    "24 views",  // 77
    "60 views",  // 78
    "72 views",  // 79
    "Robinson",  // 80
    "equi tall",  // 81
    "semistereo",  // 82
    "thorn",  // 83
    "Lagrange 3-4",  // 84
    "squoculus",  // 85
    "box",  // 86
    "thorn levo",  // 87
    "unFish",  // 88
    "Lagrange plus",  // 89
    "Adams 1",  // 90
    "Adams 2",  // 91
    "trecunx",  // 92
    "quadracunx",  // 93
    "Peirce quincunx",  // 94
    "sexacunx",  // 95
    "septecunx",  // 96
    "5-star",  // 97
    "pentagon",  // 98
    "Guyou",  // 99
    "3-star",  // 100
    "triangle",  // 101
    "rhombus 1",  // 102
    "rhombus 2",  // 103
    "6-star",  // 104
    "hexagon",  // 105
    "Lee tetrahedric",  // 106
    "rectangular tet",  // 107
    "2-clover",  // 108
    "3-clover",  // 109
    "4-clover",  // 110
    "5-clover",  // 111
    "6-clover",  // 112
    "pentalene",  // 113
    "naphthalene",  // 114
    "phenathene",  // 115
    "shuriken",  // 116
    "cross",  // 117
    "double Guyou",  // 118
    "wide rect",  // 119
    "semicircle",  // 120
    "ellipse",  // 121
    "Reuleaux 1",  // 122
    "Reuleaux 2",  // 123
    "Reuleaux 4",  // 124
    "Reuleaux 8",  // 125
    "Octreleaux",  // 126
    "zigzag",  // 127
    "chevron",  // 128
    "monozag",  // 129
    "3-malta",  // 130
    "4-malta",  // 131
    "5-malta",  // 132
    "6-malta",  // 133
    "Gilbert",  // 134
    "stereo twice",  // 135
    "stereo thrice",  // 136
    "Adams diamonds",  // 137
    "equal-area cylinder",  // 138
    "Quick globe",  // 139
    "equal squarea",  // 140
    "square fish 1",  // 141
    "square fish 2",  // 142
    "Gilbert globe",  // 143
    "pointy",  // 144
    "shuriken star",  // 145
    "calyx 3",  // 146
    "calyx 4",  // 147
    "calyx 5",  // 148
    "calyx 6",  // 149
    "waffle",  // 150
    "trident",  // 151
    "astercurve 5",  // 152
    "astercurve 7",  // 153
    "astercurve 8",  // 154
    "trizag",  // 155
    "shark 3",  // 156
    "shark 4",  // 157
    "sunburst",  // 158
    "two cylinders",  // 159
    "three cylinders",  // 160
    "Isle of Man",  // 161
    "shard",  // 162
    "starburst",  // 163
    "3-incurvate",  // 164
    "4-incurvate",  // 165
    "phenyl cross",  // 166
    "anthracene",  // 167
    "conformal dodecahedron",  // 168
    "tattoo 1",  // 169
    "tattoo 2",  // 170
    "zenith & nadir",  // 171
    "horizontal cross",  // 172
    "vertical cross",  // 173
    "thirtysphere",  // 174
    "devtet",  // 175
    "conictet",  // 176
    "geodesic 4 I 2",  // 177
    "geodesic 4 I 3",  // 178
    "geodesic 4 I 4",  // 179
    "geodesic 4 I 5",  // 180
    "geodesic 6 I 1",  // 181
    "geodesic 6 I 2",  // 182
    "geodesic 6 I 3",  // 183
    "geodesic 6 I 4",  // 184
    "geodesic 6 I 5",  // 185
    "geodesic 8 I 2",  // 186
    "geodesic 8 I 3",  // 187
    "geodesic 8 I 4",  // 188
    "geodesic 8 I 5",  // 189
    "geodesic 12 I 1",  // 190
    "geodesic 12 I 2",  // 191
    "geodesic 12 I 3",  // 192
    "geodesic 12 I 4",  // 193
    "geodesic 12 I 5",  // 194
    "geodesic 20 I 2",  // 195
    "geodesic 20 I 3",  // 196
    "geodesic 20 I 4",  // 197
    "geodesic 20 I 5",  // 198
    "sphericon 3/0",  // 199
    "sphericon 3/1",  // 200
    "sphericon 4/0",  // 201
    "sphericon 4/0+",  // 202
    "sphericon 4/0/H",  // 203
    "sphericon 4/1",  // 204
    "sphericon 4/1+",  // 205
    "sphericon 5/0",  // 206
    "sphericon 5/1",  // 207
    "sphericon 5/2",  // 208
    "sphericon 6/0",  // 209
    "sphericon 6/0+",  // 210
    "sphericon 6/0/H",  // 211
    "sphericon 6/1",  // 212
    "sphericon 6/1+",  // 213
    "sphericon 6/1/H",  // 214
    "sphericon 7/0",  // 215
    "sphericon 7/1",  // 216
    "sphericon 7/2",  // 217
    "sphericon 7/3",  // 218
    "sphericon 8/0",  // 219
    "sphericon 8/0+",  // 220
    "sphericon 8/0/H",  // 221
    "sphericon 8/1",  // 222
    "sphericon 8/1+",  // 223
    "sphericon 8/1/H",  // 224
    "sphericon 8/2",  // 225
    "sphericon 8/2+",  // 226
    "sphericon 9/0",  // 227
    "sphericon 9/1",  // 228
    "sphericon 9/2",  // 229
    "sphericon 9/3",  // 230
    "sphericon 9/4",  // 231
    "sphericon 10/0",  // 232
    "sphericon 10/0+",  // 233
    "sphericon 10/0/H",  // 234
    "sphericon 10/1",  // 235
    "sphericon 10/1+",  // 236
    "sphericon 10/1/H",  // 237
    "sphericon 10/2",  // 238
    "sphericon 10/2+",  // 239
    "sphericon 10/2/H",  // 240
    "sphericon 11/0",  // 241
    "sphericon 11/1",  // 242
    "sphericon 11/2",  // 243
    "sphericon 11/3",  // 244
    "sphericon 11/4",  // 245
    "sphericon 11/5",  // 246
    "quatretat",  // 247
    "twistless rind",  // 248
    "curvy cube",  // 249
    "baseball",  // 250
    "sprocket-4",  // 251
    "sprocket-5",  // 252
    "daycare",  // 253
    "short rind",  // 254
    "Panini",  // 255
    "YangTet",  // 256
    "YangOct",  // 257
    "Tribox",  // 258
    "squarebox A",  // 259
    "squarebox B",  // 260
    "squirclebox A",  // 261
    "squirclebox B",  // 262
    "triskelion fat",  // 263
    "triskelion meso",  // 264
    "triskelion skinny",  // 265
    "triskelion plain",  // 266
    "triskelion straight",  // 267
    "Calliope",  // 268
    "Clio",  // 269
    "Euterpe",  // 270
    "Thalia",  // 271
    "Melpomene",  // 272
    "Terpsichore",  // 273
    "Erato",  // 274
    "Polyhymnia",  // 275
    "Urania",  // 276
    "Aglaia",  // 277
    "Euphrosyne",  // 278
    "Naiaid",  // 279
    "Thalassa",  // 280
    "Despina",  // 281
    "Galatea",  // 282
    "Larissa",  // 283
    "Proteus",  // 284
    "Triton",  // 285
    "Nereid",  // 286
    "Halimede",  // 287
    "folding sphere",  // 288
    "YangCube",  // 289
    "YangDodecahedron",  // 290
    "YangIcosahedron",  // 291
    "rhombic hexecontahedron A",  // 292
    "rhombic hexecontahedron B",  // 293
    "pentbox",  // 294
    "squirclecube",  // 295
    "YangTet wide",  // 296
    "above and below",  // 297
    "up and down",  // 298
    "cosine falloff",  // 299
    "disc sphere A",  // 300
    "disc sphere 2",  // 301
    "trisplat",  // 302
    "pentasplat",  // 303
    "curlicue 1",  // 304
    "curlicue 2",  // 305
    "curlicue 3",  // 306
    "curlicue 4",  // 307
    "curlicue 5",  // 308
    "curlicue 6",  // 309
    "curlicue 7",  // 310
    "curlicue 8",  // 311
    "curlicue 9",  // 312
    "curlicue 10",  // 313
    "curlicue 11",  // 314
    "curlicue 12",  // 315
    "curlicue 13",  // 316
    "curlicue 14",  // 317
    "curlicue 15",  // 318
    "curlicue 16",  // 319
    "curlicue 17",  // 320
    "curlicue 18",  // 321
    "curlicue 19",  // 322
    "curlicue 20",  // 323
    "curlicue 21",  // 324
    "curlicue 22",  // 325
    "curlicue 23",  // 326
    "curlicue 24",  // 327
    "curlicue 25",  // 328
    "curlicue 26",  // 329
    "curlicue 27",  // 330
    "curlicue 28",  // 331
    "curlicue 29",  // 332
    "curlicue 30",  // 333
    "curlicue 31",  // 334
    "curlicue 32",  // 335
    "curlicue 33",  // 336
    "Unity 6 frames",  // 337
};

// Names of the blend modes 1..69, by id (entry 0 unused).
static const char* const kBlendNames[70] = {
    "",
    "normal",  // 1
    "procedural +",  // 2
    "procedural -",  // 3
    "difference",  // 4
    "lighten",  // 5
    "darken",  // 6
    "add",  // 7
    "subtract",  // 8
    "multiply",  // 9
    "screen",  // 10
    "hard light",  // 11
    "overlay",  // 12
    "superlay",  // 13
    "exclusion",  // 14
    "color",  // 15
    "luminance",  // 16
    "linear light",  // 17
    "pin light",  // 18
    "spin light",  // 19
    "vivid a",  // 20
    "vivid b",  // 21
    "saturation",  // 22
    "hue",  // 23
    "similarity",  // 24
    "cross",  // 25
    "hard diff",  // 26
    "soft light",  // 27
    "bright",  // 28
    "dim",  // 29
    "dodge",  // 30
    "burn",  // 31
    "ace",  // 32
    "king",  // 33
    "queen",  // 34
    "jack",  // 35
    "and",  // 36
    "or",  // 37
    "xor",  // 38
    "multibright",  // 39
    "hot",  // 40
    "cold",  // 41
    "wet",  // 42
    "dry",  // 43
    "up",  // 44
    "down",  // 45
    "wax",  // 46
    "wane",  // 47
    "north",  // 48
    "south",  // 49
    "east",  // 50
    "west",  // 51
    "hard mix",  // 52
    "frontal",  // 53
    "parietal",  // 54
    "temporal",  // 55
    "occipital",  // 56
    "limbic",  // 57
    "dextrous",  // 58
    "sinister",  // 59
    "anterior",  // 60
    "posterior",  // 61
    "screendim",  // 62
    "starbright",  // 63
    "glow",  // 64
    "reflect",  // 65
    "shimmer",  // 66
    "lustre",  // 67
    "negation",  // 68
    "contrast negate",  // 69
};

const char* InputProjectionName(int32_t id) {
  if (id < 1 || id > kInputProjectionCount) return "";
  return kInputNames[id];
}

const char* OutputProjectionName(int32_t id) {
  if (id >= 1 && id <= kOutputMenuCount) return kOutputMenuNames[id];
  // Outputs outside the menu: reached by scripting, by the exports or as
  // partners of other outputs.
  switch (id) {
    case 338: return "mirrors";
    case 800: return "splattest";
    case 1038: return "3-floret";
    case 1039: return "4-floret";
    case 1040: return "5-floret";
    case 1041: return "6-floret";
    case 1047: return "YangCube";
    case 1048: return "YangDodecahedron";
    case 1049: return "YangIcosahedron";
    case 1050: return "squirclecube";
    case 4035: return "YangTet";
    case 4036: return "Tribox";
    case 4037: return "YangOct";
    case 4038: return "squarebox A";
    case 4039: return "squarebox B";
    case 4040: return "squirclebox A";
    case 4041: return "squirclebox B";
    case 4042: return "pentbox";
    case 4043: return "YangTet wide";
    case 100335: return "logarithmic";
    default: return "";
  }
}

// Outputs drawn by a conformal map of the plane (lobed, star and
// square-conformal layouts among them).
static bool IsConformalFamilyOutput(int32_t id) {
  static const int32_t kConformalIds[] = {
      51,   65,   66,   67,   68,   69,  83,  84,  87,  89,  90,  91,  92,  93,  94,  95,  96,
      97,   98,   99,   100,  101,  102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
      114,  115,  116,  117,  118,  119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130,
      131,  132,  133,  135,  136,  137, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154,
      155,  156,  157,  158,  162,  163, 166, 167, 251, 252, 302, 303, 800, 1038, 1039, 1040, 1041};
  static_assert(sizeof(kConformalIds) / sizeof(kConformalIds[0]) == 85);
  for (int32_t conformal : kConformalIds)
    if (conformal == id) return true;
  return false;
}

// The sphericon outputs (3/0 to 11/5), whose solids the nets build from
// their sphericon shapes.
static bool IsSphericonOutput(int32_t id) { return id >= 199 && id <= 246; }

const char* ProjectionFamilyName(int32_t id) {
  switch (id) {
    case 3: return "azimuthal";
    case 5: return "ball";
    case 14: return "gnomonic";
    case 16: return "conformal";
    case 22: return "labrys";
    case 25: return "cuboctahedron";
    case 26: return "deltoidal icosatetrahedron";
    case 27: return "pentagonal icosatetrahedron";
    case 28: return "small rhombicuboctahedron";
    case 29: return "rhombic tricontahedron";
    case 30: return "truncated icosahedron";
    case 31: return "icosidodecahedron";
    case 32: return "snub cube";
    case 33: return "deltoidal hexecontehedron";
    case 34: return "small rhombicosidodecahedron";
    case 35:
    case 36:
    case 37:
    case 38:
    case 53:
    case 61: return "globe";
    case 41:
    case 42: return "origami";
    case 43: return "film";
    case 44: return "tetrahedron 5-compound";
    case 45: return "Lego";
    case 47: return "icosahedron";
    case 54: return "dodecadodecahedron";
    case 55: return "great icosadodecahedron";
    case 59: return "ring";
    case 62: return "loximuthal";
    case 64: return "tessellation";
    case 86: return "isometric";
    case 88: return "orthoapsidal";
    default: break;
  }
  if (IsConformalFamilyOutput(id)) return "conformal";
  if (id == 139) return "orthographic";
  if (id == 140) return "equal-area";
  if (IsSphericonOutput(id)) return "sphericon";
  return "";
}

const char* BlendModeName(int32_t id) {
  if (id < 1 || id > kBlendModeCount) return "";
  return kBlendNames[id];
}
