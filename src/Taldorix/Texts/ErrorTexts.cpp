/*
 * Keeps the client's failure texts in a single language. A NeutralTable row pairs an Errors key
 * with one string, and neutralText hands that string back as a view. There is no Entry here and no
 * choice of language.
 */
#include "Taldorix/Texts/ErrorTexts.h"

namespace qv::Texts {
namespace {

// Three rows are templates: connectionClosed fills {0}, connectionClosedBecause fills {0} and {1},
// and otherProtocol fills {0}. The other rows are used as written.
constexpr NeutralTable<Errors> table{{
    {Errors::operationCancelled, "The operation was cancelled."},
    {Errors::keychain, "Keychain"},
    {Errors::serviceAddress, "Invalid service address"},
    {Errors::deviceEnrollment, "Invalid device enrollment"},
    {Errors::serverResponse, "Invalid server response"},
    {Errors::signing, "Update signature or integrity check failed"},
    {Errors::archive, "Invalid update archive"},
    {Errors::install, "Application installation failed"},
    {Errors::requestTimedOut, "The request timed out."},
    {Errors::connectionClosed, "The connection was closed (code {0})."},
    {Errors::connectionClosedBecause, "The connection was closed (code {0}: {1})."},
    {Errors::otherProtocol, "The server chose another protocol than {0}."},
    {Errors::keepaliveUnanswered, "The keepalive ping got no answer."},
    {Errors::connectionCancelled, "The connection was cancelled."},
    {Errors::curveMissing, "The P-256 curve is not available."},
    {Errors::keyWrongSize, "The device key has the wrong size."},
    {Errors::keyUnreadable, "The device key could not be read."},
    {Errors::keyOutOfRange, "The device key is out of range."},
    {Errors::publicKeyNotComputed, "The public key could not be computed."},
    {Errors::publicKeyNotEncoded, "The public key could not be encoded."},
    {Errors::publicKeyNotWritten, "The public key could not be written."},
    {Errors::keyNotPrepared, "The device key could not be prepared."},
    {Errors::keyNotMade, "The device key could not be made."},
    {Errors::keyNotGenerated, "The device key could not be generated."},
    {Errors::randomFailed, "The secure random generator failed."},
    {Errors::messageNotSigned, "The message could not be signed."},
}};
// complete is evaluated at compile time, so a table it rejects stops the build.
static_assert(complete(table), "every Errors key needs its row, in key order");

}  // namespace

// Indexes the array directly with the key's numeric value, so row i must hold key i. For example,
// Errors::connectionClosed has value 9 and reads table[9]. Only keys below Errors::count have a
// row.
std::string_view neutralText(Errors key) { return table[static_cast<std::size_t>(key)].text; }

}  // namespace qv::Texts
