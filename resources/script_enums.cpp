/*
 * Translates four-character script codes to integer ids and back for five enumeration types, and
 * supplies the code, name and description lists of four of them for the terminology resource. A
 * conversion picks the runs of the given type and derives codes by counting up from the first code
 * of a run, so both directions follow one rule. The terminology lists are separate data that the
 * conversions do not consult, so a change to one side does not reach the other. The tables are
 * constant and the returned lists point into them, so no call order or shared state has to be
 * kept.
 */
#include "resources/script_enums.h"

#include <cstring>

// One run of a conversion table: ids firstId..lastId take firstCode and the
// codes whose decimal tail counts up from it (a single entry when both ids
// are equal).
struct EnumCodeRun {
  // Both ends are inclusive, and the offset into the run is the id minus firstId. Within one table
  // the id ranges must not overlap, because the conversion from id to code stops at the first run
  // that contains the id. Gaps between runs are allowed, and an id in a gap has no code.
  int32_t firstId;
  int32_t lastId;
  // Four characters and the terminator, which a longer literal would not fit. The digits at the
  // end set how far a run can count: two digits reach 99 and one digit reaches 9. The longest
  // count here stays inside that limit, as {268, 297, "Wr70"} ends at 70 + 29 = 99, or "Wr99".
  char firstCode[5];
};

// Only the last character is a digit, so the ids 1 to 7 become "Wgr1" to "Wgr7". The run could
// grow to id 9; at id 10 the number would need a second digit and the code would come out as
// "Wgr0".
static const EnumCodeRun kGridRuns[] = {{1, 7, "Wgr1"}};
// The id and the decimal tail are the same number here, so id 45 is "GL45". The run goes up to
// "GL69", further than the names in kGlueTerms, and a code without a name still converts in both
// directions.
static const EnumCodeRun kGlueRuns[] = {{1, 69, "GL01"}};
// Quality values convert like the others, giving "IQr1" to "IQr3", but they have no terminology
// list, so TerminologyEnumeration returns an empty one for this type.
static const EnumCodeRun kQualityRuns[] = {{1, 3, "IQr1"}};

// "Wi17" and "Wi34" belong to no input.
static const EnumCodeRun kInputRuns[] = {
    {1, 16, "Wi01"}, {17, 30, "Wi18"}, {31, 31, "Wi33"}, {32, 32, "Wi32"}, {33, 33, "Wi35"}};

// The menu outputs 1..338 in runs, then the outputs outside the menu.
static const EnumCodeRun kOutputRuns[] = {
    {1, 15, "Wo01"}, {16, 16, "Wo70"}, {17, 34, "Wo16"}, {35, 35, "WQ46"}, {36, 55, "Wo35"},
    {56, 69, "Wo56"}, {70, 98, "Wo71"}, {99, 105, "Wp00"}, {106, 116, "Wp08"}, {117, 117, "Wp41"},
    {118, 120, "Wp29"}, {121, 121, "Wp33"}, {122, 123, "Wp38"}, {124, 124, "Wp20"},
    {125, 125, "Wp32"}, {126, 126, "Wp40"}, {127, 127, "Wp21"}, {128, 133, "Wp23"},
    {134, 136, "Wp42"}, {137, 137, "WQ45"}, {138, 142, "Wp47"}, {143, 144, "Wp53"},
    {145, 145, "Wp56"}, {146, 149, "Wp58"}, {150, 150, "Wp55"}, {151, 151, "Wp57"},
    {152, 163, "Wp62"}, {164, 174, "Wp76"}, {175, 176, "Wp89"}, {177, 198, "Wq00"},
    {199, 201, "Wr00"}, {202, 202, "Wr30"}, {203, 203, "Wr40"}, {204, 204, "Wr03"},
    {205, 205, "Wr31"}, {206, 209, "Wr04"}, {210, 210, "Wr32"}, {211, 211, "Wr41"},
    {212, 212, "Wr08"}, {213, 213, "Wr33"}, {214, 214, "Wr42"}, {215, 219, "Wr09"},
    {220, 220, "Wr34"}, {221, 221, "Wr43"}, {222, 222, "Wr14"}, {223, 223, "Wr35"},
    {224, 224, "Wr44"}, {225, 225, "Wr15"}, {226, 226, "Wr36"}, {227, 232, "Wr16"},
    {233, 233, "Wr37"}, {234, 234, "Wr45"}, {235, 235, "Wr22"}, {236, 236, "Wr38"},
    {237, 237, "Wr46"}, {238, 238, "Wr23"}, {239, 239, "Wr39"}, {240, 240, "Wr47"},
    {241, 246, "Wr24"}, {247, 254, "Wr48"}, {255, 262, "Wr62"}, {263, 267, "Wr56"},
    {268, 297, "Wr70"}, {298, 300, "Ws00"}, {301, 301, "Wt34"}, {302, 303, "Ws03"},
    {304, 336, "Wt01"}, {337, 337, "Wt36"}, {338, 338, "Wt35"}, {800, 800, "Ws05"},
    {1038, 1038, "Wp34"}, {1039, 1039, "Wp35"}, {1040, 1040, "Wp36"}, {1041, 1041, "Wp37"},
    {1042, 1042, "Wp88"}, {1043, 1043, "Wp##"}, {1046, 1046, "Wo55"}, {1047, 1047, "Wp87"},
};

// The terminology resource's enumerations, code and name pairs in resource
// order, as the host shows them. A name's code here is not always the code
// the conversion tables give to the id of that name, and a few codes occur
// twice.
static const TerminologyEnumItem kGridTerms[] = {
    {MakeScriptCode("Wgr1"), "none", "none"},
    {MakeScriptCode("Wgr2"), "5 degrees", "5 degrees"},
    {MakeScriptCode("Wgr3"), "6 degrees", "6 degrees"},
    {MakeScriptCode("Wgr4"), "10 degrees", "10 degrees"},
    {MakeScriptCode("Wgr5"), "15 degrees", "15 degrees"},
    {MakeScriptCode("Wgr6"), "30 degrees", "30 degrees"},
    {MakeScriptCode("Wgr7"), "45 degrees", "45 degrees"},
};

