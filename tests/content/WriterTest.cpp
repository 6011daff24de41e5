// Round trips: what the content writers write, the game's readers read back.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

// jpeglib.h needs FILE from <cstdio> before it.
#include <cstdio>

#include <jpeglib.h>

#include "platform/assets/AssetManifest.hpp"
#include "platform/bundle/AssetBundle.hpp"
#include "platform/bundle/ClipDescription.hpp"
#include "platform/core/Error.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/media/Sound.hpp"
#include "tests/support/CaseNames.hpp"
#include "tools/content/AssetList.hpp"
#include "tools/content/ClipLibrary.hpp"
#include "tools/content/GameBundles.hpp"
#include "tools/content/Ogg.hpp"
#include "tools/content/Picture.hpp"
#include "tools/content/WorkingFolder.hpp"
#include "tools/content/Synth.hpp"
#include "tools/content/Zip.hpp"

namespace {

using content::Bytes;
using content::ZipEntryForm;
using platform::fromUtf8;
using platform::String;

// Fills count bytes from a Mersenne Twister seeded with seed, keeping the low 8 bits of each draw.
// The same count and seed therefore always give the same bytes, and
// EntriesOfEveryFormMixInOneArchive relies on this to rebuild each entry's expected content rather
// than keep it.
Bytes randomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Reads a little-endian 16-bit value at offset at; for example, bytes 0x08 0x00 give 8. The tests
// use it on the first local header of a ZIP archive, whose flags sit at offset 6 and whose
// compression method sits at offset 8.
std::uint16_t le16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// Tells whether the 32-bit little-endian word starts at any byte offset from 0 to size minus 4;
// input shorter than 4 bytes gives false. The top byte is widened to 32 bits before the shift by
// 24, so a byte of 0x80 or more does not land in the sign bit of an int.
bool containsWord(const Bytes& bytes, std::uint32_t word) {
  for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
    if ((bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) | (static_cast<std::uint32_t>(bytes[i + 3]) << 24)) ==
        word)
      return true;
  return false;
}

// Runs its tests once for each ZipEntryForm, the choice of compression method and data descriptor
// that the writer is given per entry.
class ZipForms : public ::testing::TestWithParam<ZipEntryForm> {};

// Writes four entries in one form and checks that the first local header and the descriptor
// signature match that form. It then reads the archive back through the game's AssetBundle and
// compares the paths, their order and the contents.
TEST_P(ZipForms, TheBundleReaderReadsBackEveryEntry) {
  const ZipEntryForm form = GetParam();
  // Highly repetitive text, which deflate shrinks a great deal, placed beside random noise, which
  // it can hardly shrink.
  const std::string text(20000, 'z');
  const Bytes noise = randomBytes(70000, 7);  // more than one 64 KiB inflate piece
  content::ZipWriter writer;
  writer.add("library.json", std::string("{\"assets\": []}"), form);
  writer.add("img/noise.png", noise, form);
  writer.add("text/repeat.txt", text, form);
  // A zero-length entry, the edge case for both stored and deflated data.
  writer.add("empty", Bytes{}, form);
  const Bytes archive = writer.finish();

  // The form is the one asked for: method and flag bit 3 in the first local
  // header, and the descriptor's signature only where it was asked for.
  EXPECT_EQ(le16(archive, 6) & 0x0008, form.descriptor == ZipEntryForm::Descriptor::none ? 0 : 8);
  // Compression method 0 means stored and 8 means deflate, so every form that is not stored must
  // be written as deflate.
  EXPECT_EQ(le16(archive, 8), form.method == ZipEntryForm::Method::stored ? 0 : 8);
  // 0x08074B50 is the optional data-descriptor signature, bytes 50 4B 07 08. It must appear for
  // signed descriptors and be absent both when there is no descriptor and when the descriptor is
  // unsigned.
  EXPECT_EQ(containsWord(archive, 0x08074B50), form.descriptor == ZipEntryForm::Descriptor::signed_);

  const platform::AssetBundle bundle = platform::AssetBundle::fromBytes(archive);
  // Paths come back in the order they were added, and the empty entry is among them.
  ASSERT_EQ(bundle.paths(), (std::vector<String>{u"library.json", u"img/noise.png", u"text/repeat.txt", u"empty"}));
  EXPECT_EQ(*bundle.find(u"img/noise.png"), noise);
  EXPECT_EQ(*bundle.find(u"text/repeat.txt"), content::toBytes(text));
  // find returns a pointer to the entry's bytes; the empty entry must be found and yet hold
  // nothing.
  EXPECT_TRUE(bundle.find(u"empty")->empty());
}

