#pragma once

// The client's failure descriptions. They read the same in every language: the status line
// and the settings show them after their own translated prefix. See TextCatalogue.h.

#include <cstdint>
#include <string_view>

#include "Taldorix/Texts/TextCatalogue.h"

namespace qv::Texts {

enum class Errors : std::uint16_t {
    operationCancelled,
    keychain,
    serviceAddress,
    deviceEnrollment,
    serverResponse,
    signing,
    archive,
    install,
    requestTimedOut,
    // {0}: the close code.
    connectionClosed,
    // {0}: the close code, {1}: the peer's reason.
    connectionClosedBecause,
    // {0}: the subprotocol asked for.
    otherProtocol,
    keepaliveUnanswered,
    connectionCancelled,
    curveMissing,
    keyWrongSize,
    keyUnreadable,
    keyOutOfRange,
    publicKeyNotComputed,
    publicKeyNotEncoded,
    publicKeyNotWritten,
    keyNotPrepared,
    keyNotMade,
    keyNotGenerated,
    randomFailed,
    messageNotSigned,
    count
};

std::string_view neutralText(Errors key);

}  // namespace qv::Texts
