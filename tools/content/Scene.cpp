/*
 * Turns a JSON list of drawing operations into cairo drawing on a Picture's context. drawScene and
 * renderPicture hand the list to drawList, which sends each operation to drawOperation; that call
 * wraps it in its own cairo save/restore, and then picks a shape, lettering, scene maker, template
 * or nested list by its "op" name. Shapes build a path and leave filling and stroking to
 * paintPath, which gets its colours and gradients from setFill and parseColor. Scene makers draw
 * from a std::mt19937 seeded by the operation's "seed", so the same description always gives the
 * same picture.
 */
#include "tools/content/Scene.hpp"

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

namespace content {

using Json = nlohmann::ordered_json;

namespace {

// A key that is absent gives the fallback; a key that is present must hold a number, or the JSON
// library throws.
double num(const Json& op, const char* key, double fallback = 0) {
  auto it = op.find(key);
  return it == op.end() ? fallback : it->get<double>();
}

void setColor(cairo_t* cr, std::uint32_t argb) { setSourceArgb(cr, argb); }

// A gradient made here. A context takes a reference of its own when the
// gradient becomes its source, so ours goes when the drawing step ends, also
// when a bad colour throws half way.
struct PatternRelease {
  // Deleter for Pattern, so the gradient is released on every way out of the scope that made it.
  void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternRelease>;

Pattern linearPattern(double x0, double y0, double x1, double y1) {
  return Pattern(cairo_pattern_create_linear(x0, y0, x1, y1));
}

Pattern radialPattern(double cx0, double cy0, double r0, double cx1, double cy1, double r1) {
  return Pattern(cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1));
}

// Sets the source to a colour or a gradient; returns false when there is no fill.
bool setFill(cairo_t* cr, const Json& fill, const SceneContext& context) {
  if (fill.is_null()) return false;
  if (fill.is_string()) {
    setColor(cr, parseColor(fill.get<std::string>(), context.palette));
    return true;
  }
  Pattern pattern;
  if (fill.contains("linear")) {
    const Json& l = fill["linear"];
    pattern = linearPattern(l[0], l[1], l[2], l[3]);
  } else if (fill.contains("radial")) {
    const Json& r = fill["radial"];
    pattern = radialPattern(r[0], r[1], r[2], r[3], r[4], r[5]);
  } else {
    throw std::runtime_error("a fill is a colour or a gradient: " + fill.dump());
  }
  for (const Json& stop : fill.at("stops")) {
    const std::uint32_t c = parseColor(stop[1].get<std::string>(), context.palette);
    cairo_pattern_add_color_stop_rgba(pattern.get(), stop[0].get<double>(), ((c >> 16) & 255) / 255.0,
                                      ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, (c >> 24) / 255.0);
  }
  cairo_set_source(cr, pattern.get());
  return true;
}

// Fills and strokes the current path as the operation asks.
void paintPath(cairo_t* cr, const Json& op, const SceneContext& context) {
  // The fill is kept with cairo_fill_preserve when a stroke follows, so both use the same path. A
  // "stroke" whose value is null sets no source, and the line is then drawn in whatever source is
  // already set. The dash is cleared after stroking; width, join and cap are undone by
  // drawOperation's cairo_restore. cairo_new_path runs even when nothing was painted, so an unused
  // path never joins the next shape.
  const bool stroke = op.contains("stroke");
  if (op.contains("fill") && setFill(cr, op["fill"], context)) {
    if (stroke) {
      cairo_fill_preserve(cr);
    } else {
      cairo_fill(cr);
    }
  }
  if (stroke) {
    setFill(cr, op["stroke"], context);
    cairo_set_line_width(cr, num(op, "lineWidth", 2));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (op.contains("dash")) {
      std::vector<double> dashes = op["dash"].get<std::vector<double>>();
      cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    }
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_new_path(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // The radius is limited to half the shorter side. For w=100, h=40, r=30 it becomes 20, which
  // gives a pill shape; a radius of 0 or less gives a plain rectangle.
  r = std::min({r, w / 2, h / 2});
  if (r <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // A new sub-path, so the first arc is not joined by a line to some earlier current point; the
  // four arcs then go clockwise (y points down) from the top-right corner.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// Reads only absolute M, L, Q and C, plus Z or z; any other letter throws. Numbers must be
// separated by whitespace, because a comma stops the stream and the code then throws "bad path". A
// command stays in force for further groups of numbers, so "L 1 2 3 4" draws two lines.
void svgPath(cairo_t* cr, const std::string& d) {
  std::istringstream in(d);
  std::string token;
  char command = 'M';
  auto next = [&]() {
    double v;
    in >> v;
    return v;
  };
  while (in >> std::ws && !in.eof()) {
    const int c = in.peek();
    if (std::isalpha(c)) {
      command = static_cast<char>(in.get());
      if (command == 'Z' || command == 'z') {
        cairo_close_path(cr);
        continue;
      }
    }
    switch (command) {
      case 'M': {
        const double x = next(), y = next();
        cairo_move_to(cr, x, y);
        // As in SVG, further pairs after a move are lines.
        command = 'L';
        break;
      }
      case 'L': {
        const double x = next(), y = next();
        cairo_line_to(cr, x, y);
        break;
      }
      case 'Q': {
        double x0, y0;
        cairo_get_current_point(cr, &x0, &y0);
        const double cx = next(), cy = next(), x = next(), y = next();
        // The quadratic is raised to a cubic with control points start + 2/3(control - start) and
        // end + 2/3(control - end). For example, from (0,0) with control (30,60) to (60,0), the
        // cubic uses (20,40) and (40,40).
        cairo_curve_to(cr, x0 + 2.0 / 3 * (cx - x0), y0 + 2.0 / 3 * (cy - y0), x + 2.0 / 3 * (cx - x),
                       y + 2.0 / 3 * (cy - y), x, y);
        break;
      }
      case 'C': {
        const double a = next(), b = next(), c2 = next(), d2 = next(), x = next(), y = next();
        cairo_curve_to(cr, a, b, c2, d2, x, y);
        break;
      }
      default:
        throw std::runtime_error(std::string("unknown path command ") + command);
    }
    if (!in) throw std::runtime_error("bad path: " + d);
  }
}

void drawText(cairo_t* cr, const Json& op, const SceneContext& context) {
  // The text is split on newlines, and each line starts lineHeight (1.3 × size by default) below
  // the last. x and y mark the baseline start of the first line. "center" and "right" shift each
  // line by its own advance width. Glow, shadow and then the letters are drawn in that order, so
  // the letters lie on top. Only the op's fill and stroke paint the letters; with neither, just
  // the glow and shadow show.
  const std::string text = op.at("text").get<std::string>();
  const double size = num(op, "size", 32);
  // Restored at the end so that the font face, size and line settings do not reach later steps.
  cairo_save(cr);
  cairo_set_font_face(cr, penFontFace());
  cairo_set_font_size(cr, size);
  const std::string align = op.value("align", std::string("left"));
  const double lineHeight = num(op, "lineHeight", size * 1.3);
  std::istringstream lines(text);
  std::string line;
  double y = num(op, "y");
  while (std::getline(lines, line)) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, line.c_str(), &extents);
    double x = num(op, "x");
    if (align == "center") x -= extents.x_advance / 2;
    if (align == "right") x -= extents.x_advance;
    if (op.contains("glow")) {
      // A soft halo: the outline drawn wide and faint a few times.
      const std::uint32_t glow = parseColor(op["glow"].get<std::string>(), context.palette);
      for (int pass = 4; pass >= 1; --pass) {
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, line.c_str());
        // Each pass gets the glow's alpha × 45/255; for an opaque glow that is 45 of 255. The four
        // strokes, from 0.36 × size down to 0.09 × size wide, pile up toward the letters.
        setColor(cr, (glow & 0x00FFFFFFu) | ((((glow >> 24) * 45) / 255) << 24));
        cairo_set_line_width(cr, size * 0.09 * pass);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
      }
    }
    if (op.contains("shadow")) {
      // By default a sixteenth of the size, and never under 1; size 32 gives 2.
      const double offset = num(op, "shadowOffset", std::max(1.0, size / 16));
      cairo_move_to(cr, x + offset, y + offset);
      cairo_text_path(cr, line.c_str());
      setColor(cr, parseColor(op["shadow"].get<std::string>(), context.palette));
      cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, line.c_str());
    paintPath(cr, op, context);
    y += lineHeight;
  }
  cairo_restore(cr);
}

void drawStars(cairo_t* cr, const Json& op, const SceneContext& context) {
  // "rect" is [x, y, w, h]. Each star takes four draws in turn (x, y, radius, alpha), so changing
  // this order or count changes every star after it.
  std::mt19937 random(static_cast<unsigned>(num(op, "seed", 1)));
  const Json& r = op.at("rect");
  std::uniform_real_distribution<double> ux(r[0].get<double>(), r[0].get<double>() + r[2].get<double>());
  std::uniform_real_distribution<double> uy(r[1].get<double>(), r[1].get<double>() + r[3].get<double>());
  std::uniform_real_distribution<double> unit(0, 1);
  const std::uint32_t color = parseColor(op.value("color", std::string("#FFFFFF")), context.palette);
  const double size = num(op, "size", 1.6);
  for (int i = 0, n = static_cast<int>(num(op, "count", 50)); i < n; ++i) {
    // The radius lies between 0.4 and 1.4 times the size. A star gets its cross only when its draw
    // is above 0.8, so about one star in five.
    const double x = ux(random), y = uy(random), s = size * (0.4 + unit(random));
    const double a = 0.3 + 0.7 * unit(random);
    // The star's alpha is the colour's own alpha times 0.3 to 1.
    setColor(cr, (color & 0x00FFFFFFu) | (static_cast<std::uint32_t>(a * (color >> 24)) << 24));
    cairo_arc(cr, x, y, s, 0, 2 * M_PI);
    cairo_fill(cr);
    if (s > size * 1.2) {
      // A bright star gets a small cross of light.
      cairo_set_line_width(cr, 0.8);
      cairo_move_to(cr, x - s * 3, y);
      cairo_line_to(cr, x + s * 3, y);
      cairo_move_to(cr, x, y - s * 3);
      cairo_line_to(cr, x, y + s * 3);
      cairo_stroke(cr);
    }
  }
}

void drawHills(cairo_t* cr, const Json& op, const SceneContext& context, double width, double height) {
  std::mt19937 random(static_cast<unsigned>(num(op, "seed", 2)));
  std::uniform_real_distribution<double> phase(0, 2 * M_PI);
  // The height is base minus amp times three sines whose weights add to 1, so the ridge stays
  // within base ± amp. The phases are random per seed.
  const double base = num(op, "y"), amp = num(op, "amp", 30), waves = num(op, "waves", 2);
  const double p1 = phase(random), p2 = phase(random), p3 = phase(random);
  const double x0 = num(op, "x0", 0), x1 = num(op, "x1", width);
  cairo_move_to(cr, x0, height);
  // Samples every 4 px. The extra 0.1 lets x1 itself be sampled when the span is a multiple of 4.
  for (double x = x0; x <= x1 + 0.1; x += 4) {
    // "waves" counts periods of the main sine across the whole picture width; with width 800 and
    // waves 2, that period is 400 px.
    const double t = x / width * 2 * M_PI * waves;
    const double y =
        base - amp * (0.6 * std::sin(t + p1) + 0.3 * std::sin(2.3 * t + p2) + 0.1 * std::sin(5.1 * t + p3));
    cairo_line_to(cr, x, y);
  }
  // The outline is closed along the bottom edge of the picture, so the fill covers everything
  // below the ridge.
  cairo_line_to(cr, x1, height);
  cairo_close_path(cr);
  paintPath(cr, op, context);
}

void drawSea(cairo_t* cr, const Json& op, const SceneContext& context, double width, double height) {
  const double top = num(op, "y");
  cairo_rectangle(cr, 0, top, width, height - top);
  paintPath(cr, op, context);
  std::mt19937 random(static_cast<unsigned>(num(op, "seed", 3)));
  std::uniform_real_distribution<double> unit(0, 1);
  const std::uint32_t color = parseColor(op.value("waveColor", std::string("#FFFFFF/0.4")), context.palette);
  setColor(cr, color);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (int i = 0, n = static_cast<int>(num(op, "waves", 40)); i < n; ++i) {
    const double depth = unit(random);
    // Squaring the depth packs most waves near the top line, while deeper waves fall lower and are
    // longer and thicker. For example, depth 0.5 puts a wave a quarter of the way down below
    // top+6, 30 px wide and 1.6 px thick.
    const double y = top + 6 + depth * depth * (height - top - 6);
    const double x = unit(random) * width;
    const double w = 10 + 40 * depth;
    cairo_set_line_width(cr, 0.8 + 1.6 * depth);
    cairo_move_to(cr, x, y);
    // A shallow hump, 2 to 4 px high, rising from (x, y) to (x + w, y).
    cairo_curve_to(cr, x + w * 0.3, y - 2 - 2 * depth, x + w * 0.7, y - 2 - 2 * depth, x + w, y);
    cairo_stroke(cr);
  }
}

void drawHouses(cairo_t* cr, const Json& op, const SceneContext& context, double width) {
  std::mt19937 random(static_cast<unsigned>(num(op, "seed", 4)));
  std::uniform_real_distribution<double> unit(0, 1);
  const double base = num(op, "y");
  const double x0 = num(op, "x0", 0), x1 = num(op, "x1", width);
  const double minH = num(op, "minH", 40), maxH = num(op, "maxH", 90);
  const Json& colors = op.at("colors");
  const std::uint32_t window = parseColor(op.value("window", std::string("#FFD27A")), context.palette);
  const std::uint32_t roof = parseColor(op.value("roof", std::string("#00000000")), context.palette);
  // Houses are laid left to right while their left edge is before x1, so the last one can reach
  // past x1. Each is 34–74 px wide, minH–maxH tall, with a gap of 2–8 px. Every window slot takes
  // a draw, so the size of one house shifts the random draws for all later houses.
  double x = x0;
  int index = 0;
  while (x < x1) {
    const double w = 34 + unit(random) * 40;
    const double h = minH + unit(random) * (maxH - minH);
    // Body colours cycle through "colors" in order.
    setColor(cr, parseColor(colors[index++ % colors.size()].get<std::string>(), context.palette));
    cairo_rectangle(cr, x, base - h, w, h);
    cairo_fill(cr);
    // Roof: pitched or flat with a chimney.
    const double roofHeight = 12 + unit(random) * 16;
    cairo_move_to(cr, x - 3, base - h);
    cairo_line_to(cr, x + w / 2, base - h - roofHeight);
    cairo_line_to(cr, x + w + 3, base - h);
    cairo_close_path(cr);
    // A roof colour with zero alpha, as the default has, means the roof takes a colour from the
    // list instead. index has already been advanced, so with three colours the first house has
    // body colour 0 and roof colour 2.
    if ((roof >> 24) != 0) {
      setColor(cr, roof);
    } else {
      setColor(cr, parseColor(colors[(index + 1) % colors.size()].get<std::string>(), context.palette));
    }
    cairo_fill(cr);
    // Windows, some lit.
    for (double wy = base - h + 10; wy < base - 14; wy += 18) {
      // Windows are 7×9 on a 14×18 grid inside the walls, and each one is lit with chance 0.55.
      for (double wx = x + 6; wx + 8 < x + w - 4; wx += 14) {
        if (unit(random) < 0.55) {
          setColor(cr, window);
          cairo_rectangle(cr, wx, wy, 7, 9);
          cairo_fill(cr);
        }
      }
    }
    x += w + 2 + unit(random) * 6;
  }
}

void drawLighthouse(cairo_t* cr, const Json& op, const SceneContext& context) {
  const double x = num(op, "x"), base = num(op, "y"), h = num(op, "h", 200);
  // The tower tapers from 0.16h wide at the base to 0.09h at the top; h=200 gives 32 and 18.
  const double bottom = h * 0.16, top = h * 0.09;
  const std::uint32_t body = parseColor(op.value("body", std::string("#F2EEE6")), context.palette);
  const std::uint32_t stripe = parseColor(op.value("stripe", std::string("#C0473A")), context.palette);
  const std::uint32_t lamp = parseColor(op.value("lamp", std::string("#FFE9A0")), context.palette);
  if (op.contains("beam")) {
    const double angle = num(op, "beamAngle", -0.25);
    // The beam gradient fades from the colour's alpha near the lamp to nothing at 420 px.
    const Pattern beam = radialPattern(x, base - h + top * 0.5, 4, x, base - h, 420);
    const std::uint32_t c = parseColor(op["beam"].get<std::string>(), context.palette);
    cairo_pattern_add_color_stop_rgba(beam.get(), 0, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                      (c & 255) / 255.0, (c >> 24) / 255.0);
    cairo_pattern_add_color_stop_rgba(beam.get(), 1, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                      (c & 255) / 255.0, 0);
    cairo_set_source(cr, beam.get());
    // Two narrow wedges, each 0.18 rad wide and 420 px long, point along beamAngle and the
    // opposite way.
    for (double side : {-1.0, 1.0}) {
      const double a = angle + (side > 0 ? M_PI : 0);
      cairo_move_to(cr, x, base - h - top * 0.6);
      cairo_line_to(cr, x + 420 * std::cos(a - 0.09), base - h + 420 * std::sin(a - 0.09));
      cairo_line_to(cr, x + 420 * std::cos(a + 0.09), base - h + 420 * std::sin(a + 0.09));
      cairo_close_path(cr);
      cairo_fill(cr);
    }
  }
  // Tower with bands, clipped to its outline.
  cairo_save(cr);
  cairo_move_to(cr, x - bottom / 2, base);
  cairo_line_to(cr, x - top / 2, base - h);
  cairo_line_to(cr, x + top / 2, base - h);
  cairo_line_to(cr, x + bottom / 2, base);
  cairo_close_path(cr);
  // The outline is kept as the clip, so the body, the bands and the shade stay inside the tower
  // until cairo_restore lifts the clip.
  cairo_clip_preserve(cr);
  setColor(cr, body);
  cairo_fill(cr);
  setColor(cr, stripe);
  for (int band = 0; band < 4; ++band) {
    // Four bands, each 0.11h tall, whose lower edges sit at 0.12, 0.36, 0.60 and 0.84 of the
    // height above the base.
    const double y = base - h * (0.12 + band * 0.24);
    cairo_rectangle(cr, x - bottom, y - h * 0.11, bottom * 2, h * 0.11);
    cairo_fill(cr);
  }
  // Shade on one side.
  const Pattern shade = linearPattern(x - bottom / 2, 0, x + bottom / 2, 0);
  cairo_pattern_add_color_stop_rgba(shade.get(), 0, 1, 1, 1, 0.15);
  cairo_pattern_add_color_stop_rgba(shade.get(), 0.6, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(shade.get(), 1, 0, 0, 0, 0.35);
  cairo_set_source(cr, shade.get());
  cairo_paint(cr);
  cairo_restore(cr);
  // Gallery, lamp room and cap.
  setColor(cr, 0xFF2B2B33);
  cairo_rectangle(cr, x - top * 0.85, base - h - 4, top * 1.7, 6);
  cairo_fill(cr);
  const Pattern glow = radialPattern(x, base - h - top * 0.6, 1, x, base - h - top * 0.6, top * 2.4);
  cairo_pattern_add_color_stop_rgba(glow.get(), 0, ((lamp >> 16) & 255) / 255.0, ((lamp >> 8) & 255) / 255.0,
                                    (lamp & 255) / 255.0, 1);
  cairo_pattern_add_color_stop_rgba(glow.get(), 1, ((lamp >> 16) & 255) / 255.0, ((lamp >> 8) & 255) / 255.0,
                                    (lamp & 255) / 255.0, 0);
  cairo_set_source(cr, glow.get());
  cairo_arc(cr, x, base - h - top * 0.6, top * 2.4, 0, 2 * M_PI);
  cairo_fill(cr);
  setColor(cr, lamp);
  cairo_rectangle(cr, x - top * 0.45, base - h - top * 1.1, top * 0.9, top);
  cairo_fill(cr);
  setColor(cr, 0xFF2B2B33);
  cairo_move_to(cr, x - top * 0.65, base - h - top * 1.1);
  cairo_line_to(cr, x, base - h - top * 1.8);
  cairo_line_to(cr, x + top * 0.65, base - h - top * 1.1);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void drawLantern(cairo_t* cr, double x, double y, double size, std::uint32_t color, std::uint32_t glow) {
  // The halo reaches 2.6 × size and fades from the glow's alpha to nothing.
  const Pattern halo = radialPattern(x, y, 1, x, y, size * 2.6);
  cairo_pattern_add_color_stop_rgba(halo.get(), 0, ((glow >> 16) & 255) / 255.0, ((glow >> 8) & 255) / 255.0,
                                    (glow & 255) / 255.0, (glow >> 24) / 255.0);
  cairo_pattern_add_color_stop_rgba(halo.get(), 1, ((glow >> 16) & 255) / 255.0, ((glow >> 8) & 255) / 255.0,
                                    (glow & 255) / 255.0, 0);
  cairo_set_source(cr, halo.get());
  cairo_arc(cr, x, y, size * 2.6, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size * 0.8, size);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The ellipse (0.8 × size across, size tall) is built under the scaled matrix. The path survives
  // cairo_restore, and the fill then runs in unscaled space.
  cairo_restore(cr);
  // The body shades from a pale highlight up and to the left of the centre out to the lantern
  // colour at its rim.
  const Pattern body = radialPattern(x - size * 0.2, y - size * 0.2, size * 0.1, x, y, size);
  cairo_pattern_add_color_stop_rgba(body.get(), 0, 1, 0.97, 0.85, 1);
  cairo_pattern_add_color_stop_rgba(body.get(), 1, ((color >> 16) & 255) / 255.0, ((color >> 8) & 255) / 255.0,
                                    (color & 255) / 255.0, 1);
  cairo_set_source(cr, body.get());
  cairo_fill(cr);
  setSourceArgb(cr, 0xFF3A2A22);
  cairo_rectangle(cr, x - size * 0.35, y - size * 1.08, size * 0.7, size * 0.18);
  cairo_rectangle(cr, x - size * 0.35, y + size * 0.9, size * 0.7, size * 0.18);
  // One fill paints both dark caps, the top and the bottom.
  cairo_fill(cr);
}

void drawLanterns(cairo_t* cr, const Json& op, const SceneContext& context) {
  std::mt19937 random(static_cast<unsigned>(num(op, "seed", 5)));
  std::uniform_real_distribution<double> unit(0, 1);
  const Json& r = op.at("rect");
  const double rx = r[0], ry = r[1], rw = r[2], rh = r[3];
  const std::uint32_t color = parseColor(op.value("color", std::string("#E8643C")), context.palette);
  const std::uint32_t glow = parseColor(op.value("glow", std::string("#FFC86080")), context.palette);
  const double size = num(op, "size", 12);
  const int n = static_cast<int>(num(op, "count", 8));
  // The string is a cubic from (rx, ry) to (rx + rw, ry) with both control points rh lower. On it
  // x = rx + rw·t and y = ry + 3rh·t(1−t), so each lantern sits exactly below its point, 1.2 ×
  // size down. At t = 0.5 the sag is 0.75rh.
  if (op.value("string", false)) {
    // Lanterns hung along a sagging line.
    setSourceArgb(cr, 0xAA2A2020);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, rx, ry);
    cairo_curve_to(cr, rx + rw / 3, ry + rh, rx + rw * 2 / 3, ry + rh, rx + rw, ry);
    cairo_stroke(cr);
    for (int i = 0; i < n; ++i) {
      // n lanterns evenly spaced at the middles of n equal parts; a count of 0 draws none.
      const double t = (i + 0.5) / n;
      const double x = rx + rw * t;
      const double y = ry + 3 * rh * t * (1 - t) * 1.0 + size * 1.2;
      drawLantern(cr, x, y, size * (0.85 + 0.3 * unit(random)), color, glow);
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    // Scattered lanterns take one draw for size (0.4 to 1.4 times) and then two for position.
    const double depth = unit(random);
    drawLantern(cr, rx + unit(random) * rw, ry + unit(random) * rh, size * (0.4 + depth), color, glow);
  }
}

void drawPetal(cairo_t* cr, const Json& op, const SceneContext& context) {
  const double x = num(op, "x"), y = num(op, "y"), s = num(op, "size", 12);
  // The shape is built in rotated and moved space, and the matrix is restored before paintPath, so
  // the line width is in picture units.
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_rotate(cr, num(op, "angle", 0.5));
  cairo_move_to(cr, 0, -s);
  cairo_curve_to(cr, s * 0.9, -s * 0.6, s * 0.7, s * 0.7, 0, s);
  cairo_curve_to(cr, -s * 0.7, s * 0.7, -s * 0.9, -s * 0.6, 0, -s);
  cairo_close_path(cr);
  cairo_restore(cr);
  paintPath(cr, op, context);
}

void drawFlake(cairo_t* cr, const Json& op, const SceneContext& context) {
  const double x = num(op, "x"), y = num(op, "y"), s = num(op, "size", 12);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  // Six arms, 60° apart, each with a V of two twigs starting at 0.55 of its length. The path is
  // made only of lines, so only a stroke shows it.
  for (int arm = 0; arm < 6; ++arm) {
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 0, -s);
    cairo_move_to(cr, 0, -s * 0.55);
    cairo_line_to(cr, s * 0.28, -s * 0.8);
    cairo_move_to(cr, 0, -s * 0.55);
    cairo_line_to(cr, -s * 0.28, -s * 0.8);
    cairo_rotate(cr, M_PI / 3);
  }
  cairo_restore(cr);
  paintPath(cr, op, context);
}

void drawOperation(Picture& picture, const Json& op, const SceneContext& context, int depth);

void drawList(Picture& picture, const Json& ops, const SceneContext& context, int depth) {
  // depth goes up by one for each use, bySet or group, so a template that uses itself stops here.
  // Sixteen levels below the top are allowed.
  if (depth > 16) throw std::runtime_error("templates nest too deep");
  for (const Json& op : ops) drawOperation(picture, op, context, depth);
}

void drawOperation(Picture& picture, const Json& op, const SceneContext& context, int depth) {
  cairo_t* cr = picture.cr();
  const std::string kind = op.at("op").get<std::string>();
  const double width = picture.width(), height = picture.height();
  cairo_save(cr);
  // The transforms are applied as translate, then rotate, then a uniform scale, so rotating and
  // scaling happen about the translated origin. All of them end at the matching cairo_restore.
  if (op.contains("translate")) cairo_translate(cr, op["translate"][0], op["translate"][1]);
  if (op.contains("rotate")) cairo_rotate(cr, op["rotate"].get<double>());
  if (op.contains("scale")) cairo_scale(cr, op["scale"].get<double>(), op["scale"].get<double>());
  const bool group = op.contains("alpha");
  // With "alpha", the operation is drawn into a group and painted at that alpha as a whole, so
  // overlapping parts inside it do not add up.
  if (group) cairo_push_group(cr);

  if (kind == "paint") {
    cairo_rectangle(cr, 0, 0, width, height);
    paintPath(cr, op, context);
  } else if (kind == "rect") {
    // Width and height default to the whole picture.
    roundedRect(cr, num(op, "x"), num(op, "y"), num(op, "w", width), num(op, "h", height), num(op, "radius"));
    paintPath(cr, op, context);
  } else if (kind == "circle") {
    cairo_arc(cr, num(op, "x"), num(op, "y"), num(op, "r", 10), 0, 2 * M_PI);
    paintPath(cr, op, context);
  } else if (kind == "ellipse") {
    cairo_save(cr);
    cairo_translate(cr, num(op, "x"), num(op, "y"));
    cairo_scale(cr, num(op, "rx", 10), num(op, "ry", 10));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    paintPath(cr, op, context);
  } else if (kind == "poly") {
    const Json& p = op.at("points");
    // "points" is a flat [x0, y0, x1, y1, ...] list; an odd last value is ignored. The shape is
    // closed unless "closed" is false.
    for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
      if (i == 0) {
        cairo_move_to(cr, p[i], p[i + 1]);
      } else {
        cairo_line_to(cr, p[i], p[i + 1]);
      }
    }
    if (op.value("closed", true)) cairo_close_path(cr);
    paintPath(cr, op, context);
  } else if (kind == "path") {
    svgPath(cr, op.at("d").get<std::string>());
    paintPath(cr, op, context);
  } else if (kind == "text") {
    drawText(cr, op, context);
  } else if (kind == "stars") {
    drawStars(cr, op, context);
  } else if (kind == "hills") {
    drawHills(cr, op, context, width, height);
  } else if (kind == "sea") {
    drawSea(cr, op, context, width, height);
  } else if (kind == "houses") {
    drawHouses(cr, op, context, width);
  } else if (kind == "lighthouse") {
    drawLighthouse(cr, op, context);
  } else if (kind == "lanterns") {
    drawLanterns(cr, op, context);
  } else if (kind == "petal") {
    drawPetal(cr, op, context);
  } else if (kind == "flake") {
    drawFlake(cr, op, context);
  } else if (kind == "vignette") {
    // A dark ring, clear inside 0.35 × the shorter side and reaching "strength" at 0.55 × the
    // diagonal. At 800×600 that is 210 and 550 px, so a corner 500 px from the centre gets about
    // 0.85 × 0.45 ≈ 0.38.
    const Pattern v = radialPattern(width / 2, height / 2, std::min(width, height) * 0.35, width / 2, height / 2,
                                    std::hypot(width, height) * 0.55);
    cairo_pattern_add_color_stop_rgba(v.get(), 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v.get(), 1, 0, 0, 0, num(op, "strength", 0.45));
    cairo_set_source(cr, v.get());
    cairo_paint(cr);
  } else if (kind == "use") {
    const std::string name = op.at("name").get<std::string>();
    if (!context.templates || !context.templates->contains(name)) throw std::runtime_error("no template " + name);
    drawList(picture, (*context.templates)[name], context, depth + 1);
  } else if (kind == "bySet") {
    const Json& cases = op.at("ops");
    // "ops" holds one list per set, chosen by context.set.
    if (context.set < 0 || context.set >= static_cast<int>(cases.size()))
      throw std::runtime_error("bySet has no case for set " + std::to_string(context.set));
    drawList(picture, cases[context.set], context, depth + 1);
  } else if (kind == "group") {
    drawList(picture, op.at("ops"), context, depth + 1);
  } else {
    throw std::runtime_error("unknown drawing operation " + kind);
  }

  if (group) {
    // Popped before cairo_restore, so it matches the push made after cairo_save.
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, op["alpha"].get<double>());
  }
  cairo_restore(cr);
}

}  // namespace

// Example: "#FF000080" is read as 0xFF000080 and rearranged to 0x80FF0000. "/0.5" then gives alpha
// lround(128 × 0.5) = 64, that is 0x40FF0000. Alpha factors are clamped to 0..1. A palette entry
// is parsed with no palette, so an entry naming another "$" colour throws. Text after the slash
// that is not a number makes std::stod throw.
std::uint32_t parseColor(const std::string& text, const Palette* palette) {
  std::string base = text;
  double alpha = 1;
  if (const auto slash = text.find('/'); slash != std::string::npos) {
    base = text.substr(0, slash);
    alpha = std::stod(text.substr(slash + 1));
  }
  std::uint32_t color = 0;
  if (!base.empty() && base[0] == '$') {
    if (!palette) throw std::runtime_error("no palette for " + text);
    auto found = palette->find(base.substr(1));
    if (found == palette->end()) throw std::runtime_error("no palette colour " + text);
    color = parseColor(found->second, nullptr);
  } else if (base.size() == 7 && base[0] == '#') {
    color = 0xFF000000u | static_cast<std::uint32_t>(std::stoul(base.substr(1), nullptr, 16));
  } else if (base.size() == 9 && base[0] == '#') {
    const std::uint32_t rgba = static_cast<std::uint32_t>(std::stoul(base.substr(1), nullptr, 16));
    // In #RRGGBBAA the last byte is alpha, and it moves to the top byte of the ARGB word.
    color = (rgba >> 8) | ((rgba & 0xFF) << 24);
  } else {
    throw std::runtime_error("not a colour: " + text);
  }
  const std::uint32_t a = static_cast<std::uint32_t>(std::lround((color >> 24) * std::clamp(alpha, 0.0, 1.0)));
  return (color & 0x00FFFFFFu) | (a << 24);
}

void drawScene(Picture& picture, const Json& operations, const SceneContext& context) {
  drawList(picture, operations, context, 0);
}

Picture renderPicture(const Json& description, const SceneContext& context) {
  // Defaults to 800×600. Picture cannot be copied, so it is moved out on return.
  Picture picture(description.value("width", 800), description.value("height", 600));
  drawScene(picture, description.at("ops"), context);
  return picture;
}

}  // namespace content