// Checks that the system unzip tool, run through the shell, accepts an archive in each form; the
// test is skipped where unzip is not on the PATH.
TEST_P(ZipForms, CommonToolsAcceptTheArchive) {
  if (std::system("command -v unzip > /dev/null 2>&1") != 0) GTEST_SKIP() << "unzip is not installed";
  content::ZipWriter writer;
  writer.add("a.txt", std::string("hello hello hello"), GetParam());
  writer.add("b.bin", randomBytes(3000, 3), GetParam());
  // The process id and the form's name keep the temporary file distinct across forms and across
  // test processes running at the same time.
  const auto file = std::filesystem::temp_directory_path() /
                    ("zarvo-content-zip-" + std::to_string(::getpid()) + "-" + GetParam().name() + ".zip");
  writer.writeTo(file);
  // unzip -tq tests every entry quietly and exits with 0 only when all of them check out.
  const int result = std::system(("unzip -tq '" + file.string() + "' > /dev/null 2>&1").c_str());
  // The file is removed before the expectation is checked, so it does not outlast the test
  // whatever the result.
  std::filesystem::remove(file);
  EXPECT_EQ(result, 0) << "unzip -t rejects the " << GetParam().name() << " archive";
}

// Names each instance after its form's name(), which must therefore be a valid test-name
// identifier.
INSTANTIATE_TEST_SUITE_P(AllForms, ZipForms, ::testing::ValuesIn(ZipEntryForm::all()),
                         [](const auto& info) { return info.param.name(); });

// Gives entry i the i-th form and 500 + 100·i random bytes seeded with i; for example, entry2
// holds 700 bytes from seed 2. One archive thus mixes every form, and each entry's content can be
// regenerated for comparison.
TEST(Zip, EntriesOfEveryFormMixInOneArchive) {
  content::ZipWriter writer;
  const auto forms = ZipEntryForm::all();
  for (std::size_t i = 0; i < forms.size(); ++i)
    writer.add("entry" + std::to_string(i), randomBytes(500 + i * 100, static_cast<unsigned>(i)), forms[i]);
  const platform::AssetBundle bundle = platform::AssetBundle::fromBytes(writer.finish());
  // One entry must be read back per form written, so none is lost or merged.
  ASSERT_EQ(bundle.data().size(), forms.size());
  for (std::size_t i = 0; i < forms.size(); ++i)
    EXPECT_EQ(*bundle.find(fromUtf8("entry" + std::to_string(i))),
              randomBytes(500 + i * 100, static_cast<unsigned>(i)));
}

// The extra field {0x34, 0x12, 2, 0, 0xAB, 0xCD} is a well-formed ZIP extra block: header id
// 0x1234, a data length of 2, then those two bytes. The entry must still read back intact.
TEST(Zip, ExtraFieldsAreWrittenAsGiven) {
  content::ZipEntry entry{"x", content::toBytes("data"), ZipEntryForm::stored(), {0x34, 0x12, 2, 0, 0xAB, 0xCD}};
  content::ZipWriter writer;
  writer.add(entry);
  EXPECT_EQ(*platform::AssetBundle::fromBytes(writer.finish()).find(u"x"), content::toBytes("data"));
  // An extra field longer than its room is the reader's error, not a crash.
  content::ZipWriter broken;
  // Here the block claims 9 bytes of data but only 1 follows, so the reader must refuse the
  // archive with platform::Error.
  broken.add({"y", content::toBytes("data"), ZipEntryForm::stored(), {0x34, 0x12, 9, 0, 1}});
  EXPECT_THROW(platform::AssetBundle::fromBytes(broken.finish()), platform::Error);
}

