// Every output drawn through a procedurally built net renders a small
// panorama through the real host session, chosen by its scripting name as
// a user's settings name it, and shows the sphere on its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frame/entry/source_test_host.h"
#include "host/host_session.h"
#include "host/test_images.h"
#include "projection/net_catalogue.h"
#include "projection/output_registry.h"
#include "resources/script_enums.h"

namespace {

struct ProceduralOutput {
  int32_t id;
  std::string setting;  // the output's scripting name
};

// "" for an id that settings cannot name (the second members of the pairs,
// reached only through their first).
std::string ScriptingName(int32_t id) {
  ScriptCode code;
  EnumValueToCode(id, kEnumTypeOutput, code);
  const TerminologyEnum names = TerminologyEnumeration(kEnumTypeOutput);
  for (int32_t i = 0; i < names.count; ++i)
    if (names.items[i].code == code) return names.items[i].name;
  return "";
}

std::vector<ProceduralOutput> ProceduralOutputs() {
  std::vector<ProceduralOutput> outputs;
  for (const OutputRow& row : OutputRows()) {
    ShapeDescriptor shape;
    GetShapeDescriptor(row.id, &shape);
    if (shape.shapeId < 0 || !IsProceduralShape(shape.shapeId)) continue;
    const std::string name = ScriptingName(row.id);
    if (!name.empty()) outputs.push_back({row.id, name});
  }
  return outputs;
}

// The sample's channels lie within 0.1..0.9, so a pixel of the sphere never
// has the white backdrop's 255; with the tabs off, the rest of the page is
// backdrop. A net shows the sphere on a part of its page (the curlicues'
// narrow strips cover a few hundredths), in many shades.
TEST(ProceduralRender, EveryProceduralOutputShowsTheSphere) {
  const std::vector<ProceduralOutput> outputs = ProceduralOutputs();
  ASSERT_FALSE(outputs.empty());
  UseSourceTestTempFolder();
  for (const ProceduralOutput& output : outputs) {
    SCOPED_TRACE(testing::Message() << "output " << output.id << " (" << output.setting << ")");
    HostSession session;
    session.image = SmoothPanoramaImage(96, 48, 3, false, 8);
    session.settings.assignments = {"input=equirectangular", "output=" + output.setting, "tabs=0"};
    const HostRunResult run = RunFilter(session, PluginMain);
    ASSERT_TRUE(run.ok) << run.message;
    const std::vector<uint8_t>& pixels = session.image.pixels;
    int32_t sphere = 0;
    std::set<uint8_t> shades;
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
      if (pixels[i] == 255 && pixels[i + 1] == 255 && pixels[i + 2] == 255) continue;
      ++sphere;
      shades.insert({pixels[i], pixels[i + 1], pixels[i + 2]});
    }
    EXPECT_GT(sphere, static_cast<int32_t>(pixels.size() / 3 / 50));
    EXPECT_GT(shades.size(), 24u);
  }
}

}  // namespace
