/*
 * Builds the currency-picking sheet. The model holds every currency and the filtered results, the
 * delegate paints each result from the model's roles, and the sheet ties the search field, the
 * empty state and the list together. Each edit of the search text re-filters the model through
 * searchChanged, which also shows the empty state when nothing matches. A click or activation on a
 * row goes through pickRow, which emits picked with the row's id once and accepts the dialog,
 * while Close rejects it.
 */
#include "Taldorix/Converter/ConverterChooser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include "NativeWidgetsUI/Kit/AssetLogo.h"
#include "NativeWidgetsUI/Kit/FaceFont.h"
#include "NativeWidgetsUI/Kit/Text.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Converter/ConverterState.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Texts/ConverterTexts.h"

namespace qv {
namespace {

using Key = Texts::Converter;

QString qs(const std::string& text) { return QString::fromStdString(text); }

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(alpha);
    return color;
}

}  // namespace

// Starts with every currency shown: results_ is copied from all_ after all_ has taken the vector,
// which works because all_ is declared before results_.
CurrencyListModel::CurrencyListModel(std::vector<ConversionCurrency> all, std::string selected, Language language,
                                     QObject* parent)
    : QAbstractListModel(parent), all_(std::move(all)), results_(all_), selected_(std::move(selected)),
      language_(language) {}

void CurrencyListModel::setSearch(const std::string& search) {
    // A full reset rather than row inserts and removes, so the view rebuilds every row from
    // results_ and any selection or current row it held is cleared.
    beginResetModel();
    results_ = chooserResults(all_, search);
    endResetModel();
}

int CurrencyListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(results_.size());
}

QVariant CurrencyListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= int(results_.size())) return {};
    const ConversionCurrency& c = results_[std::size_t(index.row())];
    // The checkmark, the plate tint and the spoken selection all come from comparing the row's id
    // with the id given at construction.
    const bool selected = c.id == selected_;
    switch (role) {
    case Qt::DisplayRole: return qs(c.title(language_));
    case Qt::AccessibleTextRole: {
        const std::string text = c.title(language_) + " " + c.code;
        // Screen readers hear the name and the code, wrapped in the selected-row phrase for the
        // current choice.
        return selected ? Texts::qformat(language_, Key::chooserSelected, {text}) : qs(text);
    }
    case IdRole: return qs(c.id);
    case CodeRole: return qs(c.code);
    case SelectedRole: return selected;
    default: return {};
    }
}

void CurrencyRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QWidget* view = option.widget;
    // Colours come from the kit style of the view that is painting; without a widget in the
    // option, the option's palette stands in.
    const QColor accent = view ? kit::accent(*view) : option.palette.color(QPalette::Highlight);
    const QColor secondary = view ? kit::secondary(*view) : option.palette.color(QPalette::PlaceholderText);
    const QColor foreground = view ? kit::foreground(*view) : option.palette.color(QPalette::WindowText);
    const bool selected = index.data(CurrencyListModel::SelectedRole).toBool();
    const bool rtl = option.direction == Qt::RightToLeft;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Rows are inset 2 px above and below so neighbouring plates show a gap: with the 88 px size
    // hint the plate is 84 px tall, and after 12 px padding the inner area is 60 px, exactly the
    // logo height.
    const QRectF row = QRectF(option.rect).adjusted(0, 2, 0, -2);
    QPainterPath plate;
    plate.addRoundedRect(row, 12, 12);
    if (selected) painter->fillPath(plate, withAlpha(accent, 0.08));
    else if (option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus))
        painter->fillPath(plate, withAlpha(accent, 0.04));

    const QRectF inner = row.adjusted(padding, padding, -padding, -padding);
    const double logoX = rtl ? inner.right() - logoSize : inner.left();
    AssetLogo::paint(*painter, QRectF(logoX, inner.center().y() - logoSize / 2.0, logoSize, logoSize),
                     index.data(CurrencyListModel::IdRole).toString().toStdString(), accent);

    // Trailing end: the checkmark of the current choice, then the code before it.
    const double check = 18;
    // trailing moves from the trailing edge toward the title by each drawn part's width plus a 12
    // px gap.
    double trailing = rtl ? inner.left() : inner.right();
    if (selected) {
        const QRectF box(rtl ? trailing : trailing - check, inner.center().y() - check / 2, check, check);
        painter->drawPixmap(box.toRect(), kit::symbolPixmap("checkmark.circle.fill", check, accent,
                                                            painter->device()->devicePixelRatioF()));
        trailing += rtl ? check + 12 : -(check + 12);
    }
    const QString code = index.data(CurrencyListModel::CodeRole).toString();
    const QFont codeFont = FaceFont::system(11, 600).font();
    const double codeWidth = Text::width(code, codeFont) + 2;
    Text::Style codeStyle;
    codeStyle.font = codeFont;
    codeStyle.color = secondary;
    codeStyle.alignment = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    const QRectF codeBox(rtl ? trailing : trailing - codeWidth, inner.top(), codeWidth, inner.height());
    Text::draw(*painter, codeBox, code, codeStyle);

    Text::Style titleStyle;
    titleStyle.font = kit::font(13, true);
    titleStyle.color = foreground;
    titleStyle.rtl = rtl;
    titleStyle.naturalDirection = false;
    titleStyle.alignment = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const double titleStart = logoSize + 12;
    // The title fills what is left between the logo and the code. For example, with a 400 px inner
    // width, a 40 px code and the row selected: titleStart is 72, titleEnd is 40 + 12 + 30 = 82,
    // so the title box is 246 px wide.
    const double titleEnd = codeWidth + 12 + (selected ? check + 12 : 0);
    const QRectF titleBox = rtl ? QRectF(inner.left() + titleEnd, inner.top(), inner.width() - titleStart - titleEnd,
                                         inner.height())
                                : QRectF(inner.left() + titleStart, inner.top(), inner.width() - titleStart - titleEnd,
                                         inner.height());
    Text::draw(*painter, titleBox, index.data(Qt::DisplayRole).toString(), titleStyle);
    painter->restore();
}

