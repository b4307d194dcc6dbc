/*
 * Turns a registration state and a language into what the Settings box shows: the status text, the
 * symbol name, and whether the refresh button is shown and enabled.
 */
#include "Taldorix/Registration/SystemWidgetSetup.h"

#include "Taldorix/Texts/RegistrationTexts.h"

namespace qv {
namespace {

// Any language that is not Persian gets the English text.
std::string raw(Language language, Texts::Registration key) {
    const Texts::Entry e = Texts::entry(key);
    return std::string(language.isPersian() ? e.persian : e.english);
}

}  // namespace

SystemWidgetSetup SystemWidgetSetup::make(NativeWidgetInstallation::State state, Language language) {
    using State = NativeWidgetInstallation::State;
    SystemWidgetSetup s;
    switch (state) {
    case State::unavailable:
        s.status = raw(language, Texts::Registration::unavailable);
        s.symbol = "square.and.arrow.down";
        break;
    case State::idle:
        s.status = raw(language, Texts::Registration::idle);
        s.symbol = "square.grid.2x2";
        break;
    // The symbol stays empty, which the view draws as a spinner.
    case State::registering:
        s.status = raw(language, Texts::Registration::registering);
        break;
    case State::ready:
        s.status = raw(language, Texts::Registration::ready);
        s.symbol = "checkmark.circle.fill";
        break;
    case State::failed:
        s.status = raw(language, Texts::Registration::failed);
        s.symbol = "exclamationmark.triangle";
        break;
    }
    // unavailable hides the button and disables it; registering shows it disabled; idle, ready and
    // failed show it enabled. The button's label is set in every state.
    s.refreshShown = state != State::unavailable;
    s.refreshEnabled = s.refreshShown && state != State::registering;
    s.refresh = raw(language, Texts::Registration::refresh);
    return s;
}

}  // namespace qv
