#pragma once

// The application's text faces: the Persian family chosen in the settings ("yekan" or
// "arad"), the Latin face for English, and the one-time registration of the six font files
// for this process.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "WidgetCore/Language.h"

class QFont;

namespace qv::WidgetFont {

// Process-wide, set by the store from the settings; "yekan" and Persian until then.
const std::string& family();
void setFamily(std::string family);
Language language();
void setLanguage(Language language);

// The font files in registration order: Persian regular and bold, the alternative Persian
// regular and bold, Latin regular and bold.
inline constexpr std::array<const char*, 6> fileNames = {
    "iranyekanwebregularfanum.ttf", "iranyekanwebboldfanum.ttf", "arad_regular.ttf",
    "arad_bold.ttf",                "manrope_regular.ttf",       "manrope_bold.ttf",
};

enum class Slot { yekan, arad, latin };

// Registers `files` (in the order of fileNames) with the font database for this process and
// returns whether all of them registered; a missing or unusable file is skipped and its
// slot falls back to the system font. Needs a QGuiApplication.
bool registerFiles(const std::vector<std::filesystem::path>& files);
// The application's registration: the first call registers the six files found through
// Resources::url; later calls register nothing and give the first call's answer.
bool registerOnce();
bool registrationDone();

// The slot the current family and language choose: English gives the Latin face whatever the
// family, else "arad" the alternative face, else the default Persian face.
Slot slot();
// The family name registered for a slot and weight; empty when its file did not register.
std::string registeredFamily(Slot slot, bool bold);
// A fixed-size font of the current face; registers the files first (once).
QFont font(double pointSize, bool bold);

}  // namespace qv::WidgetFont
