/*
 * Produces PDF syntax and gets the finished file into its target's place in one step. The Append
 * functions add text to a caller's string, Deflater packs one whole buffer at a time, and PdfFile
 * counts the bytes it writes, so Begin can note where an object starts and Finish can list those
 * offsets. Write errors are held until Finish instead of being thrown. The temporary-file
 * functions have a Windows and a Linux form used in the same order: create beside the target,
 * write, set the mode while the file is still open, close it, then place or discard it.
 */
#include "report/PdfWriter.h"

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <random>
#else
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <sys/stat.h>
#endif

#define ZLIB_CONST
#include <zlib.h>

#include <cerrno>
#include <charconv>

#include "platform/Error.h"
#include "platform/SystemError.h"
#include "platform/Text.h"

namespace r10::report {

void AppendInt(std::string& out, std::int64_t value) {
  // The lowest int64 takes 20 characters, sign included, so to_chars cannot run out of room and
  // its error code needs no check.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Splits the magnitude by 10^decimals into whole and fraction, then drops the fraction's trailing
// zeros while narrowing its width. For (1250, 3) the whole is 1 and the fraction 250 becomes 25 in
// width 2, giving "1.25".
void AppendFixed(std::string& out, std::int64_t value, int decimals) {
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i)
    scale *= 10;
  if (value < 0) out.push_back('-');
  // Negated as unsigned because negating the lowest int64 as a signed value would overflow.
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
  // Filled from the right over the full width, which keeps the leading zeros: for (-5, 3) the
  // fraction 5 in width 3 becomes "005".
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  out.append(digits, static_cast<std::size_t>(width));
}

void AppendChannel(std::string& out, int channel) {
  // Rounds to the nearest thousandth in integers: 128 gives 128127 / 255 = 502, written "0.502",
  // and 0.502 * 255 is 128.01, which rounds back to 128. The ends are exact, 0 as "0" and 255 as
  // "1".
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
      // Three octal digits even for small values, so a digit that follows in the text is not read
      // as part of the escape: a line feed (10) becomes \012.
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
  // Each UTF-16 unit becomes four hex digits, highest first, so "é" alone gives <FEFF00E9>; a
  // character beyond the 16-bit range takes two units and eight digits.
  for (const char16_t unit : platform::Utf8ToUtf16(utf8)) {
    for (int shift = 12; shift >= 0; shift -= 4)
      out.push_back(kHex[(unit >> shift) & 0xF]);
  }
  out.push_back('>');
}

// Defined here so that the header need not include zlib. The zeroed stream makes deflateInit use
// zlib's default allocator.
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
  // Room for the worst case, so that a single deflate call with Z_FINISH can take the whole input
  // and end the stream.
  scratch_.resize(deflateBound(&s, static_cast<uLong>(in.size())));
  s.next_in = reinterpret_cast<const Bytef*>(in.data());
  s.avail_in = static_cast<uInt>(in.size());
  s.next_out = reinterpret_cast<Bytef*>(scratch_.data());
  s.avail_out = static_cast<uInt>(scratch_.size());
  const int status = deflate(&s, Z_FINISH);
  const std::size_t produced = scratch_.size() - s.avail_out;
  // Reset before the status is checked, so the compressor is ready for the next buffer even when
  // this one throws.
  deflateReset(&s);
  if (status != Z_STREAM_END) throw Error("Erro ao gerar o PDF: falha na compressão.");
  // Copies only the bytes produced; scratch_ stays with the object and its memory serves the next
  // call.
  return std::string(scratch_.data(), produced);
}

PdfFile::PdfFile(std::FILE* file) : file_(file) {
  // setvbuf has to come before any other operation on the stream. The header written next takes 15
  // bytes, so no object can start at offset 0 and that value is free to mean "not written".
  std::setvbuf(file_, nullptr, _IOFBF, 1 << 18);
  // The second line's high bytes tell transfer tools the file is binary.
  Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

// Closes the file only when Finish was not reached, since Finish closes it and clears file_.
PdfFile::~PdfFile() {
  if (file_) std::fclose(file_);
}

// The size after the push is the number, so numbering starts at 1; object 0 is the head of the
// free list in the cross-reference table.
int PdfFile::Reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size());
}

