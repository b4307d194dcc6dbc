#include <cstdlib>
#include <iostream>

#include <QApplication>

#include "Platform/WindowHints.h"
#include "Taldorix/Install/Startup.h"

int main(int argc, char* argv[]) {
    const auto options = qv::LaunchOptions::parse(qv::LaunchOptions::fromMain(argc, argv),
                                                  std::getenv("TALDORIX_NO_RELOCATE"));
    const auto outcome = qv::Startup::begin(options);
    if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
    if (outcome.exitCode) return *outcome.exitCode;

    qv::WindowHints::preferX11Platform();  // panels need X11 to place, stack and pin themselves
    QApplication app(argc, argv);
    // The launch sequence (instance lock, store, windows) continues here.
    return 0;
}