// In the serialized form, a and h open and close an array, and o and g open and close an object. y
// writes a string as its length and its URL-encoded text, so data/all.dat becomes
// y14:data%2Fall.dat. The path equals the id, so it is written as R1, a reference to the second
// string written after the key id.
TEST(AssetList, SerializedFormWritesStringsOnceThenByReference) {
  EXPECT_EQ(content::serializeAssetList({content::AssetEntry::file("data/all.dat", "TEXT")}),
            "aoy2:idy14:data%2Fall.daty4:pathR1y4:typey4:TEXTgh");
  // Scalars in the same form: z for 0, i for other integers, t, f and n for true, false and null,
  // and d for a non-integer number.
  EXPECT_EQ(content::serializeValue(content::Json::parse(R"([0, -3, 7, true, false, null, 1.5])")), "azi-3i7tfnd1.5h");
}

// Runs the manifest round trip once for the jsonArray form and once for the serialized form.
class AssetListForms : public ::testing::TestWithParam<content::AssetListForm> {};

// Writes a manifest with a plain file, a preloaded font carrying a class name, and an entry with
// no id but a path group. It then checks that the game's AssetManifest parser recovers each field
// from the text in the given form.
TEST_P(AssetListForms, TheManifestReaderReadsBackEveryEntry) {
  content::AssetManifest manifest;
  manifest.name = "default";
  manifest.libraryType = "some.Library";
  manifest.libraryArgs = {"first arg", "second"};
  manifest.rootPath = "../";
  // file() with a path, type and size leaves the id equal to the path, as the read-back check on
  // the first entry shows.
  manifest.assets.push_back(content::AssetEntry::file("data/all.dat", "TEXT", 4605));
  content::AssetEntry font = content::AssetEntry::file("data/ravokePen.ttf", "FONT", 21865188);
  font.className = content::penFontClassName();
  font.preload = true;
  manifest.assets.push_back(font);
  content::AssetEntry odd;  // no id: found by its path; characters that need encoding
  // A space, a plus, a percent sign and a non-ASCII letter, each of which must survive whatever
  // escaping the form applies.
  odd.path = "data/a b+c%d/é.ogg";
  odd.type = "MUSIC";
  odd.pathGroup = std::vector<std::string>{"x/1.ogg", "x/2.ogg"};
  manifest.assets.push_back(odd);

  // parse's result is tested for truth before use, so a text it rejects stops the test here
  // instead of reaching the field checks.
  const auto parsed = platform::AssetManifest::parse(fromUtf8(manifest.text(GetParam())), u"./manifest");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, u"default");
  EXPECT_EQ(parsed->libraryType, u"some.Library");
  EXPECT_EQ(parsed->libraryArgs, (std::vector<String>{u"first arg", u"second"}));
  ASSERT_EQ(parsed->assets.size(), 3u);
  EXPECT_EQ(parsed->assets[0].id, u"data/all.dat");
  EXPECT_EQ(parsed->assets[0].path, u"data/all.dat");
  EXPECT_EQ(parsed->assets[0].type, u"TEXT");
  EXPECT_EQ(parsed->assets[0].size, 4605);
  EXPECT_EQ(parsed->assets[1].className, u"__ASSET__data_ravokepen_ttf");
  EXPECT_EQ(parsed->assets[1].preload, true);
  // An entry written without an id reads back with none, rather than one filled in from its path.
  EXPECT_FALSE(parsed->assets[2].id);
  EXPECT_EQ(parsed->assets[2].path, fromUtf8("data/a b+c%d/é.ogg"));
  EXPECT_EQ(parsed->assets[2].pathGroup, (std::vector<String>{u"x/1.ogg", u"x/2.ogg"}));
  EXPECT_EQ(parsed->assets[2].type, u"MUSIC");
}

INSTANTIATE_TEST_SUITE_P(BothForms, AssetListForms,
                         ::testing::Values(content::AssetListForm::jsonArray, content::AssetListForm::serialized),
                         [](const auto& info) {
                           return info.param == content::AssetListForm::jsonArray ? "jsonArray" : "serialized";
                         });

