#pragma once

// Asking where to save a file: a window-modal save dialog that proposes a safe file name and
// asks before replacing a file.

#include <filesystem>
#include <functional>
#include <optional>

#include <QFileDialog>
#include <QString>

namespace qv::kit {

struct SaveRequest {
    QString title;
    // The proposed name; made safe by safeFileName.
    QString fileName;
    // Qt name filter, for instance "CSV (*.csv)".
    QString filter;
    // Added when the user types a name without it, for instance "csv".
    QString suffix;
    // Where the dialog opens; empty: the user's documents or home folder.
    QString folder;
};

// A file name that names one file in the chosen folder: no folder separators, no control
// characters, no leading dots (hidden files), trimmed, at most 200 characters; `fallback`
// when nothing is left.
QString safeFileName(const QString& proposed, const QString& fallback = QStringLiteral("export"));

class SaveDialog : public QFileDialog {
    Q_OBJECT

public:
    SaveDialog(QWidget* parent, const SaveRequest& request);

    // Opens window-modal without blocking; `done` hears the chosen path, or nothing when the
    // user cancelled. The dialog deletes itself.
    void present(std::function<void(std::optional<std::filesystem::path>)> done);
};

}  // namespace qv::kit
