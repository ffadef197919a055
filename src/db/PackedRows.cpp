/*
 * Packs rows of variants into one byte string and reads them back. A row is its width, then per
 * value a two-byte kind, a one-byte tag and the payload; writing, reading and skipping walk this
 * same layout, so a change to one must reach the others. PackedRows keeps the offset of each row's
 * start beside the bytes. Once Replace has moved a row to the end, offsets no longer rise with the
 * index, and the methods that derive a row's end from its neighbour have to take another way.
 */
#include "db/PackedRows.h"

#include <cstdint>
#include <cstring>
#include <variant>

#include "db/Varint.h"

namespace r10::db {
namespace {

void PutSize(std::string& out, std::size_t n) {
  PutVarint(out, n);
}

std::size_t GetSize(std::string_view in, std::size_t& at) {
  return static_cast<std::size_t>(GetVarint(in, at));
}

// Bytes go out in the machine's own order, so packed rows read back correctly only where that
// order is the same.
template <class T>
void PutRaw(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies rather than casts the pointer, since a value can start at any byte offset, aligned or
// not.
template <class T>
T GetRaw(std::string_view in, std::size_t& at) {
  T value;
  std::memcpy(&value, in.substr(at, sizeof value).data(), sizeof value);
  at += sizeof value;
  return value;
}

}  // namespace

bool SkipPackedRow(std::string_view packed, std::size_t& at,
                   const std::function<bool(std::size_t column, std::uint16_t kind)>* keep) {
  const std::size_t width = GetSize(packed, at);
  for (std::size_t i = 0; i < width; ++i) {
    const auto kind = GetRaw<std::uint16_t>(packed, at);
    // Asked before the tag is read, so a refusal leaves `at` just past the two bytes of the kind.
    if (keep && !(*keep)(i, kind)) return false;
    switch (packed.at(at++)) {
      case 1:
      case 2:
        at += 8;
        break;
      case 3:
      case 4: {
        const std::size_t size = GetSize(packed, at);
        at += size;
        break;
      }
      default:
        break;
    }
  }
  return true;
}

// The row's width, then per value its kind, what its payload holds and the
// payload.
void AppendPackedRow(std::string& out, const std::vector<Variant>& row) {
  PutSize(out, row.size());
  for (const Variant& value : row) {
    PutRaw(out, value.VarType());
    const Variant::Payload& payload = value.Raw();
    // The tag is the index of the alternative held, which ties the order of Variant::Payload to
    // the case numbers of the readers: 1 integer, 2 double, 3 text, 4 bytes. Other tags have no
    // payload.
    out += static_cast<char>(payload.index());
    if (const auto* i = std::get_if<std::int64_t>(&payload)) {
      PutRaw(out, *i);
    } else if (const auto* d = std::get_if<double>(&payload)) {
      PutRaw(out, *d);
    } else if (const auto* s = std::get_if<std::string>(&payload)) {
      PutSize(out, s->size());
      out += *s;
    } else if (const auto* b = std::get_if<Bytes>(&payload)) {
      PutSize(out, b->size());
      out.append(b->begin(), b->end());
    }
  }
}

std::vector<Variant> ReadPackedRow(std::string_view packed, std::size_t& at) {
  std::vector<Variant> row;
  ReadPackedRow(packed, at, row);
  return row;
}

void ReadPackedRow(std::string_view packed, std::size_t& at, std::vector<Variant>& row) {
  const std::size_t width = GetSize(packed, at);
  row.resize(width);
  for (std::size_t i = 0; i < width; ++i) {
    // Reading the kind here also moves `at` onto the tag that the switch reads next.
    Variant::Payload& payload = row[i].RawForUpdate(GetRaw<std::uint16_t>(packed, at));
    switch (packed.at(at++)) {
      case 1:
        payload = GetRaw<std::int64_t>(packed, at);
        break;
      case 2:
        payload = GetRaw<double>(packed, at);
        break;
      case 3: {
        const std::size_t size = GetSize(packed, at);
        row[i].AssignText(row[i].VarType(), packed.substr(at, size));
        at += size;
        break;
      }
      case 4: {
        const std::size_t size = GetSize(packed, at);
        const std::string_view bytes = packed.substr(at, size);
        payload = Bytes(bytes.begin(), bytes.end());
        at += size;
        break;
      }
      default:
        // `row` may hold values of an earlier read, so an empty value must overwrite the old
        // payload.
        payload = std::monostate{};
        break;
    }
  }
}

void PackedRows::Append(const std::vector<Variant>& row) {
  starts_.push_back(bytes_.size());
  AppendPackedRow(bytes_, row);
}

std::vector<Variant> PackedRows::Row(std::size_t index) const {
  std::size_t at = starts_.at(index);
  return ReadPackedRow(bytes_, at);
}

void PackedRows::RowInto(std::size_t index, std::vector<Variant>& row) const {
  std::size_t at = starts_.at(index);
  ReadPackedRow(bytes_, at, row);
}

std::string_view PackedRows::RowBytes(std::size_t index) const {
  const std::size_t start = starts_.at(index);
  std::size_t end = bytes_.size();
  // While rows lie in index order, a row ends where the next starts: with starts 0, 20 and 45, row
  // 1 is bytes 20 to 45. Replacing row 1 when 70 bytes are held makes the starts 0, 70 and 45, and
  // the neighbour's start says nothing about the end.
  if (!replaced_ && index + 1 < starts_.size()) {
    end = starts_[index + 1];
  } else if (replaced_) {
    // A replaced row lies after the others: it ends where its own bytes do.
    end = start;
    SkipPackedRow(bytes_, end);
  }
  return std::string_view(bytes_).substr(start, end - start);
}

void PackedRows::Truncate(std::size_t count) {
  if (count >= starts_.size()) return;
  // Rows replaced keep their bytes past the others'.
  if (!replaced_) bytes_.resize(starts_[count]);
  starts_.resize(count);
}

void PackedRows::Replace(std::size_t index, const std::vector<Variant>& row) {
  std::size_t& start = starts_.at(index);
  // `start` refers into starts_, so the row keeps its index while its offset moves to the end of
  // the bytes. The flag stays set until Clear.
  start = bytes_.size();
  replaced_ = true;
  AppendPackedRow(bytes_, row);
}

bool PackedRows::AllKinds(
    const std::function<bool(std::size_t column, std::uint16_t kind)>& keep) const {
  // Needs no offsets, because packed rows follow each other without gaps, whatever their index.
  const std::string_view packed = bytes_;
  std::size_t at = 0;
  while (at < packed.size()) {
    if (!SkipPackedRow(packed, at, &keep)) return false;
  }
  return true;
}

void PackedRows::Clear() {
  // Swapping with an empty string releases the memory, which clear() would normally keep.
  std::string().swap(bytes_);
  std::vector<std::size_t>().swap(starts_);
  replaced_ = false;
}

void PackedRows::Shrink() {
  bytes_.shrink_to_fit();
  starts_.shrink_to_fit();
}

}  // namespace r10::db
