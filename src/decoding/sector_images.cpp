/*
 * Reads a sector image into one flat run of sectors and writes chosen sectors back, both through
 * libdsk. Each direction opens the image by name, asks libdsk for the geometry and maps a running
 * sector number to its place with the same helper, so a sector goes back to where it was read.
 * Trouble is told in words: in the result's failure and notes when reading, in the returned string
 * when writing. Once an open has succeeded, each way out closes the handle.
 */
#include "decoding/sector_images.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

extern "C" {
#include <libdsk.h>
}

namespace decoding {

using platform::DecodedSectorImage;
using platform::LogicalSector;
using platform::SectorGeometry;

namespace {

constexpr size_t kSectorNotes = 8;  // sectors named one by one before a summary

// Shapes libdsk's message to stand in brackets inside a sentence: "No data." would become "no
// data".
std::string errorText(dsk_err_t e) {
  // libdsk's drivers report a file that ends too early as a failed system call.
  if (e == DSK_ERR_SYSERR) return "the file ends too early or cannot be read";
  const char* text = dsk_strerror(e);
  std::string out = text ? text : "unknown error";
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  // tolower is undefined for negative values, which a plain char above 127 can have.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string where(uint32_t c, uint32_t h, uint32_t s) {
  return "cylinder " + std::to_string(c) + ", head " + std::to_string(h) + ", sector " +
         std::to_string(s);
}

/// The physical place of DOS sector `logical`.
void place(const SectorGeometry& g, uint32_t logical, uint32_t& c, uint32_t& h, uint32_t& s) {
  // With 18 sectors, 2 heads and numbering from 1, logical 40 is on track 2 at offset 4: cylinder
  // 1, head 0, sector 5. Neither sectors nor heads may be 0, as both divide.
  const uint32_t track = logical / g.sectors;
  s = logical % g.sectors + g.firstSector;
  h = track % g.heads;
  c = track / g.heads;
}

}  // namespace

DecodedSectorImage decodeSectorImageAt(const std::string& path, platform::DiskImageKind kind) {
  DecodedSectorImage out;
  DSK_PDRIVER d = nullptr;
  dsk_err_t e = dsk_open(&d, path.c_str(), platform::sectorImageDriver(kind), nullptr);
  if (e != DSK_ERR_OK || !d) {
    out.failure = "libdsk does not take it (" + errorText(e) + ")";
    return out;
  }
  DSK_GEOMETRY g;
  std::memset(&g, 0, sizeof g);
  e = dsk_getgeom(d, &g);
  SectorGeometry& sg = out.geometry;
  if (e == DSK_ERR_OK) {
    sg.cylinders = g.dg_cylinders;
    sg.heads = g.dg_heads;
    sg.sectors = g.dg_sectors;
    // Checked before narrowing, as a 64-bit size of 4294967808 would otherwise turn into a
    // believable 512.
    sg.sectorBytes = g.dg_secsize > 65536 ? 0 : static_cast<uint32_t>(g.dg_secsize);
    sg.firstSector = g.dg_secbase;
  }
  if (e != DSK_ERR_OK) {
    out.failure = "the layout of its disk cannot be worked out (" + errorText(e) + ")";
  } else if (!sg.plausible()) {
    out.failure = "its layout is not a floppy's (cylinders " + std::to_string(sg.cylinders) +
                  ", heads " + std::to_string(sg.heads) + ", sectors " +
                  std::to_string(sg.sectors) + " numbered from " + std::to_string(sg.firstSector) +
                  ", " + std::to_string(sg.sectorBytes) + " bytes each)";
  }
  if (!out.failure.empty()) {
    dsk_close(&d);
    return out;
  }

  // The vector starts zeroed, so a sector that cannot be read stays as zeros at its own offset and
  // those after it keep their places.
  auto sectors = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(sg.bytes()));
  // Points at the bytes but shares ownership of the vector, which lives as long as the result
  // holds it.
  out.sectors = std::shared_ptr<uint8_t>(sectors, sectors->data());
  std::vector<uint8_t> buffer(size_t{sg.sectorBytes} * 2 + 1024);
  const uint32_t total = sg.cylinders * sg.heads * sg.sectors;
  uint32_t missing = 0, faulty = 0;
  for (uint32_t logical = 0; logical < total; ++logical) {
    uint32_t c = 0, h = 0, s = 0;
    place(sg, logical, c, h, s);
    // Keeps the previous sector's bytes out of this one should a read fill only part of the
    // buffer.
    std::fill(buffer.begin(), buffer.end(), 0);
    e = dsk_pread(d, &g, buffer.data(), c, h, s);
    // A sector with a data error keeps the bytes that came with it, and is still noted below.
    if (e == DSK_ERR_OK || e == DSK_ERR_DATAERR) {
      std::memcpy(sectors->data() + size_t{logical} * sg.sectorBytes, buffer.data(),
                  sg.sectorBytes);
    }
    if (e == DSK_ERR_OK) continue;
    bool dataError = e == DSK_ERR_DATAERR;
    uint32_t& count = dataError ? faulty : missing;
    // Tested before the count goes up, so the first eight are named; a ninth brings the summary
    // instead.
    if (missing + faulty < kSectorNotes) {
      out.notes.push_back(where(c, h, s) +
                          (dataError ? " has a data error in the image"
                                     : " is missing from the image (" + errorText(e) + ")"));
    }
    ++count;
  }
  if (missing + faulty > kSectorNotes) {
    out.notes.push_back(std::to_string(missing + faulty) + " of " + std::to_string(total) +
                        " sectors in all could not be read from the image");
  }
  dsk_close(&d);
  // Sectors with data errors do not count as missing: one of them is enough for the decoding to
  // succeed.
  if (missing == total) {
    out.failure = "no sector of its disk can be read";
    out.sectors.reset();
    return out;
  }
  out.ok = true;
  return out;
}

