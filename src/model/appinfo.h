// Version data of the application.
#pragma once

#include <string_view>

namespace tavlin {

inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 6;
inline constexpr int kVersionBugfix = 1;
inline constexpr int kVersionStage = 2;  // beta: the "b" of the version texts
inline constexpr int kVersionNonRelease = 110;

// The maker's web address; the About window and the generated file's header show it.
inline constexpr std::string_view kMakerAddress = "https://tavlin.example";
// Shown in the generated file's header.
inline constexpr std::string_view kShortVersion = "1.6.1b";
inline constexpr std::string_view kLongVersion =
    "Tavlin Keyboard Calculator 1.6.0b by https://tavlin.example";
// The version as `tavlin-kbd --version` prints it and the About window shows it.
inline constexpr std::string_view kVersionText = "Tavlin Keyboard Calculator 1.6.1b";
static_assert(kVersionText.ends_with(kShortVersion));

}  // namespace tavlin
