/*
 * Shows one note's details and keeps only its id, re-reading the note from the store on every
 * notes, error or preferences signal. follow compares a Frame (state, language, dark mode) with
 * the one the widgets were built for. When the frame differs, rebuild throws the body away and
 * builds either the absent layout or the full present layout. For a present note, update then
 * writes the note into the existing parts, but only when the note, the error text or the
 * read-failure flag changed since the last update. Button handlers look the note up again by id
 * when they are clicked.
 */
#include "Taldorix/Calendar/NoteDetailsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "NativeWidgetsUI/Kit/Palette.h"
#include "Platform/Appearance.h"
#include "Taldorix/Calendar/CalendarLabels.h"
#include "Taldorix/Calendar/NativeEmptyState.h"
#include "Taldorix/Calendar/NoteEditor.h"
#include "Taldorix/Calendar/NoteStatusBadge.h"
#include "Taldorix/Calendar/NoteTint.h"
#include "Taldorix/Kit/Alert.h"
#include "Taldorix/Kit/Cards.h"
#include "Taldorix/Kit/KitStyle.h"
#include "Taldorix/Kit/Links.h"
#include "Taldorix/Kit/ProminentButton.h"
#include "Taldorix/Kit/Symbols.h"
#include "Taldorix/Store/AppStore.h"
#include "Taldorix/Texts/CalendarTexts.h"
#include "WidgetCore/Preferences.h"

namespace qv {
namespace {

using Texts::Calendar;

// Makes a label from a UTF-8 std::string, with the style shared by the other calendar labels.
QLabel* text(const std::string& value, double size, QWidget* parent, bool bold = false) {
    return calendarui::plainLabel(QString::fromStdString(value), size, parent, bold, true);
}

// Makes a caption row with a small symbol, then a bold title, then a stretch that keeps both at
// the leading edge. The block builder passes an invalid colour here; update later tints the symbol
// through the pointer it finds.
QWidget* caption(std::string symbol, const QString& title, const QColor& tint, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* icon = new kit::SymbolView(std::move(symbol), 14, row);
    icon->setColor(tint);
    auto* label = new QLabel(title, row);
    label->setFont(kit::font(13, true));
    layout->addWidget(icon);
    layout->addWidget(label);
    layout->addStretch(1);
    return row;
}

}  // namespace

// The constructor connects to the store before calling follow once. This way the first build
// happens at construction, and later changes to notes, errors or preferences all go through the
// same path.
NoteDetailsView::NoteDetailsView(AppStore& store, std::string id, std::function<void()> openCalendar, QWidget* parent)
    : QWidget(parent), store_(store), id_(std::move(id)), openCalendar_(std::move(openCalendar)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // All three signals reach follow, which decides between a full rebuild and an in-place update.
    for (auto signal : {&AppStore::calendarNotesChanged, &AppStore::notesErrorChanged, &AppStore::preferencesChanged})
        connect(&store_, signal, this, &NoteDetailsView::follow);
    resize(620, 650);
    follow();
}

namespace {

// Returns null for a hidden part, so tests see a block the note lacks the same way as a part that
// was never built.
template <typename W>
W* shown(W* widget) {
    return widget && !widget->isHidden() ? widget : nullptr;
}

}  // namespace

QPushButton* NoteDetailsView::openLinkButton() const { return shown(openLink_); }
QPushButton* NoteDetailsView::mapButton() const { return shown(map_); }
QProgressBar* NoteDetailsView::progress() const { return shown(progress_); }

// The frame is built from the store's current notes, read-failure flag, language and appearance.
void NoteDetailsView::follow() {
    const Frame frame{NoteDetailsModel::stateOf(store_.calendarNotes(), id_, store_.notesReadFailed()),
                      store_.preferences().language, Appearance::current().dark};
    // frame_ starts empty, so the first call always rebuilds.
    if (frame != frame_) {
        frame_ = frame;
        state_ = frame.state;
        // Clearing shownNote_ makes sure the freshly built, empty widgets get filled below.
        shownNote_.reset();
        rebuild();
    }
    if (state_ != NoteDetailsModel::State::present) return;
    // state_ was just computed as present from these same notes, so this lookup finds the note.
    const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_);
    // An empty shownNote_ never equals a note, so the first pass after a rebuild always updates.
    // The three checks together skip signals that changed nothing shown here.
    if (shownNote_ == *note && shownError_ == store_.notesError() && shownReadFailed_ == store_.notesReadFailed())
        return;  // another note changed
    update(*note);
}