// The order is that of the resource and says nothing about ids: the sixteenth entry is "Wi18",
// which converts to id 17, and "Wi33" stands before "Wi32". The trailing spaces in "Robinson " and
// "QTVR cube " are part of the text and occur in both name and description, which the terminology
// test compares exactly. The three escaped bytes after "180" count as three in a length byte, so
// "circular 180" with them is 15 bytes long. Text added directly after the last escape would be
// read as part of it if it began with a hexadecimal digit.
static const TerminologyEnumItem kInputTerms[] = {
    {MakeScriptCode("Wi01"), "equirectangular", "equirectangular"},
    {MakeScriptCode("Wi02"), "mirror ball", "mirror ball"},
    {MakeScriptCode("Wi03"), "polar", "polar"},
    {MakeScriptCode("Wi04"), "orthographic", "orthographic"},
    {MakeScriptCode("Wi05"), "cylindrical", "cylindrical"},
    {MakeScriptCode("Wi06"), "ellipsoid", "ellipsoid"},
    {MakeScriptCode("Wi07"), "Mollweide", "Mollweide"},
    {MakeScriptCode("Wi08"), "circular 180\xE2\xAE\x9E", "circular 180\xE2\xAE\x9E"},
    {MakeScriptCode("Wi09"), "full-frame 180\xE2\xAE\x9E", "full-frame 180\xE2\xAE\x9E"},
    {MakeScriptCode("Wi10"), "one cube face", "one cube face"},
    {MakeScriptCode("Wi11"), "tiling cube face", "tiling cube face"},
    {MakeScriptCode("Wi12"), "gores: 12", "gores: 12"},
    {MakeScriptCode("Wi13"), "half-equi", "half-equi"},
    {MakeScriptCode("Wi14"), "Nicolosi", "Nicolosi"},
    {MakeScriptCode("Wi15"), "Stereographic", "Stereographic"},
    {MakeScriptCode("Wi18"), "Robinson ", "Robinson "},
    {MakeScriptCode("Wi17"), "QTVR cube ", "QTVR cube "},
    {MakeScriptCode("Wi19"), "mylar", "mylar"},
    {MakeScriptCode("Wi20"), "gores: 12 radial", "gores: 12 radial"},
    {MakeScriptCode("Wi21"), "Mercator", "Mercator"},
    {MakeScriptCode("Wi22"), "Lagrange", "Lagrange"},
    {MakeScriptCode("Wi23"), "Winkel Tripel", "Winkel Tripel"},
    {MakeScriptCode("Wi24"), "Hammer", "Hammer"},
    {MakeScriptCode("Wi25"), "equal-area cylindrical", "equal-area cylindrical"},
    {MakeScriptCode("Wi26"), "gores: 6", "gores: 6"},
    {MakeScriptCode("Wi27"), "zenith & nadir", "zenith & nadir"},
    {MakeScriptCode("Wi28"), "horizontal cross", "horizontal cross"},
    {MakeScriptCode("Wi29"), "vertical cross", "vertical cross"},
    {MakeScriptCode("Wi30"), "soccer", "soccer"},
    {MakeScriptCode("Wi31"), "Ortelius oval", "Ortelius oval"},
    {MakeScriptCode("Wi33"), "spinner 360", "spinner 360"},
    {MakeScriptCode("Wi32"), "spinner guess", "spinner guess"},
    {MakeScriptCode("Wi34"), "flat map to sphere", "flat map to sphere"},
};

// Most codes follow the position up to "GL59", which then stands for two names, "sinister" and
// "screendim". A code carries no name, so both choices convert to id 59. The list then goes on to
// "GL63", so the last entry is the 61st by position but has id 63. The codes "GL60" to "GL62" and
// "GL64" to "GL69" have ids but no name here.
static const TerminologyEnumItem kGlueTerms[] = {
    {MakeScriptCode("GL01"), "normal", "normal"},
    {MakeScriptCode("GL02"), "procedural +", "procedural +"},
    {MakeScriptCode("GL03"), "procedural -", "procedural -"},
    {MakeScriptCode("GL04"), "difference", "difference"},
    {MakeScriptCode("GL05"), "lighten", "lighten"},
    {MakeScriptCode("GL06"), "darken", "darken"},
    {MakeScriptCode("GL07"), "add", "add"},
    {MakeScriptCode("GL08"), "subtract", "subtract"},
    {MakeScriptCode("GL09"), "multiply", "multiply"},
    {MakeScriptCode("GL10"), "screen", "screen"},
    {MakeScriptCode("GL11"), "hard light", "hard light"},
    {MakeScriptCode("GL12"), "overlay", "overlay"},
    {MakeScriptCode("GL13"), "superlay", "superlay"},
    {MakeScriptCode("GL14"), "exclusion", "exclusion"},
    {MakeScriptCode("GL15"), "color", "color"},
    {MakeScriptCode("GL16"), "luminance", "luminance"},
    {MakeScriptCode("GL17"), "linear light", "linear light"},
    {MakeScriptCode("GL18"), "pin light", "pin light"},
    {MakeScriptCode("GL19"), "spin light", "spin light"},
    {MakeScriptCode("GL20"), "vivid a", "vivid a"},
    {MakeScriptCode("GL21"), "vivid b", "vivid b"},
    {MakeScriptCode("GL22"), "saturation", "saturation"},
    {MakeScriptCode("GL23"), "hue", "hue"},
    {MakeScriptCode("GL24"), "similarity", "similarity"},
    {MakeScriptCode("GL25"), "cross", "cross"},
    {MakeScriptCode("GL26"), "harsh diff", "harsh diff"},
    {MakeScriptCode("GL27"), "soft light", "soft light"},
    {MakeScriptCode("GL28"), "bright", "bright"},
    {MakeScriptCode("GL29"), "dim", "dim"},
    {MakeScriptCode("GL30"), "dodge", "dodge"},
    {MakeScriptCode("GL31"), "burn", "burn"},
    {MakeScriptCode("GL32"), "ace", "ace"},
    {MakeScriptCode("GL33"), "king", "king"},
    {MakeScriptCode("GL34"), "queen", "queen"},
    {MakeScriptCode("GL35"), "jack", "jack"},
    {MakeScriptCode("GL36"), "and", "and"},
    {MakeScriptCode("GL37"), "or", "or"},
    {MakeScriptCode("GL38"), "xor", "xor"},
    {MakeScriptCode("GL39"), "multibright", "multibright"},
    {MakeScriptCode("GL40"), "hot", "hot"},
    {MakeScriptCode("GL41"), "cold", "cold"},
    {MakeScriptCode("GL42"), "wet", "wet"},
    {MakeScriptCode("GL43"), "dry", "dry"},
    {MakeScriptCode("GL44"), "up", "up"},
    {MakeScriptCode("GL45"), "down", "down"},
    {MakeScriptCode("GL46"), "wax", "wax"},
    {MakeScriptCode("GL47"), "wane", "wane"},
    {MakeScriptCode("GL48"), "north", "north"},
    {MakeScriptCode("GL49"), "south", "south"},
    {MakeScriptCode("GL50"), "east", "east"},
    {MakeScriptCode("GL51"), "west", "west"},
    {MakeScriptCode("GL52"), "hard mix", "hard mix"},
    {MakeScriptCode("GL53"), "frontal", "frontal"},
    {MakeScriptCode("GL54"), "parietal", "parietal"},
    {MakeScriptCode("GL55"), "temporal", "temporal"},
    {MakeScriptCode("GL56"), "occipital", "occipital"},
    {MakeScriptCode("GL57"), "limbic", "limbic"},
    {MakeScriptCode("GL58"), "dextrous", "dextrous"},
    {MakeScriptCode("GL59"), "sinister", "sinister"},
    {MakeScriptCode("GL59"), "screendim", "screendim"},
    {MakeScriptCode("GL63"), "starbright", "starbright"},
};

