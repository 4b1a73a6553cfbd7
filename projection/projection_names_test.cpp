/*
 * Pins the four name lookups to tables of expected id and name pairs. Each test hands one lookup
 * and its table to CheckBothDirections, which loads the table into a map and then sweeps a range
 * of ids, so both a wrong name and a name given to an unlisted id fail. A few direct checks after
 * the sweep spell out boundary and special ids. The tables repeat the data on purpose: a changed
 * name or a new id has to be entered here as well as in the code that supplies it.
 */
#include "projection/projection_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// One expected pair. The id is written beside its name instead of following from the position, so
// a golden table may have gaps, as the output ids have after 338, and a shift in a positional
// table such as kBlendNames shows up as a mismatch.
struct NamedId {
  int32_t id;
  const char* name;
};

// Golden tables, written out in full: any shifted entry fails.
const NamedId kInputGolden[] = {
    {1, "equirectangular"}, {2, "mirror ball"}, {3, "polar"}, {4, "orthographic"},
    {5, "cylindrical"}, {6, "ellipsoid"}, {7, "Mollweide"}, {8, "circular 180"},
    {9, "full-frame 180"}, {10, "one cube face"}, {11, "tiling cube face"}, {12, "gores: 12"},
    {13, "half-equi"}, {14, "Nicolosi"}, {15, "stereographic"}, {16, "quarter-equi"},
    {17, "Robinson"}, {18, "mylar"}, {19, "gores: 12 radial"}, {20, "Mercator"}, {21, "Lagrange"},
    {22, "Winkel Tripel"}, {23, "Hammer"}, {24, "equal-area cylinder"}, {25, "gores: 6"},
    {26, "zenith & nadir"}, {27, "horizontal cross"}, {28, "vertical cross"}, {29, "soccer"},
    {30, "Ortelius oval"}, {31, "spinner 360"}, {32, "spinner guess width"}, {33, "Unity 6 frames"},
};
// Ids 1..338 run without a gap; after them come 800, 1038..1041, 1047..1050, 4035..4043 and
// 100335. Several of the high ids repeat a menu name with no fixed offset between the two: 1047
// and 289 are both "YangCube", 1050 and 295 both "squirclecube", 4036 and 258 both "Tribox", 4037
// and 257 both "YangOct". Input ids are numbered separately: "stereographic" is 15 there and 16
// here.
const NamedId kOutputGolden[] = {
    {1, "equirectangular"}, {2, "mirror ball"}, {3, "polar"}, {4, "half-polar"},
    {5, "orthographic"}, {6, "tetrahedron"}, {7, "cube"}, {8, "octahedron"}, {9, "dodecahedron"},
    {10, "icosahedron"}, {11, "Hammer"}, {12, "Werner"}, {13, "sinusoidal"}, {14, "rectilinear"},
    {15, "hyperbolic"}, {16, "stereographic"}, {17, "cylindrical"}, {18, "Wetch"}, {19, "pinwheel"},
    {20, "lozenge"}, {21, "square"}, {22, "curvy"}, {23, "goggles"}, {24, "quasar"},
    {25, "14 faces"}, {26, "24 faces a"}, {27, "24 faces b"}, {28, "26 faces"}, {29, "30 faces"},
    {30, "soccer ball"}, {31, "32 faces"}, {32, "38 faces"}, {33, "60 faces"}, {34, "62 faces"},
    {35, "Winkel Tripel"}, {36, "gores 12"}, {37, "gores 24"}, {38, "gores multi"}, {39, "loop"},
    {40, "two circles"}, {41, "balloon"}, {42, "paperlock"}, {43, "Omnimax"}, {44, "spikeball"},
    {45, "brick preview"}, {46, "Mollweide"}, {47, "icomap"}, {48, "star 3"}, {49, "star 5"},
    {50, "magnipolar"}, {51, "sprocket-6"}, {52, "swoop"}, {53, "gores 6 of 12"}, {54, "dodo"},
    {55, "GID"}, {56, "oculus"}, {57, "triptych"}, {58, "tetraptych"}, {59, "annulus"},
    {60, "shift lens"}, {61, "gores 3 of 12"}, {62, "Mercator"}, {63, "umbrella"},
    {64, "tetra tile"}, {65, "hyperdouble"}, {66, "hypertriple"}, {67, "Mercator cross"},
    {68, "Mercator star"}, {69, "Lagrange"}, {70, "rind 1"}, {71, "rind 2"}, {72, "rind 3"},
    {73, "tunable ellipsoid"}, {74, "tunable egg"}, {75, "4 views"}, {76, "12 views"},
    {77, "24 views"}, {78, "60 views"}, {79, "72 views"}, {80, "Robinson"}, {81, "equi tall"},
    {82, "semistereo"}, {83, "thorn"}, {84, "Lagrange 3-4"}, {85, "squoculus"}, {86, "box"},
    {87, "thorn levo"}, {88, "unFish"}, {89, "Lagrange plus"}, {90, "Adams 1"}, {91, "Adams 2"},
    {92, "trecunx"}, {93, "quadracunx"}, {94, "Peirce quincunx"}, {95, "sexacunx"},
    {96, "septecunx"}, {97, "5-star"}, {98, "pentagon"}, {99, "Guyou"}, {100, "3-star"},
    {101, "triangle"}, {102, "rhombus 1"}, {103, "rhombus 2"}, {104, "6-star"}, {105, "hexagon"},
    {106, "Lee tetrahedric"}, {107, "rectangular tet"}, {108, "2-clover"}, {109, "3-clover"},
    {110, "4-clover"}, {111, "5-clover"}, {112, "6-clover"}, {113, "pentalene"},
    {114, "naphthalene"}, {115, "phenathene"}, {116, "shuriken"}, {117, "cross"},
    {118, "double Guyou"}, {119, "wide rect"}, {120, "semicircle"}, {121, "ellipse"},
    {122, "Reuleaux 1"}, {123, "Reuleaux 2"}, {124, "Reuleaux 4"}, {125, "Reuleaux 8"},
    {126, "Octreleaux"}, {127, "zigzag"}, {128, "chevron"}, {129, "monozag"}, {130, "3-malta"},
    {131, "4-malta"}, {132, "5-malta"}, {133, "6-malta"}, {134, "Gilbert"}, {135, "stereo twice"},
    {136, "stereo thrice"}, {137, "Adams diamonds"}, {138, "equal-area cylinder"},
    {139, "Quick globe"}, {140, "equal squarea"}, {141, "square fish 1"}, {142, "square fish 2"},
    {143, "Gilbert globe"}, {144, "pointy"}, {145, "shuriken star"}, {146, "calyx 3"},
    {147, "calyx 4"}, {148, "calyx 5"}, {149, "calyx 6"}, {150, "waffle"}, {151, "trident"},
    {152, "astercurve 5"}, {153, "astercurve 7"}, {154, "astercurve 8"}, {155, "trizag"},
    {156, "shark 3"}, {157, "shark 4"}, {158, "sunburst"}, {159, "two cylinders"},
    {160, "three cylinders"}, {161, "Isle of Man"}, {162, "shard"}, {163, "starburst"},
    {164, "3-incurvate"}, {165, "4-incurvate"}, {166, "phenyl cross"}, {167, "anthracene"},
    {168, "conformal dodecahedron"}, {169, "tattoo 1"}, {170, "tattoo 2"}, {171, "zenith & nadir"},
    {172, "horizontal cross"}, {173, "vertical cross"}, {174, "thirtysphere"}, {175, "devtet"},
    {176, "conictet"}, {177, "geodesic 4 I 2"}, {178, "geodesic 4 I 3"}, {179, "geodesic 4 I 4"},
    {180, "geodesic 4 I 5"}, {181, "geodesic 6 I 1"}, {182, "geodesic 6 I 2"},
    {183, "geodesic 6 I 3"}, {184, "geodesic 6 I 4"}, {185, "geodesic 6 I 5"},
    {186, "geodesic 8 I 2"}, {187, "geodesic 8 I 3"}, {188, "geodesic 8 I 4"},
    {189, "geodesic 8 I 5"}, {190, "geodesic 12 I 1"}, {191, "geodesic 12 I 2"},
    {192, "geodesic 12 I 3"}, {193, "geodesic 12 I 4"}, {194, "geodesic 12 I 5"},
    {195, "geodesic 20 I 2"}, {196, "geodesic 20 I 3"}, {197, "geodesic 20 I 4"},
    {198, "geodesic 20 I 5"}, {199, "sphericon 3/0"}, {200, "sphericon 3/1"},
    {201, "sphericon 4/0"}, {202, "sphericon 4/0+"}, {203, "sphericon 4/0/H"},
    {204, "sphericon 4/1"}, {205, "sphericon 4/1+"}, {206, "sphericon 5/0"}, {207, "sphericon 5/1"},
    {208, "sphericon 5/2"}, {209, "sphericon 6/0"}, {210, "sphericon 6/0+"},
    {211, "sphericon 6/0/H"}, {212, "sphericon 6/1"}, {213, "sphericon 6/1+"},
    {214, "sphericon 6/1/H"}, {215, "sphericon 7/0"}, {216, "sphericon 7/1"},
    {217, "sphericon 7/2"}, {218, "sphericon 7/3"}, {219, "sphericon 8/0"}, {220, "sphericon 8/0+"},
    {221, "sphericon 8/0/H"}, {222, "sphericon 8/1"}, {223, "sphericon 8/1+"},
    {224, "sphericon 8/1/H"}, {225, "sphericon 8/2"}, {226, "sphericon 8/2+"},
    {227, "sphericon 9/0"}, {228, "sphericon 9/1"}, {229, "sphericon 9/2"}, {230, "sphericon 9/3"},
    {231, "sphericon 9/4"}, {232, "sphericon 10/0"}, {233, "sphericon 10/0+"},
    {234, "sphericon 10/0/H"}, {235, "sphericon 10/1"}, {236, "sphericon 10/1+"},
    {237, "sphericon 10/1/H"}, {238, "sphericon 10/2"}, {239, "sphericon 10/2+"},
    {240, "sphericon 10/2/H"}, {241, "sphericon 11/0"}, {242, "sphericon 11/1"},
    {243, "sphericon 11/2"}, {244, "sphericon 11/3"}, {245, "sphericon 11/4"},
    {246, "sphericon 11/5"}, {247, "quatretat"}, {248, "twistless rind"}, {249, "curvy cube"},
    {250, "baseball"}, {251, "sprocket-4"}, {252, "sprocket-5"}, {253, "daycare"},
    {254, "short rind"}, {255, "Panini"}, {256, "YangTet"}, {257, "YangOct"}, {258, "Tribox"},
    {259, "squarebox A"}, {260, "squarebox B"}, {261, "squirclebox A"}, {262, "squirclebox B"},
    {263, "triskelion fat"}, {264, "triskelion meso"}, {265, "triskelion skinny"},
    {266, "triskelion plain"}, {267, "triskelion straight"}, {268, "Calliope"}, {269, "Clio"},
    {270, "Euterpe"}, {271, "Thalia"}, {272, "Melpomene"}, {273, "Terpsichore"}, {274, "Erato"},
    {275, "Polyhymnia"}, {276, "Urania"}, {277, "Aglaia"}, {278, "Euphrosyne"}, {279, "Naiaid"},
    {280, "Thalassa"}, {281, "Despina"}, {282, "Galatea"}, {283, "Larissa"}, {284, "Proteus"},
    {285, "Triton"}, {286, "Nereid"}, {287, "Halimede"}, {288, "folding sphere"}, {289, "YangCube"},
    {290, "YangDodecahedron"}, {291, "YangIcosahedron"}, {292, "rhombic hexecontahedron A"},
    {293, "rhombic hexecontahedron B"}, {294, "pentbox"}, {295, "squirclecube"},
    {296, "YangTet wide"}, {297, "above and below"}, {298, "up and down"}, {299, "cosine falloff"},
    {300, "disc sphere A"}, {301, "disc sphere 2"}, {302, "trisplat"}, {303, "pentasplat"},
    {304, "curlicue 1"}, {305, "curlicue 2"}, {306, "curlicue 3"}, {307, "curlicue 4"},
    {308, "curlicue 5"}, {309, "curlicue 6"}, {310, "curlicue 7"}, {311, "curlicue 8"},
    {312, "curlicue 9"}, {313, "curlicue 10"}, {314, "curlicue 11"}, {315, "curlicue 12"},
    {316, "curlicue 13"}, {317, "curlicue 14"}, {318, "curlicue 15"}, {319, "curlicue 16"},
    {320, "curlicue 17"}, {321, "curlicue 18"}, {322, "curlicue 19"}, {323, "curlicue 20"},
    {324, "curlicue 21"}, {325, "curlicue 22"}, {326, "curlicue 23"}, {327, "curlicue 24"},
    {328, "curlicue 25"}, {329, "curlicue 26"}, {330, "curlicue 27"}, {331, "curlicue 28"},
    {332, "curlicue 29"}, {333, "curlicue 30"}, {334, "curlicue 31"}, {335, "curlicue 32"},
    {336, "curlicue 33"}, {337, "Unity 6 frames"}, {338, "mirrors"}, {800, "splattest"},
    {1038, "3-floret"}, {1039, "4-floret"}, {1040, "5-floret"}, {1041, "6-floret"},
    {1047, "YangCube"}, {1048, "YangDodecahedron"}, {1049, "YangIcosahedron"},
    {1050, "squirclecube"}, {4035, "YangTet"}, {4036, "Tribox"}, {4037, "YangOct"},
    {4038, "squarebox A"}, {4039, "squarebox B"}, {4040, "squirclebox A"}, {4041, "squirclebox B"},
    {4042, "pentbox"}, {4043, "YangTet wide"}, {100335, "logarithmic"},
};
// BlendModeName indexes by position, so a string dropped from the middle of its table moves the
// later ones down by one. Without "cold", id 41 would give "wet" where this table expects "cold",
// and the last slot, 69, would be left a null pointer because the array size is fixed at 70.
const NamedId kBlendGolden[] = {
    {1, "normal"}, {2, "procedural +"}, {3, "procedural -"}, {4, "difference"}, {5, "lighten"},
    {6, "darken"}, {7, "add"}, {8, "subtract"}, {9, "multiply"}, {10, "screen"}, {11, "hard light"},
    {12, "overlay"}, {13, "superlay"}, {14, "exclusion"}, {15, "color"}, {16, "luminance"},
    {17, "linear light"}, {18, "pin light"}, {19, "spin light"}, {20, "vivid a"}, {21, "vivid b"},
    {22, "saturation"}, {23, "hue"}, {24, "similarity"}, {25, "cross"}, {26, "hard diff"},
    {27, "soft light"}, {28, "bright"}, {29, "dim"}, {30, "dodge"}, {31, "burn"}, {32, "ace"},
    {33, "king"}, {34, "queen"}, {35, "jack"}, {36, "and"}, {37, "or"}, {38, "xor"},
    {39, "multibright"}, {40, "hot"}, {41, "cold"}, {42, "wet"}, {43, "dry"}, {44, "up"},
    {45, "down"}, {46, "wax"}, {47, "wane"}, {48, "north"}, {49, "south"}, {50, "east"},
    {51, "west"}, {52, "hard mix"}, {53, "frontal"}, {54, "parietal"}, {55, "temporal"},
    {56, "occipital"}, {57, "limbic"}, {58, "dextrous"}, {59, "sinister"}, {60, "anterior"},
    {61, "posterior"}, {62, "screendim"}, {63, "starbright"}, {64, "glow"}, {65, "reflect"},
    {66, "shimmer"}, {67, "lustre"}, {68, "negation"}, {69, "contrast negate"},
};
// Only ids with a family are listed; by the sweep, an output id missing here must give the empty
// string, even if it has a projection name. A family is not the projection's own name: id 5 is
// named "orthographic" but its family is "ball", while "orthographic" is the family of id 139,
// "Quick globe".
const NamedId kFamilyGolden[] = {
    {3, "azimuthal"}, {5, "ball"}, {14, "gnomonic"}, {16, "conformal"}, {22, "labrys"},
    {25, "cuboctahedron"}, {26, "deltoidal icosatetrahedron"}, {27, "pentagonal icosatetrahedron"},
    {28, "small rhombicuboctahedron"}, {29, "rhombic tricontahedron"},
    {30, "truncated icosahedron"}, {31, "icosidodecahedron"}, {32, "snub cube"},
    {33, "deltoidal hexecontehedron"}, {34, "small rhombicosidodecahedron"}, {35, "globe"},
    {36, "globe"}, {37, "globe"}, {38, "globe"}, {41, "origami"}, {42, "origami"}, {43, "film"},
    {44, "tetrahedron 5-compound"}, {45, "Lego"}, {47, "icosahedron"}, {51, "conformal"},
    {53, "globe"}, {54, "dodecadodecahedron"}, {55, "great icosadodecahedron"}, {59, "ring"},
    {61, "globe"}, {62, "loximuthal"}, {64, "tessellation"}, {65, "conformal"}, {66, "conformal"},
    {67, "conformal"}, {68, "conformal"}, {69, "conformal"}, {83, "conformal"}, {84, "conformal"},
    {86, "isometric"}, {87, "conformal"}, {88, "orthoapsidal"}, {89, "conformal"},
    {90, "conformal"}, {91, "conformal"}, {92, "conformal"}, {93, "conformal"}, {94, "conformal"},
    {95, "conformal"}, {96, "conformal"}, {97, "conformal"}, {98, "conformal"}, {99, "conformal"},
    {100, "conformal"}, {101, "conformal"}, {102, "conformal"}, {103, "conformal"},
    {104, "conformal"}, {105, "conformal"}, {106, "conformal"}, {107, "conformal"},
    {108, "conformal"}, {109, "conformal"}, {110, "conformal"}, {111, "conformal"},
    {112, "conformal"}, {113, "conformal"}, {114, "conformal"}, {115, "conformal"},
    {116, "conformal"}, {117, "conformal"}, {118, "conformal"}, {119, "conformal"},
    {120, "conformal"}, {121, "conformal"}, {122, "conformal"}, {123, "conformal"},
    {124, "conformal"}, {125, "conformal"}, {126, "conformal"}, {127, "conformal"},
    {128, "conformal"}, {129, "conformal"}, {130, "conformal"}, {131, "conformal"},
    {132, "conformal"}, {133, "conformal"}, {135, "conformal"}, {136, "conformal"},
    {137, "conformal"}, {139, "orthographic"}, {140, "equal-area"}, {144, "conformal"},
    {145, "conformal"}, {146, "conformal"}, {147, "conformal"}, {148, "conformal"},
    {149, "conformal"}, {150, "conformal"}, {151, "conformal"}, {152, "conformal"},
    {153, "conformal"}, {154, "conformal"}, {155, "conformal"}, {156, "conformal"},
    {157, "conformal"}, {158, "conformal"}, {162, "conformal"}, {163, "conformal"},
    {166, "conformal"}, {167, "conformal"}, {199, "sphericon"}, {200, "sphericon"},
    {201, "sphericon"}, {202, "sphericon"}, {203, "sphericon"}, {204, "sphericon"},
    {205, "sphericon"}, {206, "sphericon"}, {207, "sphericon"}, {208, "sphericon"},
    {209, "sphericon"}, {210, "sphericon"}, {211, "sphericon"}, {212, "sphericon"},
    {213, "sphericon"}, {214, "sphericon"}, {215, "sphericon"}, {216, "sphericon"},
    {217, "sphericon"}, {218, "sphericon"}, {219, "sphericon"}, {220, "sphericon"},
    {221, "sphericon"}, {222, "sphericon"}, {223, "sphericon"}, {224, "sphericon"},
    {225, "sphericon"}, {226, "sphericon"}, {227, "sphericon"}, {228, "sphericon"},
    {229, "sphericon"}, {230, "sphericon"}, {231, "sphericon"}, {232, "sphericon"},
    {233, "sphericon"}, {234, "sphericon"}, {235, "sphericon"}, {236, "sphericon"},
    {237, "sphericon"}, {238, "sphericon"}, {239, "sphericon"}, {240, "sphericon"},
    {241, "sphericon"}, {242, "sphericon"}, {243, "sphericon"}, {244, "sphericon"},
    {245, "sphericon"}, {246, "sphericon"}, {251, "conformal"}, {252, "conformal"},
    {302, "conformal"}, {303, "conformal"}, {800, "conformal"}, {1038, "conformal"},
    {1039, "conformal"}, {1040, "conformal"}, {1041, "conformal"},
};

