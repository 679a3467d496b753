#pragma once

#include <string_view>

// The program's fixed names and addresses, kept in one place.
namespace lindenmoor::identity {

inline constexpr std::string_view kApplicationTitle = "Lindenmoor";

// The version, from the build (the project version in CMake).
#ifndef LINDENMOOR_VERSION
#define LINDENMOOR_VERSION "0.0.0"
#endif
inline constexpr std::string_view kVersion = LINDENMOOR_VERSION;
inline constexpr std::string_view kCopyright = "Copyright (c) 2026 the Lindenmoor developers";
inline constexpr std::string_view kLicence
    = "MIT License: free to use, copy, change and share, without warranty; see LICENSE.";

// Every error report names its procedure as this prefix, the window or module, a full stop
// and the handler: "Moorfield11/7/2013.Form1.PushButton7_Click".
inline constexpr std::string_view kProcedurePrefix = "Moorfield11/7/2013.";

inline constexpr std::string_view kSupportEmail = "support@lindenmoor.org";
// The maker's web page, visited now and then at start-up; a build setting
// (LINDENMOOR_MAKER_WEB_ADDRESS in CMake).
#ifndef LINDENMOOR_MAKER_WEB_ADDRESS
#define LINDENMOOR_MAKER_WEB_ADDRESS "https://www.lindenmoor.org/"
#endif
inline constexpr std::string_view kMakerWebAddress = LINDENMOOR_MAKER_WEB_ADDRESS;

// Where the per-user settings live: application, then section.
inline constexpr std::string_view kSettingsApplication = "Quillbrook";
inline constexpr std::string_view kSettingsSection = "Lindenmoor";

} // namespace lindenmoor::identity
