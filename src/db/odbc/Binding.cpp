/*
 * Hands a statement's parameter values to ODBC, one for each marker in order. Bind finds the value
 * by name, copies it into a buffer of its own, picks the C and SQL types from the value's kind,
 * and registers the buffer's address with the driver. ODBC reads those addresses only at
 * execution, so the buffers must stay alive and unmoved until then. Currency takes a path through
 * CurrencyText so that its four decimals arrive exactly.
 */
#include "db/odbc/Binding.h"

#include <algorithm>
#include <cmath>

#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::odbc {
namespace {

// Longer texts and blobs go as long data types: Oracle takes at most 4000
// bytes in a plain character bind.
constexpr std::size_t kLongText = 2000;
constexpr std::size_t kLongBinary = 2000;

}  // namespace

// Works in whole ten-thousandths, so no binary fraction reaches the text: -1.5 becomes -15000
// units and then "-1.5000". `name` serves only the error message.
std::string CurrencyText(double value, std::string_view name) {
  const double scaled = std::round(value * 10000.0);
  // The platform's currency range: 64-bit ten-thousandths.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 9.2e18) {
    throw Error("O parâmetro :" + std::string(name) + " não cabe num valor monetário.");
  }
  const auto units = static_cast<std::int64_t>(scaled);
  // Negating in unsigned arithmetic avoids signed overflow.
  const std::uint64_t magnitude =
      units < 0 ? ~static_cast<std::uint64_t>(units) + 1 : static_cast<std::uint64_t>(units);
  std::string fraction = std::to_string(magnitude % 10000);
  // Restores the leading zeros that to_string drops: 0.05 is 500 units, and without them it would
  // read 0.500 instead of 0.0500.
  fraction.insert(0, 4 - fraction.size(), '0');
  // The sign is taken from `units` because the whole part can be zero: -0.5 would otherwise lose
  // its minus.
  return (units < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction;
}