std::string writeSectorImageAt(const std::string& path, platform::DiskImageKind kind,
                               const SectorGeometry& geometry,
                               const std::vector<LogicalSector>& sectors) {
  DSK_PDRIVER d = nullptr;
  dsk_err_t e = dsk_open(&d, path.c_str(), platform::sectorImageDriver(kind), nullptr);
  if (e != DSK_ERR_OK || !d) return "the image cannot be opened for writing (" + errorText(e) + ")";
  DSK_GEOMETRY g;
  std::memset(&g, 0, sizeof g);
  e = dsk_getgeom(d, &g);
  // The places below are worked out from the caller's geometry, so it must match the image's:
  // logical 40 is on cylinder 1 with 18 sectors a track, but on cylinder 2 with 9.
  if (e != DSK_ERR_OK || g.dg_cylinders != geometry.cylinders || g.dg_heads != geometry.heads ||
      g.dg_sectors != geometry.sectors || g.dg_secsize != geometry.sectorBytes ||
      g.dg_secbase != geometry.firstSector) {
    dsk_close(&d);
    return "the image's layout is not the one that was read";
  }
  for (const LogicalSector& sector : sectors) {
    uint32_t c = 0, h = 0, s = 0;
    // dsk_pwrite is given no length and takes a whole sector from the pointer, so a shorter vector
    // would be read past its end.
    if (sector.second.size() != geometry.sectorBytes) {
      dsk_close(&d);
      return "a sector of the wrong size";
    }
    place(geometry, sector.first, c, h, s);
    e = dsk_pwrite(d, &g, sector.second.data(), c, h, s);
    if (e != DSK_ERR_OK) {
      dsk_close(&d);
      return where(c, h, s) + " cannot be written (" + errorText(e) + ")";
    }
  }
  // Closing can fail too, where a driver puts its file in order only then, so success is not
  // reported before it.
  e = dsk_close(&d);
  if (e != DSK_ERR_OK) return "the image cannot be saved (" + errorText(e) + ")";
  return "";
}

}  // namespace decoding
