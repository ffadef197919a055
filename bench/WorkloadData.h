// The rows of the benchmark workload (bench-workload.md, "Data"): a
// deterministic generator, row by row, so 60,000 rows never sit in memory.
#pragma once

#include <cstdint>
#include <string>

namespace r10::bench {

struct WorkloadRow {
  int Batch = 0;
  int Seq = 0;
  char Side = 'A';
  std::string Code;
  std::string Unit;
  int PhHundredths = 0;
  std::string Source;
  std::string Age;
  const char* Sex = "";
  int Weight1Grams = 0;
  int Weight2Grams = 0;
  const char* Finish = "";
  const char* Status = "";
  std::string Anomalies;
};

class WorkloadGenerator {
 public:
  // Fills `row` with row `index`; rows must be asked for in order from 0.
  void Next(int index, WorkloadRow& row);

 private:
  std::uint32_t Random(std::uint32_t n);
  std::uint32_t state_ = 20240501;
};

// The row as the reference generator's TSV line (without the newline).
std::string ToTsv(const WorkloadRow& row);

}  // namespace r10::bench