// Palette, direction and font are applied to the view itself before the new body is built, so the
// body's children inherit them.
void NoteDetailsView::rebuild() {
    const Language language = store_.preferences().language;
    const Palette palette(store_.preferences(), Appearance::current().dark);
    kit::applyPalette(*this, palette);
    setAutoFillBackground(true);
    setLayoutDirection(kit::direction(language));
    setFont(kit::font(14));

    // Deleting body_ deletes every part built inside it. Each part pointer is therefore nulled, so
    // the accessors return null and update never touches a freed widget. On the first call body_
    // is null and the delete does nothing.
    delete body_;
    scroll_ = nullptr;
    symbol_ = linkSymbol_ = placeSymbol_ = nullptr;
    badge_ = nullptr;
    title_ = date_ = text_ = link_ = place_ = schedule_ = next_ = error_ = nullptr;
    bodyCard_ = linkBlock_ = placeBlock_ = nullptr;
    edit_ = delete_ = stop_ = openLink_ = map_ = calendar_ = nullptr;
    progress_ = nullptr;
    body_ = new QWidget(this);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // layout() is the QVBoxLayout made in the constructor, and body_ is its only widget.
    static_cast<QVBoxLayout*>(layout())->addWidget(body_);

    if (state_ == NoteDetailsModel::State::present)
        buildPresent(*column);
    else
        buildAbsent(*column);
}

// The equal stretches above and below centre the empty state and its button vertically.
void NoteDetailsView::buildAbsent(QVBoxLayout& column) {
    const Language language = store_.preferences().language;
    const bool unavailable = state_ == NoteDetailsModel::State::unavailable;
    column.addStretch(1);
    // Unavailable gets a warning symbol and texts; any other absent state gets the missing-note
    // texts.
    auto* empty = new NativeEmptyState(unavailable ? "exclamationmark.triangle" : "note.text",
                                       Texts::qtext(language, unavailable ? Calendar::unavailableTitle : Calendar::missingTitle2),
                                       Texts::qtext(language, unavailable ? Calendar::unavailableDetail : Calendar::missingDetail),
                                       body_);
    column.addWidget(empty);
    calendar_ = new QPushButton(Texts::qtext(language, Calendar::openCalendar), body_);
    calendar_->setAccessibleName(calendar_->text());
    // openCalendar_ may be an empty function, so it is checked before each call.
    connect(calendar_, &QPushButton::clicked, this, [this] {
        if (openCalendar_) openCalendar_();
    });
    column.addSpacing(12);
    column.addWidget(calendar_, 0, Qt::AlignHCenter);
    column.addSpacing(24);
    column.addStretch(1);
}

