/*
 * Gives SQLite a set of scalar functions that follow Oracle's rules for NULL, empty text, numbers
 * and dates, and converts values between SQLite and Variant. RegisterOracleFunctions walks
 * kFunctions and registers each entry with the Session as user data; SessionOf fetches that
 * pointer back inside a call. A typical body runs in Guard, answers NULL arguments first, reads
 * the others through AsText or AsNumber, and reports through ResultText or ResultNumber. Dates
 * travel as plain doubles, so a date and a number look alike here and the function chosen decides
 * which one is meant.
 */
#include "db/sqlite/OracleFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "db/sqlite/OracleFormat.h"
#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::db::sqlite {
namespace {

// Works only for functions registered with a Session pointer as user data, since the cast is
// unchecked.
Session& SessionOf(sqlite3_context* context) {
  return *static_cast<Session*>(sqlite3_user_data(context));
}

bool IsNull(sqlite3_value* v) {
  return sqlite3_value_type(v) == SQLITE_NULL;
}

// Looks at the storage class and not at the content: the text '12' is no number here and has to go
// through ParseNumber in AsNumber.
bool IsNumber(sqlite3_value* v) {
  const int type = sqlite3_value_type(v);
  return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// The text is fetched before its size, because sqlite3_value_text may convert the value to UTF-8
// and sqlite3_value_bytes then gives the length of that form. Passing the length keeps embedded
// zero bytes. NULL comes back as an empty string, so callers that must tell the two apart test
// IsNull first.
std::string Text(sqlite3_value* v) {
  const auto* text = sqlite3_value_text(v);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_value_bytes(v)))
              : std::string();
}

// A value as Oracle turns it into text: numbers in the session's way.
std::string AsText(sqlite3_value* v, const Session& session) {
  if (IsNumber(v)) return NumberText(sqlite3_value_double(v), session.Numeric);
  return Text(v);
}

// Numbers skip the parser; text is read with the session's numeric characters, so the same text
// can give another number under other settings.
double AsNumber(sqlite3_value* v, const Session& session) {
  if (IsNumber(v)) return sqlite3_value_double(v);
  return ParseNumber(Text(v), session.Numeric);
}

// Oracle has no empty string: an empty result is NULL.
void ResultText(sqlite3_context* context, const std::string& text) {
  if (text.empty()) {
    sqlite3_result_null(context);
  } else {
    // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because the string usually
    // dies when the calling function returns.
    sqlite3_result_text(context, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

// Whole values go back as integers, so 6 / 2 yields 3 and not 3.0. The bound of 9e15 lies below
// 2^53, where a double still holds each whole number exactly, and it keeps the cast within the
// 64-bit range. Fractions, larger values and non-finite ones stay doubles.
void ResultNumber(sqlite3_context* context, double value) {
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15) {
    sqlite3_result_int64(context, static_cast<sqlite3_int64>(value));
  } else {
    sqlite3_result_double(context, value);
  }
}

// Runs a function body, turning r10::Error into an SQLite error that carries
// its message.
template <typename Body>
void Guard(sqlite3_context* context, Body body) {
  // SQLite calls these functions from C code, which an exception must not unwind through. A body
  // can therefore throw freely and the statement fails with the message, which SQLite copies
  // before the exception object goes away.
  try {
    body();
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  }
}

// The bodies rely on the parameter names c, argc and argv that this macro sets.
#define R10_FN(name) void name(sqlite3_context* c, int argc, sqlite3_value** argv)
#define R10_UNUSED_ARGC (void)argc

R10_FN(Concat) {
  Guard(c, [&] {
    // One buffer of the whole length, handed to SQLite as it is: texts are
    // copied where they lie, numbers written in the session's way (fewer
    // than 64 characters each).
    constexpr std::size_t kNumberRoom = 64;
    // Starting at one keeps the request above zero bytes when each argument is NULL.
    // sqlite3_malloc64 returns a null pointer for zero, which would be reported as lack of memory
    // instead of a NULL result.
    std::size_t room = 1;
    for (int i = 0; i < argc; ++i) {
      switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
          break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
          room += kNumberRoom;
          break;
        default:
          room += static_cast<std::size_t>(sqlite3_value_bytes(argv[i]));
          break;
      }
    }
    auto* out = static_cast<char*>(sqlite3_malloc64(room));
    if (!out) return sqlite3_result_error_nomem(c);
    std::size_t length = 0;
    auto append = [&](const char* text, std::size_t size) {
      // Copies at most what is left of the buffer. As length never passes room - 1, the
      // subtraction cannot wrap around.
      const std::size_t copied = std::min(size, room - 1 - length);
      std::memcpy(out + length, text, copied);
      length += copied;
    };
    for (int i = 0; i < argc; ++i) {
      sqlite3_value* v = argv[i];
      switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
          break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: {
          const std::string number = AsText(v, SessionOf(c));
          append(number.data(), number.size());
          break;
        }
        default:
          if (const unsigned char* text = sqlite3_value_text(v))
            append(reinterpret_cast<const char*>(text),
                   static_cast<std::size_t>(sqlite3_value_bytes(v)));
          break;
      }
    }
    // Oracle has no empty string: an empty result is NULL.
    if (length == 0) {
      sqlite3_free(out);
      return sqlite3_result_null(c);
    }
    // Ownership of the buffer moves to SQLite, which releases it with sqlite3_free; it must not be
    // touched or freed here afterwards.
    sqlite3_result_text64(c, out, length, sqlite3_free, SQLITE_UTF8);
  });
}