// Neither the position nor the number in a code gives the id: "mirrors" is the 24th entry, has the
// code "Wt35" and converts to id 338. Where several names share a code they arrive as the same
// output, as "Guyou", "3-star", "triangle" and "rhombus 1" all carry "Wp00" and convert to id 99.
// "YangCube" is listed twice with the same code, and both entries count towards the 333 that the
// terminology test expects. Three entries have a description that differs from the name, and that
// test names each of them.
static const TerminologyEnumItem kOutputTerms[] = {
    {MakeScriptCode("Wo01"), "equirectangular", "equirectangular"},
    {MakeScriptCode("Wo02"), "mirror ball", "mirror ball"},
    {MakeScriptCode("Wo03"), "polar", "polar"},
    {MakeScriptCode("Wo04"), "half-polar", "half-polar"},
    {MakeScriptCode("Wo05"), "orthographic", "orthographic"},
    {MakeScriptCode("Wo06"), "tetrahedron", "tetrahedron"},
    {MakeScriptCode("Wo07"), "cube", "cube"},
    {MakeScriptCode("Wo08"), "octahedron", "octahedron"},
    {MakeScriptCode("Wo09"), "dodecahedron", "dodecahedron"},
    {MakeScriptCode("Wo10"), "icosahedron", "icosahedron"},
    {MakeScriptCode("Wo11"), "Hammer", "Hammer"},
    {MakeScriptCode("Wo12"), "Werner", "Werner"},
    {MakeScriptCode("Wo13"), "sinusoidal", "sinusoidal"},
    {MakeScriptCode("Wo14"), "rectilinear", "rectilinear"},
    {MakeScriptCode("Wo15"), "hyperbolic", "hyperbolic"},
    {MakeScriptCode("Wo16"), "cylindrical", "cylindrical"},
    {MakeScriptCode("Wo17"), "Wetch", "Wetch"},
    {MakeScriptCode("Wo18"), "pinwheel", "pinwheel"},
    {MakeScriptCode("Wo19"), "lozenge", "lozenge"},
    {MakeScriptCode("Wo20"), "square", "square"},
    {MakeScriptCode("Wo21"), "curvy", "curvy"},
    {MakeScriptCode("Wo22"), "goggles", "goggles"},
    {MakeScriptCode("Wo23"), "quasar", "quasar"},
    {MakeScriptCode("Wt35"), "mirrors", "mirrors"},
    {MakeScriptCode("Wo24"), "14 faces", "14 faces"},
    {MakeScriptCode("Wo25"), "24 faces a", "24 faces a"},
    {MakeScriptCode("Wo26"), "24 faces b", "24 faces b"},
    {MakeScriptCode("Wo27"), "26 faces", "26 faces"},
    {MakeScriptCode("Wo28"), "30 faces", "30 faces"},
    {MakeScriptCode("Wo29"), "soccer ball", "soccer ball"},
    {MakeScriptCode("Wo30"), "32 faces", "32 faces"},
    {MakeScriptCode("Wo31"), "38 faces", "38 faces"},
    {MakeScriptCode("Wo32"), "60 faces", "60 faces"},
    {MakeScriptCode("Wo33"), "62 faces", "62 faces"},
    {MakeScriptCode("Wo34"), "gores: 6", "gores: 6"},
    {MakeScriptCode("WQ46"), "Winkel Tripel", "Winkel Tripel"},
    {MakeScriptCode("Wo35"), "gores: 12", "gores: 12"},
    {MakeScriptCode("Wo36"), "gores: 24", "gores: 24"},
    {MakeScriptCode("Wo37"), "gores: multi", "gores: multi"},
    {MakeScriptCode("Wo38"), "loop", "loop"},
    {MakeScriptCode("Wo39"), "two circles", "two circles"},
    {MakeScriptCode("Wo40"), "balloon", "balloon"},
    {MakeScriptCode("Wo41"), "paperlock", "paperlock"},
    {MakeScriptCode("Wo42"), "Omnimax", "Omnimax"},
    {MakeScriptCode("Wo43"), "spikeball", "spikeball"},
    {MakeScriptCode("Wo44"), "brick preview", "brick preview"},
    {MakeScriptCode("Wo45"), "Mollweide", "Mollweide"},
    {MakeScriptCode("Wo46"), "icomap", "icomap"},
    {MakeScriptCode("Wo47"), "star 3", "star 3"},
    {MakeScriptCode("Wo48"), "star 5", "star 5"},
    {MakeScriptCode("Wo49"), "magnipolar", "magnipolar"},
    {MakeScriptCode("Wo50"), "sprocket-6", "sprocket-6"},
    {MakeScriptCode("Wo51"), "swoop", "swoop"},
    {MakeScriptCode("Wo52"), "gores: 6/12", "gores: 6/12"},
    {MakeScriptCode("Wo53"), "dodo", "dodo"},
    {MakeScriptCode("Wo54"), "GID", "GID"},
    {MakeScriptCode("Wo55"), "custom net", "custom net"},
    {MakeScriptCode("Wo56"), "oculus", "oculus"},
    {MakeScriptCode("Wo57"), "triptych", "triptych"},
    {MakeScriptCode("Wo58"), "tetraptych", "tetraptych"},
    {MakeScriptCode("Wo59"), "annulus", "annulus"},
    {MakeScriptCode("Wo60"), "shift lens", "shift lens"},
    {MakeScriptCode("Wo62"), "Mercator", "Mercator"},
    {MakeScriptCode("Wo63"), "umbrella", "umbrella"},
    {MakeScriptCode("Wo65"), "hyperdouble", "hyperdouble"},
    {MakeScriptCode("Wo66"), "hypertriple", "hypertriple"},
    {MakeScriptCode("Wo67"), "Mercator cross", "Mercator cross"},
    {MakeScriptCode("Wo68"), "Mercator star", "Mercator star"},
    {MakeScriptCode("Wo69"), "Lagrange", "Lagrange"},
    {MakeScriptCode("Wo70"), "stereographic", "stereographic"},
    {MakeScriptCode("Wo71"), "rind 1", "rind 1"},
    {MakeScriptCode("Wo72"), "rind 2", "rind 2"},
    {MakeScriptCode("Wo73"), "rind 3", "rind 3"},
    {MakeScriptCode("Wo74"), "tunable ellipsoid", "tunable ellipsoid"},
    {MakeScriptCode("Wo74"), "tunable egg", "tunable egg"},
    {MakeScriptCode("Wo76"), "4 views", "4 views"},
    {MakeScriptCode("Wo77"), "12 views", "12 views"},
    {MakeScriptCode("Wo78"), "24 views", "24 views"},
    {MakeScriptCode("Wo79"), "60 views", "60 views"},
    {MakeScriptCode("Wo80"), "72 views", "72 views"},
    {MakeScriptCode("Wo81"), "Robinson", "Robinson"},
    {MakeScriptCode("Wo82"), "equi tall", "equi tall"},
    {MakeScriptCode("Wo83"), "semistereo", "semistereo"},
    {MakeScriptCode("Wo84"), "thorn", "thorn"},
    {MakeScriptCode("Wo85"), "Lagrange 3/4", "Lagrange 3/4"},
    {MakeScriptCode("Wo86"), "squoculus", "squoculus"},
    {MakeScriptCode("Wo87"), "box", "box"},
    {MakeScriptCode("Wo88"), "thorn levo", "thorn levo"},
    {MakeScriptCode("Wo89"), "unFish", "unFish"},
    {MakeScriptCode("Wo90"), "Lagrange plus", "Lagrange plus"},
    {MakeScriptCode("Wo91"), "Adams I", "Adams I"},
    {MakeScriptCode("WQ45"), "Adams diamonds", "Adams diamonds"},
    {MakeScriptCode("Wo92"), "Adams II", "Adams II"},
    {MakeScriptCode("Wo93"), "trecunx", "trecunx"},
    {MakeScriptCode("Wo94"), "quadracunx", "quadracunx"},
    {MakeScriptCode("Wo95"), "Peirce quincunx", "Peirce quincunx"},
    {MakeScriptCode("Wo96"), "sexacunx", "sexacunx"},
    {MakeScriptCode("Wo97"), "septecunx", "septecunx"},
    {MakeScriptCode("Wo98"), "5-star", "5-star"},
    {MakeScriptCode("Wp00"), "Guyou", "Guyou"},
    {MakeScriptCode("Wp00"), "3-star", "3-star"},
    {MakeScriptCode("Wp00"), "triangle", "triangle"},
    {MakeScriptCode("Wp00"), "rhombus 1", "rhombus 1"},
    {MakeScriptCode("Wp04"), "rhombus 2", "rhombus 2"},
    {MakeScriptCode("Wp05"), "6-star", "6-star"},
    {MakeScriptCode("Wp06"), "hexagon", "hexagon"},
    {MakeScriptCode("Wp08"), "Lee tetrahedric", "Lee tetrahedric"},
    {MakeScriptCode("Wp09"), "rectangular tet", "rectangular tet"},
    {MakeScriptCode("Wp10"), "2-clover", "2-clover"},
    {MakeScriptCode("Wp11"), "3-clover", "3-clover"},
    {MakeScriptCode("Wp12"), "4-clover", "4-clover"},
    {MakeScriptCode("Wp13"), "5-clover", "5-clover"},
    {MakeScriptCode("Wp14"), "6-clover", "6-clover"},
    {MakeScriptCode("Wp15"), "pentalene", "pentalene"},
    {MakeScriptCode("Wp16"), "napthalene", "napthalene"},
    {MakeScriptCode("Wp17"), "phenathene", "phenathene"},
    {MakeScriptCode("Wp18"), "4-shuriken", "4-shuriken"},
    {MakeScriptCode("Wp19"), "5-shuriken", "5-shuriken"},
    {MakeScriptCode("Wp38"), "Reuleaux 1", "Reuleaux 1"},
    {MakeScriptCode("Wp39"), "Reuleaux 2", "Reuleaux 2"},
    {MakeScriptCode("Wp40"), "Octreleaux", "Octreleaux"},
    {MakeScriptCode("Wp20"), "Reuleaux 4", "Reuleaux 4"},
    {MakeScriptCode("Wp21"), "zigzag", "zigzag"},
    {MakeScriptCode("Wp23"), "chevron", "chevron"},
    {MakeScriptCode("Wp24"), "monozag", "monozag"},
    {MakeScriptCode("Wp29"), "double Guyou", "double Guyou"},
    {MakeScriptCode("Wp52"), "cross", "cross"},
    {MakeScriptCode("Wp30"), "wide rect", "wide rect"},
    {MakeScriptCode("Wp31"), "semicircle", "semicircle"},
    {MakeScriptCode("Wp32"), "Reuleaux8", "Reuleaux8"},
    {MakeScriptCode("Wp33"), "ellipse", "ellipse"},
    {MakeScriptCode("Wp34"), "3-floret", "3-floret"},
    {MakeScriptCode("Wp35"), "4-floret", "4-floret"},
    {MakeScriptCode("Wp36"), "5-floret", "5-floret"},
    {MakeScriptCode("Wp37"), "6-floret", "6-floret"},
    {MakeScriptCode("Wp42"), "Gilbert", "Gilbert"},
    {MakeScriptCode("Wp43"), "stereo twice", "stereo twice"},
    {MakeScriptCode("Wp44"), "stereo thrice", "stereo thrice"},
    {MakeScriptCode("Wp47"), "equal-area cylindrical", "equal-area cylindrical"},
    {MakeScriptCode("Wp25"), "3-malta", "3-malta"},
    {MakeScriptCode("Wp26"), "4-malta", "4-malta"},
    {MakeScriptCode("Wp27"), "5-malta", "5-malta"},
    {MakeScriptCode("Wp28"), "6-malta", "6-malta"},
    {MakeScriptCode("Wp48"), "quick globe", "quick globe"},
    {MakeScriptCode("Wp49"), "equal squarea", "equal squarea"},
    {MakeScriptCode("Wp50"), "square fish 1", "square fish 1"},
    {MakeScriptCode("Wp51"), "square fish 2", "square fish 2"},
    {MakeScriptCode("Wp53"), "Gilbert globe", "Gilbert globe"},
    {MakeScriptCode("Wp54"), "pointy", "pointy"},
    {MakeScriptCode("Wp56"), "shuriken star", "shuriken star"},
    {MakeScriptCode("Wp57"), "trident", "trident"},
    {MakeScriptCode("Wp58"), "calyx 3", "calyx 3"},
    {MakeScriptCode("Wp59"), "calyx 4", "calyx 4"},
    {MakeScriptCode("Wp60"), "calyx 5", "calyx 5"},
    {MakeScriptCode("Wp61"), "calyx 6", "calyx 6"},
    {MakeScriptCode("Wp62"), "astercurve 5", "astercurve 5"},
    {MakeScriptCode("Wp62"), "astercurve 7", "astercurve 7"},
    {MakeScriptCode("Wp62"), "astercurve 8", "astercurve 8"},
    {MakeScriptCode("Wp65"), "trizag", "trizag"},
    {MakeScriptCode("Wp66"), "shark 3", "shark 3"},
    {MakeScriptCode("Wp67"), "shark 4", "shark 4"},
    {MakeScriptCode("Wp68"), "sunburst", "sunburst"},
    {MakeScriptCode("Wp69"), "two cylinders", "two cylinders"},
    {MakeScriptCode("Wp70"), "three cylinders", "three cylinders"},
    {MakeScriptCode("Wp71"), "Isle of Man", "Isle of Man"},
    {MakeScriptCode("Wp74"), "shard", "shard"},
    {MakeScriptCode("Wp75"), "starburst", "Isle of Man"},
    {MakeScriptCode("Wp76"), "3-incurvate", "3-incurvate"},
    {MakeScriptCode("Wp77"), "4-incurvate", "4-incurvate"},
    {MakeScriptCode("Wp78"), "phenyl cross", "phenyl cross"},
    {MakeScriptCode("Wp79"), "anthracene", "anthracene"},
    {MakeScriptCode("Wp80"), "conformal dodecahedron", "conformal dodecahedron"},
    {MakeScriptCode("Wp81"), "tattoo 1", "tattoo 1"},
    {MakeScriptCode("Wp82"), "tattoo 2", "tattoo 2"},
    {MakeScriptCode("Wp83"), "zenith & nadir", "zenith & nadir"},
    {MakeScriptCode("Wp84"), "horizontal cross", "horizontal cross"},
    {MakeScriptCode("Wp86"), "thirtysphere", "thirtysphere"},
    {MakeScriptCode("Wp89"), "devtet", "devtet"},
    {MakeScriptCode("Wp90"), "conictet", "conictet"},
    {MakeScriptCode("Wp91"), "devcube", "devcube"},
    {MakeScriptCode("Wq00"), "geodesic 4 I 2", "geodesic 4 I 2"},
    {MakeScriptCode("Wq01"), "geodesic 4 I 3", "geodesic 4 I 3"},
    {MakeScriptCode("Wq02"), "geodesic 4 I 4", "geodesic 4 I 4"},
    {MakeScriptCode("Wq03"), "geodesic 4 I 5", "geodesic 4 I 5"},
    {MakeScriptCode("Wq04"), "geodesic 6 I 1", "geodesic 6 I 1"},
    {MakeScriptCode("Wq05"), "geodesic 6 I 2", "geodesic 6 I 2"},
    {MakeScriptCode("Wq06"), "geodesic 6 I 3", "geodesic 6 I 3"},
    {MakeScriptCode("Wq07"), "geodesic 6 I 4", "geodesic 6 I 4"},
    {MakeScriptCode("Wq08"), "geodesic 6 I 5", "geodesic 6 I 5"},
    {MakeScriptCode("Wq09"), "geodesic 8 I 2", "geodesic 8 I 2"},
    {MakeScriptCode("Wq10"), "geodesic 8 I 3", "geodesic 8 I 3"},
    {MakeScriptCode("Wq11"), "geodesic 8 I 4", "geodesic 8 I 4"},
    {MakeScriptCode("Wq12"), "geodesic 8 I 5", "geodesic 8 I 5"},
    {MakeScriptCode("Wq13"), "geodesic 12 I 1", "geodesic 12 I 1"},
    {MakeScriptCode("Wq14"), "geodesic 12 I 2", "geodesic 12 I 2"},
    {MakeScriptCode("Wq15"), "geodesic 12 I 3", "geodesic 12 I 3"},
    {MakeScriptCode("Wq16"), "geodesic 12 I 4", "geodesic 12 I 4"},
    {MakeScriptCode("Wq17"), "geodesic 12 I 5", "geodesic 12 I 5"},
    {MakeScriptCode("Wq18"), "geodesic 20 I 2", "geodesic 20 I 2"},
    {MakeScriptCode("Wq19"), "geodesic 20 I 3", "geodesic 20 I 3"},
    {MakeScriptCode("Wq20"), "geodesic 20 I 4", "geodesic 20 I 4"},
    {MakeScriptCode("Wq21"), "geodesic 20 I 5", "geodesic 20 I 5"},
    {MakeScriptCode("Wr00"), "rollout 3/0", "rollout 3/0"},
    {MakeScriptCode("Wr01"), "rollout 3/1", "rollout 3/1"},
    {MakeScriptCode("Wr02"), "rollout 4/0", "rollout 4/0"},
    {MakeScriptCode("Wr31"), "rollout 4/0/b", "rollout 4/0/b"},
    {MakeScriptCode("Wr02"), "rollout 4/1", "rollout 4/1"},
    {MakeScriptCode("Wr31"), "rollout 4/1/b", "rollout 4/1/b"},
    {MakeScriptCode("Wr04"), "rollout 5/0", "rollout 5/0"},
    {MakeScriptCode("Wr05"), "rollout 5/1", "rollout 5/1"},
    {MakeScriptCode("Wr06"), "rollout 5/2", "rollout 5/2"},
    {MakeScriptCode("Wr07"), "rollout 6/0", "rollout 6/0"},
    {MakeScriptCode("Wr33"), "rollout 6/0/b", "rollout 6/0/b"},
    {MakeScriptCode("Wr07"), "rollout 6/1", "rollout 6/1"},
    {MakeScriptCode("Wr33"), "rollout 6/1/b", "rollout 6/1/b"},
    {MakeScriptCode("Wr09"), "rollout 7/0", "rollout 7/0"},
    {MakeScriptCode("Wr10"), "rollout 7/1", "rollout 7/1"},
    {MakeScriptCode("Wr11"), "rollout 7/2", "rollout 7/2"},
    {MakeScriptCode("Wr12"), "rollout 7/3", "rollout 7/3"},
    {MakeScriptCode("Wr13"), "rollout 8/0", "rollout 8/0"},
    {MakeScriptCode("Wr35"), "rollout 8/0/b", "rollout 8/0/b"},
    {MakeScriptCode("Wr13"), "rollout 8/1", "rollout 8/1"},
    {MakeScriptCode("Wr35"), "rollout 8/1/b", "rollout 8/1/b"},
    {MakeScriptCode("Wr13"), "rollout 8/2", "rollout 8/2"},
    {MakeScriptCode("Wr36"), "rollout 8/2/b", "rollout 8/2/b"},
    {MakeScriptCode("Wr16"), "rollout 9/0", "rollout 9/0"},
    {MakeScriptCode("Wr17"), "rollout 9/1", "rollout 9/1"},
    {MakeScriptCode("Wr18"), "rollout 9/2", "rollout 9/2"},
    {MakeScriptCode("Wr19"), "rollout 9/3", "rollout 9/3"},
    {MakeScriptCode("Wr20"), "rollout 9/4", "rollout 9/4"},
    {MakeScriptCode("Wr21"), "rollout 10/0", "rollout 10/0"},
    {MakeScriptCode("Wr38"), "rollout 10/0/b", "rollout 10/0/b"},
    {MakeScriptCode("Wr21"), "rollout 10/1", "rollout 10/1"},
    {MakeScriptCode("Wr38"), "rollout 10/1/b", "rollout 10/1/b"},
    {MakeScriptCode("Wr21"), "rollout 10/2", "rollout 10/2"},
    {MakeScriptCode("Wr39"), "rollout 10/2/b", "rollout 10/2/b"},
    {MakeScriptCode("Wr24"), "rollout 11/0", "rollout 11/0"},
    {MakeScriptCode("Wr25"), "rollout 11/1", "rollout 11/1"},
    {MakeScriptCode("Wr26"), "rollout 11/2", "rollout 11/2"},
    {MakeScriptCode("Wr27"), "rollout 11/3", "rollout 11/3"},
    {MakeScriptCode("Wr28"), "rollout 11/4", "rollout 11/4"},
    {MakeScriptCode("Wr29"), "rollout 11/5", "rollout 11/5"},
    {MakeScriptCode("Wr48"), "quatretat", "quatretat"},
    {MakeScriptCode("Wr49"), "twistless rind", "twistless rind"},
    {MakeScriptCode("Wr50"), "curvy cube", "curvy cube"},
    {MakeScriptCode("Wr51"), "baseball", "baseball"},
    {MakeScriptCode("Wr52"), "sprocket-4", "sprocket-4"},
    {MakeScriptCode("Wr53"), "sprocket-5", "sprocket-5"},
    {MakeScriptCode("Wr54"), "daycare", "daycare"},
    {MakeScriptCode("Wr55"), "short rind", "short rind"},
    {MakeScriptCode("Wr56"), "triskelion fat", "triskelion fat"},
    {MakeScriptCode("Wr57"), "triskelion meso", "triskelion meso"},
    {MakeScriptCode("Wr58"), "triskelion skinny", "triskelion skinny"},
    {MakeScriptCode("Wr59"), "triskelion plain", "triskelion plain"},
    {MakeScriptCode("Wr60"), "triskelion straight", "triskelion straight"},
    {MakeScriptCode("Wr62"), "Panini", "Panini"},
    {MakeScriptCode("Wr63"), "YangTet", "YangTet"},
    {MakeScriptCode("Wr98"), "YangTet wide", "YangTet wide"},
    {MakeScriptCode("Wr91"), "YangCube", "YangCube"},
    {MakeScriptCode("Wr64"), "YangOct", "YangOct"},
    {MakeScriptCode("Wr92"), "YangDodecahedron", "YangDodecahedron"},
    {MakeScriptCode("Wr93"), "YangIcosahedron", "YangYangIcosahedron"},
    {MakeScriptCode("Wr65"), "tribox", "tribox"},
    {MakeScriptCode("Wr96"), "pentbox", "pentbox"},
    {MakeScriptCode("Wr66"), "squarebox A", "squarebox A"},
    {MakeScriptCode("Wr67"), "squarebox B", "squarebox B"},
    {MakeScriptCode("Wr68"), "squirclebox A", "squirclebox A"},
    {MakeScriptCode("Wr69"), "squircleboxB", "squirclebox B"},
    {MakeScriptCode("Wr70"), "Calliope", "Calliope"},
    {MakeScriptCode("Wr71"), "Clio", "Clio"},
    {MakeScriptCode("Wr72"), "Euterpe", "Euterpe"},
    {MakeScriptCode("Wr73"), "Thalia", "Thalia"},
    {MakeScriptCode("Wr74"), "Melpomene", "Melpomene"},
    {MakeScriptCode("Wr75"), "Terpsichore", "Terpsichore"},
    {MakeScriptCode("Wr76"), "Erato", "Erato"},
    {MakeScriptCode("Wr77"), "Polyhymnia", "Polyhymnia"},
    {MakeScriptCode("Wr78"), "Urania", "Urania"},
    {MakeScriptCode("Wr79"), "Aglaia", "Aglaia"},
    {MakeScriptCode("Wr80"), "Euphrosyne", "Euphrosyne"},
    {MakeScriptCode("Wr81"), "Naiaid", "Naiaid"},
    {MakeScriptCode("Wr82"), "Thalassa", "Thalassa"},
    {MakeScriptCode("Wr83"), "Despina", "Despina"},
    {MakeScriptCode("Wr84"), "Galatea", "Galatea"},
    {MakeScriptCode("Wr85"), "Larissa", "Larissa"},
    {MakeScriptCode("Wr86"), "Proteus", "Proteus"},
    {MakeScriptCode("Wr87"), "Triton", "Triton"},
    {MakeScriptCode("Wr88"), "Nereid", "Nereid"},
    {MakeScriptCode("Wr89"), "Halimede", "Halimede"},
    {MakeScriptCode("Wr90"), "foldingsphere", "foldingsphere"},
    {MakeScriptCode("Wr91"), "YangCube", "YangCube"},
    {MakeScriptCode("Wr94"), "rhombic hexecontahedron A", "rhombic hexecontahedron A"},
    {MakeScriptCode("Wr95"), "rhombic hexecontahedron B", "rhombic hexecontahedron B"},
    {MakeScriptCode("Wr97"), "squirclecube", "squirclecube"},
    {MakeScriptCode("Wr99"), "above and below", "above and below"},
    {MakeScriptCode("Ws00"), "up and down", "up and down"},
    {MakeScriptCode("Ws01"), "cosine falloff", "cosine falloff"},
    {MakeScriptCode("Ws02"), "disc sphere A", "disc sphere A"},
    {MakeScriptCode("Wt34"), "disc sphere B", "disc sphere B"},
    {MakeScriptCode("Ws03"), "trisplat", "trisplat"},
    {MakeScriptCode("Ws04"), "pentasplat", "pentasplat"},
    {MakeScriptCode("Wt01"), "curlicue 01", "curlicue 01"},
    {MakeScriptCode("Wt02"), "curlicue 02", "curlicue 02"},
    {MakeScriptCode("Wt03"), "curlicue 03", "curlicue 03"},
    {MakeScriptCode("Wt04"), "curlicue 04", "curlicue 04"},
    {MakeScriptCode("Wt05"), "curlicue 05", "curlicue 05"},
    {MakeScriptCode("Wt06"), "curlicue 06", "curlicue 06"},
    {MakeScriptCode("Wt07"), "curlicue 07", "curlicue 07"},
    {MakeScriptCode("Wt08"), "curlicue 08", "curlicue 08"},
    {MakeScriptCode("Wt09"), "curlicue 09", "curlicue 09"},
    {MakeScriptCode("Wt10"), "curlicue 10", "curlicue 10"},
    {MakeScriptCode("Wt11"), "curlicue 11", "curlicue 11"},
    {MakeScriptCode("Wt12"), "curlicue 12", "curlicue 12"},
    {MakeScriptCode("Wt13"), "curlicue 13", "curlicue 13"},
    {MakeScriptCode("Wt14"), "curlicue 14", "curlicue 14"},
    {MakeScriptCode("Wt15"), "curlicue 15", "curlicue 15"},
    {MakeScriptCode("Wt16"), "curlicue 16", "curlicue 16"},
    {MakeScriptCode("Wt17"), "curlicue 17", "curlicue 17"},
    {MakeScriptCode("Wt18"), "curlicue 18", "curlicue 18"},
    {MakeScriptCode("Wt19"), "curlicue 19", "curlicue 19"},
    {MakeScriptCode("Wt20"), "curlicue 20", "curlicue 20"},
    {MakeScriptCode("Wt21"), "curlicue 21", "curlicue 21"},
    {MakeScriptCode("Wt22"), "curlicue 22", "curlicue 22"},
    {MakeScriptCode("Wt23"), "curlicue 23", "curlicue 23"},
    {MakeScriptCode("Wt24"), "curlicue 24", "curlicue 24"},
    {MakeScriptCode("Wt25"), "curlicue 25", "curlicue 25"},
    {MakeScriptCode("Wt26"), "curlicue 26", "curlicue 26"},
    {MakeScriptCode("Wt27"), "curlicue 27", "curlicue 27"},
    {MakeScriptCode("Wt28"), "curlicue 28", "curlicue 28"},
    {MakeScriptCode("Wt29"), "curlicue 29", "curlicue 29"},
    {MakeScriptCode("Wt30"), "curlicue 30", "curlicue 30"},
    {MakeScriptCode("Wt31"), "curlicue 31", "curlicue 31"},
    {MakeScriptCode("Wt32"), "curlicue 32", "curlicue 32"},
    {MakeScriptCode("Wt33"), "curlicue 33", "curlicue 33"},
};

