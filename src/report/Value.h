// A field value as a pipeline hands it to the engine: null, text, number or
// date-time (a TDateTime day count).
#pragma once

#include <string>
#include <utility>

namespace r10::report {

class Value {
 public:
  enum class Kind { Null, Text, Number, Date };

  Value() = default;
  static Value Text(std::string text) { return Value(Kind::Text, std::move(text), 0); }
  static Value Number(double number) { return Value(Kind::Number, {}, number); }
  static Value Date(double dateTime) { return Value(Kind::Date, {}, dateTime); }

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  // The text of a Text value; empty for the others.
  const std::string& AsText() const { return text_; }
  // The number or day count of a Number or Date value; 0 for the others.
  double AsNumber() const { return number_; }

  friend bool operator==(const Value& a, const Value& b) {
    return a.kind_ == b.kind_ && a.text_ == b.text_ && a.number_ == b.number_;
  }

 private:
  Value(Kind kind, std::string text, double number)
      : kind_(kind), text_(std::move(text)), number_(number) {}

  Kind kind_ = Kind::Null;
  std::string text_;
  double number_ = 0;
};

}  // namespace r10::report
