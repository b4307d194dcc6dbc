#include <cstdlib>

#include <QApplication>

#include "Platform/WindowHints.h"
#include "Taldorix/Launch/Program.h"

int main(int argc, char* argv[]) {
    auto options = qv::LaunchOptions::parse(qv::LaunchOptions::fromMain(argc, argv), std::getenv("TALDORIX_NO_RELOCATE"));
    qv::WindowHints::preferX11Platform();  // panels need X11 to place, stack and pin themselves
    QApplication app(argc, argv);
    qv::Program program(std::move(options));  // ends (in order) before the application object
    if (const auto code = program.launch()) return *code;
    return QApplication::exec();
}