R10_FN(Char) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    ResultText(c, AsText(argv[0], SessionOf(c)));
  });
}

R10_FN(DateText) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    // Text is taken as a date already written out and passes unchanged; only numbers are formatted
    // with the session's date format.
    if (!IsNumber(argv[0])) return ResultText(c, Text(argv[0]));
    ResultText(c, FormatDate(sqlite3_value_double(argv[0]), SessionOf(c).NlsDateFormat));
  });
}

R10_FN(Div) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(c);
    const Session& s = SessionOf(c);
    // Both operands become doubles, so 7 / 2 is 3.5, where SQLite's own operator would give 3 for
    // two integers. The explicit test for zero raises an error, where SQLite would quietly answer
    // NULL.
    const double divisor = AsNumber(argv[1], s);
    if (divisor == 0) throw Error("ORA-01476: divisor is equal to zero");
    ResultNumber(c, AsNumber(argv[0], s) / divisor);
  });
}

// Returns the position of the first search value that equals the operand, counted from 1, or NULL
// if none does: ('B', 'A', 'B') gives 2. Unlike the SQL = operator, two NULLs match each other.
// Two numbers are compared as doubles; a number and a text are compared as texts in the session's
// number style.
R10_FN(DecodeIndex) {
  Guard(c, [&] {
    sqlite3_value* operand = argv[0];
    for (int i = 1; i < argc; ++i) {
      sqlite3_value* search = argv[i];
      bool match = false;
      if (IsNull(operand) || IsNull(search)) {
        match = IsNull(operand) && IsNull(search);
      } else if (IsNumber(operand) && IsNumber(search)) {
        match = sqlite3_value_double(operand) == sqlite3_value_double(search);
      } else {
        match = AsText(operand, SessionOf(c)) == AsText(search, SessionOf(c));
      }
      if (match) return sqlite3_result_int(c, i);
    }
    sqlite3_result_null(c);
  });
}

R10_FN(SubstrFn) {
  Guard(c, [&] {
    for (int i = 0; i < argc; ++i) {
      if (IsNull(argv[i])) return sqlite3_result_null(c);
    }
    const Session& s = SessionOf(c);
    // An unset length stands for the two-argument form and is handed on as such, so that Substr
    // can tell it from a given length.
    std::optional<double> length;
    if (argc > 2) length = AsNumber(argv[2], s);
    const auto result = Substr(AsText(argv[0], s), AsNumber(argv[1], s), length);
    if (!result) return sqlite3_result_null(c);
    ResultText(c, *result);
  });
}

