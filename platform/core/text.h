#pragma once
// UTF-8 helpers for fixed-capacity string fields and display columns.
#include <cstddef>
#include <string>
#include <string_view>

namespace kvd {

// Number of Unicode code points in a UTF-8 string (display columns count
// characters, never bytes). Invalid bytes count one each.
std::size_t Utf8Length(std::string_view s);

// The longest tail of `s` of at most `maxBytes` bytes that starts on a whole
// character: a path too long for a field keeps its end, which names the file.
std::string Utf8Tail(std::string_view s, std::size_t maxBytes);

// The longest head of `s` of at most `maxBytes` bytes that ends on a whole
// character.
std::string Utf8Head(std::string_view s, std::size_t maxBytes);

// Pads (or leaves) `s` on the right with blanks to `columns` characters.
std::string PadRight(std::string_view s, std::size_t columns);
// Pads `s` on the left with blanks to `columns` characters.
std::string PadLeft(std::string_view s, std::size_t columns);

// What follows the last '/', '\' or ':' of a stored path (files made on
// Windows carry '\').
std::string FileNamePart(std::string_view path);

}  // namespace kvd
