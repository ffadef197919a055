/*
 * Encodes parameter values compactly, each as a kind, a tag and a payload, and decodes them into
 * variants that can be reused. ParamRows lays the encoded rows end to end and keeps each row's
 * start and failure choice in parallel lists, so the three must grow together. Names are held once
 * for the whole batch and rejoined with the values by position when a row is read.
 */
#include "db/ParamRows.h"

#include <cmath>
#include <cstring>
#include <variant>

#include "db/Varint.h"

namespace r10::db {
namespace {

// Whole doubles have a tag apart from integers, so that decoding gives back a double.
enum Tag : unsigned char { kNothing, kInteger, kDouble, kWholeDouble, kText, kBytes };

// Folds the sign into the lowest bit so that small negative numbers stay small: 0, -1, 1, -2
// become 0, 1, 2, 3. Otherwise -1 would have all 64 bits set and take the longest varint.
std::uint64_t ZigZag(std::int64_t n) {
  return (static_cast<std::uint64_t>(n) << 1) ^ static_cast<std::uint64_t>(n >> 63);
}

// The low bit chooses whether all bits are flipped: 3 halves to 1, and 1 xor -1 is -2.
std::int64_t UnZigZag(std::uint64_t n) {
  return static_cast<std::int64_t>(n >> 1) ^ -static_cast<std::int64_t>(n & 1);
}

void EncodeValue(std::string& out, const Variant& value) {
  PutVarint(out, value.VarType());
  const Variant::Payload& payload = value.Raw();
  if (const auto* i = std::get_if<std::int64_t>(&payload)) {
    out += static_cast<char>(kInteger);
    PutVarint(out, ZigZag(*i));
  } else if (const auto* d = std::get_if<double>(&payload)) {
    // Whole numbers (a quantity of 1) in a byte or two; the rest exactly.
    if (std::isfinite(*d) && *d == std::trunc(*d) && std::fabs(*d) < 9.0e15 &&
        !(*d == 0 && std::signbit(*d))) {
      // Below 2^53, about 9.007e15, a double holds every whole number exactly, so the trip through
      // an integer loses nothing: 3.0 is written as 6 and read as 3.0. Minus zero is kept out
      // because an integer has no place for its sign.
      out += static_cast<char>(kWholeDouble);
      PutVarint(out, ZigZag(static_cast<std::int64_t>(*d)));
    } else {
      out += static_cast<char>(kDouble);
      out.append(reinterpret_cast<const char*>(d), sizeof *d);
    }
  } else if (const auto* s = std::get_if<std::string>(&payload)) {
    out += static_cast<char>(kText);
    PutVarint(out, s->size());
    out += *s;
  } else if (const auto* b = std::get_if<Bytes>(&payload)) {
    out += static_cast<char>(kBytes);
    PutVarint(out, b->size());
    out.append(b->begin(), b->end());
  } else {
    out += static_cast<char>(kNothing);
  }
}

void DecodeValue(std::string_view in, std::size_t& at, Variant& value) {
  const auto type = static_cast<std::uint16_t>(GetVarint(in, at));
  const auto tag = static_cast<unsigned char>(in.at(at++));
  switch (tag) {
    case kInteger:
      value.RawForUpdate(type) = UnZigZag(GetVarint(in, at));
      break;
    case kWholeDouble:
      value.RawForUpdate(type) = static_cast<double>(UnZigZag(GetVarint(in, at)));
      break;
    case kDouble: {
      double d = 0;
      std::memcpy(&d, in.substr(at, sizeof d).data(), sizeof d);
      at += sizeof d;
      value.RawForUpdate(type) = d;
      break;
    }
    case kText: {
      const auto size = static_cast<std::size_t>(GetVarint(in, at));
      value.AssignText(type, in.substr(at, size));
      at += size;
      break;
    }
    case kBytes: {
      const auto size = static_cast<std::size_t>(GetVarint(in, at));
      const std::string_view bytes = in.substr(at, size);
      value.RawForUpdate(type) = Bytes(bytes.begin(), bytes.end());
      at += size;
      break;
    }
    default:
      // Also clears what a reused variant held from the row before.
      value.RawForUpdate(type) = std::monostate{};
      break;
  }
}

}  // namespace

void EncodeValues(std::string& out, const ParamValues& values) {
  PutVarint(out, values.size());
  for (const ParamValue& value : values)
    EncodeValue(out, value.Value);
}

void DecodeValues(std::string_view in, std::size_t& at, std::vector<Variant>& out) {
  out.resize(static_cast<std::size_t>(GetVarint(in, at)));
  for (Variant& value : out)
    DecodeValue(in, at, value);
}

void ParamRows::Append(const ParamValues& row, IfFails onFailure) {
  // Names are taken once, and not at all when the caller has set them already. Later rows are
  // matched by position alone, so they must list their parameters in the same order.
  if (starts_.empty() && Names.empty()) {
    for (const ParamValue& param : row)
      Names.push_back(param.Name);
  }
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  EncodeValues(bytes_, row);
  onFailure_.push_back(onFailure);
}

// The encoding carries no names, so Names has to be filled separately when rows come this way.
void ParamRows::AppendEncoded(std::string_view values, IfFails onFailure) {
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  bytes_ += values;
  onFailure_.push_back(onFailure);
}

void ParamRows::ValuesInto(std::size_t row, std::vector<Variant>& out) const {
  std::size_t at = starts_.at(row);
  DecodeValues(bytes_, at, out);
}

void ParamRows::RowInto(std::size_t row, ParamValues& out) const {
  std::vector<Variant> values;
  ValuesInto(row, values);
  out.resize(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Comparing first spares rewriting the same names for each row when a caller passes the same
    // `out` again, as the default ExecuteBatch does.
    if (i < Names.size() && out[i].Name != Names[i]) out[i].Name = Names[i];
    out[i].Value = std::move(values[i]);
  }
}

}  // namespace r10::db