R10_FN(ToChar) {
  Guard(c, [&] {
    const Session& s = SessionOf(c);
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(c);
    if (argc == 1) return ResultText(c, AsText(argv[0], s));
    NumericCharacters chars = s.Numeric;
    // The session's characters serve as the starting point for the third argument, and a NULL
    // there keeps them as they are.
    if (argc > 2 && !IsNull(argv[2])) chars = ParseNlsNumericCharacters(Text(argv[2]), chars);
    ResultText(c, FormatNumber(AsNumber(argv[0], s), Text(argv[1]), chars));
  });
}

R10_FN(ToCharDate) {
  Guard(c, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(c);
    const std::string format = argc > 1 ? Text(argv[1]) : SessionOf(c).NlsDateFormat;
    ResultText(c, FormatDate(sqlite3_value_double(argv[0]), format));
  });
}

R10_FN(ToDate) {
  Guard(c, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(c);
    // A number without a format already is a date value and passes through. With a format it is
    // written out as text and parsed, so that 20240131 can be read by a format such as YYYYMMDD.
    if (IsNumber(argv[0]) && argc == 1)
      return sqlite3_result_double(c, sqlite3_value_double(argv[0]));
    const std::string format = argc > 1 ? Text(argv[1]) : SessionOf(c).NlsDateFormat;
    // The result is set as a double even for midnight, when the value is whole; ResultNumber would
    // turn it into an integer.
    sqlite3_result_double(c, ParseDate(AsText(argv[0], SessionOf(c)), format));
  });
}

R10_FN(ToNumber) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    ResultNumber(c, AsNumber(argv[0], SessionOf(c)));
  });
}

bool InSet(char32_t c, const std::string& set) {
  return set.find(static_cast<char>(c)) != std::string::npos;
}

std::string TrimSide(std::string text, const std::string& set, bool leading, bool trailing) {
  if (leading) {
    std::size_t i = 0;
    while (i < text.size() && InSet(static_cast<unsigned char>(text[i]), set))
      ++i;
    text.erase(0, i);
  }
  if (trailing) {
    // The test for empty text comes first because the leading pass may have removed everything,
    // and back() must not be called on an empty string.
    while (!text.empty() && InSet(static_cast<unsigned char>(text.back()), set))
      text.pop_back();
  }
  return text;
}

R10_FN(Trim) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(c);
    const std::string set = AsText(argv[1], SessionOf(c));
    if (CharLength(set) != 1) throw Error("ORA-30001: trim set should have only one character");
    const std::string side = Text(argv[2]);
    // Each side is trimmed unless the opposite one was asked for. LEADING gives true and false,
    // TRAILING gives false and true, and another word such as BOTH gives true twice. The
    // comparison is case-sensitive, so the side must arrive in capitals.
    ResultText(c,
               TrimSide(AsText(argv[0], SessionOf(c)), set, side != "TRAILING", side != "LEADING"));
  });
}

// Shared by LTrim and RTrim. Unlike Trim, it accepts a set of several characters, each of which is
// removed in whatever order they occur: 'xyxa' with the set 'xy' leaves 'a' when trimmed on the
// left. Without a second argument only blanks go.
void TrimOneSide(sqlite3_context* c, int argc, sqlite3_value** argv, bool leading) {
  Guard(c, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(c);
    const std::string set = argc > 1 ? AsText(argv[1], SessionOf(c)) : std::string(" ");
    ResultText(c, TrimSide(AsText(argv[0], SessionOf(c)), set, leading, !leading));
  });
}
R10_FN(LTrim) {
  TrimOneSide(c, argc, argv, true);
}
R10_FN(RTrim) {
  TrimOneSide(c, argc, argv, false);
}

R10_FN(Upper) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    ResultText(c, platform::UpperCase(AsText(argv[0], SessionOf(c))));
  });
}

R10_FN(Lower) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    ResultText(c, LowerCase(AsText(argv[0], SessionOf(c))));
  });
}