// A view of one type's runs, with the array length carried alongside because a plain pointer loses
// it. It owns nothing; the runs are constants that last as long as the program. A null pointer
// goes with a count of zero, so a loop bounded by the count never touches it.
struct EnumTable {
  const EnumCodeRun* runs;
  int32_t count;
};

// The length is deduced from the array itself, so adding a run to a table needs no count to be
// updated. Taking the array by reference is what keeps the length: a pointer argument would not
// match and would fail to compile, where a hand-written count could go stale. For kInputRuns it
// gives a count of 5.
template <int32_t N>
static constexpr EnumTable TableOf(const EnumCodeRun (&runs)[N]) {
  return {runs, N};
}

// The type has to be known before a code can be looked up, because each type has its own id
// numbering: id 1 is "Wgr1" for the grid and "GL01" for glue. Both conversions come through here,
// so a type added to this switch becomes convertible in both directions at once.
static EnumTable TableForType(ScriptCode type) {
  switch (type) {
    case kEnumTypeGrid: return TableOf(kGridRuns);
    case kEnumTypeInput: return TableOf(kInputRuns);
    case kEnumTypeOutput: return TableOf(kOutputRuns);
    case kEnumTypeGlue: return TableOf(kGlueRuns);
    case kEnumTypeQuality: return TableOf(kQualityRuns);
    // An unknown type gets an empty table and not an error. The search loops then run zero times,
    // and the callers report it exactly as they report an unknown code or id within a known type.
    default: return {nullptr, 0};
  }
}