// Builds a library at frame rate 24 with a bitmap symbol, a rectangle shape and a two-frame root
// sprite, then dumps its description as JSON. The game's ClipDescription reader parses it, and the
// test checks that frames, placements, transforms and symbols come back.
TEST(ClipLibrary, TheDescriptionReadsBackInPixelsAndUnitTransforms) {
  content::ClipLibrary library(24);
  const int picture = library.addBitmap("p.png", false, "Picture");
  const int box = library.addRectShape(0, 0, 10, 5, 0x112233, 0.5);
  // Places the picture at depth 3 under the name pic, scaled by 2 across and 0.5 down, moved by
  // 12.5 and -7, with alpha multiplied by 0.25, and hidden.
  content::FrameObject placed{
      0,     1,  picture, 3, "pic", content::ClipMatrix{2, 0, 0, 0.5, 12.5, -7}, content::ClipColor::alpha(0.25),
      false, {}, {},      {}};
  content::FrameObject other{0, 2, box, 1, {}, content::ClipMatrix::at(1, 1), {}, {}, {}, {}, {}};
  // This frame-two entry starts with 2 where the placements start with 0, and it reads back as
  // Kind::Remove.
  content::FrameObject removed{2, 2, 0, 1, {}, {}, {}, {}, {}, {}, {}};
  // Frame one carries the label start and both placements; frame two has no label and only the
  // removal.
  const int sprite = library.addSprite({{"start", {placed, other}}, {{}, {removed}}});
  library.setRoot(sprite);
  const auto d = platform::ClipDescription::parse(fromUtf8(library.description().dump()));

  EXPECT_EQ(d.frameRate, 24);
  ASSERT_TRUE(d.root);
  EXPECT_EQ(d.root->id, sprite);
  ASSERT_EQ(d.root->frames.size(), 2u);
  EXPECT_EQ(d.root->frames[0].labels, std::vector<String>{u"start"});
  const auto& object = d.root->frames[0].objects[0];
  EXPECT_EQ(object.symbol, picture);
  EXPECT_EQ(object.depth, 3);
  EXPECT_EQ(object.name, u"pic");
  ASSERT_TRUE(object.matrix);
  EXPECT_DOUBLE_EQ(object.matrix->a, 2);
  EXPECT_DOUBLE_EQ(object.matrix->d, 0.5);
  EXPECT_DOUBLE_EQ(object.matrix->tx, 12.5);
  EXPECT_DOUBLE_EQ(object.matrix->ty, -7);
  ASSERT_TRUE(object.colorTransform);
  EXPECT_DOUBLE_EQ(object.colorTransform->alphaMultiplier, 0.25);
  // A channel left alone reads back with the identity multiplier 1.
  EXPECT_DOUBLE_EQ(object.colorTransform->redMultiplier, 1);
  EXPECT_EQ(object.visible, false);
  EXPECT_EQ(d.root->frames[1].objects[0].kind, platform::FrameObjectData::Kind::Remove);
  // find looks a symbol up by id, and get_if checks that it came back as the bitmap kind.
  const auto* bitmap = std::get_if<platform::BitmapSymbol>(d.find(picture));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->path, u"p.png");
  // Looking up the class name given to addBitmap reaches the same symbol as looking up its id.
  EXPECT_EQ(d.findByClassName(u"Picture"), d.find(picture));
  const auto* shape = std::get_if<platform::ShapeSymbol>(d.find(box));
  ASSERT_TRUE(shape);
  // The rectangle is stored as drawing commands, and there must be at least one.
  EXPECT_FALSE(shape->commands.empty());
}

// description() throws std::logic_error when the root is set to a symbol that is not a sprite,
// here a bitmap.
TEST(ClipLibrary, ADescriptionWithoutARootSpriteIsRefused) {
  content::ClipLibrary library;
  library.setRoot(library.addBitmap("p.png"));
  EXPECT_THROW(library.description(), std::logic_error);
}