R10_FN(Length) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    const std::string text = AsText(argv[0], SessionOf(c));
    // Empty text counts as NULL, so its length is NULL and not 0.
    if (text.empty()) return sqlite3_result_null(c);
    sqlite3_result_int64(c, static_cast<sqlite3_int64>(CharLength(text)));
  });
}

R10_FN(Replace) {
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    const Session& s = SessionOf(c);
    std::string text = AsText(argv[0], s);
    // Nothing to search for leaves the text as it is, where most functions here would answer NULL
    // for a NULL argument.
    if (IsNull(argv[1])) return ResultText(c, text);
    const std::string from = AsText(argv[1], s);
    // A missing or NULL replacement becomes empty text, which removes the matches: 'abcb' without
    // 'b' is 'ac'.
    const std::string to = argc > 2 && !IsNull(argv[2]) ? AsText(argv[2], s) : std::string();
    std::string out;
    std::size_t i = 0;
    for (;;) {
      const auto found = text.find(from, i);
      if (found == std::string::npos) break;
      out.append(text, i, found - i);
      out += to;
      i = found + from.size();
    }
    out.append(text, i, std::string::npos);
    ResultText(c, out);
  });
}

void Pad(sqlite3_context* c, int argc, sqlite3_value** argv, bool left) {
  Guard(c, [&] {
    for (int i = 0; i < argc; ++i) {
      if (IsNull(argv[i])) return sqlite3_result_null(c);
    }
    const Session& s = SessionOf(c);
    const double wanted = AsNumber(argv[1], s);
    // Written as a negation so that a NaN also ends here, as each comparison with it is false.
    // Together with the upper limit on the next line this makes the cast to size_t well defined; a
    // fraction is dropped, so 5.7 pads to 5.
    if (!(wanted >= 1)) return sqlite3_result_null(c);
    if (wanted > 4000) throw Error("ORA-01489: result of string concatenation is too long");
    const auto width = static_cast<std::size_t>(wanted);
    const std::string text = AsText(argv[0], s);
    const std::string pad = argc > 2 ? AsText(argv[2], s) : std::string(" ");
    const std::size_t have = CharLength(text);
    // Text that is too long is cut at its end for LPAD as well as for RPAD: 'abcdef' at width 4 is
    // 'abcd' in both cases.
    if (have >= width) return ResultText(c, *Substr(text, 1, static_cast<double>(width)));
    std::string fill;
    while (CharLength(fill) < width - have)
      fill += pad;
    // Whole copies of the pad can overshoot, so the fill is cut to the exact count. For 'ab' at
    // width 7 with the pad 'xyz', five characters are needed, the fill grows to 'xyzxyz' and is
    // cut to 'xyzxy'; LPAD then gives 'xyzxyab'.
    fill = *Substr(fill, 1, static_cast<double>(width - have));
    ResultText(c, left ? fill + text : text + fill);
  });
}
R10_FN(LPad) {
  Pad(c, argc, argv, true);
}
R10_FN(RPad) {
  Pad(c, argc, argv, false);
}

int DecimalsArg(int argc, sqlite3_value** argv, const Session& s) {
  if (argc < 2) return 0;
  const double d = AsNumber(argv[1], s);
  return static_cast<int>(std::fmax(-40, std::fmin(40, std::trunc(d))));
}

R10_FN(Round) {
  Guard(c, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(c);
    const Session& s = SessionOf(c);
    ResultNumber(c, RoundDecimal(AsNumber(argv[0], s), DecimalsArg(argc, argv, s)));
  });
}

R10_FN(Trunc) {
  Guard(c, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(c);
    const Session& s = SessionOf(c);
    const double scale = std::pow(10.0, DecimalsArg(argc, argv, s));
    ResultNumber(c, std::trunc(AsNumber(argv[0], s) * scale) / scale);
  });
}

