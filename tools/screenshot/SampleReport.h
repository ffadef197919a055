// Real data to look at: a small plant day generated into a throwaway
// database, with a session on it, and its R10 document.
#pragma once

#include <memory>
#include <vector>

#include "db/Connection.h"
#include "platform/DateTime.h"
#include "report/Page.h"

namespace r10::tool {

// The plant and its session live as long as the object; the database file
// and the session's log are removed with it. Raises r10::Error when the
// plant cannot be made or the session refuses.
class SamplePlant {
 public:
  SamplePlant(int carcasses, int chambers);
  ~SamplePlant();
  SamplePlant(const SamplePlant&) = delete;
  SamplePlant& operator=(const SamplePlant&) = delete;

  db::Connection& Connection();
  platform::TDateTime Day() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The pages, their page counts resolved. Raises r10::Error when the plant
// cannot be made or the report fails.
std::vector<report::Page> SamplePlantDayPages();

}  // namespace r10::tool
