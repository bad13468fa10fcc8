#pragma once
// Running a piece of a test as a user without privileges, so that file
// permissions apply even when the tests run as the superuser.

#include <functional>
#include <optional>
#include <string>

namespace testing_support {

/// The user and group a test drops to: "nobody" on most systems.
constexpr unsigned kUnprivilegedId = 65534;

/// Runs `work` as a user whom file permissions bind and returns what it
/// returned. As the superuser, `work` runs in a child process that has given
/// up its privileges (so it must not use test assertions; it reports through
/// its result); otherwise it runs here. None when the privileges cannot be
/// dropped or the child failed.
std::optional<std::string> runUnprivileged(const std::function<std::string()>& work);

/// True when runUnprivileged drops privileges to kUnprivilegedId: files the
/// work reads must then be readable by others.
bool dropsPrivileges();

}  // namespace testing_support
