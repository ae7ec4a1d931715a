#pragma once

// Where the update channel keeps this platform's releases and what they
// are packaged as.
namespace zuv::updateChannel {

// Below the channel's base URL; "__branch__" stands for the branch name.
inline constexpr auto versionsPath = "/ulmora/varnis/v2/x86/__branch__/linux/versions";
inline constexpr auto changelogPath = "/ulmora/varnis/v2/x86/__branch__/linux/changelog";
inline constexpr auto branchPlaceholder = "__branch__";
// The "platform" tag of this system's entry in a release.
inline constexpr auto platformTag = "Q_OS_LINUX";
inline constexpr auto packageExtension = "deb";

} // namespace zuv::updateChannel
