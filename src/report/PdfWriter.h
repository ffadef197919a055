// The PDF 1.4 syntax PdfDevice writes: numbers and strings appended to a
// content stream without printf, Flate compression, and a file that numbers
// its objects and keeps the cross-reference table as it goes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace r10::report {

// An integer in decimal.
void AppendInt(std::string& out, std::int64_t value);

// value / 10^decimals with no trailing zeros and no exponent: (825, 1) is
// "82.5", (840, 1) "84", (-5, 3) "-0.005".
void AppendFixed(std::string& out, std::int64_t value, int decimals);

// A colour channel 0..255 as the 0..1 fraction PDF wants, three decimals:
// enough for every byte to come back as itself.
void AppendChannel(std::string& out, int channel);

// A literal string of bytes: "(" ... ")" with \, ( and ) escaped and bytes
// below 0x20 as octal escapes, so no line end inside a string is ever
// rewritten by a reader.
void AppendLiteralString(std::string& out, std::string_view bytes);

// A text string of the document's information dictionary from UTF-8: a
// literal string when it is printable ASCII, otherwise UTF-16BE with its
// byte order mark in hex, so every accent survives.
void AppendTextString(std::string& out, std::string_view utf8);

// Flate compression (zlib, a fast level) of whole buffers, reusing one
// compressor.
class Deflater {
 public:
  Deflater();
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The compressed bytes of `in`, exactly sized.
  std::string Compress(std::string_view in);

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string scratch_;
};

// A PDF file being written. Objects are numbered from 1 by Reserve and may
// be written in any order; Finish writes the cross-reference table and the
// trailer. A write failure is remembered and reported by Finish.
class PdfFile {
 public:
  // Takes ownership of an open binary file and writes the header.
  explicit PdfFile(std::FILE* file);
  ~PdfFile();
  PdfFile(const PdfFile&) = delete;
  PdfFile& operator=(const PdfFile&) = delete;

  int Reserve();
  // Writes "N 0 obj" + body + "endobj".
  void Object(int number, std::string_view body);
  // A stream object: `dictionary` is the text between "<<" and ">>" without
  // /Length, which is added.
  void Stream(int number, std::string_view dictionary, std::string_view data);
  // Cross-reference table, trailer with /Root and /Info, then closes the
  // file. False when anything failed to reach the file.
  bool Finish(int root, int info);
  // Why the first write that failed failed (the system's reason).
  const std::string& Reason() const { return reason_; }

 private:
  void Write(std::string_view bytes);
  void Begin(int number);
  void Fail();  // notes the first failure and its reason (errno)

  std::FILE* file_;
  std::uint64_t position_ = 0;
  std::vector<std::uint64_t> offsets_;  // by object number - 1; 0: not written
  bool failed_ = false;
  std::string reason_;
  std::string line_;
};

// Files by UTF-8 path (wide paths on Windows, so accented folders work).
std::FILE* OpenForWriting(const std::string& path);
void RemoveFile(const std::string& path);
// A new file in `target`'s folder that becomes `target` at PlaceTemporary.
// On Linux an unnamed one (O_TMPFILE) where the file system allows it: a
// killed run leaves nothing. Otherwise a name no other run can guess or
// share (TARGET.r10-PID-XXXXXX.tmp), created exclusively: a link or file
// planted at that name is an error, never followed or reused; the next
// temporary made in the folder removes those of runs whose process is gone.
// On Linux it is the owner's alone until SetFinalMode. Null File on failure.
struct TemporaryFile {
  std::FILE* File = nullptr;
  std::string Path;    // empty for an unnamed one
  std::string Reason;  // the system's, when File is null
  int Held = -1;       // an unnamed one's own descriptor, kept until placed
};
TemporaryFile CreateTemporaryBeside(const std::string& target);
// Gives the temporary the permission bits of the file it will replace, or
// those a new file gets (0666 less the umask); Linux only, a no-op elsewhere.
bool SetFinalMode(std::FILE* file, const std::string& target, std::string& reason);
// The temporary (its File written and closed) in `target`'s place,
// replacing it. False with the system's reason on failure.
bool PlaceTemporary(TemporaryFile& temporary, const std::string& target, std::string& reason);
// Removes a temporary never placed.
void DiscardTemporary(TemporaryFile& temporary);
// Removes the named temporaries in `folder` of runs whose process is gone
// (never another live run's).
void RemoveDeadTemporaries(const std::string& folder);
// Moves `from` over `to`, replacing it. False on failure.
bool MoveFileOver(const std::string& from, const std::string& to, std::string& reason);

}  // namespace r10::report