R10_FN(TruncDate) {
  Guard(c, [&] {
    if (IsNull(argv[0]) || (argc > 1 && IsNull(argv[1]))) return sqlite3_result_null(c);
    const double value = sqlite3_value_double(argv[0]);
    const std::string format = argc > 1 ? platform::UpperCase(Text(argv[1])) : "DD";
    platform::DateParts p = platform::DecodeDateTime(value);
    if (format == "DD" || format == "DDD" || format == "J") {
      // The time of day is the fraction of the value, so floor removes it: 45000.75 becomes 45000.
      // The other formats need the calendar parts and rebuild the first day of the month or year.
      return sqlite3_result_double(c, std::floor(value));
    }
    if (format == "MM" || format == "MON" || format == "MONTH") {
      return sqlite3_result_double(c, platform::EncodeDateTime({p.Year, p.Month, 1}));
    }
    if (format == "YYYY" || format == "YEAR" || format == "YY" || format == "RR") {
      return sqlite3_result_double(c, platform::EncodeDateTime({p.Year, 1, 1}));
    }
    throw Error("ORA-01898: too many precision specifiers");
  });
}

R10_FN(Mod) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0]) || IsNull(argv[1])) return sqlite3_result_null(c);
    const Session& s = SessionOf(c);
    const double a = AsNumber(argv[0], s);
    const double b = AsNumber(argv[1], s);
    // Truncating the quotient gives the result the sign of the first operand: for -7 and 3 it is
    // -7 - 3 * -2 = -1. A zero divisor returns the first operand instead of raising an error as
    // Div does.
    ResultNumber(c, b == 0 ? a : a - b * std::trunc(a / b));
  });
}

R10_FN(Floor) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    ResultNumber(c, std::floor(AsNumber(argv[0], SessionOf(c))));
  });
}

R10_FN(Ceil) {
  R10_UNUSED_ARGC;
  Guard(c, [&] {
    if (IsNull(argv[0])) return sqlite3_result_null(c);
    ResultNumber(c, std::ceil(AsNumber(argv[0], SessionOf(c))));
  });
}

R10_FN(SysDate) {
  (void)argc;
  (void)argv;
  sqlite3_result_double(c, SessionOf(c).Now());
}

R10_FN(User) {
  (void)argc;
  (void)argv;
  ResultText(c, SessionOf(c).User);
}

// like(pattern, text [, escape]): the infix LIKE of every statement.
R10_FN(LikeFn) {
  Guard(c, [&] {
    for (int i = 0; i < argc; ++i) {
      if (IsNull(argv[i])) return sqlite3_result_null(c);
    }
    char32_t escape = 0;
    if (argc > 2) {
      const std::string e = Text(argv[2]);
      if (CharLength(e) != 1)
        throw Error("ORA-01425: escape character must be character string of length 1");
      escape = static_cast<unsigned char>(e[0]);
    }
    const Session& s = SessionOf(c);
    // SQLite passes the pattern first and the text second, while Like takes the text first, hence
    // the swapped arguments. An escape of 0 means that no ESCAPE was given.
    sqlite3_result_int(c, Like(AsText(argv[1], s), AsText(argv[0], s), escape) ? 1 : 0);
  });
}

#undef R10_FN
#undef R10_UNUSED_ARGC

struct Definition {
  const char* Name;
  int Args;  // -1 any
  bool Deterministic;
  void (*Function)(sqlite3_context*, int, sqlite3_value**);
};