// Every part a note can show, built once; update() fills them and hides what the note lacks.
void NoteDetailsView::buildPresent(QVBoxLayout& column) {
    const Language language = store_.preferences().language;
    const auto t = [language](Calendar key) { return Texts::qtext(language, key); };
    // The palette gives the secondary and negative inks set on labels below.
    const Palette palette(store_.preferences(), Appearance::current().dark);

    // The header, texts and cards scroll; the divider, error line and footer buttons are added
    // outside the scroll area, so they stay in view.
    scroll_ = new QScrollArea(body_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget(scroll_);
    scroll_->setWidget(page);
    auto* items = new QVBoxLayout(page);
    items->setContentsMargins(26, 26, 26, 26);
    items->setSpacing(20);

    auto* header = new QHBoxLayout;
    symbol_ = new kit::SymbolView("note.text", 16, page);
    auto* headerCaption = new QLabel(t(Calendar::detailsCaption), page);
    headerCaption->setFont(kit::font(15, true));
    // The badge starts from an empty note; update sets the real one.
    badge_ = new NoteStatusBadge(CalendarNote(), language, page);
    header->addWidget(symbol_);
    header->addWidget(headerCaption);
    header->addStretch(1);
    header->addWidget(badge_);
    items->addLayout(header);
    // The labels start empty and get their texts in update.
    title_ = text({}, 26, page, true);
    items->addWidget(title_);
    date_ = text({}, 13, page);
    calendarui::setInk(*date_, palette.secondary);
    items->addWidget(date_);

    auto* card = new kit::Card(page, 16);
    bodyCard_ = card;
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(18, 18, 18, 18);
    text_ = text({}, 16, card);
    inside->addWidget(text_);
    items->addWidget(card);

    // A block of a caption with its symbol, the stored text and a button.
    const auto block = [&](std::string symbol, Calendar captionKey, QLabel*& value, double size, kit::SymbolView*& icon,
                           QPushButton*& button, Calendar buttonKey) {
        // The block's box is returned so update can hide the whole block when the note has no link
        // or place.
        auto* box = new QWidget(page);
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(8);
        auto* captionRow = caption(std::move(symbol), t(captionKey), QColor(), box);
        // findChild picks up the symbol that caption made, so update can tint it with the note's
        // colour.
        icon = captionRow->findChild<kit::SymbolView*>();
        value = text({}, size, box);
        button = new QPushButton(t(buttonKey), box);
        button->setAccessibleName(button->text());
        lines->addWidget(captionRow);
        lines->addWidget(value);
        lines->addWidget(button, 0, Qt::AlignLeading);
        items->addWidget(box);
        return box;
    };
    linkBlock_ = block("link", Calendar::detailsLinkCaption, link_, 13, linkSymbol_, openLink_, Calendar::detailsOpenLink);
    // A link reads left to right even in a right-to-left window.
    kit::setDirection(*link_, Qt::LeftToRight);
    placeBlock_ = block("mappin.and.ellipse", Calendar::detailsPlaceCaption, place_, 15, placeSymbol_, map_,
                        Calendar::detailsMap);
    // The buttons act on the note as it is now, not as it was when they were built.
    connect(openLink_, &QPushButton::clicked, this, [this, language] {
        // If the note is gone by the time of the click, nothing opens.
        if (const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_))
            kit::openWebLink(note->link, language);
    });
    connect(map_, &QPushButton::clicked, this, [this, language] {
        if (const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_))
            kit::openMapSearch(note->location, language);
    });

    auto* schedule = new kit::Card(page, 16);
    auto* scheduleItems = new QVBoxLayout(schedule);
    scheduleItems->setContentsMargins(18, 18, 18, 18);
    scheduleItems->setSpacing(12);
    schedule_ = text({}, 13, schedule);
    calendarui::setInk(*schedule_, palette.secondary);
    scheduleItems->addWidget(schedule_);
    // Its range, value and visibility are set in update.
    progress_ = new QProgressBar(schedule);
    progress_->setTextVisible(false);
    progress_->setAccessibleName(t(Calendar::detailsProgress));
    scheduleItems->addWidget(progress_);
    next_ = text({}, 11, schedule);
    calendarui::setInk(*next_, palette.secondary);
    scheduleItems->addWidget(next_);
    items->addWidget(schedule);
    items->addStretch(1);
    column.addWidget(scroll_, 1);

    auto* divider = new QFrame(body_);
    divider->setFrameShape(QFrame::HLine);
    column.addWidget(divider);
    // The error line shows the store's error text. update hides it when that text is empty.
    error_ = text({}, 12, body_);
    error_->setContentsMargins(10, 10, 10, 10);
    calendarui::setInk(*error_, palette.negative);
    column.addWidget(error_);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 20, 20, 20);
    edit_ = new QPushButton(t(Calendar::detailsEdit), body_);
    edit_->setAccessibleName(edit_->text());
    delete_ = new QPushButton(body_);
    delete_->setIcon(kit::symbolIcon("trash", 16, palette.negative));
    // The tooltip is HTML-escaped, while the accessible name gets the plain text.
    delete_->setToolTip(t(Calendar::detailsDelete).toHtmlEscaped());
    delete_->setAccessibleName(t(Calendar::detailsDelete));
    // The stop button is built with an icon only; update gives it its text.
    stop_ = new QPushButton(kit::symbolIcon("bell.slash", 16, kit::prominentText(palette.accent)), {}, body_);
    kit::setProminent(*stop_, palette.accent);
    footer->addWidget(edit_);
    footer->addWidget(delete_);
    footer->addStretch(1);
    footer->addWidget(stop_);
    column.addLayout(footer);

    connect(edit_, &QPushButton::clicked, this, &NoteDetailsView::editNote);
    connect(delete_, &QPushButton::clicked, this, &NoteDetailsView::confirmDelete);
    // Silencing goes through the store by id, not through a copy of the note.
    connect(stop_, &QPushButton::clicked, this, [this] { store_.silenceNote(id_); });
}

namespace {

// Writes only when the text differs, so an unchanged label is left untouched.
void setText(QLabel& label, const std::string& value) {
    const QString text = QString::fromStdString(value);
    if (label.text() != text) label.setText(text);
}

}  // namespace

