/*
 * A sheet that edits a copy of one note. The constructor puts the note into a NoteEditorModel, and
 * build lays out every control filled from it. Each control's handler writes its value straight
 * into model_.note and calls refresh. refresh works out the header, counters, enabled states and
 * messages from the model and the store, and also runs when the store's error text or clock
 * changes. Saving hands model_.candidate() to the store, and the sheet closes only when the store
 * accepts it.
 */
#include "Taldorix/Calendar/NoteEditor.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Taldorix/Calendar/CalendarLabels.h"
#include "Taldorix/Calendar/IranianOrnaments.h"
#include "Taldorix/Calendar/JalaliDatePicker.h"
#include "Taldorix/Calendar/NoteTint.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Links.h"
#include "Taldorix/Kit/PopupLook.h"
#include "Taldorix/Kit/ProminentButton.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/CalendarTexts.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

using Texts::Calendar;

// Converts a UTF-8 std::string for Qt.
QString q(const std::string& text) { return QString::fromStdString(text); }

QLabel* label(const QString& text, double size, QWidget* parent, bool bold = false) {
    return calendarui::plainLabel(text, size, parent, bold);
}

using calendarui::setInk;

// Links the label to its control for keyboard mnemonics and accessibility. It returns the label so
// the call can sit inside addWidget.
QLabel* buddy(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    return label;
}

// Every combo box here gets an accessible name and the shared popup-list look.
QComboBox* picker(const QString& name, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setAccessibleName(name);
    kit::dressPopupList(*box);
    return box;
}

// A 20×20 pixmap at device pixel ratio 2 is 10×10 logical pixels, and the circle fills that whole
// area.
QIcon dot(const QColor& color) {
    QPixmap pixmap(20, 20);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, 10, 10));
    return QIcon(pixmap);
}

// Labels pair with CalendarNote::colors by index. The assert checks only that the counts match,
// not that the order agrees.
const Calendar colorLabels[] = {Calendar::colorTheme, Calendar::colorTeal, Calendar::colorBlue,
                                Calendar::colorGold,  Calendar::colorRose, Calendar::colorViolet};
static_assert(std::size(colorLabels) == CalendarNote::colors.size(), "one label per colour key");

}  // namespace

// refresh is called once after build and the connections, so the messages and enabled states match
// the note from the start.
NoteEditor::NoteEditor(AppStore& store, CalendarNote note, QWidget* parent)
    : kit::Sheet(parent), store_(store), model_(std::move(note), store.preferences().language) {
    build();
    connect(&store_, &AppStore::notesErrorChanged, this, [this] { refresh(); });
    connect(&store_, &AppStore::nowChanged, this, [this] { refresh(); });
    refresh();
}

