// The engine's view of a data source: a cursor over records whose fields are
// read by name. A thin adapter over a data set implements it; the engine
// never closes a pipeline and opens it only when it is closed at the start.
#pragma once

#include <string_view>

#include "report/Value.h"

namespace r10::report {

class Pipeline {
 public:
  virtual ~Pipeline() = default;

  virtual bool IsOpen() const = 0;
  virtual void Open() = 0;

  // Cursor moves with data-set semantics: First on an empty source sets
  // Eof; Next on the last record sets Eof and stays on that record; Prior on
  // the first record stays there.
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual void Prior() = 0;
  virtual bool Eof() const = 0;
  // True when the source has no record at all (then there is no current one).
  virtual bool IsEmpty() const = 0;

  // The current record's value of a field, matched without regard to letter
  // case. Throws r10::Error for a field the source does not have or when
  // there is no current record.
  virtual Value FieldValue(std::string_view field) const = 0;
};

}  // namespace r10::report