// A missing value or an unsupported kind throws, while a driver's refusal comes back as its return
// code. Either way the markers before it are already bound, so the statement must not be executed.
SQLRETURN BoundParams::Bind(SQLHSTMT statement, const std::vector<std::string>& markers,
                            const ParamValues& params) {
  // Ends the life of the previous call's buffers, so addresses bound earlier must not be used by
  // another execution.
  buffers_.clear();
  for (std::size_t i = 0; i < markers.size(); ++i) {
    // The first value whose name matches is taken. Values that no marker asks for are ignored, and
    // a name used by two markers gets two buffers.
    const auto found = std::find_if(params.begin(), params.end(), [&](const ParamValue& p) {
      return platform::SameText(p.Name, markers[i]);
    });
    if (found == params.end()) {
      throw Error("O parâmetro :" + markers[i] + " do comando não recebeu valor.");
    }
    const Variant& value = found->Value;
    Buffer& b = buffers_.emplace_back();
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 1;
    SQLSMALLINT digits = 0;
    SQLPOINTER data = nullptr;
    SQLLEN bufferLength = 0;
    const auto bindText = [&](WideText text) {
      b.Text = std::move(text);
      // Column size counts characters, buffer length counts bytes. The size is at least 1 even for
      // an empty text, since drivers may refuse zero.
      columnSize = std::max<SQLULEN>(b.Text.size(), 1);
      data = b.Text.data();
      bufferLength = static_cast<SQLLEN>(b.Text.size() * sizeof(SQLWCHAR));
      b.Indicator = bufferLength;
    };
    // Empty and null both go as SQL NULL: the indicator alone says so, and no data address is
    // given.
    if (value.IsEmptyOrNull()) {
      b.Indicator = SQL_NULL_DATA;
      cType = SQL_C_CHAR;
    } else if (value.IsBlob()) {
      b.Binary = value.AsBytes();
      cType = SQL_C_BINARY;
      sqlType = b.Binary.size() > kLongBinary ? SQL_LONGVARBINARY : SQL_VARBINARY;
      columnSize = std::max<SQLULEN>(b.Binary.size(), 1);
      data = b.Binary.data();
      bufferLength = static_cast<SQLLEN>(b.Binary.size());
      b.Indicator = bufferLength;
    } else if (value.IsText()) {
      bindText(ToWide(value.AsString()));
      const bool wide = value.VarType() == varUString || value.VarType() == varOleStr;
      // Counted in wide characters after conversion, not in UTF-8 bytes: 2000 still go as a plain
      // type, 2001 as a long one.
      const bool longText = b.Text.size() > kLongText;
      sqlType = wide ? (longText ? SQL_WLONGVARCHAR : SQL_WVARCHAR)
                     : (longText ? SQL_LONGVARCHAR : SQL_VARCHAR);
    } else if (value.VarType() == varDate) {
      const platform::DateParts parts = platform::DecodeDateTime(value.AsDateTime());
      b.Stamp.year = static_cast<SQLSMALLINT>(parts.Year);
      b.Stamp.month = static_cast<SQLUSMALLINT>(parts.Month);
      b.Stamp.day = static_cast<SQLUSMALLINT>(parts.Day);
      b.Stamp.hour = static_cast<SQLUSMALLINT>(parts.Hour);
      b.Stamp.minute = static_cast<SQLUSMALLINT>(parts.Minute);
      b.Stamp.second = static_cast<SQLUSMALLINT>(parts.Second);
      // ODBC counts the fraction in nanoseconds, so 250 milliseconds become 250000000.
      b.Stamp.fraction = static_cast<SQLUINTEGER>(parts.Millisecond) * 1000000u;
      cType = SQL_C_TYPE_TIMESTAMP;
      sqlType = SQL_TYPE_TIMESTAMP;
      // Whole seconds unless the value has milliseconds.
      columnSize = parts.Millisecond == 0 ? 19 : 23;
      // Must agree with the column size, which counts the characters of yyyy-mm-dd hh:mm:ss, 19,
      // or 23 with a point and three decimals.
      digits = parts.Millisecond == 0 ? 0 : 3;
      data = &b.Stamp;
      b.Indicator = sizeof b.Stamp;
    } else if (value.IsWholeNumber()) {
      b.Integer = value.AsInt64();
      // 32-bit integers are what every driver takes; wider ones only when
      // needed.
      if (b.Integer >= INT32_MIN && b.Integer <= INT32_MAX) {
        b.Integer32 = static_cast<std::int32_t>(b.Integer);
        cType = SQL_C_SLONG;
        sqlType = SQL_INTEGER;
        columnSize = 10;
        data = &b.Integer32;
        b.Indicator = sizeof b.Integer32;
      } else {
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        columnSize = 19;
        data = &b.Integer;
        b.Indicator = sizeof b.Integer;
      }
    } else if (value.VarType() == varCurrency) {
      // The platform's currency is a decimal of four places: it goes as the
      // exact decimal text, never through a binary fraction on the server.
      bindText(ToWide(CurrencyText(value.AsFloat(), markers[i])));
      // These must follow bindText, which sets the column size to the text's length: 12.5 goes as
      // "12.5000", declared with 19 digits, 4 of them decimals.
      sqlType = SQL_DECIMAL;
      columnSize = 19;
      digits = 4;
    } else if (value.IsNumeric()) {
      // Only Single and Double get this far, the whole-number kinds and currency having been taken
      // above.
      b.Real = value.AsFloat();
      if (!std::isfinite(b.Real)) {
        throw Error("O parâmetro :" + markers[i] + " não é um número finito.");
      }
      cType = SQL_C_DOUBLE;
      sqlType = SQL_DOUBLE;
      columnSize = 15;
      data = &b.Real;
      b.Indicator = sizeof b.Real;
    } else {
      throw Error("Tipo de parâmetro não suportado (" + std::to_string(value.VarType()) +
                  "): " + markers[i]);
    }
    // ODBC numbers parameters from 1, hence i + 1. The driver keeps the addresses of both the data
    // and the indicator.
    const SQLRETURN rc =
        SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType,
                         sqlType, columnSize, digits, data, bufferLength, &b.Indicator);
    // Returns at once with the failing code, while the statement handle still holds the
    // diagnostics for this parameter.
    if (!SQL_SUCCEEDED(rc)) return rc;
  }
  return SQL_SUCCESS;
}

}  // namespace r10::db::odbc
