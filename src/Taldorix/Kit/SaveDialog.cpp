/*
 * Turns a proposed name into a single safe file name and configures a window-modal save dialog
 * around it. The constructor sets the filter, suffix, folder and proposed name. present hooks the
 * finished signal to the caller's callback and opens the dialog without blocking; the dialog
 * deletes itself when closed.
 */
#include "Taldorix/Kit/SaveDialog.h"

#include <QDir>
#include <QStandardPaths>

namespace qv::kit {

QString safeFileName(const QString& proposed, const QString& fallback) {
    QString name;
    name.reserve(proposed.size());
    for (const QChar c : proposed) {
        const char16_t u = c.unicode();
        // Separators become dashes, so "a/b:c" gives "a-b-c".
        if (u == u'/' || u == u'\\' || u == u':') name += QChar(u'-');
        else if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c.category() == QChar::Other_Format) continue;
        else name += c;
    }
    name = name.trimmed();
    while (name.startsWith(QChar(u'.'))) name.remove(0, 1);
    // The 200 limit counts UTF-16 code units.
    if (name.size() > 200) name.truncate(200);
    // A name of only dots, spaces or dropped characters, such as " ..", ends empty and yields the
    // fallback.
    if (name.isEmpty() || name == QStringLiteral("..")) return fallback;
    return name;
}

SaveDialog::SaveDialog(QWidget* parent, const SaveRequest& request) : QFileDialog(parent, request.title) {
    setWindowModality(Qt::WindowModal);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!request.filter.isEmpty()) setNameFilter(request.filter);
    if (!request.suffix.isEmpty()) setDefaultSuffix(request.suffix);
    QString folder = request.folder;
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Home is used when no documents location is known or its folder does not exist.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    setDirectory(folder);
    selectFile(safeFileName(request.fileName));
    if (parent) setLayoutDirection(parent->layoutDirection());
}

void SaveDialog::present(std::function<void(std::optional<std::filesystem::path>)> done) {
    setAttribute(Qt::WA_DeleteOnClose);
    // The lambda owns `done`; it runs once, on accept or cancel, before the dialog deletes itself.
    connect(this, &QFileDialog::finished, this, [this, done = std::move(done)](int result) {
        if (!done) return;
        const QStringList chosen = selectedFiles();
        // A cancelled dialog and an accepted one with no selection both report nothing.
        if (result != QDialog::Accepted || chosen.isEmpty()) return done(std::nullopt);
        done(std::filesystem::path(chosen.front().toStdString()));
    });
    open();
}

}  // namespace qv::kit