// Checks that name(id) gives each golden name, and that every other id in
// -10 .. 110000 (past the largest id, 100335) gives the empty string.
template <int32_t N>
void CheckBothDirections(const char* (*name)(int32_t), const NamedId (&golden)[N]) {
  // Expected names by id, copied into strings. An id without an entry means that the lookup must
  // answer with the empty string.
  std::map<int32_t, std::string> want;
  for (const NamedId& g : golden) {
    // emplace keeps the first entry of an id and ignores a second one, whose name would then never
    // be compared. The returned flag is false in that case and stops the check. The ASSERT macros
    // return from this helper only, so the direct checks in the calling test still run.
    ASSERT_TRUE(want.emplace(g.id, g.name).second) << "duplicate golden id " << g.id;
    // An empty expected name would look the same as an unknown id in the sweep, so a golden entry
    // has to carry text. The index operator adds nothing here, since the entry was inserted just
    // above.
    ASSERT_FALSE(want[g.id].empty());
  }
  // Both ends are included, which makes 110011 ids. The negative ones and 0 exercise the lower
  // bounds, and the upper end has to stay above the largest known id, or the entries beyond it
  // would go unchecked.
  for (int32_t id = -10; id <= 110000; ++id) {
    // find leaves the map unchanged. The index operator would insert an empty string for every
    // unlisted id and blur the difference between listed and unlisted.
    const auto it = want.find(id);
    // Copying into a string makes the comparisons below look at characters; comparing the raw
    // pointers would compare addresses. It also requires a non-null pointer from the lookup for
    // every id swept, unknown ones included.
    const std::string got = name(id);
    if (it == want.end()) {
      // The reverse direction: a name for an id outside the table fails, for example when a lookup
      // accepts one id too many. The first mismatch ends the sweep, so a shifted table reports one
      // id instead of a long run of them.
      ASSERT_EQ(got, "") << "id " << id;
    } else {
      ASSERT_EQ(got, it->second) << "id " << id;
    }
  }
}

}  // namespace

