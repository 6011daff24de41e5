/*
 * Runs the start-up in order: asset decoders, asset tables, a folder check, window attributes
 * merged from defaults, config and command line, the window, then a preloader whose bar hands over
 * to start() when loading completes, and start() puts the document class on the stage. The objects
 * the loop needs live in the file-scope Running record, which ReleaseRunning empties when create
 * returns or throws. Window settings pass through a Value record so that config entries can
 * replace them by name before toWindowAttributes turns the record into platform fields.
 */
#include "ApplicationMain.hpp"

#include <memory>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/assets/Preloader.hpp"
#include "platform/bundle/BundleSupport.hpp"
#include "platform/pixels/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/media/Sound.hpp"
#include "platform/text/Font.hpp"

#include "DefaultPreloader.hpp"
#include "DocumentClass.hpp"
#include "GameFolderCheck.hpp"
#include "ManifestResources.hpp"

using platform::Value;

namespace {

// What must live as long as the loop: the preloader and its display, the
// document.
struct Running {
  std::unique_ptr<platform::Preloader> preloader;
  std::shared_ptr<DefaultPreloader> display;
  std::shared_ptr<DocumentClass> document;
};
// At file scope so the preloader callbacks, which capture nothing, can reach the display.
Running running;

// Lets go of the running objects when create() ends, returning or by an
// error: the document's timers, clips and listeners sit in the platform's
// registries, which must still exist when they go, so they cannot wait for
// the end of the process.
struct ReleaseRunning {
  ReleaseRunning() = default;
  ReleaseRunning(const ReleaseRunning&) = delete;
  ReleaseRunning& operator=(const ReleaseRunning&) = delete;
  // Assigning an empty record drops all three owners together.
  ~ReleaseRunning() { running = Running(); }
};

}  // namespace

// create calls this before the asset tables are filled, so every later asset read has its
// decoders.
void ApplicationMain::installAssetDecoders() {
  platform::AssetDecoders decoders;
  decoders.image = [](const platform::Bytes& bytes) { return platform::BitmapData::fromBytes(bytes); };
  decoders.font = [](const platform::Bytes& bytes) { return platform::Font::fromBytes(bytes); };
  decoders.fontFromFile = [](const std::string& path) { return platform::Font::fromFile(path); };
  decoders.sound = [](const platform::Bytes& bytes) { return platform::Sound::fromBytes(bytes); };
  platform::setAssetDecoders(std::move(decoders));
  platform::installBundleSupport();
}

// Without a config, only the defaults below and the command-line overrides shape the window.
int ApplicationMain::main() { return create(std::nullopt); }

// The null entries x, y and type make toWindowAttributes set no position and no context type.
Value ApplicationMain::windowAttributes() {
  Value attributes = Value::object();
  attributes["allowHighDPI"] = false;
  attributes["alwaysOnTop"] = false;
  attributes["borderless"] = false;
  attributes["element"] = nullptr;
  attributes["frameRate"] = 30;
  attributes["fullscreen"] = false;
  attributes["height"] = 600;
  attributes["hidden"] = false;
  attributes["maximized"] = false;
  attributes["minimized"] = false;
  attributes["parameters"] = Value::object();
  attributes["resizable"] = true;
  attributes["title"] = "Zarvo";
  attributes["width"] = 800;
  attributes["x"] = nullptr;
  attributes["y"] = nullptr;
  Value context = Value::object();
  context["antialiasing"] = 0;
  context["background"] = 0xFFFFFF;
  context["colorDepth"] = 32;
  context["depth"] = true;
  context["hardware"] = true;
  context["stencil"] = true;
  context["type"] = nullptr;
  context["vsync"] = false;
  attributes["context"] = context;
  return attributes;
}

