// fuzz_seeds <output folder>
// Writes the seed corpora of the fuzz targets, one folder per target: the
// game's files as the content builder makes them (a small whole game in
// several forms, the demo's texts) and variants of them that reach the
// readers' other branches (every PNG colour type and bit depth, progressive
// and grey JPEGs, sounds of other rates and channel counts, manifests and
// stories cut short, wide and deep JSON). Fails when a target would get
// fewer than 20 different seeds.

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/content/ClipLibrary.hpp"
#include "tools/content/GameBundles.hpp"
#include "tools/content/Ogg.hpp"
#include "tools/content/Picture.hpp"
#include "tools/content/WorkingFolder.hpp"
#include "tools/content/Zip.hpp"

namespace fs = std::filesystem;
using content::Bytes;
using content::Json;

namespace {

constexpr std::size_t kLeast = 20;

class Seeds {
 public:
  explicit Seeds(fs::path root) : root_(std::move(root)) {}

  void add(const std::string& target, const Bytes& bytes) {
    if (!seen_[target].insert(bytes).second) return;  // the same seed twice is one
    const fs::path folder = root_ / target;
    fs::create_directories(folder);
    char name[32];
    std::snprintf(name, sizeof name, "seed-%03zu", seen_[target].size());
    content::writeFile(folder / name, bytes);
  }
  void add(const std::string& target, const std::string& text) { add(target, content::toBytes(text)); }
  // The byte that picks a target's input form, then the bytes.
  void add(const std::string& target, std::uint8_t first, const Bytes& bytes) {
    Bytes with{first};
    with.insert(with.end(), bytes.begin(), bytes.end());
    add(target, with);
  }

  void check() const {
    for (const auto& [target, seeds] : seen_) {
      if (seeds.size() < kLeast) {
        throw std::runtime_error(target + " has " + std::to_string(seeds.size()) + " seeds, fewer than 20");
      }
    }
  }

 private:
  fs::path root_;
  std::map<std::string, std::set<Bytes>> seen_;
};

std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG of every colour type and bit depth libpng writes, written through
// libpng itself: cairo writes only 8-bit RGBA.
Bytes pngOf(int width, int height, int colorType, int depth, bool interlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        auto* to = static_cast<Bytes*>(png_get_io_ptr(p));
        to->insert(to->end(), data, data + size);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, depth, colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colorType == PNG_COLOR_TYPE_PALETTE) {
    png_color palette[16];
    png_byte alpha[16];
    for (int i = 0; i < 16; ++i) {
      palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 16), static_cast<png_byte>(i * 7)};
      alpha[i] = static_cast<png_byte>(255 - i * 9);
    }
    png_set_PLTE(png, info, palette, 1 << std::min(depth, 4));
    png_set_tRNS(png, info, alpha, 1 << std::min(depth, 4), nullptr);
  } else if (colorType == PNG_COLOR_TYPE_RGB && depth == 8) {
    png_color_16 transparent{0, 10, 20, 30, 0};
    png_set_tRNS(png, info, nullptr, 0, &transparent);
    png_set_gAMA(png, info, 0.45455);
  }
  png_write_info(png, info);
  const int channels = png_get_channels(png, info);
  const std::size_t rowBytes = (static_cast<std::size_t>(width) * channels * depth + 7) / 8;
  std::vector<png_byte> row(rowBytes);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      // 8-bit palette indices stay inside the 16 colours.
      const int mask = colorType == PNG_COLOR_TYPE_PALETTE && depth == 8 ? 0x0F : 0xFF;
      for (std::size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<png_byte>((i * 37 + y * 11) & mask);
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// JPEG forms the game's pictures may come in: grey or colour, baseline or
// progressive, arithmetic coding, restart markers, each subsampling; of a
// picture of gradients (a grey one has its grey on every channel).
Bytes jpegOf(int width, int height, const content::Picture::JpegForm& form) {
  content::Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      auto sample = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(i * 5 + y * 3)); };
      const std::uint32_t rgb =
          form.grey ? sample(x) * 0x010101u : (sample(x * 3) << 16) | (sample(x * 3 + 1) << 8) | sample(x * 3 + 2);
      picture.setOpaquePixel(x, y, rgb);
    }
  }
  return picture.jpeg(form);
}