TEST(ProjectionNames, InputNames) {
  // The sweep alone would accept an entry missing from both the golden table and the lookup, since
  // both sides would then agree on the empty string. The fixed count rules that out at compile
  // time.
  static_assert(sizeof(kInputGolden) / sizeof(kInputGolden[0]) == 33);
  CheckBothDirections(InputProjectionName, kInputGolden);
  // 0 and 34 are the ids just outside the known range 1..33.
  EXPECT_STREQ(InputProjectionName(0), "");
  EXPECT_STREQ(InputProjectionName(34), "");
}

TEST(ProjectionNames, OutputNamesAllEntries) {
  // 357 is the 337 menu ids plus 20 others: 338, 800, four from 1038, four from 1047, nine from
  // 4035, and 100335.
  static_assert(sizeof(kOutputGolden) / sizeof(kOutputGolden[0]) == 357);
  CheckBothDirections(OutputProjectionName, kOutputGolden);
  // 1044 and 1045 fall in the gap between 1041 and 1047, so they must stay unknown although known
  // ids lie close on both sides.
  EXPECT_STREQ(OutputProjectionName(1044), "");
  EXPECT_STREQ(OutputProjectionName(1045), "");
  EXPECT_STREQ(OutputProjectionName(100335), "logarithmic");
  // 4035 and 256 share one name. A name therefore can't be turned back into a single output id;
  // whatever has to identify a projection must keep the id.
  EXPECT_STREQ(OutputProjectionName(4035), "YangTet");
  EXPECT_STREQ(OutputProjectionName(256), "YangTet");
}

TEST(ProjectionNames, FamilyNames) {
  // The table has no fixed count, so kFamilyGolden alone states which ids have a family. Giving
  // one to a further projection means adding its id there.
  CheckBothDirections(ProjectionFamilyName, kFamilyGolden);
  EXPECT_STREQ(ProjectionFamilyName(16), "conformal");
  EXPECT_STREQ(ProjectionFamilyName(14), "gnomonic");
  EXPECT_STREQ(ProjectionFamilyName(200), "sphericon");
  // Id 1 is a known projection, "equirectangular", without a family. An empty family name thus
  // doesn't show that the id is unknown.
  EXPECT_STREQ(ProjectionFamilyName(1), "");
}

TEST(ProjectionNames, BlendModeNames) {
  // 69 entries against the 70 slots of kBlendNames, whose slot 0 stands for no mode.
  static_assert(sizeof(kBlendGolden) / sizeof(kBlendGolden[0]) == 69);
  CheckBothDirections(BlendModeName, kBlendGolden);
  // The ids on either side of 1..69. Id 70 is also the first index past the end of the name table,
  // so only the range check in BlendModeName keeps it from being read.
  EXPECT_STREQ(BlendModeName(0), "");
  EXPECT_STREQ(BlendModeName(70), "");
}
