#pragma once

// Identity of this build of the program, shown to QML and sent in the
// User-Agent text.
namespace zuv::appInfo {

inline constexpr auto version = "2.2.4";
inline constexpr auto branch = "stable";
inline constexpr auto branding = "Varnis";
inline constexpr auto productName = "Ostrand";
// Build and branch of the version as reported to the platform.
inline constexpr auto versionBuild = "test";
inline constexpr auto versionBranch = "test";
// Id under which the program guards against a second instance.
inline constexpr auto instanceId = "tolvenUlmoraApp2";

} // namespace zuv::appInfo