// The code of the id at offset steps into a run: the decimal tail of the
// run's first code counted up by offset, keeping its width. A code with no
// decimal tail ("Wp##") stands alone.
static ScriptCode RunCode(const EnumCodeRun& run, int32_t offset) {
  // The run is constant, so the digits are rewritten in a local copy. All five bytes are copied,
  // and as the loops below change only positions 0 to 3, the terminator stays in place for
  // MakeScriptCode.
  char text[5];
  std::memcpy(text, run.firstCode, sizeof text);
  // The tail starts past the last character and moves left while it finds digits: "Wo16" stops at
  // 2, "Wgr1" at 3, and "Wp##" stays at 4. The check against zero comes first, so a code made only
  // of digits would not be read before its start.
  int32_t tail = 4;
  while (tail > 0 && text[tail - 1] >= '0' && text[tail - 1] <= '9') --tail;
  int32_t number = 0;
  // Leading zeros vanish in the number, so "Wo01" gives 1; they come back when the digits are
  // written, because the width is taken from the tail position and not from the number.
  for (int32_t i = tail; i < 4; ++i) number = number * 10 + (text[i] - '0');
  number += offset;
  // Digits are written from the right until the tail is full. For "Wi18" with offset 13 the number
  // is 31, so '1' goes to position 3 and '3' to position 2, which gives "Wi31". A small number is
  // padded with zeros, as "Wp00" with offset 5 gives "Wp05". Digits that do not fit the tail are
  // dropped, so a run must not count past its width. With no tail the loop does nothing and the
  // offset has no effect, which is why "Wp##" can only serve a run of one id.
  for (int32_t i = 3; i >= tail; --i) {
    text[i] = static_cast<char>('0' + number % 10);
    number /= 10;
  }
  return MakeScriptCode(text);
}

