#pragma once

#include <QString>
#include <QStringList>

// Builds a message's text from its catalogue text and the caller's parameters.
//
// The catalogue text is never used as a printf format: every backslash-"n" pair
// of the catalogue text becomes a line feed; then, when any parameter is given,
// each "%s" takes the next parameter (an empty text once they run out) and every
// other "%" sequence stays as it is. Without parameters the text keeps its
// placeholders. Parameter texts are inserted as they are.
QString FormatMsgText(const QString &catalogueText, const QStringList &params);
// The same, written over `text`, whose room is used again: a message shown
// after message (the findings of an analysis) takes no new memory each time.
void FormatMsgText(const QString &catalogueText, const QStringList &params, QString &text);