void NoteEditor::build() {
    const Language language = model_.language;
    const auto t = [language](Calendar key) { return Texts::qtext(language, key); };
    const Palette palette(store_.preferences(), Appearance::current().dark);
    kit::applyPalette(*this, palette);
    setAutoFillBackground(true);
    setLayoutDirection(kit::direction(language));
    setFont(kit::font(14));
    setFixedSize(width, height);
    setWindowTitle(t(Calendar::editorTitle));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    // The fields inside take the keyboard; the area itself is no stop of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(16);

    // Header.
    frieze_ = new IranianFrieze(QColor(), page);
    frieze_->setFixedHeight(18);
    column->addWidget(frieze_);
    column->addWidget(label(t(Calendar::editorTitle), 25, page, true));
    headerDate_ = label({}, 13, page);
    column->addWidget(headerDate_);
    auto* dateRow = new QHBoxLayout;
    QLabel* dateLabel = label(t(Calendar::datePickerLabel), 14, page);
    dateRow->addWidget(dateLabel);
    date_ = new JalaliDatePicker(language, page);
    dateLabel->setBuddy(date_);
    // It is the first keyboard stop: Return still saves the note, as with the link and map buttons.
    date_->setAutoDefault(false);
    date_->setAccessibleName(t(Calendar::datePickerLabel));
    dateRow->addWidget(date_);
    dateRow->addStretch(1);
    column->addLayout(dateRow);
    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);

    // Title and body.
    auto* fields = new QVBoxLayout;
    fields->setSpacing(10);
    // Every field starts from the model's copy of the note.
    title_ = new QLineEdit(q(model_.note.title), page);
    title_->setPlaceholderText(t(Calendar::titlePlaceholder));
    title_->setAccessibleName(t(Calendar::titleLabel));
    title_->setFont(kit::font(16));
    body_ = new QPlainTextEdit(q(model_.note.notes), page);
    body_->setAccessibleName(t(Calendar::bodyLabel));
    body_->setFont(kit::font(16));
    body_->setFixedHeight(90);
    // Tab moves to the next control instead of typing a tab into the body.
    body_->setTabChangesFocus(true);
    fields->addWidget(title_);
    fields->addWidget(body_);
    auto* counters = new QHBoxLayout;
    titleCounter_ = label({}, 10, page);
    bodyCounter_ = label({}, 10, page);
    titleCounter_->setWordWrap(false);
    bodyCounter_->setWordWrap(false);
    counters->addWidget(titleCounter_);
    counters->addStretch(1);
    counters->addWidget(bodyCounter_);
    fields->addLayout(counters);
    missingTitle_ = label(t(Calendar::missingTitle), 11, page);
    fields->addWidget(missingTitle_);
    column->addLayout(fields);

    // Link and place.
    QLabel* linkLabel = label(t(Calendar::linkCaption), 12, page);
    column->addWidget(linkLabel);
    auto* linkRow = new QHBoxLayout;
    link_ = new QLineEdit(q(model_.note.link), page);
    linkLabel->setBuddy(link_);
    link_->setPlaceholderText(QStringLiteral("https://"));
    link_->setAccessibleName(t(Calendar::linkCaption));
    kit::setDirection(*link_, Qt::LeftToRight);
    open_ = new QPushButton(t(Calendar::openLink), page);
    open_->setAccessibleName(t(Calendar::openLink));
    // With auto-default off, Return keeps triggering Save while this button has focus.
    open_->setAutoDefault(false);
    linkRow->addWidget(link_, 1);
    linkRow->addWidget(open_);
    column->addLayout(linkRow);
    QLabel* locationLabel = label(t(Calendar::locationCaption), 12, page);
    column->addWidget(locationLabel);
    auto* placeRow = new QHBoxLayout;
    location_ = new QLineEdit(q(model_.note.location), page);
    locationLabel->setBuddy(location_);
    location_->setPlaceholderText(t(Calendar::locationPlaceholder));
    location_->setAccessibleName(t(Calendar::locationCaption));
    map_ = new QPushButton(t(Calendar::mapButton), page);
    map_->setAccessibleName(t(Calendar::mapButton));
    map_->setAutoDefault(false);
    placeRow->addWidget(location_, 1);
    placeRow->addWidget(map_);
    column->addLayout(placeRow);

    // Colour and reminder switch.
    auto* style = new QHBoxLayout;
    color_ = picker(t(Calendar::colorLabel), page);
    for (std::size_t i = 0; i < CalendarNote::colors.size(); ++i)
        color_->addItem(dot(noteTint(CalendarNote::colors[i], palette)), t(colorLabels[i]),
                        q(std::string(CalendarNote::colors[i])));
    // findData returns -1 for a colour key not in the list, and max turns that into 0, the first
    // colour.
    color_->setCurrentIndex(std::max(0, color_->findData(q(model_.note.color))));
    reminder_ = picker(t(Calendar::reminderLabel), page);
    // The item data is the value of silent: "off" stores true. That is why a silent note selects
    // index 0.
    reminder_->addItem(t(Calendar::reminderOff), true);
    reminder_->addItem(t(Calendar::reminderOn), false);
    reminder_->setCurrentIndex(model_.note.silent ? 0 : 1);
    style->addStretch(1);
    // The style row is centred and short: its labels keep to one line. Each label names its
    // picker, which Qt would otherwise name by its value.
    auto* colorLabel = buddy(label(t(Calendar::colorLabel), 13, page), color_);
    auto* reminderLabel = buddy(label(t(Calendar::reminderLabel), 13, page), reminder_);
    for (auto* l : {colorLabel, reminderLabel}) l->setWordWrap(false);
    style->addWidget(colorLabel);
    style->addWidget(color_);
    style->addSpacing(16);
    style->addWidget(reminderLabel);
    style->addWidget(reminder_);
    style->addStretch(1);
    column->addLayout(style);

    // Reminder times.
    auto* times = new QGridLayout;
    times->setHorizontalSpacing(10);
    times->setVerticalSpacing(16);
    hour_ = picker(t(Calendar::hourLabel), page);
    minute_ = picker(t(Calendar::minuteLabel), page);
    count_ = picker(t(Calendar::countLabel), page);
    interval_ = picker(t(Calendar::intervalLabel), page);
    // The hour offers 0–23, the minute 0–59 and the count 1–24. A stored value outside these
    // ranges falls back to the first item through the max(0, …) below.
    for (int h = 0; h < 24; ++h) hour_->addItem(q(model_.number(h, true)), h);
    for (int m = 0; m < 60; ++m) minute_->addItem(q(model_.number(m, true)), m);
    for (int c = 1; c <= 24; ++c) count_->addItem(q(model_.number(c)), c);
    hour_->setCurrentIndex(std::max(0, hour_->findData(static_cast<int>(model_.note.hour))));
    minute_->setCurrentIndex(std::max(0, minute_->findData(static_cast<int>(model_.note.minute))));
    count_->setCurrentIndex(std::max(0, count_->findData(static_cast<int>(model_.note.repeatCount))));
    // All these selections happen before any handler is connected, so filling the pickers writes
    // nothing back into the note.
    fillIntervals();
    const std::pair<Calendar, QComboBox*> cells[] = {{Calendar::hourLabel, hour_},
                                                     {Calendar::minuteLabel, minute_},
                                                     {Calendar::countLabel, count_},
                                                     {Calendar::intervalLabel, interval_}};
    // Two cells per row: i=0 puts hour at row 0, columns 0–1; i=1 puts minute at row 0, columns
    // 2–3; i=2 puts count at row 1, columns 0–1; i=3 puts interval at row 1, columns 2–3. Only the
    // picker columns 1 and 3 stretch.
    for (int i = 0; i < 4; ++i) {
        times->addWidget(buddy(label(t(cells[i].first), 13, page), cells[i].second), i / 2, (i % 2) * 2);
        times->addWidget(cells[i].second, i / 2, (i % 2) * 2 + 1);
    }
    times->setColumnStretch(1, 1);
    times->setColumnStretch(3, 1);
    column->addLayout(times);
    reminderNote_ = label({}, 12, page);
    column->addWidget(reminderNote_);

    // Messages.
    passedTimeRow_ = new QWidget(page);
    auto* passedRow = new QHBoxLayout(passedTimeRow_);
    passedRow->setContentsMargins(0, 0, 0, 0);
    passedRow->setSpacing(6);
    auto* clock = new kit::SymbolView("clock.badge.exclamationmark", 13, passedTimeRow_);
    clock->setColor(palette.secondary);
    passedTime_ = label(t(Calendar::passedTime), 11, passedTimeRow_);
    passedRow->addWidget(clock, 0, Qt::AlignTop);
    passedRow->addWidget(passedTime_, 1);
    badLink_ = label(t(Calendar::badLink), 11, page);
    longLocation_ = label(t(Calendar::longLocation), 11, page);
    storeError_ = label({}, 12, page);
    column->addWidget(passedTimeRow_);
    for (auto* m : {badLink_, longLocation_, storeError_}) column->addWidget(m);
    setInk(*passedTime_, palette.secondary);
    for (auto* m : {badLink_, longLocation_, storeError_}) setInk(*m, palette.negative);
    for (auto* m : {missingTitle_, reminderNote_}) setInk(*m, palette.secondary);
    column->addStretch(1);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    outer->addWidget(divider);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    cancel_ = new QPushButton(t(Calendar::cancel), this);
    cancel_->setAccessibleName(cancel_->text());
    cancel_->setAutoDefault(false);
    save_ = new QPushButton(t(Calendar::saveNote), this);
    save_->setAccessibleName(save_->text());
    save_->setDefault(true);
    kit::setProminent(*save_, palette.accent);
    // A refusal also shows beside Save, where the user's eyes are after pressing it.
    saveError_ = label({}, 12, this);
    // The refusal text keeps to the trailing side, next to Save.
    saveError_->setAlignment(Qt::AlignVCenter | Qt::AlignTrailing);
    // It holds the room between the buttons whether shown or not, so they keep their size.
    QSizePolicy room(QSizePolicy::Expanding, QSizePolicy::Preferred);
    room.setRetainSizeWhenHidden(true);
    saveError_->setSizePolicy(room);
    setInk(*saveError_, palette.negative);
    footer->addWidget(cancel_);
    footer->addSpacing(12);
    footer->addWidget(saveError_, 1);
    footer->addSpacing(12);
    footer->addWidget(save_);
    outer->addLayout(footer);

    // Every control writes straight into the note; the rest follows from the model.
    date_->setDay(model_.day(store_.now()));
    connect(date_, &JalaliDatePicker::picked, this, [this](Instant day) {
        // The model decides how a picked day goes into the note; refresh then redraws from the
        // result.
        model_.pickDay(day);
        refresh();
    });
    connect(title_, &QLineEdit::textChanged, this, [this](const QString& s) {
        model_.note.title = s.toStdString();
        refresh();
    });
    connect(body_, &QPlainTextEdit::textChanged, this, [this] {
        model_.note.notes = body_->toPlainText().toStdString();
        refresh();
    });
    connect(link_, &QLineEdit::textChanged, this, [this](const QString& s) {
        model_.note.link = s.toStdString();
        refresh();
    });
    connect(location_, &QLineEdit::textChanged, this, [this](const QString& s) {
        model_.note.location = s.toStdString();
        refresh();
    });
    connect(color_, &QComboBox::currentIndexChanged, this, [this] {
        // The colour key is taken from the item data, not from the shown, translated label.
        model_.note.color = color_->currentData().toString().toStdString();
        refresh();
    });
    connect(reminder_, &QComboBox::currentIndexChanged, this, [this] {
        model_.note.silent = reminder_->currentData().toBool();
        refresh();
    });
    // Member pointers tie each picker to its int64 field, so one loop connects all four with the
    // same handler.
    const std::pair<QComboBox*, std::int64_t CalendarNote::*> numbers[] = {{hour_, &CalendarNote::hour},
                                                                          {minute_, &CalendarNote::minute},
                                                                          {count_, &CalendarNote::repeatCount},
                                                                          {interval_, &CalendarNote::intervalMinutes}};
    for (const auto& [box, field] : numbers) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, box = box, field = field] {
            // A box with no current item (index -1) leaves its field as it was.
            if (box->currentIndex() < 0) return;
            model_.note.*field = box->currentData().toLongLong();
            refresh();
        });
    }
    connect(open_, &QPushButton::clicked, this, [this] {
        // The check here matches the one refresh uses to enable the button.
        if (model_.canOpenLink()) kit::openWebLink(model_.note.link, model_.language);
    });
    connect(map_, &QPushButton::clicked, this, [this] {
        kit::openMapSearch(model_.note.location, model_.language);
    });
    // Cancel rejects the sheet and leaves the store untouched.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { saveNote(); });
}

