#pragma once
// Start-up of the bundle area: call installBundleSupport() once, before any
// library loads (the application does it next to setAssetDecoders). It
// registers the clip library type "swf.exporters.animate.AnimateLibrary" with
// LibraryTypes and installs readBundleLibrary as the asset system's bundle
// reader, so that loading a name listed in Assets::bundlePaths() reads its
// archive. The pictures and fonts of a bundle are decoded while its archive
// is read, through the asset decoders, so those must be installed first.
// Assets::reset() and LibraryTypes::clear() forget both registrations.

namespace platform {

void installBundleSupport();

}  // namespace platform
