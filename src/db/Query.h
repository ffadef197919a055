// A statement on a connection: its text as lines, its parameters, and, once
// opened, every row it returned.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Params.h"
#include "db/RowSet.h"

namespace r10::db {

class Query : public RowSet {
 public:
  explicit Query(Connection& connection) : connection_(connection) {}

  Connection& GetConnection() { return connection_; }

  // Changing the text closes the query; parameters of names that remain keep
  // their values.
  const std::vector<std::string>& SQL() const { return sql_; }
  void SetSQL(std::vector<std::string> lines);
  void AddSQL(std::string line);
  void InsertSQL(std::size_t index, std::string line);
  void DeleteSQL(std::size_t index);
  void ClearSQL();
  // The lines joined with line breaks.
  const std::string& SQLText() const;

  // At most this many rows are fetched by Open (0: all of them). Kept until
  // changed.
  std::size_t MaxRows() const { return maxRows_; }
  void SetMaxRows(std::size_t rows) { maxRows_ = rows; }

  Params& GetParams();
  Param& ParamByName(std::string_view name) { return GetParams().ParamByName(name); }

  // Runs the statement and keeps all its rows; the connection's map rules
  // type the fields. Opening an open query does nothing.
  void Open();
  // A detail re-opened for each row of `master`: its parameters named after
  // `fields` are given that row's values of them. Opened for one row, the
  // query tells the connection that it will be opened for the next row soon,
  // with those values in the kinds its parameters hold and the others as
  // they are (a driver may read it meanwhile: Connection::ReadAhead). The
  // master must outlive the link or the query.
  void SetMaster(const RowSet& master, std::vector<std::string> fields);
  // Tells the connection the query will be opened with its current values
  // soon; nothing when not connected.
  void ReadAhead();
  // Runs a statement that returns no rows; the rows it changed. A failure
  // the caller may skip (IfFails::Skip: the statement is left undone) is not
  // raised, whenever the server reports it, but for a lost link.
  std::int64_t ExecSQL(IfFails onFailure = IfFails::Raise);
  void Close();

  // The result of the last open without the query's own cursor: what a
  // provider hands to a client data set.
  const std::vector<FieldDef>& ResultDefs() const { return Defs(); }
  std::vector<std::vector<Variant>> ResultRows() const { return Rows(); }

 private:
  void TextChanged();
  // The parameters' current values, refreshed in place: a statement run
  // once per row copies no names.
  const ParamValues& Values();
  // The next master row's values, told to the connection once per row.
  void ReadNextDetail();

  Connection& connection_;
  std::vector<std::string> sql_;
  // The joined text, made again only after the lines change: a statement
  // re-opened on every page is not joined on every page.
  mutable std::string text_;
  mutable bool textStale_ = false;
  Params params_;
  bool paramsStale_ = false;
  ParamValues values_;
  bool valuesNamed_ = false;  // values_ holds the current names
  std::size_t maxRows_ = 0;
  const RowSet* master_ = nullptr;
  std::vector<std::string> masterFields_;
  Bookmark told_{};  // the master row whose next row was told last
  bool toldAny_ = false;
};

}  // namespace r10::db