// Signals are blocked while the list is cleared and refilled, so the interval handler does not run
// and write into the note. If the note's interval is not among the options, findData gives -1 and
// nothing is selected.
void NoteEditor::fillIntervals() {
    interval_->blockSignals(true);
    interval_->clear();
    for (auto minutes : model_.intervalOptions())
        interval_->addItem(q(model_.intervalText(minutes)), static_cast<qlonglong>(minutes));
    interval_->setCurrentIndex(interval_->findData(static_cast<qlonglong>(model_.note.intervalMinutes)));
    interval_->blockSignals(false);
}

// Recomputes every derived part of the sheet from model_ and the store.
void NoteEditor::refresh() {
    const Language language = model_.language;
    const Palette palette(store_.preferences(), Appearance::current().dark);
    QColor tint = noteTint(model_.note.color, palette);
    setInk(*headerDate_, tint);
    // The header date uses the full tint, and the frieze the same colour at 22% opacity.
    tint.setAlphaF(0.22);
    frieze_->setColor(tint);
    headerDate_->setText(q(model_.headerDate(store_.now())));

    titleCounter_->setText(q(model_.titleCounter()));
    bodyCounter_->setText(q(model_.bodyCounter()));
    // Both counters turn to the negative ink when the model reports any counter over its limit.
    const QColor counterInk = model_.countersOver() ? palette.negative : palette.secondary;
    setInk(*titleCounter_, counterInk);
    setInk(*bodyCounter_, counterInk);
    missingTitle_->setVisible(model_.missingTitle());

    // A silent note disables the time pickers but keeps their values in the note.
    for (auto* box : {hour_, minute_, count_, interval_}) box->setEnabled(!model_.note.silent);
    reminderNote_->setText(Texts::qtext(language, model_.note.silent ? Calendar::silentNote : Calendar::tehranTime));

    // The model picks which messages apply, given the time now and whether the store has an error.
    // Each label is then shown by whether its message is in that list.
    const auto shown = model_.messages(store_.now(), !store_.notesError().empty());
    const auto has = [&](NoteEditorModel::Message m) { return std::find(shown.begin(), shown.end(), m) != shown.end(); };
    passedTimeRow_->setVisible(has(NoteEditorModel::Message::passedTime));
    passedTime_->setVisible(has(NoteEditorModel::Message::passedTime));
    badLink_->setVisible(has(NoteEditorModel::Message::badLink));
    longLocation_->setVisible(has(NoteEditorModel::Message::longLocation));
    storeError_->setVisible(has(NoteEditorModel::Message::storeError));
    storeError_->setText(q(store_.notesError()));
    // The store's error shows twice: in the message list and beside Save.
    saveError_->setVisible(has(NoteEditorModel::Message::storeError));
    saveError_->setText(q(store_.notesError()));

    open_->setEnabled(model_.canOpenLink());
    // A place too long for the map's address disables Map and says why.
    const kit::LinkCheck map = kit::mapSearch(model_.note.location);
    map_->setEnabled(model_.canSearchMap());
    // Only a too-long place gets an explanation. Any other state leaves the tooltip and
    // description empty.
    const QString mapProblem =
        map.problem == kit::LinkProblem::tooLong ? kit::problemText(language, map.problem) : QString();
    map_->setToolTip(mapProblem.toHtmlEscaped());
    map_->setAccessibleDescription(mapProblem);
    // The store's read-failure flag goes into canSave, along with the model's own checks.
    save_->setEnabled(model_.canSave(store_.notesReadFailed()));
}

// Lists the texts of the shown messages in a fixed order. isHidden is used instead of isVisible,
// so this works before the sheet is on screen. The refusal beside Save is not included.
QStringList NoteEditor::messages() const {
    QStringList shown;
    for (auto* m : {passedTime_, badLink_, longLocation_, storeError_})
        if (!m->isHidden()) shown << m->text();
    return shown;
}

// Returns false without saving while Save is disabled, even when called directly. If the store
// refuses the candidate, the sheet stays open with the edits in place. Only a successful save
// accepts, which closes the sheet.
bool NoteEditor::saveNote() {
    if (!save_->isEnabled()) return false;
    if (!store_.saveNote(model_.candidate())) return false;
    accept();
    return true;
}

}  // namespace qv