// Functions with optional arguments have one entry for each accepted count. SQLite refuses other
// counts when it prepares the statement, so the bodies can read their fixed arguments without
// checking argc. The two entries for like replace SQLite's built-in function, which is how the
// LIKE operator itself reaches LikeFn.
constexpr Definition kFunctions[] = {
    {"ora_concat", -1, true, Concat},
    {"ora_char", 1, true, Char},
    {"ora_date_text", 1, true, DateText},
    {"ora_div", 2, true, Div},
    {"ora_decode_index", -1, true, DecodeIndex},
    {"ora_substr", 2, true, SubstrFn},
    {"ora_substr", 3, true, SubstrFn},
    {"ora_to_char", 1, true, ToChar},
    {"ora_to_char", 2, true, ToChar},
    {"ora_to_char", 3, true, ToChar},
    {"ora_to_char_date", 1, true, ToCharDate},
    {"ora_to_char_date", 2, true, ToCharDate},
    {"ora_to_date", 1, true, ToDate},
    {"ora_to_date", 2, true, ToDate},
    {"ora_to_number", 1, true, ToNumber},
    {"ora_trim", 3, true, Trim},
    {"ora_ltrim", 1, true, LTrim},
    {"ora_ltrim", 2, true, LTrim},
    {"ora_rtrim", 1, true, RTrim},
    {"ora_rtrim", 2, true, RTrim},
    {"ora_upper", 1, true, Upper},
    {"ora_lower", 1, true, Lower},
    {"ora_length", 1, true, Length},
    {"ora_replace", 2, true, Replace},
    {"ora_replace", 3, true, Replace},
    {"ora_lpad", 2, true, LPad},
    {"ora_lpad", 3, true, LPad},
    {"ora_rpad", 2, true, RPad},
    {"ora_rpad", 3, true, RPad},
    {"ora_round", 1, true, Round},
    {"ora_round", 2, true, Round},
    {"ora_trunc", 1, true, Trunc},
    {"ora_trunc", 2, true, Trunc},
    {"ora_trunc_date", 1, true, TruncDate},
    {"ora_trunc_date", 2, true, TruncDate},
    {"ora_mod", 2, true, Mod},
    {"ora_floor", 1, true, Floor},
    {"ora_ceil", 1, true, Ceil},
    {"ora_sysdate", 0, false, SysDate},
    {"ora_user", 0, false, User},
    {"like", 2, true, LikeFn},
    {"like", 3, true, LikeFn},
};

}  // namespace

void RegisterOracleFunctions(sqlite3* db, Session* session) {
  for (const Definition& d : kFunctions) {
    // SQLITE_DETERMINISTIC allows SQLite to reuse a result for equal arguments within a statement.
    // The entries for SYSDATE and USER go without it, as their answers come from the session
    // alone.
    const int flags = SQLITE_UTF8 | (d.Deterministic ? SQLITE_DETERMINISTIC : 0);
    sqlite3_create_function_v2(db, d.Name, d.Args, flags, session, d.Function, nullptr, nullptr,
                               nullptr);
  }
}

// The storage class of the value picks the variant type. A date therefore comes back as a Double,
// because SQLite has no date class of its own.
Variant VariantFromValue(sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      return Variant::Int64(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
      return Variant::Double(sqlite3_value_double(value));
    case SQLITE_TEXT:
      return Variant::String(Text(value));
    case SQLITE_BLOB: {
      const auto* data = static_cast<const std::uint8_t*>(sqlite3_value_blob(value));
      // The bytes are copied, since SQLite's pointer is valid only for a short time.
      return Variant::ByteArray(Bytes(data, data + sqlite3_value_bytes(value)));
    }
    default:
      return Variant::Null();
  }
}

// The order of the tests matters: whatever is neither null, blob, text nor one of the listed
// floating types falls through to the integer at the end. Empty text becomes NULL through
// ResultText.
void ResultFromVariant(sqlite3_context* context, const Variant& value) {
  if (value.IsEmptyOrNull()) return sqlite3_result_null(context);
  if (value.IsBlob()) {
    const Bytes& bytes = value.AsBytes();
    return sqlite3_result_blob(context, bytes.data(), static_cast<int>(bytes.size()),
                               SQLITE_TRANSIENT);
  }
  if (value.IsText()) return ResultText(context, value.AsString());
  if (value.VarType() == varDate || value.VarType() == varDouble || value.VarType() == varSingle ||
      value.VarType() == varCurrency) {
    // Dates and currency go out as doubles, which keeps the time of day and the decimals that
    // AsInt64 could not hold.
    return sqlite3_result_double(context, value.AsFloat());
  }
  sqlite3_result_int64(context, value.AsInt64());
}

}  // namespace r10::db::sqlite
