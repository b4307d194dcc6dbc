/*
 * Shows an empty state as one centred column: a symbol, a bold title and a wrapped detail. The
 * constructor builds the widgets and then calls `set`, which can later change all three texts and
 * the accessible name together. `recolor` gives the detail the secondary colour and runs again on
 * every palette change.
 */
#include "Taldorix/Calendar/NativeEmptyState.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/OutsideText.h"
#include "Taldorix/Kit/Symbols.h"

namespace qv {
namespace {

QLabel* plainLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text keeps titles and details from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

}  // namespace

NativeEmptyState::NativeEmptyState(std::string symbol, const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    // Given more height than it needs (a panel's minimum), the block stays together, centred.
    column->addStretch(1);

    symbol_ = new kit::SymbolView({}, 30, this);
    symbol_->setWeight(kit::SymbolWeight::light);
    symbol_->setRole(QPalette::Highlight);
    // Empty name keeps screen readers from announcing the symbol; the widget's own name carries
    // the title.
    symbol_->setAccessibleName({});
    column->addWidget(symbol_, 0, Qt::AlignHCenter);

    title_ = plainLabel(this);
    title_->setFont(kit::font(17, true));
    column->addWidget(title_);

    detail_ = plainLabel(this);
    detail_->setFont(kit::font(12));
    column->addWidget(detail_);
    column->addStretch(1);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    set(std::move(symbol), title, detail);
    recolor();
}

void NativeEmptyState::set(std::string symbol, const QString& title, const QString& detail) {
    symbol_->setSymbol(std::move(symbol));
    title_->setText(kit::outsideText(title, 500, false));
    detail_->setText(kit::outsideText(detail));
    // Read back from the labels, so screen readers get the same text that `kit::outsideText`
    // produced for display.
    setAccessibleName(title_->text());
    setAccessibleDescription(detail_->text());
}

QString NativeEmptyState::title() const { return title_->text(); }
QString NativeEmptyState::detail() const { return detail_->text(); }
const std::string& NativeEmptyState::symbol() const { return symbol_->symbol(); }

void NativeEmptyState::recolor() {
    // Only the detail is recoloured; the title keeps the palette's normal text colour.
    QPalette secondary = detail_->palette();
    secondary.setColor(QPalette::WindowText, kit::secondary(*this));
    detail_->setPalette(secondary);
}

void NativeEmptyState::changeEvent(QEvent* event) {
    // The base handler runs first, so `kit::secondary` reads the new palette.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) recolor();
}

}  // namespace qv