// A small whole game in a temporary folder, in the given forms.
fs::path minimalGame(const fs::path& where, const std::string& name, const content::MinimalGame& game) {
  const fs::path folder = where / name;
  fs::remove_all(folder);
  content::WorkingFolder working(folder);
  content::writeMinimalGame(working, game);
  return folder;
}

// Every picture, sound and bundle of a working folder.
std::vector<fs::path> filesOf(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().extension() == extension) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The information file with one key's value replaced.
std::string withKey(const std::string& information, const std::string& key, const Json& value) {
  Json json = Json::parse(information);
  json[key] = value;
  return json.dump(2);
}

void textSeeds(Seeds& seeds, const fs::path& demo, const std::vector<fs::path>& games) {
  const std::string information = content::defaultInformation();
  std::vector<std::string> informations = {information, readText(demo / "zarvo.dat")};
  // Values the game takes, or stops on with an error.
  const std::vector<std::pair<std::string, Json>> values = {{"width", "800"},
                                                            {"height", 600.5},
                                                            {"qst_max", 0},
                                                            {"qst_max", 12},
                                                            {"text_size", -3},
                                                            {"image_width", 8e2},
                                                            {"bar_x", Json::array({1, 2})},
                                                            {"qst_y", nullptr},
                                                            {"text_width", "0x20"},
                                                            {"image_height", 0},
                                                            {"bar_y", "12px"},
                                                            {"text_y", true},
                                                            {"width", 16384},
                                                            {"text_height", 40},
                                                            {"qst_x", 0},
                                                            {"bar_x", -10}};
  for (const auto& [key, value] : values) informations.push_back(withKey(information, key, value));
  // Numbers at the ends of the integer range, for the JSON reader only: the
  // game does not check them yet (text_x + 5 overflows in the story's text
  // box), and the information target would stop on its first seed.
  const std::vector<std::pair<std::string, Json>> extremes = {
      {"text_x", 2147483647}, {"qst_x", -2147483648LL}, {"text_height", 1e9}};
  for (const auto& [key, value] : extremes) seeds.add("fuzz_json", withKey(information, key, value));
  Json compact = Json::parse(information);
  informations.push_back(compact.dump());
  informations.push_back(compact.dump(1, '\t'));
  // Unicode escapes and a byte-order mark, which the readers take as well.
  informations.push_back("\xEF\xBB\xBF" + compact.dump());
  informations.push_back(R"({"w\u0069dth": 800, "height": 600, "note": "\ud83c\udf0a \u3042"})");
  for (const auto& text : informations) {
    seeds.add("fuzz_game_information", text);
    seeds.add("fuzz_json", text);
  }

  // Wide and deep values: the size-dependent costs of a reader.
  std::string wide = "{";
  // Wide enough to show a cost that grows faster than the input, small
  // enough for a short run to mutate it many times.
  for (int i = 0; i < 500; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  seeds.add("fuzz_json", wide + "}");
  seeds.add("fuzz_json", std::string(300, '[') + std::string(300, ']'));
  seeds.add("fuzz_json", "[" + std::string(2000, ' ') + "1e308, -1e-308, 0.1, 18446744073709551616]");
  for (const char* name : {"settingBord.dat", "settingBord_image.dat", "pictures.json", "sounds.json"}) {
    seeds.add("fuzz_json", readText(demo / name));
  }

  // The boards: the demo's, the small game's, and each with one part left
  // out or re-laid.
  std::vector<std::string> boards = {readText(demo / "settingBord.dat"), readText(demo / "settingBord_image.dat")};
  for (const auto& game : games) {
    boards.push_back(readText(game / "data/settingBord.dat"));
    boards.push_back(readText(game / "data/settingBord_image.dat"));
  }
  for (std::size_t b = 0, count = boards.size(); b < count; ++b) {
    Json board = Json::parse(boards[b]);
    boards.push_back(board.dump());
    for (const auto& [key, options] : board.items()) {
      Json without = board;
      without.erase(key);
      boards.push_back(without.dump(2));
      if (!options.is_object()) continue;
      for (const auto& [option, _] : options.items()) {
        Json fewer = board;
        fewer[key].erase(option);
        boards.push_back(fewer.dump(2));
      }
    }
  }
  for (const auto& board : boards) seeds.add("fuzz_game_board", board);

  // Stories: the demo's and the small game's, whole and cut at each tenth
  // of their records.
  std::vector<std::string> stories = {readText(demo / "all.dat"), content::defaultMinimalStory()};
  for (const auto& game : games) stories.push_back(readText(game / "data/all.dat"));
  for (std::size_t s = 0, count = stories.size(); s < count && s < 2; ++s) {
    std::vector<std::size_t> ends;
    for (std::size_t at = stories[s].find('&'); at != std::string::npos; at = stories[s].find('&', at + 1))
      ends.push_back(at);
    for (int tenth = 1; tenth < 10 && !ends.empty(); ++tenth) {
      stories.push_back(stories[s].substr(0, ends[ends.size() * tenth / 10]));
    }
  }
  for (const auto& story : stories) seeds.add("fuzz_game_story", story);
}

void assetSeeds(Seeds& seeds, const std::vector<fs::path>& games) {
  // Manifests of each small game in both list forms, and with their first
  // entries only.
  for (const auto& game : games) {
    const std::string manifest = readText(game / "manifest/default.json");
    for (const char* target : {"fuzz_assets_manifest", "fuzz_assets_preload", "fuzz_json"}) seeds.add(target, manifest);
  }
  content::WorkingFolder scratch(games.front() / ".seeds");
  content::writeMinimalGame(scratch);
  const std::vector<content::AssetEntry> entries = scratch.entries();
  for (std::size_t count = 1; count <= entries.size(); count += std::max<std::size_t>(1, entries.size() / 8)) {
    content::AssetManifest manifest;
    manifest.rootPath = "../";
    manifest.assets.assign(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count));
    for (const auto form : {content::AssetListForm::jsonArray, content::AssetListForm::serialized}) {
      seeds.add("fuzz_assets_manifest", manifest.text(form));
      seeds.add("fuzz_assets_preload", manifest.text(form));
    }
    seeds.add("fuzz_assets_serialized", 0, content::toBytes(content::serializeAssetList(manifest.assets)));
  }
  for (const auto& entry : entries) {
    seeds.add("fuzz_assets_serialized", 0, content::toBytes(content::serializeValue(content::entryJson(entry))));
  }
  fs::remove_all(games.front() / ".seeds");
}

