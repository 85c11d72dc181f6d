#pragma once
// Runs a piece of a test as a normal user: root may open anything, so what a user without
// rights meets is seen from a forked child that has become user nobody.
#include <functional>
#include <optional>
#include <string>

// What `fn` returned in a child running as uid and gid 65534 without supplementary groups;
// none when this process is not root or the child could not become nobody.
std::optional<std::string> RunAsNobody(const std::function<std::string()>& fn);
