#include "report/PdfWriter.h"

#ifdef _WIN32
#include <windows.h>
#endif

#define ZLIB_CONST
#include <zlib.h>

#include <charconv>

#include "platform/Error.h"
#include "platform/Text.h"

namespace r10::report {

void AppendInt(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendFixed(std::string& out, std::int64_t value, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i)
    scale *= 10;
  if (value < 0) out.push_back('-');
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  AppendInt(out, static_cast<std::int64_t>(magnitude / static_cast<std::uint64_t>(scale)));
  std::uint64_t fraction = magnitude % static_cast<std::uint64_t>(scale);
  if (fraction == 0) return;
  int width = decimals;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --width;
  }
  out.push_back('.');
  char digits[20];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

void AppendChannel(std::string& out, int channel) {
  AppendFixed(out, (static_cast<std::int64_t>(channel) * 1000 + 127) / 255, 3);
}

void AppendLiteralString(std::string& out, std::string_view bytes) {
  out.push_back('(');
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '(' || c == ')') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      const char escape[4] = {'\\', static_cast<char>('0' + (byte >> 6)),
                              static_cast<char>('0' + ((byte >> 3) & 7)),
                              static_cast<char>('0' + (byte & 7))};
      out.append(escape, 4);
    } else {
      out.push_back(c);
    }
  }
  out.push_back(')');
}

void AppendTextString(std::string& out, std::string_view utf8) {
  bool ascii = true;
  for (const char c : utf8)
    ascii = ascii && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
  if (ascii) {
    AppendLiteralString(out, utf8);
    return;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "<FEFF";
  for (const char16_t unit : platform::Utf8ToUtf16(utf8)) {
    for (int shift = 12; shift >= 0; shift -= 4)
      out.push_back(kHex[(unit >> shift) & 0xF]);
  }
  out.push_back('>');
}

struct Deflater::State {
  z_stream stream{};
};

// zlib's fastest level: compression is most of what writing a PDF costs,
// and on report pages level 1 writes 4 % more than level 3 in 80 % of the
// time (level 3 wrote 9 % more than the default 6 in 55 % of its time).
constexpr int kLevel = 1;

Deflater::Deflater() : state_(std::make_unique<State>()) {
  if (deflateInit(&state_->stream, kLevel) != Z_OK)
    throw Error("Erro ao gerar o PDF: memória insuficiente.");
}

Deflater::~Deflater() {
  deflateEnd(&state_->stream);
}

std::string Deflater::Compress(std::string_view in) {
  z_stream& s = state_->stream;
  scratch_.resize(deflateBound(&s, static_cast<uLong>(in.size())));
  s.next_in = reinterpret_cast<const Bytef*>(in.data());
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(scratch_.data());
  s.avail_out = static_cast<uInt>(scratch_.size());
  const int status = deflate(&s, Z_FINISH);
  const std::size_t produced = scratch_.size() - s.avail_out;
  deflateReset(&s);
  if (status != Z_STREAM_END) throw Error("Erro ao gerar o PDF: falha na compressão.");
  return std::string(scratch_.data(), produced);
}

PdfFile::PdfFile(std::FILE* file) : file_(file) {
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 18);
  // The second line's high bytes tell transfer tools the file is binary.
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfFile::~PdfFile() {
  if (file_) std::fclose(file_);
}

int PdfFile::Reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

void PdfFile::Write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  position_ += bytes.size();
}

void PdfFile::Begin(int number) {
  offsets_.at(static_cast<std::size_t>(number - 1)) = position_;
  line_.clear();
  AppendInt(line_, number);
  line_ += " 0 obj\n";
  Write(line_);
}

void PdfFile::Object(int number, std::string_view body) {
  Begin(number);
  Write(body);
  Write("\nendobj\n");
}

void PdfFile::Stream(int number, std::string_view dictionary, std::string_view data) {
  Begin(number);
  line_.clear();
  line_ += "<< /Length ";
  AppendInt(line_, static_cast<std::int64_t>(data.size()));
  line_.push_back(' ');
  line_ += dictionary;
  line_ += " >>\nstream\n";
  Write(line_);
  Write(data);
  Write("\nendstream\nendobj\n");
}

bool PdfFile::Finish(int root, int info) {
  const std::uint64_t xref = position_;
  std::string table = "xref\n0 ";
  AppendInt(table, static_cast<std::int64_t>(offsets_.size() + 1));
  table += "\n0000000000 65535 f\r\n";
  for (const std::uint64_t offset : offsets_) {
    char entry[] = "0000000000 00000 n\r\n";
    std::uint64_t rest = offset;
    for (int i = 9; i >= 0; --i) {
      entry[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    if (offset == 0) entry[17] = 'f';  // reserved, never written
    table.append(entry, 20);
  }
  table += "trailer\n<< /Size ";
  AppendInt(table, static_cast<std::int64_t>(offsets_.size() + 1));
  table += " /Root ";
  AppendInt(table, root);
  table += " 0 R /Info ";
  AppendInt(table, info);
  table += " 0 R >>\nstartxref\n";
  AppendInt(table, static_cast<std::int64_t>(xref));
  table += "\n%%EOF\n";
  Write(table);
  if (std::fflush(file_) != 0 || std::ferror(file_)) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

#ifdef _WIN32
namespace {
std::wstring Wide(const std::string& utf8) {
  const std::u16string units = platform::Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}
}  // namespace

std::FILE* OpenForWriting(const std::string& path) {
  return _wfopen(Wide(path).c_str(), L"wb");
}

void RemoveFile(const std::string& path) {
  _wremove(Wide(path).c_str());
}

bool MoveFileOver(const std::string& from, const std::string& to) {
  return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
std::FILE* OpenForWriting(const std::string& path) {
  return std::fopen(path.c_str(), "wb");
}

void RemoveFile(const std::string& path) {
  std::remove(path.c_str());
}

bool MoveFileOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}
#endif

}  // namespace r10::report