// Searches forwards by building the code of each id in turn and comparing it, so no reverse table
// has to be kept in step with the runs. For the output code "Wp73" the run {152, 163, "Wp62"}
// matches at offset 11, since 62 + 11 = 73, and the result is id 163. The search is linear: an
// output code that is not found costs one built code for each of the 347 output ids.
bool EnumCodeToValue(ScriptCode type, ScriptCode code, int32_t& value) {
  // The result is cleared before the search, so a failure leaves 0 and not the caller's earlier
  // value. No run starts below 1, so 0 cannot be mistaken for an id.
  value = 0;
  const EnumTable table = TableForType(type);
  for (int32_t r = 0; r < table.count; ++r) {
    const EnumCodeRun& run = table.runs[r];
    for (int32_t id = run.firstId; id <= run.lastId; ++id) {
      // The first match wins, so a code that occurred in two runs of a table would convert only to
      // the earlier id, and converting the later id to a code and back would change it. No code
      // repeats within a table at present, and a new run has to keep it that way.
      if (RunCode(run, id - run.firstId) == code) {
        value = id;
        return true;
      }
    }
  }
  // Reached for an unknown type and for a code outside the runs of a known type. "Wi17" ends here
  // although the input terminology lists it, because the input runs go from "Wi16" straight to
  // "Wi18".
  return false;
}