// Does nothing after the first failure, so callers need no checks of their own. The position is
// counted here instead of being asked of the stream.
void PdfFile::Write(std::string_view bytes) {
  if (failed_ || bytes.empty()) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail();
  position_ += bytes.size();
}

void PdfFile::Fail() {
  // Only the first failure's errno is kept; later ones would hide the cause.
  if (!failed_) reason_ = platform::ErrnoReason(errno);
  failed_ = true;
}

void PdfFile::Begin(int number) {
  // Must be noted before the header line moves the position. A number that Reserve did not give, 0
  // included, makes at() throw std::out_of_range.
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
  // Counts the data alone: the line end written before "endstream" is not part of the stream.
  AppendInt(line_, static_cast<std::int64_t>(data.size()));
  line_.push_back(' ');
  line_ += dictionary;
  line_ += " >>\nstream\n";
  Write(line_);
  Write(data);
  Write("\nendstream\nendobj\n");
}

bool PdfFile::Finish(int root, int info) {
  // Taken before the table is written, because startxref must point at the table's first byte.
  const std::uint64_t xref = position_;
  std::string table = "xref\n0 ";
  AppendInt(table, static_cast<std::int64_t>(offsets_.size() + 1));
  table += "\n0000000000 65535 f\r\n";
  for (const std::uint64_t offset : offsets_) {
    // Each entry must be exactly 20 bytes, line end included, since readers find entry N by
    // multiplication. An offset of 15 becomes "0000000015 00000 n"; index 17 is the letter.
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
  if (std::fflush(file_) != 0 || std::ferror(file_)) Fail();
    // On disk before the rename puts it in the target's place.
#ifdef _WIN32
  if (!failed_ && _commit(_fileno(file_)) != 0) Fail();
#else
  // fflush only hands the bytes to the system; fsync waits until they reach the disk, and its
  // error is the last chance to learn that they did not.
  if (!failed_ && fsync(fileno(file_)) != 0) Fail();
#endif
  // Closed even after a failure, so the descriptor is released; closing can itself report a lost
  // write.
  if (std::fclose(file_) != 0) Fail();
  file_ = nullptr;
  return !failed_;
}

#ifdef _WIN32
namespace {
// wchar_t is 16 bits on Windows, so the UTF-16 units are copied one for one.
std::wstring Wide(const std::string& utf8) {
  const std::u16string units = platform::Utf8ToUtf16(utf8);
  return std::wstring(units.begin(), units.end());
}

// Eight hex digits no other run can expect.
std::string RandomSuffix() {
  static std::random_device source;
  const unsigned value = source();
  std::string suffix(8, '0');
  // Highest four bits first: the value 0x1a gives "0000001a".
  for (int i = 7; i >= 0; --i)
    suffix[static_cast<std::size_t>(7 - i)] = "0123456789abcdef"[(value >> (i * 4)) & 0xF];
  return suffix;
}
}  // namespace

std::FILE* OpenForWriting(const std::string& path) {
  return _wfopen(Wide(path).c_str(), L"wb");
}

void RemoveFile(const std::string& path) {
  _wremove(Wide(path).c_str());
}

bool MoveFileOver(const std::string& from, const std::string& to, std::string& reason) {
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
    return true;
  }
  reason = platform::WindowsReason(GetLastError());
  return false;
}

TemporaryFile CreateTemporaryBeside(const std::string& target) {
  const std::size_t slash = target.find_last_of("/\\");
  RemoveDeadTemporaries(slash == std::string::npos ? "." : target.substr(0, slash));
  for (int attempt = 0; attempt < 100; ++attempt) {
    TemporaryFile temporary;
    temporary.Path =
        target + ".r10-" + std::to_string(GetCurrentProcessId()) + "-" + RandomSuffix() + ".tmp";
    // CREATE_NEW fails on any existing name, a planted link included.
    const HANDLE handle = CreateFileW(Wide(temporary.Path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // Only a name already taken is worth another random suffix; other errors would come back
      // each time.
      if (error == ERROR_FILE_EXISTS) continue;
      return {nullptr, {}, platform::WindowsReason(error)};
    }
    // From here the descriptor owns the handle, and after _fdopen the stream owns the descriptor,
    // so each failure below closes just the outermost owner. The close precedes the removal
    // because the file was opened without sharing.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor < 0) {
      const std::string reason = platform::ErrnoReason(errno);
      CloseHandle(handle);
      RemoveFile(temporary.Path);
      return {nullptr, {}, reason};
    }
    temporary.File = _fdopen(descriptor, "wb");
    if (temporary.File == nullptr) {
      const std::string reason = platform::ErrnoReason(errno);
      _close(descriptor);
      RemoveFile(temporary.Path);
      return {nullptr, {}, reason};
    }
    return temporary;
  }
  return {nullptr, {}, "não se achou um nome livre para o arquivo temporário"};
}

