/*
 * Produces the benchmark rows from a seeded xorshift sequence and formats them as tab-separated
 * lines. Batch, sequence and side follow from the row index, while the other fields are drawn from
 * the generator's running state. The order and number of draws are therefore part of the data:
 * adding, removing or moving one changes everything after it.
 */
#include "WorkloadData.h"

namespace r10::bench {
namespace {

// Exactly 32 characters, matching the Random(32) draws that index it; I, O, 0 and 1 are left out.
constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr const char* kSexes[] = {"female", "male", "castrated"};
constexpr const char* kFinishes[] = {"none", "slight", "moderate", "good", "heavy"};
constexpr const char* kStatuses[] = {
    "OK",
    "OK, released",
    "Hold: awaiting re-measurement",
    "Rejected: value outside tolerance band",
    "Released after manual review by quality officer",
    "Hold: sample mislabelled, second probe required at station 4"};

// Places the point by text, without floating point: 742 with 2 decimals gives "7.42", and 5 is
// padded to "005" for "0.05". Expects a value that is not negative.
std::string Fixed(int value, int decimals) {
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) <= decimals)
    digits.insert(digits.begin(), '0');
  digits.insert(digits.end() - decimals, '.');
  return digits;
}

}  // namespace

// Returns 0 to n - 1, so n must not be 0. The state must not be 0 either, as xorshift would stay
// there.
std::uint32_t WorkloadGenerator::Random(std::uint32_t n) {
  // Marsaglia's xorshift32.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_ % n;
}

void WorkloadGenerator::Next(int i, WorkloadRow& row) {
  // Row 251 gives batch 1001, sequence 1, side B: two sides share a sequence number, 125 per
  // batch.
  row.Batch = 1000 + i / 250;
  row.Seq = 1 + (i % 250) / 2;
  row.Side = i % 2 == 0 ? 'A' : 'B';
  row.Code.clear();
  for (int k = 0; k < 5; ++k)
    row.Code += kAlphabet[Random(32)];
  row.Unit.clear();
  for (int k = 0; k < 20; ++k)
    row.Unit += kAlphabet[Random(32)];
  row.PhHundredths = 530 + static_cast<int>(Random(151));
  row.Source = "SRC";
  for (int k = 0; k < 9; ++k)
    row.Source += static_cast<char>('0' + Random(10));
  row.Age = std::to_string(6 + Random(30)) + " months";
  row.Sex = kSexes[Random(3)];
  row.Weight1Grams = 180000 + static_cast<int>(Random(220001));
  // Subtracting up to 15,000 g keeps the second weight from exceeding the first.
  row.Weight2Grams = row.Weight1Grams - static_cast<int>(Random(15001));
  row.Finish = kFinishes[Random(5)];
  row.Status = kStatuses[Random(6)];
  // Zero to three codes, E00 to E39; the same code may be drawn twice.
  const std::uint32_t count = Random(4);
  row.Anomalies.clear();
  for (std::uint32_t k = 0; k < count; ++k) {
    if (k > 0) row.Anomalies += ", ";
    const std::uint32_t code = Random(40);
    row.Anomalies += 'E';
    row.Anomalies += static_cast<char>('0' + code / 10);
    row.Anomalies += static_cast<char>('0' + code % 10);
  }
}

std::string ToTsv(const WorkloadRow& r) {
  std::string line;
  line += std::to_string(r.Batch) + '\t' + std::to_string(r.Seq) + '\t' + r.Side + '\t' + r.Code +
          '\t' + r.Unit + '\t' + Fixed(r.PhHundredths, 2) + '\t' + r.Source + '\t' + r.Age + '\t' +
          r.Sex + '\t' + Fixed(r.Weight1Grams, 3) + '\t' + Fixed(r.Weight2Grams, 3) + '\t' +
          r.Finish + '\t' + r.Status + '\t' + r.Anomalies;
  return line;
}

}  // namespace r10::bench
