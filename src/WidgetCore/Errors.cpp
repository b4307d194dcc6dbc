/*
 * Builds Error values. fileError maps a file code to a fixed English sentence in the cocoa domain
 * and appends any detail in parentheses. corruptFile is fileError with the corrupt-file code.
 * posixError uses the system's strerror text in the posix domain.
 */
#include "WidgetCore/Errors.h"

#include <cstring>

namespace qv {

Error fileError(int code, const std::string& what) {
    std::string text;
    switch (code) {
    case fileCode::readCorruptFile: text = "The file couldn't be opened because it isn't in the correct format."; break;
    case fileCode::readNoPermission: text = "The file couldn't be opened because you don't have permission to view it."; break;
    case fileCode::writeNoPermission: text = "The file couldn't be saved because you don't have permission."; break;
    case fileCode::writeInapplicableStringEncoding: text = "The file couldn't be saved because its content is not valid."; break;
    // Both no-such-file codes share one sentence but keep their own code.
    case fileCode::readNoSuchFile:
    case fileCode::noSuchFile: text = "The file couldn't be opened because there is no such file."; break;
    // Any other code, such as readTooLarge or writeOutOfSpace, gets the general sentence but keeps
    // its code.
    default: text = "The file operation couldn't be completed."; break;
    }
    if (!what.empty()) text += " (" + what + ")";
    return Error(ErrorDomain::cocoa, code, text);
}

Error corruptFile(const std::string& what) { return fileError(fileCode::readCorruptFile, what); }

Error posixError(int errnum, const std::string& what) {
    std::string text = std::strerror(errnum);
    // A detail becomes a prefix here, such as "open x: " followed by the system text, rather than
    // a parenthesised suffix.
    if (!what.empty()) text = what + ": " + text;
    return Error(ErrorDomain::posix, errnum, text);
}

}  // namespace qv
