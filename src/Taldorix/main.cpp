#include <cstdlib>
#include <iostream>

#include <QApplication>

#include "Taldorix/Install/Startup.h"

int main(int argc, char* argv[]) {
    const auto options = qv::LaunchOptions::parse(qv::LaunchOptions::fromMain(argc, argv),
                                                  std::getenv("TALDORIX_NO_RELOCATE"));
    const auto outcome = qv::Startup::begin(options);
    if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
    if (outcome.exitCode) return *outcome.exitCode;

    QApplication app(argc, argv);
    // The launch sequence (instance lock, store, windows) continues here.
    return 0;
}
