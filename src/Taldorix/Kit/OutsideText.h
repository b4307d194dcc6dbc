#pragma once

// Text from outside (the network, files, the user) made fit to show as plain text: bounded in
// length and with every control character made visible instead of acting on the layout.

#include <QString>
#include <QStringView>

namespace qv::kit {

// Longest outside text a label or alert shows, in UTF-16 units, before it is cut with "…".
inline constexpr qsizetype outsideTextLimit = 4000;

// `text` cut at a character boundary to at most `limit` units (plus "…"), with line breaks
// kept as "\n" when `keepLines` (else shown as spaces), tabs as spaces, and every other control
// character shown as "�". Markup stays literal: the result is meant for Qt::PlainText.
QString outsideText(QStringView text, qsizetype limit = outsideTextLimit, bool keepLines = true);

// For a tooltip, which Qt would read as rich text: escaped and bounded.
QString plainTooltip(QStringView text, qsizetype limit = 1000);

}  // namespace qv::kit
