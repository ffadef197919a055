// What the base form's flag operations need of a data set: its fields by
// name, with the provider flags a data-set provider consults when it writes
// changes back, and the required mark. The data-access layer's data sets are
// adapted to this; the form layer does not include them.
#pragma once

#include <string>

namespace r10::forms {

enum TProviderFlag : unsigned {
  pfInUpdate = 1,  // written back
  pfInWhere = 2,   // identifies the row in the WHERE clause (update mode "where all")
  pfInKey = 4,     // identifies the row (update mode "where key")
  pfHidden = 8,
};

// A set of TProviderFlag values.
using TProviderFlags = unsigned;

class ProviderFieldSet {
 public:
  virtual ~ProviderFieldSet() = default;
  virtual int FieldCount() const = 0;
  virtual std::string FieldName(int index) const = 0;
  // The index of the field of that name; raises the data set's
  // field-not-found error when there is none.
  virtual int FieldIndex(const std::string& name) const = 0;
  virtual TProviderFlags ProviderFlags(int index) const = 0;
  virtual void SetProviderFlags(int index, TProviderFlags flags) = 0;
  virtual void SetRequired(int index, bool required) = 0;
};

}  // namespace r10::forms
