#include "support/memory_drive.h"

#include <algorithm>
#include <cstring>

#include "media/listed_search.h"
#include "platform/dos_names.h"

namespace platform {

int StringFile::getByte() {
  if (sink_ || pos_ >= data_.size()) return -1;
  return static_cast<unsigned char>(data_[pos_++]);
}

size_t StringFile::read(void* buffer, size_t n) {
  if (sink_) return 0;
  size_t k = std::min(n, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, k);
  pos_ += k;
  return k;
}

bool StringFile::writeBytes(const char* data, size_t n) {
  if (!sink_ || closed_) return false;
  if (writeLimit_ && *writeLimit_ >= 0) {
    size_t room = static_cast<size_t>(*writeLimit_);
    if (n > room) {
      sink_->append(data, room);
      *writeLimit_ = 0;
      return false;
    }
    *writeLimit_ -= static_cast<long>(n);
  }
  sink_->append(data, n);
  return true;
}

bool StringFile::close() {
  if (closed_) return true;
  closed_ = true;
  return !(sink_ && failClose_);
}

namespace {

FoundEntry entryFor(const std::string& name, uint8_t attributes, uint16_t date, uint16_t time,
                    uint32_t size) {
  FoundEntry e;
  e.attributes = attributes;
  e.date = date;
  e.time = time;
  e.size = size;
  std::string upper = dosUpper(name).substr(0, 12);
  std::memcpy(e.name, upper.data(), upper.size());
  return e;
}

}  // namespace

MemoryDrive::MemoryDrive() { root_.attributes = kDirectory; }

MemoryDrive::Node* MemoryDrive::parentOf(const std::string& path, std::string& leaf, bool create) {
  std::vector<std::string> parts = splitDosPath(path);
  if (parts.empty()) return nullptr;
  leaf = parts.back();
  Node* node = &root_;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    Node* child = nullptr;
    for (auto& c : node->children) {
      if (sameDosName(c->name, parts[i]) && c->isDirectory()) child = c.get();
    }
    if (!child) {
      if (!create) return nullptr;
      auto made = std::make_unique<Node>();
      made->name = parts[i];
      made->attributes = kDirectory;
      child = made.get();
      node->children.push_back(std::move(made));
    }
    node = child;
  }
  return node;
}

MemoryDrive::Node* MemoryDrive::find(const std::string& path) {
  std::string leaf;
  if (splitDosPath(path).empty()) return &root_;
  Node* parent = parentOf(path, leaf, false);
  if (!parent) return nullptr;
  for (auto& c : parent->children) {
    if (sameDosName(c->name, leaf)) return c.get();
  }
  return nullptr;
}

MemoryDrive::Node& MemoryDrive::addFile(const std::string& path, const std::string& content,
                                        uint16_t date, uint16_t time, uint8_t attributes) {
  std::string leaf;
  Node* parent = parentOf(path, leaf, true);
  auto node = std::make_unique<Node>();
  node->name = leaf;
  node->content = content;
  node->date = date;
  node->time = time;
  node->attributes = attributes;
  Node& ref = *node;
  parent->children.push_back(std::move(node));
  return ref;
}

MemoryDrive::Node& MemoryDrive::addDirectory(const std::string& path, uint8_t attributes) {
  if (Node* existing = find(path)) return *existing;
  Node& n = addFile(path, "", 0x0021, 0, attributes | kDirectory);
  return n;
}

std::optional<std::string> MemoryDrive::contents(const std::string& path) {
  Node* n = find(path);
  if (!n || n->isDirectory()) return std::nullopt;
  return n->content;
}

bool MemoryDrive::diskSpace(DiskSpace& out) {
  out = space;
  return true;
}

std::unique_ptr<DirectorySearch> MemoryDrive::findFirst(const std::string& pattern,
                                                        uint8_t attributes) {
  std::vector<std::string> parts = splitDosPath(pattern);
  if (parts.empty()) return nullptr;
  std::string mask = parts.back();
  parts.pop_back();
  Node* dir = &root_;
  for (const std::string& p : parts) {
    Node* child = nullptr;
    for (auto& c : dir->children) {
      if (c->isDirectory() && sameDosName(c->name, p)) child = c.get();
    }
    if (!child) return nullptr;
    dir = child;
  }
  auto search = std::make_unique<ListedSearch>();
  if (dir != &root_ && (attributes & kDirectory)) {
    for (const char* dots : {".", ".."}) {
      if (dosMaskMatch(mask, dots)) search->entries.push_back(entryFor(dots, kDirectory, 0x0021, 0, 0));
    }
  }
  if (dir == &root_ && label && (attributes & kVolumeLabel)) {
    search->entries.push_back(entryFor(label->substr(0, 8) + (label->size() > 8 ? "." + label->substr(8) : ""),
                                       kVolumeLabel, 0x0021, 0, 0));
  }
  for (auto& c : dir->children) {
    // The label lives apart from the entries; an entry marked as one is never handed out.
    if (c->attributes & kVolumeLabel) continue;
    if (!dosSearchTakes(attributes, c->attributes) || !dosMaskMatch(mask, c->name)) continue;
    search->entries.push_back(entryFor(c->name, c->attributes, c->date, c->time,
                                       static_cast<uint32_t>(c->content.size())));
  }
  if (search->entries.empty()) return nullptr;
  return search;
}

bool MemoryDrive::renameVolumeLabel(const std::string& newLabel) {
  if (readOnly || !label) return false;
  label = newLabel;
  return true;
}

bool MemoryDrive::createVolumeLabel(const std::string& newLabel) {
  if (readOnly || label) return false;
  label = newLabel;
  return true;
}

std::unique_ptr<File> MemoryDrive::open(const std::string& path, OpenMode mode) {
  Node* node = find(path);
  if (mode == OpenMode::Read) {
    if (!node || node->isDirectory()) return nullptr;
    return std::make_unique<StringFile>(node->content);
  }
  if (readOnly) return nullptr;
  if (!node) {
    std::string leaf;
    Node* parent = parentOf(path, leaf, false);
    if (!parent) return nullptr;
    node = &addFile(path);
  }
  if (node->isDirectory() || (node->attributes & kReadOnly)) return nullptr;
  if (mode == OpenMode::Write) node->content.clear();
  return std::make_unique<StringFile>(&node->content, &writeLimit, failClose);
}

bool MemoryDrive::removeFile(const std::string& path) {
  if (readOnly) return false;
  std::string leaf;
  Node* parent = parentOf(path, leaf, false);
  if (!parent) return false;
  for (auto it = parent->children.begin(); it != parent->children.end(); ++it) {
    if (sameDosName((*it)->name, leaf) && !(*it)->isDirectory()) {
      parent->children.erase(it);
      return true;
    }
  }
  return false;
}

bool MemoryDrive::renameFile(const std::string& from, const std::string& to) {
  if (readOnly || find(to)) return false;
  Node* node = find(from);
  std::string fromLeaf, toLeaf;
  Node* fromParent = parentOf(from, fromLeaf, false);
  Node* toParent = parentOf(to, toLeaf, false);
  if (!node || !fromParent || fromParent != toParent) return false;
  node->name = toLeaf;
  return true;
}

bool MemoryDrive::replaceFile(const std::string& from, const std::string& to) {
  if (readOnly || !find(from)) return false;
  if (Node* target = find(to); target && !target->isDirectory()) removeFile(to);
  return renameFile(from, to);
}

bool MemoryDrive::fileExists(const std::string& path) {
  Node* n = find(path);
  return n && !n->isDirectory();
}

}  // namespace platform
