#include "ApplicationMain.hpp"

#include <charconv>
#include <memory>

#include "platform/assets/AssetDecoders.hpp"
#include "platform/assets/Assets.hpp"
#include "platform/assets/Preloader.hpp"
#include "platform/bundle/BundleSupport.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/events/FullScreenEvent.hpp"
#include "platform/media/Sound.hpp"
#include "platform/text/Font.hpp"

#include "DefaultPreloader.hpp"
#include "DocumentClass.hpp"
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
Running running;

void installAssetDecoders() {
  platform::AssetDecoders decoders;
  decoders.image = [](const platform::Bytes& bytes) { return platform::BitmapData::fromBytes(bytes); };
  decoders.font = [](const platform::Bytes& bytes) { return platform::Font::fromBytes(bytes); };
  decoders.fontFromFile = [](const std::string& path) { return platform::Font::fromFile(path); };
  decoders.sound = [](const platform::Bytes& bytes) { return platform::Sound::fromBytes(bytes); };
  platform::setAssetDecoders(std::move(decoders));
  platform::installBundleSupport();
}

Value argumentValue(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  long long whole = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), whole);
  if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return whole;
  double number = 0;
  auto [fend, ferror] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ferror == std::errc() && fend == text.data() + text.size() && !text.empty()) return number;
  return text;
}

}  // namespace

int ApplicationMain::main() { return create(std::nullopt); }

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

void ApplicationMain::parseArguments(Value& attributes, const std::vector<std::string>& args) {
  const std::string prefix = "--window-";
  for (const auto& arg : args) {
    if (arg.rfind(prefix, 0) != 0) continue;
    const auto equals = arg.find('=', prefix.size());
    if (equals == std::string::npos) continue;
    const std::string name = arg.substr(prefix.size(), equals - prefix.size());
    const Value value = argumentValue(arg.substr(equals + 1));
    if (name != "context" && attributes.contains(name)) {
      attributes[name] = value;
    } else if (attributes["context"].contains(name)) {
      attributes["context"][name] = value;
    }
  }
}

int ApplicationMain::create(const std::optional<Value>& config) {
  platform::Application application(host->makeClock());
  installAssetDecoders();
  ManifestResources::init(config);

  meta = {{u"build", u"293"},          {u"company", u"tovela brin"}, {u"file", u"Zarvo"},
          {u"name", u"Zarvo"},         {u"packageName", u"com.ubeko.zarvo"}, {u"version", u"1.0.0"}};

  Value attributes = windowAttributes();
  if (config && config->is_object()) {
    for (const auto& [name, value] : config->items()) {
      if (attributes.contains(name)) {
        attributes[name] = value;
      } else if (attributes["context"].contains(name)) {
        attributes["context"][name] = value;
      }
    }
  }
  parseArguments(attributes, arguments);
  if (attributes["frameRate"].is_number()) application.setFrameRate(attributes["frameRate"].get<double>());

  host->createWindow(attributes, application);
  platform::Stage& stage = host->stage();

  running.display = std::make_shared<DefaultPreloader>(stage);
  stage.addChild(running.display);
  running.preloader = std::make_unique<platform::Preloader>();
  running.preloader->onProgress([](std::int64_t loaded, std::int64_t total) { running.display->update(loaded, total); });
  running.preloader->onComplete([] { running.display->start(); });
  running.display->onComplete = [&stage] { start(stage); };

  for (const auto& library : ManifestResources::preloadLibraries) running.preloader->addLibrary(library);
  for (const auto& name : ManifestResources::preloadLibraryNames) running.preloader->addLibraryName(name);
  running.preloader->load();

  const int exitCode = host->exec(application);
  running = Running();
  return exitCode;
}

void ApplicationMain::start(platform::Stage& stage) {
  std::shared_ptr<platform::DisplayObjectContainer> current =
      std::dynamic_pointer_cast<platform::DisplayObjectContainer>(stage.getChildAt(0));
  if (!current) {
    current = std::make_shared<platform::MovieClip>();
    stage.addChild(current);
  }
  running.document = DocumentClass::create(*current);

  platform::Event resize(platform::Event::RESIZE);
  stage.dispatchEvent(resize);
  if (stage.fullScreen()) {
    platform::FullScreenEvent fullScreen(platform::FullScreenEvent::FULL_SCREEN, false, false, true, true);
    stage.dispatchEvent(fullScreen);
  }
}
