#pragma once
// UTF-8 <-> the texts of the Windows API (UTF-16 for the wide calls, the
// system's code page for the narrow ones). Windows builds only.

#include <optional>
#include <string>

namespace platform {

// Nothing when the text is not valid UTF-8.
std::optional<std::wstring> wideFromUtf8(const std::string& utf8);
std::string utf8FromWide(const std::wstring& wide);
// For the narrow ("A") calls; characters the code page lacks become "?".
std::string codePageFromUtf8(const std::string& utf8);

}  // namespace platform
