// Every gradient that a drawn picture makes is released with the picture,
// also when a bad colour stops the drawing half way. The demo builds
// hundreds of pictures, so a gradient kept per lantern adds up.
//
// The linker hands the content builder's calls of cairo's two gradient
// makers to this program (--wrap, which works as well with the static cairo
// of the Windows build as with a shared one): each gradient made while a case
// draws gets one extra reference held by the test. Once the picture is gone,
// that reference must be the only one left.

#include <cairo.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/content/Scene.hpp"

namespace {

bool recording = false;
std::vector<cairo_pattern_t*> made;

cairo_pattern_t* keep(cairo_pattern_t* pattern) {
  if (recording) made.push_back(cairo_pattern_reference(pattern));
  return pattern;
}

}  // namespace

extern "C" {
cairo_pattern_t* __real_cairo_pattern_create_linear(double x0, double y0, double x1, double y1);
cairo_pattern_t* __real_cairo_pattern_create_radial(double cx0, double cy0, double r0, double cx1, double cy1,
                                                    double r1);

cairo_pattern_t* __wrap_cairo_pattern_create_linear(double x0, double y0, double x1, double y1) {
  return keep(__real_cairo_pattern_create_linear(x0, y0, x1, y1));
}

cairo_pattern_t* __wrap_cairo_pattern_create_radial(double cx0, double cy0, double r0, double cx1, double cy1,
                                                    double r1) {
  return keep(__real_cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
}
}

namespace {

struct DrawingCase {
  const char* name;
  const char* ops;
  bool fails;  // a bad colour makes the drawing throw
};

const DrawingCase drawings[] = {
    {"linear fill",
     R"([{"op": "paint", "fill": {"linear": [0, 0, 0, 40], "stops": [[0, "#102030"], [1, "#405060"]]}}])", false},
    {"radial fill and stroke",
     R"([{"op": "circle", "x": 20, "y": 20, "r": 10,
          "fill": {"radial": [20, 20, 1, 20, 20, 10], "stops": [[0, "#FFFFFF"], [1, "#000000"]]},
          "stroke": {"linear": [0, 0, 40, 0], "stops": [[0, "#FF0000"], [1, "#00FF00"]]}}])",
     false},
    {"lighthouse with its beam", R"([{"op": "lighthouse", "x": 20, "y": 40, "h": 30, "beam": "#FFFFE080"}])", false},
    {"lighthouse without a beam", R"([{"op": "lighthouse", "x": 20, "y": 40, "h": 30}])", false},
    {"scattered lanterns", R"([{"op": "lanterns", "rect": [0, 0, 40, 40], "count": 5}])", false},
    {"lanterns on a string", R"([{"op": "lanterns", "rect": [0, 0, 40, 20], "count": 4, "string": true}])", false},
    {"vignette", R"([{"op": "vignette", "strength": 0.5}])", false},
    {"gradient with a bad stop colour",
     R"([{"op": "paint", "fill": {"linear": [0, 0, 0, 40], "stops": [[0, "#102030"], [1, "red"]]}}])", true},
    {"lighthouse with a bad beam colour", R"([{"op": "lighthouse", "x": 20, "y": 40, "h": 30, "beam": "red"}])", true},
};

TEST(ScenePatternTest, EveryGradientIsReleasedWithThePicture) {
  for (const auto& drawing : drawings) {
    SCOPED_TRACE(drawing.name);
    const nlohmann::ordered_json description = {
        {"width", 40}, {"height", 40}, {"ops", nlohmann::ordered_json::parse(drawing.ops)}};
    made.clear();
    recording = true;
    bool failed = false;
    try {
      (void)content::renderPicture(description, content::SceneContext());
    } catch (const std::exception&) {
      failed = true;
    }
    recording = false;
    EXPECT_EQ(failed, drawing.fails);
    EXPECT_FALSE(made.empty());
    for (std::size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(cairo_pattern_get_reference_count(made[i]), 1u) << "gradient " << i << " of " << made.size();
      cairo_pattern_destroy(made[i]);
    }
  }
}

}  // namespace
