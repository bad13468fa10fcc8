#pragma once
// The format of a printf that takes the program's screen codes among its
// arguments (Output::printfCodes), checked against the arguments' types
// when the program is compiled, as the compiler checks every other printf:
// each conversion must get an argument it can print, and a ScreenCode only
// a %s or a %c.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/format.h"
#include "platform/screen_code.h"

namespace platform {

namespace format_check {

/// What an argument is, as a conversion sees it.
enum class Kind { Int, Long, LongLong, Floating, LongDouble, Text, Code, Pointer, Other };

template <typename T>
consteval Kind kindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, ScreenCode>) {
    return Kind::Code;
  } else if constexpr (std::is_array_v<U>) {
    return std::is_same_v<std::remove_cv_t<std::remove_extent_t<U>>, char> ? Kind::Text
                                                                           : Kind::Pointer;
  } else if constexpr (std::is_pointer_v<U>) {
    return std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char> ? Kind::Text
                                                                            : Kind::Pointer;
  } else if constexpr (std::is_integral_v<U> ||
                       (std::is_enum_v<U> && std::is_convertible_v<U, int>)) {
    if constexpr (sizeof(U) <= sizeof(int)) {
      return Kind::Int;
    } else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long>) {
      return Kind::Long;
    } else {
      return Kind::LongLong;
    }
  } else if constexpr (std::is_same_v<U, long double>) {
    return Kind::LongDouble;
  } else if constexpr (std::is_floating_point_v<U>) {
    return Kind::Floating;
  } else {
    return Kind::Other;
  }
}

/// The kind a length and a conversion want; Other for what is not taken.
constexpr Kind wanted(const char* length, char conversion) {
  auto is = [&](const char* l) {
    size_t i = 0;
    for (; l[i] && length[i] == l[i]; ++i) {
    }
    return l[i] == 0 && length[i] == 0;
  };
  switch (conversion) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
      if (is("") || is("h") || is("hh")) return Kind::Int;
      if (is("l") || is("z") || is("t") || is("j")) return Kind::Long;
      if (is("ll") || is("q")) return Kind::LongLong;
      return Kind::Other;
    case 'c':
      return is("") ? Kind::Int : Kind::Other;
    case 's':
      return is("") ? Kind::Text : Kind::Other;
    case 'p':
      return is("") ? Kind::Pointer : Kind::Other;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (is("")) return Kind::Floating;
      if (is("L")) return Kind::LongDouble;
      return Kind::Other;
    default:
      return Kind::Other;
  }
}

/// Whether an argument of kind `given` fits a conversion that wants `want`.
constexpr bool fits(Kind want, Kind given, char conversion) {
  if (given == Kind::Code) return conversion == 's' || conversion == 'c';
  if (want == Kind::Text) return given == Kind::Text;
  if (want == Kind::Pointer) return given == Kind::Pointer || given == Kind::Text;
  return want == given && want != Kind::Other;
}

/// Whether `format` takes exactly the `count` arguments of `kinds`, each
/// where it fits.
constexpr bool check(const char* format, const Kind* kinds, size_t count) {
  size_t next = 0;
  auto take = [&](Kind want, char conversion) {
    if (next >= count) return false;
    return fits(want, kinds[next++], conversion);
  };
  for (const char* f = format; *f; ++f) {
    if (*f != '%') continue;
    ++f;
    while (*f == '-' || *f == '0' || *f == '+' || *f == ' ' || *f == '#') ++f;
    if (*f == '*') {
      if (!take(Kind::Int, 'd')) return false;
      ++f;
    }
    while (*f >= '0' && *f <= '9') ++f;
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        if (!take(Kind::Int, 'd')) return false;
        ++f;
      }
      while (*f >= '0' && *f <= '9') ++f;
    }
    char length[3] = {};
    for (size_t k = 0; k < 2 && (*f == 'h' || *f == 'l' || *f == 'L' || *f == 'q' || *f == 'j' ||
                                 *f == 'z' || *f == 't');
         ++k) {
      length[k] = *f++;
    }
    if (*f == '%' && !length[0]) continue;
    if (*f == 0 || !take(wanted(length, *f), *f)) return false;
  }
  return next == count;
}

/// Reached only when a format does not fit its arguments, which makes the
/// call a compile error that names this function.
inline void theFormatDoesNotFitItsArguments() {}

}  // namespace format_check

/// A format literal checked against the types `Args` of its arguments.
template <typename... Args>
class CodedFormat {
  static_assert(sizeof...(Args) <= 64, "at most 64 arguments");

 public:
  template <size_t N>
  consteval CodedFormat(const char (&format)[N]) : text_(format) {  // NOLINT: implicit by design
    constexpr format_check::Kind kinds[] = {format_check::kindOf<Args>()...,
                                            format_check::Kind::Other};
    if (!format_check::check(format, kinds, sizeof...(Args))) {
      format_check::theFormatDoesNotFitItsArguments();
    }
  }
  const char* text() const { return text_; }
  /// The arguments that are screen codes.
  static constexpr CodeArguments codes() {
    CodeArguments mask = 0;
    size_t i = 0;
    ((mask |= std::is_same_v<std::remove_cvref_t<Args>, ScreenCode> ? CodeArguments{1} << i : 0,
      ++i),
     ...);
    return mask;
  }

 private:
  const char* text_;
};

/// An argument as it goes through the `...` of the printf: a screen code as
/// its text, every other argument as it is.
inline const char* formatArgument(const ScreenCode& code) { return code.c_str(); }
template <typename T>
const T& formatArgument(const T& argument) {
  return argument;
}

/// True when at least one of `Args` is a screen code.
template <typename... Args>
inline constexpr bool kHasScreenCode = (std::is_same_v<std::remove_cvref_t<Args>, ScreenCode> ||
                                        ...);

}  // namespace platform
