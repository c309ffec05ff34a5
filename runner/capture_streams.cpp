// The standard streams' side of capture: each of std::cout, std::cerr and
// std::clog gets a dispatching buffer that looks at the writing thread's
// current capture on every write.
#include <iostream>
#include <streambuf>

#include "runner/capture.h"

namespace ssap {

namespace {

// Unbuffered, so that every write is dispatched at once by the thread that
// makes it, and nothing of one thread's output lingers for another to flush.
class DispatchingStreambuf : public std::streambuf {
 public:
  explicit DispatchingStreambuf(std::streambuf* original) : original_(original) {}

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char byte = traits_type::to_char_type(ch);
    if (CaptureBuffer* capture = current_capture()) {
      capture->append(std::string_view(&byte, 1));
      return ch;
    }
    return original_->sputc(byte);
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    if (CaptureBuffer* capture = current_capture()) {
      capture->append(std::string_view(bytes, static_cast<std::size_t>(count)));
      return count;
    }
    return original_->sputn(bytes, count);
  }

  int sync() override {
    if (current_capture()) return 0;
    return original_->pubsync();
  }

 private:
  std::streambuf* original_;
};

// Puts the dispatchers in place; the destructor, which runs at process exit
// before the standard streams are flushed for the last time, puts the
// original buffers back.
class StreamRedirection {
 public:
  StreamRedirection() : out_(out_original_), err_(err_original_), log_(log_original_) {
    std::cout.rdbuf(&out_);
    std::cerr.rdbuf(&err_);
    std::clog.rdbuf(&log_);
  }
  ~StreamRedirection() {
    std::cout.rdbuf(out_original_);
    std::cerr.rdbuf(err_original_);
    std::clog.rdbuf(log_original_);
  }
  StreamRedirection(const StreamRedirection&) = delete;
  StreamRedirection& operator=(const StreamRedirection&) = delete;

 private:
  std::streambuf* out_original_ = std::cout.rdbuf();
  std::streambuf* err_original_ = std::cerr.rdbuf();
  std::streambuf* log_original_ = std::clog.rdbuf();
  DispatchingStreambuf out_;
  DispatchingStreambuf err_;
  DispatchingStreambuf log_;
};

}  // namespace

void install_capture_hooks() {
  static StreamRedirection redirection;
}

}  // namespace ssap
