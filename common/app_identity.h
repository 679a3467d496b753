#pragma once

#include <string_view>

// The program's fixed names and addresses, kept in one place.
namespace lindenmoor::identity {

inline constexpr std::string_view kApplicationTitle = "Lindenmoor";

// Every error report names its procedure as this prefix, the window or module, a full stop
// and the handler: "Moorfield11/7/2013.Form1.PushButton7_Click".
inline constexpr std::string_view kProcedurePrefix = "Moorfield11/7/2013.";

inline constexpr std::string_view kSupportEmail = "support@lindenmoor.org";
inline constexpr std::string_view kMakerWebAddress = "https://www.lindenmoor.org/";

// Where the per-user settings live: application, then section.
inline constexpr std::string_view kSettingsApplication = "Quillbrook";
inline constexpr std::string_view kSettingsSection = "Lindenmoor";

} // namespace lindenmoor::identity
