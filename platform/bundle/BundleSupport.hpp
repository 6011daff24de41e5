#pragma once
// Start-up of the bundle area: call installBundleSupport() once, before any
// library loads (the application does it next to the asset decoders). It
// registers the clip library type "swf.exporters.animate.AnimateLibrary" with
// LibraryTypes and installs readBundleLibrary as the asset system's bundle
// reader, so that loading a name listed in Assets::bundlePaths() reads its
// archive.

namespace platform {

void installBundleSupport();

}  // namespace platform