bool SetFinalMode(std::FILE* /*file*/, const std::string& /*target*/, std::string& /*reason*/) {
  return true;  // a new file takes the folder's inherited permissions
}

// The path is cleared only on success. After a failure it remains, so DiscardTemporary can still
// delete the file.
bool PlaceTemporary(TemporaryFile& temporary, const std::string& target, std::string& reason) {
  if (!MoveFileOver(temporary.Path, target, reason)) return false;
  temporary.Path.clear();
  return true;
}

void DiscardTemporary(TemporaryFile& temporary) {
  if (!temporary.Path.empty()) RemoveFile(temporary.Path);
  temporary.Path.clear();
}

void RemoveDeadTemporaries(const std::string& folder) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW(Wide(folder + "\\*.r10-*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // NAME.r10-PID-XXXXXXXX.tmp
    const std::string name = platform::Utf16ToUtf8(
        std::u16string(found.cFileName, found.cFileName + wcslen(found.cFileName)));
    const std::size_t mark = name.rfind(".r10-");
    if (mark == std::string::npos || name.size() < mark + 5 + 4) continue;
    const std::string rest = name.substr(mark + 5, name.size() - mark - 5 - 4);
    // For "out.pdf.r10-4120-0000001a.tmp" the rest is "4120-0000001a" and the dash is at 4. Names
    // without a whole decimal PID or with a suffix under six characters are skipped as not ours.
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.size() - dash - 1 < 6) continue;
    unsigned long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error != std::errc() || end != rest.data() + dash) continue;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process != nullptr) {
      // Alive, or ended but still held: left alone unless it has ended.
      const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
      CloseHandle(process);
      if (!ended) continue;
    } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
      continue;  // another user's: not ours to judge
    }
    RemoveFile(folder + "\\" + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}
#else
std::FILE* OpenForWriting(const std::string& path) {
  return std::fopen(path.c_str(), "wb");
}

void RemoveFile(const std::string& path) {
  std::remove(path.c_str());
}

bool MoveFileOver(const std::string& from, const std::string& to, std::string& reason) {
  // rename swaps the target in one step but works only within one file system, which holds for a
  // temporary made in the target's folder.
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  reason = platform::ErrnoReason(errno);
  return false;
}

namespace {

// The folder a file is made in: its target's.
std::string FolderOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : target.substr(0, slash);
}

bool ProcessGone(long pid) {
  // Signal 0 sends nothing and only tests for the process. EPERM means it exists under another
  // user, so only ESRCH counts as gone; 0 and negative values would address process groups.
  return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

TemporaryFile CreateTemporaryBeside(const std::string& target) {
  TemporaryFile temporary;
  const std::string folder = FolderOf(target);
  RemoveDeadTemporaries(folder);
  // Unnamed, where the file system allows it: nothing to leave behind.
  int descriptor = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor >= 0) {
    // A second descriptor, because the caller closes File before placing it and an unnamed file
    // vanishes with its last descriptor.
    temporary.Held = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    temporary.File = temporary.Held >= 0 ? fdopen(descriptor, "wb") : nullptr;
    if (temporary.File == nullptr) {
      temporary.Reason = platform::ErrnoReason(errno);
      close(descriptor);
      if (temporary.Held >= 0) close(temporary.Held);
      temporary.Held = -1;
    }
    return temporary;
  }
  // These errors mean the kernel or file system lacks O_TMPFILE, so a named file is tried. Others,
  // such as a folder without write permission, are reported at once.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    temporary.Reason = platform::ErrnoReason(errno);
    return temporary;
  }
  std::string name = target + ".r10-" + std::to_string(getpid()) + "-XXXXXX.tmp";
  // O_CREAT | O_EXCL, mode 0600: a planted name (a link too) fails instead.
  descriptor = mkostemps(name.data(), 4, O_CLOEXEC);
  if (descriptor < 0) {
    temporary.Reason = platform::ErrnoReason(errno);
    return temporary;
  }
  temporary.File = fdopen(descriptor, "wb");
  if (temporary.File == nullptr) {
    temporary.Reason = platform::ErrnoReason(errno);
    close(descriptor);
    RemoveFile(name);
    return temporary;
  }
  // Set only once the stream exists, so a Path always goes with a File to be placed or discarded.
  temporary.Path = std::move(name);
  return temporary;
}