platform::WindowAttributes ApplicationMain::toWindowAttributes(const Value& record) {
  auto flag = [](const Value& from, const char* name, bool& field) {
    if (from.contains(name) && from.at(name).is_boolean()) field = from.at(name).get<bool>();
  };
  auto integer = [](const Value& from, const char* name, int& field) {
    if (from.contains(name) && from.at(name).is_number()) field = from.at(name).get<int>();
  };
  // Unlike the other helpers, a present entry of another kind, such as null, clears the position
  // instead of keeping the default.
  auto place = [](const Value& from, const char* name, std::optional<int>& field) {
    if (from.contains(name))
      field = from.at(name).is_number() ? std::optional<int>(from.at(name).get<int>()) : std::nullopt;
  };

  platform::WindowAttributes attributes;
  flag(record, "allowHighDPI", attributes.allowHighDPI);
  flag(record, "alwaysOnTop", attributes.alwaysOnTop);
  flag(record, "borderless", attributes.borderless);
  // A zero or negative frame rate is ignored, keeping the default.
  if (record.contains("frameRate") && record.at("frameRate").is_number() && record.at("frameRate").get<double>() > 0) {
    attributes.frameRate = record.at("frameRate").get<double>();
  }
  flag(record, "fullscreen", attributes.fullscreen);
  integer(record, "height", attributes.height);
  flag(record, "hidden", attributes.hidden);
  flag(record, "maximized", attributes.maximized);
  flag(record, "minimized", attributes.minimized);
  flag(record, "resizable", attributes.resizable);
  // A null title keeps the default; any other kind becomes text through textForm.
  if (record.contains("title") && !record.at("title").is_null())
    attributes.title = platform::textForm(record.at("title"));
  integer(record, "width", attributes.width);
  place(record, "x", attributes.x);
  place(record, "y", attributes.y);

  if (record.contains("context") && record.at("context").is_object()) {
    const Value& context = record.at("context");
    auto& to = attributes.context;
    integer(context, "antialiasing", to.antialiasing);
    if (context.contains("background") && context.at("background").is_number()) {
      // Only the low 24 bits are kept, so 0xFF336699 becomes 0x336699.
      to.background = static_cast<uint32_t>(context.at("background").get<long long>()) & 0xFFFFFF;
    }
    integer(context, "colorDepth", to.colorDepth);
    flag(context, "depth", to.depth);
    flag(context, "hardware", to.hardware);
    flag(context, "stencil", to.stencil);
    if (context.contains("type")) {
      to.type = context.at("type").is_null() ? std::nullopt : std::optional(platform::textForm(context.at("type")));
    }
    flag(context, "vsync", to.vsync);
  }
  return attributes;
}

int ApplicationMain::create(const std::optional<Value>& config) {
  // Locals are destroyed in reverse order, which is why release is declared after application.
  platform::Application application(host->makeClock());
  const ReleaseRunning release;  // before the application goes
  installAssetDecoders();
  ManifestResources::init(config);
  // Runs after init because it reads the rootPath that init sets.
  traceWhenNoGameHere(ManifestResources::rootPath);

  meta = {{u"build", u"293"},  {u"company", u"tovela brin"},         {u"file", u"Zarvo"},
          {u"name", u"Zarvo"}, {u"packageName", u"com.ubeko.zarvo"}, {u"version", u"1.0.0"}};

  Value attributes = windowAttributes();
  // A config entry replaces the top-level attribute of its name, else the context attribute of
  // that name, and unknown names are ignored; a config "context" replaces the whole context
  // record.
  if (config && config->is_object()) {
    for (const auto& [name, value] : config->items()) {
      if (attributes.contains(name)) {
        attributes[name] = value;
      } else if (attributes["context"].contains(name)) {
        attributes["context"][name] = value;
      }
    }
  }
  // The command line's "--window-" overrides act before the window exists.
  platform::WindowAttributes windowAttributes = toWindowAttributes(attributes);
  windowAttributes.applyArguments(arguments);

  // The host puts its root clip on the new stage as child 0, where start looks for it.
  host->createWindow(windowAttributes, application);
  platform::Stage& stage = host->stage();

  running.display = std::make_shared<DefaultPreloader>(stage);
  // The bar goes above the root clip and removes itself before start runs.
  stage.addChild(running.display);
  running.preloader = std::make_unique<platform::Preloader>();
  running.preloader->onProgress(
      [](std::int64_t loaded, std::int64_t total) { running.display->update(loaded, total); });
  running.preloader->onComplete([] { running.display->start(); });
  // stage is captured by reference; it is the host's stage, in use for as long as exec runs.
  running.display->onComplete = [&stage] { start(stage); };

  // Libraries registered already go in as objects, the others by name for the preloader to load.
  for (const auto& library : ManifestResources::preloadLibraries) running.preloader->addLibrary(library);
  for (const auto& name : ManifestResources::preloadLibraryNames) running.preloader->addLibraryName(name);
  running.preloader->load();

  // Blocks until the application quits.
  return host->exec(application);
}

void ApplicationMain::start(platform::Stage& stage) {
  // If child 0 is not a container, a new MovieClip is added on top and takes the document.
  std::shared_ptr<platform::DisplayObjectContainer> current =
      std::dynamic_pointer_cast<platform::DisplayObjectContainer>(stage.getChildAt(0));
  if (!current) {
    current = std::make_shared<platform::MovieClip>();
    stage.addChild(current);
  }
  running.document = DocumentClass::create(*current);

  // These events let handlers added during the document's construction, which has just run, see
  // the stage's current size and full-screen state.
  platform::Event resize(platform::Event::RESIZE);
  stage.dispatchEvent(resize);
  if (stage.fullScreen()) {
    platform::FullScreenEvent fullScreen(platform::FullScreenEvent::FULL_SCREEN, false, false, true, true);
    stage.dispatchEvent(fullScreen);
  }
}