class BundleForms : public ::testing::TestWithParam<ZipEntryForm> {};

// Zips a whole bundle in each entry form with a serialized asset list, then follows it the way the
// game does. It goes from library.json to the description named by the first library argument,
// then to the bitmap placed first in the root sprite, whose bytes must decode 520 pixels wide.
TEST_P(BundleForms, ABundleReadsBackAsItsAssetListDescriptionAndPictures) {
  const content::Bundle bundle = content::barBundle(content::plainBundlePictures());
  const auto archive = platform::AssetBundle::fromBytes(bundle.zip(GetParam(), content::AssetListForm::serialized));
  const Bytes* list = archive.find(u"library.json");
  ASSERT_TRUE(list);
  const auto manifest = platform::AssetManifest::parse(fromUtf8(std::string(list->begin(), list->end())), u"");
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->libraryType, u"swf.exporters.animate.AnimateLibrary");
  ASSERT_FALSE(manifest->libraryArgs.empty());
  const Bytes* description = archive.find(manifest->libraryArgs[0]);
  ASSERT_TRUE(description);
  const auto d = platform::ClipDescription::parse(fromUtf8(std::string(description->begin(), description->end())));
  ASSERT_TRUE(d.root);
  // Every path the asset list names must be an entry of the archive, so none points at a missing
  // file.
  for (const auto& entry : manifest->assets) {
    ASSERT_TRUE(entry.path);
    EXPECT_TRUE(archive.has(*entry.path)) << platform::toUtf8(*entry.path);
  }
  const auto* bitmap = std::get_if<platform::BitmapSymbol>(d.find(d.root->frames[0].objects[0].symbol));
  ASSERT_TRUE(bitmap);
  const auto picture = platform::BitmapData::fromBytes(*archive.find(*bitmap->path));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 520);
}

INSTANTIATE_TEST_SUITE_P(AllForms, BundleForms, ::testing::ValuesIn(ZipEntryForm::all()),
                         [](const auto& info) { return info.param.name(); });