bool PlaceTemporary(TemporaryFile& temporary, const std::string& target, std::string& reason) {
  if (temporary.Held < 0) {
    if (!MoveFileOver(temporary.Path, target, reason)) return false;
    temporary.Path.clear();
    return true;
  }
  // Named under a fresh name first (a link cannot replace a file), then
  // moved over the target in one step.
  const std::string held = "/proc/self/fd/" + std::to_string(temporary.Held);
  bool placed = false;
  for (int attempt = 0; attempt < 100 && !placed; ++attempt) {
    std::string name = target + ".r10-" + std::to_string(getpid()) + "-XXXXXX.tmp";
    const int probe = mkostemps(name.data(), 4, O_CLOEXEC);
    if (probe < 0) {
      reason = platform::ErrnoReason(errno);
      break;
    }
    // The unique name made, taken back for the link to use.
    close(probe);
    unlink(name.c_str());
    // The /proc entry is a symbolic link to the open file; without AT_SYMLINK_FOLLOW the link
    // itself would be linked, not the file.
    if (linkat(AT_FDCWD, held.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      // Another process took the name between unlink and linkat: start over with a new one.
      if (errno == EEXIST) continue;
      reason = platform::ErrnoReason(errno);
      break;
    }
    placed = MoveFileOver(name, target, reason);
    // The file has a real name by now, so a failed move would leave it behind.
    if (!placed) RemoveFile(name);
    break;
  }
  // Released on success and failure alike. An unnamed file that was not linked is lost here, so
  // placing it cannot be tried again.
  close(temporary.Held);
  temporary.Held = -1;
  return placed;
}

// Does nothing after a successful placement, when Held is -1 and Path empty. File is not closed
// here.
void DiscardTemporary(TemporaryFile& temporary) {
  if (temporary.Held >= 0) close(temporary.Held);
  temporary.Held = -1;
  if (!temporary.Path.empty()) RemoveFile(temporary.Path);
  temporary.Path.clear();
}

void RemoveDeadTemporaries(const std::string& folder) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  while (const dirent* entry = readdir(directory)) {
    // NAME.r10-PID-XXXXXX.tmp
    const std::string_view name = entry->d_name;
    const std::size_t mark = name.rfind(".r10-");
    if (mark == std::string_view::npos || !name.ends_with(".tmp")) continue;
    const std::string_view rest = name.substr(mark + 5, name.size() - mark - 5 - 4);
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || rest.size() - dash - 1 < 6) continue;
    long pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error != std::errc() || end != rest.data() + dash || !ProcessGone(pid)) continue;
    // Relative to the open directory, so no path has to be joined.
    unlinkat(dirfd(directory), entry->d_name, 0);
  }
  closedir(directory);
}

namespace {

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread).
mode_t CurrentUmask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr)
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask);
  }
  // Used when /proc cannot be read or has no Umask line.
  return 022;
}

}  // namespace

// Works through the descriptor, so it also serves a file without a name, and must run before the
// stream is closed. A target with mode 0640 passes it on; with no regular file there, a umask of
// 022 gives 0644.
bool SetFinalMode(std::FILE* file, const std::string& target, std::string& reason) {
  struct stat existing {};
  const mode_t mode = stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                          ? existing.st_mode & 07777
                          : 0666 & ~CurrentUmask();
  if (fchmod(fileno(file), mode) == 0) return true;
  reason = platform::ErrnoReason(errno);
  return false;
}
#endif

}  // namespace r10::report