// Fills the present layout's parts from the note and the store. It is called from follow only when
// something shown has changed.
void NoteDetailsView::update(const CalendarNote& note) {
    const Language language = store_.preferences().language;
    const auto t = [language](Calendar key) { return Texts::qtext(language, key); };
    const Palette palette(store_.preferences(), Appearance::current().dark);
    const QColor tint = noteTint(note.color, palette);
    const auto buttons = NoteDetailsModel::buttons(note, store_.notesReadFailed());
    // These three values let follow tell a change to this note, or to the error state, from a
    // change to another note.
    shownNote_ = note;
    shownError_ = store_.notesError();
    shownReadFailed_ = store_.notesReadFailed();

    // The header symbol and both block symbols take the note's colour.
    for (auto* icon : {symbol_, linkSymbol_, placeSymbol_}) icon->setColor(tint);
    badge_->setNote(note, language);
    setText(*title_, note.title);
    setText(*date_, NoteDetailsModel::date(note, language, store_.now()));
    // The body card hides when the note has no text, but its label is still kept current.
    bodyCard_->setVisible(!note.notes.empty());
    setText(*text_, note.notes);
    linkBlock_->setVisible(!note.link.empty());
    setText(*link_, note.link);
    openLink_->setEnabled(buttons.openLink);
    placeBlock_->setVisible(!note.location.empty());
    setText(*place_, note.location);
    // A place too long for the map's address cannot be shown; the button says why.
    const kit::LinkCheck map = kit::mapSearch(note.location);
    map_->setEnabled(map.ok());
    const QString mapProblem = map.ok() ? QString() : kit::problemText(language, map.problem);
    map_->setToolTip(mapProblem.toHtmlEscaped());
    map_->setAccessibleDescription(mapProblem);

    setText(*schedule_, NoteDetailsModel::schedule(note, language));
    progress_->setVisible(buttons.progress);
    // The value is clamped to the count, so sent 7 of repeatCount 5 shows a full bar at 5 rather
    // than going past the range.
    progress_->setRange(0, static_cast<int>(note.repeatCount));
    progress_->setValue(static_cast<int>(std::min(note.sent, note.repeatCount)));
    // The next reminder is only worked out while the progress bar shows, that is, for a note that
    // is not silent.
    const auto next = buttons.progress ? NoteDetailsModel::nextReminder(note, language, store_.preferences().calendar)
                                       : std::nullopt;
    next_->setVisible(next.has_value());
    setText(*next_, next.value_or(std::string()));

    // The error line shows only while the store has a non-empty error text.
    error_->setVisible(!store_.notesError().empty());
    setText(*error_, store_.notesError());
    edit_->setEnabled(buttons.edit);
    delete_->setEnabled(buttons.remove);
    // A silent note shows the stopped text on the button. buttons also disables stop for it.
    stop_->setText(t(note.silent ? Calendar::detailsStopped : Calendar::detailsStop));
    stop_->setAccessibleName(stop_->text());
    stop_->setEnabled(buttons.stop);
}

// editor_ and alert_ are QPointers, so these return null once the dialog has been deleted. The
// editor deletes itself on close.
NoteEditor* NoteDetailsView::editor() const { return static_cast<NoteEditor*>(editor_.data()); }
kit::Alert* NoteDetailsView::deleteAlert() const { return static_cast<kit::Alert*>(alert_.data()); }

// Does nothing when the note is gone or the read failed, the same cases that disable Edit. Each
// call opens a new editor on a copy of the note as it is now, and editor_ tracks the latest one.
void NoteDetailsView::editNote() {
    const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_);
    if (!note || store_.notesReadFailed()) return;
    auto* editor = new NoteEditor(store_, *note, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor_ = editor;
    editor->present();
}

// The alert shows the note's title as it is now, or an empty message if the note is gone. The
// deletion itself goes by id when the user confirms.
void NoteDetailsView::confirmDelete() {
    const Language language = store_.preferences().language;
    const CalendarNote* note = NoteDetailsModel::find(store_.calendarNotes(), id_);
    kit::AlertSpec spec{Texts::qtext(language, Calendar::deleteTitle),
                        note ? QString::fromStdString(note->title) : QString(),
                        Texts::qtext(language, Calendar::deleteConfirm), Texts::qtext(language, Calendar::deleteCancel),
                        true};
    // alert_ tracks the most recent alert for deleteAlert.
    auto* alert = new kit::Alert(this, spec);
    alert_ = alert;
    alert->present([this](bool confirmed) {
        // Only a confirmed answer deletes; cancelling leaves the note alone.
        if (confirmed) store_.deleteNote(id_);
    });
}

// The returned content has no parent, so the caller owns it.
std::unique_ptr<QWidget> makeNoteDetailsWindow(AppStore& store, const std::string& id,
                                               std::function<void()> openCalendar) {
    return std::make_unique<NoteDetailsView>(store, id, std::move(openCalendar));
}

}  // namespace qv