// Fills a 20 by 10 picture with opaque 0xFF2040C0 and paints its left 10 by 10 square
// half-transparent red. It then encodes the picture to PNG, decodes it with the game's BitmapData
// and checks both halves.
TEST(Picture, PngKeepsColourAndAlpha) {
  content::Picture picture(20, 10);
  picture.fill(0xFF2040C0);
  cairo_rectangle(picture.cr(), 0, 0, 10, 10);
  // The SOURCE operator replaces the fill instead of blending over it, so the square holds red at
  // alpha 0.5 rather than a mix with the blue beneath.
  cairo_set_operator(picture.cr(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(picture.cr(), 1, 0, 0, 0.5);
  cairo_fill(picture.cr());
  const auto decoded = platform::BitmapData::fromBytes(picture.png());
  ASSERT_TRUE(decoded);
  ASSERT_EQ(decoded->width(), 20);
  ASSERT_EQ(decoded->height(), 10);
  EXPECT_EQ(decoded->getPixel32(15, 5), 0xFF2040C0u);
  const std::uint32_t half = decoded->getPixel32(2, 2);
  // Alpha 0.5 of 255 is 127.5, so either 127 or 128 is accepted.
  EXPECT_NEAR(static_cast<int>(half >> 24), 128, 1);
  // Cairo keeps pixels premultiplied, so red is stored near 128 and scaled back up on decoding,
  // landing within 2 of 255.
  EXPECT_NEAR(static_cast<int>((half >> 16) & 255), 255, 2);
  EXPECT_EQ(half & 0xFFFF, 0u);
  // Even a fully transparent picture encodes with the PNG signature, whose first byte is 0x89.
  EXPECT_EQ(content::solidPng(3, 4, 0x00000000)[0], 0x89);  // a PNG signature even when empty
}

// solidJpeg writes a single colour. The decoded pixel must be opaque and within 4 per channel of
// that colour, since JPEG is lossy.
TEST(Picture, JpegDecodesToTheSameColour) {
  const Bytes jpeg = content::solidJpeg(32, 16, 0x3366CC);
  ASSERT_GE(jpeg.size(), 2u);
  // 0xFF 0xD8 is the JPEG start-of-image marker.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  const auto decoded = platform::BitmapData::fromBytes(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width(), 32);
  EXPECT_EQ(decoded->height(), 16);
  const std::uint32_t p = decoded->getPixel32(10, 8);
  EXPECT_EQ(p >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((p >> 16) & 255), 0x33, 4);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 0x66, 4);
  EXPECT_NEAR(static_cast<int>(p & 255), 0xCC, 4);
}

// Each JPEG form reads back, by libjpeg's reading of its header, as written;
// a grey JPEG of a grey picture holds its greys exactly at the quality 100.
struct JpegFormCase {
  const char* what;
  content::Picture::JpegForm form;
  // 1 for a grey JPEG, 3 for colour.
  int components;
  bool progressive;
  bool arithmetic;
  // MCU rows between restart markers; 0 means no markers.
  unsigned restartRows;
  // The horizontal sampling factor of the first component: 2 when colour is subsampled, 1 when it
  // is kept at full resolution.
  int lumaSampling;
};

class JpegForms : public ::testing::TestWithParam<JpegFormCase> {};

// Encodes a 20 by 12 mid-grey picture in the case's form, then reads only its header with libjpeg.
// It checks the component count, progressive and arithmetic coding, the restart interval and the
// sampling.
TEST_P(JpegForms, ReadBackAsWritten) {
  const JpegFormCase& c = GetParam();
  content::Picture picture(20, 12);
  picture.fill(0xFF808080);
  const Bytes bytes = picture.jpeg(c.form);
  jpeg_decompress_struct info{};
  jpeg_error_mgr errors{};
  // libjpeg needs its error manager set before jpeg_create_decompress is called.
  info.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
  EXPECT_EQ(info.num_components, c.components);
  EXPECT_EQ(static_cast<bool>(info.progressive_mode), c.progressive);
  EXPECT_EQ(static_cast<bool>(info.arith_code), c.arithmetic);
  // restart_interval counts MCUs. With a horizontal factor of 2 an MCU spans 16 pixels, so a
  // 20-pixel row holds (20 + 15) / 16 = 2 MCUs, and restartRows 1 gives an interval of 2.
  EXPECT_EQ(info.restart_interval, c.restartRows == 0 ? 0u : c.restartRows * ((20 + 15) / 16));
  EXPECT_EQ(info.comp_info[0].h_samp_factor, c.lumaSampling);
  jpeg_destroy_decompress(&info);
  // Only the grey form at quality 100 is checked for exact pixel values.
  if (c.form.grey && c.form.quality == 100) {
    const auto decoded = platform::BitmapData::fromBytes(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->getPixel32(7, 5), 0xFF808080u);
  }
}

// An empty form is baseline: three components, no progressive or arithmetic coding, no restart
// markers and a luma factor of 2. Each other case changes one setting from it, except Grey, which
// also sets quality 100.
INSTANTIATE_TEST_SUITE_P(Forms, JpegForms,
                         ::testing::Values(JpegFormCase{"Baseline", {}, 3, false, false, 0, 2},
                                           JpegFormCase{"Grey", {.quality = 100, .grey = true}, 1, false, false, 0, 1},
                                           JpegFormCase{"Progressive", {.progressive = true}, 3, true, false, 0, 2},
                                           JpegFormCase{"Arithmetic", {.arithmetic = true}, 3, false, true, 0, 2},
                                           JpegFormCase{"RestartMarkers", {.restartRows = 1}, 3, false, false, 1, 2},
                                           JpegFormCase{
                                               "FullColourSampling", {.lumaSampling = 1}, 3, false, false, 0, 1}),
                         casenames::ByWhat());

// Draws the word Zarvo in black with the pen font at size 40 and counts the pixels whose alpha
// exceeds 128. More than 200 such pixels shows that the face drew glyphs rather than leaving the
// 120 by 60 picture blank.
TEST(Picture, PenLetteringDrawsInk) {
  content::Picture picture(120, 60);
  cairo_set_font_face(picture.cr(), content::penFontFace());
  cairo_set_font_size(picture.cr(), 40);
  cairo_move_to(picture.cr(), 5, 45);
  cairo_set_source_rgb(picture.cr(), 0, 0, 0);
  cairo_show_text(picture.cr(), "Zarvo");
  int inked = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) inked += (picture.pixel(x, y) >> 24) > 128;
  EXPECT_GT(inked, 200);
}