QSize CurrencyRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Before layout the option's rect may be empty, so 400 px stands in for the width; the height
    // is 60 + 24 + 4 = 88 for every row, which is what setUniformItemSizes relies on.
    return {option.rect.width() > 0 ? option.rect.width() : 400, logoSize + 2 * padding + 4};
}

ConverterCurrencyChooser::ConverterCurrencyChooser(std::vector<ConversionCurrency> currencies, std::string selected,
                                                   Language language, QWidget* parent)
    : kit::Sheet(parent) {
    setFixedSize(width, height);
    setLayoutDirection(kit::direction(language));
    setWindowTitle(Texts::qtext(language, Key::chooserTitle));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(Texts::qtext(language, Key::chooserTitle), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(kit::font(21, true));
    header->addWidget(title);
    header->addStretch(1);
    close_ = new QPushButton(Texts::qtext(language, Key::chooserClose), this);
    // With auto-default off, Return pressed in the dialog does not fall through to Close.
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close_);
    column->addLayout(header);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(Texts::qtext(language, Key::chooserSearch));
    search_->setAccessibleName(Texts::qtext(language, Key::chooserSearch));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::textChanged, this, &ConverterCurrencyChooser::searchChanged);
    column->addWidget(search_);

    empty_ = new NativeEmptyState("magnifyingglass", Texts::qtext(language, Key::chooserNothingTitle),
                                  Texts::qtext(language, Key::chooserNothingDetail), this);
    empty_->hide();
    column->addWidget(empty_);

    model_ = new CurrencyListModel(std::move(currencies), std::move(selected), language, this);
    list_ = new QListView(this);
    list_->setModel(model_);
    list_->setItemDelegate(new CurrencyRowDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    // The scroll bar is always shown, so rows keep one width whether or not the results overflow
    // the list.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Uniform sizes let the view measure one row for all of them, which holds because sizeHint
    // depends only on the width.
    list_->setUniformItemSizes(true);
    list_->setMouseTracking(true);
    list_->setAccessibleName(Texts::qtext(language, Key::chooserListAccessible));
    // Neither the list nor its viewport fills its background, so the sheet's window colour shows
    // behind the painted plates.
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click or Return on a row picks it.
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { pickRow(index.row()); });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& index) { pickRow(index.row()); });
    column->addWidget(list_, 1);

    // Open on the current choice.
    for (std::size_t i = 0; i < model_->results().size(); ++i) {
        if (model_->data(model_->index(int(i)), CurrencyListModel::SelectedRole).toBool()) {
            list_->setCurrentIndex(model_->index(int(i)));
            list_->scrollTo(model_->index(int(i)), QAbstractItemView::PositionAtCenter);
        }
    }
    search_->setFocus();
}

void ConverterCurrencyChooser::searchChanged() {
    model_->setSearch(search_->text().toStdString());
    // The empty state follows the result count after every change, including when the field is
    // cleared.
    empty_->setVisible(model_->results().empty());
}

void ConverterCurrencyChooser::pickRow(int row) {
    // Out-of-range rows are ignored, and after the first pick every later call is ignored too.
    if (done_ || row < 0 || row >= int(model_->results().size())) return;
    done_ = true;  // a click may also activate the row: one pick only
    const std::string id = model_->results()[std::size_t(row)].id;
    emit picked(id);
    accept();
}

}  // namespace qv