void bundleSeeds(Seeds& seeds, const std::vector<fs::path>& games) {
  std::vector<content::Bundle> bundles = content::gameBundles(content::plainBundlePictures());
  for (int frames : {2, 3, 5, 10, 60})
    bundles.push_back(content::loadingBundle(content::plainBundlePictures(), frames));
  for (const auto& bundle : bundles) {
    seeds.add("fuzz_bundle_description", bundle.library.description().dump());
    seeds.add("fuzz_bundle_description", bundle.library.description().dump(2));
    seeds.add("fuzz_bundle_archive", bundle.zip(content::ZipEntryForm::deflated(), content::AssetListForm::serialized));
    seeds.add("fuzz_bundle_archive", bundle.zipMixed(content::ZipEntryForm::all()));
  }
  for (const auto& form : content::ZipEntryForm::all()) seeds.add("fuzz_bundle_archive", bundles.front().zip(form));
  for (const auto& game : games) {
    for (const auto& zip : filesOf(game / "lib", ".zip")) seeds.add("fuzz_bundle_archive", content::readBytes(zip));
  }
}

std::vector<Bytes> pictureSeeds(Seeds& seeds, const std::vector<fs::path>& games) {
  std::vector<Bytes> pictures;
  const std::vector<std::pair<int, std::vector<int>>> forms = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                                                               {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                                                               {PNG_COLOR_TYPE_RGB, {8, 16}},
                                                               {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
                                                               {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}}};
  for (const auto& [type, depths] : forms) {
    for (int depth : depths) {
      pictures.push_back(pngOf(7, 5, type, depth, false));
      pictures.push_back(pngOf(9, 3, type, depth, true));
    }
  }
  for (bool grey : {false, true}) {
    for (bool progressive : {false, true}) {
      pictures.push_back(jpegOf(17, 9, {.quality = 75, .grey = grey, .progressive = progressive}));
    }
  }
  pictures.push_back(jpegOf(20, 20, {.quality = 90, .arithmetic = true, .lumaSampling = 1}));
  pictures.push_back(jpegOf(33, 17, {.quality = 30, .progressive = true, .restartRows = 1}));
  pictures.push_back(jpegOf(8, 64, {.quality = 100, .restartRows = 2, .lumaSampling = 1}));
  content::Picture drawn(24, 12);
  cairo_set_source_rgba(drawn.cr(), 0.2, 0.5, 0.9, 0.6);
  cairo_arc(drawn.cr(), 12, 6, 5, 0, 6.3);
  cairo_fill(drawn.cr());
  pictures.push_back(drawn.png(0));
  pictures.push_back(drawn.png(9));
  pictures.push_back(drawn.jpeg(50));
  pictures.push_back(content::solidPng(1, 1, 0x80FF0000));
  for (const auto& picture : filesOf(games.front() / "data/img/0", ".pdat")) {
    pictures.push_back(content::readBytes(picture));
  }
  for (const auto& picture : pictures) seeds.add("fuzz_pixels_picture", picture);

  // Folders of pictures (parts of one input, between separators), with a
  // repeat, a file that is no picture and an empty one among them.
  const std::string separator = "\n--zarvo-picture--\n";
  for (std::size_t start = 0; start + 3 < pictures.size(); start += 2) {
    Bytes folder;
    for (std::size_t i = start; i < start + 3; ++i) {
      folder.insert(folder.end(), pictures[i].begin(), pictures[i].end());
      folder.insert(folder.end(), separator.begin(), separator.end());
    }
    if (start % 4 == 0) folder.insert(folder.end(), pictures[start].begin(), pictures[start].end());
    if (start % 6 == 0) folder.insert(folder.end(), {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    seeds.add("fuzz_pixels_picture_folder", folder);
  }
  return pictures;
}

std::vector<Bytes> soundSeeds(Seeds& seeds, const std::vector<fs::path>& games) {
  std::vector<Bytes> sounds;
  for (int rate : {8000, 11025, 22050, 44100, 48000}) sounds.push_back(content::toneOgg(0.1, 440, rate));
  for (double seconds : {0.01, 0.5, 1.5}) sounds.push_back(content::toneOgg(seconds, 1000, 22050));
  for (int channels : {1, 2, 3, 6}) {
    std::vector<float> samples(static_cast<std::size_t>(2205 * channels));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>((i * 7919 % 200) / 100.0 - 1.0);
    for (float quality : {-0.1f, 1.0f}) sounds.push_back(content::encodeOggVorbis(samples, channels, 22050, quality));
  }
  for (const auto& game : games) {
    for (const auto& sound : filesOf(game / "data/audio", ".ogg")) sounds.push_back(content::readBytes(sound));
  }
  for (const auto& sound : sounds) seeds.add("fuzz_media_sound", 0, sound);
  // Patches of the target's own valid files: byte pairs of an offset and a
  // value, spread over the headers and the first audio pages.
  std::uint32_t random = 12345;
  for (int patch = 0; patch < 12; ++patch) {
    Bytes input{static_cast<std::uint8_t>(1 + patch % 3)};
    for (int i = 0; i < 4 + patch; ++i) {
      random = random * 1103515245u + 12345u;
      const std::uint32_t offset = (random >> 8) % (patch < 6 ? 120 : 4000);
      input.insert(input.end(), {static_cast<std::uint8_t>(offset >> 8), static_cast<std::uint8_t>(offset),
                                 static_cast<std::uint8_t>(random >> 24)});
    }
    seeds.add("fuzz_media_sound", input);
  }
  return sounds;
}

void fontSeeds(Seeds& seeds) {
  const fs::path fonts = "/usr/share/fonts/truetype/dejavu";
  const Bytes mono = content::readBytes(fonts / "DejaVuSansMono.ttf");
  std::vector<Bytes> inputs;
  for (const char* name : {"DejaVuSansMono.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"}) {
    Bytes whole{0};
    const Bytes font = content::readBytes(fonts / name);
    whole.insert(whole.end(), font.begin(), font.end());
    inputs.push_back(whole);
  }
  // Patches of the mono font at the start of each of its tables (their
  // offsets from its table directory): a three-byte offset, then the value.
  const int tables = mono[4] << 8 | mono[5];
  for (int t = 0; t < tables; ++t) {
    const std::size_t record = 12 + 16 * static_cast<std::size_t>(t);
    const std::uint32_t offset = std::uint32_t{mono[record + 8]} << 24 | std::uint32_t{mono[record + 9]} << 16 |
                                 std::uint32_t{mono[record + 10]} << 8 | mono[record + 11];
    Bytes input{1};
    for (std::uint32_t at : {offset, offset + 1, offset + 4, offset + 9}) {
      input.insert(input.end(), {static_cast<std::uint8_t>(at >> 16), static_cast<std::uint8_t>(at >> 8),
                                 static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(t * 37 + 0x80)});
    }
    inputs.push_back(input);
  }
  for (const auto& input : inputs) {
    seeds.add("fuzz_text_font", input);
    seeds.add("fuzz_text_font_file", input);
  }
}

// Files of every size around the reader's 64 KiB chunks, and real ones.
void wholeFileSeeds(Seeds& seeds, const std::vector<Bytes>& pictures, const std::vector<Bytes>& sounds) {
  for (std::size_t size : {0, 1, 4095, 4096, 65535, 65536, 65537, 131072, 131073, 300000}) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 >> 3);
    seeds.add("fuzz_core_whole_file", bytes);
  }
  for (std::size_t i = 0; i < pictures.size() && i < 6; ++i) seeds.add("fuzz_core_whole_file", pictures[i]);
  for (std::size_t i = 0; i < sounds.size() && i < 6; ++i) seeds.add("fuzz_core_whole_file", sounds[i]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <output folder>\n");
    return 2;
  }
  try {
    const fs::path output = argv[1];
    const fs::path demo = fs::path(ZARVO_SOURCE_ROOT) / "demo";
    fs::remove_all(output);
    fs::create_directories(output);
    const fs::path scratch = output / ".games";
    std::vector<fs::path> games;
    content::MinimalGame plain;
    games.push_back(minimalGame(scratch, "plain", plain));
    content::MinimalGame other;
    other.manifestForm = content::AssetListForm::serialized;
    other.bundleForm = content::ZipEntryForm::storedWithDescriptor();
    other.pictureSize = 3;
    games.push_back(minimalGame(scratch, "serialized-stored", other));

    Seeds seeds(output);
    textSeeds(seeds, demo, games);
    assetSeeds(seeds, games);
    bundleSeeds(seeds, games);
    const std::vector<Bytes> pictures = pictureSeeds(seeds, games);
    const std::vector<Bytes> sounds = soundSeeds(seeds, games);
    fontSeeds(seeds);
    wholeFileSeeds(seeds, pictures, sounds);
    fs::remove_all(scratch);
    seeds.check();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", error.what());
    return 1;
  }
}
