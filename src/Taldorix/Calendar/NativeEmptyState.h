#pragma once

// The centred block a window shows instead of a list or a chart when there is nothing to show,
// something is loading or something failed: a symbol, a bold title and a short explanation
// that wraps over as many lines as it needs.

#include <string>

#include <QString>
#include <QWidget>

class QLabel;

namespace qv {

namespace kit {
class SymbolView;
}

class NativeEmptyState : public QWidget {
    Q_OBJECT

public:
    NativeEmptyState(std::string symbol, const QString& title, const QString& detail, QWidget* parent = nullptr);

    void set(std::string symbol, const QString& title, const QString& detail);
    QString title() const;
    QString detail() const;
    const std::string& symbol() const;

    // The parts, for tests and for the windows' own placement checks.
    kit::SymbolView* symbolView() const { return symbol_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolor();

    kit::SymbolView* symbol_;
    QLabel* title_;
    QLabel* detail_;
};

}  // namespace qv
