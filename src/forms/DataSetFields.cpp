/*
 * Lets form code reach a row set's fields by int position, casting each to the row set's own index
 * type. Nothing is cached, so every call reads or changes the live field, and the row set must
 * outlive the adapter.
 */
#include "forms/DataSetFields.h"

namespace r10::forms {

// The two layers number the flags alike; checked here once.
static_assert(static_cast<unsigned>(pfInUpdate) == db::pfInUpdate &&
              static_cast<unsigned>(pfInWhere) == db::pfInWhere &&
              static_cast<unsigned>(pfInKey) == db::pfInKey &&
              static_cast<unsigned>(pfHidden) == db::pfHidden);

std::string DataSetFields::FieldName(int index) const {
  return rows_.Fields(static_cast<std::size_t>(index)).FieldName();
}

int DataSetFields::FieldIndex(const std::string& name) const {
  const db::Field& field = rows_.FieldByName(name);  // raises the field-not-found error
  // The lookup gives a field without its position, so the position is found by comparing
  // addresses.
  for (std::size_t i = 0; i < rows_.FieldCount(); ++i) {
    if (&rows_.Fields(i) == &field) return static_cast<int>(i);
  }
  return -1;
}

TProviderFlags DataSetFields::ProviderFlags(int index) const {
  return rows_.Fields(static_cast<std::size_t>(index)).ProviderFlags();
}

void DataSetFields::SetProviderFlags(int index, TProviderFlags flags) {
  rows_.Fields(static_cast<std::size_t>(index)).SetProviderFlags(flags);
}

void DataSetFields::SetRequired(int index, bool required) {
  rows_.Fields(static_cast<std::size_t>(index)).SetRequired(required);
}

}  // namespace r10::forms