// Works by range instead of by search: it finds the run that holds the id and builds a single code
// from the distance to the start of the run. Output id 209 lies in {206, 209, "Wr04"} at offset 3
// and becomes "Wr07". Because codes are unique within a table, EnumCodeToValue with the same type
// turns the result back into the same id.
void EnumValueToCode(int32_t value, ScriptCode type, ScriptCode& code) {
  // There is no return value to signal failure, so the caller has to compare the code with
  // kScriptCodeNone. It is set first and remains for an unknown type, for 0 and negative ids, and
  // for ids in a gap, such as outputs 339 to 799 or 1044 and 1045.
  code = kScriptCodeNone;
  const EnumTable table = TableForType(type);
  for (int32_t r = 0; r < table.count; ++r) {
    const EnumCodeRun& run = table.runs[r];
    // Both bounds are tested because the runs need not be contiguous or sorted. A test of the
    // upper bound alone would let output id 500 fall into the run for 800 and give it a negative
    // offset.
    if (value >= run.firstId && value <= run.lastId) {
      code = RunCode(run, value - run.firstId);
      return;
    }
  }
}

// Unpacks a code into readable text, with the most significant byte as the first character:
// 0x57693031 becomes "Wi01". The caller supplies the buffer, and despite its array form the
// parameter is only a pointer, so the compiler does not check that five bytes are available. Bytes
// are copied as they are, without a check that they are printable, so a zero byte inside the code
// ends the text early for string functions.
void ScriptCodeText(ScriptCode code, char text[5]) {
  text[0] = static_cast<char>((code >> 24) & 0xFF);
  text[1] = static_cast<char>((code >> 16) & 0xFF);
  text[2] = static_cast<char>((code >> 8) & 0xFF);
  text[3] = static_cast<char>(code & 0xFF);
  text[4] = '\0';
}

// Does for the terminology lists what TableOf does for the runs: the count comes from the array,
// so adding or removing an entry changes the reported length with no second number to edit.
template <int32_t N>
static constexpr TerminologyEnum TermsOf(const TerminologyEnumItem (&items)[N]) {
  return {items, N};
}

// Returns a view of the list for a type, in the order the resource presents it. The items stay in
// static tables, so the caller can keep the pointer and must not free it. The order of the cases
// has no effect on the resource, as each call asks for a single type. A new enumeration needs a
// case here to be named and one in TableForType to be converted; neither follows from the other.
TerminologyEnum TerminologyEnumeration(ScriptCode type) {
  switch (type) {
    case kEnumTypeGrid: return TermsOf(kGridTerms);
    case kEnumTypeInput: return TermsOf(kInputTerms);
    case kEnumTypeGlue: return TermsOf(kGlueTerms);
    case kEnumTypeOutput: return TermsOf(kOutputTerms);
    // Quality also lands here, since it has conversion runs but no names. A caller that loops up
    // to the count handles this without a special case, but one that reads the first item must
    // check the count beforehand.
    default: return {nullptr, 0};
  }
}
