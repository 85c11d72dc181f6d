#pragma once
// Private-profile text: sections "[name]" holding "key=value" lines, as pure functions over the
// bytes of the whole file, so that any file, however damaged, can be read and rewritten.
//
//   ; a comment line               ignored when searching, kept on writing
//   [COMMUNICATION]                section names and keys match ignoring ASCII letter case
//   PORT = 2                       the value is what follows the first '=', blanks trimmed
//
// Lines end with LF or CR LF; a line that is neither blank, comment, section nor key is
// ignored and kept. The first of duplicate sections or keys is the one that counts.
#include <optional>
#include <string>
#include <string_view>

// The value of `key` in `section`, blanks trimmed; nothing when either is missing.
std::optional<std::string> FindProfileValue(std::string_view fileBytes, std::string_view section,
                                            std::string_view key);

// The file with `key` in `section` set to `value`: an existing key line is rewritten alone, a
// missing key goes after the last key of its section (after its header when it has none), a
// missing section is appended at the end; every other byte stays as it was. Nothing when the entry cannot be written without
// changing the file's structure: an empty name, a name with blanks around it or a line break,
// a section name with ']', a key with '=' or starting with '[' or ';', a value with a line
// break.
std::optional<std::string> SetProfileValue(std::string_view fileBytes, std::string_view section,
                                           std::string_view key, std::string_view value);

// A profile integer: an optional sign and the decimal digits that follow, after leading
// blanks; the rest is ignored, no digits give 0, digits beyond 32 bits wrap around.
//   "42" -> 42    " -7 ; c" -> -7    "+3x" -> 3    "x3" -> 0    "" -> 0
int ParseProfileInt(std::string_view value);
