#pragma once
// The two properties of the catalogue file's codec, for its fuzz targets
// and its property test: what decode reads, encode writes back so that
// decode reads the same again; and any catalogue comes back from encode
// and decode as it is, its texts as the catalogue keeps them.

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"

namespace testing_support {

/// What first differs between two catalogues (disks, subdirectories,
/// files, their texts compared as texts, the order); none when they hold
/// the same.
std::optional<std::string> difference(const catalogue::Catalogue& a, const catalogue::Catalogue& b);

/// bytes -> decode -> encode -> decode gives the catalogue the first decode
/// gave, and encoding it again the same bytes; a load that fails leaves
/// only entry 0. None when that holds, else what broke.
std::optional<std::string> checkDecodeEncode(std::string_view bytes);

/// A catalogue drawn from `bytes` (disks, subdirectories, files and ARC
/// members with indexes into the tables, names and texts of any bytes:
/// line feeds, zero bytes, bytes above 127, texts longer than a line
/// holds) comes back from encode and decode as it is, each of its texts
/// as storableText makes what was drawn for it. None when that holds,
/// else what broke.
std::optional<std::string> checkEncodeDecode(std::string_view bytes);

}  // namespace testing_support
