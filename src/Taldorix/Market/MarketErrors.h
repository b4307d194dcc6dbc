#pragma once

// The failures of the market client, as values with their user-facing texts.

#include <stdexcept>
#include <string>

namespace qv::market {

// The service answered with a status other than 200.
class APIError : public std::runtime_error {
public:
    // `retryAfter` is clamped to 0 ... 3600 seconds.
    APIError(int status, std::string path, double retryAfter);

    int status() const { return status_; }
    const std::string& path() const { return path_; }
    double retryAfter() const { return retryAfter_; }
    // "HTTP <status> · <path>".
    std::string description() const { return what(); }

private:
    int status_;
    std::string path_;
    double retryAfter_;
};

// Failures the application finds itself.
class ClientError : public std::runtime_error {
public:
    enum class Kind { keychain, endpoint, identity, response, signing, archive, install };

    explicit ClientError(Kind kind);
    // The keychain case with its status code.
    static ClientError keychain(int status);

    Kind kind() const { return kind_; }
    int keychainStatus() const { return keychainStatus_; }
    std::string description() const { return what(); }

    static ClientError endpoint() { return ClientError(Kind::endpoint); }
    static ClientError identity() { return ClientError(Kind::identity); }
    static ClientError response() { return ClientError(Kind::response); }

private:
    ClientError(Kind kind, int status);
    Kind kind_;
    int keychainStatus_ = 0;
};

// The request never got an answer: no network, time-out, TLS failure, connection lost.
// `code` is the network layer's error code; the text is its message.
class TransportError : public std::runtime_error {
public:
    TransportError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

}  // namespace qv::market