// Returns the largest absolute sample over all channels, scaled so that 32768 is 1.0; for example,
// a peak of 9830 gives about 0.3. Widening to int first lets -32768 become 32768.
double peakOf(const platform::Sound& sound) {
  int peak = 0;
  for (std::int16_t s : sound.samples()->interleaved()) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak / 32768.0;
}

// A half-second 440 Hz tone must decode to a length near 500 with a peak near 0.3, with margins
// loose enough for the codec's losses.
TEST(Sound, OggVorbisDecodesToTheLengthAndLevelWritten) {
  const auto sound = platform::Sound::fromBytes(content::toneOgg(0.5, 440));
  ASSERT_TRUE(sound);
  EXPECT_NEAR(sound->length(), 500, 15);
  EXPECT_NEAR(peakOf(*sound), 0.3, 0.05);
}

TEST(Sound, ALoopingTrackIsExactlyItsBeatsLong) {
  content::Track track;
  // At 120 beats a minute, 8 beats last 4 s. Each voice's durations after the colons add up to 8
  // (1 + 1 + 2 + 4 and 2 + 2 + 4), and a looping track is cut at exactly its beats.
  track.tempo = 120;
  track.beats = 8;
  track.loop = true;
  track.voices = {{"piano", 0.5, 0, 0, "C4:1 E4:1 G4:2 C5+E5:4"}, {"pluck", 0.4, -0.5, 0, "C3:2 G2:2 C3:4"}};
  const std::vector<float> samples = content::renderTrack(track, 32000);
  EXPECT_EQ(samples.size(), 2u * 4 * 32000);  // 8 beats at 120 a minute: 4 s, stereo
  // The two-channel render at 32000 is encoded with the same channel count and rate, so the
  // decoded length can be compared with 4 s.
  const auto sound = platform::Sound::fromBytes(content::encodeOggVorbis(samples, 2, 32000));
  ASSERT_TRUE(sound);
  EXPECT_NEAR(sound->length(), 4000, 20);
  EXPECT_NEAR(peakOf(*sound), 0.8, 0.1);
}

// At 60 a minute one beat is 1 s. This track sets no loop, so its 0.5 s tail is added after the
// one-beat note.
TEST(Sound, AnEffectRingsOutAfterItsLastNote) {
  content::Track track;
  track.tempo = 60;
  track.tail = 0.5;
  track.voices = {{"bell", 0.5, 0, 0, "C6:1"}};
  EXPECT_EQ(content::renderTrack(track, 8000).size(), 2u * 12000);  // 1 s of notes and 0.5 s of tail
}

// Pitches follow equal temperament on A4 = 440, and each octave halves or doubles the frequency;
// for example, C4 is 440·2^(-9/12) ≈ 261.63. H, a missing octave, an unknown accidental, lower
// case and the empty string must all throw.
TEST(Sound, PitchNames) {
  const std::pair<const char*, double> cases[] = {{"A4", 440},     {"A3", 220},    {"C4", 261.63}, {"C#4", 277.18},
                                                  {"Bb3", 233.08}, {"E5", 659.26}, {"G2", 98.0}};
  for (const auto& [name, frequency] : cases) EXPECT_NEAR(content::pitchFrequency(name), frequency, 0.01) << name;
  for (const char* bad : {"H4", "C", "Cx4", "c4", ""})
    EXPECT_THROW(content::pitchFrequency(bad), std::runtime_error) << bad;
  content::Track track;
  track.voices = {{"piano", 0.5, 0, 0, "C4"}};
  // A note written without a colon and a length makes renderTrack throw.
  EXPECT_THROW(content::renderTrack(track, 8000), std::runtime_error);
}

}  // namespace
