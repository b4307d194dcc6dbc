#pragma once

#include <stdexcept>
#include <string>

namespace qv {

// Failures as values with the platform-like codes the stored formats and callers rely on.
enum class ErrorDomain { cocoa, posix, decoding };

class Error : public std::runtime_error {
public:
    Error(ErrorDomain domain, int code, const std::string& message)
        : std::runtime_error(message), domain_(domain), code_(code) {}
    ErrorDomain domain() const { return domain_; }
    int code() const { return code_; }
    bool is(ErrorDomain d, int c) const { return domain_ == d && code_ == c; }

private:
    ErrorDomain domain_;
    int code_;
};

// Codes of the file errors (the values of the platform's file error enumeration).
namespace fileCode {
constexpr int noSuchFile = 4;
constexpr int readUnknown = 256;
constexpr int readNoPermission = 257;
constexpr int readCorruptFile = 259;
constexpr int readNoSuchFile = 260;
constexpr int readTooLarge = 263;
constexpr int writeUnknown = 512;
constexpr int writeNoPermission = 513;
constexpr int writeInapplicableStringEncoding = 517;
constexpr int writeOutOfSpace = 640;
}  // namespace fileCode

Error fileError(int code, const std::string& what = {});
// A readable, decodable file that breaks a size or value rule.
Error corruptFile(const std::string& what = {});
// An errno from a file-system call, passed on as it came.
Error posixError(int errnum, const std::string& what = {});

// JSON that does not have the shape a reader needs.
class DecodeError : public Error {
public:
    explicit DecodeError(const std::string& message) : Error(ErrorDomain::decoding, 0, message) {}
};

}  // namespace qv
